#pragma once
// A drawing order sent with the selected object's wall group as a cut-out: the model's operations refer
// to the cut-out and are turned into operations on the whole storey that change nothing outside it.
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/agent/operationen.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::app {

// Same id, kind and host, equal thickness, height and sill, and each end within 1e-8 m of the other's.
bool same_opening(const gebaeude::Item& a, const gebaeude::Item& b);

// The storey's operations for the cut-out's operations; refused when the cut-out no longer matches the
// storey, the operations do not apply, or the result would reach beyond the cut-out. Ids the model took
// from objects outside the cut-out are replaced by fresh ones above the storey's largest.
grundlage::Result<std::vector<agent::Op>> transfer_cutout_ops(const std::vector<gebaeude::Item>& storey,
                                                              const std::vector<gebaeude::Item>& cutout,
                                                              const std::vector<agent::Op>& ops);

}  // namespace ortval::app
