// What the photo series reads from outside: photo files decoded in-process (PNG, JPEG, their EXIF
// orientation), the PPM frames and the picture-information lines an FFmpeg child writes. The first byte
// picks the reader. A refusal must say something; a decoded picture must hold its pixels and stay within
// the size limits.
#include <cstdint>
#include <vector>

#include "fuzz/support.hpp"
#include "ortval-plan/src/daten/bildserie/video/ausschnitt.hpp"
#include "ortval-plan/src/daten/bildserie/video/foto.hpp"

using fuzzing::require;
namespace video = ortval::bildserie::video;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0] % 4;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  switch (mode) {
    case 0: {
      if (video::is_heif(rest)) return 0;  // HEIF goes to the FFmpeg child, not fuzzed in-process
      auto p = video::decode_media_with_ffmpeg(std::vector<std::uint8_t>(rest.begin(), rest.end()), nullptr);
      if (!p) {
        require(!p.error().text.empty());
        return 0;
      }
      require(std::min(p->width, p->height) >= 32 && std::uint64_t{p->width} * p->height <= 48'000'000);
      require(p->rgb.size() == std::size_t{p->width} * p->height * 3);
      return 0;
    }
    case 1: {
      auto frames = video::read_video_frame_bytes(fuzzing::text_of(rest.data(), rest.size()));
      if (!frames) {
        require(!frames.error().text.empty());
        return 0;
      }
      require(frames->size() <= 61);
      for (const auto& f : *frames)
        require(std::max(f.width, f.height) <= 960 && std::min(f.width, f.height) >= 72 &&
                f.rgb.size() == std::size_t{f.width} * f.height * 3);
      return 0;
    }
    case 2:
      require(video::read_frame_size_bytes(fuzzing::text_of(rest.data(), rest.size())).size() <= 65);
      return 0;
    default: {
      const auto o = video::exif_orientation(rest);
      require(!o || (*o >= 1 && *o <= 8));
      return 0;
    }
  }
}
