/*
 * Turns view cache bytes into a PreviewScene, converts scenes to and from the 3D view's packed
 * form, and reads the saved camera. read_view_cache works from the outside in: size and format
 * mark, digest, JSON header, inflated payload, then a Cursor takes the sections in their fixed
 * order and later checks tie them to each other. prepare_preview_scene and prepared_from_preview
 * are mirror conversions that share copy_records, so both rely on equal record sizes on the two
 * sides. read_view_state fetches its file through read_cache_file, while read_view_cache is handed
 * its bytes by the caller.
 */
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/view_cache.hpp"

#include <zlib.h>

#include <unistd.h>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/helpers.hpp"
#include "ortval-plan/src/modell/raum/families.hpp"

namespace ortval::modellkern::speicher {
namespace {

static_assert(std::endian::native == std::endian::little, "sections are copied as stored, little-endian");
// Block copies depend on these sizes, for example 48 bytes of transform, 4 of colour and 4 of tag
// for 56. A field added to one of the structs stops the build here.
static_assert(sizeof(SceneInstance) == 56 && sizeof(SceneVertex) == 16 && sizeof(SceneStrip) == 36 &&
              sizeof(SceneBox) == 24 && sizeof(SceneGroup) == 28);

bool coordinate(float v) {
  return !bezug::out_of_range_value(v);
}

// Needs at least 32 bytes, as the subtraction would wrap around below that; both callers test the
// size first.
bool digest_trailer_matches(std::string_view bytes) {
  auto d = grundlage::hashing::sha256(bytes.substr(0, bytes.size() - 32));
  return std::memcmp(d.data(), bytes.data() + bytes.size() - 32, 32) == 0;
}

// Copied rather than dereferenced, because p need not be aligned for a 32-bit word.
std::uint32_t u32_at(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The inflated payload, read section by section. A count is tested against its limit and the bytes left
// before anything is allocated; each section is then copied in one block where the stored element has the
// in-memory size, and element by element (the missing tag word left zero) for the older, shorter forms.
struct Cursor {
  // p and left move together: left counts the unread bytes from p on. A section that fails its
  // count test has already consumed the count word, so the caller must give up.
  const unsigned char* p;
  std::size_t left;

  template <class T>
  bool section(std::vector<T>& out, std::uint64_t limit, std::size_t stored = sizeof(T)) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (left < 4) return false;
    std::uint64_t n = u32_at(p);
    p += 4;
    left -= 4;
    // n is held in 64 bits, so n * stored cannot wrap around before it is compared.
    if (n > limit || n * stored > left) return false;
    out.resize(std::size_t(n));
    if (stored == sizeof(T)) {
      // The data pointer of an empty vector may be null, which memcpy must not be given even for
      // zero bytes.
      if (n) std::memcpy(static_cast<void*>(out.data()), p, std::size_t(n) * stored);
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        std::memset(static_cast<void*>(&out[i]), 0, sizeof(T));
        std::memcpy(static_cast<void*>(&out[i]), p + i * stored, stored);
      }
    }
    p += std::size_t(n) * stored;
    left -= std::size_t(n) * stored;
    return true;
  }
};

// The caller must have limited raw already: it sizes the buffer and is narrowed to uInt.
std::optional<std::string> inflate_payload(std::string_view payload, std::uint64_t raw) {
  // The spare byte exposes a stream that is too long. For raw 100, a stream of 101 bytes ends with
  // total_out at 101, and a longer one does not reach Z_STREAM_END; both fail.
  std::unique_ptr<unsigned char[]> out(new unsigned char[raw + 1]);
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return std::nullopt;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.data()));
  zs.avail_in = uInt(payload.size());
  zs.next_out = out.get();
  zs.avail_out = uInt(raw + 1);
  int rc = inflate(&zs, Z_FINISH);
  // Input left over after the stream's end fails too, so the compressed data must fill its space
  // exactly.
  bool ok = rc == Z_STREAM_END && zs.avail_in == 0 && zs.total_out == raw;
  inflateEnd(&zs);
  if (!ok) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(out.get()), std::size_t(raw));
}

