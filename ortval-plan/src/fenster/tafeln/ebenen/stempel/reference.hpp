#pragma once
// The storey panel's section "Geschoss und Bezugsebenen" (storey name, ground storey, ground level and
// reference planes, all edited in the panel's StoreyInputs) and the junction section's hand-editing step.
#include <cstddef>
#include <optional>
#include <string>

#include "ortval-plan/src/modell/ebenen/inputs.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::ebenen::stempel {

// A single-line field over `text` taking at most `limit` (≤ 36) characters, with a hint while empty.
bool limited_text_field(const char* id, std::string& text, std::size_t limit, const std::string& hint,
                        float width);

// Draws the collapsible section for the current storey; true when an edit changed the inputs.
bool show_storey_reference_section(StoreyInputs& inputs, std::size_t current, const std::string& current_name,
                                   const House& house);

// The section inside its UI scope "Hoehenbezug" and the active storey, with the active storey's name.
bool show_height_reference_section(StoreyInputs& inputs, const House& house);

// "Aufbau von Hand bearbeiten": selects the slab-edge wall of storey n (the active storey when none is
// given) for the element detail panel, or says in the status line that none fits.
void edit_slab_edge_by_hand(app::EditorState& state, const app::WindowCalls& calls,
                            std::optional<std::size_t> n = std::nullopt);

}  // namespace ortval::ebenen::stempel
