/*
 * Supplies the preset rules and default settings for IFC references, moves points from a file's
 * own coordinates into the project, and checks reference data against fixed limits. The check
 * functions change nothing they are given and return at the first failure with a German message;
 * check_references runs the four partial checks in sequence. The alignment code derives a turn
 * about the vertical axis and a shift from two point pairs, and keeps them only once
 * check_alignment has passed the result. Limits on text are counted in bytes, not in visible
 * characters.
 */
#include "ortval-plan/src/daten/referenzen/references.hpp"
#include "ortval-plan/src/daten/referenzen/gegenprobe.hpp"
#include "ortval-plan/src/daten/referenzen/lage.hpp"
#include "ortval-plan/src/daten/referenzen/pruefung.hpp"
#include "ortval-plan/src/daten/referenzen/topics.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <set>
#include <string_view>
#include <utility>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/text/typed_name.hpp"

namespace ortval::referenzen {
namespace {

bool blank(std::string_view s) {
  return grundlage::text::is_blank(s);
}

bool ids_class(std::string_view c) {
  // The length is tested first, so substr sees at least three characters. Lower case fails, as do
  // underscores and dots.
  if (c.size() < 3 || c.size() > 96 || c.substr(0, 3) != "IFC") return false;
  for (char ch : c)
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) return false;
  return true;
}

bool ids_version(std::string_view v) {
  // Takes a list of schema names separated by white space: "IFC2X3 IFC4" passes, "IFC2X3,IFC4" is
  // read as one unknown word and fails.
  if (blank(v) || v.size() > 128) return false;
  std::size_t i = 0;
  while (i < v.size()) {
    while (i < v.size() &&
           (v[i] == ' ' || v[i] == '\t' || v[i] == '\n' || v[i] == '\r' || v[i] == '\f' || v[i] == '\v'))
      ++i;
    std::size_t j = i;
    while (j < v.size() &&
           !(v[j] == ' ' || v[j] == '\t' || v[j] == '\n' || v[j] == '\r' || v[j] == '\f' || v[j] == '\v'))
      ++j;
    std::string_view word = v.substr(i, j - i);
    // White space at the end leaves one last empty word, as in "IFC4 ", which must not count as
    // unknown.
    if (!word.empty() && word != "IFC2X3" && word != "IFC4" && word != "IFC4X3_ADD2") return false;
    i = j;
  }
  return true;
}

}  // namespace

// The needs carry a data type but no value, and check_requirements accepts a need without one.
Rule wall_handover_rule() {
  Rule r{"Übergabe Wand", "IFCWALL", "IFC4", true, {}};
  for (auto [name, type] : {std::pair{"Reference", "IFCIDENTIFIER"},
                            std::pair{"FireRating", "IFCLABEL"},
                            std::pair{"IsExternal", "IFCBOOLEAN"},
                            std::pair{"LoadBearing", "IFCBOOLEAN"},
                            std::pair{"ThermalTransmittance", "IFCTHERMALTRANSMITTANCEMEASURE"}})
    r.needs.push_back({"Pset_WallCommon", name, type, std::nullopt});
  return r;
}

Rule window_list_rule() {
  Rule r{"Fensterliste", "IFCWINDOW", "IFC4", true, {}};
  for (const char* name : {"Width", "Height", "SillHeight"})
    r.needs.push_back({"ORTVAL", name, "IFCLENGTHMEASURE", std::nullopt});
  return r;
}

// The names have the "Set.Name" form that keys the properties of a ReferenceElement.
References default_references() {
  References r;
  r.tolerance_mm = 1.0;
  r.properties = {"ORTVAL.Height",
                  "ORTVAL.Thickness",
                  "ORTVAL.Width",
                  "Pset_WallCommon.FireRating",
                  "Pset_WallCommon.LoadBearing"};
  return r;
}

// The defaults are built once, on the first call. The tolerance is compared exactly, so 1.0001 no
// longer counts as default, and neither does NaN.
bool references_are_default(const References& references) {
  static const References defaults = default_references();
  const References& r = references;
  return r.tolerance_mm == 1.0 && r.sources == defaults.sources && r.properties == defaults.properties &&
         r.links == defaults.links && r.issues == defaults.issues &&
         requirements_equal(r.requirements, defaults.requirements);
}

// Local and project points are the same, so aligning by them gives no turn and no shift. The first
// two lie 10 apart, well above the minimum distance that align_reference_by_two_points demands.
Alignment reset_alignment() {
  Alignment a;
  a.local = a.project = {Point{0, 0, 0}, Point{10, 0, 0}, Point{0, 10, 0}};
  return a;
}

