// A room drawn through the editor frame by simulated mouse and key input: four walls as a rectangle, a door
// with a typed width and a window, then undone and redone through the journal; and a room drawn across the
// stamped rooms of the sample house, kept as local work on closing.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/feld/ansicht.hpp"
#include "ortval-plan/src/fenster/studio/feld/feld.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/studio/vorschlag.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/app/work_state.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::studio {
namespace {

using gebaeude::Kind;
using gebaeude::Pt;

constexpr int escape_key = 256, enter_key = 257, backspace_key = 259, home_key = 268;

struct Editor {
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  // The shell's record parts the frames draw and change.
  ShellState window;
  ProjectWindows project;
  ShellParts shell{&window, &project};
  std::unique_ptr<app::EditorState> state = new_editor_state(headless.context());
  Editor() {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_Enter] = enter_key;
    io.KeyMap[ImGuiKey_Backspace] = backspace_key;
    io.KeyMap[ImGuiKey_Escape] = escape_key;
    io.KeyMap[ImGuiKey_Home] = home_key;
    state->document.items.clear();
    state->document.saved_items.clear();
    state->project_view.inspected = {};
    state->view.fit_pending = false;
    state->view.view_centre = {3, 2};
    state->view.grid_step = 0.25;
    frame();
  }
  void frame() {
    headless.bare([&] { run_editor_frame(*state, shell, app::WindowCalls{}); });
  }
  // The field narrows when a tool brings the side panel; the pointer goes where the field now lies.
  void move(Pt m) {
    frame();
    plan::ScreenPt p = studio::model_to_screen(state->view, state->view.last_field_rect.rect, m);
    ImGui::GetIO().MousePos = ImVec2(p.x, p.y);
    frame();
  }
  void click(Pt m) {
    move(m);
    ImGui::GetIO().MouseDown[0] = true;
    frame();
    ImGui::GetIO().MouseDown[0] = false;
    frame();
    ImGui::GetIO().MouseClickedTime[0] = -10;
  }
  void type(const char* text) {
    ImGui::GetIO().AddInputCharactersUTF8(text);
    frame();
  }
  // A key as a keyboard delivers it: pressed, and its character typed in the same frame.
  void press_typing(int k, char typed) {
    ImGui::GetIO().KeysDown[k] = true;
    ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(typed));
    frame();
    ImGui::GetIO().KeysDown[k] = false;
    frame();
  }
  void key(int k) {
    ImGui::GetIO().KeysDown[k] = true;
    frame();
    ImGui::GetIO().KeysDown[k] = false;
    frame();
  }
};

// What the last frame painted in the plan's preview colour, as a box in model metres; empty when nothing.
app::Rect preview_box(const app::EditorState& s) {
  app::Rect r;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int i = 0; data && i < data->CmdListsCount; ++i)
    for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer)
      if (v.col == IM_COL32(6, 142, 161, 255)) {
        const Pt m = studio::screen_to_model(s.view, s.view.last_field_rect.rect, {v.pos.x, v.pos.y});
        r.min_x = std::min(r.min_x, float(m.x)), r.min_y = std::min(r.min_y, float(m.y));
        r.max_x = std::max(r.max_x, float(m.x)), r.max_y = std::max(r.max_y, float(m.y));
      }
  return r;
}

