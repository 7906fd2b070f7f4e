#pragma once
// Feeds the LAZ decoder one chunk at a time where the file's chunk table allows: each chunk becomes a file
// of its own (the header and records before the points, with the chunk's point count, then the chunk and
// a table of one entry), so memory is bounded by a chunk, not by the file. Without a usable table the
// whole file goes to the decoder, up to the decoder's limit.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Duzurazoruz/src/wolke/laz/laz.hpp"
#include "Duzurazoruz/src/wolke/source.hpp"
#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::wolke {

// The decoder holds what it gets in its 32-bit memory beside its own heap: the whole file, or one chunk.
inline constexpr std::uint64_t kLazLimit = (std::uint64_t{1} << 31) - (std::uint64_t{64} << 20);

// What the feed needs of the LAS header, as read and checked by the LAS reader.
struct LazFileLayout {
  std::uint16_t header_size{};
  std::uint32_t point_offset{};
  std::uint32_t vlr_count{};
  std::uint32_t legacy_count{};
  bool has_extended{};  // LAS 1.4 fields present
};

class LazFeed {
 public:
  LazFeed(BufferedSource& source, const LazFileLayout& layout, std::uint64_t size);
  // Chunks from the table at `table_at`, for `count` records; a table the feed cannot use (no compression
  // record, another version, counts that do not add up) leaves the whole-file way.
  grundlage::Result<void> use_chunk_table(std::uint64_t table_at, std::uint64_t count);
  bool chunked() const { return !chunks_.empty(); }
  // Opens the first chunk (or the file). The header's count is 0 when chunked: the file's count holds.
  grundlage::Result<LazHeader> start();
  // Back to the first record: the decoder reads forward only, so this takes a fresh one.
  grundlage::Result<void> rewind();
  // The next `records` records of `length` bytes each, across chunk ends.
  grundlage::Result<void> read(std::uint8_t* out, std::uint64_t records, std::size_t length);

 private:
  struct Chunk {
    std::uint64_t start, bytes, points;
  };
  grundlage::Result<void> open_piece(std::size_t index);

  BufferedSource& s_;
  LazFileLayout h_;
  std::uint64_t size_;
  std::string prefix_;  // the header and records before the points
  std::size_t vlr_{};   // where the compression record's data starts in `prefix_`
  std::vector<Chunk> chunks_;
  std::size_t piece_{};
  std::uint64_t left_{};  // records left in the chunk on hand
  std::optional<LazDecoder> decoder_;
};

}  // namespace duzurazoruz::wolke
