// The shell's windows by lifetime: each tool window and dialog of a project is marked to end when another
// project is opened (the shell's record ends them at the next frame's start), while the 3D view made with the
// editor stays with the window.
#include "ortval-plan/src/fenster/studio/schale.hpp"

#include <gtest/gtest.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {
namespace {

using einstieg::Command;

// A slot counts as open only when the optional is filled and the pointer in it is not null; a
// filled optional with a null pointer is closed.
template <class T>
bool open(const std::optional<std::shared_ptr<T>>& slot) {
  return slot && *slot;
}

TEST(ShellWindows, AProjectOpenedMarksTheWindowsOfTheOneBeforeToEndAndKeepsThe3dView) {
  struct Case {
    const char* window;
    Command command;
    // The slots differ in type, so each case brings its own check; the lambdas capture nothing and
    // therefore convert to this plain function pointer.
    bool (*is_open)(const ProjectWindows&);
  } cases[] = {
      {"Umformen", Command::transform, [](const ProjectWindows& w) { return open(w.transform_window); }},
      {"Am Bauteil ändern",
       Command::opening_grips,
       [](const ProjectWindows& w) { return open(w.opening_edit); }},
      {"Trimmen und verbinden", Command::join, [](const ProjectWindows& w) { return open(w.wall_join); }},
      {"Mengen und Kosten", Command::quantities, [](const ProjectWindows& w) { return open(w.cost_view); }},
      {"Maßbindungen", Command::bindings, [](const ProjectWindows& w) { return open(w.bindings_window); }},
      {"Projektstruktur",
       Command::structure,
       [](const ProjectWindows& w) { return open(w.structure_dialog); }},
  };
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  // The headless window serves all cases, but the editor state and both shell records are made
  // anew, so no case can pass on a window the one before it opened.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    std::unique_ptr<app::EditorState> state = new_editor_state(headless.context());
    app::EditorState& s = *state;
    ShellState window;
    ProjectWindows project;
    // The address is kept to show later that the very same view is still there, not an equal one
    // built again.
    const raumansicht::SceneWindow* pane = window.scene_window.value().get();
    ASSERT_TRUE(pane);
    auswahl::select_plan_element(s, 18);
    // The command goes straight to the handler and no frame is drawn, so the window's slot must be
    // filled by the command itself.
    handle_editor_shortcut(s, {&window, &project}, {c.command, 0, 0, 0});
    ASSERT_TRUE(c.is_open(project)) << (s.project_view.status_notice ? s.project_view.status_notice->text
                                                                     : "");

    ASSERT_TRUE(
        dateien::open_project_file(s, ortval::app::WindowCalls{}, {app::OpenSource::Kind::blank, {}}, false));
    // No frame follows the opening, so the test checks the mark alone and not that the slots are
    // already empty.
    EXPECT_TRUE(s.project_view.windows_start_over);
    EXPECT_EQ(window.scene_window.value().get(), pane);
  }
}

}  // namespace
}  // namespace ortval::studio
