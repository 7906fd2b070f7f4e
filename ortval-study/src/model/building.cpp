/*
 * Builds study projects from plan snapshots and edits the openings in their models. A snapshot's
 * model is wrapped into two equal cases, then the plan import turns the axes and takes over the
 * planner's inputs, and the wall catalog follows; the first error ends the build. Measuring and
 * placing an opening share one start point and direction per face, so a distance along the face
 * means the same in both. Opening edits and the planner's values are worked out on copies and
 * assigned at the end. The sample study runs through both paths and aborts if either refuses.
 */
#include "ortval-study/src/model/building.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "Grundlage/dates/calendar_date.hpp"
#include "Grundlage/dates/date_time.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-study/src/canonical/canonical.hpp"
#include "ortval-study/src/catalog/wall_types.hpp"
#include "ortval-study/src/model/checks.hpp"
#include "ortval-study/src/model/snapshot.hpp"
#include "ortval-study/src/rules/packages.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"

namespace studie::model {

namespace {

// import_plan_snapshot appends these notes to the questions of each case's model; this one goes in
// whenever the planner's inputs are taken over, the next two depending on what is missing.
constexpr const char* note_review =
    "Plan · Schichten, Nutzung, Wetter und Akustik prüfen / Verificare strati, uso, meteo e acustica";
constexpr const char* note_sun = "Plan · Sonnenstand unvollständig / Posizione solare incompleta";
constexpr const char* note_u = "Plan · U-Werte teilweise Vorgaben / Alcune trasmittanze sono predefinite";

// Only the first "{}" is replaced; a pattern without one comes back unchanged.
std::string fill(std::string_view pattern, std::string_view item) {
  std::string out(pattern);
  if (auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, item);
  return out;
}

bool is_blank(std::string_view s) {
  return grundlage::text::trim_white_space(s).empty();
}

// A group counts as confirmed only when both its source and its version hold more than white
// space.
bool confirmed(const records::Group& g) {
  return !is_blank(g.source) && !is_blank(g.version);
}

// |cos(Δ) − 1| below 1e-8: two angles name the same direction.
bool same_direction(double degrees) {
  // The cosine removes whole turns, so 360° and 0° agree. The limit lies near 0.008°: a difference
  // of 0.01° gives about 1.5e-8 and fails, as does NaN.
  return std::abs(std::cos(degrees * std::numbers::pi / 180.0) - 1.0) < 1e-8;
}

void flip(records::Pt& p) {
  p.y = -p.y;
}

// Mirrors the model in place and stops at the first face whose angle disagrees, with earlier faces
// already mirrored. After a failure the model must be discarded, as build_project_from_snapshot
// does with its whole project.
grundlage::Result<void> flip_model(records::Model& m) {
  for (auto& z : m.zones) {
    for (auto& p : z.contour) flip(p);
    for (auto& p : z.axes) flip(p);
  }
  for (auto& f : m.faces) {
    flip(f.a);
    flip(f.b);
    flip(f.outward);
    for (auto& o : f.openings) {
      flip(o.a);
      flip(o.b);
    }
    // With x as the first argument the angle runs clockwise from +y: outward (0, 1) gives 0°, (1,
    // 0) gives 90°. It is taken after the flip, so plan_angle_deg is compared in y-up axes.
    double theta = std::atan2(f.outward.x, f.outward.y) * 180.0 / std::numbers::pi;
    if (!same_direction(theta - f.plan_angle_deg))
      return grundlage::fail(fill("Planwinkel / Angolo {}", f.token));
  }
  return {};
}

// An empty field means that the plan gave no number for that input, which is different from a
// refused one.
struct Looked {
  std::optional<double> uw, door_u, floor_u, roof_u, lat, lon, north, utc_offset, hour, minute;
};

// Reads groups 0 and 3 without a bounds check, so the caller must have made sure of the group
// count first. The rows are read in table order and the first refused one decides the error.
grundlage::Result<Looked> look_up_inputs(const std::vector<records::Group>& g) {
  Looked v;
  struct Row {
    std::size_t group;
    const char* label;
    const char* unit;
    double lo, hi;
    // A pointer to the target member lets one loop fill all the fields; a new input needs a field
    // in Looked and a row in the table.
    std::optional<double> Looked::*to;
  };
  static constexpr const char* u = "W/(m²K)";
  const Row rows[] = {
      {0, "U Fenster", u, 0.05, 10, &Looked::uw},
      {0, "U Tür", u, 0.05, 10, &Looked::door_u},
      {0, "U Boden", u, 0.05, 10, &Looked::floor_u},
      {0, "U Dach", u, 0.05, 10, &Looked::roof_u},
      {3, "Breite N", "°", -90, 90, &Looked::lat},
      {3, "Länge E", "°", -180, 180, &Looked::lon},
      {3, "Nord ab Planoben rechtsherum", "°", -360, 360, &Looked::north},
      {3, "Versatz zu UTC", "h", -12, 14, &Looked::utc_offset},
      {3, "Ortzeit inkl. Sommerzeit", "h", 0, 23, &Looked::hour},
      {3, "Minute", "min", 0, 59, &Looked::minute},
  };
  for (const Row& r : rows) {
    auto got = lookup_plan_input(g[r.group], r.label, r.unit, r.lo, r.hi);
    if (!got) return std::unexpected(got.error());
    v.*r.to = *got;
  }
  return v;
}

// The face's start point S (independent of its orientation, so both sides of a wall agree) and the unit
// direction from S to its other end.
std::pair<records::Pt, records::Pt> start_and_direction(const records::Face& f) {
  // The end with smaller x is the start, and with equal x the one with smaller y. A face from (4,
  // 0) to (0, 0) therefore starts at (0, 0) with direction (1, 0), just like its reverse.
  const bool a_first = f.a.x < f.b.x || (f.a.y < f.b.y && !(f.a.x > f.b.x) && !std::isnan(f.a.x - f.b.x));
  const records::Pt s = a_first ? f.a : f.b, e = a_first ? f.b : f.a;
  const double l = std::hypot(e.x - s.x, e.y - s.y);
  // A face of zero length divides 0 by 0 here and yields a NaN direction, which placement_of has
  // to cope with.
  return {s, {(e.x - s.x) / l, (e.y - s.y) / l}};
}

extern "C" {
// The two symbols bound the embedded snapshot; its length is their difference, so no terminating
// zero is needed.
extern const char ortval_sample_house[];
extern const char ortval_sample_house_end[];
}

}  // namespace

// Projects both ends of the opening onto the face direction and takes the nearer one, so the order
// of a and b does not matter. On a face from (0, 0) to (5, 0), ends at x = 3 and x = 1 give along
// 1 and width 2.
Placement placement_of(const records::Face& f, const records::Opening& o) {
  const auto [s, u] = start_and_direction(f);
  const double ea = (o.a.x - s.x) * u.x + (o.a.y - s.y) * u.y, eb = (o.b.x - s.x) * u.x + (o.b.y - s.y) * u.y;
  // A projection that is no number leaves the other one; an end before the face's start counts as 0.
  const double first = std::isnan(ea) ? eb : std::isnan(eb) ? ea : std::min(ea, eb);
  // The order of the arguments matters: std::max(0.0, NaN) returns 0.0, so a position that is NaN
  // from both ends also becomes 0.
  return {std::max(0.0, first), std::hypot(o.b.x - o.a.x, o.b.y - o.a.y), o.height, o.sill};
}

double window_perimeter(const records::Model& m) {
  double sum = -0.0;
  for (const records::Face& f : m.faces) {
    // A face with `to` set is not an exterior one and adds nothing to the sum.
    if (f.to) continue;
    for (const records::Opening& o : f.openings)
      if (o.kind == "window") sum += 2 * (std::hypot(o.b.x - o.a.x, o.b.y - o.a.y) + o.height);
  }
  return sum;
}

// Sweeps the openings from the start of the face and remembers the widest uncovered stretch.
std::optional<Placement> propose_window_in_face(const records::Face& f, double room_height) {
  if (f.to) return std::nullopt;
  const double length = std::hypot(f.b.x - f.a.x, f.b.y - f.a.y);
  std::vector<std::pair<double, double>> taken;
  for (const records::Opening& o : f.openings) {
    const Placement p = placement_of(f, o);
    const double start = std::max(p.along, 0.0);
    taken.emplace_back(start, start + p.width);
  }
  // strong_order also ranks NaN, so the comparison stays a valid ordering for the sort whatever
  // the numbers are.
  std::stable_sort(taken.begin(), taken.end(), [](const auto& x, const auto& y) {
    return std::strong_order(x.first, y.first) < 0;
  });
  // An empty entry at the face's end closes the last stretch; it is added after sorting so that
  // the sweep meets it last.
  taken.emplace_back(length, length);
  double covered = 0, gap = 0, gap_start = 0;
  for (const auto& [start, end] : taken) {
    // The strict comparison keeps the first of several equally wide stretches.
    if (start - covered > gap) {
      gap = start - covered;
      gap_start = covered;
    }
    // The maximum keeps an opening lying within another from moving the covered end back: after 1
    // to 4, one from 2 to 3 leaves it at 4.
    covered = std::max(covered, end);
  }
  if (gap < 0.08) return std::nullopt;
  // On a 5 m face with a window from 1 to 2, the gap is 3 from 2 on, the width min(2.04, 1.4) =
  // 1.4 and the start 2 + 0.8 = 2.8. The narrowest accepted gap, 0.08, gives 0.0544, still above
  // the 0.05 that place_opening demands.
  const double w = std::min(0.68 * gap, 1.4);
  return Placement{
      gap_start + (gap - w) / 2, w, std::min(0.5 * room_height, 1.5), std::min(0.3 * room_height, 0.9)};
}

// All checks come before the first write, so a refusal leaves the face untouched.
grundlage::Result<void> place_opening(records::Face& face, std::size_t position, records::Opening opening,
                                      const Placement& at) {
  const double e = at.along, w = at.width, h = at.height, sill = at.sill;
  const double length = std::hypot(face.b.x - face.a.x, face.b.y - face.a.y);
  const bool sill_ok = sill == 0 || (sill > 0 && std::isfinite(sill));
  // The condition is a negated conjunction so that a NaN measure is refused too. The 1e-6 allows
  // for rounding when an opening reaches exactly to the face's end.
  if (!(w >= 0.05 && w <= 100 && h >= 0.05 && h <= 100 && e >= 0 && sill_ok && e + w <= length + 1e-6))
    return grundlage::fail("Maße außerhalb des Abschnitts / Misure fuori dal tratto");
  for (const records::Opening& other : face.openings) {
    const Placement p = placement_of(face, other);
    // Openings collide only when they overlap both along the face and in height, so one may sit
    // above another. The 1e-6 lets touching edges pass: an opening from 1 to 2 may stand beside
    // one starting at 2.
    const bool along = !(e + w - 1e-6 <= p.along) && !(e + 1e-6 >= p.width + p.along);
    const bool up = !(h + sill - 1e-6 <= p.sill) && !(1e-6 + sill >= p.sill + p.height);
    if (along && up) return grundlage::fail("Öffnungen überlappen / Aperture sovrapposte");
  }
  const auto [s, u] = start_and_direction(face);
  // The new a is always the end nearer the face's start point; the order the opening came with is
  // not kept.
  opening.a = {s.x + u.x * e, s.y + u.y * e};
  opening.b = {opening.a.x + u.x * w, opening.a.y + u.y * w};
  opening.sill = sill;
  opening.height = h;
  opening.area = w * h;
  // The opaque area shrinks by the same amount that is stored as the opening's area, which is what
  // update_opening adds back when it lifts the opening off.
  face.opaque -= w * h;
  // A position beyond the end of the list is cut to its size and appends.
  face.openings.insert(
      face.openings.begin() + static_cast<std::ptrdiff_t>(std::min(position, face.openings.size())),
      std::move(opening));
  return {};
}

// Works on a copy of the whole model and assigns it only after validate_model accepts it. The loop
// does not stop at the first hit, because the same id may sit on several faces.
grundlage::Result<void> update_opening(records::Model& model, std::uint32_t id, const Placement& at) {
  records::Model copy = model;
  bool found = false;
  for (records::Face& f : copy.faces) {
    auto it = std::find_if(f.openings.begin(), f.openings.end(), [&](const auto& o) { return o.id == id; });
    if (it == f.openings.end()) continue;
    found = true;
    records::Opening o = *it;
    const std::size_t position = static_cast<std::size_t>(it - f.openings.begin());
    // The opening is taken off before it is placed again, otherwise it would collide with its own
    // old position. With 10 m² opaque, an opening going from 2 to 3 m² gives 12, then 9.
    f.opaque += o.area;
    f.openings.erase(it);
    if (auto ok = place_opening(f, position, std::move(o), at); !ok) return ok;
  }
  if (!found) return grundlage::fail(fill("Fenster / Finestra {}", std::to_string(id)));
  if (auto ok = validate_model(copy); !ok) return ok;
  model = std::move(copy);
  return {};
}

grundlage::Result<void> resize_opening(records::Model& model, std::uint32_t id, double width, double sill) {
  for (const records::Face& f : model.faces)
    for (const records::Opening& o : f.openings)
      if (o.id == id) {
        // Start and height are read from the first face that carries the id and hold for the
        // others through the shared start point. Returning right after the update matters, since
        // it replaces the faces that f and o refer to.
        const Placement p = placement_of(f, o);
        return update_opening(model, id, {p.along, width, p.height, sill});
      }
  return grundlage::fail("Öffnung / Apertura");
}

// The snapshot is part of the program, so a failure here cannot be handled by the user and ends
// the process with a message on stderr.
records::Project load_sample_study() {
  const std::string_view text(ortval_sample_house,
                              static_cast<std::size_t>(ortval_sample_house_end - ortval_sample_house));
  auto built = build_project_from_snapshot(text);
  if (!built) {
    std::fprintf(stderr, "Embedded model: %s\n", built.error().text.c_str());
    std::abort();
  }
  records::Project p = std::move(*built);
  // Replaces the site that the snapshot build left behind, orientation flag included.
  p.site = rules::default_site_for_country("IT");
  p.site.date = "2026-12-12";
  p.sample = true;
  p.weather = weather::sample_weather();
  // The fingerprint must be taken after the site is set, because check_weather_assignment later
  // computes it again from the project and compares.
  p.weather_site = weather_site_fingerprint(p);
  for (records::Case& c : p.cases) c.sound = default_acoustics();
  records::Case& b = p.cases.at(1);
  // Variant B differs from A by a changed opening and the values below. The resize goes through
  // the same checks as a user's edit, so a sample that no longer fits aborts at once.
  if (auto ok = resize_opening(b.model, 21, 2.2, 0.85); !ok) {
    std::fprintf(stderr, "Embedded model: %s\n", ok.error().text.c_str());
    std::abort();
  }
  b.fabric.uw = 1.1;
  b.usage.night_air = 1.5;
  b.usage.shade = 0.38;
  b.sound.flooring_db = 8;
  b.sound.silencer_db = 10;
  b.sound.lining_db = 5;
  b.sound.glass_db = 4;
  b.sound.ceiling_fraction = 0.6;
  b.detail.end_insulation_mm = 20;
  return p;
}

std::string format_decimal(double v, int decimals) {
  if (!std::isfinite(v)) return "–";
  // Assigning 0.0 drops the minus sign: with two decimals the limit is 0.005, so -0.004 prints as
  // zero and not as minus zero.
  if (std::abs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0.0;
  return grundlage::text::decimal_comma(v, decimals);
}

std::string pick_language(std::string_view text, bool italian) {
  constexpr std::string_view separator = " / ";
  const auto at = text.find(separator);
  // Without a separator `at` is npos, and substr(0, npos) returns the whole text, so both cases
  // share this line.
  if (at == std::string_view::npos || !italian) return std::string(text.substr(0, at));
  std::string_view rest = text.substr(at + separator.size());
  return std::string(rest.substr(0, rest.find(separator)));
}

grundlage::Result<void> check_weather_assignment(const records::Project& p) {
  if (p.weather.hours.empty()) return grundlage::fail("Wetter-CSV fehlt / Dati meteo mancanti");
  // The stored fingerprint is compared with a fresh one, so an assignment stops counting once the
  // project's fingerprint changes.
  if (p.weather_site != weather_site_fingerprint(p))
    return grundlage::fail("Wetterzuordnung bestätigen / Confermare il sito dei dati meteo");
  return {};
}

records::Acoustics default_acoustics() {
  records::Acoustics a;
  a.absorption = {0.05, 0.07, 0.10, 0.12, 0.12, 0.13, 0.15};
  a.ceiling = {0.18, 0.37, 0.65, 0.85, 0.90, 0.86, 0.80};
  a.floor = {0.08, 0.10, 0.13, 0.16, 0.19, 0.23, 0.25};
  a.glazing = {18, 21, 24, 29, 33, 36, 39};
  a.partition = {29, 34, 40, 45, 50, 54, 57};
  a.impact = {64, 68, 71, 68, 65, 61, 58};
  a.power = {78, 74, 71, 67, 64, 59, 55};
  a.outside = {66, 68, 67, 64, 62, 59, 54};
  a.structure = {22, 28, 30, 34, 38, 43, 47};
  a.flank_db = 55;
  a.target_s = 0.65;
  a.source = {0.26, 0.32, 0.52};
  a.receiver = {0.70, 0.62, 0.43};
  a.rays = 2800;
  // Marks all entries as present, since every table above is filled with a default.
  a.present.fill(true);
  a.provenance = "Modellannahme / Ipotesi";
  return a;
}

records::Fabric default_build_up() {
  records::Fabric f;
  records::Layer brick;
  brick.name = "Ziegel / Laterizio";
  brick.mm = 300;
  brick.conductivity = 0.960833;
  brick.density = 1952.21;
  brick.capacity = 862.624;
  brick.mu = 19.368;
  brick.material = 0;
  records::Layer board;
  board.name = "Klimaplatte / Silicato di calcio";
  board.mm = 60;
  board.conductivity = 0.06895;
  board.density = 270.137;
  board.capacity = 1157.88;
  board.mu = 3.84795;
  board.material = 1;
  f.layers = {brick, board};
  // With these surface resistances the wall adds up to 0.13 + 0.312 + 0.870 + 0.04 ≈ 1.35 m²K/W, a
  // U-value of about 0.74 W/(m²K).
  f.rsi = 0.13;
  f.rse = 0.04;
  f.uw = 1.3;
  f.ug = 1.0;
  f.roof_u = 0.2;
  f.floor_u = 0.32;
  f.door_u = 1.5;
  f.inside = 20.0;
  f.outside = -5.0;
  return f;
}

records::Case new_case(std::string name, records::Model model) {
  records::Case c;
  c.name = std::move(name);
  c.model = std::move(model);
  c.fabric = default_build_up();
  auto& d = c.detail;
  d.width = 0.6;
  d.height = 0.48;
  d.strip_mm = 60;
  d.anchor_mm = 24;
  d.strip_k = 0.85;
  d.anchor_k = 15;
  d.resolution = 12;
  d.three_d = true;
  // These lists fill the records by position. Adding or moving a member in usage, optics or
  // moisture shifts the values after it, so the lists must change together with the records.
  c.usage = {20, 26, 20, 0.45, 0, 0, 1, 3, 150, 0.56, 0, 10, 50, 8, 18, false};
  c.optics = {12, 14000, 42000, 0.7, 0.55, 0.78, 0.24, 0.8, 12, 172, 3, 160};
  c.sound = default_acoustics();
  c.moisture = {70, 18, 50, 270, 1, 0.5, 0.7, 3, 30, 12, 6, 4, false, false, false, 0, 24};
  return c;
}

records::Project new_project_from_model(records::Model model, std::string name, std::string uid,
                                        std::string sheet) {
  records::Project p;
  p.format = records::project_format;
  p.uid = std::move(uid);
  p.name = std::move(name);
  p.sheet = std::move(sheet);
  p.site = rules::default_site_for_country("DE");
  records::Case a = new_case("A", std::move(model));
  // B is copied before A is moved into the project; the other way round it would copy an emptied
  // case.
  records::Case b = a;
  b.name = "B";
  p.cases = {std::move(a), std::move(b)};
  return p;
}

grundlage::Result<records::Project> build_project_from_snapshot(std::string_view text) {
  auto read = read_snapshot_model(text);
  if (!read) return std::unexpected(read.error());
  records::Project p = new_project_from_model(
      std::move(read->model), std::move(read->name), std::move(read->uid), std::move(read->sheet));
  // A model without faces counts as oriented here, as no face lacks an azimuth.
  bool all = true;
  for (const auto& f : p.cases.front().model.faces) all = all && f.azimuth.has_value();
  // Must be set before the plan import, which clears the flag for y-down plans and sets it again
  // only with a complete, confirmed site.
  p.site.oriented = all;
  // The hash covers the snapshot text exactly as it was passed in, not the parsed model.
  p.source = grundlage::hashing::sha256_hex(text);
  if (auto ok = import_plan_snapshot(p, text); !ok) return std::unexpected(ok.error());
  if (auto ok = catalog::import_snapshot_catalog(p, text); !ok) return std::unexpected(ok.error());
  return p;
}

grundlage::Result<std::optional<double>> lookup_plan_input(const records::Group& g, std::string_view label,
                                                           std::string_view unit, double lo, double hi) {
  const records::InputValue* found = nullptr;
  bool twice = false;
  // The search runs to the end and does not stop at the first hit, so that a repeated label is
  // noticed.
  for (const auto& v : g.values) {
    if (v.name != label) continue;
    if (found)
      twice = true;
    else
      found = &v;
  }
  if (!found) return std::optional<double>{};
  // The negated range test also refuses NaN. An entry without a number is not outside, but its
  // unit must still match, and it then returns none.
  bool outside = found->number && !(*found->number >= lo && *found->number <= hi);
  if (twice || found->unit != unit || outside)
    return grundlage::fail("ORTVAL.plan · " + std::string(label) + " [" + std::string(unit) + "]");
  return found->number;
}

grundlage::json::Value groups_to_json(const std::vector<records::Group>& groups) {
  return grundlage::json::to_value(groups);
}

grundlage::Result<void> import_plan_snapshot(records::Project& p, std::string_view text) {
  auto header = grundlage::json::read<records::Header>(text);
  if (!header) return grundlage::fail("ORTVAL.plan · JSON: " + header.error().text);
  // The method text tells whether the plan's y axis points down. Without that mark a plan lacking
  // inputs passes unchanged, while one with inputs is refused.
  bool y_down = header->method.find("Y unten") != std::string::npos;
  if (!y_down) {
    if (!header->inputs) return {};
    return grundlage::fail("Planachsen prüfen / Verificare assi");
  }
  for (auto& c : p.cases)
    if (auto ok = flip_model(c.model); !ok) return ok;
  p.site.oriented = false;
  if (!header->inputs) return {};
  // A stale model keeps its turned axes, but the planner's inputs are not taken over.
  if (p.cases.empty() || p.cases.front().model.stale) return {};
  const records::Input& in = *header->inputs;
  if (in.groups.size() != 5)
    return grundlage::fail("ORTVAL.plan · JSON: invalid length " + std::to_string(in.groups.size()) +
                           ", expected 5 groups");
  // Both hashes empty means there is nothing to compare; as soon as one is given, both must match.
  if (!in.model_hash.empty() || !in.inputs_hash.empty()) {
    bool model_ok = in.model_hash == p.cases.front().model.fingerprint;
    bool inputs_ok =
        in.inputs_hash == store::hash_canonical_tuple(std::string(snapshot_schema), in.groups, in.date);
    if (!model_ok || !inputs_ok)
      return grundlage::fail("Planstand oder Eingaben geändert / Revisione o dati modificati");
  }
  grundlage::json::Object inputs;
  inputs.emplace("groups", groups_to_json(in.groups));
  inputs.emplace("date", in.date);
  inputs.emplace("model_hash", in.model_hash);
  inputs.emplace("inputs_hash", in.inputs_hash);
  auto looked = look_up_inputs(in.groups);
  if (!looked) return std::unexpected(looked.error());
  // Everything that can fail is checked before the project changes.
  std::vector<std::string> notes{note_review};
  // Changes go into a copy of the site, and its city name is cleared whether or not new
  // coordinates follow.
  records::Site site = p.site;
  site.city.clear();
  const Looked& v = *looked;
  bool site_complete = confirmed(in.groups[3]) && v.lat && v.lon && v.north && v.utc_offset;
  if (site_complete) {
    site.lat = *v.lat;
    site.lon = *v.lon;
    site.utc_offset = *v.utc_offset;
    // fmod keeps the sign, so -90 becomes 270. A tiny negative value plus 360 can round to exactly
    // 360, which is folded to 0 to stay within [0, 360).
    double north = std::fmod(*v.north, 360.0);
    if (north < 0) north += 360.0;
    site.north = north == 360.0 ? 0.0 : north;
    site.oriented = true;
  } else {
    notes.push_back(note_sun);
  }
  bool u_confirmed = confirmed(in.groups[0]);
  // The note appears as soon as one of the four is missing, yet in a confirmed group the values
  // that are given are still taken over below.
  if (!(u_confirmed && v.uw && v.door_u && v.floor_u && v.roof_u)) notes.push_back(note_u);
  bool sun_time_given = v.hour && v.minute && site_complete && !in.date.empty();
  // The sun time is refused only after the first case's azimuths have passed.
  std::optional<std::uint32_t> day;
  double time_of_day = 0;
  std::optional<std::string> sun_error;
  if (sun_time_given) {
    auto date = grundlage::dates::parse_calendar_date(in.date);
    if (std::trunc(*v.hour) != *v.hour || std::trunc(*v.minute) != *v.minute)
      sun_error = "Planzeit / Orario";
    else if (!date)
      sun_error = "Sonnendatum / Data solare: " + in.date + " ist kein Datum JJJJ-MM-TT";
    else
      day = static_cast<std::uint32_t>(grundlage::dates::days_from_civil(date->year, date->month, date->day) -
                                       grundlage::dates::days_from_civil(date->year, 1, 1) + 1);
    // Hour and minute become a decimal hour: 14 and 30 give 14.5.
    time_of_day = *v.hour + *v.minute / 60.0;
  }
  std::vector<records::Case> cases = p.cases;
  for (auto& c : cases) {
    for (auto& f : c.model.faces) {
      // The expected azimuth is the plan angle less north: a face at 90° with north at 30° must
      // carry 60°.
      if (site_complete && f.azimuth && !same_direction(f.plan_angle_deg - site.north - *f.azimuth))
        return grundlage::fail(fill("Azimut {}", f.token));
      // The stored azimuth is dropped even when the site is incomplete and it could not be
      // checked.
      f.azimuth.reset();
    }
    if (sun_error) return grundlage::fail(*sun_error);
    if (u_confirmed) {
      if (v.uw) c.fabric.uw = *v.uw;
      if (v.door_u) c.fabric.door_u = *v.door_u;
      if (v.floor_u) c.fabric.floor_u = *v.floor_u;
      if (v.roof_u) c.fabric.roof_u = *v.roof_u;
    }
    if (day) {
      c.optics.day = *day;
      c.optics.hour = time_of_day;
    }
    c.model.questions.insert(c.model.questions.end(), notes.begin(), notes.end());
  }
  // From here on nothing returns an error, so inputs, site and cases change together.
  p.plan_inputs = grundlage::json::Value(std::move(inputs));
  p.site = std::move(site);
  p.cases = std::move(cases);
  return {};
}

}  // namespace studie::model
