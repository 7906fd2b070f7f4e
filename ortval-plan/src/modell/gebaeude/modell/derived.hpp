#pragma once
// The parts of the model that follow from the items: the construction details kept per wall and window, and
// the fixture nodes of the drawn lights and air outlets.
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::gebaeude {

// The model side of app::refresh_derived_parts: drops construction details of items that no storey and no
// list holds any more, and fixture nodes whose light or air outlet is gone; never fails.
void recompute_derived_parts(projekt::Book& model, const Items& items);
// Whether recompute_derived_parts would leave the model as it is, without copying it.
bool derived_parts_current(const projekt::Book& model, const Items& items);

}  // namespace ortval::gebaeude
