/*
 * Runs detail orders against the local model, one at a time, and files the answers as drafts.
 * run_detail_order_queue takes the head of the queue to queue_detail_order, which builds the
 * record, starts run_detail_order on a worker thread and keeps the job handle in DetailOrderRun.
 * poll_detail_order later collects the outcome and puts it into work.orders unless something
 * overtook it. A running order is marked in run.running, work.running and the session flag; the
 * start sets them together and end_job clears them together. The worker touches no editor state:
 * it reports through its job handle and the hand-over channel.
 */
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"

#include <algorithm>
#include <limits>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/modell/assistenz/baustoff/anfrage.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/zustand/app/detail_orders.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::detail {
namespace {

using namespace std::chrono_literals;

constexpr const char* busy_text = "Der lokale Agent bearbeitet bereits einen Auftrag.";

std::string refuse(app::EditorState& s, std::string text, std::uint8_t kind) {
  app::show_status_notice(s, text, kind);
  return text;
}

void take_handed_over_service(app::Session& s, DetailOrderRun& run) {
  lokal::take_handed_over_service(s.local_model, run.hand_over);
}

// Resetting run.running drops the job handle and the record with it, so callers that still need
// the record move it out first. The hand-over channel is left alone: the poll reads it once more
// afterwards, and cancelling closes it itself.
void end_job(detail_ui::DetailWork& work, DetailOrderRun& run, app::Session& s) {
  run.running.reset();
  work.running.reset();
  s.jobs.detail_order_running = false;
}

bool queued(const app::ProjectView& s, std::uint32_t id) {
  return std::find(s.detail_orders.queue.begin(), s.detail_orders.queue.end(), id) !=
         s.detail_orders.queue.end();
}

// A restarted order waits to run again; any other draft is still to be reviewed.
bool open_draft(const detail_ui::DetailWork& work, std::uint32_t id) {
  const auto found = work.orders.find(id);
  return found != work.orders.end() && found->second.status != detail::OrderStatus::waiting;
}

// The answer or the cancelled run of an order keeps its element marked until it is adopted or discarded;
// only a hand correction takes the mark away.
bool marked_by_order(const detail_ui::DetailWork& work, std::uint32_t id) {
  // The lookup with at cannot throw, because open_draft has already found the entry.
  return open_draft(work, id) && work.orders.at(id).status != detail::OrderStatus::edited;
}

// The first `limit` code points, never cut inside one.
std::string first_code_points(std::string_view text, std::size_t limit) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a code point and are not counted, so a cut falls on the
    // first byte of the code point after the limit. With limit 2, "aäb" (bytes 61 C3 A4 62) is cut
    // at index 3 and gives "aä".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (++count > limit) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

}  // namespace

std::string detail_order_text(const app::Document& s, const detail::Basis& basis, std::string_view text,
                              std::optional<std::pair<float, float>> slab) {
  // A wall's basis has itself as its wall, so two different numbers mean a window.
  const bool window = basis.id != basis.wall;
  // An empty slab text falls through to the given text or the standard one, so the order is not
  // sent without words.
  if (slab)
    if (std::string slab_text = app::slab_edge_order_text(s, basis.wall, slab->first, slab->second);
        !slab_text.empty())
      return slab_text;
  const std::string_view trimmed = grundlage::text::trim_white_space(text);
  if (!trimmed.empty()) return first_code_points(trimmed, max_detail_order_chars);
  return window ? "Plane die Fensterbank mit 60 mm Überstand und 6° Neigung. Schlage auch eine passende "
                  "Rahmenlage "
                  "vor. Wanddicke beibehalten."
                : app::wall_base_order;
}

