#pragma once
// The building bodies and landing stairs of the active storey over the floor plan: outlines, cut-outs,
// ridge lines, treads, landings and walking lines. Paints only.
#include <imgui.h>

#include <cstddef>

#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::knoepfe {

// The overlay's choice of what the active storey shows.
bool body_on_active_storey(const baukoerper::Body& body, const projekt::Book& model);
bool turn_on_active_storey(const baukoerper::Turn& turn, const projekt::Book& model);

// A model point (X, Y) is painted at (ox + s·X, oy + s·Y).
void paint_plan_bodies_and_turns(ImDrawList* painter, const projekt::Book& model, float ox, float oy,
                                 float s);

}  // namespace ortval::knoepfe