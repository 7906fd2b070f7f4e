// The storey panel, "Maßbindungen" and "Projektstruktur" opened from the editor frame on the sample house:
// drawn headless, a binding accepted as one journal step, a structure area applied as one step, undo.
#include <gtest/gtest.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/studio/vorschlag.hpp"
#include "ortval-plan/src/fenster/tafeln/bindungen/fenster/window.hpp"
#include "ortval-plan/src/fenster/tafeln/direkt/order_bar.hpp"
#include "ortval-plan/src/fenster/tafeln/gliederung/dialog/dialog.hpp"
#include "ortval-plan/src/zustand/ebenen/gebaeude/building.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::studio {
namespace {

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  // The shell's record parts the frames draw and change.
  ShellState window;
  ProjectWindows project;
  ShellParts shell{&window, &project};
  std::unique_ptr<app::EditorState> state = new_editor_state(headless.context());
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      headless.bare([&] { run_editor_frame(*state, shell, app::WindowCalls{}); });
    }
  }
};

TEST(EditorWindows, StoreyPanelBindingsAndStructureOnTheSampleHouse) {
  Frames f;
  app::EditorState& s = *f.state;
  request_project_open(s, f.shell, app::OpenSource{app::OpenSource::Kind::sample_house, {}});
  f.step(2);
  ASSERT_TRUE(s.document.model.house);

  // The storey panel draws on every storey it is switched to.
  s.project_view.dialogs.storey_panel_open = true;
  f.step(2);
  EXPECT_TRUE(s.project_view.dialogs.storey_panel_open);

  // "Maßbindungen": the sample shortcut accepted through the frame closes the window after one step.
  const std::size_t links = s.document.model.constraints.size();
  open_bindings(s, f.shell);
  ASSERT_TRUE(f.project.bindings_window && *f.project.bindings_window);
  f.step();
  bindungen::BindingsWindow& w = **f.project.bindings_window;
  ASSERT_TRUE(bindungen::sample_shortcut_offered(s.document.items));
  bindungen::take_sample_shortcut(w, s.document.model);
  f.step();
  w.accept_requested = true;
  f.step();
  EXPECT_FALSE(f.project.bindings_window.has_value()) << "closed after its accept";
  const std::size_t with_binding = s.document.model.constraints.size();
  EXPECT_GE(with_binding, links);
  EXPECT_FALSE(s.document.history.undo.empty());
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.model.constraints.size(), links);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(s.document.model.constraints.size(), with_binding);

  // "Projektstruktur": an area added and applied as one model change; undo takes it back.
  const std::size_t nodes = s.document.model.structure.nodes.size();
  open_project_structure(s, f.shell);
  ASSERT_TRUE(f.project.structure_dialog && *f.project.structure_dialog);
  f.step();
  gliederung::StructureDialog& d = **f.project.structure_dialog;
  d.selected.reset();
  d.new_title = "Nebengebäude";
  gliederung::add_child_node(d);
  ASSERT_TRUE(d.message.empty()) << d.message;
  d.apply_requested = true;
  f.step();
  EXPECT_FALSE(f.project.structure_dialog.has_value()) << "closed after applying";
  EXPECT_EQ(s.document.model.structure.nodes.size(), nodes + 1);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.model.structure.nodes.size(), nodes);

  // Closing without applying changes nothing.
  open_project_structure(s, f.shell);
  f.step();
  (*f.project.structure_dialog)->close_requested = true;
  f.step();
  EXPECT_FALSE(f.project.structure_dialog.has_value());
  EXPECT_EQ(s.document.model.structure.nodes.size(), nodes);
}

TEST(EditorWindows, OrderBarMoveAndTopStoreyRemovalOnTheSampleHouse) {
  Frames f;
  app::EditorState& s = *f.state;
  request_project_open(s, f.shell, app::OpenSource{app::OpenSource::Kind::sample_house, {}});
  f.step(2);
  ASSERT_TRUE(s.document.model.house);

  // The direct command through the order bar: a proposal, accepted as one step and undone.
  auto door = std::find_if(s.document.items.begin(), s.document.items.end(), [](const app::Item& i) {
    return i.kind == gebaeude::Kind::door;
  });
  ASSERT_NE(door, s.document.items.end());
  const app::Item before = *door;
  s.project_view.selection.item = before.id;
  s.project_view.selection.copy = before;
  s.project_view.assistant_fields.floor_plan_order = "Verschiebe das ausgewählte Objekt 40 cm nach rechts.";
  f.step();
  EXPECT_EQ(direkt::send_button(s.project_view, true).label, "Direkte Vorschau");
  direkt::submit_order(s, f.shell.window_calls());
  ASSERT_TRUE(s.project_view.open_proposal);
  f.step();
  const std::size_t steps = s.document.history.undo.size();
  finish_proposal_review(s, true);
  f.step();
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  auto moved = std::find_if(s.document.items.begin(), s.document.items.end(), [&](const app::Item& i) {
    return i.id == before.id;
  });
  ASSERT_NE(moved, s.document.items.end());
  EXPECT_NEAR(moved->a.x - before.a.x, 0.4, 1e-9);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  moved = std::find_if(s.document.items.begin(), s.document.items.end(), [&](const app::Item& i) {
    return i.id == before.id;
  });
  EXPECT_EQ(moved->a.x, before.a.x);

  // The top storey removed through its dialog in the frame, undone and redone.
  s.project_view.selection = {};
  s.project_view.dialogs.storey_panel_open = true;
  f.step();
  const std::size_t storeys = s.document.model.house->levels.size();
  if (storeys < 2) GTEST_SKIP() << "the sample house has one storey";
  // The roof body stands on the top storey: the dialog says so and removes nothing.
  ebenen::open_storey_removal(s, app::WindowCalls{});
  ASSERT_TRUE(s.project_view.dialogs.storey_removal);
  ASSERT_TRUE(s.project_view.dialogs.storey_removal->message);
  EXPECT_NE(s.project_view.dialogs.storey_removal->message->find("verweist auf ein fehlendes Geschoss"),
            std::string::npos);
  f.step(2);
  EXPECT_FALSE(ebenen::confirm_storey_removal(s, app::WindowCalls{}));
  EXPECT_EQ(s.document.model.house->levels.size(), storeys);
  s.project_view.dialogs.storey_removal.reset();
  // Without the bodies the storey goes.
  s.document.model.volumes = {};
  ebenen::open_storey_removal(s, app::WindowCalls{});
  ASSERT_TRUE(s.project_view.dialogs.storey_removal);
  ASSERT_FALSE(s.project_view.dialogs.storey_removal->message)
      << *s.project_view.dialogs.storey_removal->message;
  f.step(2);
  ASSERT_TRUE(ebenen::confirm_storey_removal(s, app::WindowCalls{}));
  f.step();
  EXPECT_EQ(s.document.model.house->levels.size(), storeys - 1);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.model.house->levels.size(), storeys);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(s.document.model.house->levels.size(), storeys - 1);
  f.step();
}

}  // namespace
}  // namespace ortval::studio
