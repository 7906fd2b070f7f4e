#pragma once
// A running stair order: its start behind the editor's guards, the worker that asks the local model, the
// per-frame poll that hands the answer to the design, and its cancellation. The worker only ever sees its
// own copy of the design; its outcome is the job's value, a service it had to start comes back through the
// hand-over.
#include <chrono>
#include <optional>
#include <string>
#include <variant>

#include "Grundlage/jobs/runner.hpp"
#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/order_bar.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"
#include "ortval-plan/src/modell/lokal/uebergabe.hpp"
#include "ortval-plan/src/modell/treppe/design.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::treppen {

// The one outcome of a worker: the model's answer or a message text.
using StairOrderOutcome = std::variant<agent::Answer, std::string>;
using ServiceHandOver = lokal::ServiceHandOver;

struct StairOrderJob {
  treppe::StairDesign snapshot;  // the design at the start, with the prepared order text as its task
  grundlage::Job<StairOrderOutcome> result;  // the worker; dropped with the job, the runner joins it
  std::chrono::steady_clock::time_point started{};
};

// What the editor holds of stair orders: at most one job, the receiver of a service a worker started,
// the order panel's message and its open flag.
struct StairOrders {
  std::optional<StairOrderJob> job;
  std::optional<ServiceHandOver::Receiver> hand_over;
  std::string message;
  bool panel_open = false;
};

inline constexpr const char* stair_ready_notice = "Treppe zur Prüfung bereit. Mit G öffnen.";

// True while any order to the local model runs (this one or another of the editor's job slots).
bool local_model_busy(const app::EditorState& state, const StairOrders& orders);

// Runs the guards on the panel's order text, stores the job and starts the worker; the first refusal is
// returned and nothing changes.
std::optional<std::string> start_stair_review(app::EditorState& state, StairOrders& orders);

// The worker thread's body: the shared service or a newly started one (handed back), one request, one
// outcome. A cancelled order's outcome goes nowhere.
StairOrderOutcome run_stair_order_worker(treppe::StairDesign snapshot, ServiceHandOver::Sender hand_over,
                                         lokal::SharedLocalModelService service);

// Once per frame while a job exists: takes a handed-back service, then the outcome once the frame's runner
// has finished the job (a worker that threw reads as interrupted).
void poll_stair_order(app::EditorState& state, StairOrders& orders);

// Drops the job, its receivers and the shared service handle; a worker still running is ignored.
void cancel_stair_order(app::EditorState& state, StairOrders& orders);

// Drops a running stair order and the shared service handle, without a message; nothing while none runs.
// For a cancelled panel, an adopted stair and a newly installed project.
void abandon_stair_order(app::EditorState& state, StairOrders& orders);

// The adoption of the open design; on success a running order is abandoned, since its answer belongs to
// the design that was just adopted.
std::optional<std::string> adopt_stair_and_opening(app::EditorState& state, const app::WindowCalls& calls,
                                                   StairOrders& orders);

// The order bar for one frame, fed from the running job and the design's proposal; a start request
// starts the order (its refusal becomes the panel's message), "Abbrechen" cancels it.
void show_stair_order_panel(app::EditorState& state, const app::WindowCalls& calls, StairOrders& orders,
                            StairOrderBar& bar);

}  // namespace ortval::treppen