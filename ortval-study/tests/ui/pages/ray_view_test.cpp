// The Akustik page's ray view: which walls stand behind the room and which in front, the floor outline and
// hatch, the ceiling panels, the paths drawn, and the hover over a reflection point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Plattform/gui/headless.hpp"
#include "imgui_internal.h"
#include "ortval-study/src/ui/pages/acoustics_view.hpp"
#include "ortval-study/src/ui/pages/ray_view.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::ui {
namespace {

records::Face face(records::Pt a, records::Pt b, records::Pt outward, std::uint64_t from,
                   std::optional<std::uint64_t> to = std::nullopt) {
  records::Face f;
  f.a = a, f.b = b, f.outward = outward, f.from = from, f.to = to;
  return f;
}

// Two rooms side by side: room 0 from x 0 to 4, room 1 from 4 to 7, both 3 m deep; one partition between.
records::Case two_rooms() {
  records::Case c = testing::box_case("A");
  c.model.zones.push_back(c.model.zones[0]);
  c.model.zones[0].contour = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  c.model.zones[0].axes = {{0, 0}, {9, 9}};  // two points: the contour is drawn
  c.model.zones[1].contour = {{4, 0}, {7, 0}, {7, 3}, {4, 3}};
  c.model.faces = {face({0, 0}, {4, 0}, {0, -1}, 0),     // south: front
                   face({4, 3}, {0, 3}, {0, 1}, 0),      // north: back, across
                   face({0, 3}, {0, 0}, {-1, 0}, 0),     // west: back, parallel to plan y
                   face({4, 0}, {4, 3}, {1, 0}, 0, 1)};  // partition: front from room 0, back from room 1
  records::Opening door;
  door.kind = "door", door.a = {1, 3}, door.b = {2, 3}, door.height = 2;
  records::Opening window;
  window.kind = "window", window.a = {2.5, 3}, window.b = {3.5, 3}, window.sill = 0.9, window.height = 1.2;
  c.model.faces[1].openings = {door, window};
  return c;
}

records::Sound paths(std::initializer_list<std::optional<std::array<double, 3>>> vias) {
  records::Sound s;
  s.source = {1, 1, 1.2};
  s.receiver = {3, 2, 1.2};
  for (const auto& v : vias) {
    records::Reflection r;
    r.via = v, r.length = 4.12345, r.arrival_ms = 12.0049, r.strength_db = -6.25;
    s.paths.push_back(r);
  }
  return s;
}

TEST(RayView, WallsProjectionHatchAndPaths) {
  records::Case c = two_rooms();
  const ImVec2 lo(100, 50), hi(700, 450);
  const auto sound =
      paths({std::nullopt, std::array<double, 3>{2, 3, 1.5}, std::array<double, 3>{0, 1.5, 2}});
  RayScene room0 = ray_scene(lo, hi, sound, c, 0);
  ASSERT_TRUE(room0.valid);
  // W 4, D 3, H 2.5: min((600 − 96) / (4 + 1.56), (400 − 131) / (2.05 + 1.35)) = 79.12 points per metre.
  EXPECT_NEAR(room0.scale, 269 / 3.4, 1e-4);
  ASSERT_EQ(room0.floor.size(), 4u);  // the contour, since the axes have two points
  // Corner (0, 0) at the floor: u −2, v −1.5, w −1.25.
  EXPECT_NEAR(room0.floor[0].x, (-2 - 0.78) * room0.scale + 400, 1e-3);
  EXPECT_NEAR(room0.floor[0].y, (0.675 + 1.025) * room0.scale + 265, 1e-3);
  std::vector<std::size_t> back, front;
  for (const auto& w : room0.back_walls) back.push_back(w.face);
  for (const auto& w : room0.front_walls) front.push_back(w.face);
  EXPECT_EQ(back, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(front, (std::vector<std::size_t>{0, 3}));
  EXPECT_FALSE(room0.back_walls[0].parallel_y);
  EXPECT_TRUE(room0.back_walls[1].parallel_y);
  ASSERT_EQ(room0.openings.size(), 2u);
  EXPECT_FALSE(room0.openings[0].window);
  EXPECT_TRUE(room0.openings[1].window);
  EXPECT_NEAR(room0.front_walls[0].quad[3].y - room0.front_walls[0].quad[0].y, 8, 1e-4);
  // Hatch lines at x = 0.22 … 3.96: 18 of them, each across the full depth.
  ASSERT_EQ(room0.hatch.size(), 18u);
  EXPECT_NEAR(room0.hatch[0][1].y - room0.hatch[0][0].y, -0.45 * 3 * room0.scale, 1e-3);
  EXPECT_EQ(room0.edges.size(), 4u);
  EXPECT_TRUE(room0.direct);
  ASSERT_EQ(room0.bounces.size(), 2u);
  EXPECT_EQ(room0.bounces[0].index, 1u);  // counted in the whole list, the direct path included
  EXPECT_EQ(room0.bounces[1].index, 2u);

  // The partition seen from the room beyond it faces the other way.
  const RayScene room1 = ray_scene(lo, hi, sound, c, 1);
  ASSERT_EQ(room1.back_walls.size(), 1u);
  EXPECT_EQ(room1.back_walls[0].face, 3u);
  EXPECT_TRUE(room1.front_walls.empty());

  EXPECT_FALSE(ray_scene(lo, hi, paths({std::array<double, 3>{2, 3, 1}}), c, 0).direct);  // reflections only
  const RayScene none = ray_scene(lo, hi, paths({}), c, 0);
  EXPECT_FALSE(none.direct);
  EXPECT_TRUE(none.bounces.empty());
  EXPECT_FALSE(ray_scene(lo, hi, sound, c, 2).valid);                // no such zone
  EXPECT_FALSE(ray_scene(lo, ImVec2(150, 100), sound, c, 0).valid);  // no room to draw in
}

TEST(RayView, CeilingPanelsByCoveredShareInsideTheOutline) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::pair<double, std::size_t> counts[] = {
      {0, 0}, {0.2, 1}, {0.34, 2}, {0.5, 2}, {1.0, 3}, {4.0, 3}, {-0.1, 0}, {nan, 0}};
  for (const auto& [fraction, n] : counts) EXPECT_EQ(ceiling_panel_count(fraction), n) << fraction;

  records::Case c = two_rooms();
  const ImVec2 lo(0, 0), hi(800, 500);
  for (const auto& [fraction, n] : counts) {
    c.sound.ceiling_fraction = fraction;
    EXPECT_EQ(ray_scene(lo, hi, {}, c, 0).panels.size(), n) << fraction;
  }
  // An L: the right half's back part is cut away, so the third panel's back corners fall outside.
  c.model.zones[0].contour = {{0, 0}, {6, 0}, {6, 1}, {4, 1}, {4, 3}, {0, 3}};
  c.sound.ceiling_fraction = 1.0;
  const RayScene l = ray_scene(lo, hi, {}, c, 0);
  EXPECT_EQ(l.panels.size(), 2u);
}

TEST(RayView, HoveringAReflectionPointHighlightsItsPathAndShowsItsFigures) {
  plattform::gui::HeadlessGui gui{1000, 800};
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  s.study.project.cases[0] = two_rooms();
  s.study.selected = 0;
  s.study.zone = 0;
  records::Sound sound = paths({std::nullopt, std::array<double, 3>{2, 3, 1.5}});
  for (int hz : {63, 125, 250, 500, 1000, 2000, 4000}) {
    records::Band b;
    b.hz = hz, b.rt = 0.6;
    sound.bands.push_back(b);
  }
  std::vector<ItemPlace> places;
  std::size_t ink_vertices = 0;
  bool tooltip = false;
  const auto frame = [&] {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1000, 800));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
    take_item_places();
    show_acoustics_view(s, sound, ImVec2(20, 20), ImVec2(920, 760));
    places = take_item_places();
    const ImDrawList* list = ImGui::GetWindowDrawList();
    ink_vertices = std::size_t(std::count_if(
        list->VtxBuffer.begin(), list->VtxBuffer.end(), [](const ImDrawVert& v) { return v.col == ink; }));
    ImGui::End();
    gui.end_frame();
    const ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
    tooltip = tip && tip->Active;
  };
  s.acoustic_topic = 0;
  s.view_tab = 3;
  ImGui::GetIO().MousePos = ImVec2(5, 790);
  frame();
  const auto bounce =
      std::find_if(places.begin(), places.end(), [](const ItemPlace& p) { return p.id == "bounce:1"; });
  ASSERT_NE(bounce, places.end());
  EXPECT_TRUE(std::any_of(
      places.begin(), places.end(), [](const ItemPlace& p) { return p.id == "ac-graphic:Schallwege"; }));
  EXPECT_FALSE(tooltip);
  const std::size_t plain = ink_vertices;
  ImGui::GetIO().MousePos = ImVec2((bounce->min.x + bounce->max.x) / 2, (bounce->min.y + bounce->max.y) / 2);
  frame();
  frame();
  EXPECT_TRUE(tooltip);
  EXPECT_GT(ink_vertices, plain + 40);  // the dashed path and its dot turn ink
}

}  // namespace
}  // namespace studie::ui
