#pragma once
// The "Bestandsraum" stations of the window tour on the as-built workflow window: the wall view and the
// position page, the preview confirmed, the comparison pane of an adopted check, the gap's image check.
#include <cstddef>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/app_zustand/state.hpp"
#include "ortval-plan/src/laserscan_modell_fenster/fenster.hpp"
#include "ortval-plan/src/laserscan_modell_uebernahme/uebernahme.hpp"

namespace ortval::laserscan::modell {

// Station 56 and numbers outside 56-68 change nothing. 65 opens the image check of the studio window on the
// wall view. The contour probe (61) and the image check's own steps (66-68) are refused with the reason.
grundlage::Result<void> run_asbuilt_tour_station(AsBuiltWindow& window, app::EditorState& state, int station);

struct GapCursor {
  std::size_t area{}, wall{}, cut{};
  friend bool operator==(const GapCursor&, const GapCursor&) = default;
};
// The first cut of the recipe, by rooms, walls and cuts, wider than 1.8 m with a sill above 0.5 m.
grundlage::Result<GapCursor> find_studio_window(const Derivation& derivation);

}  // namespace ortval::laserscan::modell