// A positive angle turns from x towards y; the height is only shifted. With 90 degrees and origin
// (5, 0, 0), the point (1, 0, 0) lands at (5, 1, 0) up to rounding.
Point place_in_project(const Alignment& a, const Point& p) {
  double t = a.north_deg * std::numbers::pi / 180.0;
  double c = std::cos(t), s = std::sin(t);
  // Turned first, then shifted: the sums in this order, so every reader places a point to the same bit.
  return {p[0] * c - p[1] * s + a.origin[0], p[0] * s + p[1] * c + a.origin[1], p[2] + a.origin[2]};
}

// Uses only the first two point pairs; the third is merely range-checked. Local (0, 0) and (10, 0)
// with project (5, 5) and (5, 15) give 90 degrees and origin (5, 5). Nothing is scaled, so if the
// two distances differ, the second point misses its target by that difference. On failure the
// alignment stays as it was.
grundlage::Result<void> align_reference_by_two_points(Alignment& a) {
  double lx = a.local[1][0] - a.local[0][0], ly = a.local[1][1] - a.local[0][1];
  double px = a.project[1][0] - a.project[0][0], py = a.project[1][1] - a.project[0][1];
  // A missing distance on one side leaves the other to decide; the check below then names the bad value.
  const double dl = std::hypot(lx, ly), dp = std::hypot(px, py);
  const double shorter = std::isnan(dl) ? dp : std::isnan(dp) ? dl : std::min(dl, dp);
  // If both distances are NaN this comparison is false, and check_alignment refuses the
  // coordinates further down.
  if (shorter < 0.01)
    return grundlage::fail("Die zwei Bezugspunkte müssen in der Ebene mindestens 1 cm auseinanderliegen.");
  Alignment next = a;
  // The difference is not folded into half a turn: 170 minus -170 gives 340, which turns the same
  // way as -20. check_alignment therefore has to allow up to 360 in either direction.
  next.north_deg = (std::atan2(py, px) - std::atan2(ly, lx)) * 57.29577951308232;
  const double t = next.north_deg * 0.017453292519943295, c = std::cos(t), s = std::sin(t);
  // The shift is whatever remains after turning the first local point, so that this point falls on
  // its project partner. The height comes from the first pair alone.
  next.origin = {a.project[0][0] - (c * a.local[0][0] - s * a.local[0][1]),
                 a.project[0][1] - (s * a.local[0][0] + c * a.local[0][1]),
                 a.project[0][2] - a.local[0][2]};
  next.registered = true;
  // The check runs on the copy, so a refused result does not reach the caller's alignment.
  if (auto ok = check_alignment(next); !ok) return ok;
  a = next;
  return {};
}

grundlage::Result<void> check_alignment(const Alignment& a) {
  // A NaN angle makes this comparison false and is refused like one out of range.
  bool sound = std::abs(a.north_deg) <= 360;
  auto small = [](double v) { return std::abs(v) < 1e9; };  // false for NaN
  for (double v : a.origin) sound = sound && small(v);
  for (const auto* list : {&a.local, &a.project})
    for (const Point& p : *list)
      for (double v : p) sound = sound && small(v);
  if (!sound) return grundlage::fail("Ungültige Koordinaten oder Nordrichtung.");
  return {};
}

grundlage::Result<void> check_requirements(const Requirements& r) {
  if (r.rules.size() > 32) return grundlage::fail("Höchstens 32 IDS-Spezifikationen.");
  for (const Rule& rule : r.rules) {
    bool sound = !blank(rule.name) && rule.name.size() <= 256 && ids_class(rule.class_) &&
                 ids_version(rule.version) && !rule.needs.empty() && rule.needs.size() <= 64;
    if (!sound) return grundlage::fail("Ungültige IDS-Klasse, Version oder Anforderungsliste.");
    for (const Need& n : rule.needs) {
      // Set and name share one limit: "Pset_WallCommon" takes 15 bytes and leaves 240 for the
      // name. An empty data type passes.
      bool need_sound = !blank(n.set) && !blank(n.name) && n.set.size() + n.name.size() <= 255 &&
                        n.data_type.size() <= 128 && (!n.value || n.value->size() <= 1024);
      if (!need_sound) return grundlage::fail("Ungültige IDS-Eigenschaft.");
    }
  }
  for (const Trial& t : r.trials) {
    // The readings are checked for length only and may be empty; trial_deviation_mm decides
    // whether one is a usable number.
    bool sound = t.version.size() <= 256 && t.unit <= 1 && t.notes.size() <= 4096;
    for (const std::string& v : t.values) sound = sound && v.size() <= 64;
    if (!sound) return grundlage::fail("Ungültiges Prüfprotokoll.");
  }
  return {};
}

