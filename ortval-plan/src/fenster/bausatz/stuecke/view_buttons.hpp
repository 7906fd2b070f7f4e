#pragma once
// Buttons that end a workspace's view: back to the floor plan from the construction details or the 3D
// building view, and applying the plan book's sheets. Each only raises its host's flag; the host acts on it
// after drawing.
#include "ortval-plan/src/daten/ausgabe/meta.hpp"

namespace ortval::stuecke {

// "Im Grundriss weiter", 180 points: raises `leave_view`, on which the host closes the details and the 3D
// view; a running order keeps running.
void back_to_floor_plan_button(bool& leave_view);
// "Blätter übernehmen" in the output's language (Italian, English, French after German): raises `apply`.
void show_apply_sheets_button(const ausgabe::Meta& meta, bool& apply);

}  // namespace ortval::stuecke