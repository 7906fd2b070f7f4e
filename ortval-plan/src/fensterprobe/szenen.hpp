#pragma once
// The scenes of the window tour's own station groups: the sample house installed with the tour's view
// preset, and the facade probe's small wall scenes.
#include <cstddef>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/app_zustand/state.hpp"

namespace ortval::fensterprobe {

// "Wohnhaus mit Anbau" installed as the open project; 3D pane closed, orbit -0.65 / 0.46, scene rebuilt.
grundlage::Result<void> install_house_scene(app::EditorState& state);

// Stations 48-51 ("Änderungsfolgen") on the consequence check's sample: the window moved (48), widened (49)
// or its wall thickened (51), then the review of the whole project with window 125 in focus, on the page of
// the station.
grundlage::Result<void> prepare_consequence_tour_station(app::EditorState& state, std::size_t station);

// Stations 52-55 ("Maßkontrolle"), each on a fresh measure-control window of the open plan: the overview,
// the fabrication role, the confirmation with an internal note, the evidence of the selected measure. The
// opener's refusal is the station's failure.
grundlage::Result<void> prepare_measure_control_tour_station(app::EditorState& state, std::size_t station);

// Stations 77-82 ("Gelände") on the sample house with the earthworks window on the wedge sample: the
// existing terrain, contour lines with the first plane value 4.5, the sample's partial area, the typed
// order entered, the ordered formation checked, and the formation adopted and shown in 3D.
grundlage::Result<void> prepare_terrain_tour_station(app::EditorState& state, std::size_t station);

// Stations 130-136: walls 0.36 m thick and 3.6 m high with ids from 1 (corner, split, window, slanted,
// stepped); any other station gets none.
std::vector<gebaeude::Item> facade_wall_scene(std::size_t station);
// Stations 130-140 ("Fassadenprobe"): a wall scene, or the house from four fixed sides, in the 3D pane.
grundlage::Result<void> prepare_facade_tour_station(app::EditorState& state, std::size_t station);

}  // namespace ortval::fensterprobe
