/*
 * Decides whether a study's data may be used, as a chain in which the wider check calls the
 * narrower one: study, project, case, model, then zones and faces. A failed check returns at once,
 * so later steps rely on what earlier ones established, above all that zone and case indices are
 * in range before they are used for a lookup. Range tests are mostly written as a negated
 * comparison, because a NaN makes the comparison false and is then refused along with values out
 * of range. Nothing is repaired; apart from one shared flag switched during the finite-number
 * check, no state is kept.
 */
#include "ortval-study/src/model/checks.hpp"

#include <cmath>
#include <set>
#include <string_view>

#include "Bibliothek/src/library.hpp"
#include "Grundlage/dates/calendar_date.hpp"
#include "Grundlage/dates/date_time.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-study/src/canonical/canonical.hpp"
#include "ortval-study/src/model/result_checks.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"

namespace studie::model {

namespace {

using grundlage::fail;
using grundlage::Result;

// Holds a code point that is not Unicode white space.
bool has_visible(std::string_view s) {
  // A position where the decoder consumes nothing counts as visible. Returning there also keeps
  // the loop finite, since i would no longer advance.
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp;
    std::size_t n = grundlage::text::decode_utf8(s, i, cp);
    if (n == 0) return true;
    if (!grundlage::text::is_white_space(cp)) return true;
    i += n;
  }
  return false;
}

// Inclusive bounds; NaN is outside.
bool within(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}

double length(const records::Pt& p) {
  return std::hypot(p.x, p.y);
}

// Indexes in faces, decks and stored records refer to positions in this list, while ids only have
// to be present and unique. Area, height and volume are tested separately and not against each
// other.
Result<void> validate_zones(const records::Model& m) {
  std::set<std::string_view> ids;
  for (const records::Zone& z : m.zones) {
    bool repeated = !ids.insert(z.id).second;
    if (repeated || z.id.empty() || !(z.area > 0) || !(z.height > 0 && z.height <= 500) || !(z.volume > 0) ||
        z.floor > 9999 || !(std::abs(z.z) <= 100000))
      return fail("Zone / zona " + z.id);
    // The axes outline is preferred once it has at least three points; otherwise the contour is
    // tested. Only the chosen one is examined here.
    const auto& outline = z.axes.size() >= 3 ? z.axes : z.contour;
    bool ok = outline.size() >= 3 && outline.size() <= 20000;
    double twice_area = 0;
    // Shoelace sum over the closed outline, with the modulo joining the last point to the first. A
    // 4 by 3 rectangle from the origin adds 0 + 12 + 12 + 0 = 24, twice its area.
    for (std::size_t i = 0; ok && i < outline.size(); ++i) {
      const records::Pt& p = outline[i];
      const records::Pt& q = outline[(i + 1) % outline.size()];
      if (!(std::max(std::abs(p.x), std::abs(p.y)) <= 10000000)) ok = false;
      twice_area += p.x * q.y - q.x * p.y;
    }
    // The absolute value admits both directions of travel. Collapsed outlines sum to about zero
    // and fail, and a NaN coordinate makes the sum NaN, which fails too.
    if (!ok || !(std::abs(twice_area) > 1e-8)) return fail("Kontur / contorno " + z.id);
  }
  return {};
}

// Must run after the zones are accepted: it looks up the height of the zone behind each face.
Result<void> validate_faces(const records::Model& m) {
  const std::size_t zones = m.zones.size();
  for (const records::Face& f : m.faces) {
    records::Pt along{f.b.x - f.a.x, f.b.y - f.a.y};
    double len = length(along);
    bool to_ok = !f.to || (*f.to < zones && *f.to != f.from);
    bool azimuth_ok = !f.azimuth || within(*f.azimuth, 0, 360);
    // These tests protect the code below: from is used as an index into the zones, and len is a
    // divisor for the unit vector. A face without a target zone is allowed, but one leading back
    // to its own zone is not.
    if (f.from >= zones || !to_ok || !(len > 1e-6) || !(f.gross > 0) || !(f.opaque >= -1e-6) ||
        !(f.thickness > 0) || !(length(f.outward) > 0.9) || !azimuth_ok)
      return fail("Fläche / superficie " + f.token);
    // Opaque area plus openings must give the gross area to within 0.001. A gross of 12 with one
    // window of 2.7 therefore needs an opaque part of 9.3, so code that adds or resizes an opening
    // has to adjust opaque as well.
    double sum = f.opaque;
    for (const records::Opening& o : f.openings) sum += o.area;
    if (!(std::abs(sum - f.gross) < 0.001)) return fail("Flächenbilanz / bilancio " + f.token);
    records::Pt u{along.x / len, along.y / len};
    double zone_height = m.zones[f.from].height;
    // Created anew for each face, so an opening id must be unique within its face; this set does
    // not compare ids across faces.
    std::set<std::uint32_t> ids;
    for (const records::Opening& o : f.openings) {
      double w = std::hypot(o.b.x - o.a.x, o.b.y - o.a.y);
      bool repeated = !ids.insert(o.id).second;
      // The opening must fit under the zone height, with 1e-4 of slack for rounding, and its
      // stored area must agree with height times the distance between its end points.
      if (repeated || !(o.height > 0) || !(w > 0) || !(o.sill >= 0) ||
          !(zone_height + 1e-4 >= o.sill + o.height) || !(std::abs(o.area - o.height * w) < 0.001))
        return fail("Öffnung / apertura " + o.token);
      for (const records::Pt& end : {o.a, o.b}) {
        // Both end points must lie on the face's line. t is the distance along the face from a,
        // and the cross product with the unit vector is the distance off it. On a face from (0,0)
        // to (4,0), the point (1.1, 0) gives t = 1.1 and offset 0, while (1.1, 0.01) is refused.
        records::Pt d{end.x - f.a.x, end.y - f.a.y};
        double t = u.x * d.x + u.y * d.y;
        if (!(t >= -1e-4 && t <= len + 1e-4) || !(std::abs(d.x * u.y - d.y * u.x) < 0.001))
          return fail("Zuordnung / assegnazione " + o.token);
      }
    }
  }
  return {};
}

// The date reader's reason for a text that is no YYYY-MM-DD date.
std::string date_reason(const std::string& date) {
  // Meant for a date already refused. Completing it to a midnight timestamp lets the timestamp
  // parser supply the reason; the fixed texts serve the case where that parser accepts it, chosen
  // by whether the date has ten characters.
  auto t = grundlage::dates::parse_rfc3339(date + "T00:00:00Z");
  if (!t) return t.error();
  return date.size() == 10 ? "input is out of range" : "input contains invalid characters";
}

}  // namespace

