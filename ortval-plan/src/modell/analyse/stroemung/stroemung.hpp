#pragma once
// Pressure loss of the confirmed air and liquid networks at their design flows: Darcy–Weisbach per
// section with Colebrook–White (turbulent) or 64/Re (laminar), case A as drawn and case B with every
// dimension scaled, and the loss of the whole path from the central unit to the end of each section.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/settings.hpp"
#include "ortval-plan/src/daten/analyse/ergebnisse/ergebnisse.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::analyse {

// Air density, air viscosity (mm²/s), liquid density, liquid viscosity (mm²/s), roughness (mm), single
// loss ζ, case B cross-section (% per dimension): input group 4 in order.
using NetworkInputs = std::array<double, 7>;

// `factor` scales every dimension (1 for case A). path_pa equals section_pa.
grundlage::Result<SectionFlow> section_pressure_loss(const FlowSection& section, double factor,
                                                     const NetworkInputs& inputs);

using FlowSections = grundlage::Result<std::vector<FlowSection>>;

// One group: both cases of every section and the path sums from the central units, breadth first.
std::pair<std::string, FlowGroupResult> flow_paths_of_group(const std::string& key, const FlowSections& group,
                                                            const NetworkInputs& inputs);

// Group 4 checked, then every group in key order.
grundlage::Result<FlowGroups> analyse_flow(const Settings& settings, const gebaeude::Items& working,
                                           const projekt::Book& model);

}  // namespace ortval::analyse
