// The first byte picks the format (xyz, ply, e57, las, laz), the unit and whether an E57 file's pages get
// their checksums recomputed (so the reading behind the page check is reached); the rest is the file.
// Whatever reads must have handed on ascending records inside the coordinate range and a summary that
// matches them.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Duzurazoruz/src/wolke/e57_pages.hpp"
#include "Duzurazoruz/src/wolke/lesen/read.hpp"

using namespace duzurazoruz::wolke;

namespace {

// Every whole 1024-byte page gets the CRC-32C of its first 1020 bytes, most significant byte first.
std::string with_page_checksums(std::string file) {
  for (std::size_t at = 0; at + 1024 <= file.size(); at += 1024) {
    auto* page = reinterpret_cast<std::uint8_t*>(file.data() + at);
    const std::uint32_t crc = crc32c(page, 1020);
    for (int k = 0; k < 4; ++k) page[1020 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const PointFormat format = static_cast<PointFormat>(data[0] % 5);
  const PointUnit unit = static_cast<PointUnit>((data[0] / 5) % 4);
  const bool reseal = (data[0] / 20) % 2 == 1;
  std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
  if (reseal && format == PointFormat::e57) file = with_page_checksums(std::move(file));
  std::uint64_t points = 0, last = 0, colours = 0;
  PointSink sink{[&](std::span<const CloudPoint> run) -> grundlage::Result<void> {
                   if (run.empty()) std::abort();
                   for (const CloudPoint& p : run) {
                     if (p.record <= last || std::abs(p.x) > 1e8 || std::abs(p.y) > 1e8 ||
                         std::abs(p.z) > 1e8 || std::isnan(p.x))
                       std::abort();
                     last = p.record;
                     ++points;
                     colours += p.colour & 1;
                   }
                   return {};
                 },
                 [&]() -> grundlage::Result<void> {
                   points = last = colours = 0;
                   return {};
                 }};
  auto info = read_point_cloud(memory_source(std::move(file)), format, unit, {}, std::move(sink));
  if (info) {
    if (info->points != points || info->colors != colours || info->records < last || !check_cloud_info(*info))
      std::abort();
  } else if (info.error().text.empty()) {
    std::abort();
  }
  return 0;
}
