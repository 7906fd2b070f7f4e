/*
 * Puts a transitions draft into the open document if nothing it depends on has moved.
 * adopt_transitions compares the baseline with the current model, then checks the draft's sources,
 * and only then commits a changed copy; a refusal leaves the document as it was.
 */
#include "ortval-plan/src/zustand/uebergaenge/uebernahme/uebernahme.hpp"

#include <algorithm>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::uebergaenge {

namespace {

// Shared, read-only entries compared by what they hold.
template <typename T>
bool same_contents(const std::vector<std::shared_ptr<const T>>& a,
                   const std::vector<std::shared_ptr<const T>>& b) {
  // The four-iterator form also returns false for lists of different length. Two null entries are
  // equal, a single null is not.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x == y || (x && y && *x == *y);
  });
}

}  // namespace

bool capture_state_unchanged(const Atlas& draft, const projekt::Book& baseline,
                             const projekt::Book& current) {
  if (baseline.bridges != current.bridges) return false;
  // A draft without bindings passes too, as all_of is true for an empty list.
  const bool own_points = std::all_of(draft.bindings.begin(), draft.bindings.end(), [](const Binding& b) {
    return std::holds_alternative<Project>(b) || std::holds_alternative<std::string>(b) ||
           std::holds_alternative<Example>(b);
  });
  if (own_points) return true;
  return same_contents(baseline.images, current.images) && baseline.scans == current.scans &&
         same_contents(baseline.media, current.media);
}

grundlage::Result<void> adopt_transitions(app::EditorState& editor, const projekt::Book& baseline,
                                          const Atlas& draft) {
  if (!capture_state_unchanged(draft, baseline, editor.document.model) || editor.project_view.open_proposal ||
      editor.project_view.assistant_order)
    return grundlage::fail("Der Aufnahmestand hat sich geändert. Übergänge erneut öffnen.");
  if (auto ok = check_transition_sources(draft); !ok) return ok;
  // Starts from the current model and not from the baseline, so edits made elsewhere in the
  // project since then are kept.
  projekt::Book changed = editor.document.model;
  changed.bridges = draft;
  return app::commit_model_change(editor, editor.document.items, std::move(changed), false);
}

}  // namespace ortval::uebergaenge
