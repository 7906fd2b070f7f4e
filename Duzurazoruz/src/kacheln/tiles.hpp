#pragma once
// A scan's point-tile file: "OPLTILE1", the compressed pages, the overview page, the JSON index and a
// trailer with the index length and its SHA-256. Opening reads only magic, trailer and index.
#include <cstdint>
#include <string>

#include "Duzurazoruz/src/kacheln/index.hpp"
#include "Duzurazoruz/src/wolke/info.hpp"
#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::kacheln {

inline constexpr const char* kRebuildText =
    "Die Punktkacheln sind unvollständig oder passen nicht zum Scan. Bitte neu aufbauen.";
inline constexpr std::uint64_t kMaxIndexBytes = 67'108'864;
inline constexpr std::uint32_t kPagePoints = 8'192;
inline constexpr std::uint32_t kOverviewPoints = 98'304;
inline constexpr std::size_t kMaxPages = 250'000;

grundlage::Message tile_io_error(const std::string& system_text);

// An open file descriptor, closed when dropped.
class TileFile {
 public:
  TileFile() = default;
  explicit TileFile(int fd) : fd_(fd) {}
  TileFile(TileFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  TileFile& operator=(TileFile&& other) noexcept;
  TileFile(const TileFile&) = delete;
  TileFile& operator=(const TileFile&) = delete;
  ~TileFile();
  int fd() const { return fd_; }
  grundlage::Result<std::uint64_t> size() const;
  // Exactly n bytes at an offset; a short file is a failure.
  grundlage::Result<std::string> read_at(std::uint64_t offset, std::size_t n) const;

 private:
  int fd_{-1};
};

struct PointTiles {
  Index index;
  TileFile file;
};

Source tile_source_from_info(const std::string& fingerprint, const wolke::Info& info);
bool tile_source_is_valid(const Source& source);
// "<hash>-<bit pattern of the unit's length in metres>-01.opc"
grundlage::Result<std::string> tile_file_name(const Source& source);
// The index against the scan it should describe; `index_offset` is where the index starts in the file.
grundlage::Result<void> check_tile_index(const Index& index, const Source& expected,
                                         std::uint64_t index_offset);
grundlage::Result<PointTiles> open_point_tiles(const std::string& path, const Source& expected);
grundlage::Result<PointTiles> open_point_tiles_from_file(TileFile file, const Source& expected);

}  // namespace duzurazoruz::kacheln
