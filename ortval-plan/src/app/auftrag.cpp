/*
 * Runs the language model orders and the dictation on detached threads, so the caller does not
 * wait for them. An order is first prepared from the editor state, then a worker gets copies of
 * what it needs and answers through one-shot channels kept in that state. A second channel hands
 * back a model service the worker had to start itself. The workers do not touch the editor state;
 * a pending order or dictation channel stored there blocks the next one.
 */
#include "ortval-plan/src/app/auftrag.hpp"

#include <thread>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/agent_versatz/auftrag.hpp"
#include "ortval-plan/src/app/ausschnitt.hpp"
#include "ortval-plan/src/app/support.hpp"
#include "ortval-plan/src/gruppenauftrag/gruppenauftrag.hpp"
#include "ortval-plan/src/mikro/diktat.hpp"

namespace ortval::app {

namespace {

// The worker's service: the editor's, else a new one handed back; nothing and a sent failure when none
// starts.
lokal::SharedLocalModelService worker_service(lokal::SharedLocalModelService service,
                                              grundlage::OneShot<OrderReply>::Sender& reply,
                                              grundlage::OneShot<lokal::SharedLocalModelService>::Sender& handback) {
  // Starting a service happens here, on the worker thread. The new one is shared: the worker goes
  // on using it while the receiver of the handback can keep it for later orders. After a null
  // return the failure has already been sent, so callers just stop.
  if (service) return service;
  auto started = lokal::start_local_model_service();
  if (!started) {
    reply.send(grundlage::Message{started.error().text});
    return nullptr;
  }
  service = std::make_shared<lokal::LocalModelService>(std::move(*started));
  handback.send(service);
  return service;
}

// Refuses while another order or an open proposal exists, and changes nothing in the editor state
// itself. The items are kept as they were at the start, since the drawing can change while the
// worker runs.
grundlage::Result<PendingOrder> new_order(EditorState& s, std::string text) {
  if (s.assistant_order) return grundlage::fail("Der lokale Agent bearbeitet bereits einen Auftrag.");
  if (s.open_proposal) return grundlage::fail("Bitte zuerst den Grundrissauftrag abschließen.");
  PendingOrder order;
  order.text = std::move(text);
  order.items_at_start = s.items;
  if (s.selection.item) {
    order.selection_kind = 1;
    order.selection_id = *s.selection.item;
  }
  order.started_at = std::chrono::steady_clock::now();
  // The handback channel is created even if a service already exists, because the worker's
  // captures always take a sender from it.
  order.started_service.emplace();
  return order;
}

}  // namespace

grundlage::Result<void> start_local_drawing_order(EditorState& s, std::string order_text) {
  return start_local_drawing_order(s, std::move(order_text), false);
}

grundlage::Result<void> start_local_drawing_order(EditorState& s, std::string order_text,
                                                  bool keep_wall_with_openings) {
  // The text is copied here because the worker takes the original by move further down.
  auto order = new_order(s, order_text);
  if (!order) return std::unexpected(order.error());
  // True only with a selected item, which is what allows the worker to dereference the selection.
  const bool cut_out = keep_wall_with_openings && s.selection.item.has_value();
  // The editor polls the reply every frame and repaints while it waits.
  std::thread([items = s.items, selection = s.selection.item, cut_out, text = std::move(order_text),
               service = s.local_model, reply = order->reply.sender(),
               handback = order->started_service->sender()]() mutable {
    service = worker_service(std::move(service), reply, handback);
    if (!service) return;
    const lokal::LocalModelEndpoint endpoint = lokal::local_model_name(*service);
    // For a cut-out the model is shown only the wall group of the selected item, and its
    // operations are then carried over to the full item list. An empty group is refused before any
    // request is made.
    const Items shown = cut_out ? wall_group(items, *selection) : items;
    if (cut_out && shown.empty()) return reply.send(grundlage::Message{"Bitte zuerst ein Objekt auswählen."});
    auto ops = agent::request_change_proposal(endpoint.port, endpoint.model, text, shown, selection);
    if (ops && cut_out) ops = transfer_cutout_ops(items, shown, *ops);
    if (ops) reply.send(std::move(*ops));
    else reply.send(ops.error());
  }).detach();
  s.assistant_order = std::move(*order);
  return {};
}

grundlage::Result<void> start_group_offset_order(EditorState& s, std::string order_text) {
  auto order = new_order(s, order_text);
  if (!order) return std::unexpected(order.error());
  // The group selection takes precedence; the single selected item counts only when the group is
  // empty. With neither, the empty list goes on to the request.
  std::vector<std::uint32_t> ids(s.plan_interaction.selected.begin(), s.plan_interaction.selected.end());
  if (ids.empty() && s.selection.item) ids = {*s.selection.item};
  std::thread([ids = std::move(ids), model = gebaeude::clone_model(s.model), text = std::move(order_text),
               service = s.local_model, reply = order->reply.sender(),
               handback = order->started_service->sender()]() mutable {
    service = worker_service(std::move(service), reply, handback);
    if (!service) return;
    const lokal::LocalModelEndpoint endpoint = lokal::local_model_name(*service);
    auto offset = gruppenauftrag::request_group_offset(std::move(ids), endpoint.port, endpoint.model, text);
    if (!offset) return reply.send(offset.error());
    // The reply carries the model cloned at the start together with the offset, so both belong to
    // the same state of the building.
    reply.send(GroupMoveReply{std::move(offset->selection), std::move(model), offset->x_m, offset->y_m, offset->copy});
  }).detach();
  s.assistant_order = std::move(*order);
  return {};
}

void run_dictation_job(DictationJob job) {
  auto text = mikro::dictate_text(job.italian);
  // Sent before the wake-up call, so the text is already there when the window wakes.
  job.sender.send(std::move(text));
  // The window shows the text at once instead of at its next polling frame.
  plattform::fenster::wake_from_any_thread();
}

bool start_dictation(EditorState& s, bool italian) {
  // An existing channel means a dictation is still pending, so a second start is refused without
  // touching it.
  if (s.dictation_channel) return false;
  s.dictation_channel.emplace();
  std::thread(run_dictation_job, DictationJob{s.dictation_channel->sender(), italian}).detach();
  return true;
}

}  // namespace ortval::app