TEST(PlanFieldInEditor, RoomWithDoorAndWindowUndoneAndRedone) {
  Editor e;
  app::EditorState& s = *e.state;
  studio::switch_editor_tool(s, e.shell.window_calls(), app::EditorTool::WallRectangle);
  e.click({0, 0});
  e.click({5, 4});
  studio::switch_editor_tool(s, e.shell.window_calls(), std::uint8_t(Kind::door));
  e.move({2.5, 0});
  e.type("80 cmx");  // refused as a whole: a letter outside lengths
  EXPECT_TRUE(s.project_view.typed_length.empty());
  e.type("80 cn");
  EXPECT_TRUE(s.project_view.typed_length.empty());
  e.type("80 cm");
  EXPECT_EQ(s.project_view.typed_length, "80 cm");
  e.key(enter_key);
  EXPECT_EQ(s.view.default_door_width, 0.8);
  EXPECT_TRUE(s.project_view.typed_length.empty());
  e.click({2.5, 0});
  studio::switch_editor_tool(s, e.shell.window_calls(), std::uint8_t(Kind::window));
  e.click({5, 2});
  ASSERT_EQ(s.document.items.size(), 6u);
  const app::Item& door = s.document.items[4];
  const app::Item& window = s.document.items[5];
  EXPECT_EQ(door.kind, Kind::door);
  EXPECT_EQ(door.host, s.document.items[0].id);
  EXPECT_NEAR(std::hypot(door.b.x - door.a.x, door.b.y - door.a.y), 0.8, 1e-12);
  EXPECT_EQ(window.kind, Kind::window);
  EXPECT_EQ(window.host, s.document.items[1].id);
  EXPECT_NEAR(std::hypot(window.b.x - window.a.x, window.b.y - window.a.y), 1.5, 1e-12);
  EXPECT_EQ(s.document.history.undo.size(), 3u);

  const app::Items drawn = s.document.items;
  for (int i = 0; i < 3; ++i) journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(s.document.items.empty());
  for (int i = 0; i < 3; ++i) journal::undo_redo_command(s, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(s.document.items, drawn);
  e.frame();

  // A proposal that moves the window along its wall is accepted as one more step, undone and redone.
  app::PlanProposal proposal;
  proposal.items = drawn;
  proposal.items[5].a.y += 0.5;
  proposal.items[5].b.y += 0.5;
  s.project_view.open_proposal = proposal;
  finish_proposal_review(s, true);
  EXPECT_FALSE(s.project_view.open_proposal);
  EXPECT_EQ(s.project_view.status_notice->text, "Änderung übernommen. Strg+Z macht sie rückgängig.");
  EXPECT_EQ(s.document.items, proposal.items);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.items, drawn);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(s.document.items, proposal.items);

  // Saved as a project file and opened again, the plan and the model come back as they were.
  const auto folder = ortval::test_files::make_temp_folder("ortval-raum");
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "Raum.oplan").string();
  s.document.model.meta.uid = "ORTVAL-TEST-RAUM";
  ASSERT_TRUE(save_project_to_path(s, e.shell, file, "oplan")) << s.project_view.status_notice->text;
  const app::Items saved_items = s.document.items;
  const projekt::Book saved_model = gebaeude::clone_model(s.document.model);
  Editor reopened;
  auto opened = carry_out_open_request(
      *reopened.state, reopened.shell, {app::OpenSource::Kind::project_file, file}, false);
  ASSERT_TRUE(opened) << opened.error().text;
  EXPECT_EQ(reopened.state->document.items, saved_items);
  EXPECT_TRUE(gebaeude::models_equal(reopened.state->document.model, saved_model));
  std::filesystem::remove_all(folder);
}

TEST(PlanFieldInEditor, TypedPointsByKeys) {
  Editor e;
  app::EditorState& s = *e.state;
  studio::switch_editor_tool(s, e.shell.window_calls(), std::uint8_t(Kind::wall));
  e.move({4, 3});
  e.type("=0;0");
  e.key(enter_key);  // the first point, nothing committed
  EXPECT_EQ(s.project_view.step_start, (Pt{0, 0}));
  EXPECT_TRUE(s.document.items.empty());
  e.type("3,255");
  e.key(backspace_key);
  EXPECT_EQ(s.project_view.typed_length, "3,25");
  e.move({6, 0});
  e.key(enter_key);
  ASSERT_EQ(s.document.items.size(), 1u);
  EXPECT_EQ(s.document.items[0].b, (Pt{3.25, 0}));
  EXPECT_EQ(s.project_view.step_start, (Pt{3.25, 0}));
  e.type("5<abc");  // dropped whole: letters outside lengths
  e.type("5<");
  e.key(enter_key);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->kind, 1);
  EXPECT_EQ(s.document.items.size(), 1u);
  // Typing is ignored in the selection tool.
  studio::switch_editor_tool(s, e.shell.window_calls(), app::EditorTool::Select);
  e.type("12");
  EXPECT_TRUE(s.project_view.typed_length.empty());
  // Backspace on an empty input leaves the frame's other keys to the editor.
  studio::switch_editor_tool(s, e.shell.window_calls(), std::uint8_t(Kind::wall));
  ImGui::GetIO().KeysDown[backspace_key] = ImGui::GetIO().KeysDown['K'] = true;
  e.frame();
  ImGui::GetIO().KeysDown[backspace_key] = ImGui::GetIO().KeysDown['K'] = false;
  e.frame();
  EXPECT_EQ(s.view.tool, std::uint8_t(Kind::circle));
}

