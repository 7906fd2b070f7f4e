#pragma once
// The headless end-to-end check of the as-built road on the sample house: the synthetic apartment scanned,
// derived, adopted, undone and redone, saved and reopened five times, edited by hand with a comparison
// after each edit, and two forged inputs refused. Its run folders stay below the test folder.
#include <cstdint>
#include <filesystem>
#include <string>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/programm/laserscan/modell/probe/probe.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::laserscan::modell {

// Writes the file in the folder, replacing one of the same name; a failure names the file.
grundlage::Result<void> write_text_file(const std::filesystem::path& folder, const std::string& name,
                                        const std::string& bytes);

// "0.9.9-01" … "0.9.9-999": the first name no entry of `test_folder` has yet, created with its parents.
grundlage::Result<std::filesystem::path> scan_model_run_folder(const std::filesystem::path& test_folder);

// The sample house as the open project "Wohnhaus mit Anbau", shown in the compact 3D view with roof.
void open_sample_house_for_test(app::EditorState& state, wohnhaus::SampleHouse house);

// Saved as "oplan" and opened again: revision `n`, the same items and model.
grundlage::Result<void> check_save_and_reopen(app::EditorState& state, const std::string& path,
                                              std::uint64_t n);

// The receipt's original checked from the depot beside the project, compared with the current project, and
// its two files published as the package `name` in `folder`.
grundlage::Result<ScanComparison> write_comparison_package(const app::EditorState& state,
                                                           const Receipt& receipt, const std::string& path,
                                                           const grundlage::CancelFlag& cancel,
                                                           const std::filesystem::path& folder,
                                                           const std::string& name);

// The pending adoption committed as one journal step with the scan's originals in the depot beside the
// project at `path` and the scan's link in the model.
grundlage::Result<void> adopt_with_originals(app::EditorState& state, const std::string& path,
                                             const ScanWorkspace& scan, const AdoptionWorkspace& w,
                                             PendingAdoption pending);

struct StudioWindow {
  std::uint32_t id{}, host{};
};
// The apartment adopted into the project saved at `path` with its original, as one journal step; the same
// workspace refused afterwards. The studio window is the first adopted window longer than 2 m.
grundlage::Result<StudioWindow> derive_and_adopt(app::EditorState& state, const std::string& path,
                                                 const ScanWorkspace& scan, const ScanFinding& finding,
                                                 const grundlage::CancelFlag& cancel);

// The whole check in `test_folder` ("Test/AUF-14" below the base folder).
grundlage::Result<void> run_scan_model_test(const std::filesystem::path& test_folder);

}  // namespace ortval::laserscan::modell
