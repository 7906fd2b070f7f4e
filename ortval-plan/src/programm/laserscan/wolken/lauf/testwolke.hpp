#pragma once
// The test cloud of the point-cloud GPU measuring run: "Wohnblock.opc" in "Test/GPU-06", written once from
// the built-in synthetic scan and reopened by later runs, prepared on its own thread, and the run's central
// panel that shows it in the point-cloud window.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "Duzurazoruz/src/kacheln/tiles.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "ortval-plan/src/dienste/laserscan/wolken/import.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/fenster/fenster.hpp"

namespace ortval::laserscan {

// The instant the tile file was ready, set once; shared by the preparation thread and the run.
class CloudRunTiming {
 public:
  using Instant = std::chrono::steady_clock::time_point;
  // A later call keeps the first instant.
  void mark_file_ready(Instant at);
  std::optional<Instant> file_ready() const;

 private:
  mutable std::mutex mutex_;
  std::optional<Instant> file_ready_;
};

// "Test/GPU-06/Wohnblock.opc" below the base folder.
std::filesystem::path test_cloud_path(const std::filesystem::path& base);

// The test cloud of the synthetic scan below the base folder.
grundlage::Result<TileView> prepare_test_cloud(const std::filesystem::path& base,
                                               const grundlage::CancelFlag& flag, CloudRunTiming& timing);
// The same for any file and synthetic source (rows 1 … its points). A missing file is written, its folder
// made first; an existing one is only reopened, so a file of another source fails the tile check.
grundlage::Result<TileView> prepare_test_cloud(const std::filesystem::path& file,
                                               const duzurazoruz::kacheln::Source& source,
                                               const grundlage::CancelFlag& flag, CloudRunTiming& timing);

// The preparation job's body: the opened tile view, or why it failed.
PointCloudResult run_test_cloud_preparation(const std::filesystem::path& file,
                                            const duzurazoruz::kacheln::Source& source,
                                            const grundlage::CancelFlag& flag, CloudRunTiming& timing);

// The run's central panel: the header, then the point-cloud window over the available width and the
// available height less 170 points.
void show_test_cloud_panel(CloudWindowState& window);

}  // namespace ortval::laserscan
