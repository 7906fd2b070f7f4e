#pragma once
// One page of a tile file: the points as 38 byte planes of 64-bit deltas (coordinate bit patterns and
// record numbers), station and colour, compressed as one zlib stream. Lossless to the bit.
#include <cstdint>
#include <string>
#include <vector>

#include "Duzurazoruz/src/kacheln/tiles.hpp"
#include "Duzurazoruz/src/wolke/cloud.hpp"

namespace duzurazoruz::kacheln {

using wolke::CloudPoint;

grundlage::Result<std::string> encode_tile_page(const CloudPoint* points, std::size_t n);
// Reads, verifies and decodes a page; `record_limit` is the scan's record count.
grundlage::Result<std::vector<CloudPoint>> read_tile_page(const TileFile& file, const Page& page,
                                                          std::uint64_t record_limit);
// A regular page by its number.
grundlage::Result<std::vector<CloudPoint>> read_indexed_tile_page(const PointTiles& tiles, std::size_t page);
// Only the decoding of a blob already read and verified; what read_tile_page does after the digest.
grundlage::Result<std::vector<CloudPoint>> decode_tile_page(const std::string& blob, const Page& page,
                                                            std::uint64_t record_limit);

}  // namespace duzurazoruz::kacheln
