#pragma once
// The IFC export on a worker thread for the reference dialog and the check runs: the project copy is
// exported and the written text read straight back through the file check.
#include <optional>
#include <string>
#include <thread>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/channel.hpp"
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
  grundlage::OneShot<IfcExportOutcome>::Sender sender;
  grundlage::CancelFlag cancel;
};

// The thread's body: one result sent, then the copies are released. A cancel seen after the export ends
// the job with the cancel text.
void run_ifc_export_job(IfcExportJob job);

// What the starter keeps: the receiving end, the shared flag and the thread, which is cancelled and joined
// when the handle goes.
struct IfcExportHandle {
  grundlage::OneShot<IfcExportOutcome> channel;
  grundlage::CancelFlag cancel;
  std::jthread thread;
  IfcExportHandle() = default;
  IfcExportHandle(IfcExportHandle&&) = default;
  IfcExportHandle& operator=(IfcExportHandle&&) = default;
  ~IfcExportHandle();
};

IfcExportHandle start_ifc_export_job(const gebaeude::Items& items, const projekt::Book& model);

}  // namespace ortval::ifc
