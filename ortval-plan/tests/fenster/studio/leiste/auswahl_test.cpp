// The multiple-selection panel: its kind summary with the openings of selected walls, the assistant
// block's heading and numbers, the notes, the space under its last separator, and three walls copied from
// the panel in the editor frame.
#include "ortval-plan/src/fenster/studio/leiste/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/gruppe/gruppe.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::studio {
namespace {

app::EditorState wall_with_openings() {
  app::EditorState s;
  s.document.items = fixtures::four_walls(1);
  s.document.items.push_back(fixtures::window(11, {2, 0}, {3, 0}, 1));
  s.document.items.push_back(fixtures::window(12, {5, 0}, {6, 0}, 1));
  s.document.items.push_back(fixtures::door(13, {0, 2}, {0, 3}, 4));
  return s;
}

TEST(SelectionPanel, SummaryCountsOpeningsOfSelectedWallsInNameOrder) {
  struct Row {
    std::set<std::uint32_t> selected;
    const char* parts;
    bool openings_note;
  };
  const Row rows[] = {
      {{1}, "2 Fenster   ·   1 Wand", true},
      {{13}, "1 Tür", false},
      {{1, 4}, "2 Fenster   ·   1 Tür   ·   2 Wände", true},
      {{2, 3}, "2 Wände", false},
  };
  for (const Row& r : rows) {
    app::EditorState s = wall_with_openings();
    s.project_view.plan_interaction.selected = r.selected;
    const SelectionSummary sum = selection_summary(s);
    EXPECT_EQ(sum.parts, r.parts);
    const auto notes = selection_notes(s.project_view.plan_interaction.offset, sum);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "Öffnungen folgen ihrer Wand automatisch."),
              r.openings_note ? 1 : 0)
        << r.parts;
  }
}

TEST(SelectionPanel, AssistantBlockAndMoveNotes) {
  app::OffsetInput o;
  EXPECT_FALSE(assistant_block(o));
  o.state = app::OffsetInput::State::open;
  o.assistant = app::OffsetInput::AssistantOrder{"Schiebe die Wand", 1.5, -0.4, false};
  o.dx = 1.5, o.dy = -0.4;
  auto b = assistant_block(o);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->heading, "KI-Vorschlag prüfen");
  EXPECT_EQ(b->line, "Versatz · X +1,500 m · Y -0,400 m");
  o.dx = 1.5000001;
  EXPECT_EQ(assistant_block(o)->heading, "KI-Vorschlag · korrigiert");
  o.dx = 1.5, o.copy = true;
  EXPECT_EQ(assistant_block(o)->heading, "KI-Vorschlag · korrigiert");

  SelectionSummary walls_and_lights;
  walls_and_lights.walls = walls_and_lights.services = true;
  EXPECT_EQ(selection_notes(o, walls_and_lights),
            std::vector<std::string>{"Neue Technikpunkte sind noch keinem System zugeordnet."});
  o.copy = false;
  EXPECT_EQ(selection_notes(o, walls_and_lights),
            std::vector<std::string>{"Benachbarte Wände außerhalb der Auswahl bleiben stehen."});
}

// A value typed into an offset field while the offset still follows the pointer from its first point ends
// that pick: the pointer would otherwise overwrite the typed value in the next frame.
TEST(SelectionPanel, TypedOffsetEndsThePickInThePlan) {
  app::OffsetInput o;
  o.state = app::OffsetInput::State::following;
  o.pick_in_plan = true;
  o.start = {2, 3};
  fixtures::FieldFrames field([&] { return show_offset_field("X nach rechts", o.dx, o); });
  field.hover();
  EXPECT_TRUE(o.pick_in_plan) << "looking at the field changes nothing";
  field.enter("1,5");
  EXPECT_EQ(o.dx, 1.5);
  EXPECT_FALSE(o.pick_in_plan);
  EXPECT_EQ(o.state, app::OffsetInput::State::open);
  EXPECT_EQ(o.start, (gebaeude::Pt{0, 0}));
  // The field shows the metre unit; typed back with it, the value is still read.
  field.enter("2,5 m");
  EXPECT_EQ(o.dx, 2.5);
}

// Three walls of the sample plan copied through the panel's offset and its accept, as one step.
// The count is drawn in the semibold face; measured in the regular one, "36" wrapped into two lines.
TEST(SelectionPanel, HeaderCountStaysOnOneLine) {
  plattform::testing::HeadlessWindow gui({420, 300});
  if (!gui.gui.fonts_loaded()) GTEST_SKIP() << "the editor's fonts are not installed";
  SelectionSummary sum;
  for (std::uint32_t id = 1; id <= 36; ++id) sum.ids.insert(id);
  gui.frame([&] { show_multi_selection_header(sum, ImGui::GetContentRegionAvail().x); });
  EXPECT_LT(gui.item_max.y - gui.item_min.y, 16 * 1.6f);
}

// The separator over "Bauteile der Auswahl" has its 6 points of space below it as well as above it.
TEST(SelectionPanel, PartsListStandsClearOfTheSeparator) {
  plattform::testing::HeadlessWindow gui({420, 700});
  app::EditorState s = wall_with_openings();
  s.project_view.plan_interaction.selected = {1};
  std::optional<std::shared_ptr<umformen::TransformWindowState>> transform;
  gui.frame([&] { show_plan_selection_panel(s, app::WindowCalls{}, transform, nullptr); });
  const float list_top = gui.item_min.y;  // the collapsed "Bauteile der Auswahl" ends the panel
  float line = -1;
  // The nearest line of the separator colour above the list (the window's border shares the colour).
  for (const ImVec2& v : gui.vertices(*gui.named("Wirt")->DrawList, ImGui::GetColorU32(ImGuiCol_Separator)))
    if (v.y < list_top) line = std::max(line, v.y);
  ASSERT_GT(line, 0) << "a separator is drawn";
  // The 6 points of space and the panel's own 7-point item spacing lie between the line and the list.
  EXPECT_GE(list_top - line, 6 + 7);
}

TEST(SelectionPanel, ThreeWallsCopiedInTheEditorFrame) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  auto state = studio::new_editor_state(gui.context());
  app::EditorState& s = *state;
  studio::ShellState window;
  studio::ProjectWindows project;
  auto step = [&] {
    gui.bare([&] { studio::run_editor_frame(s, {&window, &project}, app::WindowCalls{}); });
  };
  step();
  std::vector<std::uint32_t> walls;
  for (const app::Item& it : s.document.items)
    if (it.kind == gebaeude::Kind::wall && walls.size() < 3) walls.push_back(it.id);
  ASSERT_EQ(walls.size(), 3u);
  auswahl::select_plan_elements(s, app::WindowCalls{}, walls);
  ASSERT_TRUE(selection_panel_shown(s));
  step();
  auswahl::start_offset_input(s.project_view, true);
  s.project_view.plan_interaction.offset.dx = 40;
  s.project_view.plan_interaction.offset.pick_in_plan = false;
  step();
  ASSERT_TRUE(gruppe::offset_group(s)) << "the panel's accept is enabled";
  const std::size_t before = s.document.items.size(), steps = s.document.history.undo.size();
  auswahl::copy_or_move_selection(s, app::WindowCalls{});  // what the panel's "Übernehmen" does
  step();
  EXPECT_GE(s.document.items.size(), before + 3);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  EXPECT_FALSE(s.project_view.plan_interaction.offset.active());
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.items.size(), before);
}

}  // namespace
}  // namespace ortval::studio
