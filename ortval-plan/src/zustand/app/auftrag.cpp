/*
 * Starts the editor's local model orders and dictations on worker threads and collects finished
 * dictations. Both kinds of order take the same two steps: new_order refuses or fills the record
 * the editor keeps, then run_order starts the worker and only after that stores the record with
 * its cancel flag. The worker gets copies of the plan data, so the editor can go on changing
 * meanwhile. A dictation is a job held in the session, polled until it ends and then removed.
 */
#include "ortval-plan/src/zustand/app/auftrag.hpp"

#include <memory>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/mikro/diktat.hpp"
#include "ortval-plan/src/zustand/app/order_worker.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::app {

namespace {

// Writes nothing to the editor, so a refusal here, or a later failure to start, leaves no
// half-made order behind.
grundlage::Result<FloorPlanOrder> new_order(EditorState& s, std::string text) {
  if (s.project_view.assistant_order)
    return grundlage::fail("Der lokale Agent bearbeitet bereits einen Auftrag.");
  if (s.project_view.open_proposal) return grundlage::fail("Bitte zuerst den Grundrissauftrag abschließen.");
  FloorPlanOrder order;
  order.text = std::move(text);
  order.items_at_start = s.document.items;
  if (s.project_view.selection.item) {
    order.selection_kind = 1;
    order.selection_id = *s.project_view.selection.item;
  }
  order.started_at = std::chrono::steady_clock::now();
  // Created before the job, because the callers take the worker's sender from it while they still
  // hold the order.
  order.started_service.emplace();
  return order;
}

// The worker takes the editor's service and the order's cancel flag; the editor keeps the order with its
// job. Nothing is kept when no thread starts.
grundlage::Result<void> run_order(EditorState& s, FloorPlanOrder order, OrderWorkerJob job) {
  job.local_model_service = s.session.local_model;
  grundlage::CancelFlag flag = grundlage::new_cancel_flag();
  // One copy of the flag goes to the worker and the other to the session, which is how the editor
  // can ask a running order to stop.
  job.abandoned = flag;
  auto started = start_order_worker(grundlage::job_runner(), std::move(job));
  if (!started) return std::unexpected(started.error());
  s.session.jobs.cancel = std::move(flag);
  order.reply = std::make_shared<grundlage::Job<OrderReply>>(std::move(*started));
  s.project_view.assistant_order = std::move(order);
  return {};
}

}  // namespace

grundlage::Result<void> start_floor_plan_order(EditorState& s, std::string order_text) {
  return start_floor_plan_order(s, std::move(order_text), false);
}

grundlage::Result<void> start_floor_plan_order(EditorState& s, std::string order_text,
                                               bool keep_wall_with_openings) {
  // The text is copied into the order here because the same string is moved into the job further
  // down.
  auto order = new_order(s, order_text);
  if (!order) return std::unexpected(order.error());
  OrderWorkerJob job{order->started_service->sender()};
  job.order_text = std::move(order_text);
  job.items = s.document.items;
  job.selection_kind = order->selection_kind;
  job.selection_id = order->selection_id;
  job.keep_wall_with_openings = keep_wall_with_openings;
  return run_order(s, std::move(*order), std::move(job));
}

grundlage::Result<void> start_group_offset_order(EditorState& s, std::string order_text) {
  auto order = new_order(s, order_text);
  if (!order) return std::unexpected(order.error());
  std::vector<std::uint32_t> ids(s.project_view.plan_interaction.selected.begin(),
                                 s.project_view.plan_interaction.selected.end());
  // Without a group selection the single selected object counts as a group of one; with neither,
  // the id list goes out empty.
  if (ids.empty() && s.project_view.selection.item) ids = {*s.project_view.selection.item};
  OrderWorkerJob job{order->started_service->sender()};
  job.order_text = std::move(order_text);
  // The worker owns this clone of the whole model, which a group order carries in place of the
  // item list.
  job.group_move = GroupMoveRequest{std::move(ids), gebaeude::clone_model(s.document.model)};
  if (auto started = run_order(s, std::move(*order), std::move(job)); !started) return started;
  // Set only once the worker runs, so a failed start leaves the mark alone.
  s.project_view.group_move.group_held = true;  // the answer is taken for this group only
  return {};
}

void set_section_order_text(AssistantFields& panel, std::string text) {
  panel.section_detail_order = std::move(text);
}

bool start_dictation(EditorState& s, const WindowCalls& calls, bool italian) {
  // The running order's answer takes the order text, the account's as the local one's; a dictation would
  // write over it or be lost.
  if (s.session.dictation || s.project_view.assistant_order || calls.account_order_sent(s)) return false;
  // Records and transcribes; touches no editor state.
  auto started = grundlage::job_runner().start("Diktat", [italian] { return mikro::dictate_text(italian); });
  if (!started) {
    show_status_notice(s, started.error().text, 1);
    return false;
  }
  s.session.dictation = std::make_shared<grundlage::Job<DictationMessage>>(std::move(*started));
  return true;
}

std::optional<DictationMessage> take_finished_dictation(Session& session) {
  if (!session.dictation || !session.dictation->active()) return std::nullopt;
  std::optional<DictationMessage> message;
  const grundlage::JobPoll poll = session.dictation->poll(message);
  if (poll == grundlage::JobPoll::running) return std::nullopt;
  // A job that ended without a message is treated like an interrupted one, so the caller gets a
  // failure instead of waiting on.
  if (poll == grundlage::JobPoll::interrupted || !message) message = grundlage::fail("Diktat unterbrochen.");
  // The message is already taken out, and emptying the slot lets start_dictation accept the next
  // one.
  session.dictation.reset();
  return message;
}

std::optional<DictationMessage> take_asked_dictation(Session& session) {
  // Has to be asked first, since take_finished_dictation answers an empty slot with nothing, which
  // reads as still running.
  if (!session.dictation) return grundlage::fail("Diktat unterbrochen.");
  return take_finished_dictation(session);
}

}  // namespace ortval::app
