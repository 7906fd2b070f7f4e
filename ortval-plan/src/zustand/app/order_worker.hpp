#pragma once
// The floor-plan order worker: one runner job per running order, working on copies handed to it at the
// start. It makes the local model service available, asks the model and returns exactly one `OrderReply`;
// it touches no editor state.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/zustand/editor/assistant_order.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::app {

// The held group of a group move order: its ids and the project model at the start.
struct GroupMoveRequest {
  std::vector<std::uint32_t> ids;
  projekt::Book model;
};

// Everything the worker owns.
struct OrderWorkerJob {
  // Hands back a service the worker had to start, so that later orders reuse it.
  grundlage::OneShot<lokal::SharedLocalModelService>::Sender service_handback;
  std::string order_text{};
  Items items{};                                   // the active storey at the start
  std::optional<GroupMoveRequest> group_move{};    // present: a group move order
  std::uint32_t selection_kind{}, selection_id{};  // kind 1: one object
  bool keep_wall_with_openings = false;
  lokal::SharedLocalModelService local_model_service{};  // none: the worker starts one
  // Raised when the editor drops the order (another project installed, or the order's job handle dropped);
  // a service started after that is released again.
  grundlage::CancelFlag abandoned{};
};

// The job's body; its result is the reply (a started service goes on the hand-back channel at once).
OrderReply local_order_worker(OrderWorkerJob job);

// Runs the body on the runner with `abandoned` as its job's flag; the system's reason when it cannot start.
grundlage::Result<grundlage::Job<OrderReply>> start_order_worker(grundlage::JobRunner& runner,
                                                                 OrderWorkerJob job);

}  // namespace ortval::app
