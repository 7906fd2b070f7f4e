#pragma once
// The question asked before an action replaces the open project or ends the program while work is not in
// the project file: which action waits, whether the adopted model differs from the saved one, what the
// local work state keeps, and the four answers. The caller acts on the answer.
#include <cstdint>
#include <optional>
#include <string>

#include "ortval-plan/src/zustand/editor/open_source.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::gebaeude {

enum class UnsavedChoice : std::uint8_t {
  keep_working = 0,
  discard = 1,
  save_model = 2,
  keep_work_state = 3
};

// "Leeres Blatt öffnen" … "CAD Vela schließen"; a project file by the last component of its path.
std::string pending_action_title(const app::OpenSource& action);

// The extra facts the caller knows: open detail jobs (kept only by the local work state), other open
// previews (dropped by the change), and windows with work not yet adopted.
struct UnsavedContext {
  bool detail_jobs = false;
  bool other_previews = false;
  bool open_drafts = false;
};

// "Arbeitsstand lokal behalten und fortfahren" is offered only with a usable work-state store and
// something to keep.
bool offers_keep_work_state(const app::EditorState& state, bool detail_jobs);

// "Weiterarbeiten", "Verwerfen" (warning colour) and "Modell speichern", or "Nur Modell speichern" while
// detail jobs are open; a click writes its choice.
void unsaved_choice_buttons(std::optional<UnsavedChoice>& choice, bool detail_jobs);

// The body for one frame, at least 492 points wide; a click writes the choice.
void show_unsaved_changes_dialog(const app::OpenSource& action, const app::EditorState& state,
                                 const UnsavedContext& context, std::optional<UnsavedChoice>& choice);

}  // namespace ortval::gebaeude
