/*
 * Builds the synthetic scan's tile file when it is missing, opens it as a tile view and draws the
 * panel around the cloud window. The preparation runs as a job body on its own thread and marks
 * the moment the file is ready. The frame loop reads that moment through the same timing object,
 * whose mutex guards both sides.
 */
#include "ortval-plan/src/programm/laserscan/wolken/lauf/testwolke.hpp"

#include <imgui.h>

#include <system_error>

#include "Duzurazoruz/src/passung/beispiel/beispiel.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::laserscan {

namespace fs = std::filesystem;

void CloudRunTiming::mark_file_ready(Instant at) {
  std::lock_guard lock(mutex_);
  if (!file_ready_) file_ready_ = at;
}

std::optional<CloudRunTiming::Instant> CloudRunTiming::file_ready() const {
  std::lock_guard lock(mutex_);
  return file_ready_;
}

fs::path test_cloud_path(const fs::path& base) {
  return base / "Test" / "GPU-06" / "Wohnblock.opc";
}

grundlage::Result<TileView> prepare_test_cloud(const fs::path& base, const grundlage::CancelFlag& flag,
                                               CloudRunTiming& timing) {
  return prepare_test_cloud(
      test_cloud_path(base), duzurazoruz::passung::synthetic_scan_source(), flag, timing);
}

grundlage::Result<TileView> prepare_test_cloud(const fs::path& file,
                                               const duzurazoruz::kacheln::Source& source,
                                               const grundlage::CancelFlag& flag, CloudRunTiming& timing) {
  std::error_code ec;
  // Tests the link itself and not its target, so a dangling link counts as existing and nothing is
  // built in its place.
  const bool existed = fs::exists(fs::symlink_status(file, ec));
  if (!existed) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) return grundlage::fail(grundlage::system_error_text(ec));
    // The flag may be empty; the progress total is then left out.
    if (flag) flag->start(source.points);
    std::uint64_t reported = 0;
    if (auto ok = build_synthetic_scan_tiles(file.string(), source, flag, reported); !ok)
      return std::unexpected(ok.error());
  }
  // Marked before the file is opened, for a reused file as well, so the time of opening counts
  // towards the first view.
  timing.mark_file_ready(std::chrono::steady_clock::now());
  return open_point_cloud_file(file.string(), source, existed);
}

PointCloudResult run_test_cloud_preparation(const fs::path& file, const duzurazoruz::kacheln::Source& source,
                                            const grundlage::CancelFlag& flag, CloudRunTiming& timing) {
  auto result = prepare_test_cloud(file, source, flag, timing);
  // Runs before the result is examined, so the thread's hashing state is released after a failure
  // too.
  grundlage::hashing::release_thread_state();
  if (!result) return std::unexpected(result.error());
  return std::make_shared<TileView>(std::move(*result));
}

void show_test_cloud_panel(CloudWindowState& window) {
  stuecke::heading("ORTVAL.plan", 20);
  stuecke::spaced_separator(6);
  stuecke::heading("Wohnblock · 100 Millionen Messpunkte", 16);
  stuecke::spaced_separator(6);
  const ImVec2 room = ImGui::GetContentRegionAvail();
  // The run has no laser-scan dialog: "Zum Scanvergleich" has nowhere to go and is ignored.
  (void)show_point_cloud_window(window, room.x, room.y - 170);
}

}  // namespace ortval::laserscan
