// The analysis plan view: fit and labels by scale, openings by sun, arrows, the empty cases, and a press
// that selects the nearest zone in a headless frame.
#include "ortval-plan/src/fenster/tafeln/analyse/dialog/plan.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/modell/analyse/huelle/huelle.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using analyse::AnalysisTab;
using analyse::Rgb;

// Two zones side by side, a window in the bottom wall of the right one and a door in the top wall.
analyse::AnalysisWindow two_rooms() {
  auto f = fixtures::house_of(1);
  f.working.push_back(fixtures::wall(5, {5, 0}, {5, 10}));
  f.working.push_back(fixtures::window(11, {8, 10}, {6, 10}, 3));
  f.working.push_back(fixtures::door(12, {1, 0}, {2, 0}, 1));
  f.model.analysis = analyse::example_analysis_settings();
  return analyse::open_analysis_window(f.working, f.model);
}

std::size_t count(const analyse::AnalysisPlanDrawing& d, const Rgb& rgb) {
  return std::count_if(d.lines.begin(), d.lines.end(), [&](const auto& l) { return l.rgb == rgb; });
}

TEST(AnalysisPlan, FitAndZoneLabelsByScale) {
  auto w = two_rooms();
  ASSERT_EQ(w.model.zones.size(), 2u);
  ASSERT_TRUE(w.model.gaps.empty());
  struct Case {
    float width;
    float scale;
    std::size_t labels;
    float size;
  } cases[] = {{294, 21, 0, 0}, {300, 21.6f, 2, 11}, {414, 33, 2, 13}};
  for (const Case& c : cases) {
    const auto d = analyse::layout_analysis_plan(w, {10, 20}, {c.width, 2000});
    EXPECT_NEAR(d.scale, c.scale, 1e-4) << c.width;
    ASSERT_EQ(d.labels.size(), c.labels) << c.width;
    EXPECT_EQ(d.zone_labels, c.labels) << c.width;  // all of them under the walls
    for (const auto& l : d.labels) {
      EXPECT_EQ(l.size, c.size);
      EXPECT_EQ(l.semi, c.size == 13);
      EXPECT_TRUE(l.text.ends_with(" m³"));
    }
  }
  const auto d = analyse::layout_analysis_plan(w, {0, 0}, {584, 354});
  EXPECT_EQ(d.scale, 30);
  EXPECT_EQ(d.view_center.x, 292);
  // Walls 0.24 m thick at 30 px per metre: 7.2 px; both openings in the colour without sun data.
  EXPECT_EQ(count(d, {16, 27, 44}), 5u);
  EXPECT_EQ(count(d, {56, 180, 192}), 2u);
  EXPECT_EQ(count(d, {0, 120, 140}), 4u);  // the chosen zone's border on the zones tab
  EXPECT_FALSE(d.shadow_dot);
  std::size_t tinted = std::count_if(d.fills.begin(), d.fills.end(), [](const auto& f) {
    return f.rgb == Rgb{222, 246, 248};
  });
  EXPECT_GE(tinted, 2u);
  w.tab = AnalysisTab::envelope;
  EXPECT_EQ(count(analyse::layout_analysis_plan(w, {0, 0}, {584, 354}), {0, 120, 140}), 0u);
}

