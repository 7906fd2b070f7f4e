#pragma once
// One analysis run: transmission of the exterior envelope for two insulation thicknesses, the sun and the
// flow, each part computed on its own and holding a value or one German message.
#include "ortval-plan/src/daten/analyse/eingaben/settings.hpp"
#include "ortval-plan/src/daten/analyse/ergebnisse/ergebnisse.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::analyse {

// Steady state over the faces and decks to the outside; one room and one outside temperature.
grundlage::Result<HeatResult> estimate_transmission(const EnvelopeModel& envelope, const Settings& settings);

// Reads its inputs only; never fails as a whole.
AnalysisResults run_analyses(const EnvelopeModel& envelope, const Settings& settings,
                             const gebaeude::Items& working, const projekt::Book& model);

}  // namespace ortval::analyse
