#pragma once
// Where a landing-stair draft starts: a draft the working bodies already hold, the highest free slab, or
// two new slabs laid right of everything drawn so far.
#include <vector>

#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/fenster/tafeln/baukoerper/treppenfenster/turn_window.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::baukoerper {

// The largest of x, the wall ends of `items` and the outline corners of the bodies; NaN is passed over.
double rightmost_drawing_x(const gebaeude::Items& items, const std::vector<Body>& bodies, double x);

// Without `fresh`: the first stored stair, else a new one on the slab with the highest top above 0.5 m
// (the later one on a tie). Otherwise, or failing both, two new slabs "Treppenhaus · Antritt" and
// "Treppenhaus · Austritt" are appended to `working` and the window's `example` flag tells so.
TurnWindow start_landing_stair_draft(Volumes& working, const gebaeude::Items& items,
                                     const projekt::Book& model, bool fresh);

}  // namespace ortval::baukoerper
