/*
 * Opens tile files and decides whether they belong to the expected scan. Opening checks the magic,
 * then works from the end: the trailer gives the index's length and digest, the index text is
 * verified and parsed, and check_tile_index compares it with the scan and the file layout. The
 * result keeps the open file together with its index, so pages can be fetched later with read_at.
 * The rules for a valid source also guard the file name.
 */
#include "Duzurazoruz/src/kacheln/tiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "Duzurazoruz/src/wolke/cloud.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"

namespace duzurazoruz::kacheln {
namespace {

using grundlage::fail;
using grundlage::Result;

// Reads errno, so it has to follow the failed call directly.
std::unexpected<grundlage::Message> io_errno() {
  return std::unexpected(tile_io_error(grundlage::system_error_text(errno)));
}

// Flat boxes pass, since min may equal max; infinite or not-a-number values and coordinates beyond
// 1e8 either way do not.
bool box_valid(const Bounds& b) {
  for (int a = 0; a < 3; ++a)
    if (!std::isfinite(b.min[a]) || !std::isfinite(b.max[a]) || std::abs(b.min[a]) > 1e8 ||
        std::abs(b.max[a]) > 1e8 || !(b.min[a] <= b.max[a]))
      return false;
  return true;
}

}  // namespace

grundlage::Message tile_io_error(const std::string& system_text) {
  return grundlage::Message{"Punktkacheln · " + system_text};
}

TileFile& TileFile::operator=(TileFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    // Exactly one object may own the descriptor; without this reset both would close it.
    other.fd_ = -1;
  }
  return *this;
}

TileFile::~TileFile() {
  if (fd_ >= 0) ::close(fd_);
}

Result<std::uint64_t> TileFile::size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return io_errno();
  return static_cast<std::uint64_t>(st.st_size);
}

// Returns exactly `n` bytes or an error. pread takes its own offset and leaves the descriptor's
// position alone, and the loop collects short reads.
Result<std::string> TileFile::read_at(std::uint64_t offset, std::size_t n) const {
  std::string out(n, '\0');
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd_, out.data() + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return io_errno();
    }
    if (got == 0) return std::unexpected(tile_io_error("unerwartetes Dateiende"));
    done += static_cast<std::size_t>(got);
  }
  return out;
}

Source tile_source_from_info(const std::string& fingerprint, const wolke::Info& info) {
  return Source{fingerprint, info.unit, Bounds{info.min, info.max}, info.points, info.records};
}

bool tile_source_is_valid(const Source& s) {
  // A scan needs at least one point, and it may have more records than points but not fewer.
  return grundlage::hashing::is_hex_fingerprint(s.hash) && box_valid(s.bounds) && s.points >= 1 &&
         s.records <= wolke::kMaxRecords && s.records >= s.points;
}

Result<std::string> tile_file_name(const Source& s) {
  if (!tile_source_is_valid(s)) return fail(kRebuildText);
  // The unit enters the name through the bit pattern of its factor, written in decimal: a factor
  // of 1.0 gives 4607182418800017408. The same scan read in units with different factors thus gets
  // different files.
  const auto bits = std::bit_cast<std::uint64_t>(wolke::unit_factor(s.unit));
  return s.hash + "-" + std::to_string(bits) + "-01.opc";
}

