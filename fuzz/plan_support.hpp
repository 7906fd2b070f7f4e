#pragma once
// What the planner's harnesses check of every project they open: its JSON export opens again, with the
// same drawing items.
#include "fuzz/support.hpp"
#include "ortval-plan/src/daten/projekt/file.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace fuzzing {

inline void export_reopens(const ortval::gebaeude::Items& items, const ortval::projekt::Book& model) {
  using namespace ortval;
  auto text = projekt::write_project_file(projekt::project_file(model, items));
  require(text.has_value());
  auto again = modellkern::abbild::load_project_model(*text);
  require(again.has_value() && gebaeude::same_items(again->items, items));
}

}  // namespace fuzzing
