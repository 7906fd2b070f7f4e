/*
 * Passes the model and the working items on to the plan book export and to the phase comparison,
 * and returns their results in memory.
 */
#include "ortval-plan/src/dienste/kontrolle/uebergabe/handover.hpp"

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/mengen/layers.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/planbuch/ausgabe/issue.hpp"

namespace ortval::kontrolle {

grundlage::Result<IssuedPlanBook> issue_plan_book(const projekt::Book& model, const gebaeude::Items& items) {
  auto issued = planbuch::export_revision_package(items, model, model.sheets);
  if (!issued) return std::unexpected(issued.error());
  // Only the sheets and files are taken from the package, moved rather than copied.
  return IssuedPlanBook{std::move(issued->sheets), std::move(issued->files)};
}

std::vector<phasen::OutputFile> phase_comparison_files(const gebaeude::Items& items,
                                                       const projekt::Book& model) {
  // The range from 0 to the storey count covers the whole building, not just the storey being
  // edited.
  const auto planned = gebaeude::storey_snapshots(model, items, 0, gebaeude::storey_count(model));
  return phasen::write_phase_outputs(phasen::compare_phases(mengen::frozen_existing_state(model), planned),
                                     model);
}

}  // namespace ortval::kontrolle
