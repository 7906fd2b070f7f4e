#include "ortval-study/src/ui/building/building_view.hpp"

#include <gtest/gtest.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/ui/building/model_view.hpp"
#include "ortval-study/src/ui/building/polygon.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::ui {
namespace {

using study::BuildingPick;
using study::ViewMode;

// The view in a window of its own, frame by frame, with the pick of the last frame.
struct ViewHarness {
  plattform::testing::HeadlessWindow headless{
      ImVec2(1000, 800), "view", ImVec2(1000, 800), ImGuiWindowFlags_NoDecoration};
  records::Study study = study::new_study_from_model(model::load_sample_study());
  study::VolumeView view = study::default_volume_view(study);
  ImVec2 min{50, 50}, max{850, 650};
  BuildingPick last;

  void frame() {
    headless.frame([&] { last = show_building_view(min, max, study, view); });
  }
  BuildingPick click(ImVec2 at) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = at;
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    const BuildingPick pick = last;
    io.MouseClickedTime[0] = -10;  // the next click is no double click
    frame();
    return pick;
  }
  void drag(ImVec2 from, ImVec2 by, int steps) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = from;
    frame();
    io.MouseDown[0] = true;
    frame();
    for (int i = 0; i < steps; ++i) {
      io.MousePos = ImVec2(io.MousePos.x + by.x, io.MousePos.y + by.y);
      frame();
    }
    io.MouseDown[0] = false;
    frame();
  }
  ImVec2 screen(records::Pt p) const {
    const records::Model& m = study.project.cases[study.selected].model;
    const ModelExtents e = model_extents(m);
    const records::Pt pts[] = {p};
    return project_plan_points(pts, e, plan_scale(e, min, max, view.zoom), min, max)[0];
  }
};

