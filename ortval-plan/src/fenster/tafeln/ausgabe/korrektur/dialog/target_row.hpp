#pragma once
// One row of the output checks' target list: a door or window that misses a project target, with
// "Anpassen …", which starts its correction, and "Im Plan zeigen", which selects it in the plan.
#include <optional>

#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/korrektur/dialog/dialog.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::ausgabe {

// The list's rows are the output check's deviations: title (opening), storey, drawn value, target and note,
// with the storey position and the item id.
using TargetRow = ausgabe::Deviation;

inline constexpr const char* target_row_busy_text = "Zuerst den Planstand rechts übernehmen oder verwerfen.";

// "Anpassen …" is offered while no correction or other output proposal is open and the project data for
// output passes its check.
bool target_row_correctable(const app::ProjectView& state, bool output_proposal_open,
                            const ausgabe::Meta& meta);

// The correction the row starts: its item, with the door target for a door and the sill target otherwise
// (also when the item is gone).
CorrectionDialog start_target_correction(const app::Document& state, const TargetRow& row,
                                         const ausgabe::Meta& meta);

// "Im Plan zeigen": back to the default tool, the row's storey made active (a refused switch leaves the
// current one), the multiple selection emptied, the item selected when the shown list holds it, and the
// plan fitted again.
void show_target_in_plan(app::EditorState& state, const app::WindowCalls& calls, const TargetRow& row);

// Draws the row as the finding's card: storey, title, "Ziel   {target}", "Anpassen …" and "Im Plan zeigen"
// (not usable while an output proposal is open), the note under them. "Anpassen …" replaces `correction`
// (the correction in progress, which opens its window).
void show_target_row(app::EditorState& state, const app::WindowCalls& calls, const TargetRow& row,
                     const ausgabe::Meta& meta, std::optional<CorrectionDialog>& correction,
                     bool output_proposal_open);

}  // namespace ortval::ausgabe