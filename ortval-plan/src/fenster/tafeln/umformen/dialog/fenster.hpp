#pragma once
// The transform window: its state around one capture of the selection, the actions behind its buttons,
// the editor's entry to it, and the window drawn each frame while it is open.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Grundlage/jobs/runner.hpp"

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/umformen/auftrag.hpp"
#include "ortval-plan/src/zustand/umformen/ergebnis.hpp"
#include "ortval-plan/src/zustand/umformen/modell.hpp"
#include "ortval-plan/src/zustand/umformen/vorschau.hpp"
#include "ortval-plan/src/zustand/umformen/vorschlag.hpp"

namespace ortval::umformen {

// A local model order on its worker; dropping it sets the job's flag, the worker's abandon flag, and the
// runner joins the worker.
struct PendingOrderRequest {
  grundlage::Job<TransformModelResult> answer;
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
  bool listening{};       // a dictation for the order text runs
  bool narrow{};          // one column this frame
  bool show_form_page{};  // in one column: the form page (true) or the drawing
};

// Window width and body height from the screen; one column below 916 px.
struct TransformWindowLayout {
  float width{}, body{};
  bool narrow{};
  float form_column{}, drawing{};
};
TransformWindowLayout transform_window_layout(float screen_width, float screen_height);

enum class StatusTone : std::uint8_t { error, accent, secondary };
struct StatusLine {
  std::string text;
  StatusTone tone{};
  friend bool operator==(const StatusLine&, const StatusLine&) = default;
};
// The first rule that applies to the window's state.
StatusLine transform_status_line(const TransformWindowState& w);
// "Abbrechen", "Verwerfen", "Korrigieren", "Zurück" or "Schließen".
const char* transform_back_label(const TransformWindowState& w);
// The selection's label, with storey and model state from 750 px on.
std::string transform_subtitle(const TransformWindowState& w, const app::Document& editor, float width);
// A new form for the operation; rotate and mirror hand each other the point and the copy flag.
void choose_transform_operation(TransformWindowState& w, OperationKind kind);
// "Zurücksetzen": the form as the window opened, without a taken order.
void clear_transform_inputs(TransformWindowState& w);
// The whole window content for one frame.
void run_transform_window(TransformWindowState& w, app::EditorState& editor, const app::WindowCalls& calls);

TransformWindowState new_transform_window(const app::EditorView& editor, TransformSnapshot snapshot);
// An evaluated order becomes the window's order proposal, shown on the order face with the drawing
// refitted; refused when the order text changed since it was evaluated.
grundlage::Result<void> apply_transform_order_measures(TransformWindowState& w, TransformOrder order);
grundlage::Result<void> evaluate_order(TransformWindowState& w);
grundlage::Result<void> take_order_into_form(TransformWindowState& w);
grundlage::Result<void> check_change(TransformWindowState& w, const app::EditorState& editor);
grundlage::Result<void> adopt_change(TransformWindowState& w, app::EditorState& editor,
                                     const app::WindowCalls& calls);
// The preview of the form's current operation, recomputed when the operation changed.
void refresh_transform_preview(TransformWindowState& w, const app::Document& editor);
bool transform_window_has_changes(const TransformWindowState& w);
// "Lokale KI beauftragen": checks the order and the selection, then asks the local model on a worker.
grundlage::Result<void> start_order_request(TransformWindowState& w, const app::EditorState& editor);
// Every frame: takes the answer of an order the frame's runner has finished (a worker that threw reads as
// interrupted), or drops it when the form or the plan changed meanwhile.
void poll_transform_order(TransformWindowState& w, app::Session& editor);
void drop_order_request(TransformWindowState& w);
// "Diktieren": starts the editor's one dictation for the order text unless one runs anywhere.
bool start_transform_dictation(TransformWindowState& w, app::EditorState& editor,
                               const app::WindowCalls& calls);
// Every frame while listening: a recognised text is appended to the order text, a failure becomes the
// message.
void take_transform_dictation(TransformWindowState& w, app::Session& editor);
// The footer's left button, the close control and Escape.
void step_back_transform_window(TransformWindowState& w);

// The pick window "Umformen · Auswahl", which asks what to transform and stands in the transform window's
// place while it is open. The shell holds it and hands these calls in; without them (a null pointer) it
// counts as closed and nothing opens it.
struct TransformPickCalls {
  std::function<bool()> is_open;
  std::function<void(const std::string& order_text)> open_on;  // replaces an open one
  std::function<void()> close;
};

// The window lives in `window`, the slot the shell holds for it.
// Opens the window on the plan selection (with an order text, if given); with nothing to transform the pick
// window takes the order text instead. Refusals go to the status line.
void start_transform_order(app::EditorState& editor,
                           std::optional<std::shared_ptr<TransformWindowState>>& window,
                           const std::string& order_text, const TransformPickCalls* pick);
// Every frame: the staleness check, then the window while it is open; closes it on request. Nothing while
// the pick window is open, which stands in its place.
void show_transform_window(app::EditorState& editor, const app::WindowCalls& calls,
                           std::optional<std::shared_ptr<TransformWindowState>>& window,
                           const TransformPickCalls* pick);

}  // namespace ortval::umformen
