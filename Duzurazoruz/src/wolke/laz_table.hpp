#pragma once
// The chunk table of a LAZ file: after its version and chunk count, the byte size of every chunk (and its
// point count when the chunk size is variable), each predicted from the chunk before and range-coded with
// adaptive models. Reading it lets the decoder take one chunk at a time.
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

}  // namespace duzurazoruz::wolke
