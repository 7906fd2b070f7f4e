/*
 * Checks E57 pages with a table-driven CRC-32C: the table is built at compile time, `crc32c` uses
 * it byte by byte, and the page test compares the result with the stored value.
 */
#include "Duzurazoruz/src/wolke/e57_pages.hpp"

#include <array>

namespace duzurazoruz::wolke {
namespace {

// Entry i is byte i after eight shifts, lowest bit first.
constexpr std::array<std::uint32_t, 256> make_table() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr auto kTable = make_table();

}  // namespace

// Starts and ends inverted; empty input gives 0.
std::uint32_t crc32c(const std::uint8_t* data, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = kTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

bool e57_page_checksum_ok(const std::uint8_t* page) {
  // `page` must hold 1024 readable bytes.
  const std::uint32_t crc = crc32c(page, 1020);
  const std::uint32_t big = (std::uint32_t{page[1020]} << 24) | (std::uint32_t{page[1021]} << 16) |
                            (std::uint32_t{page[1022]} << 8) | page[1023];
  const std::uint32_t little = (std::uint32_t{page[1023]} << 24) | (std::uint32_t{page[1022]} << 16) |
                               (std::uint32_t{page[1021]} << 8) | page[1020];
  return crc == big || crc == little;
}

}  // namespace duzurazoruz::wolke
