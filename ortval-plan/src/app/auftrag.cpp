#include "ortval-plan/src/app/auftrag.hpp"

#include <thread>

#include "ortval-plan/src/agent/versatz/auftrag.hpp"

namespace ortval::app {

grundlage::Result<void> start_local_drawing_order(EditorState& s, std::string order_text) {
  if (s.assistant_order) return grundlage::fail("Der lokale Agent bearbeitet bereits einen Auftrag.");
  if (s.open_proposal) return grundlage::fail("Bitte zuerst den Grundrissauftrag abschließen.");
  PendingOrder order;
  order.text = order_text;
  order.items_at_start = s.items;
  if (s.selection.item) {
    order.selection_kind = 1;
    order.selection_id = *s.selection.item;
  }
  order.started_at = std::chrono::steady_clock::now();
  order.started_service.emplace();
  auto reply = order.reply.sender();
  auto handback = order.started_service->sender();
  std::optional<std::uint32_t> selection = s.selection.item;
  // The editor polls the reply every frame and repaints while it waits.
  std::thread([items = s.items, selection, text = std::move(order_text), service = s.local_model,
               reply = std::move(reply), handback = std::move(handback)]() mutable {
    if (!service) {
      auto started = lokal::start_local_model_service();
      if (!started) {
        reply.send(grundlage::Message{started.error().text});
        return;
      }
      service = std::make_shared<lokal::LocalModelService>(std::move(*started));
      handback.send(service);
    }
    const lokal::LocalModelEndpoint endpoint = lokal::local_model_name(*service);
    auto ops = agent::request_change_proposal(endpoint.port, endpoint.model, text, items, selection);
    if (ops) reply.send(std::move(*ops));
    else reply.send(ops.error());
  }).detach();
  s.assistant_order = std::move(order);
  return {};
}

}  // namespace ortval::app