Result<void> validate_model(const records::Model& m) {
  // The size limits come first, so the loops below run over bounded lists. An empty face list
  // passes here; check_model_state is what refuses it.
  if (m.zones.empty() || m.zones.size() > 20000 || m.faces.size() > 250000 || m.horizontal.size() > 250000)
    return fail("Modellgröße / dimensione modello");
  if (!has_visible(m.revision) || !has_visible(m.fingerprint)) return fail("Planrevision / revisione");
  if (auto ok = validate_zones(m); !ok) return ok;
  if (auto ok = validate_faces(m); !ok) return ok;
  // Decks follow the same index rules as faces, but an area of zero is accepted.
  for (const records::Deck& d : m.horizontal) {
    bool to_ok = !d.to || (*d.to < m.zones.size() && *d.to != d.from);
    if (!(d.area >= 0) || d.from >= m.zones.size() || !to_ok) return fail("Decke / solaio");
  }
  return {};
}

Result<void> check_model_state(const records::Model& m) {
  if (m.stale) return fail("Planstand veraltet / Revisione superata");
  if (!m.gaps.empty()) return fail("Offene Geometrie / Geometria incompleta");
  if (m.faces.empty()) return fail("Keine Wand / Nessuna parete");
  return {};
}

Result<void> validate_build_up(const records::Fabric& f) {
  if (f.layers.empty() || f.layers.size() > 32 || !(f.rsi > 0) || !(f.rse > 0) || !(f.uw > 0) ||
      !(f.roof_u > 0) || !(f.floor_u > 0) || !(f.door_u > 0) || !(f.psi_length >= 0))
    return fail("Aufbau / Stratigrafia");
  // The parallel path is optional. When present, it must name an existing layer by index and take
  // up a real share of it, neither none nor all.
  if (const auto& s = f.strip) {
    if (s->layer >= f.layers.size() || !within(s->fraction, 0.001, 0.999) ||
        !within(s->conductivity, 0.0001, 500) || !(s->density > 0) || !(s->capacity > 0))
      return fail("Parallelpfad / Percorso parallelo");
  }
  for (const records::Layer& l : f.layers) {
    if (const auto& finish = l.finish) {
      bool ok = within(finish->reflectance, 0, 1);
      for (double a : finish->alpha) ok = ok && within(a, 0, 1);
      if (!ok) return fail("Oberfläche / Superficie");
    }
    // The material kind may be absent; if set, it must be 0, 1 or 2.
    if (!within(l.mm, 0.1, 5000) || !within(l.conductivity, 0.0001, 500) || !(l.density > 0) ||
        !(l.capacity > 0) || !(l.mu > 0) || (l.material && *l.material > 2))
      return fail("Material / Materiale " + l.name);
  }
  return {};
}

Result<void> validate_site(const records::Site& s) {
  bool country = s.country == "DE" || s.country == "AT" || s.country == "IT";
  if (!country || !(std::abs(s.lat) <= 90) || !(std::abs(s.lon) <= 180) || !(std::abs(s.utc_offset) <= 14) ||
      !std::isfinite(s.north))
    return fail("Standort / Sito");
  // The date is tested last, and its message carries the specific reason after the general
  // heading.
  if (!grundlage::dates::is_calendar_date(s.date)) return fail("Datum / Data: " + date_reason(s.date));
  return {};
}

