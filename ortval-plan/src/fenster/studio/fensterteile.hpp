#pragma once
// The shell's windows in the editor state's two window-layer slots: the 3D view pane lives with the window,
// the tool windows and dialogs with the project view, so that every project opened or closed starts them
// over. The panels never reach these records; the shell hands each panel its own slot.
#include <memory>
#include <optional>

#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::raum::fenster {
struct SceneWindow;
}
namespace ortval::umformen {
struct TransformWindowState;
}
namespace ortval::greifen {
struct OpeningEdit;
}
namespace ortval::verbinden {
struct WallJoinState;
}
namespace ortval::raeume::kosten {
struct CostView;
}
namespace ortval::bindungen {
struct BindingsWindow;
}
namespace ortval::gliederung {
struct StructureDialog;
}

namespace ortval::studio {

struct ShellWindows : app::ShellPart {
  std::optional<std::shared_ptr<raum::fenster::SceneWindow>> scene_window;  // made with the editor
};

// Each holds its window while it is open.
struct ProjectWindows : app::ShellPart {
  std::optional<std::shared_ptr<umformen::TransformWindowState>> transform_window;  // "Umformen"
  std::optional<std::shared_ptr<greifen::OpeningEdit>> opening_edit;                // "Am Bauteil ändern"
  std::optional<std::shared_ptr<verbinden::WallJoinState>> wall_join;               // trim and join
  std::optional<std::shared_ptr<raeume::kosten::CostView>> cost_view;               // "Mengen und Kosten"
  std::optional<std::shared_ptr<bindungen::BindingsWindow>> bindings_window;        // "Maßbindungen"
  std::optional<std::shared_ptr<gliederung::StructureDialog>> structure_dialog;     // "Projektstruktur"
};

// The records of this editor state, made on first use. A copy of a state starts without them. A project
// opened or closed ends the project record: keep no reference to it across a call that may do so.
ShellWindows& shell_windows(app::EditorState& state);
ProjectWindows& project_windows(app::EditorState& state);
// None while the state has none yet.
const ShellWindows* find_shell_windows(const app::EditorState& state);
const ProjectWindows* find_project_windows(const app::EditorState& state);
// The editor's 3D view pane; none while it has none.
raum::fenster::SceneWindow* find_scene_window(const app::EditorState& state);

}  // namespace ortval::studio
