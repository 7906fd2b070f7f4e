#pragma once
// The plan a tool window took its work from: adopting that work is refused once the active storey's items
// or the project record moved on (an undo, another window), since it would silently overwrite the change.
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::app {

struct PlanCopy {
  Items items;
  projekt::Book model;
};

PlanCopy take_plan_copy(const Document& state);
// The active list element by element and the project record equal the copy.
bool plan_unchanged_since(const PlanCopy& copy, const Document& state);

}  // namespace ortval::app
