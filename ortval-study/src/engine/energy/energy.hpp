#pragma once
// The hourly zone energy balance: a thermal network of the zones (outside air, ground, neighbours) built
// from walls, slabs, windows, heat bridges and usage, stepped over the weather series with the set-points
// held by heating and cooling; room climate, monthly totals and peaks.
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::engine {

// Saturation humidity in g/m³ at θ °C.
double saturation_humidity(double theta);

grundlage::Result<records::Energy> compute_zone_energy(const records::Project& p, const records::Case& c,
                                                       const grundlage::CancelFlag& cancel);

}  // namespace studie::engine
