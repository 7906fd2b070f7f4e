#pragma once
// Form pieces of the stair and building body dialogs: the drag field for one length, angle or percentage,
// the railing row of the multi-flight stair, and a metre field whose range its row hands in.
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/baukoerper/turn.hpp"

namespace ortval::stuecke {

// 0.5 per pixel for degrees ("°"), 0.01 for every other suffix.
float measure_drag_speed(std::string_view suffix);
// The field's text: the value with as many decimals as it needs, at most three, and a decimal comma, then
// the suffix.
std::string measure_format(double value, std::string_view suffix);
// The value is clamped into [min, max] when shown and every change, typed ones while typing, is written
// back at once.
bool measure_field(const char* id, double& value, double min, double max, std::string_view suffix);
// "Geländer"; while ticked "Höhe" and a field from 0.3 to 2.0 m. Unticking keeps the height.
void show_guard_row(baukoerper::Guard& guard);

}  // namespace ortval::stuecke