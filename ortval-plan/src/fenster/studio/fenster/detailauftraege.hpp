#pragma once
// The detail orders panel on the editor's detail orders: the queue as the panel reads it, made each frame
// from the editor's queue, the detail editor's drafts and the running order; the panel's requests carried
// out on them; the side panels that show the panel in place of their body; and a component's values stored
// as its detail proposal.
#include <cstdint>
#include <functional>
#include <string_view>

#include "ortval-plan/src/daten/detail/auftraege.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/fenster/studio/schale_fwd.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/auftrag/tafel/panel.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

struct HeldWindows;

// Waiting drafts are the prepared orders, every other draft a result; the running order's own draft is
// neither. A draft whose component is gone or whose wall group changed is a conflict.
detail::auftrag::DetailOrderQueue detail_order_queue(const app::EditorState& state,
                                                     const detail_ui::DetailWork& work,
                                                     const detail::DetailOrderRun& run);

// `shown` is the queue the panel drew and may have pruned ("Beim Zeichnen mitarbeiten" switched off).
// The panel's series request opens the window workshop through `shell`'s hooks.
void handle_detail_panel_requests(app::EditorState& state, studio::ShellParts shell,
                                  detail_ui::DetailWork& work, detail::DetailOrderRun& run,
                                  const detail::auftrag::DetailOrderQueue& shown,
                                  const detail::auftrag::DetailPanelRequests& requests);

// The queue as the panel and the "ai" button show it this frame: the held detail work's, else the editor's
// own queue.
detail::auftrag::DetailOrderQueue current_detail_order_queue(const app::EditorState& state,
                                                             const HeldWindows& held);

// The "ai" button that shows or hides the detail orders panel of the side panel; the section and detail
// workspaces draw it in their heading row.
void show_detail_orders_header_button(app::EditorState& state, const HeldWindows& held);

// The "ai" button (unless the workspace's heading row holds it), then the detail orders panel while it is
// switched on, else `body` in the scroll area `scroll_id` (none when empty).
void show_detail_orders_or_body(app::EditorState& state, HeldWindows& held, studio::ShellParts shell,
                                std::string_view scroll_id, const std::function<void()>& body,
                                bool with_button = true);

// The editor's detail proposal of a component, replacing an earlier one; the model stays as it is.
void store_detail_proposal(app::EditorState& state, HeldWindows& held, const detail::Basis& figures,
                           const detail::Spec& values);

// The open detail work for the work-state backup, each component once: the window workshop's drafts
// prepared by hand (as edited orders), the drafts by ascending id, the running order (status running),
// then the queue in order with its prepared order or, without one, an order made from the model (status
// waiting); a queued id that is no wall or window is left out. The selected junctions among them; "paused"
// holds the detail panel's pending correction.
detail::auftraege::Snapshot collect_detail_work(const app::EditorState& state, const HeldWindows& held);

// Puts a restored project's detail work back: its drafts for review, its queue paused until the user starts
// it, and the order that ran when the backup was written as an interrupted draft. Work recorded for another
// project is dropped. Called by the open: the queue is set at once, the drafts are held beside it until the
// project's windows start over (`take_restored_detail_work`).
void restore_detail_orders(app::EditorState& state, detail::auftraege::Snapshot tasks);

// As the project's windows start over: the restored detail work held since the open becomes their detail
// work.
void take_restored_detail_work(app::ProjectView& view, HeldWindows& held);

// `collect_detail_work` of the project's windows as they start over, while the held ones are still the
// project left's: none but the restored work held since the open.
detail::auftraege::Snapshot collect_starting_detail_work(const app::EditorState& state);

}  // namespace ortval::studio
