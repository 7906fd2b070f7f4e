#pragma once
// The services nodes that sample models give their luminaires and air outlets.
#include <vector>

#include "ortval-plan/src/daten/technik/systems.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::gebaeude {

// Storey by storey (once over the working list without a house): the lights in list order with the
// values 24, 18, 18, 36 in turn, then the air outlets with 25, 45 in turn, each turn starting anew on every
// storey; group 1, no via, lights routed with the first bend form and air outlets with the second.
std::vector<technik::Node> default_service_nodes(const projekt::Book& model, const Items& working);

}  // namespace ortval::gebaeude
