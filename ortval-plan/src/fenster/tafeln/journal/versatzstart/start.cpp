/*
 * Refuses while a proposal or an assistant order is open, then freezes the document in a snapshot
 * and refuses again if that holds no opening. Otherwise it returns a dialog with the snapshot, the
 * preselected number and the rows read from the text.
 */
#include "ortval-plan/src/fenster/tafeln/journal/versatzstart/start.hpp"

#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/versatz/sprache/order.hpp"

namespace ortval::journal {

grundlage::Result<OpeningMoveDialog> open_opening_move_dialog(const app::EditorState& state, std::string text,
                                                              std::optional<std::uint32_t> edited) {
  if (state.project_view.open_proposal || state.project_view.assistant_order)
    return grundlage::fail("Zuerst den laufenden Auftrag abschließen.");
  OpeningMoveDialog d;
  d.snapshot = journal::make_move_snapshot(state.document);
  if (d.snapshot->openings.empty())
    return grundlage::fail("Zuerst mindestens ein Fenster oder eine Tür zeichnen.");
  if (edited && d.snapshot->openings.contains(*edited)) d.preselected = std::to_string(*edited);
  d.dictation = std::move(text);
  // An unreadable text does not stop the opening: the dialog comes back without rows and with the
  // reason in `message`.
  if (!d.dictation.empty()) {
    if (auto rows = journal::parse_move_order(d.dictation, *d.snapshot))
      d.rows = std::move(*rows);
    else
      d.message = rows.error().text;
  }
  return d;
}

}  // namespace ortval::journal
