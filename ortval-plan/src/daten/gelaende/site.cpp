/*
 * Judges the values of a stored site, places free-mesh vertices in plan metres, evaluates the
 * design plane and writes the terrain text that identifies a terrain. check_site runs the
 * individual checks in a fixed order and returns the first error. The terrain comes before the
 * earthworks plan because the plan is compared with a fingerprint of that terrain, the SHA-256 of
 * its CSV text. A change to the text format therefore makes stored plans fail their check, just as
 * a moved point does. The free mesh has its header checked before its vertices, since placing them
 * relies on the unit and the matrix.
 */
#include "ortval-plan/src/daten/gelaende/site.hpp"
#include "ortval-plan/src/daten/gelaende/site_check.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/gelaende/code.hpp"

namespace ortval::gelaende {
namespace {
namespace text = grundlage::text;
using grundlage::fail;

// Comparisons are false for NaN, so a value that is not a number fails every range.
bool within(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}
// Both ends are included; infinities fail along with values that are not numbers.
bool small(double v, double limit) {
  return within(v, -limit, limit);
}

// Shortest digits that read back to the same value, never with an exponent; whole values without fraction.
void append_plain_number(std::string& out, double v) {
  // Any double fits in fixed form: large values need up to 309 digits and the tiniest stay below
  // 350 characters, so the error code of the conversion is not looked at.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  out.append(buf, r.ptr);
}

// Covers the upper left 3×3 part only. The translation column has no influence on whether the
// matrix can be inverted once the last row is 0, 0, 0, 1.
double determinant3(const std::array<std::array<double, 4>, 4>& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Factor from the mesh unit to metres. The final 1 stands for "m", as check_free_meta admits no
// unit besides the three.
double unit_scale(std::string_view unit) {
  if (unit == "mm") return 0.001;
  if (unit == "cm") return 0.01;
  return 1;
}

}  // namespace

// The length is 28 bytes, not characters. Semicolons and line breaks are not allowed, which keeps
// a code inside its field of the terrain CSV.
bool is_point_code(std::string_view code) {
  if (code.empty() || code.size() > 28) return false;
  for (std::size_t pos = 0; pos < code.size();) {
    char32_t cp;
    std::size_t n = text::decode_utf8(code, pos, cp);
    if (n == 0) return false;
    if (!text::is_alphanumeric(cp) && cp != '-' && cp != '.' && cp != '_') return false;
    pos += n;
  }
  return true;
}

grundlage::Result<void> check_grade(const Grade& g) {
  if (!small(g.x, 100000) || !small(g.y, 100000) || !small(g.z, 100000) || !small(g.sx, 500) ||
      !small(g.sy, 500))
    return fail("Bezugspunkt, Bezugshöhe und Neigung in Prozent prüfen.");
  return {};
}

double grade_height(const Grade& g, double x, double y) {
  // Slopes are percentages, hence the division: with x = y = 0, z = 235, sx = 2 and sy = -1 the
  // height at (10, 5) is 235 + 0.2 - 0.05 = 235.15.
  return g.z + (x - g.x) * g.sx / 100 + (y - g.y) * g.sy / 100;
}

bool totals_match(const Totals& stored, const Totals& recomputed) {
  // Up to a recomputed size of 100 the absolute 1e-9 applies, above it the relative part: 50000
  // allows 5e-7. The tolerance follows the recomputed figure, so a large stored one cannot widen
  // it. The finite tests matter because an infinite recomputed figure would make the tolerance
  // infinite and accept any finite stored one.
  auto close = [](double s, double r) {
    return std::isfinite(s) && std::isfinite(r) && std::fabs(s - r) <= std::max(1e-9, 1e-11 * std::fabs(r));
  };
  const Totals& a = stored;
  const Totals& b = recomputed;
  return close(a.common, b.common) && close(a.outside_before, b.outside_before) &&
         close(a.outside_after, b.outside_after) && close(a.cut_area, b.cut_area) &&
         close(a.fill_area, b.fill_area) && close(a.same_area, b.same_area) && close(a.cut, b.cut) &&
         close(a.fill, b.fill) && close(a.surplus, b.surplus) && close(a.min_rise, b.min_rise) &&
         close(a.max_rise, b.max_rise);
}

// Copies the kernel's pieces into the form types, which carry the JSON field names, and converts
// the whole at the end.
grundlage::json::Value earthwork_value(const geometriekern::erdarbeit::Earthwork& e) {
  Calculation c;
  c.totals = e.totals;
  c.pieces.reserve(e.pieces.size());
  for (const auto& p : e.pieces) {
    // The rim starts empty and is filled below, where the flat x and y of each corner move into a
    // nested point.
    PieceForm f{p.origin, p.target, p.kind, {}, p.area, p.volume};
    f.rim.reserve(p.rim.size());
    for (const auto& r : p.rim) f.rim.push_back(RimForm{{r.x, r.y}, r.before, r.after});
    c.pieces.push_back(std::move(f));
  }
  return grundlage::json::to_value(c);
}

// Serves the listed variants and the generated one alike. Distinct names are a rule of the list
// and are tested in check_site.
grundlage::Result<void> check_variant(const Variant& v) {
  if (!text::is_line_text(v.name, 40) || v.count.value < 1 || v.count.value > 512 ||
      !within(v.width, 1, 2000) || !within(v.depth, 1, 2000) || !within(v.height, 1, 20) ||
      !small(v.base, 10000) || !small(v.p.x, 100000) || !small(v.p.y, 100000))
    return fail("Für jede Variante sind ein Name, die Lage und 1 bis 512 Geschosse erforderlich.");
  return {};
}

grundlage::Result<void> check_terrain(const Terrain& t) {
  const std::size_t n = t.points.size();
  // The upper limit on points also bounds the pairwise distance test below to 128 · 127 / 2 = 8128
  // pairs. An empty boundary list passes here.
  if (n < 3 || n > 128 || t.breaks.size() > 384 || t.limits.size() > 128 ||
      !text::is_plain_text(t.source, 256))
    return fail("Für das Gelände sind 3 bis 128 Punkte und bis zu 384 Bruchlinien möglich.");
  // The views refer to the codes inside the terrain, which outlives the set.
  std::set<std::string_view> codes;
  for (std::size_t i = 0; i < n; ++i) {
    const Node& p = t.points[i];
    // A failed insertion means the code was used by an earlier point.
    bool ok = is_point_code(p.code) && codes.insert(p.code).second && small(p.p.x, 100000) &&
              small(p.p.y, 100000) && small(p.z, 100000);
    // Distance is measured in plan only, so two points directly above each other are refused
    // whatever their heights; the minimum is 0.01 mm.
    for (std::size_t j = 0; ok && j < i; ++j)
      ok = std::hypot(p.p.x - t.points[j].p.x, p.p.y - t.points[j].p.y) >= 0.00001;
    if (!ok) return fail("Punkt " + p.code + " ist ungültig oder mehrfach belegt.");
  }
  // Boundary and break lines hold positions in the point list, so each must lie below n before
  // other code uses it as an index.
  for (auto k : t.limits)
    if (k >= n) return fail("Ungültige Grundstücksgrenze.");
  for (const auto& b : t.breaks)
    if (b[0] == b[1] || b[0] >= n || b[1] >= n) return fail("Ungültige Linienenden im Gelände.");
  return {};
}

grundlage::Result<void> check_free_meta(const Meta& m) {
  // The source names the file the mesh came from: a blank name names none.
  bool ok = text::is_line_text(m.source, 256) && (m.unit == "m" || m.unit == "cm" || m.unit == "mm") &&
            m.version != 0 && m.matrix[3] == std::array<double, 4>{0, 0, 0, 1};
  for (const auto& row : m.matrix)
    for (double v : row) ok = ok && small(v, 1000000);
  if (!ok) return fail("Quelle, Einheit, Version und Transformationsmatrix prüfen.");
  // Uses the matrix as given, before the unit scale. The absolute value lets mirrored matrices
  // pass, such as the default one with determinant -1, and the negated comparison also refuses a
  // result that is not a number.
  if (!(std::fabs(determinant3(m.matrix)) >= 1e-10))
    return fail("Die Transformationsmatrix ist nicht umkehrbar.");
  return {};
}

std::array<double, 3> free_world_point(const Meta& meta, const std::array<double, 3>& v) {
  const double s = unit_scale(meta.unit);
  std::array<double, 3> out{};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& row = meta.matrix[i];
    // The unit scales the rotated part and not the translation, which is in metres already. In
    // "mm", a row 1, 0, 0, 10 takes a vertex with x = 2000 to 2 + 10 = 12. The fourth matrix row
    // is not needed because the check fixes it.
    out[i] = (row[0] * v[0] + row[1] * v[1] + row[2] * v[2]) * s + row[3];
  }
  return out;
}

grundlage::Result<void> validate_free(const Free& mesh) {
  if (auto ok = check_free_meta(mesh.meta); !ok) return ok;
  const std::size_t n = mesh.nodes.size();
  if (n < 3 || n > 25000 || mesh.triangles.empty() || mesh.triangles.size() > 50000)
    return fail("Die Referenz braucht 3 bis 25.000 Punkte und bis zu 50.000 Dreiecke.");
  // Placed vertices are kept so that the triangles below are measured in metres, whatever the unit
  // of the mesh.
  std::vector<std::array<double, 3>> placed;
  placed.reserve(n);
  for (const auto& v : mesh.nodes) {
    auto p = free_world_point(mesh.meta, v);
    bool ok = std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
    for (double c : p) ok = ok && small(c, 100000);
    if (!ok) return fail("Netzpunkte oder Projektlage außerhalb des lokalen Bereichs.");
    placed.push_back(p);
  }
  std::set<std::array<std::size_t, 3>> seen;
  for (const auto& t : mesh.triangles) {
    // Must come before the corners are looked up in the placed list.
    if (t[0] >= n || t[1] >= n || t[2] >= n) return fail("Ein Punkt der Referenz fehlt.");
    const auto &a = placed[t[0]], &b = placed[t[1]], &c = placed[t[2]];
    double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    double w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    // Length of the cross product, twice the triangle's area. A corner used twice gives 0; legs of
    // 0.1 mm at a right angle give 1e-8 and pass the limit of 1e-10.
    double cross =
        std::hypot(u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]);
    std::array<std::size_t, 3> key{t[0], t[1], t[2]};
    // Sorted corners make the key independent of starting corner and winding: (0, 1, 2), (2, 0, 1)
    // and (2, 1, 0) count as the same triangle.
    std::sort(key.begin(), key.end());
    if (!(cross >= 1e-10) || !seen.insert(key).second)
      return fail("Das Netz enthält ein doppeltes oder leeres Dreieck.");
  }
  return {};
}

