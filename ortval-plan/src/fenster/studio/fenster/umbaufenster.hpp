#pragma once
// "Umbau": the positions of the phases existing, demolition and new construction with their wall
// quantities, the course of one object through the phases, recording the existing state and writing the
// phase plans and list beside the project.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/phasen/compare.hpp"
#include "ortval-plan/src/fenster/bausatz/phasenwahl/view.hpp"
#include "ortval-plan/src/fenster/studio/schale_fwd.hpp"
#include "ortval-plan/src/fenster/tafeln/stapel/umbau/tafel/umbau.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/schritte/step.hpp"

namespace ortval::studio {

struct RenovationWindow {
  stapel::RenovationState state;
  // The comparison and its positions as made for this plan state and project; made again once either moves.
  std::optional<std::pair<journal::ModelStamp, std::string>> made_for;
  phasen::PhaseComparison comparison;
  std::vector<stapel::RenovationPosition> positions;
  // The plan beside the positions: the storey of the filter, the selection shared with the list.
  phasenwahl::PhaseViewState view;
};

// The frozen existing state against the design of every storey; without a frozen state the design is
// compared with itself.
phasen::PhaseComparison renovation_comparison(const app::Document& state);
std::vector<stapel::RenovationPosition> renovation_positions(const phasen::PhaseComparison& comparison);

// Records the current plan of every storey as the existing state, one undoable step; the failure text
// otherwise.
std::optional<std::string> freeze_existing_state(app::EditorState& state);

// The window while the shell has "Umbauphasen" open; closing it drops its state.
void show_renovation_window(app::EditorState& state, studio::ProjectWindows& shell,
                            std::optional<RenovationWindow>& window);

}  // namespace ortval::studio