TEST(PlanFieldInEditor, EscapeAndEmptyEnterEndTheStepThenTheTool) {
  Editor e;
  app::EditorState& s = *e.state;
  studio::switch_editor_tool(s, e.shell.window_calls(), std::uint8_t(Kind::line));
  e.click({1, 1});
  e.type("2");
  e.key(escape_key);
  EXPECT_FALSE(s.project_view.step_start);
  EXPECT_TRUE(s.project_view.typed_length.empty());
  EXPECT_EQ(s.view.tool, std::uint8_t(Kind::line));
  e.key(escape_key);
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);
  studio::switch_editor_tool(s, e.shell.window_calls(), std::uint8_t(Kind::wall));
  e.click({1, 1});
  e.key(enter_key);
  EXPECT_FALSE(s.project_view.step_start);
  e.key(enter_key);
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);
  EXPECT_TRUE(s.document.items.empty());
}

TEST(PlanFieldInEditor, AnOpenFileChooserKeepsThePlanKeys) {
  Editor e;
  app::EditorState& s = *e.state;
  studio::switch_editor_tool(s, e.shell.window_calls(), std::uint8_t(Kind::wall));
  e.click({1, 1});
  s.session.file_chooser.open = true;
  e.type("2");
  e.key(escape_key);
  EXPECT_TRUE(s.project_view.step_start);  // the step stays while the chooser has the keys
  EXPECT_TRUE(s.project_view.typed_length.empty());
  s.session.file_chooser.open = false;
  e.key(escape_key);
  EXPECT_FALSE(s.project_view.step_start);
}

TEST(PlanFieldInEditor, EditorKeysChooseToolsUndoRedoFitAndLock) {
  Editor e;
  app::EditorState& s = *e.state;
  const struct {
    char key;
    std::uint8_t tool;
  } tools[] = {{'W', std::uint8_t(Kind::wall)},
               {'R', app::EditorTool::WallRectangle},
               {'T', std::uint8_t(Kind::door)},
               {'F', std::uint8_t(Kind::window)},
               {'L', std::uint8_t(Kind::line)},
               {'K', std::uint8_t(Kind::circle)},
               {'M', std::uint8_t(Kind::dim)},
               {'E', std::uint8_t(Kind::light)},
               {'A', std::uint8_t(Kind::air)},
               {'H', app::EditorTool::Pan},
               {'V', app::EditorTool::Select}};
  for (const auto& t : tools) {
    e.key(t.key);
    EXPECT_EQ(s.view.tool, t.tool) << t.key;
  }

  e.key('W');
  e.click({0, 0});
  e.click({4, 0});
  ASSERT_EQ(s.document.items.size(), 1u);
  // Letters that belong to a typed length stay in it: "2 m" does not pick the dimension tool.
  e.press_typing('2', '2');
  e.press_typing(' ', ' ');
  e.press_typing('M', 'm');
  EXPECT_EQ(s.view.tool, std::uint8_t(Kind::wall));
  EXPECT_EQ(s.project_view.typed_length, "2 m");
  e.key(escape_key);
  e.key(escape_key);
  ImGuiIO& io = ImGui::GetIO();
  io.KeyCtrl = true;
  e.key('Z');
  EXPECT_TRUE(s.document.items.empty());
  e.key('Y');
  EXPECT_EQ(s.document.items.size(), 1u);
  e.key('Z');
  io.KeyShift = true;
  e.key('Z');  // Strg+Umschalt+Z redoes
  io.KeyShift = io.KeyCtrl = false;
  EXPECT_EQ(s.document.items.size(), 1u);

  s.view.view_centre = {40, 40};
  e.key(home_key);  // fits the plan into the field again
  EXPECT_NEAR(s.view.view_centre.x, 2, 1e-6);
  EXPECT_NEAR(s.view.view_centre.y, 0, 1e-6);
  EXPECT_FALSE(s.view.ortho_enabled);
  e.key(plattform::fenster::key_f8);
  EXPECT_TRUE(s.view.ortho_enabled);

  // With a proposal open only Escape acts, and it discards the proposal.
  app::PlanProposal proposal;
  proposal.items = s.document.items;
  proposal.items[0].b.x = 5;
  s.project_view.open_proposal = proposal;
  e.key('W');
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);
  e.key(escape_key);
  EXPECT_FALSE(s.project_view.open_proposal);
  EXPECT_EQ(s.document.items[0].b.x, 4);
}