records::Pt lerp(records::Pt a, records::Pt b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

TEST(BuildingView, PlanPicksOpeningsWallsAndZonesWhereTheyAreDrawn) {
  ViewHarness h;
  h.view.mode = ViewMode::plan;
  const records::Model& m = h.study.project.cases[h.study.selected].model;
  const records::Face* with_opening = nullptr;
  const records::Face* bare = nullptr;
  for (const records::Face& f : m.faces) {
    if (static_cast<std::int64_t>(m.zones[f.from].floor) != h.view.floor) continue;
    if (!with_opening && !f.openings.empty()) with_opening = &f;
    if (!bare && f.openings.empty()) bare = &f;
  }
  ASSERT_TRUE(with_opening && bare);
  const records::Opening& o = with_opening->openings[0];
  EXPECT_EQ(h.click(h.screen(lerp(o.a, o.b, 0.5))),
            (BuildingPick{study::pick_opening, static_cast<std::int32_t>(o.id), 0}));
  EXPECT_EQ(h.click(h.screen(lerp(bare->a, bare->b, 0.5))),
            (BuildingPick{study::pick_wall, static_cast<std::int32_t>(bare->wall), 0}));
  for (std::size_t k = 0; k < m.zones.size(); ++k) {
    if (static_cast<std::int64_t>(m.zones[k].floor) != h.view.floor) continue;
    EXPECT_EQ(h.click(h.screen(label_point(m.zones[k]))), (BuildingPick{study::pick_zone, 0, k}))
        << m.zones[k].name;
  }
  // Outside the view and on empty ground nothing is picked.
  EXPECT_EQ(h.click(ImVec2(900, 700)).kind, study::pick_none);
  EXPECT_EQ(h.click(ImVec2(52, 52)).kind, study::pick_none);
  // A zone of another storey is neither drawn nor picked.
  h.view.floor += 100;
  EXPECT_EQ(h.click(h.screen(label_point(m.zones[0]))).kind, study::pick_none);
}

TEST(BuildingView, NavigationStaysInItsRangesAndADoubleClickResetsIt) {
  ViewHarness h;
  h.view.mode = ViewMode::plan;
  h.drag(ImVec2(300, 300), ImVec2(10, 10), 5);
  EXPECT_EQ(h.view.yaw, 0.54);
  EXPECT_EQ(h.view.pitch, 0.43);

  h.view.mode = ViewMode::model;
  h.drag(ImVec2(300, 300), ImVec2(0, 40), 10);
  EXPECT_EQ(h.view.pitch, 1.35);
  h.drag(ImVec2(300, 300), ImVec2(5, -60), 10);
  EXPECT_EQ(h.view.pitch, 0.08);
  EXPECT_NE(h.view.yaw, 0.54);

  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(300, 300);
  for (int i = 0; i < 30; ++i) {
    io.MouseWheel = 5;
    h.frame();
  }
  EXPECT_FLOAT_EQ(h.view.zoom, 2.1f);
  io.MouseWheel = 0;
  h.frame();
  for (int i = 0; i < 2; ++i) {  // a double click
    io.MouseDown[0] = true;
    h.frame();
    io.MouseDown[0] = false;
    h.frame();
  }
  EXPECT_EQ(h.view.yaw, 0.54);
  EXPECT_EQ(h.view.pitch, 0.43);
  EXPECT_EQ(h.view.zoom, 1.0f);
}

TEST(ModelView, WallsFacingTheViewerAreDrawnLitOrShadedFarOnesFirst) {
  records::Model m;
  m.zones.resize(2);
  m.zones[1].z = 3;
  const auto face = [](records::Pt out, std::uint64_t zone, std::optional<std::uint64_t> to, double y) {
    records::Face f;
    f.outward = out;
    f.from = zone;
    f.to = to;
    f.a = {0, y};
    f.b = {1, y};
    return f;
  };
  m.faces = {face({0, 1}, 1, std::nullopt, 0),
             face({1, 0}, 0, std::nullopt, 0),
             face({0, -1}, 0, std::nullopt, 0),
             face({0, 1}, 0, 2, 0),
             face({0, 1}, 0, std::nullopt, 5)};
  const auto walls = visible_walls(m, 0.54);
  ASSERT_EQ(walls.size(), 3u);       // not the one turned away, not the interior one
  EXPECT_EQ(walls[0], &m.faces[1]);  // the ground storey, the farther face first
  EXPECT_EQ(walls[1], &m.faces[4]);
  EXPECT_EQ(walls[2], &m.faces[0]);  // the upper storey last
  EXPECT_TRUE(wall_is_lit(m.faces[0], 0.54));
  EXPECT_FALSE(wall_is_lit(m.faces[1], 0.54));
}

TEST(ModelView, PicksWallsAndWindowsWhereTheyAreDrawn) {
  ViewHarness h;
  h.view.mode = ViewMode::model;
  const records::Model& m = h.study.project.cases[h.study.selected].model;
  const ModelExtents e = model_extents(m);
  const ModelProjection p = fit_model(e, h.min, h.max, h.view);
  const auto walls = visible_walls(m, h.view.yaw);
  ASSERT_FALSE(walls.empty());
  // The last wall drawn is on top of every earlier one; its middle, away from its openings, picks it.
  const records::Face& last = *walls.back();
  const records::Zone& z = m.zones[last.from];
  const ImVec2 top = project_model_point(
      p, last.a.x * 0.98 + last.b.x * 0.02, last.a.y * 0.98 + last.b.y * 0.02, z.z + z.height * 0.97);
  EXPECT_EQ(h.click(top), (BuildingPick{study::pick_wall, static_cast<std::int32_t>(last.wall), 0}));
  for (auto it = walls.rbegin(); it != walls.rend(); ++it)
    if (!(*it)->openings.empty()) {
      const records::Opening& o = (*it)->openings[0];
      const double zm = m.zones[(*it)->from].z + o.sill + o.height / 2;
      const ImVec2 at = project_model_point(p, (o.a.x + o.b.x) / 2, (o.a.y + o.b.y) / 2, zm);
      EXPECT_EQ(h.click(at), (BuildingPick{study::pick_opening, static_cast<std::int32_t>(o.id), 0}));
      break;
    }
  EXPECT_EQ(h.click(ImVec2(h.min.x + 3, h.min.y + 3)).kind, study::pick_none);
}

// A zone with another standing on it has no roof; the roof of the top one picks, as does its label.
TEST(ModelView, RoofsOnlyWhereNothingStandsAbove) {
  ViewHarness h;
  h.view.mode = ViewMode::model;
  records::Model m = studie::testing::box_model();
  m.faces.clear();
  records::Zone upper = m.zones[0];
  upper.contour = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  upper.z = 2.5;
  upper.floor = 1;
  m.zones.push_back(upper);
  m.horizontal = {{0, 1, true, false, 4}};
  h.study.project.cases[h.study.selected].model = m;
  const ModelExtents e = model_extents(m);
  const ModelProjection p = fit_model(e, h.min, h.max, h.view);
  const auto roof_at = [&](records::Pt q, double z) { return project_model_point(p, q.x, q.y, z + 0.02); };
  // The lower zone's roof, away from the upper zone: covered by the deck, nothing there.
  EXPECT_EQ(h.click(roof_at({4.5, 3.5}, 2.5)).kind, study::pick_none);
  EXPECT_EQ(h.click(roof_at({1, 1}, 5.0)).kind, study::pick_roof);
  m.horizontal.clear();  // without decks every zone has its roof
  h.study.project.cases[h.study.selected].model = m;
  EXPECT_EQ(h.click(roof_at({4.5, 3.5}, 2.5)).kind, study::pick_roof);
  EXPECT_EQ(next_gravel(0), 1013904223u);
}

// The light gravel dots and the light seam lines are white at alpha 24 and 48: the painter blends straight
// alpha, so the white goes as it is and lightens the roof.
TEST(ModelView, RoofTextureAndBoardingLightenWithWhite) {
  ViewHarness h;
  h.view.mode = ViewMode::model;
  h.study.project.cases[h.study.selected].model = studie::testing::box_model();
  h.frame();
  const ImGuiWindow* view = h.headless.named("view");
  ASSERT_NE(view, nullptr);
  using plattform::testing::HeadlessWindow;
  EXPECT_GT(HeadlessWindow::count(*view->DrawList, IM_COL32(255, 255, 255, 24)), 0);
  EXPECT_GT(HeadlessWindow::count(*view->DrawList, IM_COL32(255, 255, 255, 48)), 0);

  // An upper storey's walls are boarded: their light seam is white too.
  records::Model& model = h.study.project.cases[h.study.selected].model;
  model.zones[0].floor = 1;
  records::Face back = model.faces[0];
  back.openings.clear();
  back.a = {5, 4};
  back.b = {0, 4};
  back.outward = {0, 1};  // faces the default view
  model.faces.push_back(back);
  h.frame();
  view = h.headless.named("view");
  ASSERT_NE(view, nullptr);
  EXPECT_GT(HeadlessWindow::count(*view->DrawList, IM_COL32(255, 255, 255, 62)), 0) << "boarding";
}

TEST(BuildingView, ItalianRoomWordsAndShortNames) {
  EXPECT_EQ(room_words_it("0.04 · Gästezimmer"), "0.04 · Camera ospiti");
  EXPECT_EQ(room_words_it("1.02 · Badezimmer"), "1.02 · Bagnoezimmer");
  EXPECT_EQ(room_words_it("0.01 · Wohnen und Essen"), "0.01 · Soggiorno");
  EXPECT_EQ(short_zone_name(" 0.01 · Arbeitszimmer"), "0.01");
  EXPECT_EQ(short_zone_name(" Flur "), "Flur");
  EXPECT_EQ(short_zone_name("\u00a00.02\u2003· Bad"), "0.02");  // no-break and em spaces are white space
  records::Model none;
  const ModelExtents e = model_extents(none);
  EXPECT_TRUE(std::isinf(e.min_x));
  EXPECT_EQ(e.top, 1.0);
}

}  // namespace
}  // namespace studie::ui
