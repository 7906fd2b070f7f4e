#pragma once
// The fixed view targets of the hit runs and of three window-tour stations: which component is selected
// before the click, how it is treated, the camera, the section box and what must lie under the pane centre.
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {
struct ShellState;
}

namespace ortval::raum::messfenster {

struct ViewTarget {
  std::string name;  // also the name of its window image; empty: no image
  double x{};        // sample house: upper x bound of the section box, 0 = no box
  double oben{};     // sample house: upper z bound of the section box
  std::uint32_t soll{}, vorher{};
  float yaw{}, pitch{};
  std::uint8_t ausblenden{};  // 0 none, 1 hidden, 2 see-through
};

// The sample-house list for window id 0 (33 targets), the list of one window otherwise (26 targets).
std::vector<ViewTarget> fitting_view_targets(std::uint32_t window_id);

// Builds the sample house, installs it as "Wohnhaus mit Anbau" and turns the editor to its fixed 3D view.
grundlage::Result<void> open_sample_house_view(app::EditorState& state, studio::ShellState& shell);

// Selection, camera, part treatment and section box of one target.
void apply_fitting_view(app::EditorState& state, studio::ShellState& shell, const ViewTarget& target,
                        std::uint32_t window_id);

// Stations 95, 96 and 97 of the window tour; any other station shows "Aussen".
grundlage::Result<void> show_tour_fitting_view(app::EditorState& state, studio::ShellState& shell,
                                               int station);

}  // namespace ortval::raum::messfenster