TEST(PlanFieldInEditor, SelectionKeysSelectAllCopyAndClear) {
  Editor e;
  app::EditorState& s = *e.state;
  s.document.items = fixtures::four_walls(1, 4);
  ImGui::GetIO().KeyCtrl = true;
  e.key('A');
  EXPECT_EQ(s.project_view.plan_interaction.selected, (std::set<std::uint32_t>{1, 2, 3, 4}));
  e.key('D');
  ImGui::GetIO().KeyCtrl = false;
  ASSERT_EQ(s.project_view.plan_interaction.offset.state, app::OffsetInput::State::open);
  EXPECT_TRUE(s.project_view.plan_interaction.offset.copy);
  s.project_view.plan_interaction.offset.dx = 6;  // as typed in the selection panel
  e.key(enter_key);
  EXPECT_EQ(s.document.items.size(), 8u);
  EXPECT_EQ(s.project_view.status_notice->text, "4 Objekte kopiert. Strg+Z nimmt den Schritt zurück.");
  EXPECT_EQ(s.project_view.plan_interaction.selected.size(), 4u);
  e.key(escape_key);  // the first Escape only clears the multiple selection
  EXPECT_TRUE(s.project_view.plan_interaction.selected.empty());
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);
}

// Dragging a selected wall shows it with its door as previews at the pointer's offset while the plan stays;
// the release fixes the offset for Enter, which moves both as one step, and Escape leaves all as it was.
TEST(PlanFieldInEditor, MoveDragPreviewsTheWallWithItsDoorUntilReleaseOrEscape) {
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape during the drag" : "released, then Enter");
    Editor e;
    app::EditorState& s = *e.state;
    s.document.items = fixtures::four_walls(1, 4);
    s.document.items.push_back(fixtures::wall(5, {0, 6}, {4, 6}));
    s.document.items.push_back(fixtures::door(6, {1, 6}, {2, 6}, 5));
    const app::Items before = s.document.items;
    auswahl::select_plan_elements(s, app::WindowCalls{}, {5});
    e.move({3.5, 6});
    ImGui::GetIO().MouseDown[0] = true;
    e.frame();
    e.move({4, 5.5});
    e.move({4.5, 5});
    // The wall's band from x 1 to 5 around y 5, and the door's swing up to y 6: both one metre right and up.
    const app::Rect box = preview_box(s);
    EXPECT_NEAR(box.min_x, 1, 0.05);
    EXPECT_NEAR(box.max_x, 5, 0.05);
    EXPECT_NEAR(box.min_y, 4.88, 0.05);
    EXPECT_NEAR(box.max_y, 6, 0.05);
    EXPECT_EQ(s.document.items, before);

    if (escape) e.key(escape_key);
    ImGui::GetIO().MouseDown[0] = false;
    e.frame();
    e.frame();
    EXPECT_TRUE(preview_box(s).empty());
    EXPECT_EQ(s.document.items, before);
    const app::OffsetInput& o = s.project_view.plan_interaction.offset;
    if (escape) {
      EXPECT_FALSE(o.active());
      EXPECT_TRUE(s.document.history.undo.empty());
      continue;
    }
    ASSERT_EQ(o.state, app::OffsetInput::State::open);
    EXPECT_EQ(o.dx, 1);
    EXPECT_EQ(o.dy, -1);
    e.key(enter_key);
    app::Items moved = before;
    moved[4].a = {1, 5}, moved[4].b = {5, 5};
    moved[5].a = {2, 5}, moved[5].b = {3, 5};
    EXPECT_EQ(s.document.items, moved);
    EXPECT_EQ(s.document.history.undo.size(), 1u);
  }
}

