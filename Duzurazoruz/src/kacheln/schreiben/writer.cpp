/*
 * Sorts a stream of points into grid cells and writes them out as compressed pages. The sink hands
 * each point to push_tile_point, which checks it, samples it for the overview and puts it in its
 * cell; a flushed cell is encoded, noted in the page list and appended to the write buffer.
 * Finishing empties the remaining cells in cell order, then adds the overview page, the index and
 * the trailer. `offset_` counts the page bytes handed over, buffered or written, and so gives each
 * page its place in the file.
 */
#include "Duzurazoruz/src/kacheln/schreiben/writer.hpp"

#include "Duzurazoruz/src/wolke/lesen/read.hpp"

#include "Grundlage/numbers/total_order.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numeric>

#include "Duzurazoruz/src/kacheln/box.hpp"
#include "Duzurazoruz/src/kacheln/codec/codec.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/system_error.hpp"

namespace duzurazoruz::kacheln {
namespace {

using grundlage::fail;
using grundlage::Result;
using wolke::CloudPoint;

constexpr std::size_t kWriteBuffer = 262'144;
// Relief starts when the 1,048,576th point is waiting and stops at 786,432 or fewer; the gap keeps
// it from running again at the very next point.
constexpr std::uint64_t kMostBuffered = 1'048'575;
constexpr std::uint64_t kBufferedAfterRelief = 786'432;

using grundlage::numbers::total_less;

// Converting a double outside the integer's range is undefined, so the ends are caught first:
// not-a-number and negatives give 0, and the literal rounds to 2^64, below which each value fits.
std::uint64_t truncate_cell(double v) {
  if (!(v > 0)) return 0;
  if (v >= 18446744073709551615.0) return UINT64_MAX;
  return static_cast<std::uint64_t>(v);
}

}  // namespace

TileGrid plan_tile_grid(const Source& s) {
  TileGrid g;
  g.origin = s.bounds.min;
  std::array<double, 3> extent;
  for (int a = 0; a < 3; ++a) extent[a] = s.bounds.max[a] - s.bounds.min[a];
  // One cell per 8,192 points, rounded up and capped at 768: 30,000 points ask for 4 cells.
  const std::uint64_t wanted = s.points == 0 ? 1 : std::min<std::uint64_t>((s.points + 8191) / 8192, 768);
  // Each round splits the axis whose cells are longest; on a tie the higher axis wins. With 4
  // cells wanted, extents of 100, 50 and 10 go from 1·1·1 to 2·1·1, then (50 against 50) to 2·2·1.
  for (;;) {
    std::array<double, 3> size;
    for (int a = 0; a < 3; ++a) size[a] = extent[a] / g.count[a];
    const int horizontal = total_less(size[1], size[0]) ? 0 : 1;
    const int axis = total_less(size[2], size[horizontal]) ? horizontal : 2;
    const std::uint64_t cells = std::uint64_t{g.count[0]} * g.count[1] * g.count[2];
    // `cells / g.count[axis]` is one layer, so the sum is the cell count after the split: 4·14·13
    // = 728 cells would become 910 by splitting the first axis, and the loop stops.
    if (extent[axis] < 1e-8 || cells >= wanted || g.count[axis] >= 128 || cells + cells / g.count[axis] > 850)
      break;
    g.count[axis] += 1;
  }
  // An axis is split only if its extent reaches 1e-8, so this never divides by zero; the scale 0
  // puts each point in cell 0 of an unsplit axis.
  for (int a = 0; a < 3; ++a) g.scale[a] = g.count[a] == 1 ? 0.0 : g.count[a] / extent[a];
  return g;
}

std::size_t tile_cell_of(const TileGrid& g, const CloudPoint& p) {
  const double xyz[3] = {p.x, p.y, p.z};
  std::uint64_t c[3];
  // A point on the upper face computes to `count` itself and is pulled back into the last cell.
  for (int a = 0; a < 3; ++a)
    c[a] = std::min<std::uint64_t>(truncate_cell((xyz[a] - g.origin[a]) * g.scale[a]), g.count[a] - 1);
  return static_cast<std::size_t>((c[0] * g.count[1] + c[1]) * g.count[2] + c[2]);
}

// Only the write buffer goes out; points still waiting in cells are dropped. A writer without a
// file has nothing to do.
TileWriter::~TileWriter() {
  if (file_.fd() >= 0) (void)flush_buffer();
}

Result<void> TileWriter::flush_buffer() {
  // The system may take fewer bytes than offered, so the rest is offered again. On an error the
  // buffer is emptied, which keeps the destructor from trying the same bytes once more.
  std::size_t done = 0;
  while (done < out_.size()) {
    const ssize_t n = ::write(file_.fd(), out_.data() + done, out_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      out_.clear();
      return std::unexpected(tile_io_error(grundlage::system_error_text(errno)));
    }
    done += static_cast<std::size_t>(n);
  }
  out_.clear();
  return {};
}

Result<void> TileWriter::write(const std::string& bytes) {
  if (out_.size() + bytes.size() > kWriteBuffer)
    if (auto ok = flush_buffer(); !ok) return ok;
  // The buffer is empty here: had anything been waiting, the sum above would have exceeded the
  // limit and flushed it. The assignment therefore overwrites nothing.
  if (bytes.size() >= kWriteBuffer) {
    out_ = bytes;
    return flush_buffer();
  }
  out_ += bytes;
  return {};
}

// Needs at least one point. The box is taken tightly from the points, because check_tile_index
// later demands that the page boxes together equal the scan's box exactly.
Result<Page> TileWriter::write_tile_page(const std::vector<CloudPoint>& points) {
  Bounds b{{points[0].x, points[0].y, points[0].z}, {points[0].x, points[0].y, points[0].z}};
  for (const CloudPoint& p : points) {
    const double xyz[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) b.min[a] = std::min(b.min[a], xyz[a]), b.max[a] = std::max(b.max[a], xyz[a]);
  }
  auto blob = encode_tile_page(points.data(), points.size());
  if (!blob) return std::unexpected(blob.error());
  Page page{b,
            static_cast<std::uint32_t>(points.size()),
            offset_,
            static_cast<std::uint32_t>(blob->size()),
            grundlage::hashing::sha256_hex(*blob)};
  if (auto ok = write(*blob); !ok) return std::unexpected(ok.error());
  offset_ += blob->size();
  return page;
}

Result<void> TileWriter::flush_tile_cell(std::size_t cell) {
  if (cells_[cell].empty()) return {};
  if (pages_.size() >= kMaxPages)
    return fail("Die Anzahl der Kacheln ist zu groß. Bitte den Scan räumlich aufteilen.");
  // Swapping also takes the cell's memory along, so it is released once the page is written.
  std::vector<CloudPoint> points;
  points.swap(cells_[cell]);
  buffered_ -= points.size();
  auto page = write_tile_page(points);
  if (!page) return std::unexpected(page.error());
  pages_.push_back(std::move(*page));
  return {};
}

void TileWriter::start() {
  out_.reserve(kWriteBuffer);
  out_ = "OPLTILE1";
  // The magic counts already although it still sits in the buffer.
  offset_ = 8;
  grid_ = plan_tile_grid(source_);
  cells_.assign(std::size_t{grid_.count[0]} * grid_.count[1] * grid_.count[2], {});
  sample_ = wolke::point_buffer_with_capacity(kOverviewPoints);
  pages_.clear();
  buffered_ = accepted_ = last_record_ = 0;
}

Result<TileWriter> create_tile_writer(TileFile file, const Source& source) {
  // The grid planning in start() relies on the finite box that this check ensures.
  if (!tile_source_is_valid(source)) return fail(kRebuildText);  // dropping `file` closes it
  TileWriter w;
  w.file_ = std::move(file);
  w.source_ = source;
  w.start();
  return w;
}

Result<void> restart_tile_writer(TileWriter& w) {
  // Truncating does not move the write position; without the seek the next write would leave a gap
  // of zeros at the front.
  if (::ftruncate(w.file_.fd(), 0) != 0 || ::lseek(w.file_.fd(), 0, SEEK_SET) < 0) {
    w.out_.clear();
    return std::unexpected(tile_io_error(grundlage::system_error_text(errno)));
  }
  w.start();
  return {};
}

Result<void> push_tile_point(TileWriter& w, const CloudPoint& p) {
  // Checked before anything changes. Because records rise over the whole scan, they also rise
  // within each cell, as decode_tile_page demands of a page.
  if (w.accepted_ >= w.source_.points || p.record <= w.last_record_ || p.record > w.source_.records ||
      p.station > 4096 || !point_in_bounds(w.source_.bounds, {p.x, p.y, p.z}))
    return fail("Messgebiet, Reihenfolge oder Punktzahl hat sich während des Aufbaus geändert.");
  wolke::sample_cloud_point(w.sample_, p);
  w.accepted_ += 1;
  w.last_record_ = p.record;
  const std::size_t cell = tile_cell_of(w.grid_, p);
  w.cells_[cell].push_back(p);
  w.buffered_ += 1;
  // Flushing at exactly this size keeps regular pages within the limit that check_tile_index sets.
  if (w.cells_[cell].size() == kPagePoints)
    if (auto ok = w.flush_tile_cell(cell); !ok) return ok;
  if (w.buffered_ > kMostBuffered) {
    // Fullest cells first; among equally full ones the lower cell number, so the file never depends on
    // anything but the point sequence.
    std::vector<std::size_t> order(w.cells_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return w.cells_[a].size() > w.cells_[b].size();
    });
    for (std::size_t cell_no : order) {
      if (auto ok = w.flush_tile_cell(cell_no); !ok) return ok;
      if (w.buffered_ <= kBufferedAfterRelief) break;
    }
  }
  return {};
}