// Nothing outside this function changes until the thread has started, apart from the notice of a
// refusal. The result nullopt has two meanings, started or no wall or window found, so a caller
// that must know looks at run.running.
std::optional<std::string> queue_detail_order(detail_ui::DetailWork& work, DetailOrderRun& run,
                                              app::EditorState& s, std::uint32_t id, std::string_view text,
                                              std::optional<std::pair<float, float>> slab) {
  // Both run.running and the session flag are tested: after a project switch the flag is already
  // clear while run.running holds the old job until the next poll.
  if (s.project_view.assistant_order || s.project_view.open_proposal || run.running ||
      s.session.jobs.detail_order_running || s.session.jobs.stair_job_running ||
      s.session.jobs.plan_output_running)
    return refuse(s, busy_text, 0);
  if (queued(s.project_view, id) || marked_by_order(work, id))
    return refuse(s, "Dieses Bauteil ist bereits vorgemerkt. Den Auftrag unter Detailaufträge prüfen.", 0);
  // Only a hand-edited draft gets this far. Waiting drafts do not count as open, and the other
  // states were refused just above.
  if (open_draft(work, id)) return refuse(s, "Dieser Entwurf ist noch offen. Erst prüfen oder verwerfen.", 1);
  const auto figures =
      gebaeude::wall_figures(detail::component_items(s.document.model, s.document.items, id), id);
  if (!figures) return std::nullopt;
  // A wall without its own entry in model.walls is ordered only if the layers looked up for it add
  // up to its thickness within 0.05: 36.47 against 36.5 passes, 36.4 is refused. With an own entry
  // the sum is not tested.
  if (!s.document.model.walls.contains(figures->wall) &&
      std::abs(detail_ui::wall_layer_sum(detail::lookup_detail_record(s.document.model, *figures)) -
               double(figures->thickness)) > 0.05)
    return refuse(s, "Für diese Wandstärke zuerst einen eigenen Schichtaufbau festlegen.", 1);

  // A restarted order keeps the user's build-up; any other starts from the model's.
  const auto kept = work.orders.find(id);
  // This is a copy. The waiting draft stays in work.orders until an outcome replaces it, so a
  // failed start does not lose it.
  detail_ui::DetailOrder record =
      kept != work.orders.end() ? kept->second : detail_ui::make_detail_order(s.document.model, *figures);
  record.request = detail_order_text(s.document, *figures, text, slab);
  record.plate_order = slab;
  record.status = detail::OrderStatus::running;
  assistenz::DetailOrder order;
  order.basis = record.source.basis;
  order.request = record.request;
  order.spec = record.spec;
  order.slab_order = slab;

  // The channel belongs to this one order. The sender moves into the worker; the receiver is
  // stored only after the start has worked and otherwise ends with this function.
  auto [hand_over_sender, hand_over_receiver] = DetailServiceHandOver::open();
  // The thread starts before anything is recorded: one that cannot start leaves nothing running.
  auto started = grundlage::job_runner().start("Plan · Detail",
                                               [order = std::move(order),
                                                hand_over = std::move(hand_over_sender),
                                                service = s.session.local_model]() mutable {
                                                 return run_detail_order(
                                                     order, std::move(hand_over), std::move(service));
                                               });
  if (!started) return refuse(s, "Auftrag konnte nicht gestartet werden.", 1);
  // The count starts at zero for a new component and stops at the largest value instead of
  // wrapping back to 0. It is kept apart from the draft, so replacing the draft does not reset it.
  std::uint32_t& attempts = work.attempts[id];
  if (attempts < std::numeric_limits<std::uint32_t>::max()) ++attempts;
  record.attempts = attempts;
  // A mark left over from an earlier run would make the poll throw this order's answer away.
  work.stale = false;
  run.running = RunningDetailOrder{
      id, std::move(record), std::move(*started), std::chrono::steady_clock::now(), attempts};
  run.hand_over = std::move(hand_over_receiver);
  work.running = id;
  s.session.jobs.detail_order_running = true;
  std::erase(s.project_view.detail_orders.queue, id);
  s.project_view.status_notice.reset();
  return std::nullopt;
}

DetailOrderOutcome run_detail_order(const assistenz::DetailOrder& order,
                                    DetailServiceHandOver::Sender hand_over,
                                    lokal::SharedLocalModelService service) {
  // This text remains the outcome only when service_for_worker succeeds but yields an empty
  // service. An error there, or in the request, brings its own text.
  DetailOrderOutcome outcome = std::string("Auftrag abgebrochen.");
  auto taken = lokal::service_for_worker(std::move(service), hand_over);
  if (!taken) return std::move(taken.error().text);
  if (service = std::move(*taken); service) {
    // The worker keeps its own service handle until the request is over; cancel_detail_order
    // resets the session's handle, not this one.
    const lokal::LocalModelEndpoint endpoint = lokal::local_model_name(*service);
    auto answer = assistenz::request_buildup_proposal(endpoint.port, endpoint.model, order);
    if (answer)
      outcome = std::move(*answer);
    else
      outcome = std::move(answer.error().text);
  }
  return outcome;  // dropped once the order was cancelled
}