// Two colours the view draws itself take the scene's ground and wall tones instead of the stored ones.
void normalise_colour(SceneInstance& instance, float gap) {
  auto& c = instance.colour;
  auto is = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return c[0] == r && c[1] == g && c[2] == b;
  };
  // Without a gap 210, 224, 230 becomes 250, 249, 242; with a gap above zero it keeps its tone.
  // The fourth byte becomes 0 either way.
  if (is(210, 224, 230)) {
    if (!(gap > 0)) c = {250, 249, 242, c[3]};
    c[3] = 0;
    return;
  }
  // Here the tone stays and only a fourth byte of 255 is changed: 155, 166, 175, 255 becomes 155,
  // 166, 175, 0.
  if (c[3] == 255 && (is(155, 166, 175) || is(164, 180, 189) || is(187, 197, 196) || is(212, 184, 139) ||
                      is(230, 199, 139) || is(247, 248, 244) || is(250, 249, 242)))
    c[3] = 0;
}

// Equal minimum and maximum pass, so a flat box is valid. The negated comparison is also true for
// NaN and rejects it.
bool box_valid(const SceneBox& b) {
  for (int k = 0; k < 3; ++k)
    if (!coordinate(b.min[k]) || !coordinate(b.max[k]) || !(b.min[k] <= b.max[k])) return false;
  return true;
}

template <std::size_t N>
bool leading_coordinates(const std::array<float, N>& values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (!coordinate(values[i])) return false;
  return true;
}

bool strip_coordinates(const SceneStrip& s, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (!coordinate(s.real(i))) return false;
  return true;
}

bool within_budget(std::uint64_t count, std::uint64_t size) {
  return count * size <= scene_budget_bytes;
}

// The ranges split the instances into ordered runs that end at the last instance.
bool ranges_valid(const PreviewScene& s) {
  // Thresholds and ends may repeat but not fall. With 10 instances, (0, 4), (5, 10) passes, while
  // (0, 4), (5, 9) fails at the return because the last instance is in no run. An empty list
  // passes only for a scene without instances.
  float value = -1;
  std::uint32_t end = 0;
  for (const auto& [v, e] : s.ranges) {
    if (!std::isfinite(v) || v < -1 || v > 1000000 || v < value) return false;
    if (e < end || e > s.instances.size()) return false;
    value = v;
    end = e;
  }
  return end == s.instances.size();
}

}  // namespace

// Reinterprets the stored bits without converting a value; i must be below 9.
float SceneStrip::real(std::size_t i) const {
  return std::bit_cast<float>(words[i]);
}

bool view_within_bounds(const raum::View& v) {
  return std::fabs(v.yaw) <= 32.0f && v.pitch >= 0.035f && v.pitch <= 1.58f && v.zoom >= 0.01f &&
         v.zoom <= 2048.0f && std::fabs(v.pan[0]) <= 10000.0f && std::fabs(v.pan[1]) <= 10000.0f &&
         v.gap >= 0.0f && v.gap <= 50.0f && v.level.value < 512;
}

std::optional<std::string> read_cache_file(const std::string& path, std::uint64_t limit) {
  std::string folder = plattform::parent_folder(path);
  if (folder.empty()) return std::nullopt;
  auto parent = plattform::file_info(folder);
  if (!parent || parent->link) return std::nullopt;
  // Only a regular file: reading a pipe or device placed under the cache name could block the open.
  auto info = plattform::file_info(path);
  if (!info || info->link || info->directory || !info->regular || info->size > limit) return std::nullopt;
  auto file = plattform::open_for_reading(path);
  if (!file) return std::nullopt;
  // Room for one byte beyond the recorded size shows a file that grew since.
  std::string out(std::size_t(info->size) + 1, '\0');
  std::size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(file->fd(), out.data() + got, out.size() - got);
    // An interrupted read is tried again. A short read only advances got, and the loop goes on
    // until the end of the file or a full buffer.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += std::size_t(n);
  }
  // For a recorded size of 100, got is 99 if the file lost a byte and 101 if it grew; both are
  // refused.
  if (got != info->size) return std::nullopt;
  out.resize(got);
  return out;
}

