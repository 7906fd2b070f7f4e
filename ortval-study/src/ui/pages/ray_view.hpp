#pragma once
// The Akustik page's ray paths: an oblique drawing of the receiving room with its walls, openings and ceiling
// absorber, the source, the receiver, the direct path and the first reflections at 500 Hz. Drawn anew every
// frame; hovering a reflection point highlights its path and shows its figures.
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/records/case.hpp"
#include "ortval-study/src/records/results.hpp"

namespace studie::ui {

// How many ceiling panels a covered share asks for: ⌈3·share⌉, at most 3; none for a negative share or NaN.
std::size_t ceiling_panel_count(double fraction);

// What the view draws, in screen points, before painting.
struct RayScene {
  bool valid{};   // false when the zone or its outline cannot be drawn
  float scale{};  // points per metre
  std::vector<ImVec2> floor;
  std::vector<std::array<ImVec2, 2>> hatch;
  struct Wall {
    std::size_t face{};
    std::array<ImVec2, 4>
        quad;  // a and b at the floor, b and a at the ceiling (back) or 8 points lower (front)
    bool parallel_y{};
  };
  std::vector<Wall> back_walls, front_walls;
  struct OpeningShape {
    std::array<ImVec2, 4> quad;  // A0, B0, B1, A1
    bool window{};
  };
  std::vector<OpeningShape> openings;
  std::vector<std::array<ImVec2, 3>>
      edges;  // corner i at the floor, at the ceiling, corner i + 1 at the ceiling
  std::vector<std::array<ImVec2, 4>> panels;
  struct Bounce {
    std::size_t index{};  // in the whole path list
    ImVec2 via;
  };
  std::vector<Bounce> bounces;
  bool direct{};
  ImVec2 source, receiver;
};

// Lays the zone's room out in the rect; `valid` is false for a zone index out of range or an outline with no
// extent.
RayScene ray_scene(ImVec2 min, ImVec2 max, const records::Sound& sound, const records::Case& c,
                   std::size_t zone);

// Draws the view card into the rect.
void show_acoustic_ray_view(ImVec2 min, ImVec2 max, const records::Sound& sound, const records::Case& c,
                            std::size_t zone, bool italian);

}  // namespace studie::ui
