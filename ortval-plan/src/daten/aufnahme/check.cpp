/*
 * Checks a manifest in five passes that run in a fixed order; the first to fail ends the check and
 * gives the message. The order matters: ids are shown to be unique before the place pass indexes
 * places by id, and the capture pass fills a map from capture id to place that the control pass
 * reads. The id tables hold views into the manifest's strings, so they must not outlive it.
 */
#include "ortval-plan/src/daten/aufnahme/check.hpp"

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "ortval-plan/src/daten/aufmass/field_book.hpp"

namespace ortval::aufnahme {
namespace {

using grundlage::fail;

// Up to this value every whole number has its own double, so a reader that keeps numbers as
// doubles can't confuse two neighbouring revisions.
constexpr std::uint64_t max_revision = 9007199254740991ULL;  // 2^53 - 1
constexpr std::uint64_t max_time_ms = 8640000000000000ULL;   // the largest JavaScript date
constexpr std::uint64_t max_total_bytes = 137438953472ULL;   // 128 GiB

constexpr const char* header_message = "Ungültige Angaben im Aufnahmeprojekt.";
constexpr const char* id_message = "Kennungen im Aufnahmeprojekt müssen eindeutig sein.";
constexpr const char* place_message = "Ein Ort oder der Verweis auf einen anderen Ort ist ungültig.";
constexpr const char* capture_message = "Datei, Dateityp oder Prüfsumme der Aufnahme ist ungültig.";
constexpr const char* motion_message = "Die Zeitfolge der Sensordaten ist ungültig.";
constexpr const char* control_message = "Messstrecken, Unsicherheit und Zuordnung der Belege prüfen.";

bool plain(std::string_view text, std::size_t max_chars) {
  return aufmass::is_clean_text(text, max_chars);
}

bool is_lower_hex(std::string_view text, std::size_t length) {
  if (text.size() != length) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool in_range(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}  // NaN is outside

// Zero is refused, so a time field left at its default does not count as a time.
bool valid_time(std::uint64_t ms) {
  return ms >= 1 && ms <= max_time_ms;
}

// The comparison is exact: "jpg" is accepted, "JPG" and ".jpg" are not.
bool known_ext(std::string_view ext) {
  static constexpr std::string_view types[] = {
      "jpg", "png", "mp4", "mov", "e57", "las", "laz", "ply", "xyz", "jpeg", "heic", "heif", "webm"};
  for (auto t : types)
    if (ext == t) return true;
  return false;
}

grundlage::Result<void> check_header(const Manifest& m) {
  std::uint64_t total = 0;
  // The sum sticks at the largest 64-bit value instead of wrapping. With plain addition, sizes of
  // 2^64 - 1 and 2 bytes would add up to 1 and pass the total limit.
  for (const Capture& c : m.captures)
    total = c.bytes > std::numeric_limits<std::uint64_t>::max() - total
                ? std::numeric_limits<std::uint64_t>::max()
                : total + c.bytes;
  bool ok = m.version == 1 && m.revision >= 1 && m.revision <= max_revision && valid_time(m.changed) &&
            plain(m.name, 100) && !m.areas.empty() && m.areas.size() <= 2048 && m.captures.size() <= 10000 &&
            m.controls.size() <= 10000 && total <= max_total_bytes;
  if (!ok) return fail(header_message);
  return {};
}

grundlage::Result<void> check_ids(const Manifest& m) {
  std::set<std::string_view> seen;
  // One set serves the manifest, its places, its captures and its controls, so an id may not recur
  // even between different kinds of entry.
  auto take = [&](const std::string& id) { return is_capture_id(id) && seen.insert(id).second; };
  bool ok = take(m.id);
  for (const Place& p : m.areas) ok = ok && take(p.id);
  for (const Capture& c : m.captures) ok = ok && take(c.id);
  for (const Measure& c : m.controls) ok = ok && take(c.id);
  if (!ok) return fail(id_message);
  return {};
}

grundlage::Result<void> check_places(const Manifest& m) {
  std::map<std::string_view, const Place*> by_id;
  for (const Place& p : m.areas) by_id.emplace(p.id, &p);
  // The key pairs the parent with the folded name: equal names clash only under the same parent,
  // and places without a parent form one such group.
  std::set<std::pair<std::optional<std::string>, std::string>> sibling_names;
  for (const Place& p : m.areas) {
    if (!plain(p.name, 100) || !sibling_names.emplace(p.parent, fold_name(p.name)).second)
      return fail(place_message);
    const Place* at = &p;
    // A place may have at most 12 ancestors: having climbed to the twelfth, visited is 12, and a
    // further parent fails. The same limit ends a chain that loops. Each ancestor must exist and
    // must not be a link.
    for (int visited = 0; at->parent; ++visited) {
      auto up = by_id.find(*at->parent);
      if (visited == 12 || up == by_id.end() || up->second->kind == PlaceKind::link)
        return fail(place_message);
      at = up->second;
    }
    if (p.kind == PlaceKind::link) {
      // A link joins two different places, and neither may itself be a link: the walk above has
      // already refused a link as parent, and the lookup below refuses one as target.
      if (!p.to || !p.parent || *p.to == *p.parent) return fail(place_message);
      auto far = by_id.find(*p.to);
      if (far == by_id.end() || far->second->kind == PlaceKind::link) return fail(place_message);
    } else if (p.to) {
      return fail(place_message);
    }
  }
  return {};
}

// place_of gains an entry for each capture whose fields pass. After a failure it is only partly
// filled, and the caller returns without using it.
grundlage::Result<void> check_captures(const Manifest& m,
                                       std::map<std::string_view, std::string_view>& place_of) {
  std::set<std::string_view> places;
  for (const Place& p : m.areas) places.insert(p.id);
  std::set<std::string_view> checksums;
  for (const Capture& c : m.captures) {
    bool ok = places.contains(c.area) && plain(c.name, 255) && c.bytes != 0 && valid_time(c.captured) &&
              is_lower_hex(c.checksum, 64) && checksums.insert(c.checksum).second && known_ext(c.ext) &&
              c.width <= 250000 && c.height <= 250000 && (!c.sharpness || in_range(*c.sharpness, 0, 1e7)) &&
              c.motion.size() <= 6000;
    if (!ok) return fail(capture_message);
    place_of.emplace(c.id, c.area);
    std::optional<double> previous;
    for (const SensorRow& row : c.motion) {
      // The time is dereferenced below, so a row without one has to end the check here.
      if (!row[0]) return fail(header_message);
      // Entries without value pass. The negated comparison also refuses NaN, since NaN < 1e9 is
      // false.
      for (const auto& v : row)
        if (v && !(std::fabs(*v) < 1e9)) return fail(motion_message);
      double t = *row[0];
      // Times are whole, not negative and may repeat: 0, 20, 20 passes, while 20, 0 and 0.5 fail.
      // Each capture starts its own sequence.
      if (t < 0 || std::floor(t) != t || (previous && t < *previous)) return fail(motion_message);
      previous = t;
    }
  }
  return {};
}

grundlage::Result<void> check_controls(const Manifest& m,
                                       const std::map<std::string_view, std::string_view>& place_of) {
  std::set<std::string_view> places;
  for (const Place& p : m.areas) places.insert(p.id);
  std::set<std::tuple<std::string, std::string, std::string>> distances;
  for (const Measure& c : m.controls) {
    if (!places.contains(c.area) || !plain(c.a, 100) || !plain(c.b, 100) || !plain(c.evidence, 250))
      return fail(control_message);
    std::string a = fold_name(c.a), b = fold_name(c.b);
    if (a == b) return fail(control_message);
    // Putting the labels in order makes the distance independent of direction: "B" to "A" gives
    // the same key as "A" to "B", so the second one in the same place is refused.
    if (b < a) std::swap(a, b);
    bool ok = distances.emplace(c.area, std::move(a), std::move(b)).second && valid_time(c.recorded) &&
              in_range(c.mm, 0.1, 1e7) && in_range(c.sigma, 0.001, 1e5) && c.sigma <= c.mm;
    // The linked image must be a capture of this manifest made in the very place the measure
    // belongs to.
    if (ok && c.image) {
      auto it = place_of.find(*c.image);
      ok = it != place_of.end() && it->second == c.area;
    }
    if (!ok) return fail(control_message);
  }
  return {};
}

}  // namespace

std::string fold_name(std::string_view text) {
  return aufmass::normalize_key(text);
}

bool is_capture_id(std::string_view text) {
  return is_lower_hex(text, 32);
}

bool is_depot_digest(std::string_view text) {
  return is_lower_hex(text, 64);
}

grundlage::Result<void> check_capture_manifest(const Manifest& manifest) {
  if (auto r = check_header(manifest); !r) return r;
  if (auto r = check_ids(manifest); !r) return r;
  if (auto r = check_places(manifest); !r) return r;
  std::map<std::string_view, std::string_view> place_of;
  if (auto r = check_captures(manifest, place_of); !r) return r;
  return check_controls(manifest, place_of);
}

}  // namespace ortval::aufnahme