// Request, source and attempt count stay as they were when the order was sent, so the draft still
// tells which state of the plan the answer belongs to.
void take_detail_answer(detail_ui::DetailOrder& draft, assistenz::DetailOrder answer) {
  draft.spec = answer.spec;
  draft.reason = std::move(answer.reason);
  draft.check = std::move(answer.check);
  // renew_detail_order takes a value that differs from the suggestion for the user's own. An old
  // suggestion kept here would make the new answer's values look like hand work.
  draft.suggested.reset();
  draft.ai = true;
  draft.edited = false;
  draft.error.clear();
  draft.status = detail::OrderStatus::ready;
}

// The tests run in a fixed order: project switched, still running, hand edit made meanwhile,
// component gone, wall group changed, other draft open. A changed wall group still files the
// record, as failed; the other cases store nothing.
void poll_detail_order(detail_ui::DetailWork& work, DetailOrderRun& run, app::EditorState& s) {
  // Comes before the early return because the channel can outlast the run that opened it.
  take_handed_over_service(s.session, run);
  if (!run.running) return;
  // A project switch clears the flag: the old project's answer must not reach the new one.
  if (!s.session.jobs.detail_order_running) {
    run.running.reset();
    work.running.reset();
    return;
  }
  // An idle window draws no frames, and without a frame nobody would ask for the result.
  plattform::fenster::request_repaint_after(330ms);
  std::optional<DetailOrderOutcome> outcome;
  const auto poll = run.running->result.poll(outcome);
  if (poll == grundlage::JobPoll::running) return;
  // An interrupted job leaves the outcome empty, yet the code below dereferences it. The text
  // fills that gap and sends the job down the failure path.
  if (poll == grundlage::JobPoll::interrupted)
    outcome = std::string("Beim Beenden unterbrochen. Der Auftrag wurde nicht automatisch gestartet.");
  RunningDetailOrder job = std::move(*run.running);
  end_job(work, run, s.session);
  // The worker may have handed over its service after the look at the top of this function and
  // before it finished, so the channel is read again now that the job has ended.
  take_handed_over_service(s.session, run);
  // The start cleared this flag, so if it is set it was raised during this run. The exchange
  // clears it again, and only this one answer is dropped.
  if (std::exchange(work.stale, false)) {
    app::show_status_notice(
        s, "Die spätere KI-Antwort wurde verworfen. Deine manuelle Bearbeitung bleibt erhalten.", 0);
    return;
  }
  // This is still the local record: the early returns below drop it and leave work.orders as it
  // is.
  detail_ui::DetailOrder& draft = job.order;
  if (auto* text = std::get_if<std::string>(&*outcome)) {
    draft.error = text->empty() ? "Der lokale Auftrag wurde unterbrochen." : std::move(*text);
    draft.status = detail::OrderStatus::failed;
    // After a failure the queue's next order waits to be confirmed in the list.
    s.project_view.detail_orders.paused = !s.project_view.detail_orders.queue.empty();
  } else {
    take_detail_answer(draft, std::move(std::get<assistenz::DetailOrder>(*outcome)));
  }
  // The figures are read afresh, since the component may have been changed or deleted while the
  // worker waited for its answer.
  const auto figures =
      gebaeude::wall_figures(detail::component_items(s.document.model, s.document.items, job.id), job.id);
  if (!figures) {
    app::show_status_notice(s, "Detailauftrag beendet. Das zugehörige Bauteil wurde entfernt.", 0);
    return;
  }
  // Even a successful answer ends as failed here. Its build-up stays in the draft, and the error
  // text turns the notice below into a question.
  if (!detail_ui::order_basis_current(draft, *figures)) {
    draft.error = "Die Wandgruppe hat sich geändert. Erneut auf aktuellem Stand ausarbeiten.";
    draft.status = detail::OrderStatus::failed;
  }
  // The waiting record this order was started from is not open and gets replaced. A draft in any
  // other state appeared during the run and takes precedence.
  if (open_draft(work, job.id)) {
    app::show_status_notice(
        s, "Dein manueller Entwurf bleibt bestehen. Den parallelen Vorschlag habe ich nicht eingespielt.", 0);
    return;
  }
  const std::string label = figures->id != figures->wall ? "Fenster " + std::to_string(figures->id)
                                                         : "Wand " + std::to_string(figures->wall);
  // Has to be read before the draft is moved into the map.
  const bool question = !draft.error.empty();
  work.orders.insert_or_assign(job.id, std::move(draft));
  // An editor open on this component shows the proposal at once.
  if (s.project_view.detail_focus.open && s.project_view.detail_focus.id == job.id) work.read_only = false;
  if (question)
    app::show_status_notice(s, label + "   ·   Rückfrage in der Detailprüfung", 1);
  else
    app::show_status_notice(s, label + "   ·   Detailvorschlag ist zur Prüfung bereit.", 0);
}

