#pragma once
// Preparing a scan for the point-cloud window: its points as a point-tile file "{hash}-{factor}-01.opc" in
// the depot folder, reopened when it exists, otherwise built through a working file that is written,
// flushed, reopened and checked before it replaces the target.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Duzurazoruz/src/kacheln/tiles.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/result_slot.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"

namespace duzurazoruz::kacheln {
class TileWriter;
}

namespace ortval::laserscan {

struct OpenedPointCloud {
  duzurazoruz::kacheln::PointTiles tiles;
  duzurazoruz::kacheln::Source source;
  std::shared_ptr<const std::vector<duzurazoruz::wolke::CloudPoint>> overview;
  std::uint64_t bytes{};
  bool reopened{};
};

// The file at `path` opened against the source, with its overview page decoded.
grundlage::Result<OpenedPointCloud> open_point_cloud_file(const std::string& path,
                                                          const duzurazoruz::kacheln::Source& source,
                                                          bool reopened);

grundlage::Result<OpenedPointCloud> import_point_cloud_job(const LoadedScan& request, const std::string& depot_folder,
                                                           const grundlage::CancelFlag& flag, bool rebuild);

// Points 1 … `points` of the built-in synthetic scan into the writer, the flag's done counter advanced in
// steps and its cancel watched.
grundlage::Result<void> feed_synthetic_scan(duzurazoruz::kacheln::TileWriter& writer, std::uint64_t points,
                                            const grundlage::CancelFlag& flag);
// The built-in synthetic scan of the source (rows 1 … its point count) as a point-tile file at `target`,
// through a working file in the target's folder that is checked before it replaces the target. The flag's
// done counter advances by the points written.
grundlage::Result<void> write_synthetic_cloud_file(const std::string& target, const duzurazoruz::kacheln::Source& source,
                                                   const grundlage::CancelFlag& flag);

// The worker's body: the job's result into the slot, then `repaint` so the window takes it next frame.
using PointCloudResult = grundlage::Result<std::shared_ptr<OpenedPointCloud>>;
void run_point_cloud_import(LoadedScan request, std::string depot_folder, bool rebuild, grundlage::CancelFlag flag,
                            grundlage::ResultSlot<PointCloudResult> slot, std::function<void()> repaint);

}  // namespace ortval::laserscan
