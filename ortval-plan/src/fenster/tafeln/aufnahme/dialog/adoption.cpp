/*
 * Carries out the adoption on copies of the media list and the book, so a refusal before the depot
 * commit leaves the document untouched.
 */
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/adoption.hpp"

#include <vector>

#include "ortval-plan/src/daten/aufnahme/lokal/projects.hpp"
#include "ortval-plan/src/daten/aufnahme/zuordnung/mobile.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::aufnahme {

grundlage::Result<std::size_t> adopt_capture_transfer(app::EditorState& editor, TransferResult transfer) {
  if (editor.project_view.assistant_order || editor.project_view.open_proposal)
    return grundlage::fail("Vor der Übernahme den laufenden Entwurf prüfen.");
  const Media& old_list = editor.document.model.media;
  auto added = add_capture_project(old_list, std::make_shared<const Study>(std::move(transfer.study)));
  if (!added) return std::unexpected(added.error());
  auto& [new_list, index] = *added;

  projekt::Book changed = editor.document.model;
  changed.media = new_list;
  if (auto r = aufmass::check_mobile_links(changed.survey, new_list); !r) return std::unexpected(r.error());

  // The files go first, so a failed commit cannot leave the plan naming originals that were never
  // placed.
  auto moved = commit_depot_batch(std::move(transfer.batch));
  if (!moved) return std::unexpected(moved.error());

  // Compares contents, not pointers. Equal lists end here without a model change, though the batch
  // above was still committed. `old_list` refers into the document, so this must precede the
  // change.
  bool same = new_list.size() == old_list.size();
  for (std::size_t i = 0; same && i < new_list.size(); ++i) same = *new_list[i] == *old_list[i];
  if (same) return index;
  if (auto r = app::commit_model_change(editor, editor.document.items, std::move(changed), false); !r)
    return std::unexpected(r.error());
  return index;
}

}  // namespace ortval::aufnahme
