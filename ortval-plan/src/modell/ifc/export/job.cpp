#include "ortval-plan/src/modell/ifc/export/job.hpp"

#include <pthread.h>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::ifc {

void run_ifc_export_job(IfcExportJob job) {
  IfcExportOutcome outcome = [&]() -> IfcExportOutcome {
    auto text = export_ifc4_step(job.items, job.model, job.model.meta);
    if (!text) return std::unexpected(text.error());
    if (auto ok = grundlage::check_cancelled(*job.cancel); !ok) return std::unexpected(ok.error());
    auto inventory = check_ifc_file(*text);
    if (!inventory) return std::unexpected(inventory.error());
    if (auto ok = grundlage::check_cancelled(*job.cancel); !ok) return std::unexpected(ok.error());
    return IfcExportResult{std::move(*text), std::move(*inventory)};
  }();
  job.items = {};
  job.model = {};
  job.sender.send(std::move(outcome));
}

IfcExportHandle::~IfcExportHandle() {
  if (cancel) cancel->cancel();
}

IfcExportHandle start_ifc_export_job(const gebaeude::Items& items, const projekt::Book& model) {
  IfcExportHandle handle;
  handle.cancel = grundlage::new_cancel_flag();
  IfcExportJob job{items, gebaeude::clone_model(model), handle.channel.sender(), handle.cancel};
  handle.thread = std::jthread([job = std::move(job)]() mutable {
    ::pthread_setname_np(::pthread_self(), "Plan · IFC");  // within the 15 bytes Linux keeps
    run_ifc_export_job(std::move(job));
  });
  return handle;
}

}  // namespace ortval::ifc