grundlage::Result<void> check_links(const std::vector<Imported>& links, const MemberItemsCheck& members) {
  // Both sets span all links, so a GUID or item id may appear only once in the whole list, not
  // just once per wall. The views point into the links, which outlive them.
  std::set<std::string_view> guids;
  std::set<std::uint32_t> items;
  for (const Imported& link : links) {
    if (link.members.empty()) return grundlage::fail("Leere IFC-Zuordnung.");
    // The first member must be the wall itself; the openings follow and are checked against its
    // item id.
    const Assignment& own = link.members.front();
    if (link.wall != own.guid || link.slot > 1 || own.initial.kind != gebaeude::Kind::wall ||
        link.level.size() > 200 || !grundlage::hashing::is_hex_fingerprint(link.fingerprint))
      return grundlage::fail("Ungültige IFC-Wandzuordnung.");
    for (const Assignment& m : link.members) {
      bool sound = m.guid.size() == 22 && guids.insert(m.guid).second && items.insert(m.initial.id).second &&
                   m.token.size() <= 64;
      // Only the first member can carry the wall's GUID here, since a repeat has already failed
      // the insert. All others must be doors or windows hosted by this wall and must name a
      // 22-character opening.
      if (sound && m.guid != link.wall)
        sound = (m.initial.kind == gebaeude::Kind::door || m.initial.kind == gebaeude::Kind::window) &&
                m.initial.host == own.initial.id && m.opening && m.opening->size() == 22;
      if (!sound) return grundlage::fail("Fehlerhafte oder doppelte IFC-Zuordnung.");
    }
    // The caller's check is optional. It receives the items of one wall at a time, wall first,
    // after their identifiers have passed.
    if (members) {
      std::vector<gebaeude::Item> items_of_wall;
      items_of_wall.reserve(link.members.size());
      for (const Assignment& m : link.members) items_of_wall.push_back(m.initial);
      if (auto ok = members(items_of_wall); !ok) return ok;
    }
  }
  return {};
}

