#pragma once
// The inspector sections of the zone-based analyses of a building: the selected zone, the hour of the
// multi-zone simulation (energy and room climate) with the building totals, and the picked daylight point.
#include <cstdint>
#include <string>

#include "ortval-study/src/records/settings.hpp"
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

bool zone_section(study::StudyState& s);
bool energy_section(study::StudyState& s);  // the energy and the room-climate page
bool daylight_section(study::StudyState& s);

// "Rechenschritt": 60, 30, 15 or 7,5 min for 1, 2, 4 or 8 steps an hour; another stored value shows as
// 60 min and stays until a pick. Sets `dirty` on a pick.
void show_energy_step_choice(bool editable, std::uint64_t& steps, bool italian, bool& dirty);

// The daylight calculation's inputs of the case: sky and sun, work plane (below the zone's ceiling), light
// transmission, surface reflections (the wall's from the innermost finish when it has one) and the ray
// tracing counts. Disabled when not editable; true when the user changed a value.
bool daylight_inputs_panel(bool editable, bool italian, bool& changed, records::Optics& optics,
                           double zone_height, const records::Finish* finish);

// "X <column> · Y <row>" of the picked point (clamped to the last) in a grid of `cols` columns; empty for a
// grid without points or columns.
std::string daylight_point_text(std::uint64_t picked, std::uint64_t points, std::uint64_t cols);

}  // namespace studie::ui
