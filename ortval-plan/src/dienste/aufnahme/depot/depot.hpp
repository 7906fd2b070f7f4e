#pragma once
// The depot of capture originals beside a plan: "<plan>.Daten/<sha-256>.bin", each written once as a work
// file, proven, and moved to its final name by a move that never replaces. Names inside the depot come from
// digests only, never from a capture file's texts.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/aufnahme/local_file.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"

namespace ortval::aufnahme {

// One write operation on a depot. Dropping it deletes every work file it created that is still there.
class DepotBatch {
 public:
  explicit DepotBatch(std::string plan_path) : plan_path_(std::move(plan_path)) {}
  DepotBatch(DepotBatch&& o) noexcept;
  DepotBatch& operator=(DepotBatch&& o) noexcept;
  DepotBatch(const DepotBatch&) = delete;
  DepotBatch& operator=(const DepotBatch&) = delete;
  ~DepotBatch();

  const std::string& plan_path() const { return plan_path_; }

 private:
  friend grundlage::Result<std::pair<std::string, plattform::OpenFile>> create_depot_work_file(DepotBatch&);
  friend grundlage::Result<void> stage_depot_original(DepotBatch&, const std::string&, const std::string&,
                                                      const Capture&, const grundlage::CancelFlag&);
  friend grundlage::Result<std::size_t> commit_depot_batch(DepotBatch);
  void drop();

  std::string plan_path_;
  std::set<std::string> work_files_;
  std::map<std::string, std::string> staged_;
};

struct OriginalStamp {
  std::uint64_t size{};
  std::int64_t write_time_ns{};
  friend bool operator==(const OriginalStamp&, const OriginalStamp&) = default;
};

struct DepotReport {
  std::map<std::string, std::optional<std::string>> results;  // digest → none when intact, else the message
  std::map<std::string, OriginalStamp> verified;
};

std::string depot_folder_for_plan(const std::string& plan_path);
grundlage::Result<std::string> original_path_for_digest(const std::string& plan_path,
                                                        const std::string& digest);

// A new ".aufnahme-<random>.teil" in the plan's depot (made when missing), opened for writing.
grundlage::Result<std::pair<std::string, plattform::OpenFile>> create_depot_work_file(DepotBatch& batch);
// Marks the finished work file as the original of the digest; an intact original already there is kept.
grundlage::Result<void> stage_depot_original(DepotBatch& batch, const std::string& work_file,
                                             const std::string& digest, const Capture& capture,
                                             const grundlage::CancelFlag& cancel);
// Moves the staged originals to their final names, in digest order; the number moved.
grundlage::Result<std::size_t> commit_depot_batch(DepotBatch batch);

grundlage::Result<void> verify_depot_original(const std::string& plan_path, const Capture& capture,
                                              const std::string& digest, const grundlage::CancelFlag& cancel);
// As verify_depot_original, appending the original's bytes to out.
grundlage::Result<void> read_depot_original(const std::string& plan_path, const Capture& capture,
                                            const std::string& digest, const grundlage::CancelFlag& cancel,
                                            std::string& out);
std::optional<OriginalStamp> original_stamp(const std::string& plan_path, const std::string& digest);

std::map<std::string, const Capture*> collect_project_originals(const Media& projects);
grundlage::Result<DepotReport> verify_depot_originals(const std::string& plan_path, const Media& projects,
                                                      const grundlage::CancelFlag& cancel);
// "{} von {} Dateien intakt · {} gesperrt" and whether nothing is blocked (also when nothing was checked).
std::string check_results_summary(const DepotReport& report);
bool check_results_all_intact(const DepotReport& report);
grundlage::Result<void> copy_depot_for_plan_copy(const std::string& old_plan_path,
                                                 const std::string& new_plan_path, const Media& projects,
                                                 const grundlage::CancelFlag& cancel);
// The original saved as a new file of the user's choice, with the capture's file type.
grundlage::Result<void> export_original_copy(const std::string& plan_path, const Capture& capture,
                                             const std::string& digest, const std::string& target_path,
                                             const grundlage::CancelFlag& cancel);

}  // namespace ortval::aufnahme
