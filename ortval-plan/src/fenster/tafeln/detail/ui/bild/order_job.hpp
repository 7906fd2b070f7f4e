#pragma once
// Detail orders to the local model, one at a time: the start behind the editor's guards, the worker that
// asks for a build-up, the per-frame poll that files the answer as the component's draft, cancellation,
// and forgetting every trace of a component's orders. The job owns a copy of its order; its outcome comes
// back through its handle, a service it had to start through a channel at once.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "ortval-plan/src/modell/assistenz/baustoff/baustoff.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"
#include "ortval-plan/src/modell/lokal/uebergabe.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::detail {

using DetailOrderOutcome = std::variant<assistenz::DetailOrder, std::string>;
using DetailServiceHandOver = lokal::ServiceHandOver;

struct RunningDetailOrder {
  std::uint32_t id{};
  detail_ui::DetailOrder order;               // the record the answer is filed into
  grundlage::Job<DetailOrderOutcome> result;  // dropped, its outcome goes nowhere; the runner joins it
  std::chrono::steady_clock::time_point started{};
  std::uint32_t attempt{};
};

// What the editor holds of detail orders besides the drafts in `DetailWork`.
struct DetailOrderRun {
  std::optional<RunningDetailOrder> running;
  std::optional<DetailServiceHandOver::Receiver> hand_over;
  std::optional<std::chrono::steady_clock::time_point> last_start;  // of an order the queue started
};

inline constexpr std::size_t max_detail_order_chars = 1700;

// The text sent: the slab order's, else the given one trimmed and cut to 1700 code points, else the
// standard text of a wall base or a window sill.
std::string detail_order_text(const app::Document& editor, const detail::Basis& basis, std::string_view text,
                              std::optional<std::pair<float, float>> slab);

// Starts the component's order now. A refusal is returned and shown as the status notice; a component
// that is no wall or window starts nothing and gives no text.
std::optional<std::string> queue_detail_order(detail_ui::DetailWork& work, DetailOrderRun& run,
                                              app::EditorState& editor, std::uint32_t component,
                                              std::string_view text,
                                              std::optional<std::pair<float, float>> slab = std::nullopt);

// The job's body: the shared service or a newly started one (handed back), one request, its outcome.
DetailOrderOutcome run_detail_order(const assistenz::DetailOrder& order,
                                    DetailServiceHandOver::Sender hand_over,
                                    lokal::SharedLocalModelService service);

// The assistant's answer filed into the component's draft: its build-up, reason and check, ready for review.
void take_detail_answer(detail_ui::DetailOrder& draft, assistenz::DetailOrder answer);

// Each frame: takes a handed-over service, and files an arrived outcome as the component's draft unless a
// hand edit or another draft came first, or the component is gone; the status line says which. A failed
// order pauses a queue that still holds orders.
void poll_detail_order(detail_ui::DetailWork& work, DetailOrderRun& run, app::EditorState& editor);

// Stops the running order; its record stays as a draft to restart from. Nothing while none runs.
void cancel_detail_order(detail_ui::DetailWork& work, DetailOrderRun& run, app::EditorState& editor);

// Stores `values` as the component's detail proposal, replacing an earlier one: the component leaves the
// queue and its running order stops first; the model stays as it is. An answer of the assistant the
// proposal held stays beside it as the suggestion.
void store_detail_proposal(detail_ui::DetailWork& work, DetailOrderRun& run, app::EditorState& editor,
                           const detail::Basis& figures, const detail::Spec& values);

// In the editor frame: once no other order runs and 2 s have passed since the queue last started one, the
// head of the queue starts (while paused only the order selected in the list): a prepared order with its own
// text while its wall group is unchanged, else the standard order of a window, a wall base or a slab edge, or
// the slab-edge variant stored for the wall. A variant ordered from the model holds the queue until its start
// time.
void run_detail_order_queue(detail_ui::DetailWork& work, DetailOrderRun& run, app::EditorState& editor);

}  // namespace ortval::detail
