/*
 * Draws the building, parts and rooms pages in a headless window and checks what a pointer or a
 * screen reader does to the study state. The harness owns the window and the state: a test sets
 * flags or state, a click draws the frames that carry it, and the assertions read the state
 * afterwards. Click positions are computed from the page rectangle, so a change of page layout has
 * to be followed here. The info line, the storey labels and the part rows are tested as plain
 * functions, without drawing.
 */
#include "ortval-study/src/ui/pages/building_pages.hpp"

#include <gtest/gtest.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::ui {
namespace {

using study::ViewMode;

// The two flags choose the page on each frame: rooms wins over parts, and with both false the
// building page is drawn.
struct PageHarness {
  plattform::testing::HeadlessWindow headless{
      ImVec2(1000, 800), "page", ImVec2(1000, 800), ImGuiWindowFlags_NoDecoration};
  study::StudyState state =
      study::new_study_state(study::new_study_from_model(model::load_sample_study()), std::nullopt);
  // The page is 900 wide and 700 high and does not start at the window's origin, so a position
  // that forgets min misses its target.
  ImVec2 min{20, 20}, max{920, 720};
  bool rooms = false;
  bool parts = false;

  void frame() {
    headless.frame([&] {
      if (rooms)
        show_rooms_page(state, min, max);
      else if (parts)
        show_parts_page(state, min, max);
      else
        show_building_page(state, min, max);
    });
  }
  // Hover, press and release each need a frame of their own, because ImGui compares the mouse
  // state with that of the frame before. Setting the last click time far back keeps the next click
  // on the same spot from counting as a double click.
  void click(ImVec2 at) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = at;
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    io.MouseClickedTime[0] = -10;
    frame();
  }
};

TEST(BuildingPage, ZoomStepsStopAtTheirLimitsAndTheViewSwitchResetsThem) {
  PageHarness h;
  const ImVec2 minus(h.max.x - 115, h.max.y - 23), plus(h.max.x - 18, h.max.y - 23);
  // Four clicks lead to 0.6, which is four steps of 0.1 down from 1.
  for (int i = 0; i < 4; ++i) h.click(minus);
  EXPECT_NEAR(h.state.volume_view.zoom, 0.6f, 1e-5);
  // One step reaches 0.5; the second would give 0.4 and is held at the lower limit.
  h.click(minus);
  h.click(minus);
  EXPECT_NEAR(h.state.volume_view.zoom, 0.5f, 1e-5);
  // Twenty steps up from 0.5 would give 2.5, so the last clicks run against the upper limit of
  // 2.1.
  for (int i = 0; i < 20; ++i) h.click(plus);
  EXPECT_NEAR(h.state.volume_view.zoom, 2.1f, 1e-5);
  // The second of the three tabs: the plan, at its fitted scale.
  h.click(ImVec2(h.min.x + 121, h.max.y - 23));
  EXPECT_EQ(h.state.volume_view.mode, ViewMode::plan);
  EXPECT_EQ(h.state.volume_view.zoom, 1.0f);
}

// The fit region is a button named for screen readers in the window's language, and a reader's click on it
// fits the view as the pointer's does.
TEST(BuildingPage, FitRegionIsANamedButtonThatAReaderCanClick) {
  PageHarness h;
  for (const auto lang : {records::Lang::de, records::Lang::it}) {
    h.state.study.lang = lang;
    // Both values lie off the fitted view, so a fit that does nothing cannot pass.
    h.state.volume_view.zoom = 1.7f;
    h.state.volume_view.yaw = 2;
    h.frame();
    const auto entries = take_region_entries();
    const auto fit = std::ranges::find(entries, std::string("fit"), &plattform::zugang::Entry::id);
    ASSERT_NE(fit, entries.end());
    EXPECT_EQ(fit->name, lang == records::Lang::it ? "Adatta" : "Einpassen");
    EXPECT_TRUE(fit->button);
    // Drawing the region must not fit the view by itself; that takes the click below.
    EXPECT_EQ(h.state.volume_view.zoom, 1.7f);
    // The reader's click is only noted here and takes effect in the next frame, whose entries then
    // report it once, on the fit region alone.
    click_region_entry("fit");
    h.frame();
    EXPECT_EQ(h.state.volume_view.zoom, 1.0f);
    EXPECT_DOUBLE_EQ(h.state.volume_view.yaw, 0.54);
    const auto clicked = take_region_entries();
    const auto done = std::ranges::find(clicked, std::string("fit"), &plattform::zugang::Entry::id);
    ASSERT_NE(done, clicked.end());
    EXPECT_EQ(done->event, plattform::zugang::Event::click);
    EXPECT_EQ(std::ranges::count(clicked, plattform::zugang::Event::click, &plattform::zugang::Entry::event),
              1);
  }
}

