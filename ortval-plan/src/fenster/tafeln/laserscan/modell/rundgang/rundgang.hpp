#pragma once
// The "Bestandsraum" stations of the window tour on the as-built workflow window: the wall view and the
// position page, the preview confirmed, the comparison pane of an adopted check, the gap's image check.
#include <cstddef>
#include <filesystem>
#include <span>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/uebernahme/uebernahme.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::laserscan::modell {

// Station 56 and numbers outside 56-68 change nothing. 61 is the contour probe below the program's base
// folder, reading the scan again from `originals` (the scans open in the point-cloud window) or the
// window's own source; 65 opens the image check of the studio window on the wall view and runs its step
// 'A', 66-68 run its steps 'B'-'D'.
grundlage::Result<void> run_asbuilt_tour_station(AsBuiltWindow& window, app::EditorState& state,
                                                 const app::WindowCalls& calls, int station,
                                                 std::vector<VerifiedOriginal> originals = {});

// The first entry of `rest` whose item is a window with its end points more than 2 m apart; `rest` then
// begins after it (empty when there is none).
const Recorded* next_wide_window(std::span<const Recorded>& rest);

// A complete adoption with a follow-up check: the plan saved as a copy in "target/Konturprobe" below
// `base`, the preview adopted on the scan read again (from `originals`, else the window's own scan source),
// its first window over 2 m widened by 0.16 m and the adopted as-built compared with the verified original.
grundlage::Result<void> run_contour_probe(AsBuiltWindow& window, app::EditorState& state,
                                          const app::WindowCalls& calls, const std::filesystem::path& base,
                                          std::vector<VerifiedOriginal> originals = {});

struct GapCursor {
  std::size_t area{}, wall{}, cut{};
  friend bool operator==(const GapCursor&, const GapCursor&) = default;
};
// The first cut of the recipe, by rooms, walls and cuts, wider than 1.8 m with a sill above 0.5 m.
grundlage::Result<GapCursor> find_studio_window(const Recipe& recipe);

}  // namespace ortval::laserscan::modell