void cancel_detail_order(detail_ui::DetailWork& work, DetailOrderRun& run, app::EditorState& s) {
  if (!run.running) return;
  RunningDetailOrder job = std::move(*run.running);
  end_job(work, run, s.session);
  // Hand work done during the run wins over the cancelled record. Otherwise the record is filed
  // with its request and build-up, from which renew_detail_order can order again.
  if (!work.stale && !open_draft(work, job.id)) {
    job.order.error = "Auftrag abgebrochen. Zum Fortsetzen bitte neu starten.";
    job.order.status = detail::OrderStatus::cancelled;
    work.orders.insert_or_assign(job.id, std::move(job.order));
  }
  work.stale = false;
  // With the receiver gone, a service the cancelled worker still starts cannot arrive in the
  // session. The session's own handle goes as well, so the next order begins with an empty one and
  // leaves it to service_for_worker to supply a service.
  run.hand_over.reset();
  s.session.local_model.reset();
  app::show_status_notice(s, "Detailauftrag abgebrochen. Ein erneuter Start ist in der Prüfung möglich.", 0);
}

void store_detail_proposal(detail_ui::DetailWork& work, DetailOrderRun& run, app::EditorState& s,
                           const detail::Basis& figures, const detail::Spec& values) {
  const std::uint32_t id = figures.id;
  // Cancelling files the running record as a draft with an abort message. It must therefore happen
  // before the hand edit is stored and the message cleared below.
  if (run.running && run.running->id == id) cancel_detail_order(work, run, s);
  std::erase(s.project_view.detail_orders.queue, id);
  // A pause left on an empty queue would hold back the next order put into it.
  if (s.project_view.detail_orders.queue.empty()) s.project_view.detail_orders.paused = false;
  if (s.project_view.detail_orders.selected == id) s.project_view.detail_orders.selected.reset();
  // This has to leave an entry under the id, because the lookup with at below throws without one.
  detail_ui::store_hand_edit(work, s.document.model, figures, values);
  // The stored values are a whole proposal: a message of a stopped or failed order no longer applies.
  detail_ui::DetailOrder& order = work.orders.at(id);
  order.error.clear();
  if (s.project_view.detail_focus.id == id) s.project_view.detail_focus.correction_pending = false;
}

