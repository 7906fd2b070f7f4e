#pragma once
// Per-thread timing of a frame's phases during a measuring run; idle, every booking does nothing.
#include <string_view>

#include "Grundlage/json/value.hpp"

namespace ortval::zeitmessung {

void start_frame_phase();
void end_frame_phase(std::string_view phase);
void stop_frame_phase();
// The booked milliseconds per phase name, taken out of the timer; the timer is idle afterwards.
grundlage::json::Value take_frame_phases();

}  // namespace ortval::zeitmessung