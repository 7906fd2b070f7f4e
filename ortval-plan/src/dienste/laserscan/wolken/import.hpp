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
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"

namespace duzurazoruz::kacheln {
class TileWriter;
}

namespace ortval::laserscan {

struct TileView {
  duzurazoruz::kacheln::PointTiles tiles;
  duzurazoruz::kacheln::Source source;
  std::shared_ptr<const std::vector<duzurazoruz::wolke::CloudPoint>> overview;
  std::uint64_t size{};  // of the tile file, bytes
  bool reused{};         // the file existed and was not built in this run
};

// The file at `path` opened against the source, with its overview page decoded.
grundlage::Result<TileView> open_point_cloud_file(const std::string& path,
                                                  const duzurazoruz::kacheln::Source& source, bool reused);

grundlage::Result<TileView> import_point_cloud_job(const LoadedScan& request, const std::string& depot_folder,
                                                   const grundlage::CancelFlag& flag, bool rebuild);

// Points 1 … `points` of the built-in synthetic scan into the writer, the flag's done counter advanced in
// steps and its cancel watched.
// `reported` is what this job counted so far; a repeated feed takes it back before counting again.
grundlage::Result<void> feed_synthetic_scan(duzurazoruz::kacheln::TileWriter& writer, std::uint64_t points,
                                            const grundlage::CancelFlag& flag, std::uint64_t& reported);
// The built-in synthetic scan of the source (rows 1 … its point count) as a point-tile file at `target`,
// through a working file in the target's folder that is checked before it replaces the target. The flag's
// done counter advances by the points written.
grundlage::Result<void> build_synthetic_scan_tiles(const std::string& target,
                                                   const duzurazoruz::kacheln::Source& source,
                                                   const grundlage::CancelFlag& flag,
                                                   std::uint64_t& reported);

// The import job's body: the opened tile view, or why it failed.
using PointCloudResult = grundlage::Result<std::shared_ptr<TileView>>;
PointCloudResult run_point_cloud_import(const LoadedScan& request, const std::string& depot_folder,
                                        bool rebuild, const grundlage::CancelFlag& flag);

}  // namespace ortval::laserscan
