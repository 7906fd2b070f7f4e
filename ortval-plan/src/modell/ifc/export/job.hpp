#pragma once
// The IFC export as a job on the runner for the reference dialog and the check runs: the project copy is
// exported and the written text read straight back through the file check.
#include <optional>
#include <string>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"

namespace ortval::ifc {

struct IfcExportResult {
  std::string text;
  IfcInventory inventory;
};
using IfcExportOutcome = grundlage::Result<IfcExportResult>;

struct IfcExportJob {
  gebaeude::Items items;
  projekt::Book model;
};

// The job's work on its copies. A cancel seen after the export ends the job with the cancel text.
IfcExportOutcome run_ifc_export_job(IfcExportJob job, const grundlage::CancelFlag& cancel);

// What the starter keeps; dropping it cancels the export, and the runner joins it.
using IfcExportHandle = grundlage::Job<IfcExportOutcome>;

// Starts the export of a copy of the project on `runner`; the reason when no thread can be started.
grundlage::Result<IfcExportHandle> start_ifc_export_job(grundlage::JobRunner& runner,
                                                        const gebaeude::Items& items,
                                                        const projekt::Book& model);

}  // namespace ortval::ifc