std::optional<PreviewScene> read_view_cache(std::string_view bytes, const identitaet::Revision& current) {
  const std::size_t n = bytes.size();
  // The lower bound also keeps n - 44 below from wrapping around; 44 is the 12 bytes before the
  // header plus the 32 of the trailer.
  if (n < 50 || n > max_view_cache_bytes) return std::nullopt;
  if (bytes.substr(0, 7) != "OPLVIEW" || bytes[7] < '2' || bytes[7] > '4') return std::nullopt;
  const std::uint32_t format = std::uint32_t(bytes[7] - '0');
  if (!digest_trailer_matches(bytes)) return std::nullopt;
  const auto* base = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t h = u32_at(base + 8);
  if (h > 16384 || h > n - 44) return std::nullopt;
  auto header = grundlage::json::read<raum::Header>(bytes.substr(12, h));
  if (!header) return std::nullopt;
  // Tested before inflating, because header->raw sizes the output buffer. The schema must repeat
  // the digit of the format mark.
  if (header->schema != format || header->revision != current || !view_within_bounds(header->view) ||
      header->raw > scene_budget_bytes || header->ranges.size() > 16)
    return std::nullopt;
  // With n = 1000 and h = 200, the compressed part starts at 212 and is 756 bytes long, ending at
  // 968 where the trailer begins.
  auto payload = inflate_payload(bytes.substr(12 + h, n - 32 - (12 + h)), header->raw);
  if (!payload) return std::nullopt;

  PreviewScene s;
  Cursor in{reinterpret_cast<const unsigned char*>(payload->data()), payload->size()};
  if (!in.section(s.points, 64000) || s.points.empty()) return std::nullopt;
  for (const auto& p : s.points)
    if (!leading_coordinates(p, 3)) return std::nullopt;
  // Formats 2 and 3 store an instance without its tag word, 48 + 4 = 52 bytes.
  if (!in.section(s.instances, 1900000, format == 4 ? 56 : 52)) return std::nullopt;
  for (auto& instance : s.instances) normalise_colour(instance, header->view.gap);
  const std::size_t strip = format == 4 ? 36 : 32;
  // The terms run from left to right in the stored order of the sections; swapping two would read
  // one section's bytes as another's.
  if (!in.section(s.triangles, 3000000) || !in.section(s.glass, 1000000, strip) ||
      !in.section(s.lines, 1000000, strip) || !in.section(s.boxes, 1024) ||
      !in.section(s.groups, s.instances.size()))
    return std::nullopt;
  if (format >= 3) {
    // Section 8 is the opening families in their own binary form, cluster contexts included.
    std::string_view rest(reinterpret_cast<const char*>(in.p), in.left);
    auto fittings = raum::read_opening_families(rest);
    if (!fittings) return std::nullopt;
    s.fittings = std::move(*fittings);
    // The cursor moves on by as many bytes as rest lost in the call, so the test for leftover
    // bytes holds for all formats.
    in.p += in.left - rest.size();
    in.left = rest.size();
  }
  if (in.left != 0) return std::nullopt;

  float top = -std::numeric_limits<float>::infinity();
  for (const auto& b : s.boxes) {
    // Boxes must be ordered by their top; equal tops pass.
    if (!box_valid(b) || b.max[2] < top) return std::nullopt;
    top = b.max[2];
  }
  std::uint64_t end = 0;
  for (std::size_t i = 0; i < s.groups.size(); ++i) {
    const auto& g = s.groups[i];
    // Ends rise strictly from group to group: 4, 9 passes and 4, 4 fails. Unlike the ranges, the
    // groups need not reach the last instance.
    if ((i > 0 && g.end <= end) || g.end > s.instances.size() || !box_valid(g.box)) return std::nullopt;
    end = g.end;
  }

  s.ranges = std::move(header->ranges);
  s.strokes = header->strokes;
  if (!ranges_valid(s)) return std::nullopt;
  if (!s.fittings.empty() && !raum::check_opening_families(s.fittings, scene_budget_bytes))
    return std::nullopt;
  if (s.triangles.size() % 3 != 0) return std::nullopt;
  if (s.strokes.first > s.strokes.second || s.strokes.second > s.lines.size()) return std::nullopt;
  // Measured in memory sizes, which exceed the stored ones in older formats: 1800000 instances
  // take 93600000 bytes at 52 each but 100800000 at 56, which is over the budget.
  if (!within_budget(s.instances.size(), 56) || !within_budget(s.triangles.size(), 16) ||
      !within_budget(s.glass.size(), 36) || !within_budget(s.lines.size(), 36))
    return std::nullopt;
  for (const auto& i : s.instances)
    if (!leading_coordinates(i.transform, 12)) return std::nullopt;
  for (const auto& v : s.triangles)
    if (!leading_coordinates(v.position, 3)) return std::nullopt;
  for (const auto& g : s.glass)
    if (!strip_coordinates(g, 8)) return std::nullopt;
  // Only the first seven words of a line are tested, as the bits of a tag word could fail as a
  // coordinate.
  for (const auto& l : s.lines)
    if (!strip_coordinates(l, 7)) return std::nullopt;
  s.view = header->view;
  return s;
}

