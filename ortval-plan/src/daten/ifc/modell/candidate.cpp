/*
 * Recognises a wall by elimination: the single function gives up at the first stage where the mesh
 * departs from an upright box of 12 triangles. It merges the triangle corners to 8 vertices, takes
 * the length direction from the bottom four, measures the box in a frame centred on the body's
 * bounds, then tests each triangle, the volume and the edges against it. The order matters,
 * because the corner codes of the later stages mean something only once length, thickness and
 * height are measured.
 */
#include "ortval-plan/src/daten/ifc/modell/candidate.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace ortval::ifc {

std::optional<gebaeude::InputItem> find_wall_candidate(const IfcBody& body) {
  if (body.class_ != "IFCWALL" && body.class_ != "IFCWALLSTANDARDCASE" &&
      body.class_ != "IFCWALLELEMENTEDCASE")
    return std::nullopt;
  if (body.opening_count != 0 || body.triangles.size() != 12) return std::nullopt;

  std::vector<Corner> vertices;
  for (const Triangle& t : body.triangles)
    for (const Corner& c : t) {
      bool known = false;
      for (const Corner& v : vertices) {
        double dx = c[0] - v[0], dy = c[1] - v[1], dz = c[2] - v[2];
        // Compares squared distances: 2.5e-9 is 5e-5 squared, so corners closer than 0.05 mm count
        // as one vertex.
        if (dx * dx + dy * dy + dz * dz < 2.5e-9) {
          known = true;
          break;
        }
      }
      if (!known) vertices.push_back(c);
    }
  if (vertices.size() != 8) return std::nullopt;

  std::vector<Corner> base;
  for (const Corner& v : vertices)
    if (v[2] - body.min[2] < 5e-5) base.push_back(v);
  double height = body.max[2] - body.min[2];
  // Written as a negated comparison so that a NaN height is refused too.
  if (base.size() != 4 || !(height >= 0.1)) return std::nullopt;

  std::array<Corner, 3> sides;
  for (int k = 0; k < 3; ++k)
    for (int d = 0; d < 3; ++d) sides[k][d] = base[k + 1][d] - base[0][d];
  auto len2 = [](const Corner& v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; };
  // From one base corner the other three are reached by the short side, the long side and the
  // diagonal, so the middle one gives the wall direction. A 5 m by 0.2 m footprint has squared
  // lengths 0.04, 25 and 25.04, and sides[1] is the 5 m side.
  for (int i = 1; i < 3; ++i)  // stable insertion sort by squared length
    for (int j = i; j > 0 && std::strong_order(len2(sides[j]), len2(sides[j - 1])) < 0; --j)
      std::swap(sides[j], sides[j - 1]);
  double hx = sides[1][0], hy = sides[1][1];
  double hl = std::max(std::hypot(hx, hy), 1e-14);
  double ux = hx / hl, uy = hy / hl;

  double cx = (body.min[0] + body.max[0]) / 2, cy = (body.min[1] + body.max[1]) / 2,
         cz = (body.min[2] + body.max[2]) / 2;
  // Moves the origin to the box centre and turns about Z: first component along the wall, second
  // across it, third up.
  auto local = [&](const Corner& p) {
    return Corner{ux * (p[0] - cx) + uy * (p[1] - cy), ux * (p[1] - cy) - uy * (p[0] - cx), p[2] - cz};
  };
  double min_a = INFINITY, max_a = -INFINITY, min_c = INFINITY, max_c = -INFINITY, min_z = INFINITY,
         max_z = -INFINITY;
  for (const Corner& v : vertices) {
    Corner l = local(v);
    min_a = std::min(min_a, l[0]);
    max_a = std::max(max_a, l[0]);
    min_c = std::min(min_c, l[1]);
    max_c = std::max(max_c, l[1]);
    min_z = std::min(min_z, l[2]);
    max_z = std::max(max_z, l[2]);
  }
  double L = max_a - min_a, T = max_c - min_c, hz = max_z - min_z;
  // A footprint close to square has no clear length direction, hence at least 1.1 times the
  // thickness.
  if (!(T >= 0.01) || !(T <= 2.0) || !(1.1 * T <= L)) return std::nullopt;

  std::set<std::array<int, 3>> seen;
  std::array<int, 6> faces{};
  std::set<int> used;
  double volume = 0;
  for (const Triangle& t : body.triangles) {
    std::array<int, 3> codes{};
    std::array<Corner, 3> l{};
    for (int k = 0; k < 3; ++k) {
      l[k] = local(t[k]);
      if (std::fabs(std::fabs(l[k][0]) - L / 2) > 5e-5 || std::fabs(std::fabs(l[k][1]) - T / 2) > 5e-5 ||
          std::fabs(std::fabs(l[k][2]) - hz / 2) > 5e-5)
        return std::nullopt;
      // One bit per axis tells the side: a corner at +L/2, -T/2, +hz/2 gets 1 + 4 = 5.
      codes[k] = (l[k][0] > 0 ? 1 : 0) | (l[k][1] > 0 ? 2 : 0) | (l[k][2] > 0 ? 4 : 0);
    }
    std::array<int, 3> sorted = codes;
    std::sort(sorted.begin(), sorted.end());
    if (sorted[0] == sorted[1] || sorted[1] == sorted[2]) return std::nullopt;
    if (!seen.insert(sorted).second) return std::nullopt;
    // A triangle lying in a box face shares exactly one bit. Codes 0, 1, 3 share bit 2 and lie in
    // the bottom face; codes 0, 3, 5 share none and would cut through the box.
    int constant = -1, varying = 0;
    for (int bit = 0; bit < 3; ++bit) {
      int m = 1 << bit;
      bool same = (codes[0] & m) == (codes[1] & m) && (codes[1] & m) == (codes[2] & m);
      if (same)
        constant = bit;
      else
        ++varying;
    }
    if (varying != 2 || constant < 0) return std::nullopt;
    ++faces[static_cast<std::size_t>(constant * 2 + ((codes[0] >> constant) & 1))];
    for (int c : codes) used.insert(c);
    // Signed volume of the tetrahedron to the centre, a twelfth of the box for each proper
    // triangle. One triangle wound against the others cancels another and leaves 10/12, which
    // fails the comparison below.
    volume += (l[0][0] * (l[1][1] * l[2][2] - l[1][2] * l[2][1]) -
               l[0][1] * (l[1][0] * l[2][2] - l[1][2] * l[2][0]) +
               l[0][2] * (l[1][0] * l[2][1] - l[1][1] * l[2][0])) /
              6;
  }
  if (used.size() != 8) return std::nullopt;
  for (int f : faces)
    if (f != 2) return std::nullopt;
  double box = L * T * height;
  if (!(std::fabs(std::fabs(volume) - box) <= 1e-4 * box)) return std::nullopt;

  // In a closed box each edge belongs to two triangles. The codes are sorted, so an edge always
  // lands in the same cell; two triangles overlapping in a face instead of tiling it give other
  // counts.
  std::array<std::array<int, 8>, 8> edges{};
  for (const auto& s : seen) {
    ++edges[s[0]][s[1]];
    ++edges[s[1]][s[2]];
    ++edges[s[0]][s[2]];
  }
  for (const auto& row : edges)
    for (int e : row)
      if (e != 0 && e != 2) return std::nullopt;

  gebaeude::InputItem item;
  item.kind = gebaeude::Kind::wall;
  // Centre (2, 3), length 4 and direction (1, 0) give a = (0, -3) and b = (4, -3).
  item.a = {cx - L / 2 * ux, -(cy - L / 2 * uy)};
  item.b = {cx + L / 2 * ux, -(cy + L / 2 * uy)};
  item.thick = T;
  item.height = height;
  item.sill = 0.0;
  return item;
}

}  // namespace ortval::ifc
