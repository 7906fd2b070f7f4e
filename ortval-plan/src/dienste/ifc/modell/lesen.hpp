#pragma once
// The reading of an outside IFC file into bodies, as the output checks' reference view starts it: one job
// on the runner, whose value is the model or the refusal.
#include <string>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"

namespace ortval::ifc {

// The running reading: dropping it cancels it, and its result goes nowhere.
using IfcReading = grundlage::Job<IfcModelOutcome>;

// Reads the bytes on the runner's thread "IFC-Geometrie" under the job's own flag; the reason when no thread
// could be started.
grundlage::Result<IfcReading> start_ifc_reading(grundlage::JobRunner& runner, std::string bytes);

}  // namespace ortval::ifc
