#pragma once
// "Gelände und Varianten": the terrain study on a copy of the project's site, with its variants, the
// free-form reference mesh and the way into cut and fill. Nothing reaches the plan until it is adopted.
#include <optional>
#include <string>

#include "ortval-plan/src/fenster/tafeln/gelaende/dialog/dialog.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

struct HeldWindows;

// Opens the study on the active storey and the model; an open study keeps its unapplied input.
void open_terrain_variants(app::EditorState& state, HeldWindows& held);
// The working site into the project as one undoable step, with the building bodies refitted to its terrain
// when `fit_bodies` is set and the chosen variant as free slabs when `adopt_variant` is set. Refused,
// changing nothing, when the study has no starting state, when the plan moved on since it opened, or with the
// site check's or the placement's own message.
std::optional<std::string> adopt_terrain_variants(gelaende::TerrainDialogState& dialog,
                                                  app::EditorState& state);
// The study holds something not adopted: a changed working site or a ticked variant box.
bool terrain_study_changed(const gelaende::TerrainDialogState& dialog);
// A close request (the header's close button, Escape): true when the study may close; a study with a
// pending change stays open and its message line asks to adopt or discard it.
bool accept_terrain_close(gelaende::TerrainDialogState& dialog);
// The study's requests for the cut and fill quantities or the survey reference: followed only while nothing
// is pending (a pending change is refused as a close request is). True when one was followed; the frame
// then handles no other request of the study.
bool hand_over_terrain_study(gelaende::TerrainDialogState& dialog,
                             const gelaende::TerrainColumnRequests& requests, app::EditorState& state,
                             HeldWindows& held);
// One frame of the open study; closes it after an adoption or on "Schließen"/"Verwerfen".
void show_terrain_window(app::EditorState& state, HeldWindows& held);

}  // namespace ortval::studio