// Groups of 8-4-4-4-12 hex digits in either case, without braces.
bool is_guid_form(std::string_view g) {
  if (g.size() != 36) return false;
  for (std::size_t i = 0; i < g.size(); ++i) {
    char c = g[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

namespace {

// Without a branch per character and in blocks of fixed length, which the compiler turns into vector code:
// 24 MiB of picture digits are checked in a few milliseconds.
bool all_hex_digits(std::string_view s) {
  // The subtraction wraps in unsigned char, so one comparison covers both ends of a range: '/'
  // becomes 255 and fails the digit test. Setting bit 0x20 folds capitals onto small letters; 'G'
  // then gives 6 and is refused.
  auto bad = [](unsigned char c) -> unsigned char {
    const bool digit = static_cast<unsigned char>(c - '0') < 10;
    const bool letter = static_cast<unsigned char>((c | 0x20) - 'a') < 6;
    return !(digit | letter);
  };
  unsigned char any = 0;
  std::size_t i = 0;
  for (; i + 64 <= s.size(); i += 64)
    for (std::size_t k = 0; k < 64; ++k) any |= bad(static_cast<unsigned char>(s[i + k]));
  // Takes the rest after the full blocks, for 130 characters the last two. An empty string passes,
  // so an issue needs no picture.
  for (; i < s.size(); ++i) any |= bad(static_cast<unsigned char>(s[i]));
  return any == 0;
}

}  // namespace

grundlage::Result<void> validate_issues(const std::vector<Issue>& issues) {
  std::size_t digits = 0;
  for (const Issue& i : issues) digits += i.png.size();
  // Pictures are held as hex, two digits per byte: 25165824 digits are 12 MiB. The total is tested
  // before any digit is read, which bounds the work below.
  if (issues.size() > 100 || digits > 25165824)
    return grundlage::fail("Höchstens 100 Prüfpunkte und 12 MiB Bilder.");
  std::set<std::string_view> seen;
  auto ifc_id = [](std::string_view g) {
    if (g.size() != 22) return false;
    for (char c : g)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return false;
    return true;
  };
  for (const Issue& i : issues) {
    // A single picture may have 2097152 digits, that is 1 MiB, and an odd count would leave half a
    // byte.
    bool sound = is_guid_form(i.id) && is_guid_form(i.view) && seen.insert(i.id).second && !blank(i.title) &&
                 i.title.size() <= 1024 && i.description.size() <= 32768 && i.author.size() <= 1024 &&
                 i.status.size() <= 256 && i.date.size() <= 128 && i.ids.size() <= 256 &&
                 i.notes.size() <= 256 && i.png.size() <= 2097152 && i.png.size() % 2 == 0;
    for (const std::string& g : i.ids) sound = sound && ifc_id(g);
    sound = sound && all_hex_digits(i.png);
    if (sound && i.camera) {
      const Camera& c = *i.camera;
      // A NaN scale fails both comparisons; the vectors need the explicit finite test.
      sound = c.scale >= 0.00001 && c.scale <= 1e10;
      for (const Point* p : {&c.pos, &c.direction, &c.up})
        for (double v : *p) sound = sound && std::isfinite(v);
    }
    for (const Note& n : i.notes)
      sound = sound && is_guid_form(n.id) && n.text.size() <= 32768 && n.author.size() <= 1024 &&
              n.date.size() <= 128;
    if (!sound) return grundlage::fail("Ungültiges oder zu umfangreiches BCF-Thema.");
  }
  return {};
}

bool has_control_character(std::string_view text) {
  return !grundlage::text::free_of_control_characters(text);
}

bool requirements_equal(const Requirements& a, const Requirements& b) {
  return a.rules == b.rules && a.trials == b.trials;
}

grundlage::Result<void> check_reference_settings(const References& r) {
  // Written as a negated range so that NaN is refused too.
  if (!(r.tolerance_mm >= 0.01 && r.tolerance_mm <= 500))
    return grundlage::fail("IFC-Toleranz zwischen 0,01 und 500 mm wählen.");
  bool properties_sound = r.properties.size() <= 32;
  for (const std::string& p : r.properties)
    properties_sound = properties_sound && !p.empty() && p.size() <= 256 && !has_control_character(p);
  if (!properties_sound) return grundlage::fail("Ungültige IFC-Eigenschaftsliste.");
  for (const std::optional<Source>& s : r.sources) {
    // An unfilled slot is valid.
    if (!s) continue;
    bool sound = !s->path.empty() && s->path.size() <= 4096 && !has_control_character(s->path) &&
                 grundlage::hashing::is_hex_fingerprint(s->fingerprint) &&
                 (s->unit == "m" || s->unit == "mm" || s->unit == "dm" || s->unit == "cm" || s->unit == "km");
    if (!sound) return grundlage::fail("Ungültiger IFC-Dateiverweis.");
    if (auto ok = check_alignment(s->alignment); !ok) return ok;
  }
  return {};
}

grundlage::Result<void> check_references(const References& r, const MemberItemsCheck& members) {
  if (auto ok = validate_issues(r.issues); !ok) return ok;
  if (auto ok = check_requirements(r.requirements); !ok) return ok;
  if (auto ok = check_links(r.links, members); !ok) return ok;
  return check_reference_settings(r);
}

// Accepts a decimal comma or point. With unit 1 the reading is in metres: "1,5" becomes 1500 mm
// before the known size is subtracted, so a positive result means it was read too large. A row
// beyond the readings throws.
std::optional<double> trial_deviation_mm(const Trial& t, std::size_t row) {
  std::string text = t.values.at(row);
  for (char& c : text)
    if (c == ',') c = '.';
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be consumed: "12 mm" and "1.000,5" yield nothing. from_chars also reads
  // "inf" and "nan", hence the finite test.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || !(v > 0))
    return std::nullopt;
  if (t.unit != 0) v *= 1000;
  return v - specimen_dimensions[row].known_mm;
}

// The caller counts the filled readings; exactly ten are required.
bool trial_complete(const Trial& t, int filled) {
  return filled == 10 && !blank(t.version) && !blank(t.notes);
}

}  // namespace ortval::referenzen

namespace ortval::referenzen {

// An empty slot gets the neutral alignment, while a slot number out of range throws.
Alignment source_alignment(const References& references, std::size_t slot) {
  const auto& source = references.sources.at(slot);
  return source ? source->alignment : reset_alignment();
}

// The corners keep their order.
std::array<Point, 3> place_triangle(const Alignment& alignment, const std::array<Point, 3>& triangle) {
  return {place_point(alignment, triangle[0]),
          place_point(alignment, triangle[1]),
          place_point(alignment, triangle[2])};
}

// Distance in space between the placed local point and its project partner, in the unit of the
// coordinates: offsets of 3, 4 and 12 give 13.
double placement_residual(const Alignment& alignment, std::size_t index) {
  Point placed = place_point(alignment, alignment.local.at(index));
  const Point& target = alignment.project.at(index);
  return std::hypot(std::hypot(placed[0] - target[0], placed[1] - target[1]), placed[2] - target[2]);
}

std::vector<Rule> preset_exchange_rules(bool walls) {
  return {walls ? wall_handover_rule() : window_list_rule()};
}

}  // namespace ortval::referenzen
