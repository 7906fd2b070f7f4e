#pragma once
// A scene reduced for fitting, packing and quick CPU drawing: the extreme points, shaded and grouped blocks,
// slab copies and shaded triangles. Navigation mode also merges wall layers and keeps lines, symbols and
// panes for the CPU view.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ortval-plan/src/modell/raum/scene.hpp"

namespace ortval::raum {

struct NavBlock {
  std::array<std::array<std::uint8_t, 4>, 4> sides{};  // red, green, blue, orientation code per side face
  float min_scale{};                                   // pixels per metre from which the block is drawn
  BlockItem block;
};

struct NavGroup {
  std::array<float, 6> box{};  // min x, y, z, max x, y, z
  std::uint64_t first{}, end{};
  bool covered{};
  std::array<float, 6> cover{};
};

struct NavigationScene {
  SceneSource preview;  // only its symbols: the extreme points
  std::vector<NavBlock> blocks;
  std::vector<NavGroup> groups;
  std::vector<SlabItem> slabs;
  std::vector<TriangleItem> triangles;
  std::vector<LineItem> lines;
  std::vector<SymbolItem> symbols;
  std::vector<GlassPane> panes;
};

NavigationScene derive_navigation_scene(const SceneSource& source, bool navigation_mode);

// Orientation code of a plan direction: clamp(atan2(ny, nx) × 39 + 128, 0, 255), truncated.
std::uint8_t orientation_code(float nx, float ny);

// Calls `f` with every point the extent of a scene is taken over: triangle corners, block corners at bottom
// and top, slab outline points at bottom and top, line ends and symbol positions.
template <class F>
void for_each_extent_point(const SceneSource& s, F&& f) {
  for (const auto& t : s.triangles) {
    f(t.a);
    f(t.b);
    f(t.c);
  }
  for (const auto& b : s.blocks) {
    for (const auto& c : b.corners) f(c);
    for (std::size_t i = 0; i < 4; ++i)
      f(Vec3{b.corners[i].x, b.corners[i].y, (i == 1 || i == 2) ? b.top : b.top - b.drop});
  }
  for (const auto& sl : s.slabs)
    for (const auto& p : sl.outline) {
      f(Vec3{p.x, p.y, sl.bottom});
      f(Vec3{p.x, p.y, sl.top});
    }
  for (const auto& l : s.lines) {
    f(l.start);
    f(l.end);
  }
  for (const auto& sym : s.symbols) f(sym.position);
}

}  // namespace ortval::raum
