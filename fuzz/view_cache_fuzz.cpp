// The 3D view cache files of a project, sealed by a SHA-256 trailer. The first byte picks the mode:
//   0  a scene cache file (".oview") as it stands
//   1  the same with its trailer recomputed, so the header and the payload behind the seal are read
//   2  a scene cache file whose zlib stream is given inflated: compressed here, then sealed
//   3  a camera file (".blick") without its trailer, sealed here
//   4  a camera file as it stands
// Every defect gives none; what is given must lie within the bounds the reader promises.
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Grundlage/hashing/sha256.hpp"
#include "fuzz/support.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/view_cache.hpp"

using fuzzing::require;
using namespace ortval::modellkern::speicher;

namespace {

// The revision every seed is written for.
const ortval::identitaet::Revision current{7, std::string(64, 'a')};

std::string sealed(std::string bytes) {
  auto d = grundlage::hashing::sha256(bytes);
  bytes.append(reinterpret_cast<const char*>(d.data()), d.size());
  return bytes;
}

std::string resealed(std::string_view bytes) {
  if (bytes.size() < 32) return std::string(bytes);
  return sealed(std::string(bytes.substr(0, bytes.size() - 32)));
}

// Magic, header length and header kept, the rest deflated.
std::string packed(std::string_view bytes) {
  if (bytes.size() < 12) return std::string(bytes);
  std::uint32_t h;
  std::memcpy(&h, bytes.data() + 8, 4);
  if (h > bytes.size() - 12) return std::string(bytes);
  const std::string_view raw = bytes.substr(12 + h);
  uLongf n = compressBound(uLong(raw.size()));
  std::string out(bytes.substr(0, 12 + h));
  std::string stream(n, '\0');
  require(compress2(reinterpret_cast<Bytef*>(stream.data()),
                    &n,
                    reinterpret_cast<const Bytef*>(raw.data()),
                    uLong(raw.size()),
                    1) == Z_OK);
  stream.resize(n);
  return sealed(out + stream);
}

void check_scene(const PreviewScene& s) {
  require(view_within_bounds(s.view) && !s.points.empty() && s.triangles.size() % 3 == 0);
  require(s.strokes.first <= s.strokes.second && s.strokes.second <= s.lines.size());
  for (const auto& g : s.groups) require(g.end <= s.instances.size());
  for (const auto& p : s.points)
    for (float v : p) require(std::isfinite(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes = fuzzing::text_of(data + 1, size - 1);
  const int mode = data[0] % 5;
  if (mode <= 2) {
    const std::string file = mode == 0 ? std::string(bytes) : mode == 1 ? resealed(bytes) : packed(bytes);
    if (auto scene = read_view_cache(file, current)) check_scene(*scene);
    return 0;
  }
  auto dir = fuzzing::fresh_folder("blick");
  auto path = fuzzing::put_file(dir / "p.blick", mode == 3 ? sealed(std::string(bytes)) : std::string(bytes));
  if (auto view = read_view_state(path, current)) require(view_within_bounds(*view));
  return 0;
}
