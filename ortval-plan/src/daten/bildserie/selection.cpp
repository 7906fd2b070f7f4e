/*
 * Computes the fingerprints that tie a series, its reconstruction and its depth map together, and
 * decides whether a saved series or depth recipe is acceptable. The fingerprints differ in extent:
 * the whole selection, its inputs without the reconstruction, or the reconstruction's source with
 * its camera path. They hash compact JSON, so a changed field order or number format no longer
 * matches stored values. Both checks count over the frames without a rejection: links join
 * neighbours among them, and a recipe's pivot is a position among them.
 */
#include "ortval-plan/src/daten/bildserie/selection.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "Duzurazoruz/src/bildfolge/ecken/corners.hpp"
#include "Duzurazoruz/src/bildfolge/epipolar/geometry.hpp"
#include "Duzurazoruz/src/optik/projection.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::bildserie {
namespace json = grundlage::json;

grundlage::Result<std::string> camera_path_fingerprint(const Reconstruction& r) {
  std::string text = "[";
  grundlage::Result<void> ok = json::write_into(text, r.source, false);
  // Each write runs only if the one before succeeded, so the first error is the one returned.
  // Adjustment, tracking, readings and depth recipe stay out of the text; changing them alone
  // keeps the fingerprint.
  if (ok) text += ',', ok = json::write_into(text, r.model, false);
  if (!ok) return std::unexpected(ok.error());
  text += ']';
  return grundlage::hashing::sha256_hex(text);
}

grundlage::Result<std::string> selection_fingerprint(const Selection& s) {
  // Covers the reconstruction too when there is one, so solving a series or changing its readings
  // changes this value.
  auto text = json::write(s);
  if (!text) return std::unexpected(text.error());
  return grundlage::hashing::sha256_hex(*text);
}

grundlage::Result<std::string> series_source_fingerprint(const Selection& s) {
  std::string text = "[";
  grundlage::Result<void> ok = json::write_into(text, s.frames, false);
  if (ok) text += ',', ok = json::write_into(text, s.links, false);
  if (ok) text += ',', ok = json::write_into(text, s.lens, false);
  // The profile goes before the clip here, unlike in the JSON record of Selection. Swapping them
  // would change the source fingerprint of every series.
  if (ok) text += ',', ok = json::write_into(text, s.profile, false);
  if (ok) text += ',', ok = json::write_into(text, s.clip, false);
  if (!ok) return std::unexpected(ok.error());
  text += ']';
  return grundlage::hashing::sha256_hex(text);
}

