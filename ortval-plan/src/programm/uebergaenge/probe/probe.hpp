#pragma once
// The built-in run of the transitions road without a window: the example network checked, listed, reported,
// adopted, undone, redone, saved and reloaded, its warning and gap variants, and two stored plans whose
// first point source is bound into a new area. Every run writes into a fresh folder below the test folder.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/uebergaenge/bericht/bericht.hpp"

namespace ortval::uebergaenge {

// Creates "Rundgang-0.9.9", else "Rundgang-0.9.9-01" … "-999", the first name no entry of the test folder
// has, as this run's folder; a name another run creates meanwhile is passed over.
grundlage::Result<std::filesystem::path> transition_run_folder(const std::filesystem::path& test_folder);

// A new folder (its parent must exist, the name must be free) with one file per entry.
grundlage::Result<void> write_report_files(const std::filesystem::path& folder,
                                           const std::vector<ReportFile>& files);

// The first point source of the stored plan bound into the area "Gebundene Probe" through six marks.
grundlage::Result<void> run_bound_source_probe(const std::string& plan, const std::filesystem::path& out,
                                               bool expect_scan, const grundlage::CancelFlag& cancel);

// The plan the scan check run of this program wrote last: of "0.9.9" and "0.9.9-01" … "-999" below
// `scan_folder` ("Test/AUF-09"), the "Aufmass.oplan" written latest; without one the plan kept from version
// 0.9.7, "0.9.7-01/Aufmass.oplan". That run keeps no record of its last folder, and a fixed older folder
// would never hold what this program's run wrote.
std::filesystem::path last_scan_test_plan(const std::filesystem::path& scan_folder);

// The two stored plans whose first point source the run binds; one not given is the one the other run left
// last (`last_depth_map_plan` of the test folder, `last_scan_test_plan` of "AUF-09" beside it).
struct BoundPlans {
  std::optional<std::filesystem::path> depth_map, scan;
};

// The whole run in `test_folder` ("Test/AUF-10" of the base folder); the first failure as its message.
grundlage::Result<void> run_transition_test(const std::filesystem::path& test_folder);
grundlage::Result<void> run_transition_test(const std::filesystem::path& test_folder,
                                            const BoundPlans& plans);

}  // namespace ortval::uebergaenge
