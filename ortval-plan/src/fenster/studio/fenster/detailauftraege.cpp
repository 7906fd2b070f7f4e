/*
 * Turns the editor's detail orders into the list the order panel draws, carries the panel's clicks
 * back into the state, and moves the orders into and out of a backup snapshot. The data lies in
 * three places that are merged here by component id: the queue of ids in the project view, the
 * prepared orders and results in the held detail work, and the order in progress in the run.
 * Restoring takes two steps: restore_detail_orders parks the drafts in the project view, and
 * take_restored_detail_work later moves them into the held detail work. Between the two,
 * collect_starting_detail_work can still read the parked drafts for a snapshot.
 */
#include "ortval-plan/src/fenster/studio/fenster/detailauftraege.hpp"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <set>
#include <utility>

#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/queue_controls.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/review.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/restore.hpp"
#include "ortval-plan/src/modell/detail/ui/changes.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/zustand/app/detail_orders.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/werkstatt/uebernahme/jobs.hpp"

namespace ortval::studio {
namespace {

bool queued(const app::ProjectView& s, std::uint32_t id) {
  return std::find(s.detail_orders.queue.begin(), s.detail_orders.queue.end(), id) !=
         s.detail_orders.queue.end();
}

// An order conflicts when it is already marked so, or when the figures it was based on no longer
// match those computed from the present model. A component that yields no figures any more counts
// as a conflict too.
bool conflicting(const app::Document& s, const detail_ui::DetailOrder& order) {
  if (order.status == detail::OrderStatus::conflict) return true;
  const std::uint32_t id = order.source.basis.id;
  const auto figures = gebaeude::wall_figures(detail::component_items(s.model, s.items, id), id);
  return !figures || !detail_ui::order_basis_current(order, *figures);
}

// Creates the detail work on first use. Code that only reads tests `w.detail` instead, so that
// merely drawing an empty queue creates nothing.
detail_ui::DetailWork& held_detail_work(HeldWindows& w) {
  if (!w.detail) w.detail.emplace();
  return *w.detail;
}

}  // namespace

// Builds a fresh snapshot from queue, work and run and changes none of them. With order 4 waiting,
// 7 ready and 9 running, 4 goes to `prepared`, 7 to `results` and 9 to `running` alone.
detail::auftrag::DetailOrderQueue detail_order_queue(const app::EditorState& s,
                                                     const detail_ui::DetailWork& work,
                                                     const detail::DetailOrderRun& run) {
  detail::auftrag::DetailOrderQueue q;
  q.queue = s.project_view.detail_orders.queue;
  q.paused = s.project_view.detail_orders.paused;
  q.collaborate = s.project_view.detail_orders.enabled;
  for (const auto& [id, order] : work.orders) {
    // Comes before the skip of the running order, so that a running order held in the work keeps
    // its group as well. Group 0 means no group and gets no entry.
    if (order.group != 0) q.order_info[id].group = static_cast<std::uint32_t>(order.group);
    if (run.running && run.running->id == id) continue;
    const detail::Basis& b = order.source.basis;
    detail::auftrag::DetailOrderRecord record{b.id,
                                              b.wall,
                                              order.error,
                                              order.edited,
                                              order.ai,
                                              conflicting(s.document, order),
                                              detail_ui::describe_spec_changes(order.source.was, order.spec)};
    (order.status == detail::OrderStatus::waiting ? q.prepared : q.results)
        .insert_or_assign(id, std::move(record));
  }
  // The running order is read from the run's own copy, so it shows even when the work holds no
  // order under that id.
  if (run.running) {
    const detail::Basis& b = run.running->order.source.basis;
    q.running = detail::auftrag::RunningDetailOrder{
        run.running->id, b.id, b.wall, run.running->started, run.running->order.request};
  }
  return q;
}

// `shown` is the queue as the panel left it, while `s` still holds the state from before the
// clicks. The panel's switch is therefore found by comparing the two; the other clicks arrive in
// `r`.
void handle_detail_panel_requests(app::EditorState& s, studio::ShellParts shell, detail_ui::DetailWork& work,
                                  detail::DetailOrderRun& run, const detail::auftrag::DetailOrderQueue& shown,
                                  const detail::auftrag::DetailPanelRequests& r) {
  if (shown.collaborate != s.project_view.detail_orders.enabled) {
    if (!shown.collaborate) {
      // The panel kept only the queued items with a prepared order; the other prepared orders go.
      s.project_view.detail_orders.queue = shown.queue;
      // Must follow the assignment of the queue, because `queued` reads the new one. If the queue
      // is now 3 and 8, a waiting order for 6 goes, while a ready order for 6 stays as a result.
      std::erase_if(work.orders, [&](const auto& entry) {
        return entry.second.status == detail::OrderStatus::waiting && !queued(s.project_view, entry.first);
      });
    }
    app::switch_auto_detailing(s, shown.collaborate);
  }
  if (r.cancel_running) detail::cancel_detail_order(work, run, s);
  if (r.discard) {
    // The run is cancelled only if the discarded order is the one in progress: discarding 5 while
    // 7 runs does not cancel 7.
    if (run.running && run.running->id == *r.discard) detail::cancel_detail_order(work, run, s);
    detail::forget_detail_orders(work, s.project_view, *r.discard);
  }
  if (r.focus) {
    s.project_view.detail_orders.selected =
        *r.focus;  // a paused queue still starts the order picked in the list
    auswahl::focus_plan_element(s, shell.window_calls(), *r.focus);
  }
  if (r.plan_series && !shell.open_window(s, "window_details"))
    app::show_status_notice(s, "Fensterdetails ist in diesem Programmstand nicht verfügbar.", 1);
  if (r.close_panel) s.view.views.detail_orders_view = false;
}

namespace {

// The queue's two buttons on the editor's queue.
void show_editor_queue_controls(app::EditorState& s, HeldWindows& w) {
  // A copy, not a reference: the clear click empties the queue itself, and the ids are still
  // needed afterwards to find their prepared orders.
  const std::deque<std::uint32_t> queued_before = s.project_view.detail_orders.queue;
  if (detail::detail_queue_controls(s.project_view.detail_orders) != detail::QueueClick::clear) return;
  // "Liste leeren" takes the prepared orders of the queue with it; drafts under review stay.
  if (!w.detail) return;
  // With 2 and 4 queued before the click, a waiting order for 2 is erased. An order for 4 that is
  // already ready stays, and so does a waiting order for 6, which was not in the queue.
  std::erase_if(w.detail->orders, [&](const auto& entry) {
    return entry.second.status == detail::OrderStatus::waiting &&
           std::find(queued_before.begin(), queued_before.end(), entry.first) != queued_before.end();
  });
}

}  // namespace

detail::auftrag::DetailOrderQueue current_detail_order_queue(const app::EditorState& s,
                                                             const HeldWindows& held) {
  // Without held detail work there is nothing to show but an empty queue; the windows are not made for it.
  if (held.detail) return detail_order_queue(s, *held.detail, held.detail_run);
  detail::auftrag::DetailOrderQueue q;
  q.queue = s.project_view.detail_orders.queue;
  q.paused = s.project_view.detail_orders.paused;
  q.collaborate = s.project_view.detail_orders.enabled;
  return q;
}

void show_detail_orders_header_button(app::EditorState& s, const HeldWindows& held) {
  detail::auftrag::detail_order_toggle_button(
      current_detail_order_queue(s, held), s.view.views.detail_orders_view, detail::auftrag::Clock::now());
}

void show_detail_orders_or_body(app::EditorState& s, HeldWindows& held, studio::ShellParts shell,
                                std::string_view scroll_id, const std::function<void()>& body,
                                bool with_button) {
  const auto now = detail::auftrag::Clock::now();
  // One snapshot serves button, status words and panel in this frame. The panel may change it, and
  // the request handler then compares it with the state, so it must not be rebuilt in between.
  detail::auftrag::DetailOrderQueue q = current_detail_order_queue(s, held);
  if (with_button) detail::auftrag::detail_order_toggle_button(q, s.view.views.detail_orders_view, now);
  const auto status = [&q](std::uint32_t item) { return detail::auftrag::detail_order_status_word(q, item); };
  const std::optional<detail::auftrag::DetailPanelRequests> requests =
      detail::auftrag::detail_orders_or_body(s.view.views.detail_orders_view,
                                             q,
                                             s.document.model,
                                             s.document.items,
                                             status,
                                             now,
                                             scroll_id,
                                             body,
                                             [&s, &held] { show_editor_queue_controls(s, held); });
  if (!requests) return;
  handle_detail_panel_requests(s, shell, held_detail_work(held), held.detail_run, q, *requests);
}

namespace {

// The backup's detail work of the windows' drafts, the detail work and the running order, as
// `collect_detail_work` describes it.
detail::auftraege::Snapshot collect_work(const app::EditorState& s, const WindowDetailsWindow* window_details,
                                         const detail_ui::DetailWork* work,
                                         const detail::DetailOrderRun& run) {
  // For each component the first entry added wins. The sources therefore run in order of rank:
  // window drafts, orders in the work, the running order, then the queue.
  detail::auftraege::Snapshot out;
  out.project = s.document.model.meta.uid;
  out.paused = s.project_view.detail_focus.correction_pending;
  std::set<std::uint32_t> taken;
  const auto add = [&](std::uint32_t id, detail_ui::DetailOrder order, detail::OrderStatus status) {
    if (!taken.insert(id).second) return;
    order.status = status;
    // The last approval is looked up in the model anew for each entry, replacing whatever the
    // order carried; without an approved detail it is empty.
    const detail::Note* approved = detail::last_approved_detail(s.document.model, id);
    order.last_approval = approved ? std::optional<std::uint64_t>(approved->index) : std::nullopt;
    out.jobs.push_back(std::move(order));
  };
  // A running order whose component was edited by hand meanwhile has its answer dropped: the hand edit is
  // the work to keep, not the order.
  const bool running_elsewhere =
      run.running.has_value() && !(work && work->stale && work->running == run.running->id);
  // The workshop's drafts prepared by hand come back as detail orders under review.
  if (window_details)
    for (const auto& [id, draft] : window_details->series.prepared) {
      // Without this skip the draft would take the id first, and the running order added further
      // down would be dropped as a duplicate.
      if (running_elsewhere && run.running->id == id) continue;
      detail_ui::DetailOrder order = detail_ui::make_detail_order(s.document.model, draft.basis);
      order.spec = draft.current;
      order.suggested = draft.suggested;
      order.ai = draft.ai;
      order.edited = draft.edited;
      order.request = draft.request;
      order.reason = draft.reason;
      order.check = draft.check;
      order.error = draft.error;
      add(id, std::move(order), draft.edited ? detail::OrderStatus::edited : detail::OrderStatus::ready);
    }
  if (work)
    for (const auto& [id, order] : work->orders)
      if (order.status != detail::OrderStatus::waiting && !(running_elsewhere && run.running->id == id))
        add(id, order, order.status);
  if (running_elsewhere) add(run.running->id, run.running->order, detail::OrderStatus::running);
  // Waiting orders are added here rather than with the others, so they follow the queue's order
  // and one that is no longer queued is left out. A queued id without a prepared order gets a new
  // one from the present figures; if there are none, it is left out.
  for (std::uint32_t id : s.project_view.detail_orders.queue) {
    if (taken.contains(id)) continue;
    if (work)
      if (const auto prepared = work->orders.find(id); prepared != work->orders.end()) {
        add(id, prepared->second, detail::OrderStatus::waiting);
        continue;
      }
    const auto figures =
        gebaeude::wall_figures(detail::component_items(s.document.model, s.document.items, id), id);
    if (figures)
      add(id, detail_ui::make_detail_order(s.document.model, *figures), detail::OrderStatus::waiting);
  }
  // Only ids that made it into the snapshot may stay selected, so the selection never points at a
  // missing job.
  if (work)
    for (std::uint32_t id : work->junctions.selected)
      if (taken.contains(id)) out.selected.ids.insert(id);
  // The order picked in the list goes with the selection, so that the paused queue restored from it still
  // starts that order first.
  if (const auto& pick = s.project_view.detail_orders.selected; pick && taken.contains(*pick))
    out.selected.ids.insert(*pick);
  return out;
}

// The restored drafts as the fresh detail work of the project's windows.
void fill_restored_detail_work(app::RestoredDetailWork restored, detail_ui::DetailWork& work) {
  for (detail_ui::DetailOrder& order : restored.orders) {
    // Id and attempts are copied out before the order is moved into the map, since the moved order
    // can no longer be relied on.
    const std::uint32_t id = order.source.basis.id;
    work.attempts[id] = order.attempts;
    work.orders.insert_or_assign(id, std::move(order));
  }
  work.junctions.selected = std::move(restored.selected);
}

}  // namespace

detail::auftraege::Snapshot collect_detail_work(const app::EditorState& s, const HeldWindows& held) {
  return collect_work(s, held.window_details.get(), held.detail ? &*held.detail : nullptr, held.detail_run);
}

// Works on a copy of the parked drafts, so they remain in place for take_restored_detail_work.
// Without window drafts or a run, the snapshot consists of these drafts and the queue.
detail::auftraege::Snapshot collect_starting_detail_work(const app::EditorState& s) {
  detail_ui::DetailWork work;
  if (const auto& restored = s.project_view.detail_orders.restored)
    fill_restored_detail_work(*restored, work);
  return collect_work(s, nullptr, &work, detail::DetailOrderRun{});
}

// An empty snapshot or a refused one leaves the present queue, pick and parked drafts untouched.
// Otherwise all three are replaced.
void restore_detail_orders(app::EditorState& s, detail::auftraege::Snapshot tasks) {
  if (tasks.jobs.empty()) return;
  detail::RestoredOrders restored = detail::check_restored_detail_orders(
      tasks, s.document.model.meta.uid, s.document.model, s.document.items);
  if (restored.refused) {
    app::show_status_notice(s, std::string(detail::restore_mismatch_text), 1);
    return;
  }
  app::DetailOrderState& orders = s.project_view.detail_orders;
  orders.queue.clear();
  for (const detail_ui::DetailOrder& order : restored.waiting) orders.queue.push_back(order.source.basis.id);
  // A restored queue asks the local model only once the user starts it again.
  orders.paused = !orders.queue.empty();
  // Of the selection only the restored orders count; the first of them the queue holds is its pick again.
  const auto pick = std::find_if(orders.queue.begin(), orders.queue.end(), [&](std::uint32_t id) {
    // The queue's order decides, not the selection's: with the queue 4, 9, 2 and the selection 2
    // and 9, the pick is 9. This has to run before the selection is moved into the parked work
    // below.
    return restored.selected.contains(id);
  });
  orders.selected = pick != orders.queue.end() ? std::optional<std::uint32_t>(*pick) : std::nullopt;
  // The windows of the project left stand until the next frame's start; the drafts wait there for the new
  // ones.
  app::RestoredDetailWork& held = orders.restored.emplace();
  held.orders = std::move(restored.waiting);
  // Waiting orders and the other jobs share one list; should both hold the same component, the
  // later entry wins when the work is filled.
  std::move(restored.jobs.begin(), restored.jobs.end(), std::back_inserter(held.orders));
  held.selected = std::move(restored.selected);
  if (restored.skipped > 0) app::show_status_notice(s, detail::skipped_orders_text(restored.skipped), 1);
}

void take_restored_detail_work(app::ProjectView& view, HeldWindows& held) {
  // The exchange empties the field, so the drafts are handed over once. A further call finds
  // nothing and creates no detail work.
  std::optional<app::RestoredDetailWork> restored = std::exchange(view.detail_orders.restored, std::nullopt);
  if (restored) fill_restored_detail_work(std::move(*restored), held_detail_work(held));
}

void store_detail_proposal(app::EditorState& s, HeldWindows& held, const detail::Basis& figures,
                           const detail::Spec& values) {
  detail::store_detail_proposal(held_detail_work(held), held.detail_run, s, figures, values);
}

}  // namespace ortval::studio
