// The view menu of the plan-book side column: which sources it offers, how a chosen one is placed, and the
// menu opened from its button in headless frames.
#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/ansicht_menue.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe {
namespace {

using planbuch::Source;

// The list is checked in two ways: its front has a fixed order, with plan and section storey by
// storey and then the four elevations, while details are only looked up singly. Placing then runs
// on one workspace, so each step builds on the views before it.
TEST(PlaceViewMenu, OffersEverySourceAndPlacesItWithItsTokenCascading) {
  auto house = fixtures::house_of(2);
  house.working.push_back(fixtures::window(9, {4, 0}, {5, 0}, 1));
  house.model.section = gebaeude::Axis{{5, -1}, {5, 11}};
  house.model.identities = {{"storey/1", "geschoss-1"}, {"item/9", "fenster-9"}};
  const std::vector<Source> sources = placeable_view_sources(house.model, house.working);
  const std::vector<Source> first{Source::plan_of(0),
                                  Source::section_of(0),
                                  Source::plan_of(1),
                                  Source::section_of(1),
                                  Source::elevation_of(0),
                                  Source::elevation_of(1),
                                  Source::elevation_of(2),
                                  Source::elevation_of(3)};
  // Must hold before std::equal runs, since that reads as many sources as `first` has and would
  // pass the end of a shorter list.
  ASSERT_GT(sources.size(), first.size());
  EXPECT_TRUE(std::equal(first.begin(), first.end(), sources.begin()));
  EXPECT_NE(std::find(sources.begin(), sources.end(), Source::detail_of(9, 0)), sources.end());
  EXPECT_NE(std::find(sources.begin(), sources.end(), Source::detail_of(1, 3)), sources.end())
      << "ground storey base";
  EXPECT_NE(std::find(sources.begin(), sources.end(), Source::detail_of(101, 4)), sources.end())
      << "upper slab edge";

  PlanBookWorkspace ws;
  ws.sheets.pages = {planbuch::Sheet{"A-01", "Übersicht", "A", 0, {}}};
  // Both flags start set, so the check after the loop can tell that placing a view ends a line
  // begun earlier.
  ws.line_mode = ws.first_point_set = true;
  struct Case {
    Source source;
    const char* token;
    std::uint32_t scale;
  };
  // The token is the model's identity where there is one: storey/1 gives geschoss-1, item/9 gives
  // fenster-9. Storey 0 has none here and falls back to its index, and an elevation has an empty
  // token.
  const Case cases[] = {{Source::plan_of(1), "geschoss-1", 100},
                        {Source::elevation_of(2), "", 100},
                        {Source::detail_of(9, 1), "fenster-9", 5},
                        {Source::section_of(0), "0", 100}};
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    ASSERT_TRUE(place_view(ws, cases[n].source, house.model));
    const planbuch::View& v = ws.sheets.pages[0].views.back();
    EXPECT_EQ(v.token, cases[n].token);
    EXPECT_EQ(v.scale, cases[n].scale);
    // Each view is offset from the one before: n = 2 lands at 28 and 44. Small whole numbers are
    // exact in float, so plain equality is enough.
    EXPECT_EQ(std::pair(v.x, v.y), std::pair(18.0f + 5 * n, 32.0f + 6 * n));
    EXPECT_EQ(v.pen, 0.25f);
    EXPECT_EQ(ws.view, n);
  }
  EXPECT_FALSE(ws.line_mode || ws.first_point_set);
  while (ws.sheets.pages[0].views.size() < 24) ASSERT_TRUE(place_view(ws, Source::plan_of(0), house.model));
  EXPECT_FALSE(place_view(ws, Source::plan_of(0), house.model)) << "24 views at most";
  // There is one page, so index 3 selects no sheet and placing must refuse.
  ws.sheet = 3;
  EXPECT_FALSE(place_view(ws, Source::plan_of(0), house.model));
}

TEST(PlaceViewMenu, ButtonOpensTheList) {
  auto house = fixtures::house_of(1);
  PlanBookWorkspace ws;
  ws.sheets.pages = {planbuch::Sheet{"A-01", "Übersicht", "A", 0, {}}};
  plattform::testing::HeadlessWindow gui({600, 700}, "Planbuch", {300, 600});
  bool open = false;
  for (const char* activate :
       {static_cast<const char*>(nullptr), "+ Ansicht platzieren", static_cast<const char*>(nullptr)}) {
    gui.frame([&] {
      // ActivateItem only queues the press for the next frame, which is why a third pass without a
      // press follows. The ID is taken inside the window because it depends on the ID stack there.
      if (activate) ImGui::ActivateItem(ImGui::GetID(activate));
      show_place_view_menu(ws, house.model.meta, house.model, house.working);
      open = ImGui::IsPopupOpen("ansicht.platzieren");
    });
  }
  EXPECT_TRUE(open);
  EXPECT_TRUE(ws.sheets.pages[0].views.empty()) << "opening places nothing";
}

}  // namespace
}  // namespace ortval::ausgabe
