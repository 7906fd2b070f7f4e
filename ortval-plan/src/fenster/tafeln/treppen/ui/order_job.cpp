/*
 * Carries a stair order from the entry field to a proposed design. Starting it copies the design
 * and hands the copy to a worker thread, which asks the local model; the poll, run on each frame,
 * collects the outcome and builds the review from it unless the design was edited meanwhile. The
 * worker touches no editor state: it reports through the job's value and the service hand-over.
 * The stored job and the session's `stair_job_running` flag are set together, and the poll takes a
 * cleared flag as the sign to drop the job.
 */
#include "ortval-plan/src/fenster/tafeln/treppen/ui/order_job.hpp"

#include <utility>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/adopt.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/answer.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/order.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/order_bar.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::treppen {

namespace {

using namespace std::chrono_literals;

// Everything a later answer is measured against: what the planner can change while the model works.
bool same_editable_state(const treppe::StairDesign& a, const treppe::StairDesign& b) {
  // Other fields, such as `upper_view` and `redraw_step`, are left out, so changing them does not
  // cost the planner the answer.
  return a.current == b.current && a.clear_target == b.clear_target && a.remove == b.remove &&
         a.redraw == b.redraw;
}

void show_order_message(app::EditorState& s, StairOrders& orders, std::string text) {
  // The notice comes first because the next line moves the text away.
  if (!orders.panel_open) app::show_status_notice(s, text, 1);
  orders.message = std::move(text);
}

void take_handed_over_service(app::Session& s, StairOrders& orders) {
  lokal::take_handed_over_service(s.local_model, orders.hand_over);
}

// Both go together: a flag left set would keep `local_model_busy` true and refuse the next order.
void end_job(app::Session& s, StairOrders& orders) {
  orders.job.reset();
  s.jobs.stair_job_running = false;
}

}  // namespace

// Job and flag are both asked, since after a project switch the flag is already clear while the
// old job waits for the next poll.
bool local_model_busy(const app::EditorState& s, const StairOrders& orders) {
  return orders.job || s.project_view.assistant_order || s.session.jobs.detail_order_running ||
         s.session.jobs.stair_job_running || s.session.jobs.plan_output_running;
}

std::optional<std::string> start_stair_review(app::EditorState& s, StairOrders& orders) {
  if (local_model_busy(s, orders)) return "Der lokale Agent ist gerade beschäftigt.";
  if (!s.project_view.stair_design) return "Keine Treppe ausgewählt.";
  treppe::StairDesign snapshot = *s.project_view.stair_design;
  if (snapshot.proposed || snapshot.remove) return "Bitte zuerst den offenen Entwurf abschließen.";
  if (!s.document.model.house) return "Gebäudemodell fehlt.";
  if (auto refused = treppen::check_stair_change(snapshot, *s.document.model.house, s.document.items))
    return refused;
  // Trimmed before it is limited, so leading blanks use up none of the 800 characters and a text
  // of blanks alone is refused as empty. Only the snapshot gets the prepared text; the field keeps
  // what was typed.
  std::string text(grundlage::text::trim_white_space(s.project_view.assistant_fields.stair_order));
  limit_stair_order(text);
  if (text.empty()) return "Bitte Steigungszahl und freies Maß angeben.";
  snapshot.task = std::move(text);

  auto [hand_over_sender, hand_over_receiver] = ServiceHandOver::open();
  lokal::SharedLocalModelService service = s.session.local_model;
  // Start the thread before the job is stored: a thread that cannot start leaves nothing running.
  auto result = grundlage::job_runner().start(
      "Plan · Treppe",
      [snapshot, hand_over = std::move(hand_over_sender), service = std::move(service)]() mutable {
        // The lambda holds its own copy of the snapshot, because the original goes into the job
        // for the later comparison. It is `mutable` so that its captures can be moved on.
        return run_stair_order_worker(std::move(snapshot), std::move(hand_over), std::move(service));
      });
  if (!result) return "Auftrag konnte nicht gestartet werden.";
  orders.message.clear();
  orders.job = StairOrderJob{std::move(snapshot), std::move(*result), std::chrono::steady_clock::now()};
  orders.hand_over = std::move(hand_over_receiver);
  s.session.jobs.stair_job_running = true;
  return std::nullopt;
}

StairOrderOutcome run_stair_order_worker(treppe::StairDesign snapshot, ServiceHandOver::Sender hand_over,
                                         lokal::SharedLocalModelService service) {
  // This text stands if the hand-over yields neither an error nor a service.
  StairOrderOutcome outcome = std::string("Auftrag abgebrochen.");
  auto taken = lokal::service_for_worker(std::move(service), hand_over);
  if (!taken) return std::move(taken.error().text);
  if (service = std::move(*taken); service) {
    const lokal::LocalModelEndpoint endpoint = lokal::local_model_name(*service);
    auto answer = translate_stair_order(endpoint.port, endpoint.model, snapshot);
    if (answer)
      outcome = std::move(*answer);
    else
      outcome = std::move(answer.error().text);
  }
  return outcome;
}