Result<void> validate_case(const records::Case& c) {
  if (auto ok = validate_model(c.model); !ok) return ok;
  if (auto ok = validate_build_up(c.fabric); !ok) return ok;
  if (c.catalogue)
    if (auto ok = bibliothek::check_library_wall(*c.catalogue); !ok) return ok;
  if (c.energy_steps != 1 && c.energy_steps != 2 && c.energy_steps != 4 && c.energy_steps != 8)
    return fail("Zeitschritt / Passo temporale");
  if (c.detail.inserts.size() > 40) return fail("Max. 40 Einsätze / inserti");
  return {};
}

Result<void> validate_project(const records::Project& p) {
  // At least two cases are required, which also makes the call to front() below valid.
  if (p.format != records::project_format || p.uid.empty() || !has_visible(p.name) || p.cases.size() < 2)
    return fail("Projektformat / Formato progetto");
  for (const auto& [number, entry] : p.catalog)
    if (auto ok = bibliothek::check_library_wall(entry); !ok) return ok;
  if (auto ok = validate_site(p.site); !ok) return ok;
  if (auto ok = weather::validate_weather(p.weather); !ok) return ok;
  const auto& first = p.cases.front().model.zones;
  for (const records::Case& c : p.cases) {
    if (auto ok = validate_case(c); !ok) return ok;
    const auto& zones = c.model.zones;
    bool same = zones.size() == first.size();
    // Zones are compared position by position, so the same ids in another order are refused.
    // Stored results and the selection address a zone by index, and that index has to mean the
    // same zone in each case.
    for (std::size_t i = 0; same && i < zones.size(); ++i) same = zones[i].id == first[i].id;
    if (!same) return fail("Zonen der Varianten / Zone delle varianti");
  }
  // The last key is the largest in a map ordered by ascending key, so one comparison covers the
  // whole scope. Topics run from 0 to 12.
  for (const auto& [scope, topics] : p.notes)
    if (!topics.empty() && topics.rbegin()->first > 12) return fail("Prüfthema / Ambito");
  return {};
}

Result<void> check_finite_numbers(const records::Study& s) {
  // Stays "?" if the writer fails without naming a field.
  std::string key = "?";
  records::lenient_paths = true;  // an invalid path is refused by the save itself
  // A trial run of the canonical writer: its sink accepts the text and discards it, so only
  // success or failure matters. The shared path flag is switched back before the result is
  // examined, so both ways out leave it off.
  auto ok = store::write_canonical(
      s, store::fingerprint_buffer, [](std::string_view) -> grundlage::Result<void> { return {}; }, &key);
  records::lenient_paths = false;
  if (!ok) return fail("Zahl nicht endlich / Numero non finito · " + key);
  return {};
}

Result<void> check_study_inputs(const records::Study& s, bool (*zoned)(records::CalculationKind)) {
  // Must come first: the index tests below read the cases and their zones.
  if (auto ok = validate_project(s.project); !ok) return ok;
  if (s.link) {
    if (auto ok = validate_project(s.link->base); !ok) return ok;
    if (s.link->base.uid != s.project.uid) return fail("Plan-ID");
  }
  const auto& cases = s.project.cases;
  if (s.selected >= cases.size() || s.zone >= cases[s.selected].model.zones.size())
    return fail("Auswahl / Selezione");
  for (const records::Record& r : s.records) {
    // The case index is tested before it is used to reach the zones; the order of these conditions
    // matters.
    if (r.case_index >= cases.size() || r.zone >= cases[r.case_index].model.zones.size() ||
        (r.zone != 0 && !zoned(r.result.kind())))
      return fail("Variante / Zona");
    if (auto ok = check_result_complete(r.result); !ok) return ok;
    // An energy result holds one series per zone, so its count must match the zones of the case it
    // belongs to.
    if (const auto* energy = std::get_if<records::Energy>(&r.result);
        energy && energy->zones.size() != cases[r.case_index].model.zones.size())
      return fail("Zone / Zona");
    if (const auto* run = std::get_if<records::Run>(&r.result); run && run->result.frames.empty())
      return fail("Zeitreihe / Sequenza");
  }
  return {};
}

Result<void> validate_study(const records::Study& s) {
  // A stored Hygro result keeps the zone it was computed for; Heat, Bridge and Energy always carry zone 0.
  constexpr auto zoned = [](records::CalculationKind k) {
    return k == records::CalculationKind::light || k == records::CalculationKind::sound ||
           k == records::CalculationKind::hygro;
  };
  // Structure is checked before the trial write, so a structural breach is reported ahead of a
  // non-finite number.
  if (auto ok = check_study_inputs(s, zoned); !ok) return ok;
  return check_finite_numbers(s);
}

}  // namespace studie::model