// The stored fingerprint must equal that of the present terrain, so a plan computed on other
// points is refused.
grundlage::Result<void> check_work(const Work& w, const Terrain& land) {
  if (w.version != 1 || w.source != terrain_fingerprint(land))
    return fail("Der Höhenbezug der Erdarbeiten passt nicht zum Bestand.");
  if (!within(w.interval, 0.005, 250)) return fail("Abstand der Höhenlinien ungültig.");
  // A typed order yields a plane, so its record cannot accompany a design made of points.
  if (w.origin && !std::holds_alternative<Grade>(w.design)) return fail("Auftrag gehört zu einem Planum.");
  return {};
}

grundlage::Result<void> check_site(const Site& s) {
  // Empty functions test false, so only the rules that need no triangulation run.
  return check_site(s, {});
}

grundlage::Result<void> check_site(const Site& s, const SiteGeometryChecks& geometry) {
  // Without variants the selection must be 0; with three, positions 0 to 2 are valid.
  if (!small(s.datum, 10000) || s.variants.size() > 12 ||
      (s.variants.empty() ? s.selected.value != 0 : s.selected.value >= s.variants.size()))
    return fail("Bezugshöhe und Variantenauswahl prüfen.");
  if (s.land) {
    if (auto ok = check_terrain(*s.land); !ok) return ok;
    // Runs after check_terrain, so the function receives point positions already known to be in
    // range.
    if (geometry.land)
      if (auto ok = geometry.land(*s.land); !ok) return ok;
    if (s.work) {
      // The recomputation runs the plan's whole check in its own order (the balance before the interval);
      // without it the record's own rules stand alone.
      if (geometry.earthworks) {
        if (auto ok = geometry.earthworks(*s.work, *s.land); !ok) return ok;
      } else if (auto ok = check_work(*s.work, *s.land); !ok) {
        return ok;
      }
    }
  } else if (s.work) {
    return fail("Das Ausgangsgelände fehlt.");
  }
  if (s.free)
    if (auto ok = validate_free(*s.free); !ok) return ok;
  if (s.generated)
    if (auto ok = check_variant(*s.generated); !ok) return ok;
  // Holds the names of the list only; the generated variant is not entered and may share its name
  // with a listed one.
  std::set<std::string> names;
  for (const Variant& v : s.variants) {
    if (auto ok = check_variant(v); !ok) return ok;
    // Surrounding blanks do not make a new name; a different letter case does.
    if (!names.emplace(text::trim_white_space(v.name)).second) return fail("Varianten eindeutig benennen.");
  }
  return {};
}