grundlage::Result<void> check_depth_recipe(const Selection& s, const Reconstruction& r, const Recipe& d) {
  auto refuse = [] { return grundlage::fail("Die Tiefenkarte gehört nicht zur aktuellen Kamerabahn."); };
  if (r.model.poses.size() < 3 || d.version != 1 || d.pivot >= r.model.poses.size()) return refuse();
  if (d.step != 2 && d.step != 4 && d.step != 8) return refuse();
  if (d.total < 1 || d.total > 150'000 || d.points > d.total) return refuse();
  // The counts must nest as interior ≤ verified ≤ points ≤ total: 100 points with 80 verified and
  // 90 interior are refused. Without a verified count, interior has to be 0.
  if (d.verified ? (*d.verified > d.points || d.interior > *d.verified) : d.interior != 0) return refuse();
  if (!grundlage::hashing::is_hex_fingerprint(d.digest)) return refuse();
  auto fingerprint = camera_path_fingerprint(r);
  if (!fingerprint) return std::unexpected(fingerprint.error());
  if (*fingerprint != d.source) return refuse();
  const Observation* pivot = nullptr;
  std::uint64_t used = 0;
  for (const Observation& o : s.frames) {
    if (o.reason) continue;
    // The pivot is an index into the poses, which skip rejected frames. If frame 1 of four is
    // rejected, pivot 1 means frame 2 and pivot 2 means frame 3.
    if (used++ == d.pivot) {
      pivot = &o;
      break;
    }
  }
  if (!pivot) return refuse();
  // Integer division drops incomplete cells at the edge: 641 × 480 pixels with step 4 give 160 ·
  // 120 = 19200 cells.
  std::uint64_t cells = std::uint64_t{pivot->quality.size[0] / d.step} * (pivot->quality.size[1] / d.step);
  if (d.total != cells) return refuse();
  return {};
}

std::uint64_t active_pairs(const Link& l) {
  const std::uint64_t n = l.pair.inliers.size(), removed = l.removed.positions.size();
  // The comparison keeps the unsigned difference from wrapping when more positions are removed
  // than inliers exist.
  return removed >= n ? 0 : n - removed;
}

std::vector<std::uint64_t> kept_frame_indices(const Selection& s) {
  std::vector<std::uint64_t> out;
  for (std::uint64_t i = 0; i < s.frames.size(); ++i)
    if (!s.frames[i].reason) out.push_back(i);
  return out;
}

bool lens_fits_kept_frames(const Selection& s) {
  if (!s.lens) return false;
  // Rejected frames may have another size, as they take no part in the reconstruction.
  for (const Observation& o : s.frames)
    if (!o.reason && o.original != s.lens->size) return false;
  return true;
}

bool is_video_extension(std::string_view ext) {
  return ext == "mp4" || ext == "mov";
}

const aufnahme::Capture* find_capture_by_digest(const aufnahme::Media& media, std::string_view digest) {
  // Walks from the newest state back, passing over empty entries and captures without a hash. The
  // returned pointer refers into the media states and is valid only as long as they live.
  for (auto it = media.rbegin(); it != media.rend(); ++it) {
    if (!*it) continue;
    for (const aufnahme::Capture& c : (*it)->data.captures) {
      const auto h = (*it)->hashes.find(c.id);
      if (h != (*it)->hashes.end() && h->second == digest) return &c;
    }
  }
  return nullptr;
}

namespace {

// Upper case is refused because digests are compared as text, where the same value in another case
// would not match.
bool lower_hex(std::string_view s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Grid cells of the 8 × 6 raster hit by the kept inliers, in the left (a) or right (b) image.
std::size_t spread_cells(const Link& link, const duzurazoruz::bildfolge::Quality& q, bool right) {
  std::set<int> cells;
  const double w = q.size[0], h = q.size[1];
  for (std::size_t i = 0; i < link.pair.inliers.size(); ++i) {
    if (link.removed.positions.contains(i)) continue;
    const auto& p = right ? link.pair.inliers[i].b : link.pair.inliers[i].a;
    const double x = std::max(0.0, p[0]), y = std::max(0.0, p[1]);
    // Clamping puts points on or beyond an edge into the border cells. In an image of 800 × 600,
    // the point (350, 500) falls in column 3 and row 5, cell 43; x = 800 would give column 8 and
    // is set to 7.
    const int col = static_cast<int>(std::min(std::floor(x * 8 / w), 7.0));
    const int row = static_cast<int>(std::min(std::floor(y * 6 / h), 5.0));
    cells.insert(row * 8 + col);
  }
  return cells.size();
}

}  // namespace

// The order of the checks matters: links are matched with the kept frames before their indices are
// used, and frame data is checked before the optional lookup of the originals.
grundlage::Result<void> check_series_selection(const Selection& s, const aufnahme::Media* media) {
  const auto invalid = [] { return grundlage::fail("Ungültiger Stand der Bildfolge."); };
  if (s.version != 1 || s.frames.size() < 2 || s.frames.size() > 60 || (s.more && !s.clip)) return invalid();
  if (s.clip && (s.clip->start > 86'400 ||
                 (s.clip->fps != 1 && s.clip->fps != 2 && s.clip->fps != 5 && s.clip->fps != 10)))
    return grundlage::fail("Startzeit oder Bildrate des Ausschnitts prüfen.");
  const std::vector<std::uint64_t> kept = kept_frame_indices(s);
  // A chain of n kept frames needs exactly n - 1 links. Adding 1 on the left avoids a subtraction
  // that could wrap at zero kept frames.
  if (s.links.empty() || s.links.size() + 1 != kept.size())
    return grundlage::fail(
        "Mindestens zwei verbundene Ansichten werden benötigt. Scharfe, überlappende Aufnahmen mit etwas "
        "Abstand wählen.");
  for (std::size_t i = 0; i < s.links.size(); ++i) {
    const Link& l = s.links[i];
    if (l.left != kept[i] || l.right != kept[i + 1]) return invalid();
    const auto& p = l.pair;
    const std::size_t n = p.inliers.size(), removed = l.removed.positions.size();
    // The index test stands first so that check_link_pair at the end never reads outside the
    // frames. Limits written as !(x >= limit) also refuse NaN. At least 18 % of the candidates
    // must be inliers: 200 candidates with 30 inliers fail, since 36 > 30. The removed positions
    // are sorted, so testing the last one covers them all.
    const bool weak =
        !(l.left < l.right && l.right < s.frames.size()) || n < 12 ||
        static_cast<double>(p.candidates) * 0.18 > static_cast<double>(n) || !(p.coverage >= 0.08) ||
        !(p.motion >= 1.6) || (removed >= n ? 0 : n - removed) < 12 ||
        (!l.removed.positions.empty() && *l.removed.positions.rbegin() >= n) ||
        !duzurazoruz::bildfolge::check_link_pair(p, s.frames[l.left].quality, s.frames[l.right].quality);
    if (weak)
      return grundlage::fail(
          "Bildpaar unvollständig. Mindestens zwölf verteilte Zuordnungen je Übergang behalten.");
    // Counts only the matches left after removal, and in both images, since matches spread in one
    // may crowd together in the other.
    if (spread_cells(l, s.frames[l.left].quality, false) < 4 ||
        spread_cells(l, s.frames[l.right].quality, true) < 4)
      return grundlage::fail("Die verbliebenen Zuordnungen sind räumlich zu eng beieinander.");
  }
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < s.frames.size(); ++i) {
    const Observation& o = s.frames[i];
    if (!lower_hex(o.file) || !lower_hex(o.rgb_sha)) return invalid();
    if (!duzurazoruz::bildfolge::quality_is_plausible(o.quality)) return invalid();
    // Widened to 64 bits so that the product below cannot overflow.
    const std::uint64_t w = o.original[0], h = o.original[1];
    if (std::min(w, h) < 72 || w * h > 48'000'000) return invalid();
    if (s.clip) {
      // Frame times follow from the clip alone: start 10 s at 5 frames per second puts frame 3 at
      // 10000 + 3000 / 5 = 10600 ms. Rejected frames keep their place in this count.
      const std::uint64_t t = std::uint64_t{s.clip->start} * 1000 + i * 1000 / s.clip->fps;
      if (o.time_ms != t || o.file != s.frames[0].file) return invalid();
    } else if (o.time_ms) {
      return invalid();
    }
    if (!o.reason) {
      const auto& q = o.quality;
      // Only used frames must be distinct and meet these limits; a rejected duplicate may stay in
      // the list.
      if (!seen.insert(o.rgb_sha).second || !(q.contrast >= 8.0) || !(q.focus >= 2.1) || q.features < 16 ||
          !(q.coverage >= 0.08))
        return grundlage::fail("Doppelte oder ungeeignete Aufnahme in der Auswahl.");
    }
    if (media) {
      const aufnahme::Capture* c = find_capture_by_digest(*media, o.file);
      if (!c) return grundlage::fail("Beleg einer Bildfolge fehlt.");
      static constexpr std::string_view allowed[] = {"jpg", "png", "mp4", "mov", "jpeg", "heic", "heif"};
      // The kind of original must agree with the clip: videos only with one, still images only
      // without.
      if (std::find(std::begin(allowed), std::end(allowed), c->ext) == std::end(allowed) ||
          is_video_extension(c->ext) != s.clip.has_value())
        return invalid();
    }
  }
  const auto profile_fault = [] { return grundlage::fail("Kameraprofil und Bildfolge prüfen."); };
  if (!s.lens) {
    // A series without a lens is complete as long as it names no profile; the two come together or
    // not at all.
    if (s.profile) return profile_fault();
    return {};
  }
  // The limit of 360 counts bytes, so letters outside ASCII use up more of it.
  if (!s.profile || grundlage::text::trim_white_space(*s.profile).empty() || s.profile->size() > 360 ||
      !grundlage::text::free_of_control_characters(*s.profile) || !lens_fits_kept_frames(s))
    return profile_fault();
  return duzurazoruz::optik::check_image_size(*s.lens);
}

grundlage::Result<std::string> write_series_list(const Images& images, bool pretty) {
  std::vector<Selection> list;
  list.reserve(images.size());
  for (const auto& s : images)
    if (s) list.push_back(*s);
  std::string out;
  if (auto ok = json::write_into(out, list, pretty); !ok) return std::unexpected(ok.error());
  return out;
}

}  // namespace ortval::bildserie
