/*
 * Measures and checks slab outlines held as rings of points, where the edge from the last point
 * back to the first is implied by index wrap-around. Areas, contacts and side tests share one
 * cross product. check_polygon is the gate: check_plate and check_slab_cutout run it first, so
 * their later steps can count on finite coordinates and a ring that does not touch itself. The
 * checks stop at the first problem and return its message.
 */
#include "ortval-plan/src/modell/platte/plate.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"

namespace ortval::platte {
namespace {

using grundlage::fail;
constexpr double tol = 1e-8;

// Twice the signed area of triangle o, p, q, positive when q lies left of o→p: (0,0), (2,0), (0,3)
// gives 6.
double cross(Pt o, Pt p, Pt q) {
  return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
}

bool lies_on(Pt p, Pt a, Pt b) {
  return point_on_segment(p, a, b, tol);
}

}  // namespace

bool point_on_segment(Pt p, Pt a, Pt b, double t) {
  // The box limits the match to the segment's extent; the line test below would also accept points
  // far beyond a or b.
  if (p.x < std::min(a.x, b.x) - t || p.x > std::max(a.x, b.x) + t) return false;
  if (p.y < std::min(a.y, b.y) - t || p.y > std::max(a.y, b.y) + t) return false;
  // The cross product is distance times |ab|, so scaling t by |ab| avoids a division and still
  // works when a equals b.
  return std::abs(cross(a, b, p)) <= t * std::hypot(b.x - a.x, b.y - a.y);
}

double polygon_signed_area(const std::vector<Pt>& pts) {
  if (pts.size() < 3) return 0.0;
  double sum = 0.0, carry = 0.0;
  // Taking terms relative to the first point keeps them small for outlines far from the origin. A
  // 2 × 2 square gives 0, 4, 4, 0, hence area 4.
  Pt p0 = pts[0];
  for (std::size_t i = 0; i < pts.size(); ++i) {
    double term = cross(p0, pts[i], pts[(i + 1) % pts.size()]);
    double y = term - carry;
    double t = sum + y;
    // Recovers what rounding lost in the addition, for the next term; floating-point options that
    // allow reassociation would cancel it to zero.
    carry = (t - sum) - y;
    sum = t;
  }
  return sum * 0.5;
}

double polygon_area(const std::vector<Pt>& pts) {
  return std::abs(polygon_signed_area(pts));
}

double plate_volume(const Plate& plate) {
  return polygon_area(plate.outline) * plate.slab;
}

std::strong_ordering compare_outline_areas(const std::vector<Pt>& a, const std::vector<Pt>& b) {
  // Non-negative doubles sort like their bit patterns, which yields a strong order where comparing
  // doubles gives only a partial one.
  return std::bit_cast<std::uint64_t>(polygon_area(a)) <=> std::bit_cast<std::uint64_t>(polygon_area(b));
}

std::vector<Pt> points_from_coordinates(std::span<const double> c, std::size_t stride) {
  std::vector<Pt> points;
  // Stride 0 would never advance, and stride 1 would read past the last number.
  if (stride < 2) return points;
  for (std::size_t i = 0; i + stride <= c.size(); i += stride) points.push_back({c[i], c[i + 1]});
  return points;
}

bool inside_even_odd(Pt c, const std::vector<Pt>& o) {
  bool inside = false;
  for (std::size_t i = 0; i < o.size(); ++i) {
    Pt p = o[i], q = o[(i + 1) % o.size()];
    // The half-open height test counts a corner at ray height consistently and skips horizontal
    // edges, so the division never meets a zero height.
    if ((c.y < p.y) != (c.y < q.y) && c.x < p.x + (c.y - p.y) * (q.x - p.x) / (q.y - p.y)) inside = !inside;
  }
  return inside;
}

bool segments_touch(Pt a, Pt b, Pt c, Pt d) {
  if (std::max(a.x, b.x) < std::min(c.x, d.x) - tol || std::max(c.x, d.x) < std::min(a.x, b.x) - tol)
    return false;
  if (std::max(a.y, b.y) < std::min(c.y, d.y) - tol || std::max(c.y, d.y) < std::min(a.y, b.y) - tol)
    return false;
  double A = cross(a, b, c), B = cross(a, b, d), C = cross(c, d, a), D = cross(c, d, b);
  // Strictly opposite signs on both segments mean a proper crossing; end contacts and collinear
  // overlaps give a zero product and are left to the endpoint tests.
  if (A * B < 0 && C * D < 0) return true;
  return lies_on(a, c, d) || lies_on(b, c, d) || lies_on(c, a, b) || lies_on(d, a, b);
}

grundlage::Result<void> check_polygon(const std::vector<Pt>& o) {
  std::size_t n = o.size();
  if (n < 3 || n > 256) return fail("Für eine Platte werden 3 bis 256 Eckpunkte benötigt.");
  // Must precede the distance tests, because comparisons with not-a-number are false and would let
  // such points through.
  for (Pt p : o)
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      return fail("Alle Eckpunkte brauchen endliche Koordinaten.");
  if (std::hypot(o[n - 1].x - o[0].x, o[n - 1].y - o[0].y) <= tol)
    return fail("Den Anfangspunkt am Ende weglassen. Die Kontur schließt sich automatisch.");
  for (std::size_t i = 0; i < n; ++i) {
    Pt p = o[i], q = o[(i + 1) % n], r = o[(i + 2) % n];
    if (std::hypot(q.x - p.x, q.y - p.y) <= tol)
      return fail("Kante " + std::to_string(i + 1) + " hat keine Länge.");
    // Only a reversal is refused: after (0,0), (4,0) the point (2,0) fails, while (6,0) continues
    // straight and passes.
    if (lies_on(r, p, q) || lies_on(p, q, r))
      return fail("Die Kontur läuft an Ecke " + std::to_string((i + 1) % n + 1) +
                  " auf derselben Kante zurück.");
    for (std::size_t j = i + 2; j < n; ++j) {
      // The first and the closing edge share corner 0, so their contact is expected.
      if (i == 0 && j == n - 1) continue;
      if (segments_touch(p, q, o[j], o[(j + 1) % n]))
        return fail("Kanten " + std::to_string(i + 1) + " und " + std::to_string(j + 1) +
                    " schneiden oder berühren sich.");
    }
  }
  double area = polygon_signed_area(o);
  if (!std::isfinite(area) || std::abs(area) <= 1e-16)
    return fail("Die Kontur hat keine berechenbare Fläche.");
  return {};
}

grundlage::Result<void> check_plate(const Plate& plate, bool is_roof) {
  if (auto ok = check_polygon(plate.outline); !ok) return ok;
  // Written as a negated range so that a not-a-number thickness is refused too.
  if (!(plate.slab >= 0.12 && plate.slab <= 0.35))
    return fail("Plattendicke außerhalb des Zeichenbereichs von 120 bis 350 mm.");
  if (is_roof) {
    if (plate.finish != 0 || plate.top != 0 || plate.screed != 0)
      return fail("Die Dachplatte ist hier als Rohdecke definiert.");
    return {};
  }
  detail::Spec spec;  // the fixed values of a build-up made from scratch lie inside their ranges
  detail::take_plate_values(plate, spec);
  return detail::check_detail_dimensions(spec);
}

grundlage::Result<void> check_slab_cutout(const std::vector<Pt>& o, double x0, double y0, double x1,
                                          double y1) {
  if (auto ok = check_polygon(o); !ok) return ok;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) ||
      y1 - y0 <= tol || x1 - x0 <= tol)
    return fail("Der Ausschnitt braucht eine positive Breite und Tiefe sowie endliche Koordinaten.");
  const Pt box[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (std::size_t i = 0; i < o.size(); ++i)
    for (int k = 0; k < 4; ++k)
      if (segments_touch(o[i], o[(i + 1) % o.size()], box[k], box[(k + 1) % 4]))
        return fail("Der Ausschnitt berührt oder schneidet die Außenkante. Rücke ihn weiter in die Platte.");
  // With no edge contact left, the rectangle is wholly inside, wholly outside or around the
  // outline; the corner test rejects the last two.
  for (Pt c : box)
    if (!inside_even_odd(c, o)) return fail("Der Ausschnitt muss vollständig innerhalb der Platte liegen.");
  return {};
}

}  // namespace ortval::platte
