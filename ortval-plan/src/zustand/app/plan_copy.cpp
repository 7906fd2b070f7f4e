#include "ortval-plan/src/zustand/app/plan_copy.hpp"

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::app {

PlanCopy take_plan_copy(const Document& s) {
  return PlanCopy{s.items, gebaeude::clone_model(s.model)};
}

bool plan_unchanged_since(const PlanCopy& copy, const Document& s) {
  return gebaeude::same_items(copy.items, s.items) && gebaeude::models_equal(copy.model, s.model);
}

}  // namespace ortval::app
