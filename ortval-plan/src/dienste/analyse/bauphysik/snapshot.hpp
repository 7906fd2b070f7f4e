#pragma once
// The building-physics plan snapshot that the study program reads: one compact JSON object with the
// envelope model, the validated analysis inputs, the face azimuths, the open inputs and the plan's
// identity, members sorted by name at every depth.
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/settings.hpp"
#include "ortval-plan/src/daten/analyse/ergebnisse/ergebnisse.hpp"

namespace ortval::analyse {

extern const char* const snapshot_method_text;

// One azimuth per face, clockwise from north; all none without a north direction in the sun group.
std::vector<std::optional<double>> face_azimuths(const EnvelopeModel& model, const Settings& settings);
// The strict failures of the five groups, then "Sonnendatum fehlt." without a date.
std::vector<std::string> open_inputs(const Settings& settings);

// The snapshot text of the plan file at `plan`; changes nothing on disk.
grundlage::Result<std::string> build_bp_plan_snapshot(const std::string& plan);

}  // namespace ortval::analyse