void poll_stair_order(app::EditorState& s, StairOrders& orders) {
  // Runs even without a job: a project switch drops the job but keeps the receiver, so a service
  // that worker started can still arrive on a later frame.
  take_handed_over_service(s.session, orders);
  if (!orders.job) return;
  // A project switch clears the flag: the old project's answer must not reach the new one.
  if (!s.session.jobs.stair_job_running) {
    orders.job.reset();
    return;
  }
  // Without a requested repaint an idle window might draw no frame, and neither the finished job
  // nor the running seconds would show.
  plattform::fenster::request_repaint_after(330ms);
  std::optional<StairOrderOutcome> outcome;
  const grundlage::JobPoll poll = orders.job->result.poll(outcome);
  if (poll == grundlage::JobPoll::running) return;
  if (poll == grundlage::JobPoll::interrupted) outcome = std::string("Auftrag unterbrochen.");
  // Moved out before the job ends, because the snapshot is still needed below. Ending it here
  // frees the slot on every return path that follows.
  StairOrderJob job = std::move(*orders.job);
  end_job(s.session, orders);
  // Asked a second time because the worker may have handed its service over after the first look
  // and then finished.
  take_handed_over_service(s.session, orders);
  if (auto* text = std::get_if<std::string>(&*outcome))
    return show_order_message(s, orders, std::move(*text));
  // A removal mark or a redraw waiting for its clicks is an edit under way, even one begun before the order.
  if (!s.project_view.stair_design || !same_editable_state(*s.project_view.stair_design, job.snapshot) ||
      s.project_view.stair_design->remove || s.project_view.stair_design->redraw)
    return show_order_message(
        s, orders, "Deine Handänderung hat Vorrang. Variante bei Bedarf erneut beauftragen.");
  if (!s.document.model.house) return show_order_message(s, orders, "Gebäude fehlt.");
  // The snapshot meets the house and items as they are now, not as they were when the order
  // started.
  auto design = treppen::build_stair_review(
      job.snapshot, *s.document.model.house, s.document.items, std::get<agent::Answer>(*outcome));
  if (!design) return show_order_message(s, orders, std::move(design.error().text));
  // Fields the planner may set without changing the stair (pane choice, last refusal) stay his.
  design->upper_view = s.project_view.stair_design->upper_view;
  // Copied before the assignment below replaces the design they are read from.
  design->redraw_step = s.project_view.stair_design->redraw_step;
  *s.project_view.stair_design = std::move(*design);
  if (!orders.panel_open) app::show_status_notice(s, stair_ready_notice, 0);
}

void cancel_stair_order(app::EditorState& s, StairOrders& orders) {
  end_job(s.session, orders);
  orders.hand_over.reset();
  // Only the session's handle is dropped; a worker still running holds its own.
  s.session.local_model.reset();
}

void abandon_stair_order(app::EditorState& s, StairOrders& orders) {
  // Without the test, a call with no stair order running would still drop the shared service
  // handle.
  if (orders.job) cancel_stair_order(s, orders);
}

std::optional<std::string> adopt_stair_and_opening(app::EditorState& s, const app::WindowCalls& calls,
                                                   StairOrders& orders) {
  // Calls the overload without orders, which does the adoption. A refusal leaves the running order
  // alone, as its design is still open.
  auto refused = adopt_stair_and_opening(s, calls);
  if (!refused) abandon_stair_order(s, orders);
  return refused;
}

void show_stair_order_panel(app::EditorState& s, const app::WindowCalls& calls, StairOrders& orders,
                            StairOrderBar& bar) {
  // The bar is filled before it is drawn and its requests are handled after, so an order started
  // here shows as running from the next frame on.
  bar.running = orders.job.has_value();
  if (orders.job) bar.started = orders.job->started;
  bar.result_open = s.project_view.stair_design && s.project_view.stair_design->proposed;
  bar.result = bar.result_open ? s.project_view.stair_design->task : std::string();
  show_stair_order_bar(s, calls, bar);
  if (bar.cancel_requested && orders.job) cancel_stair_order(s, orders);
  // A successful start clears the old message itself, so only a refusal is written here.
  if (bar.variant_requested)
    if (auto refused = start_stair_review(s, orders)) orders.message = std::move(*refused);
}

}  // namespace ortval::treppen
