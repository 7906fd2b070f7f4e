// The editing tools' cursor on the derived apartment: where it starts, how area and wall change, "‹"/"›"
// around the walls, "Zurücksetzen" keeping the adoption choice, and the hint line of each state.
#include <gtest/gtest.h>

#include "ortval-plan/src/app/project.hpp"
#include "ortval-plan/src/laserscan_modell_probe/probe.hpp"
#include "ortval-plan/src/laserscan_modell_ursprung/ursprung.hpp"
#include "ortval-plan/src/laserscan_modell_werkzeug/werkzeug.hpp"
#include "ortval-plan/src/laserscan_station/beispiel.hpp"
#include "ortval-plan/src/projekt/book.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;

const AdoptionWorkspace& apartment() {
  static const AdoptionWorkspace w = [] {
    const ScanWorkspace scan = open_sample_apartment_scan(nullptr).value();
    const ScanFinding finding = base_scan_finding(scan, 0.008, nullptr).value();
    app::EditorState s;
    app::install_project(s, {}, projekt::default_book(), "Bestand");
    return derive_for_test(s, scan, finding).value();
  }();
  return w;
}

TEST(AsBuiltTools, CursorStartAndMoves) {
  const AdoptionWorkspace& w = apartment();
  Bundle bundle = *w.bundle;
  Recipe recipe = w.recipe;
  ToolState t = first_gap_cursor(recipe, bundle);
  auto first_with_gap = [&] {
    std::size_t j = 0;
    while (j < bundle.rooms[0].walls.size() && bundle.rooms[0].walls[j].gaps.empty()) ++j;
    return j;
  };
  EXPECT_EQ(t.area, 0u);
  ASSERT_LT(first_with_gap(), bundle.rooms[0].walls.size());
  EXPECT_EQ(t.wall, first_with_gap());
  const std::size_t first = first_with_gap();
  bundle.rooms[0].walls[first].gaps.clear();
  EXPECT_GT(first_gap_cursor(recipe, bundle).wall, first);
  EXPECT_EQ(first_gap_cursor(recipe, bundle).wall, first_with_gap());
  for (auto& wall : bundle.rooms[0].walls) wall.gaps.clear();
  EXPECT_EQ(first_gap_cursor(recipe, bundle).wall, 0u);  // a room without gaps
  recipe.rooms[0].keep = false;
  EXPECT_EQ(first_gap_cursor(recipe, bundle).area, 1u);
  recipe.rooms[1].keep = false;
  EXPECT_EQ(first_gap_cursor(recipe, bundle).area, 0u);  // nothing kept

  t.cut = 2;
  t.drawing = true;
  t.message = "alt";
  choose_tool_area(t, 0);
  EXPECT_EQ(t.cut, 2u);  // the same area again changes nothing
  choose_tool_wall(t, 3);
  EXPECT_EQ(t.wall, 3u);
  EXPECT_EQ(t.cut, 0u);
  EXPECT_FALSE(t.drawing);
  EXPECT_EQ(t.message, "");
  choose_tool_area(t, 1);
  EXPECT_EQ(t.wall, 0u);
  step_tool_wall(t, -1, 4);
  EXPECT_EQ(t.wall, 3u);
  step_tool_wall(t, +1, 4);
  EXPECT_EQ(t.wall, 0u);
  step_tool_wall(t, +1, 0);  // an area without walls
  EXPECT_EQ(t.wall, 0u);
}

TEST(AsBuiltTools, ResetKeepsTheAdoptionChoice) {
  const AdoptionWorkspace& w = apartment();
  for (bool keep : {true, false}) {
    Recipe recipe = w.recipe;
    recipe.rooms[1].keep = keep;
    ToolState t;
    t.area = 1;
    t.message = "Meldung";
    std::string step = "Schritt";
    reset_tool_area(t, recipe, *w.bundle, step);
    Choice expected = default_room_choice(1, w.bundle->rooms[1], w.recipe.transform.scale);
    expected.keep = keep;
    EXPECT_EQ(recipe.rooms[1], expected);
    EXPECT_EQ(recipe.rooms[0], w.recipe.rooms[0]);
    EXPECT_EQ(t.message, "");
    EXPECT_EQ(step, "");
  }
}

TEST(AsBuiltTools, TextsAndHintLine) {
  const AdoptionWorkspace& w = apartment();
  const auto& room = w.bundle->rooms[0];
  EXPECT_EQ(decimal_comma_text(0.0004), "0");
  EXPECT_EQ(decimal_comma_text(-3.25), "-3,250");
  EXPECT_EQ(area_stepper_text(0, 2), "Bereich 1 / 2");
  EXPECT_EQ(area_entry_text(1, "Flur"), "2  ·  Flur");
  EXPECT_EQ(wall_stepper_text(2, 8), "Wand 3 / 8");
  for (std::size_t j = 0; j < room.walls.size(); ++j)
    EXPECT_EQ(wall_entry_text(j, room.walls[j]).ends_with(" m   ·   Lücke"), !room.walls[j].gaps.empty()) << j;
  EXPECT_TRUE(area_summary_text(w.recipe.rooms[0], room).starts_with("8 Wände    ·    0 Lücken offen    ·    "));
  Choice open = w.recipe.rooms[0];
  open.walls[3].cuts.push_back(Cut{});  // drawn by hand, still open
  EXPECT_TRUE(area_summary_text(open, room).starts_with("8 Wände    ·    1 Lücken offen"));

  struct Case {
    ToolPage page;
    bool drawing;
    bool corner;
    std::string message, hint;
  };
  const Case cases[] = {
      {ToolPage::plan, false, false, "",
       "Türkis zeigt die gemessene Innenseite. Eine Wand oder ihre Nummer anklicken, um sie zu bearbeiten."},
      {ToolPage::wall, false, false, "", "Orange zeigt offene Lücken. Rote Punkte liegen im Ausschnitt oder über der Wand."},
      {ToolPage::position, true, false, "", "Erste Ecke der neuen Öffnung in der Wandansicht wählen."},
      {ToolPage::wall, true, true, "", "Gegenüberliegende Ecke wählen. Die Maße lassen sich anschließend ändern."},
      {ToolPage::wall, true, true, "Öffnung gesetzt.", "Öffnung gesetzt."},
  };
  for (const Case& c : cases) {
    ToolState t;
    t.page = c.page, t.drawing = c.drawing, t.message = c.message;
    if (c.corner) t.first_corner = std::array{1.0, 0.5};
    EXPECT_EQ(tools_status_hint(t, w.recipe, *w.bundle, 0), c.hint);
  }
  ToolState lage;
  lage.page = ToolPage::position;
  const std::string hint = tools_status_hint(lage, w.recipe, *w.bundle, 2.75);
  EXPECT_TRUE(hint.starts_with("Bezugspunkt im Scan    ")) << hint;
  EXPECT_TRUE(hint.ends_with("    ·    Höhe des Geschosses 2,750 m")) << hint;

  // A contour that cannot be built explains itself.
  Recipe broken = w.recipe;
  broken.rooms[0].walls.pop_back();
  EXPECT_NE(tools_status_hint(ToolState{}, broken, *w.bundle, 0),
            tools_status_hint(ToolState{}, w.recipe, *w.bundle, 0));
}

}  // namespace