// The window tool on an exterior wall where an interior wall ends against it: the click on the junction
// places nothing and says why; clear of the junction the window is drawn.
TEST(PlanFieldInEditor, WindowToolRefusesAWindowAcrossAJunction) {
  Editor e;
  app::EditorState& s = *e.state;
  s.document.items = {fixtures::wall(1, {0, 0}, {6, 0}), fixtures::wall(2, {3, 3}, {3, 0.12})};
  e.frame();
  e.key('F');
  ASSERT_EQ(s.view.tool, std::uint8_t(Kind::window));
  e.click({3, 0});
  EXPECT_EQ(s.document.items.size(), 2u);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text,
            "Trifft den Anschluss von Wand #2 an Wand #1 auf 240 mm. Lage oder Breite ändern.");
  e.click({4.75, 0});
  ASSERT_EQ(s.document.items.size(), 3u);
  EXPECT_EQ(s.document.items[2].kind, Kind::window);
  EXPECT_EQ(s.document.items[2].host, 1u);
}

}  // namespace
// A room drawn over the stamped rooms of the saved sample house splits some of them: their stamps wait for
// review and the others keep their rooms. Kept locally on closing, the work opens again, saves and reopens.
TEST(PlanFieldInEditor, ARoomDrawnAcrossStampedRoomsIsKeptOnClosingAndSaved) {
  Editor e;
  app::EditorState& s = *e.state;
  ASSERT_TRUE(app::load_sample_house(s));
  e.frame();
  const auto folder = ortval::test_files::make_temp_folder("ortval-raum");
  std::filesystem::create_directories(folder / "Arbeit");
  ASSERT_TRUE(save_project_to_path(s, e.shell, (folder / "Haus.oplan").string(), "oplan"))
      << s.project_view.status_notice->text;
  app::claim_work_state_folder(s, (folder / "Arbeit").string());
  ASSERT_TRUE(s.session.work_state_store);
  const std::size_t before = s.document.items.size();

  e.press_typing('R', 'r');
  ASSERT_EQ(s.view.tool, app::EditorTool::WallRectangle);
  e.click({2, 2});
  e.type("4;3");
  e.key(enter_key);
  ASSERT_EQ(s.document.items.size(), before + 4);
  const app::Items drawn = s.document.items;
  const auto records = s.document.model.rooms.records;
  const auto waiting = std::count_if(records.begin(), records.end(), [](const raeume::Record& r) {
    return r.state == raeume::RecordState::review;
  });
  EXPECT_GT(waiting, 0);
  EXPECT_LT(std::size_t(waiting), records.size());
  EXPECT_TRUE(raeume::validate_room_book(records, s.document.items, s.document.model));

  request_project_open(s, e.shell, {app::OpenSource::Kind::close, {}});
  e.frame();
  ASSERT_TRUE(s.session.unsaved_changes_dialog);
  answer_open_request(s, e.shell, OpenAnswer::keep_work_state);
  ASSERT_FALSE(s.project_view.status_notice && s.project_view.status_notice->kind == 1)
      << s.project_view.status_notice->text;
  ASSERT_TRUE(s.session.latest_local_save);

  Editor restored;
  auto back = carry_out_open_request(*restored.state,
                                     restored.shell,
                                     {app::OpenSource::Kind::work_state_file, *s.session.latest_local_save},
                                     false);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(restored.state->document.items, drawn);
  EXPECT_EQ(restored.state->document.model.rooms.records, records);
  const std::string saved = (folder / "Nachher.oplan").string();
  ASSERT_TRUE(save_project_to_path(*restored.state, restored.shell, saved, "oplan"))
      << restored.state->project_view.status_notice->text;
  Editor reopened;
  auto opened = carry_out_open_request(
      *reopened.state, reopened.shell, {app::OpenSource::Kind::project_file, saved}, false);
  ASSERT_TRUE(opened) << opened.error().text;
  EXPECT_EQ(reopened.state->document.items, drawn);
  EXPECT_EQ(reopened.state->document.model.rooms.records, records);
  std::filesystem::remove_all(folder);
}

}  // namespace ortval::studio
