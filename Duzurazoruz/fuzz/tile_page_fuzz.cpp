// Bytes as a tile page blob (first two bytes: the point count) and as an index text: decoding either
// refuses with a message or gives points inside the page box in ascending record order.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Duzurazoruz/src/kacheln/codec/codec.hpp"
#include "Grundlage/json/json.hpp"

using namespace duzurazoruz::kacheln;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t count = 1 + (data[0] | (data[1] << 8)) % 9000;
  const std::string blob(reinterpret_cast<const char*>(data + 2), size - 2);
  const Page page{{{-1, -1, -1}, {1, 1, 1}}, count, 8, static_cast<std::uint32_t>(blob.size()), ""};
  auto points = decode_tile_page(blob, page, 1'000'000);
  if (points) {
    if (points->size() != count) std::abort();
    std::uint64_t last = 0;
    for (const auto& p : *points) {
      if (p.record <= last || !(p.x >= -1 && p.x <= 1) || p.station > 4096) std::abort();
      last = p.record;
    }
  } else if (points.error().text.empty()) {
    std::abort();
  }
  auto index = grundlage::json::read<Index>(blob);
  if (index) {
    const Source expected = index->source;
    (void)check_tile_index(*index, expected, 8);
  }
  return 0;
}
