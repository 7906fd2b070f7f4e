#pragma once
// The "Bestandsraum" stations of the window tour on the as-built workflow window: the wall view and the
// position page, the preview confirmed, the comparison pane of an adopted check, the gap's image check.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/app_zustand/state.hpp"
#include "ortval-plan/src/laserscan_modell_fenster/fenster.hpp"

namespace ortval::laserscan::modell {

// Station 56 and numbers outside 56-68 change nothing. The contour probe (61), the studio window's image
// check (65) and the image check's own steps (66-68) are refused with the reason.
grundlage::Result<void> run_asbuilt_tour_station(AsBuiltWindow& window, app::EditorState& state, int station);

}  // namespace ortval::laserscan::modell
