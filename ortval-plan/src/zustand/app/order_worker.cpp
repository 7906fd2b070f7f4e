#include "ortval-plan/src/zustand/app/order_worker.hpp"

#include "ortval-plan/src/modell/agent/versatz/auftrag.hpp"
#include "ortval-plan/src/modell/gruppenauftrag/gruppenauftrag.hpp"
#include "ortval-plan/src/zustand/app/ausschnitt.hpp"
#include "ortval-plan/src/zustand/app/support.hpp"

namespace ortval::app {

namespace {

bool abandoned(const OrderWorkerJob& job) {
  return job.abandoned && job.abandoned->cancelled.load();
}

// The service the order runs on: the editor's, else a new one handed back; a failure text when none
// starts or the order was dropped meanwhile.
grundlage::Result<lokal::SharedLocalModelService> order_service(OrderWorkerJob& job) {
  if (job.local_model_service) {
    if (auto ok = lokal::confirm_local_model_service(*job.local_model_service); !ok)
      return std::unexpected(ok.error());
    return job.local_model_service;
  }
  auto started = lokal::start_local_model_service();
  if (!started) return std::unexpected(started.error());
  auto service = std::make_shared<lokal::LocalModelService>(std::move(*started));
  // Nobody would take it over: the server ends with this handle.
  if (abandoned(job)) return grundlage::fail("Auftrag abgebrochen.");
  job.service_handback.send(service);
  return service;
}

OrderReply order_reply(OrderWorkerJob& job) {
  auto service = order_service(job);
  if (!service) return service.error();
  const lokal::LocalModelEndpoint endpoint = lokal::local_model_name(**service);
  if (job.group_move) {
    auto offset = gruppenauftrag::request_group_offset(
        std::move(job.group_move->ids), endpoint.port, endpoint.model, job.order_text);
    if (!offset) return offset.error();
    return GroupMoveReply{std::move(offset->selection),
                          std::move(job.group_move->model),
                          offset->x_m,
                          offset->y_m,
                          offset->copy};
  }
  const std::optional<std::uint32_t> selected =
      job.selection_kind == 1 ? std::optional(job.selection_id) : std::nullopt;
  if (job.keep_wall_with_openings && selected) {
    const Items cut_out = wall_group(job.items, *selected);
    if (cut_out.empty()) return grundlage::Message{"Bitte zuerst ein Objekt auswählen."};
    auto ops =
        agent::request_change_proposal(endpoint.port, endpoint.model, job.order_text, cut_out, selected);
    if (!ops) return ops.error();
    auto moved = transfer_cutout_ops(job.items, cut_out, *ops);
    if (!moved) return moved.error();
    return std::move(*moved);
  }
  auto ops =
      agent::request_change_proposal(endpoint.port, endpoint.model, job.order_text, job.items, selected);
  if (!ops) return ops.error();
  return std::move(*ops);
}

}  // namespace

OrderReply local_order_worker(OrderWorkerJob job) {
  return order_reply(job);
}

grundlage::Result<grundlage::Job<OrderReply>> start_order_worker(grundlage::JobRunner& runner,
                                                                 OrderWorkerJob job) {
  if (!job.abandoned) job.abandoned = grundlage::new_cancel_flag();
  grundlage::CancelFlag flag = job.abandoned;
  return runner.start("Plan · Auftrag", std::move(flag), [job = std::move(job)]() mutable {
    return local_order_worker(std::move(job));
  });
}

}  // namespace ortval::app
