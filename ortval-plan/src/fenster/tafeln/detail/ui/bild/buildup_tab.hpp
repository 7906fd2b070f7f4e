#pragma once
// The body of the detail editor's "Aufbau" tab: the values of the current junction, the wall build-up
// with its fit to the model wall, the material choices and the wall's layer quantities with the edited
// build-up. Changes only the working copy.
#include <cstdint>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::detail {

// Two drop-down lists in the first two columns of the current table row.
void material_selectors(detail::Spec& working);

void show_buildup_tab(bool editable, const projekt::Book& model, std::uint8_t kind,
                      const gebaeude::Items& items, detail::Spec& working, const detail::Spec& reference,
                      const detail::Basis& target);

}  // namespace ortval::detail
