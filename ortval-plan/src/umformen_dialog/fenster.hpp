#pragma once
// The transform window: its state around one capture of the selection, the actions behind its buttons,
// the editor's entry to it, and the window drawn each frame while it is open.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/channel.hpp"

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/app_zustand/state.hpp"
#include "ortval-plan/src/umformen/auftrag.hpp"
#include "ortval-plan/src/umformen/ergebnis.hpp"
#include "ortval-plan/src/umformen/modell.hpp"
#include "ortval-plan/src/umformen/vorschlag.hpp"
#include "ortval-plan/src/umformen/vorschau.hpp"

namespace ortval::umformen {

// A local model order on its worker; dropping it sets the abandon flag and leaves the worker detached.
struct PendingOrderRequest {
  std::shared_ptr<grundlage::OneShot<TransformModelResult>> slot;
  grundlage::CancelFlag abandon;
  std::chrono::steady_clock::time_point started;
  TransformForm form;  // as it was when the order was sent
};

struct TransformWindowState {
  TransformSnapshot selection;
  TransformForm form, form_snapshot;
  std::string order_text, message;
  std::optional<TransformOrder> order_proposal, taken_order;
  std::optional<TransformProposal> proposal;
  std::optional<TransformOperation> proposal_operation, preview_operation;
  grundlage::Result<TransformResult> preview = grundlage::fail("Maße eingeben.");
  PreviewView view;  // the drawing field's view, its snap label and a handle drag
  std::optional<PendingOrderRequest> pending_request;
  bool show_before{}, order_tab{}, adopted{}, plan_changed{}, confirm_discard{}, close_requested{};
};

TransformWindowState new_transform_window(const app::EditorState& editor, TransformSnapshot snapshot);
grundlage::Result<void> evaluate_order(TransformWindowState& w);
grundlage::Result<void> take_order_into_form(TransformWindowState& w);
grundlage::Result<void> check_change(TransformWindowState& w, const app::EditorState& editor);
grundlage::Result<void> adopt_change(TransformWindowState& w, app::EditorState& editor);
// The preview of the form's current operation, recomputed when the operation changed.
void refresh_transform_preview(TransformWindowState& w, const app::EditorState& editor);
bool window_has_changes(const TransformWindowState& w);
// "Lokale KI beauftragen": checks the order and the selection, then asks the local model on a worker.
grundlage::Result<void> start_order_request(TransformWindowState& w, const app::EditorState& editor);
// Every frame: takes a finished order's answer, or drops it when the form or the plan changed meanwhile.
void poll_transform_order(TransformWindowState& w, app::EditorState& editor);
void drop_order_request(TransformWindowState& w);
// The footer's left button, the close control and Escape.
void transform_back_action(TransformWindowState& w);

// Opens the window on the plan selection (with an order text, if given) or reports in the status line.
void start_transform_order(app::EditorState& editor, const std::string& order_text);
// Every frame: the staleness check, then the window while it is open; closes it on request.
void show_transform_window(app::EditorState& editor);

}  // namespace ortval::umformen