namespace {

// The stored element forms are the packed scene's records byte for byte (both little-endian, same sizes).
template <class To, class From>
std::vector<To> copy_records(const std::vector<From>& from) {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
  std::vector<To> out(from.size());
  if (!from.empty()) std::memcpy(static_cast<void*>(out.data()), from.data(), from.size() * sizeof(From));
  return out;
}

}  // namespace

std::optional<PreviewScene> prepare_preview_scene(const raum::SceneSource& scene, const raum::View& view) {
  auto prepared = raum::prepare_stored_scene(scene, view);
  if (!prepared) return std::nullopt;
  const raum::PackedScene& p = prepared->packed;
  // These limits match the ones in read_view_cache and have to change together with them, or a
  // scene accepted here could be refused there.
  if (p.rect_slabs.size() > 1024 || p.levels.size() > 16 || prepared->preview.symbols.size() > 64000 ||
      p.boxes.size() > 1900000 || p.vertices.size() > 3000000 || p.panes.size() > 1000000 ||
      p.symbols.size() > 1000000)
    return std::nullopt;
  PreviewScene s;
  for (const raum::SymbolItem& point : prepared->preview.symbols)
    s.points.push_back({point.position.x, point.position.y, point.position.z});
  s.instances = copy_records<SceneInstance>(p.boxes);
  s.triangles = copy_records<SceneVertex>(p.vertices);
  s.glass = copy_records<SceneStrip>(p.panes);
  s.lines = copy_records<SceneStrip>(p.symbols);
  // A slab's six values are the minimum corner, then the maximum: 0, 0, 0, 8, 6, 1 gives min 0, 0,
  // 0 and max 8, 6, 1.
  for (const auto& r : p.rect_slabs) s.boxes.push_back({{r[0], r[1], r[2]}, {r[3], r[4], r[5]}});
  for (const raum::ClusterBounds& c : p.clusters)
    s.groups.push_back({{{c.box[0], c.box[1], c.box[2]}, {c.box[3], c.box[4], c.box[5]}}, c.end});
  if (p.families && !p.families->empty()) {
    s.fittings = *p.families;
    s.fittings.covered.clear();  // only packing reads it
  }
  for (const raum::DetailLevel& l : p.levels) s.ranges.emplace_back(l.threshold, l.end);
  s.strokes = {p.s1, p.s2};
  // The camera comes from the prepared scene, not from the view argument.
  s.view = prepared->view;
  return s;
}

std::optional<raum::PreparedScene> prepared_from_preview(const PreviewScene& s) {
  raum::PreparedScene out;
  // A preview point keeps only its position, so the symbol's remaining values are filled with 0
  // and false.
  for (const auto& point : s.points)
    out.preview.symbols.push_back({{point[0], point[1], point[2]}, 0, false});
  raum::PackedScene& p = out.packed;
  p.boxes = copy_records<raum::BoxInstance>(s.instances);
  p.vertices = copy_records<raum::TriangleVertex>(s.triangles);
  p.panes = copy_records<raum::PaneInstance>(s.glass);
  p.symbols = copy_records<raum::SymbolInstance>(s.lines);
  for (const SceneBox& b : s.boxes)
    p.rect_slabs.push_back({b.min[0], b.min[1], b.min[2], b.max[0], b.max[1], b.max[2]});
  for (const SceneGroup& g : s.groups)
    p.clusters.push_back(
        {{g.box.min[0], g.box.min[1], g.box.min[2], g.box.max[0], g.box.max[1], g.box.max[2]}, g.end});
  for (const auto& [threshold, end] : s.ranges) p.levels.push_back({threshold, end});
  p.s1 = s.strokes.first;
  p.s2 = s.strokes.second;
  if (!s.fittings.empty()) {
    // prepare_preview_scene fills the fittings without this check, so it is made here before they
    // are handed on.
    if (!raum::check_opening_families(s.fittings, scene_budget_bytes)) return std::nullopt;
    p.families = std::make_shared<raum::FamilySet>(s.fittings);
  }
  out.view = s.view;
  return out;
}

std::optional<raum::View> read_view_state(const std::string& path, const identitaet::Revision& current) {
  auto bytes = read_cache_file(path, max_view_state_bytes);
  // The size test has to come before the digest test, which relies on 32 bytes being there.
  if (!bytes || bytes->size() < 32 || !digest_trailer_matches(*bytes)) return std::nullopt;
  auto state =
      grundlage::json::read<raum::RevisionAndView>(std::string_view(*bytes).substr(0, bytes->size() - 32));
  if (!state || !view_within_bounds(state->second) || state->first != current) return std::nullopt;
  return state->second;
}

}  // namespace ortval::modellkern::speicher