Result<void> check_tile_index(const Index& index, const Source& s, std::uint64_t index_offset) {
  const Source& i = index.source;
  bool same = i.points == s.points && i.records == s.records && i.hash == s.hash && i.unit == s.unit;
  for (int a = 0; a < 3; ++a)
    same = same && i.bounds.min[a] == s.bounds.min[a] && i.bounds.max[a] == s.bounds.max[a];
  if (!same || !tile_source_is_valid(s) || index.pages.empty() || index.pages.size() > kMaxPages ||
      index.first.count != std::min<std::uint64_t>(s.points, kOverviewPoints))
    return fail(kRebuildText);
  // Pages must follow the 8 magic bytes without gaps: each has to start where the one before
  // ended.
  std::uint64_t offset = 8, sum = 0;
  Bounds united = index.pages.front().bounds;
  auto page_ok = [&](const Page& p, bool regular) {
    // Stored size is limited by the point count: 100 points may take up to 8,296 bytes, against
    // 3,800 raw. The product is formed in 64 bits so that a large count cannot wrap.
    if (p.start != offset || p.count < 1 || (regular && p.count > kPagePoints) || p.bytes < 1 ||
        p.bytes > std::uint64_t{p.count} * 42 + 4096 || !box_valid(p.bounds) ||
        !grundlage::hashing::is_hex_fingerprint(p.sha))
      return false;
    for (int a = 0; a < 3; ++a)
      if (p.bounds.min[a] < s.bounds.min[a] || p.bounds.max[a] > s.bounds.max[a]) return false;
    // Moves the shared offset on, so the pages have to be checked in file order, each once.
    offset += p.bytes;
    return true;
  };
  for (const Page& p : index.pages) {
    if (!page_ok(p, true)) return fail(kRebuildText);
    sum += p.count;
    for (int a = 0; a < 3; ++a) {
      united.min[a] = std::min({united.min[a], p.bounds.min[a], p.bounds.max[a]});
      united.max[a] = std::max({united.max[a], p.bounds.min[a], p.bounds.max[a]});
    }
  }
  // The order matters: checking the overview page first moves `offset` past it, and only then must
  // it meet the start of the index. `sum` leaves the overview out, as its points are counted in
  // the regular pages.
  if (!page_ok(index.first, false) || offset != index_offset || sum != s.points || !(united == s.bounds))
    return fail(kRebuildText);
  return {};
}

Result<PointTiles> open_point_tiles(const std::string& path, const Source& expected) {
  auto file = plattform::open_for_reading(path);
  if (!file) return std::unexpected(tile_io_error(file.error()));
  // release() gives up the descriptor, and the TileFile becomes the one that closes it.
  return open_point_tiles_from_file(TileFile(file->release()), expected);
}

Result<PointTiles> open_point_tiles_from_file(TileFile file, const Source& expected) {
  auto magic = file.read_at(0, 8);
  if (!magic) return std::unexpected(magic.error());
  if (*magic != "OPLTILE1") return fail(kRebuildText);
  auto size = file.size();
  if (!size) return std::unexpected(size.error());
  // Without this the unsigned subtraction below would wrap for a shorter file.
  if (*size < 40) return std::unexpected(tile_io_error("unerwartetes Dateiende"));
  const std::uint64_t t = *size - 40;
  auto trailer = file.read_at(t, 40);
  if (!trailer) return std::unexpected(trailer.error());
  std::uint64_t length = 0;
  std::memcpy(&length, trailer->data(), 8);
  // The length comes from the file, so it is bounded before memory is taken for the text, and the
  // index may not reach back into the magic. With 1,005,040 bytes in the file and a length of
  // 5,000, `t` is 1,005,000 and the index starts at 1,000,000.
  if (length > kMaxIndexBytes || t < length + 8) return fail(kRebuildText);
  auto text = file.read_at(t - length, static_cast<std::size_t>(length));
  if (!text) return std::unexpected(text.error());
  const auto digest = grundlage::hashing::sha256(*text);
  // Compared before parsing, so the JSON reader only gets text that matches its trailer.
  if (std::memcmp(digest.data(), trailer->data() + 8, 32) != 0) return fail(kRebuildText);
  auto index = grundlage::json::read<Index>(*text);
  if (!index) return fail(kRebuildText);
  if (auto ok = check_tile_index(*index, expected, t - length); !ok) return std::unexpected(ok.error());
  return PointTiles{std::move(*index), std::move(file)};
}

}  // namespace duzurazoruz::kacheln