Meta new_free_meta(std::string source) {
  // The second row negates Y because Y points downwards in the plan.
  return Meta{std::move(source), "m", 1, {{{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}};
}

// The terrain's source text is not written, so changing it alone keeps the fingerprint, while
// reordering the points changes it.
std::string write_terrain_csv(const Terrain& t) {
  std::string out = "# ORTVAL Gelände 1 · lokale Meter · X rechts · Y abwärts · Z aufwärts\r\n";
  for (const Node& p : t.points) {
    out += "P;" + p.code + ";";
    append_plain_number(out, p.p.x);
    out += ';';
    append_plain_number(out, p.p.y);
    out += ';';
    append_plain_number(out, p.z);
    out += "\r\n";
  }
  // A position past the points (a terrain not yet checked) names no point instead of reading past the list.
  auto code = [&](std::size_t k) { return k < t.points.size() ? t.points[k].code : std::string(); };
  // Break lines and boundary name points by code instead of position.
  for (const auto& b : t.breaks) out += "B;" + code(b[0]) + ";" + code(b[1]) + "\r\n";
  // The boundary line is written even when there are no limits, then as a bare "G".
  out += 'G';
  for (auto k : t.limits) out += ";" + code(k);
  out += "\r\n";
  return out;
}

std::string terrain_fingerprint(const Terrain& t) {
  return grundlage::hashing::sha256_hex(write_terrain_csv(t));
}

}  // namespace ortval::gelaende
