#pragma once
// Writes a scan's points into a tile file in one pass with bounded memory: points wait in the cells of a
// coarse grid and leave as a page when a cell is full or too many points wait; the overview sample, the
// index and the trailer follow at the end.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Duzurazoruz/src/kacheln/tiles.hpp"
#include "Duzurazoruz/src/wolke/cloud.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"

namespace duzurazoruz::kacheln {

struct TileGrid {
  std::array<double, 3> origin{};  // min corner of the scan
  std::array<double, 3> scale{};   // cells per metre; 0 on an axis of one cell
  std::array<std::uint32_t, 3> count{1, 1, 1};
  friend bool operator==(const TileGrid&, const TileGrid&) = default;
};

TileGrid plan_tile_grid(const Source& source);
std::size_t tile_cell_of(const TileGrid& grid, const wolke::CloudPoint& point);

class TileWriter {
 public:
  TileWriter(TileWriter&&) noexcept = default;
  TileWriter& operator=(TileWriter&&) noexcept = default;
  // An abandoned writer writes what it holds, ignoring errors, and closes the file.
  ~TileWriter();

  const TileGrid& grid() const { return grid_; }
  const std::vector<Page>& pages() const { return pages_; }
  std::uint64_t buffered() const { return buffered_; }

 private:
  friend grundlage::Result<TileWriter> create_tile_writer(TileFile file, const Source& source);
  friend grundlage::Result<void> push_tile_point(TileWriter& writer, const wolke::CloudPoint& point);
  friend grundlage::Result<TileFile> finish_tile_writer(TileWriter writer);
  friend grundlage::Result<void> restart_tile_writer(TileWriter& writer);
  TileWriter() = default;
  // Empty, with only the file's magic waiting to be written.
  void start();
  grundlage::Result<void> write(const std::string& bytes);
  grundlage::Result<void> flush_buffer();
  grundlage::Result<void> flush_tile_cell(std::size_t cell);
  grundlage::Result<Page> write_tile_page(const std::vector<wolke::CloudPoint>& points);

  TileFile file_;
  std::string out_;  // write buffer
  std::uint64_t offset_{8};
  Source source_;
  TileGrid grid_;
  std::vector<std::vector<wolke::CloudPoint>> cells_;
  wolke::SampleBuffer sample_;
  std::vector<Page> pages_;
  std::uint64_t buffered_{0}, accepted_{0}, last_record_{0};
};

grundlage::Result<TileWriter> create_tile_writer(TileFile file, const Source& source);
// The point sink of a source read; a refused point leaves the writer unchanged.
grundlage::Result<void> push_tile_point(TileWriter& writer, const wolke::CloudPoint& point);
// Back to the state just after creation, the file emptied: for a source read that starts over.
grundlage::Result<void> restart_tile_writer(TileWriter& writer);
// push_tile_point over a read's runs, restarting the writer with the read.
wolke::PointSink tile_point_sink(TileWriter& writer);
// The file flushed and still open; syncing, closing and moving it into place are the caller's.
grundlage::Result<TileFile> finish_tile_writer(TileWriter writer);
// Reads the whole source into the writer, metres after the unit; the flag's `done` grows by the records read.
grundlage::Result<wolke::Info> stream_point_source(std::unique_ptr<wolke::ByteSource> source,
                                                   wolke::PointFormat format, wolke::PointUnit unit,
                                                   const grundlage::CancelFlag& flag, TileWriter& writer);

}  // namespace duzurazoruz::kacheln
