#pragma once
// The stair inspector with its number fields, the log card of one adoption, the stair side panel that
// reviews the design against the model, and the workspace bar's "Schnitt am Lauf".
#include <cstddef>

#include "ortval-plan/src/app_zustand/state.hpp"
#include "ortval-plan/src/treppe/design.hpp"

namespace ortval::treppen_ui {

// Disabled while the design carries the remove mark.
void show_stair_inspector(treppe::StairDesign& design, const gebaeude::House& house, std::size_t storey);
void show_stair_log_card(const stufen::Log& entry);
void check_stair_proposal(const gebaeude::House& house, treppe::StairDesign& design);

// True on a click; enabled only while the design is unchanged.
bool section_on_run_button(const treppe::StairDesign& design);
// The stored stair of the design's storey gets the section line A–A on its axis; its storey becomes the
// active one and the section mode opens unless a plan order is open.
void place_section_on_run(app::EditorState& state);

}  // namespace ortval::treppen_ui
