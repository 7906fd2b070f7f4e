/*
 * Triangulates the existing terrain and a design, has the geometry kernel compare the two surfaces
 * and turns kernel errors into German messages. The volume work runs through
 * compute_site_earthworks: the level solver calls it once or twice, an order is evaluated through
 * the solver, the order check repeats that evaluation, and the check of a stored record recomputes
 * everything. Contours and point heights are read from a finished EarthworksResult. No state is
 * kept between calls, and the first error in a chain is returned at once.
 */
#include "ortval-plan/src/modell/gelaende/erdarbeit/erdarbeit.hpp"

#include <algorithm>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/folgen/folgen.hpp"
#include "ortval-plan/src/daten/gelaende/site_check.hpp"

namespace ortval::gelaende {
namespace {
namespace ea = geometriekern::erdarbeit;
using grundlage::fail;

// Widens to 64 bits before adding 1, so the largest 32-bit index does not wrap to 0. A missing
// index reads as "1".
std::string number(std::optional<std::uint32_t> index) {
  return std::to_string(std::uint64_t(index.value_or(0)) + 1);
}

}  // namespace

std::string earthwork_error_text(const ea::EarthworkError& e) {
  switch (e.code) {
    case ea::EarthworkErrorCode::NoTriangles:
      return "Das Gelände enthält keine Dreiecke.";
    case ea::EarthworkErrorCode::InvalidCoordinates:
      return "Die Koordinaten oder Höhen sind ungültig.";
    case ea::EarthworkErrorCode::Sliver:
      return "Geländedreieck " + number(e.first) + " ist zu schmal.";
    case ea::EarthworkErrorCode::Overlap:
      return "Dreiecke " + number(e.first) + " und " + number(e.second) + " überdecken sich.";
    case ea::EarthworkErrorCode::EdgeConflict:
      return "Dreiecke " + number(e.first) + " und " + number(e.second) +
             " widersprechen sich an ihrer Kante.";
    case ea::EarthworkErrorCode::NoCommonArea:
      return "Die Gelände haben keine sicher vergleichbare Fläche. Lage und Einheit prüfen.";
    case ea::EarthworkErrorCode::BadInterval:
      return "Einen gültigen Abstand für die Höhenlinien angeben.";
    case ea::EarthworkErrorCode::TooMany:
      return "Zu viele Schnitte. Höhenabstand vergrößern oder Gelände eingrenzen.";
  }
  // Reached only by a value outside the cases above; the switch has no default, so a compiler can
  // warn when a new code lacks its text.
  return "Die Koordinaten oder Höhen sind ungültig.";
}

// An error of terrain_triangles passes through unchanged, while a kernel error is translated
// first. The triangles are handed over in their list order, so a position in the kernel's input is
// also the position in that list.
grundlage::Result<TriangulatedSurface> triangulate_site_terrain(const Terrain& terrain) {
  auto triangles = terrain_triangles(terrain);
  if (!triangles) return std::unexpected(triangles.error());
  std::vector<ea::InputTriangle> input;
  input.reserve(triangles->size());
  for (const Triangle& t : *triangles) {
    const auto c = triangle_corners(terrain, t);
    input.push_back(
        {{{{c[0][0], c[0][1], c[0][2]}, {c[1][0], c[1][1], c[1][2]}, {c[2][0], c[2][1], c[2][2]}}}});
  }
  auto surface = ea::build_surface(input);
  if (!surface) return fail(earthwork_error_text(surface.error()));
  return std::move(*surface);
}

// Only heights and the source change. terrain_triangles picks edges by plan position, so the plane
// gets the same triangles as the existing terrain.
grundlage::Result<Terrain> formation_terrain(const Grade& grade, const Terrain& existing) {
  if (auto ok = check_grade(grade); !ok) return std::unexpected(ok.error());
  Terrain out = existing;
  for (Node& n : out.points) n.z = grade_height(grade, n.p.x, n.p.y);
  out.source = "Planum";
  return out;
}

// The existing terrain is triangulated first, so its error is reported before one in the design. A
// plane first becomes a terrain of its own; a design terrain is taken as it stands.
grundlage::Result<EarthworksResult> compute_site_earthworks(const Terrain& existing, const Target& design) {
  auto before = triangulate_site_terrain(existing);
  if (!before) return std::unexpected(before.error());
  grundlage::Result<Terrain> shaped = std::holds_alternative<Grade>(design)
                                          ? formation_terrain(std::get<Grade>(design), existing)
                                          : grundlage::Result<Terrain>(std::get<Terrain>(design));
  if (!shaped) return std::unexpected(shaped.error());
  auto after = triangulate_site_terrain(*shaped);
  if (!after) return std::unexpected(after.error());
  auto earthwork = ea::compute_earthwork(*before, *after);
  if (!earthwork) return fail(earthwork_error_text(earthwork.error()));
  return EarthworksResult{std::move(*before), std::move(*after), std::move(*earthwork), std::move(*shaped)};
}

// The first run is needed even without `balance`: it proves that the given plane can be computed
// at all.
grundlage::Result<Grade> solve_formation_level(const Terrain& existing, const Grade& grade, bool balance) {
  auto first = compute_site_earthworks(existing, Target{grade});
  if (!first) return std::unexpected(first.error());
  if (!balance) return grade;
  const auto& t = first->earthwork.totals;
  Grade shifted = grade;
  // Lifting the plane by d lowers the surplus by d times the common area, so one step is enough:
  // 50 m³ too much over 200 m² lifts it by 0.25 m. A shortage has a negative surplus and lowers
  // the plane.
  shifted.z = grade.z + t.surplus / t.common;
  auto second = compute_site_earthworks(existing, Target{shifted});
  if (!second) return std::unexpected(second.error());
  const auto& s = second->earthwork.totals;
  // The second run measures what the shift achieved. The limits grow with the common area but
  // never fall below those for 1 m²: for 500 m² the surplus may be 1e-5 m³ and the area outside
  // either surface 5e-6 m². The negated comparison also refuses a surplus that is not a number.
  const double m = std::max(s.common, 1.0);
  if (!(std::fabs(s.surplus) <= 2e-8 * m && std::max(s.outside_before, s.outside_after) <= 1e-8 * m))
    return fail("Ausgleich nicht eindeutig. Bezugspunkt und Gelände prüfen.");
  return shifted;
}

grundlage::Result<Trace> evaluate_earthworks_order(const Terrain& existing, const Grade& current,
                                                   std::string_view order) {
  if (auto ok = check_grade(current); !ok) return std::unexpected(ok.error());
  auto parsed = parse_earthworks_order(order, current);
  if (!parsed) return std::unexpected(parsed.error());
  auto solved = solve_formation_level(existing, parsed->plane, parsed->balance);
  if (!solved) return std::unexpected(solved.error());
  // Keeps the parsed task and the starting plane, which are the two inputs verify_order_proposal
  // needs to replay the order.
  return Trace{parsed->task, *solved, parsed->balance, current};
}

grundlage::Result<void> verify_order_proposal(const Trace& trace, const Terrain& existing) {
  auto again = evaluate_earthworks_order(existing, trace.initial, trace.task);
  if (!again) return std::unexpected(again.error());
  const Grade& a = again->request;
  const Grade& r = trace.request;
  // Reference point and slopes must come out identical. The height gets a tolerance of 1e-8, as
  // balancing derives it by division.
  if (again->balance != trace.balance || a.x != r.x || a.y != r.y || a.sx != r.sx || a.sy != r.sy ||
      !std::isfinite(r.z) || !(std::fabs(a.z - r.z) <= 1e-8))
    return fail("Die Auftragshöhe lässt sich nicht nachvollziehen.");
  return {};
}

PointHeights heights_at_point(const EarthworksResult& r, double x, double y) {
  return {ea::surface_height_at(r.before, x, y), ea::surface_height_at(r.after, x, y)};
}

grundlage::Result<std::vector<ea::Isoline>> compute_contour_lines(const EarthworksResult& r, bool design,
                                                                  double interval) {
  // Written as a range that must hold, so a value that is not a number is refused too.
  if (!(interval >= 0.005 && interval <= 250)) return fail("Abstand zwischen 5 mm und 250 m wählen.");
  const TriangulatedSurface& s = design ? r.after : r.before;
  // Bounds the work before the kernel starts: 20 m of height at 5 mm would be 4,000 steps and is
  // refused, 10 m gives 2,000 and passes.
  if ((s.max_z - s.min_z) / interval > 2048)
    return fail("Mehr als 2.048 Höhenstufen. Größeren Abstand wählen.");
  auto lines = ea::compute_isolines(s, interval, 0);
  if (!lines) return fail(earthwork_error_text(lines.error()));
  if (lines->size() > 15000) return fail("Mehr als 15.000 Abschnitte. Größeren Abstand wählen.");
  // Lines of equal height keep the order in which the kernel returned them.
  std::stable_sort(lines->begin(), lines->end(), [](const ea::Isoline& a, const ea::Isoline& b) {
    return std::strong_order(a.level, b.level) < 0;
  });
  return std::move(*lines);
}

std::string format_decimal_comma(double value, unsigned places) {
  return folgen::format_decimal_comma(value, places);
}

// The cheap comparisons come first: version and terrain fingerprint must fit before anything is
// recomputed. The caller gets the fresh result, not the stored totals.
grundlage::Result<EarthworksResult> check_earthwork_record(const Work& work, const Terrain& existing) {
  if (work.version != 1 || work.source != terrain_fingerprint(existing))
    return fail("Der Höhenbezug der Erdarbeiten passt nicht zum Bestand.");
  auto result = compute_site_earthworks(existing, work.design);
  if (!result) return std::unexpected(result.error());
  if (!totals_match(work.totals, result->earthwork.totals))
    return fail("Die gespeicherte Massenbilanz weicht von der Neuberechnung ab.");
  if (!(work.interval >= 0.005 && work.interval <= 250)) return fail("Abstand der Höhenlinien ungültig.");
  // An order's trace must replay on this terrain, and it can only belong to a design that is a
  // plane.
  if (work.origin) {
    if (auto ok = verify_order_proposal(*work.origin, existing); !ok) return std::unexpected(ok.error());
    if (!std::holds_alternative<Grade>(work.design)) return fail("Auftrag gehört zu einem Planum.");
  }
  // The contours are computed only to prove that they stay within the limits; the lines themselves
  // are dropped.
  if (work.lines) {
    auto lines = compute_contour_lines(*result, work.display == WorkDisplay::design, work.interval);
    if (!lines) return std::unexpected(lines.error());
  }
  return result;
}

grundlage::Result<void> validate_site(const Site& site) {
  // The stored record's own limits (check_site), with the terrain triangulated right after the terrain
  // limits and a stored earthworks record recomputed right after its own rules.
  SiteGeometryChecks geometry;
  // check_site receives the geometric checks as callbacks. Each passes on only the error and drops
  // what it computed.
  geometry.land = [](const Terrain& land) -> grundlage::Result<void> {
    if (auto t = terrain_triangles(land); !t) return std::unexpected(t.error());
    return {};
  };
  geometry.earthworks = [](const Work& work, const Terrain& land) -> grundlage::Result<void> {
    if (auto w = evaluate_site_earthworks(work, land); !w) return std::unexpected(w.error());
    return {};
  };
  return check_site(site, geometry);
}

}  // namespace ortval::gelaende
