/*
 * Creates or looks up the shell's records in the two slots of the editor state.
 */
#include "ortval-plan/src/fenster/studio/fensterteile.hpp"

namespace ortval::studio {

namespace {

// Only the shell fills the two slots, each with its one kind of record.
template <class Part>
Part& part_in(app::NotCopied<std::shared_ptr<app::ShellPart>>& slot) {
  // Either the slot or the pointer in it may be empty; both cases create the record.
  if (!slot || !*slot) slot = std::make_shared<Part>();
  return static_cast<Part&>(**slot);
}

// Never creates a record, so it works on a const state and returns null instead.
template <class Part>
const Part* find_in(const app::NotCopied<std::shared_ptr<app::ShellPart>>& slot) {
  return slot && *slot ? static_cast<const Part*>(slot->get()) : nullptr;
}

}  // namespace

ShellWindows& shell_windows(app::EditorState& s) {
  return part_in<ShellWindows>(s.session.shell);
}

ProjectWindows& project_windows(app::EditorState& s) {
  return part_in<ProjectWindows>(s.project_view.shell);
}

const ShellWindows* find_shell_windows(const app::EditorState& s) {
  return find_in<ShellWindows>(s.session.shell);
}

const ProjectWindows* find_project_windows(const app::EditorState& s) {
  return find_in<ProjectWindows>(s.project_view.shell);
}

// The pointer is borrowed: the record keeps ownership. Null if the record or its pane is missing.
raum::fenster::SceneWindow* find_scene_window(const app::EditorState& s) {
  const ShellWindows* w = find_shell_windows(s);
  return w && w->scene_window ? w->scene_window->get() : nullptr;
}

}  // namespace ortval::studio
