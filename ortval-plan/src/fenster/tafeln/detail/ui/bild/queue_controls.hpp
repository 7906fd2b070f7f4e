#pragma once
// The two buttons above the detail orders list: pause or resume the queue, and empty it. Orders the
// assistant already works on stay untouched.
#include <cstdint>

#include "ortval-plan/src/zustand/editor/detail_order_state.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::detail {

// "Warteliste starten" while paused, else "Pausieren".
const char* pause_button_label(const app::DetailOrderState& orders);
// Both clear `selected`, the order picked in the list that a paused queue may still start.
void toggle_detail_queue_pause(app::DetailOrderState& orders);
// Empties the queue and the waiting jobs, then tidies the schedule, which lifts the pause.
void clear_detail_queue(app::DetailOrderState& orders);

enum class QueueClick : std::uint8_t { none, pause, clear };
// Draws both buttons in one row and applies a click at once; the click is returned so that the host can drop
// what it keeps for the queued orders.
QueueClick detail_queue_controls(app::DetailOrderState& orders);

}  // namespace ortval::detail
