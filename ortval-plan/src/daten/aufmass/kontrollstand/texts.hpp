#pragma once
// The words and sentences of a measurement control state, and the survey's millimetre and metre numbers in
// the program's decimal-comma style. Pure; they never fail.
#include <optional>
#include <string>

#include "ortval-plan/src/daten/aufmass/kontrollstand/state.hpp"

namespace ortval::aufmass::kontrollstand {

// "Nicht freigabefähig", "Prüfbar", "Bestätigt" or "Prüfstand veraltet".
std::string control_state_label(const ControlState& state);
std::string control_coverage_text(const Counts& counts);
// What is missing before the state can be confirmed, or what is left to do.
std::string control_hint_text(const ControlState& state, ObservationRole role);

// What to do next about one control measure: a doubled segment, one that moved (unless its evidence was
// used or rejected), else its status's step.
std::string control_next_step(const ControlEntry& entry);

// Three decimals at most, trailing zeros dropped: 12,5; 100; -3,25.
std::string format_mm_number(double value);
// "–" for none, else the number and " mm".
std::string format_mm_or_dash(const std::optional<double>& value);
// "offen" for none, else one decimal, halves away from zero, and " mm": "2500,0 mm", 0.25 "0,3 mm". The
// survey workspace and the as-built evidence show their optional millimetres so.
std::string format_optional_mm(const std::optional<double>& value);
// "1,25 / 3 / 0,1".
std::string format_point_m(double x, double y, double z);

}  // namespace ortval::aufmass::kontrollstand
