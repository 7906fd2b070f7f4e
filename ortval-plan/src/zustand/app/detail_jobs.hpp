#pragma once
// The schedule of handed-over detail jobs: the order in which jobs went to the job runner and the finished
// results waiting to be taken.
#include <cstdint>
#include <vector>

#include "ortval-plan/src/zustand/editor/detail_order_state.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::app {

// Every 16 ids of one batch share a stamp; a later batch sorts after every earlier one. Origin 1: automatic
// detailing, 0: a dialog or order. An id handed over again gets a fresh entry and loses its result.
void enqueue_detail_jobs(DetailOrderState& d, const std::vector<std::uint32_t>& ids, std::uint32_t origin);

// Drops the entries of ids that are neither in work, in the job map, pending nor under review; lifts the
// pause once nothing is pending.
void prune_detail_jobs(DetailOrderState& d);

}  // namespace ortval::app
