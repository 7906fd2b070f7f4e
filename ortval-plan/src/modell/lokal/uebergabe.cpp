/*
 * Passes a service from a worker to the holder of the shared pointer over a channel: the worker
 * confirms or starts it, the other side polls without keeping a finished receiver.
 */
#include "ortval-plan/src/modell/lokal/uebergabe.hpp"

#include <memory>
#include <utility>

namespace ortval::lokal {

grundlage::Result<SharedLocalModelService> service_for_worker(SharedLocalModelService service,
                                                              ServiceHandOver::Sender& hand_over) {
  if (service) {
    if (auto ok = confirm_local_model_service(*service); !ok) return std::unexpected(std::move(ok.error()));
    return service;
  }
  auto started = start_local_model_service();
  if (!started) return std::unexpected(std::move(started.error()));
  service = std::make_shared<LocalModelService>(std::move(*started));
  // A failed send means nobody will take the service, so the worker lets go of its own pointer too
  // and returns null as success.
  if (!hand_over.send(service)) service.reset();
  return service;
}

void take_handed_over_service(SharedLocalModelService& shared,
                              std::optional<ServiceHandOver::Receiver>& hand_over) {
  if (!hand_over) return;
  std::optional<SharedLocalModelService> service;
  const auto poll = hand_over->poll(service);
  if (poll == ServiceHandOver::Receiver::Poll::waiting) return;
  if (poll == ServiceHandOver::Receiver::Poll::received) shared = std::move(*service);
  // Reached after a received service and equally when the worker ended without sending; shared
  // then keeps its old value.
  hand_over.reset();
}

}  // namespace ortval::lokal
