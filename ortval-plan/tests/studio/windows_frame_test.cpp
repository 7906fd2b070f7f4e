// The storey panel, "Maßbindungen" and "Projektstruktur" opened from the editor frame on the sample house:
// drawn headless, a binding accepted as one journal step, a structure area applied as one step, undo.
#include <gtest/gtest.h>

#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/bindungen_fenster/window.hpp"
#include "ortval-plan/src/gliederung_dialog/dialog.hpp"
#include "ortval-plan/src/journal/apply.hpp"
#include "ortval-plan/src/studio/dateibefehle.hpp"
#include "ortval-plan/src/studio/editor_state.hpp"
#include "ortval-plan/src/studio/frame.hpp"

namespace ortval::studio {
namespace {

struct Frames {
  plattform::gui::HeadlessGui gui{1440, 900};
  std::unique_ptr<app::EditorState> state = new_editor_state(gui.context());
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      gui.begin_frame();
      run_editor_frame(*state);
      gui.end_frame();
    }
  }
};

TEST(EditorWindows, StoreyPanelBindingsAndStructureOnTheSampleHouse) {
  Frames f;
  app::EditorState& s = *f.state;
  request_project_open(s, app::OpenRequest{app::OpenRequest::Kind::sample_house, {}});
  f.step(2);
  ASSERT_TRUE(s.model.house);

  // The storey panel draws on every storey it is switched to.
  s.dialogs.storey_panel_open = true;
  f.step(2);
  EXPECT_TRUE(s.dialogs.storey_panel_open);

  // "Maßbindungen": the sample shortcut accepted through the frame closes the window after one step.
  const std::size_t links = s.model.constraints.size();
  open_bindings(s);
  ASSERT_TRUE(s.dialogs.bindings_window && *s.dialogs.bindings_window);
  f.step();
  bindungen::BindingsWindow& w = **s.dialogs.bindings_window;
  ASSERT_TRUE(bindungen::sample_shortcut_offered(s.items));
  bindungen::take_sample_shortcut(w, s.model);
  f.step();
  w.accept_requested = true;
  f.step();
  EXPECT_FALSE(s.dialogs.bindings_window.has_value()) << "closed after its accept";
  const std::size_t with_binding = s.model.constraints.size();
  EXPECT_GE(with_binding, links);
  EXPECT_FALSE(s.history.undo.empty());
  journal::undo_redo_command(s, false);
  EXPECT_EQ(s.model.constraints.size(), links);
  journal::undo_redo_command(s, true);
  EXPECT_EQ(s.model.constraints.size(), with_binding);

  // "Projektstruktur": an area added and applied as one model change; undo takes it back.
  const std::size_t nodes = s.model.structure.nodes.size();
  open_project_structure(s);
  ASSERT_TRUE(s.dialogs.structure_dialog && *s.dialogs.structure_dialog);
  f.step();
  gliederung::StructureDialog& d = **s.dialogs.structure_dialog;
  d.selected.reset();
  d.new_title = "Nebengebäude";
  gliederung::add_child_node(d);
  ASSERT_TRUE(d.message.empty()) << d.message;
  d.apply_requested = true;
  f.step();
  EXPECT_FALSE(s.dialogs.structure_dialog.has_value()) << "closed after applying";
  EXPECT_EQ(s.model.structure.nodes.size(), nodes + 1);
  journal::undo_redo_command(s, false);
  EXPECT_EQ(s.model.structure.nodes.size(), nodes);

  // Closing without applying changes nothing.
  open_project_structure(s);
  f.step();
  (*s.dialogs.structure_dialog)->close_requested = true;
  f.step();
  EXPECT_FALSE(s.dialogs.structure_dialog.has_value());
  EXPECT_EQ(s.model.structure.nodes.size(), nodes);
}

}  // namespace
}  // namespace ortval::studio