TEST(AnalysisPlan, SunTabColoursOpeningsAndDrawsArrows) {
  auto w = two_rooms();
  w.tab = AnalysisTab::sun;
  ASSERT_EQ(analyse::calculate_analysis(w), std::nullopt);
  ASSERT_TRUE(w.results && w.results->sun) << w.results->sun.error().text;
  // The sample afternoon sun in the south-west reaches the window in the bottom wall, not the door.
  auto d = analyse::layout_analysis_plan(w, {0, 0}, {584, 354});
  EXPECT_EQ(count(d, {194, 118, 29}), 1u + 3u);  // the lit window and the shadow arrow with its head
  EXPECT_EQ(count(d, {216, 225, 233}), 1u);
  EXPECT_EQ(count(d, {16, 27, 44}), 5u + 3u);
  ASSERT_TRUE(d.shadow_dot);
  EXPECT_EQ(d.shadow_dot->x, 43);
  EXPECT_EQ(d.shadow_dot->y, 354 - 44);
  // The two arrows come last and lie over the gap marks; the "N" lies over the walls with them.
  EXPECT_EQ(d.lines.size() - d.arrows_from, 6u);
  EXPECT_EQ(d.lines[d.arrows_from].width, 2);
  EXPECT_EQ(d.lines.back().rgb, (Rgb{194, 118, 29}));
  ASSERT_LT(d.zone_labels, d.labels.size());
  EXPECT_EQ(d.labels.back().text, "N");
  // Several entries for one window: one lit entry is enough, zeros alone are not.
  auto& windows = w.results->sun->windows;
  ASSERT_EQ(windows.size(), 1u);
  windows.push_back(windows[0]);
  windows[0].site_m2 = 0;
  EXPECT_EQ(count(analyse::layout_analysis_plan(w, {0, 0}, {584, 354}), {194, 118, 29}), 4u);
  windows[1].site_m2 = 0;
  w.results->sun->shadow = {0, 0};
  d = analyse::layout_analysis_plan(w, {0, 0}, {584, 354});
  EXPECT_EQ(count(d, {194, 118, 29}), 0u);  // no lit window, no shadow arrow: only its dot
  EXPECT_TRUE(d.shadow_dot);
  // North at 90°: the arrow points to the right.
  w.results->sun->north_deg = 90;
  d = analyse::layout_analysis_plan(w, {0, 0}, {584, 354});
  auto north = std::find_if(d.lines.begin(), d.lines.end(), [](const auto& l) {
    return l.width == 2 && l.rgb == Rgb{16, 27, 44};
  });
  ASSERT_NE(north, d.lines.end());
  EXPECT_NEAR(north->b.x - north->a.x, 19, 1e-4);
  EXPECT_NEAR(north->b.y - north->a.y, 0, 1e-4);
  // Stale results are not shown.
  w.draft.groups[3].values[2].number = 45;
  EXPECT_FALSE(analyse::layout_analysis_plan(w, {0, 0}, {584, 354}).shadow_dot);
}

TEST(AnalysisPlan, EmptyCases) {
  auto w = two_rooms();
  // Walls on one line: the extent across counts as 0.1 m.
  w.items = {fixtures::wall(1, {0, 0}, {10, 0})};
  w.model = analyse::analyse_building_envelope(w.items, *w.project);
  auto d = analyse::layout_analysis_plan(w, {0, 0}, {584, 354});
  EXPECT_EQ(d.scale, 50);
  EXPECT_TRUE(std::isfinite(d.lines.at(0).a.y));
  w.items = {fixtures::door(3, {0, 0}, {1, 0}, 0)};
  d = analyse::layout_analysis_plan(w, {0, 0}, {584, 354});
  EXPECT_TRUE(d.empty_storey);
  ASSERT_EQ(d.labels.size(), 1u);
  EXPECT_EQ(d.labels[0].text, "Wände zu einer Zone schließen");
  w.project.reset();
  d = analyse::layout_analysis_plan(w, {0, 0}, {584, 354});
  EXPECT_TRUE(d.lines.empty() && d.labels.empty() && d.fills.empty());
}

TEST(AnalysisPlan, PressSelectsTheNearestZone) {
  auto w = two_rooms();
  plattform::testing::HeadlessWindow gui(
      {800, 600}, "Analyse", {620, 420}, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove);
  const std::size_t left = w.zone;
  const std::size_t right = 1 - left;
  auto frame = [&](ImVec2 mouse, bool down) {
    ImGui::GetIO().MousePos = mouse;
    ImGui::GetIO().MouseDown[0] = down;
    gui.frame([&] { paint_analysis_plan(w, 354); });
  };
  frame({0, 0}, false);
  // The right zone's centre in the view: find it from a layout at the same place.
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImVec2 origin{style.WindowPadding.x, style.WindowPadding.y + ImGui::GetFrameHeight()};
  const auto d = analyse::layout_analysis_plan(w, origin, {620 - 2 * style.WindowPadding.x, 354});
  const auto& c = w.model.zones[right].center;
  const ImVec2 target{d.view_center.x + d.scale * float(c.x - d.box_center.x),
                      d.view_center.y + d.scale * float(c.y - d.box_center.y)};
  ASSERT_EQ(analyse::pick_analysis_zone(w, d, target), right);
  frame(target, false);
  frame(target, true);
  frame(target, true);
  frame(target, false);
  EXPECT_EQ(w.zone, right);
}

}  // namespace
