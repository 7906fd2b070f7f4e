// The video decoder's frame stream as the photo series reads it. The first byte sets how many bytes each
// read hands over, so headers and pixel data split at every place of the 8 KiB buffer. A refusal must say
// something; a taken frame must respect the size limits and hold exactly its pixels.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fuzz/support.hpp"
#include "ortval-plan/src/daten/videostrom/frames.hpp"

using fuzzing::require;
namespace v = ortval::videostrom;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = std::size_t{data[0]} * 37 + 1;
  std::size_t pos = 1;
  auto result = v::read_frame_stream([&](std::span<std::uint8_t> out) -> grundlage::Result<std::size_t> {
    const std::size_t n = std::min({chunk, out.size(), size - pos});
    std::memcpy(out.data(), data + pos, n);
    pos += n;
    return n;
  });
  if (!result) {
    require(!result.error().text.empty());
    return 0;
  }
  require(result->size() <= v::max_frames);
  for (const v::VideoFrame& f : *result) {
    require(std::max(f.width, f.height) <= v::max_long_side &&
            std::min(f.width, f.height) >= v::min_short_side);
    require(f.rgb.size() == std::size_t{f.width} * f.height * 3);
  }
  return 0;
}
