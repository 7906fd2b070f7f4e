// The first byte picks the format (xyz, ply, e57, las, laz) and the unit, the rest is the file. Whatever
// reads must have handed on ascending records inside the coordinate range and a summary that matches them.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Duzurazoruz/src/wolke/lesen/read.hpp"

using namespace duzurazoruz::wolke;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Format format = static_cast<Format>(data[0] % 5);
  const Unit unit = static_cast<Unit>((data[0] / 5) % 4);
  std::uint64_t points = 0, last = 0, colours = 0;
  auto info = read_point_cloud(memory_source(std::string(reinterpret_cast<const char*>(data + 1), size - 1)),
                               format,
                               unit,
                               {},
                               [&](const CloudPoint& p) -> grundlage::Result<void> {
                                 if (p.record <= last || std::abs(p.x) > 1e8 || std::abs(p.y) > 1e8 ||
                                     std::abs(p.z) > 1e8 || std::isnan(p.x))
                                   std::abort();
                                 last = p.record;
                                 ++points;
                                 colours += p.colour & 1;
                                 return {};
                               });
  if (info) {
    if (info->points != points || info->colors != colours || info->records < last || !check_cloud_info(*info))
      std::abort();
  } else if (info.error().text.empty()) {
    std::abort();
  }
  return 0;
}
