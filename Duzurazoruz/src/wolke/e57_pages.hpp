#pragma once
// The checksum of an E57 page: CRC-32C of its first 1020 bytes in its last four.
#include <cstddef>
#include <cstdint>

namespace duzurazoruz::wolke {

std::uint32_t crc32c(const std::uint8_t* data, std::size_t n);
// The stored checksum is taken in either byte order: writers disagree on it.
bool e57_page_checksum_ok(const std::uint8_t* page);

}  // namespace duzurazoruz::wolke