Result<TileFile> finish_tile_writer(TileWriter w) {
  // The source's point count was fixed beforehand, so a read that stopped early is noticed here.
  if (w.accepted_ != w.source_.points) return fail("Nicht alle Punkte wurden gelesen.");
  for (std::size_t cell = 0; cell < w.cells_.size(); ++cell)
    if (auto ok = w.flush_tile_cell(cell); !ok) return std::unexpected(ok.error());
  auto sample = wolke::sort_tile_sample(std::move(w.sample_.points));
  auto first = w.write_tile_page(sample);
  if (!first) return std::unexpected(first.error());
  Index index{w.source_, std::move(w.pages_), std::move(*first)};
  // The index must pass the same check that opening applies. `offset_` is now the end of the
  // overview page, where the index text begins.
  if (auto ok = check_tile_index(index, w.source_, w.offset_); !ok) return std::unexpected(ok.error());
  auto json = grundlage::json::write(index);
  if (!json) return std::unexpected(tile_io_error(json.error().text));
  if (json->size() > kMaxIndexBytes) return fail("Das räumliche Verzeichnis ist zu groß.");
  const auto digest = grundlage::hashing::sha256(*json);
  // Trailer: 8 bytes of index length, then the 32-byte SHA-256 of the index text. It has a fixed
  // size so that a reader can start from the end of the file.
  std::string trailer(40, '\0');
  const std::uint64_t length = json->size();
  std::memcpy(trailer.data(), &length, 8);
  std::memcpy(trailer.data() + 8, digest.data(), 32);
  if (auto ok = w.write(*json); !ok) return std::unexpected(ok.error());
  if (auto ok = w.write(trailer); !ok) return std::unexpected(ok.error());
  // The file leaves the writer next, so the destructor could no longer deliver buffered bytes.
  if (auto ok = w.flush_buffer(); !ok) return std::unexpected(ok.error());
  return std::move(w.file_);
}

grundlage::Result<wolke::Info> stream_point_source(std::unique_ptr<wolke::ByteSource> source,
                                                   wolke::PointFormat format, wolke::PointUnit unit,
                                                   const grundlage::CancelFlag& flag, TileWriter& writer) {
  return wolke::read_point_cloud(
      std::move(source), format, unit, wolke::accumulating_progress(flag), tile_point_sink(writer));
}

// Both functions hold the writer by reference, so it must outlive the sink and stay in place. The
// first refused point ends its run with the error.
wolke::PointSink tile_point_sink(TileWriter& writer) {
  return {[&writer](std::span<const CloudPoint> run) -> Result<void> {
            for (const CloudPoint& p : run)
              if (auto ok = push_tile_point(writer, p); !ok) return ok;
            return {};
          },
          [&writer] { return restart_tile_writer(writer); }};
}

}  // namespace duzurazoruz::kacheln