// One call takes at most one order off the queue, and an order taken off is not put back here,
// whatever becomes of it.
void run_detail_order_queue(detail_ui::DetailWork& work, DetailOrderRun& run, app::EditorState& s) {
  app::DetailOrderState& q = s.project_view.detail_orders;
  // Only the head is looked at. With the queue 7, 9 paused, selecting 7 starts it, while selecting
  // 9 starts nothing as long as 7 stands before it.
  if (q.queue.empty() || (q.paused && q.selected != q.queue.front()) || run.running ||
      s.project_view.assistant_order || s.project_view.open_proposal || s.session.jobs.detail_order_running ||
      s.session.jobs.stair_job_running || s.session.jobs.plan_output_running)
    return;
  const auto now = std::chrono::steady_clock::now();
  // renew_detail_order sets this number when it puts its order at the front. The exemption from
  // the spacing is used up by the first pass that gets here, even if another order is at the head.
  const bool renewed = work.start_without_spacing == q.queue.front();
  work.start_without_spacing.reset();
  // After a start at 10.0 s, a pass at 11.2 s returns and asks for another frame; from 12.0 s on
  // the head may start.
  if (!renewed && run.last_start && now - *run.last_start < 2s) {
    plattform::fenster::request_repaint_after(360ms);
    return;
  }
  // An order made from the model (a slab-edge variant) holds the queue until its start time.
  if (q.next_start && now < *q.next_start) {
    // With 150 ms left the next frame is asked for in 150 ms, with 5 s left in 360 ms. The type is
    // spelled out because the two durations have different ones.
    plattform::fenster::request_repaint_after(
        std::min<std::chrono::steady_clock::duration>(*q.next_start - now, 360ms));
    return;
  }
  q.next_start.reset();
  const std::uint32_t id = q.queue.front();
  // The number must leave the queue before queue_detail_order is called, which would otherwise
  // refuse it as already queued.
  q.queue.pop_front();
  // A selection is good for one start, so a paused queue stands still again afterwards.
  s.project_view.detail_orders.selected.reset();
  if (q.queue.empty()) q.paused = false;
  plattform::fenster::request_repaint_after(0ms);
  const auto kept = work.orders.find(id);
  if (kept != work.orders.end() && kept->second.status != detail::OrderStatus::waiting)
    return;  // under review
  if (kept != work.orders.end()) {
    // A prepared order starts only on the wall group it was prepared for.
    detail_ui::DetailOrder& prepared = kept->second;
    const auto figures =
        gebaeude::wall_figures(detail::component_items(s.document.model, s.document.items, id), id);
    if (!figures || !detail_ui::order_basis_current(prepared, *figures)) {
      prepared.error =
          "Vor dem Start hat sich die Baugruppe geändert. Bitte den Auftrag auf dem aktuellen Stand neu "
          "starten.";
      prepared.status = detail::OrderStatus::failed;
      app::show_status_notice(s, "Geänderte Baugruppe. Prüfe den Auftrag im Detail.", 1);
      return;
    }
    queue_detail_order(work, run, s, id, prepared.request, prepared.plate_order);
    // The returned text cannot decide this, since nullopt also stands for a component without
    // figures.
    if (!run.running) {
      prepared.error = "Der Auftrag konnte nicht starten. Bitte Wandaufbau und Bauteil prüfen.";
      prepared.status = detail::OrderStatus::failed;
      q.paused = !q.queue.empty();
    }
  } else {
    const auto window =
        std::find_if(s.document.items.begin(), s.document.items.end(), [&](const app::Item& it) {
          return it.id == id && it.kind == gebaeude::Kind::window;
        });
    // A window takes its own text. For a wall, storey 0 or an unknown storey gives the wall-base
    // text, and storey 2, say, the slab-edge text.
    std::string text = window != s.document.items.end()                               ? app::window_order
                       : detail::detail_storey(s.document.model, id).value_or(0) == 0 ? app::wall_base_order
                                                                                      : app::slab_edge_order;
    // A job handed over with its own text (the section's orders) is sent with that text.
    if (const auto job = q.jobs.find(id); job != q.jobs.end() && !job->second.text.empty())
      text = job->second.text;
    // The slab-edge variant ordered from the model sends its own text with the variant's two values, once:
    // the started order leaves the stored ones, so a later order of the wall is a plain one again.
    std::optional<std::pair<float, float>> slab;
    if (const auto made = q.orders.find(id); made != q.orders.end() && made->second.variant)
      slab = std::pair{made->second.variant->impact, made->second.variant->screed};
    queue_detail_order(work, run, s, id, text, slab);
    // A refused start keeps the stored variant, so its two values are still there for another try.
    if (run.running && slab) q.orders.erase(id);
  }
  // Set only after a start that worked, so a refused order does not hold the next one back for two
  // seconds.
  if (run.running) run.last_start = std::chrono::steady_clock::now();
}

}  // namespace ortval::detail
