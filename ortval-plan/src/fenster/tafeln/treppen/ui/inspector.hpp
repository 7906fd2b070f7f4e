#pragma once
// The stair inspector with its number fields, the log card of one adoption, the stair side panel that
// reviews the design against the model, and the workspace bar's "Schnitt am Lauf".
#include <cstddef>

#include "ortval-plan/src/modell/treppe/design.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/zustand/zustand.hpp"

namespace ortval::treppen {

// Disabled while the design carries the remove mark.
void show_stair_inspector(treppe::StairDesign& design, const gebaeude::House& house, std::size_t storey);
void show_stair_log_card(const stufen::Log& entry);
void check_stair_proposal(const gebaeude::House& house, treppe::StairDesign& design);

// True on a click; enabled only while the design is unchanged.
bool section_on_run_button(const treppe::StairDesign& design);
// The stored stair of the design's storey gets the section line A–A on its axis as one undoable step; its
// storey becomes the active one and the section mode opens. Refused, with the notice below, while a plan
// order is open.
void place_section_on_run(app::EditorState& state, const app::WindowCalls& calls);
// The section workspace's form: refused with "Zuerst den Grundrissauftrag abschließen." while a proposal is
// open or a floor-plan order runs; else the section view opens on the stair's storey with its selection
// prepared, and the line is placed through the section tool's checked step.
void place_section_on_run(app::EditorState& state, const app::WindowCalls& calls,
                          schnitt_ui::SectionViewState& view);

}  // namespace ortval::treppen