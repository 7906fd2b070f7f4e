#pragma once
// The laser-scan dialog's working material and what is done with it: registering scan B onto scan A from
// the control-point pairs, the station report files, the scan link built from the workspace, and adopting
// it into the project with its originals as one undoable change.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Duzurazoruz/src/passung/report.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/laserscan/links.hpp"
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::laserscan {

struct ScanWorkspace {
  std::optional<LoadedScan> a;  // the reference station
  std::optional<LoadedScan> b;  // the station moved onto A
  std::vector<duzurazoruz::passung::Mark> marks;
  std::optional<duzurazoruz::passung::Report> fit;
  Frame frame;
  bool refine = true;  // "Lage verfeinern"
};

// On success the workspace's registration result is replaced; on a message nothing changes.
grundlage::Result<void> register_scan_pair(ScanWorkspace& workspace, const grundlage::CancelFlag& flag);
std::vector<const LoadedScan*> workspace_scans(const ScanWorkspace& workspace);
grundlage::Result<Record> build_scan_state_record(const ScanWorkspace& workspace);

using ReportFile = std::pair<std::string, std::string>;  // file name, bytes
// "Stationen.json", and for a registered pair "Punktliste.csv" and "Abweichungen.csv".
grundlage::Result<std::vector<ReportFile>> write_station_report_files(const Record& link);
std::string write_mark_deviation_csv(const duzurazoruz::passung::Report& report);

// An original to keep in the depot: its bytes and SHA-256.
struct AdoptedOriginal {
  std::shared_ptr<const std::string> bytes;
  std::string sha256;
};
// What the job thread prepared, with the project state it was prepared against.
struct ScanAdoption {
  Records links_before;
  Record link;
  std::vector<AdoptedOriginal> originals;
  std::optional<std::string> project_path;
  aufnahme::Media media;
  // Registers the originals the project's captures do not hold yet; none when all are there.
  std::shared_ptr<const aufnahme::Study> package;
};

// The capture package `group` ("Laserscans") for the originals of `scans` (A then B) that `media` does not
// register: one place, one capture per original with its size, type and block checksum.
std::shared_ptr<const aufnahme::Study> prepare_originals_package(
    const std::vector<AdoptedOriginal>& originals, const std::vector<const LoadedScan*>& scans,
    const aufnahme::Media& media, const std::string& group, std::uint64_t now_ms);

// Writes the originals into the depot beside the plan file, each under the capture `media` registers for it.
grundlage::Result<void> store_evidence_original(const std::string& plan_path, const aufnahme::Media& media,
                                                const std::vector<AdoptedOriginal>& originals);

ScanAdoption prepare_scan_adoption(const app::EditorState& state, Record link,
                                   std::vector<AdoptedOriginal> originals);
// Drops in place every record with the new one's registration key: the same reference scan and the same
// registered scan, or both without one. Order and capacity of the rest stay; the new record is not added.
void remove_same_registration(Records& records, const Record& added);
// The list without the links of the same scans, the new link appended.
Records replace_scan_link(const Records& links, const Record& link);
// The project file, its media list and the editor's pending background work are as the adoption found them.
grundlage::Result<void> check_adoption_project(const ScanAdoption& adoption, const app::EditorState& state);
// The project unchanged since preparation, the frame still current: the new list is checked, the originals
// stored and the model committed through the editor's commit path.
grundlage::Result<void> apply_scan_adoption(app::EditorState& state, const ScanAdoption& adoption);

// The project's survey reference still is the one a grid frame copied.
bool scan_comparison_is_current(const Frame& frame, const projekt::Book& model);

}  // namespace ortval::laserscan
