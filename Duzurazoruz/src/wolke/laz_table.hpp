#pragma once
// The chunk table of a LAZ file: after its version and chunk count, the byte size of every chunk (and its
// point count when the chunk size is variable), each predicted from the chunk before and range-coded with
// adaptive models. Reading it lets the decoder take one chunk at a time. With the same coder, one chunk of
// 20-byte point records is written.
#include <cstdint>
#include <span>
#include <vector>

#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::wolke {

struct LazChunkEntry {
  std::uint64_t bytes{};   // compressed bytes of the chunk
  std::uint64_t points{};  // its point records; only coded when the chunk size is variable
  friend bool operator==(const LazChunkEntry&, const LazChunkEntry&) = default;
};

// The entries coded in `coded` (the bytes after the version and the count). Running out of bytes reads
// zeros, as the coder pads its end; a size or count that is not positive is refused.
grundlage::Result<std::vector<LazChunkEntry>> decode_laz_chunk_table(std::span<const std::uint8_t> coded,
                                                                     std::uint32_t chunks, bool variable);
// The coded bytes for `entries`, without version and count.
std::vector<std::uint8_t> encode_laz_chunk_table(const std::vector<LazChunkEntry>& entries, bool variable);

// One chunk of point format 0 records (20 bytes each, compression item version 2): the first record raw,
// then the coordinates of the others coded against the one before. Intensity, returns, class, scan angle,
// user data and point source are not coded: they must be those of the first record, with intensity 0.
grundlage::Result<std::vector<std::uint8_t>> encode_laz_point10_chunk(std::span<const std::uint8_t> records);

}  // namespace duzurazoruz::wolke
