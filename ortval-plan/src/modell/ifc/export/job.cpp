/*
 * Runs the export as a background job on its own copy of the model, then checks the finished text
 * and returns it together with the inventory found in it.
 */
#include "ortval-plan/src/modell/ifc/export/job.hpp"

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::ifc {

IfcExportOutcome run_ifc_export_job(IfcExportJob job, const grundlage::CancelFlag& cancel) {
  auto text = export_ifc4_step(job.items, job.model, job.model.meta);
  if (!text) return std::unexpected(text.error());
  // Cancelling is noticed only between the steps: a request made while the text is being built
  // takes effect once it is complete.
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
  auto inventory = check_ifc_file(*text);
  if (!inventory) return std::unexpected(inventory.error());
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
  return IfcExportResult{std::move(*text), std::move(*inventory)};
}

grundlage::Result<IfcExportHandle> start_ifc_export_job(grundlage::JobRunner& runner,
                                                        const gebaeude::Items& items,
                                                        const projekt::Book& model) {
  return runner.start(
      "Plan · IFC",
      [job = IfcExportJob{items, gebaeude::clone_model(model)}](const grundlage::CancelFlag& cancel) mutable {
        // Moves the captured job out, which needs the mutable lambda and leaves it good for a
        // single run.
        return run_ifc_export_job(std::move(job), cancel);
      });
}

}  // namespace ortval::ifc
