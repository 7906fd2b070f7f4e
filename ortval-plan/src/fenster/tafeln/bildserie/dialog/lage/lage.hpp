#pragma once
// The relative position of a solved photo series as a 2D-painted canvas: the view state kept between frames,
// the projection, orbit, zoom and pan, the scene of points, cameras and labels built for one frame, and the
// header row above the canvas.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Duzurazoruz/src/raumlage/solution.hpp"
#include "ortval-plan/src/daten/bildserie/raum/raumtiefe.hpp"
#include "ortval-plan/src/zustand/bildserie/dialog/ergebnis.hpp"

namespace ortval::bildserie {

struct RelativePositionView {
  std::vector<Visibility> visibility;  // one per point of the solution
  std::uint64_t selected_point{}, selected_sight{};
  duzurazoruz::raumlage::Vec3 target{};  // orbit centre
  std::array<float, 2> pan{};            // screen offset in px
  float extent{1.f};                     // scene size, at least 0.1
  float yaw{-0.47f}, pitch{0.35f}, zoom{1.f};
  bool only_clean{};  // show only points without warning
  bool sight_lines{true};
};

// The view on the controller's framing, orbit and zoom at their start.
RelativePositionView relative_view_from(RelativeFraming framing);
// The same on the framing of `solution`, which holds at least one point.
RelativePositionView build_relative_view(const duzurazoruz::raumlage::Solution& solution);
// Points without warning.
std::uint64_t clean_count(const std::vector<Visibility>& visibility);

struct CanvasRect {
  float left{}, top{}, right{}, bottom{};
  bool contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
struct Projected {
  float x{}, y{}, depth{};  // depth: larger is farther
};
Projected project_point(const RelativePositionView& view, const CanvasRect& canvas,
                        const duzurazoruz::raumlage::Vec3& point);

// A drag: pans with `pan` (secondary button or Shift), else orbits with the pitch held within ±1.57.
void drag_relative_view(RelativePositionView& view, float dx, float dy, bool pan);
// Double-click: the oblique orbit back.
void reset_orbit(RelativePositionView& view);
// Mouse wheel at the pointer; the spot under the pointer stays put.
void zoom_relative_view(RelativePositionView& view, const CanvasRect& canvas, float pointer_x,
                        float pointer_y, float scroll_y);
// "Von oben" (`from_above`) or "Schräg".
void apply_view_preset(RelativePositionView& view, bool from_above);

struct Rgba {
  std::uint8_t r{}, g{}, b{}, a{255};
  friend bool operator==(const Rgba&, const Rgba&) = default;
};
// All four channels scaled by clamp(0.94 − 0.47 × depth, 0.49, 1): far points darker and fainter.
Rgba depth_shade(Rgba colour, float depth);

struct ScenePoint {
  std::uint64_t index{};
  Projected at;
  float radius{};
  Rgba colour;
};
struct SceneCamera {
  Projected at, corner1, corner2;  // the direction glyph's corners
  Rgba colour;
  std::optional<std::uint64_t> sight;  // the selected point's sight of this camera
};
struct SceneLabel {
  float x{}, y{};  // anchor, the centre of its 18 × 16 box
  std::uint32_t frame{};
  Rgba colour;
  bool leader{};  // placed below with a leader line from the camera
  float camera_x{}, camera_y{};
};
struct RelativeScene {
  std::uint64_t step{1};
  std::vector<ScenePoint> points;  // far first
  std::optional<std::uint64_t> hovered;
  Projected selected;
  std::vector<SceneCamera> cameras;  // path order
  std::vector<SceneLabel> labels;    // placed ones only
  std::string title;
  bool legend{}, hint{};
};
struct Pointer {
  float x{}, y{};
};
// What one frame paints; `pointer` only while it lies inside the canvas.
RelativeScene relative_scene(const RelativePositionView& view, const CanvasRect& canvas,
                             const duzurazoruz::raumlage::Solution& solution, std::optional<Pointer> pointer);
// A click, in the order of the painting: the hovered point becomes the selected one with its first sight;
// then a camera within 9 px that sees the selected point selects its sight. `scene` is made again for what
// the click changed. True when something was picked.
bool pick_in_scene(RelativePositionView& view, const CanvasRect& canvas,
                   const duzurazoruz::raumlage::Solution& solution, RelativeScene& scene, Pointer pointer);

// "{} Kameras   ·   {} Raumpunkte", "   RMS {} px" (over every sight) and, wider than 740 px, "   {} ohne
// Warnung".
std::vector<std::string> relative_view_header_texts(const duzurazoruz::raumlage::Solution& solution,
                                                    float width, std::uint64_t clean);

// Draws the header row with its presets.
void relative_view_header(const duzurazoruz::raumlage::Solution& solution, float width, std::uint64_t clean,
                          RelativePositionView& view);
// Paints and operates the canvas of this size at the layout's cursor.
void paint_relative_view(RelativePositionView& view, float width, float height,
                         const duzurazoruz::raumlage::Solution& solution);

}  // namespace ortval::bildserie
