#pragma once
// The inspector of the Gebäude and Bauteile pages: the opening, wall, room or roof selected in the building
// view with its dimensions, the switch between them, the opening dialog, a new window, and the zone picker.
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

// The selected element's section; false, it has no input panel.
bool building_element_section(study::StudyState& s);

// The "Raum" choice of the active variant's zones, each labelled by its storey.
void zone_picker(study::StudyState& s);
// The hint on navigating the view, the zone picker and "Zone zeigen".
void zone_view_hint(study::StudyState& s);

}  // namespace studie::ui
