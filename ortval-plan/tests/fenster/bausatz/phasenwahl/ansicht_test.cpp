// The phase plan view and the detail object picker: colours by view, the 12-point pick with later
// segments winning ties, selecting and clearing by click, and the picker's hits with their wall-figures
// flag, also drawn headless.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/phasenwahl/picker.hpp"
#include "ortval-plan/src/fenster/bausatz/phasenwahl/view.hpp"

namespace {
using namespace ortval;
using namespace ortval::phasen;
using gebaeude::Item;
using gebaeude::Kind;

// Builds a phase row with only what the plan needs: token, kind, ends, thickness, phase and
// action. A light passes the same point twice and so has no length.
PhaseRow row(std::string token, Kind kind, gebaeude::Pt a, gebaeude::Pt b, std::uint8_t phase,
             std::string action = "bleibt") {
  PhaseRow r;
  r.token = std::move(token);
  r.item.kind = kind;
  r.item.a = a;
  r.item.b = b;
  r.item.thick = 0.3;
  r.action = std::move(action);
  r.phase = phase;
  return r;
}

TEST(PhasePlan, ColoursByViewAndSelection) {
  const PhaseRow existing = row("w1", Kind::wall, {0, 0}, {4, 0}, 0);
  const PhaseRow built = row("w2", Kind::wall, {0, 3}, {4, 3}, 2, "neu");
  struct Case {
    const PhaseRow* row;
    std::uint8_t view;
    std::optional<std::string> selected;
    phasenwahl::PlanRgb want;
  };
  // The existing wall has its own dark colour in view 0 and fades in views 1 and 2. Selection
  // recolours only the row whose token matches: with "w1" selected, the built wall stays teal.
  for (const Case& c : {Case{&existing, 0, {}, {17, 32, 51}},
                        Case{&existing, 2, {}, phasenwahl::kPhaseFaded},
                        Case{&existing, 1, {}, phasenwahl::kPhaseFaded},
                        Case{&built, 2, {}, {0, 120, 140}},
                        Case{&existing, 2, "w1", phasenwahl::kPhaseSelected},
                        Case{&built, 2, "w1", {0, 120, 140}}})
    EXPECT_EQ(phasenwahl::phase_segment_colour(*c.row, c.view, c.selected), c.want)
        << c.row->token << " in " << int(c.view);
}

TEST(PhasePlan, NearestWithinTwelvePointsLaterWinsTies) {
  // Entries 0 and 1 lie on the same line, so a hit on it is a tie and must give 1. Entry 2 is a
  // single point, as a light would be.
  const std::vector<PlanEntry> segments{{0, 0, 0, 100, 0, 4}, {1, 0, 0, 100, 0, 4}, {2, 200, 50, 200, 50, 4}};
  struct Case {
    phasenwahl::PlanPointer at;
    std::optional<std::size_t> want;
  };
  // The limit of 12 is included and runs round the ends as well: (-12, 0) is 12 from the line's
  // left end and hits, while (213, 50) is 13 from the point and misses.
  for (const Case& c : {Case{{50, 12}, 1},
                        Case{{50, 13}, std::nullopt},
                        Case{{-12, 0}, 1},
                        Case{{200, 62}, 2},
                        Case{{213, 50}, std::nullopt}})
    EXPECT_EQ(phasenwahl::nearest_phase_segment(segments, c.at), c.want) << c.at.x << ", " << c.at.y;
}

TEST(PhasePlan, ClickSelectsAndClearsHeadless) {
  plattform::testing::HeadlessWindow gui(
      {800, 600}, "Phasen", {600, 400}, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoDecoration);
  PhaseComparison c;
  c.rows = {row("w1", Kind::wall, {0, 0}, {4, 0}, 0),
            row("w2", Kind::wall, {0, 3}, {4, 3}, 2, "neu"),
            row("l1", Kind::light, {2, 1.5}, {2, 1.5}, 2, "neu")};
  phasenwahl::PhaseViewState view;
  view.selected = "w2";
  ImVec2 lo, hi;
  // Three frames make one click: the pointer arrives, the button goes down, the button comes up.
  // Without a position the same frames only draw.
  auto frame = [&](std::optional<ImVec2> click) {
    for (int step = 0; step < 3; ++step) {
      ImGuiIO& io = ImGui::GetIO();
      if (click) io.MousePos = *click;
      io.MouseDown[0] = click && step == 1;
      gui.frame([&] {
        phasenwahl::show_phase_plan(c, view, 2, 300);
        lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
      });
    }
  };
  frame(std::nullopt);
  // Repeats the layout inside the drawn item, 8 points in from each edge, to learn where the rows
  // lie on screen. If the view used another inset, the clicks below would miss.
  const auto segments = layout_phase_plan(c.rows, 0, 2, DrawingFrame{lo.x + 8, lo.y + 8, hi.x - 8, hi.y - 8});
  auto at = [&](std::size_t r) {
    // Entries are looked up by the row they carry, since their order need not be that of the rows.
    for (const PlanEntry& e : segments)
      if (e.row == r) return ImVec2((e.x1 + e.x2) / 2, (e.y1 + e.y2) / 2);
    return ImVec2(-1, -1);
  };
  frame(ImVec2(at(2).x + 12, at(2).y));
  EXPECT_EQ(view.selected, "l1") << "a light is a dot that can be picked";
  frame(at(0));
  EXPECT_EQ(view.selected, "w1") << "the existing wall shows in the new-work view";
  // 13 to the side is already outside the light's reach, and 40 up also keeps the pointer clear of
  // the walls.
  frame(ImVec2(at(2).x + 13, at(2).y - 40));
  EXPECT_FALSE(view.selected) << "a click away from everything clears the selection";
}

// The sixth value is the id the picker reports, the seventh the id of the wall an opening sits in.
// The orphan names wall 9, which is not in the list; the window and the door name wall 1.
gebaeude::Items storey() {
  Item wall{{0, 0}, {4, 0}, 0.3, 2.5, 0, 1, 0, Kind::wall};
  Item window{{0.5, 0}, {1.5, 0}, 0.3, 1.2, 0.9, 2, 1, Kind::window};
  Item door{{2.5, 0}, {3.4, 0}, 0.3, 2.1, 0, 3, 1, Kind::door};
  Item orphan{{0, 2}, {1, 2}, 0.3, 1.2, 0.9, 4, 9, Kind::window};
  Item side{{0, 0}, {0, 2}, 0.3, 2.5, 0, 5, 0, Kind::wall};
  return {wall, window, door, orphan, side};
}

TEST(DetailPicker, HitsAndTheirWallFigures) {
  const gebaeude::Items items = storey();
  const auto map = phasenwahl::detail_picker_map(items, 0, 0);
  ASSERT_TRUE(map);
  EXPECT_DOUBLE_EQ(map->scale, 19.5) << "min(48 / 2, 78 / 4)";
  // Turns plan coordinates into screen points with the picker's own map, so the cases can be
  // written in the house's measures.
  auto screen = [&](double x, double y) {
    return std::pair{float(x * map->scale + map->offset_x), float(y * map->scale + map->offset_y)};
  };
  struct Case {
    double x, y;
    std::optional<std::pair<bool, std::uint32_t>> want;
  };
  // At (1, 0) wall 1 and its window overlap, and the window wins. The flag is true for it and for
  // the side wall, but false for the door and for the window without a wall. The point (2, 1) is
  // 19.5 points from the nearest object and hits nothing.
  for (const Case& c : {Case{1, 0, std::pair{true, 2u}},
                        Case{3, 0, std::pair{false, 3u}},
                        Case{0.5, 2, std::pair{false, 4u}},
                        Case{2, 1, std::nullopt},
                        Case{0, 1, std::pair{true, 5u}}}) {
    const auto [x, y] = screen(c.x, c.y);
    EXPECT_EQ(phasenwahl::detail_pick_at(items, *map, x, y), c.want) << c.x << ", " << c.y;
  }
  EXPECT_FALSE(phasenwahl::detail_picker_map({items[1], items[2]}, 0, 0)) << "openings alone give no plan";
}

TEST(DetailPicker, DrawnHeadless) {
  plattform::testing::HeadlessWindow gui(
      {400, 300}, "Detail", {300, 200}, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoDecoration);
  const gebaeude::Items items = storey();
  std::pair<bool, std::uint32_t> got;
  ImVec2 lo;
  auto frame = [&](const gebaeude::Items& list, std::optional<ImVec2> click) {
    for (int step = 0; step < 3; ++step) {
      ImGuiIO& io = ImGui::GetIO();
      if (click) io.MousePos = *click;
      io.MouseDown[0] = click && step == 1;
      gui.frame([&] {
        const auto r = phasenwahl::pick_detail_object(list, 5);
        // A pick is reported in the frame where the button goes down, so only that frame's result
        // is kept when clicking; the release frame would overwrite it.
        if (step == 1 || !click) got = r;
        lo = ImGui::GetItemRectMin();
      });
    }
  };
  frame(items, std::nullopt);
  EXPECT_EQ(got, (std::pair{false, 5u})) << "no click: the chosen id, flag false";
  // The map is rebuilt from the item's corner on screen, so the undisturbed frame above has to run
  // first to supply it.
  const auto map = phasenwahl::detail_picker_map(items, lo.x, lo.y);
  ASSERT_TRUE(map);
  // Plan point (1, 0) is the middle of the window, which runs from 0.5 to 1.5; with y at 0 only
  // the offset remains.
  frame(items, ImVec2(float(1 * map->scale + map->offset_x), float(map->offset_y)));
  EXPECT_EQ(got, (std::pair{true, 2u}));
  // The click lands inside the picker, yet without walls there is no map to search, so the id
  // passed in comes back with the flag false.
  frame({items[1], items[2]}, ImVec2(lo.x + 40, lo.y + 30));
  EXPECT_EQ(got, (std::pair{false, 5u})) << "no wall: never a pick";
}

}  // namespace