TEST(BuildingPage, InfoLineCountsStoreysAndWindows) {
  study::StudyState s =
      study::new_study_state(study::new_study_from_model(model::load_sample_study()), std::nullopt);
  const records::Case& c = s.study.project.cases[s.study.selected];
  std::uint64_t storeys = 1;
  // Floors count from 0, so the highest floor plus one is the number of storeys; starting at 1
  // gives a model without zones one storey.
  for (const auto& z : c.model.zones) storeys = std::max(storeys, z.floor + 1);
  EXPECT_EQ(building_info_text(s),
            std::to_string(storeys) + " Geschosse · " + std::to_string(count_windows(c.model.faces, 0)) +
                " Fenster");
  // In the plan the line names the storey shown instead of counting.
  s.volume_view.mode = ViewMode::plan;
  s.volume_view.floor = 1;
  EXPECT_EQ(building_info_text(s), "Obergeschoss");
  s.study.lang = records::Lang::it;
  EXPECT_EQ(building_info_text(s), "Primo piano");
  s.volume_view.mode = ViewMode::model;
  s.study.project.cases[s.study.selected].model.zones.clear();
  EXPECT_TRUE(building_info_text(s).starts_with("1 piani · ")) << building_info_text(s);

  EXPECT_EQ(study_storey_label(records::Lang::it, 0), "Piano terra");
  // A high floor has no name of its own and is labelled by its number.
  EXPECT_EQ(study_storey_label(records::Lang::de, 7), "Geschoss 7");
  std::vector<records::Face> faces(1);
  faces[0].openings = {{1, "", "window", {}, {}, 0, 1, 1},
                       {2, "", "Window", {}, {}, 0, 1, 1},
                       {3, "", "windows", {}, {}, 0, 1, 1}};
  // Only the exact kind "window" counts, so one of the three openings is added to the starting
  // value: 5 + 1 = 6.
  EXPECT_EQ(count_windows(faces, 5), 6u);
}

TEST(PartsPage, RowsLabelWallsOpeningsAndSlabsAndStandForTheirSelection) {
  study::StudyState s = study::new_study_state(studie::testing::box_study(), std::nullopt);
  records::Model& m = s.study.project.cases[0].model;
  // The opening runs from 3 to 3.9 m, which the list shows as a width of 900 mm. Its id 7 is
  // padded to two digits, while 123 below stays as it is.
  m.faces[0].openings.push_back({7, "", "Window", {3, 0}, {3.9, 0}, 0, 2, 1.8});
  m.faces[0].openings.push_back({123, "", "window", {4, 0}, {4.5, 0}, 1, 1, 0.5});
  const PartRows walls = part_rows(s, 0);
  ASSERT_EQ(walls.cells.size(), 1u);
  EXPECT_EQ(walls.cells[0][0], "W-01");
  EXPECT_EQ(walls.cells[0][2], "Außen");
  const PartRows openings = part_rows(s, 1);
  ASSERT_EQ(openings.cells.size(), 3u);
  EXPECT_EQ(openings.cells[0][0], "F-21");
  EXPECT_EQ(openings.cells[1][0], "T-07");  // "Window" is no window
  EXPECT_EQ(openings.cells[1][3], "900");
  EXPECT_EQ(openings.cells[2][0], "F-123");
  EXPECT_EQ(openings.picks[2], (study::BuildingPick{study::pick_opening, 123, 0}));
  // The prefix follows the language as well: the same opening is T-07 in German and P-07 in
  // Italian.
  s.study.lang = records::Lang::it;
  EXPECT_EQ(part_rows(s, 1).cells[1][0], "P-07");
  const PartRows slabs = part_rows(s, 2);
  ASSERT_EQ(slabs.cells.size(), 2u);
  EXPECT_EQ(slabs.cells[1][0], "D-02");
  EXPECT_EQ(slabs.cells[0][3], "Sopra");
  EXPECT_EQ(slabs.picks[0], (study::BuildingPick{study::pick_zone, 0, 0}));
}

// The list shown is the page's tab, which the page memory keeps per page.
TEST(PartsPage, TheListIsThePageTabThatThePageMemoryKeeps) {
  PageHarness h;
  h.parts = true;
  study::go_to_page(h.state, study::StudyPage::parts);
  // Starts on another tab, so that the click has something to change.
  h.state.view_tab = 2;
  // A sixth of 740 is the middle of the first of three equal tabs.
  h.click(ImVec2(h.min.x + 740.f / 6, h.min.y + 18));  // "Wände"
  EXPECT_EQ(h.state.view_tab, 0);
  // Leaving the page stores tab 1 for it; the weather page opens on its own tab 0, and coming back
  // restores 1.
  h.state.view_tab = 1;
  study::go_to_page(h.state, study::StudyPage::weather);
  EXPECT_EQ(h.state.view_tab, 0);
  study::go_to_page(h.state, study::StudyPage::parts);
  EXPECT_EQ(h.state.view_tab, 1);
}

TEST(RoomsPage, ZoneViewIsShownWithoutChangingTheViewMode) {
  PageHarness h;
  h.rooms = true;
  h.state.volume_view.mode = ViewMode::model;
  h.frame();
  EXPECT_EQ(h.state.volume_view.mode, ViewMode::model);
}

TEST(RoomsPage, ARowClickSelectsTheRoomAndTellsWhetherItHasItsOwnUsage) {
  PageHarness h;
  h.rooms = true;
  records::Case& c = h.state.study.project.cases[h.state.study.selected];
  ASSERT_GE(c.model.zones.size(), 2u);
  // The entry equals the common usage, so its presence under the zone's id makes the override, not
  // a differing value.
  c.per_zone[c.model.zones[1].id] = c.usage;
  // Below the card, the table's heading, then rows of 39 points.
  const float first_row = h.min.y + 0.54f * (h.max.y - h.min.y) + 12 + 60 + 19;
  h.click(ImVec2(h.min.x + 100, first_row + 39));
  EXPECT_EQ(h.state.study.zone, 1u);
  EXPECT_TRUE(h.state.zone_has_overrides);
  // Going back to a room without an entry must clear the flag again.
  h.click(ImVec2(h.min.x + 100, first_row));
  EXPECT_EQ(h.state.study.zone, 0u);
  EXPECT_FALSE(h.state.zone_has_overrides);
}

}  // namespace
}  // namespace studie::ui
