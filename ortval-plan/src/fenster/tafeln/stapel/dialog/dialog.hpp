#pragma once
// The storey stack dialog "Geschosse anordnen": the order being edited, the check that computes its whole
// consequence on a worker thread, the proposal with its comparison and notes, and the accept that installs
// it as one journal step once the live state still equals the one the check started from. The frame holds
// one dialog per editor and calls poll and show once per frame while it is open.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/stapel/stapel.hpp"
#include "ortval-plan/src/fenster/bausatz/wahl/choices.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::stapel {

// The running check on the runner; its value is the proposal or the refusal.
using StackCheck = grundlage::Job<grundlage::Result<StackProposal>>;

struct StoreyStackDialog {
  std::optional<StackProposal> proposal;
  StackCheck check;
  std::string error;
  std::optional<StoreyOrder> order;             // none: closed
  wahl::StoreyChoiceSlots storey_choice_slots;  // written by the choice lists, acted on here
};

// The storey edit guard, then an open stair design, a running output and open detail orders.
grundlage::Result<void> storey_stack_guard(const app::EditorState& s);

// A refusal goes to the status line; without a house nothing opens either.
void open_storey_stack_dialog(app::EditorState& s, StoreyStackDialog& d);
void close_storey_stack_dialog(StoreyStackDialog& d);

// Refusals and a thread that cannot start become the error text.
void start_storey_reorder_check(const app::EditorState& s, StoreyStackDialog& d);
// True while the check still runs: the frame repaints in 60 ms. A check that threw reads as interrupted.
bool poll_storey_stack_check(StoreyStackDialog& d);

// The guard, then the state the preview was computed on against the live items and model.
grundlage::Result<void> preview_still_valid(const StackProposal& proposal, const app::EditorState& s);
// Guard and comparison with the live state, then one journal step and the status line.
grundlage::Result<void> take_storey_stack_proposal(app::EditorState& s, StackProposal proposal,
                                                   const app::WindowCalls& calls);
// The accept button: the dialog closes on success, else it is back at the order with the message.
void accept_storey_stack_proposal(app::EditorState& s, StoreyStackDialog& d, const app::WindowCalls& calls);

// The order editor's rules: a new kind or source resets the target (and for a source the clear height).
void set_order_kind(StoreyOrder& order, const House& house, StoreyOrderKind kind);
void set_order_source(StoreyOrder& order, const House& house, std::size_t source);
// The storeys the target positions count between: all of them, for a move all but the source.
std::vector<std::size_t> target_position_storeys(const StoreyOrder& order, const House& house);
// The positions the target can take, bottom first: "<p + 1> · unter <label>", the last "… · über <top>";
// empty when there is no other position.
std::vector<std::string> target_position_texts(const StoreyOrder& order, const House& house);
std::string target_position_text(const StoreyOrder& order, const House& house);

struct OrderPreviewRow {
  std::string position;  // "01", from the bottom
  std::string name;
  std::string tag;  // "EG-Bezug", "Versetzt", "Neu" or empty
  bool highlighted{};
};
// The planned stack, top first; the unchanged stack while the order is refused.
std::vector<OrderPreviewRow> storey_order_preview_rows(const StoreyOrder& order, const House& house);

// "<before> → <after> · <change> · <objects> Zeichnungsobjekte".
std::string comparison_hover_text(const StackRow& row);

}  // namespace ortval::stapel
