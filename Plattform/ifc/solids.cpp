#include "Plattform/ifc/solids.hpp"

#include "Plattform/ifc/geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "Geometriekern/src/koerper/ear_clipping.hpp"

#include "ifcpp/IFC4/include/IfcAdvancedBrep.h"
#include "ifcpp/IFC4/include/IfcAdvancedBrepWithVoids.h"
#include "ifcpp/IFC4/include/IfcArbitraryClosedProfileDef.h"
#include "ifcpp/IFC4/include/IfcAxis2Placement2D.h"
#include "ifcpp/IFC4/include/IfcAxis2Placement3D.h"
#include "ifcpp/IFC4/include/IfcBSplineCurveWithKnots.h"
#include "ifcpp/IFC4/include/IfcBSplineSurface.h"
#include "ifcpp/IFC4/include/IfcBSplineSurfaceWithKnots.h"
#include "ifcpp/IFC4/include/IfcBlock.h"
#include "ifcpp/IFC4/include/IfcBoolean.h"
#include "ifcpp/IFC4/include/IfcBooleanOperator.h"
#include "ifcpp/IFC4/include/IfcBooleanResult.h"
#include "ifcpp/IFC4/include/IfcBoundedCurve.h"
#include "ifcpp/IFC4/include/IfcBoxedHalfSpace.h"
#include "ifcpp/IFC4/include/IfcCartesianPoint.h"
#include "ifcpp/IFC4/include/IfcCartesianPointList3D.h"
#include "ifcpp/IFC4/include/IfcCircle.h"
#include "ifcpp/IFC4/include/IfcClosedShell.h"
#include "ifcpp/IFC4/include/IfcCompositeCurve.h"
#include "ifcpp/IFC4/include/IfcCompositeCurveSegment.h"
#include "ifcpp/IFC4/include/IfcConnectedFaceSet.h"
#include "ifcpp/IFC4/include/IfcCsgPrimitive3D.h"
#include "ifcpp/IFC4/include/IfcCsgSolid.h"
#include "ifcpp/IFC4/include/IfcCylindricalSurface.h"
#include "ifcpp/IFC4/include/IfcDirection.h"
#include "ifcpp/IFC4/include/IfcEdgeCurve.h"
#include "ifcpp/IFC4/include/IfcEdgeLoop.h"
#include "ifcpp/IFC4/include/IfcElement.h"
#include "ifcpp/IFC4/include/IfcExtrudedAreaSolid.h"
#include "ifcpp/IFC4/include/IfcFace.h"
#include "ifcpp/IFC4/include/IfcFaceBound.h"
#include "ifcpp/IFC4/include/IfcFaceOuterBound.h"
#include "ifcpp/IFC4/include/IfcFaceSurface.h"
#include "ifcpp/IFC4/include/IfcFacetedBrep.h"
#include "ifcpp/IFC4/include/IfcFacetedBrepWithVoids.h"
#include "ifcpp/IFC4/include/IfcFeatureElementSubtraction.h"
#include "ifcpp/IFC4/include/IfcHalfSpaceSolid.h"
#include "ifcpp/IFC4/include/IfcInteger.h"
#include "ifcpp/IFC4/include/IfcLengthMeasure.h"
#include "ifcpp/IFC4/include/IfcLine.h"
#include "ifcpp/IFC4/include/IfcLogical.h"
#include "ifcpp/IFC4/include/IfcMappedItem.h"
#include "ifcpp/IFC4/include/IfcObjectDefinition.h"
#include "ifcpp/IFC4/include/IfcOrientedEdge.h"
#include "ifcpp/IFC4/include/IfcParameterValue.h"
#include "ifcpp/IFC4/include/IfcPlane.h"
#include "ifcpp/IFC4/include/IfcPolyLoop.h"
#include "ifcpp/IFC4/include/IfcPolygonalBoundedHalfSpace.h"
#include "ifcpp/IFC4/include/IfcPositiveInteger.h"
#include "ifcpp/IFC4/include/IfcPositiveLengthMeasure.h"
#include "ifcpp/IFC4/include/IfcProduct.h"
#include "ifcpp/IFC4/include/IfcProductRepresentation.h"
#include "ifcpp/IFC4/include/IfcProfileTypeEnum.h"
#include "ifcpp/IFC4/include/IfcRationalBSplineCurveWithKnots.h"
#include "ifcpp/IFC4/include/IfcRationalBSplineSurfaceWithKnots.h"
#include "ifcpp/IFC4/include/IfcReal.h"
#include "ifcpp/IFC4/include/IfcRectangularPyramid.h"
#include "ifcpp/IFC4/include/IfcRelAggregates.h"
#include "ifcpp/IFC4/include/IfcRelVoidsElement.h"
#include "ifcpp/IFC4/include/IfcRepresentation.h"
#include "ifcpp/IFC4/include/IfcRepresentationMap.h"
#include "ifcpp/IFC4/include/IfcRightCircularCone.h"
#include "ifcpp/IFC4/include/IfcRightCircularCylinder.h"
#include "ifcpp/IFC4/include/IfcSolidModel.h"
#include "ifcpp/IFC4/include/IfcSphere.h"
#include "ifcpp/IFC4/include/IfcSweptDiskSolid.h"
#include "ifcpp/IFC4/include/IfcTriangulatedFaceSet.h"
#include "ifcpp/IFC4/include/IfcVertexPoint.h"
#include "ifcpp/geometry/Carve/CurveConverter.h"
#include "ifcpp/model/BuildingModel.h"

namespace plattform::ifc {

namespace {

using V = std::array<double, 3>;

V operator+(const V& a, const V& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
V operator-(const V& a, const V& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
V operator*(double s, const V& a) {
  return {s * a[0], s * a[1], s * a[2]};
}
double dot(const V& a, const V& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
V cross(const V& a, const V& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const V& a) {
  return std::sqrt(dot(a, a));
}
std::optional<V> unit(const V& a) {
  const double n = norm(a);
  if (!(n > 1e-300) || !std::isfinite(n)) return std::nullopt;
  return (1 / n) * a;
}

std::string number_of(const BuildingEntity* e) {
  return "#" + std::to_string(e ? e->m_entity_id : 0);
}

V location(const shared_ptr<IfcCartesianPoint>& p) {
  V v{};
  if (p)
    for (std::size_t k = 0; k < 3 && k < p->m_Coordinates.size(); ++k)
      v[k] = p->m_Coordinates[k] ? p->m_Coordinates[k]->m_value : 0.0;
  return v;
}

V direction(const shared_ptr<IfcDirection>& d, const V& fallback) {
  if (!d || d->m_DirectionRatios.size() < 2) return fallback;
  V v{};
  for (std::size_t k = 0; k < 3 && k < d->m_DirectionRatios.size(); ++k)
    v[k] = d->m_DirectionRatios[k] ? d->m_DirectionRatios[k]->m_value : 0.0;
  return unit(v).value_or(fallback);
}

// A right-handed frame: x from the reference direction made normal to z.
struct Frame {
  V origin{}, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  V at(double u, double v, double w) const { return origin + u * x + v * y + w * z; }
};

// The coordinate axis least parallel to `z`.
V least_parallel_axis(const V& z) {
  int k = 0;
  for (int d = 1; d < 3; ++d)
    if (std::fabs(z[d]) < std::fabs(z[k])) k = d;
  V axis{};
  axis[k] = 1;
  return axis;
}

Frame frame_of(const V& origin, const V& z, const V& ref) {
  Frame f;
  f.origin = origin;
  f.z = z;
  // A reference all but parallel to z leaves rounding noise, which would become z itself once made unit.
  std::optional<V> x;
  if (const V rest = ref - dot(ref, z) * z; norm(rest) > 1e-6 * norm(ref)) x = unit(rest);
  if (!x) {
    const V axis = least_parallel_axis(z);
    x = unit(axis - dot(axis, z) * z);
  }
  f.x = *x;
  f.y = cross(z, f.x);
  return f;
}

Frame placement(const shared_ptr<IfcAxis2Placement3D>& p) {
  if (!p) return {};
  return frame_of(
      location(p->m_Location), direction(p->m_Axis, {0, 0, 1}), direction(p->m_RefDirection, {1, 0, 0}));
}

// Triangles over shared corners, in the file's length unit.
struct TriangleMesh {
  std::vector<V> points;
  std::vector<std::array<std::uint32_t, 3>> triangles;
  // By position; -0 and +0 are one position, as they compare equal.
  struct Hash {
    std::size_t operator()(const V& p) const {
      std::uint64_t h = 0;
      for (double c : p) {
        c += 0.0;
        std::uint64_t bits;
        std::memcpy(&bits, &c, sizeof bits);
        h = (h ^ bits) * 0x100000001B3ull;
        h ^= h >> 29;
      }
      return static_cast<std::size_t>(h);
    }
  };
  std::unordered_map<V, std::uint32_t, Hash> index;

  bool finite = true;  // a corner that is not a number leaves the mesh unusable (and out of the index)
  bool closed = true;  // every edge walked once each way

  std::uint32_t add(const V& p) {
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
      finite = false;
      return 0;
    }
    auto [it, added] = index.try_emplace(p, static_cast<std::uint32_t>(points.size()));
    if (added) points.push_back(p);
    return it->second;
  }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (a != b && b != c && c != a) triangles.push_back({a, b, c});
  }
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
  // Edges walked more often one way than the other: none on a closed surface.
  std::size_t open_edges() const {
    EdgeScratch scratch;
    return unbalanced_edges(triangles, points.size(), scratch);
  }
  double signed_volume() const {
    double v = 0;
    for (const auto& t : triangles) v += dot(points[t[0]], cross(points[t[1]], points[t[2]]));
    return v / 6;
  }
};

using Outcome = std::variant<TriangleMesh, std::string>;

// As many as the reader takes for one product.
constexpr std::size_t kMaxTriangles = 350000;
// Triangles and corners of all solids made here together: well beyond what the reader draws of a whole
// file, far below what would exhaust its memory.
constexpr std::size_t kMaxFileWork = 4 * kMaxTriangles;

// The most corners of a face the clipping below takes.
constexpr std::size_t kMostFaceCorners = 400;

// Ear clipping that keeps every corner, also those in line with their neighbours, which the general
// clipper drops (leaving a neighbouring face's corner without its partner): `coords` holds x, y of the
// outer loop followed by the holes, `starts` the first corner of each hole. Each hole is joined to what is
// already joined by a seam to its nearest corner that the seam sees; then each step cuts the ear with the
// shortest new edge that holds no other corner. None when that fails, or for loops too long for it.
std::optional<std::vector<std::array<std::uint32_t, 3>>> clip_keeping_corners(
    const std::vector<double>& coords, const std::vector<std::uint32_t>& starts) {
  const std::size_t n = coords.size() / 2;
  if (n < 3 || n > kMostFaceCorners) return std::nullopt;
  auto x = [&](std::uint32_t k) { return coords[2 * k]; };
  auto y = [&](std::uint32_t k) { return coords[2 * k + 1]; };
  auto turn = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return (x(b) - x(a)) * (y(c) - y(a)) - (y(b) - y(a)) * (x(c) - x(a));
  };
  double low_x = INFINITY, high_x = -INFINITY, low_y = INFINITY, high_y = -INFINITY;
  for (std::uint32_t k = 0; k < n; ++k) {
    low_x = std::min(low_x, x(k));
    high_x = std::max(high_x, x(k));
    low_y = std::min(low_y, y(k));
    high_y = std::max(high_y, y(k));
  }
  const double eps = 1e-12 * (high_x - low_x) * (high_y - low_y);
  // The loops as corner lists, the outer one turning left, the holes right.
  std::vector<std::vector<std::uint32_t>> loops;
  for (std::size_t l = 0; l <= starts.size(); ++l) {
    const std::uint32_t from = l == 0 ? 0 : starts[l - 1];
    const std::uint32_t to = l < starts.size() ? starts[l] : static_cast<std::uint32_t>(n);
    if (to < from + 3) return std::nullopt;
    std::vector<std::uint32_t> loop;
    double area = 0;
    for (std::uint32_t k = from; k < to; ++k) {
      loop.push_back(k);
      const std::uint32_t j = k + 1 < to ? k + 1 : from;
      area += x(k) * y(j) - x(j) * y(k);
    }
    if ((area < 0) == (l == 0)) std::reverse(loop.begin(), loop.end());
    loops.push_back(std::move(loop));
  }
  auto crosses = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    if (a == c || a == d || b == c || b == d) return false;
    const double d1 = turn(a, b, c), d2 = turn(a, b, d), d3 = turn(c, d, a), d4 = turn(c, d, b);
    return ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) &&
           ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
  };
  std::vector<std::uint32_t> ring = loops[0];
  std::vector<std::size_t> order(loops.size() - 1);
  for (std::size_t h = 0; h < order.size(); ++h) order[h] = h + 1;
  auto rightmost = [&](const std::vector<std::uint32_t>& loop) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < loop.size(); ++k)
      if (x(loop[k]) > x(loop[best])) best = k;
    return best;
  };
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return x(loops[a][rightmost(loops[a])]) > x(loops[b][rightmost(loops[b])]);
  });
  std::vector<bool> joined(loops.size(), false);
  for (std::size_t h : order) {
    const auto& hole = loops[h];
    const std::size_t at = rightmost(hole);
    const std::uint32_t from = hole[at];
    std::vector<std::size_t> candidates(ring.size());
    for (std::size_t k = 0; k < ring.size(); ++k) candidates[k] = k;
    // Squared lengths order as the lengths do.
    auto distance = [&](std::size_t k) {
      const double dx = x(ring[k]) - x(from), dy = y(ring[k]) - y(from);
      return dx * dx + dy * dy;
    };
    std::sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
      return distance(a) < distance(b);
    });
    std::optional<std::size_t> seen;
    for (std::size_t k : candidates) {
      const std::uint32_t to = ring[k];
      bool clear = true;
      for (std::size_t e = 0; e < ring.size() && clear; ++e)
        clear = !crosses(from, to, ring[e], ring[(e + 1) % ring.size()]);
      for (std::size_t l = 1; l < loops.size() && clear; ++l) {
        if (joined[l]) continue;
        for (std::size_t e = 0; e < loops[l].size() && clear; ++e)
          clear = !crosses(from, to, loops[l][e], loops[l][(e + 1) % loops[l].size()]);
      }
      if (clear) {
        seen = k;
        break;
      }
    }
    if (!seen) return std::nullopt;
    std::vector<std::uint32_t> spliced(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(*seen) + 1);
    for (std::size_t k = 0; k <= hole.size(); ++k) spliced.push_back(hole[(at + k) % hole.size()]);
    spliced.insert(spliced.end(), ring.begin() + static_cast<std::ptrdiff_t>(*seen), ring.end());
    ring = std::move(spliced);
    joined[h] = true;
  }
  std::vector<std::array<std::uint32_t, 3>> out;
  // The convex corners by the length of the edge their ear adds (squared, as the lengths order), the
  // first in the ring among equal ones: the first whose ear holds no other corner is cut.
  std::vector<std::pair<double, std::size_t>> ears;
  while (ring.size() > 3) {
    const std::size_t m = ring.size();
    ears.clear();
    for (std::size_t i = 0; i < m; ++i) {
      const std::uint32_t a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
      if (turn(a, b, c) > eps)
        ears.push_back({(x(c) - x(a)) * (x(c) - x(a)) + (y(c) - y(a)) * (y(c) - y(a)), i});
    }
    std::sort(ears.begin(), ears.end());
    std::optional<std::size_t> best;
    for (const auto& [length, i] : ears) {
      const std::uint32_t a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
      bool empty = true;
      for (std::size_t j = 0; j < m && empty; ++j) {
        const std::uint32_t p = ring[j];
        if (p == a || p == b || p == c) continue;
        empty = !(turn(a, b, p) >= -eps && turn(b, c, p) >= -eps && turn(c, a, p) >= -eps);
      }
      if (empty) {
        best = i;
        break;
      }
    }
    if (!best) return std::nullopt;
    const std::size_t i = *best;
    out.push_back({ring[(i + m - 1) % m], ring[i], ring[(i + 1) % m]});
    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (turn(ring[0], ring[1], ring[2]) > eps) out.push_back({ring[0], ring[1], ring[2]});
  return out;
}

bool finite(const std::vector<std::vector<V>>& loops) {
  for (const auto& loop : loops)
    for (const V& p : loop)
      if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return false;
  return true;
}

// A planar polygon with holes, all of its loops in 3D; the outer loop's turn gives the side the
// triangles face. `facing`, where given, is the side the face looks to, whichever way its outer loop turns.
std::optional<std::string> add_planar_face(TriangleMesh& mesh, std::vector<std::vector<V>> loops,
                                           double tolerance, std::optional<V> facing = std::nullopt) {
  for (auto& loop : loops) {
    std::vector<V> clean;
    for (const V& p : loop)
      if (clean.empty() || norm(p - clean.back()) > tolerance) clean.push_back(p);
    while (clean.size() > 1 && norm(clean.front() - clean.back()) <= tolerance) clean.pop_back();
    loop = std::move(clean);
  }
  if (!finite(loops)) return "Koordinaten sind keine Zahlen";
  if (loops.empty() || loops[0].size() < 3) return "Fläche ohne Inhalt";
  V newell{};
  const auto& outer = loops[0];
  for (std::size_t k = 0; k < outer.size(); ++k)
    newell = newell + cross(outer[k], outer[(k + 1) % outer.size()]);
  auto normal = unit(newell);
  if (!normal) return "Fläche ohne Inhalt";
  const Frame f = frame_of({}, *normal, least_parallel_axis(*normal));
  // A facing across the loop's turn decides; one along the face's plane (a careless plane) does not.
  if (facing && dot(*normal, *facing) < -0.1) normal = -1.0 * *normal;
  std::vector<double> coords;
  std::vector<std::uint32_t> starts, corners;
  for (std::size_t l = 0; l < loops.size(); ++l) {
    if (loops[l].size() < 3) continue;  // a degenerate hole encloses nothing
    if (l > 0) starts.push_back(static_cast<std::uint32_t>(corners.size()));
    for (const V& p : loops[l]) {
      coords.push_back(dot(p, f.x));
      coords.push_back(dot(p, f.y));
      corners.push_back(mesh.add(p));
    }
  }
  auto triangles = clip_keeping_corners(coords, starts);
  if (!triangles) triangles = geometriekern::koerper::ear_clip(coords, starts);
  if (!triangles || triangles->empty()) return "Fläche lässt sich nicht zerlegen";
  for (const auto& t : *triangles) {
    const V& a = mesh.points[corners[t[0]]];
    const bool along =
        dot(cross(mesh.points[corners[t[1]]] - a, mesh.points[corners[t[2]]] - a), *normal) >= 0;
    if (along)
      mesh.triangle(corners[t[0]], corners[t[1]], corners[t[2]]);
    else
      mesh.triangle(corners[t[0]], corners[t[2]], corners[t[1]]);
  }
  return std::nullopt;
}

// Cuts of a closed triangle surface by planes. The corners are shared by every piece the cuts make, and a
// crossing of an edge is worked out once per plane from the edge's ends in one order, so that pieces cut
// apart along a plane, and cut again by later planes, meet corner for corner. A corner within the
// tolerance of a plane lies on it: a face along a plane is never cut into slivers.
class PlaneCutter {
 public:
  using Triangle = std::array<std::uint32_t, 3>;
  // The side of a plane where dot(normal, p) > offset.
  struct Plane {
    V normal;
    double offset;
  };

  PlaneCutter(std::vector<V> points, double tolerance) : points_(std::move(points)), tolerance_(tolerance) {}
  const std::vector<V>& points() const { return points_; }
  std::size_t work() const { return work_; }

  // The closed surface less the region on the inner side of every plane; none when a cut leaves an
  // opening it cannot close, or the work passes `budget`.
  std::optional<std::vector<Triangle>> cut_away(const std::vector<Triangle>& surface,
                                                const std::vector<Plane>& region, std::size_t budget) {
    std::vector<Piece> pieces(1);
    pieces[0].triangles = surface;
    pieces[0].caps.assign(surface.size(), kSurface);
    const std::uint32_t first = next_plane_;
    for (const Plane& plane : region) {
      const std::uint32_t k = next_plane_++;
      std::vector<Piece> next;
      for (Piece& piece : pieces)
        if (!split(std::move(piece), k, plane, next)) return std::nullopt;
      pieces = std::move(next);
      if (work_ > budget) return std::nullopt;
    }
    std::vector<Triangle> out;
    for (const Piece& piece : pieces) {
      const auto outside = std::count(piece.sides.begin(), piece.sides.end(), -1);
      if (outside == 0) continue;  // inside every plane: cut away
      for (std::size_t t = 0; t < piece.triangles.size(); ++t) {
        const std::uint32_t cap = piece.caps[t];
        // A cap stays where the piece beyond it is cut away: its piece lies outside its plane alone.
        if (cap == kSurface || (outside == 1 && piece.sides[cap - first] == -1))
          out.push_back(piece.triangles[t]);
      }
    }
    if (unbalanced_edges(out, points_.size(), scratch_) != 0) return std::nullopt;
    return out;
  }

 private:
  static constexpr std::uint32_t kSurface = 0xffffffffu;
  struct Piece {
    std::vector<Triangle> triangles;
    std::vector<std::uint32_t> caps;  // per triangle the plane whose cut made it, or kSurface
    std::vector<signed char> sides;   // per plane of the region so far: -1 outside, +1 inside
    void add(const Triangle& t, std::uint32_t cap) {
      triangles.push_back(t);
      caps.push_back(cap);
    }
  };

  static std::uint64_t edge_key(std::uint32_t a, std::uint32_t b) { return std::uint64_t(a) << 32 | b; }

  int side(std::uint32_t v, const Plane& plane) const {
    const double d = dot(plane.normal, points_[v]) - plane.offset;
    return d > tolerance_ ? 1 : d < -tolerance_ ? -1 : 0;
  }

  std::uint32_t crossing(std::uint32_t k, std::uint32_t a, std::uint32_t b, const Plane& plane) {
    if (a > b) std::swap(a, b);
    auto [it, added] = crossings_.try_emplace(CrossingKey{k, a, b}, 0);
    if (added) {
      const double da = dot(plane.normal, points_[a]) - plane.offset;
      const double db = dot(plane.normal, points_[b]) - plane.offset;
      const double t = da / (da - db);
      it->second = static_cast<std::uint32_t>(points_.size());
      points_.push_back(points_[a] + t * (points_[b] - points_[a]));
    }
    return it->second;
  }

  // The piece cut by plane `k` into what lies outside and inside it, each closed by its cap; a piece on
  // one side goes whole.
  bool split(Piece piece, std::uint32_t k, const Plane& plane, std::vector<Piece>& out) {
    bool in = false, outward = false;
    double far = 0;
    signed char whole = -1;
    for (const auto& t : piece.triangles)
      for (std::uint32_t v : t) {
        const double d = dot(plane.normal, points_[v]) - plane.offset;
        in = in || d > tolerance_;
        outward = outward || d < -tolerance_;
        if (std::fabs(d) > far) {
          far = std::fabs(d);
          whole = d > 0 ? 1 : -1;
        }
      }
    work_ += piece.triangles.size();
    if (!in || !outward) {
      piece.sides.push_back(far > tolerance_ ? whole : -1);
      out.push_back(std::move(piece));
      return true;
    }
    Piece lower, upper;
    lower.sides = upper.sides = piece.sides;
    lower.sides.push_back(-1);
    upper.sides.push_back(1);
    for (std::size_t i = 0; i < piece.triangles.size(); ++i) {
      const Triangle& t = piece.triangles[i];
      const std::uint32_t cap = piece.caps[i];
      const int s[3] = {side(t[0], plane), side(t[1], plane), side(t[2], plane)};
      const bool some_in = s[0] > 0 || s[1] > 0 || s[2] > 0, some_out = s[0] < 0 || s[1] < 0 || s[2] < 0;
      if (!some_in && !some_out) {
        // In the plane: with the piece on the side it faces away from.
        const V n = cross(points_[t[1]] - points_[t[0]], points_[t[2]] - points_[t[0]]);
        (dot(n, plane.normal) > 0 ? lower : upper).add(t, cap);
      } else if (!some_out) {
        upper.add(t, cap);
      } else if (!some_in) {
        lower.add(t, cap);
      } else {
        std::uint32_t below[4], above[4];
        std::size_t nb = 0, na = 0;
        for (int e = 0; e < 3; ++e) {
          const int p = s[e], q = s[(e + 1) % 3];
          if (p <= 0) below[nb++] = t[e];
          if (p >= 0) above[na++] = t[e];
          if (p * q < 0) {
            const std::uint32_t x = crossing(k, t[e], t[(e + 1) % 3], plane);
            below[nb++] = above[na++] = x;
          }
        }
        for (std::size_t j = 1; j + 1 < nb; ++j) lower.add({below[0], below[j], below[j + 1]}, cap);
        for (std::size_t j = 1; j + 1 < na; ++j) upper.add({above[0], above[j], above[j + 1]}, cap);
      }
    }
    // The cap closes the lower piece where its edges lie open, facing along the plane's normal; the
    // upper piece takes it turned round.
    // The maps' nodes from one block: allocating them one by one took most of a cut's time.
    std::pmr::monotonic_buffer_resource pool(64 * 3 * lower.triangles.size() + 1024);
    std::pmr::unordered_map<std::uint64_t, int> net(&pool);
    for (const auto& t : lower.triangles)
      for (int e = 0; e < 3; ++e) {
        const std::uint32_t a = t[e], b = t[(e + 1) % 3];
        net[a < b ? edge_key(a, b) : edge_key(b, a)] += a < b ? 1 : -1;
      }
    std::pmr::unordered_map<std::uint32_t, std::uint32_t> next(&pool);  // the cap's edges, each reversed
    std::vector<std::pair<std::uint32_t, std::uint32_t>> more;  // further edges from a corner loops touch in
    for (const auto& [key, count] : net) {
      if (count == 0) continue;
      if (count != 1 && count != -1) return false;
      const std::uint32_t a = static_cast<std::uint32_t>(key >> 32), b = static_cast<std::uint32_t>(key);
      const auto [from, to] = count > 0 ? std::pair(b, a) : std::pair(a, b);
      if (!next.try_emplace(from, to).second) more.emplace_back(from, to);
    }
    const Frame f = frame_of({}, plane.normal, least_parallel_axis(plane.normal));
    struct Loop {
      std::vector<std::uint32_t> corners;
      double area = 0;
    };
    std::vector<Loop> outer, holes;
    auto take = [&](Loop loop) {
      for (std::size_t j = 0; j < loop.corners.size(); ++j) {
        const V& p = points_[loop.corners[j]];
        const V& q = points_[loop.corners[(j + 1) % loop.corners.size()]];
        loop.area += dot(p, f.x) * dot(q, f.y) - dot(q, f.x) * dot(p, f.y);
      }
      (loop.area > 0 ? outer : holes).push_back(std::move(loop));
    };
    std::vector<std::uint32_t> touching;  // corners with more than one edge of the cap leaving them
    if (!more.empty()) {
      if (!touching_loops(next, std::move(more), f, touching, [&](std::vector<std::uint32_t> corners) {
            take({std::move(corners)});
          }))
        return false;
      next.clear();
    }
    while (!next.empty()) {
      Loop loop;
      std::uint32_t at = next.begin()->first;
      while (true) {
        auto it = next.find(at);
        if (it == next.end()) break;
        loop.corners.push_back(at);
        at = it->second;
        next.erase(it);
      }
      if (at != loop.corners.front() || loop.corners.size() < 3) return false;
      take(std::move(loop));
    }
    work_ += lower.triangles.size() + upper.triangles.size();
    // Each hole in the smallest outer loop around it.
    auto inside = [&](const Loop& loop, const V& p) {
      const double px = dot(p, f.x), py = dot(p, f.y);
      bool odd = false;
      for (std::size_t j = 0, n = loop.corners.size(); j < n; ++j) {
        const V& a = points_[loop.corners[j]];
        const V& b = points_[loop.corners[(j + 1) % n]];
        const double ax = dot(a, f.x), ay = dot(a, f.y), bx = dot(b, f.x), by = dot(b, f.y);
        if ((ay > py) != (by > py) && px < ax + (py - ay) * (bx - ax) / (by - ay)) odd = !odd;
      }
      return odd;
    };
    std::vector<std::vector<const Loop*>> within(outer.size());
    for (const Loop& hole : holes) {
      // A corner of the hole's own: one it shares with an outer loop lies on that loop.
      auto own = std::find_if(hole.corners.begin(), hole.corners.end(), [&](std::uint32_t v) {
        return std::find(touching.begin(), touching.end(), v) == touching.end();
      });
      if (own == hole.corners.end()) return false;
      std::optional<std::size_t> best;
      for (std::size_t o = 0; o < outer.size(); ++o)
        if (inside(outer[o], points_[*own]) && (!best || outer[o].area < outer[*best].area)) best = o;
      if (!best) {
        // A sliver along an outer loop's rim, between corners that cuts of edges nearly along their planes
        // put apart by more than the tolerance: closed by a fan of its own, a hundred tolerances wide at
        // most.
        double rim = 0;
        for (std::size_t j = 0; j < hole.corners.size(); ++j)
          rim += norm(points_[hole.corners[(j + 1) % hole.corners.size()]] - points_[hole.corners[j]]);
        if (-hole.area > 100 * tolerance_ * rim) return false;
        for (std::size_t j = 1; j + 1 < hole.corners.size(); ++j) {
          const std::uint32_t a = hole.corners[0], b = hole.corners[j], c = hole.corners[j + 1];
          lower.add({a, b, c}, k);
          upper.add({a, c, b}, k);
        }
        continue;
      }
      within[*best].push_back(&hole);
    }
    for (std::size_t o = 0; o < outer.size(); ++o) {
      std::vector<double> coords;
      std::vector<std::uint32_t> starts, corners;
      for (const Loop* loop : [&] {
             std::vector<const Loop*> all{&outer[o]};
             all.insert(all.end(), within[o].begin(), within[o].end());
             return all;
           }()) {
        if (loop != &outer[o]) starts.push_back(static_cast<std::uint32_t>(corners.size()));
        for (std::uint32_t v : loop->corners) {
          coords.push_back(dot(points_[v], f.x));
          coords.push_back(dot(points_[v], f.y));
          corners.push_back(v);
        }
      }
      auto triangles = clip_keeping_corners(coords, starts);
      const bool every_corner = triangles.has_value();
      if (!triangles) triangles = geometriekern::koerper::ear_clip(coords, starts);
      if (!triangles) return false;
      // The clippers turn all triangles one way: the way of the whole decides, as a triangle over corners
      // in line has no way of its own.
      double turns = 0;
      for (const auto& c : *triangles)
        turns += (coords[2 * c[1]] - coords[2 * c[0]]) * (coords[2 * c[2] + 1] - coords[2 * c[0] + 1]) -
                 (coords[2 * c[1] + 1] - coords[2 * c[0] + 1]) * (coords[2 * c[2]] - coords[2 * c[0]]);
      std::vector<Triangle> cap;
      for (const auto& c : *triangles) {
        Triangle t{corners[c[0]], corners[c[1]], corners[c[2]]};
        if (turns < 0) std::swap(t[1], t[2]);
        cap.push_back(t);
      }
      if (!every_corner && !take_in_skipped_corners(cap, outer[o], within[o])) return false;
      for (const Triangle& t : cap) {
        lower.add(t, k);
        upper.add({t[0], t[2], t[1]}, k);
      }
    }
    out.push_back(std::move(lower));
    out.push_back(std::move(upper));
    return true;
  }

  // The cap's loops where some touch in a corner: from such a corner a loop goes on along the edge that
  // turns furthest left, so that each loop bounds one region and none runs through another, and a loop
  // that comes back through a corner is split there. The corners they touch in are added to `touching`.
  template <class Map, class Take>
  bool touching_loops(const Map& next, std::vector<std::pair<std::uint32_t, std::uint32_t>> edges,
                      const Frame& f, std::vector<std::uint32_t>& touching, Take take) {
    for (const auto& [from, to] : next) edges.emplace_back(from, to);
    std::sort(edges.begin(), edges.end());
    for (std::size_t j = 1; j < edges.size(); ++j)
      if (edges[j].first == edges[j - 1].first && (touching.empty() || touching.back() != edges[j].first))
        touching.push_back(edges[j].first);
    std::vector<bool> used(edges.size());
    auto flat = [&](std::uint32_t v) { return std::pair(dot(points_[v], f.x), dot(points_[v], f.y)); };
    for (std::size_t start = 0; start < edges.size(); ++start) {
      if (used[start]) continue;
      used[start] = true;
      std::vector<std::uint32_t> loop{edges[start].first};
      std::uint32_t previous = edges[start].first, at = edges[start].second;
      while (at != loop.front()) {
        auto [p0, p1] = flat(previous);
        auto [a0, a1] = flat(at);
        const double in0 = a0 - p0, in1 = a1 - p1;
        std::optional<std::size_t> best;
        double best_turn = 0;
        const auto first = std::lower_bound(edges.begin(), edges.end(), std::pair(at, std::uint32_t{0}));
        for (auto e = first; e != edges.end() && e->first == at; ++e) {
          const std::size_t k = static_cast<std::size_t>(e - edges.begin());
          if (used[k]) continue;
          auto [b0, b1] = flat(e->second);
          const double out0 = b0 - a0, out1 = b1 - a1;
          const double turn = std::atan2(in0 * out1 - in1 * out0, in0 * out0 + in1 * out1);
          if (!best || turn > best_turn) best = k, best_turn = turn;
        }
        if (!best) return false;
        used[*best] = true;
        // Back through a corner of this loop: what lies between is a loop of its own.
        if (auto again = std::find(loop.begin(), loop.end(), at); again != loop.end()) {
          std::vector<std::uint32_t> inner(again, loop.end());
          loop.erase(again, loop.end());
          if (inner.size() < 3) return false;
          take(std::move(inner));
        }
        loop.push_back(at);
        previous = at;
        at = edges[*best].second;
      }
      if (loop.size() < 3) return false;
      take(std::move(loop));
    }
    return true;
  }

  // The general clipper (for loops too long for ours) leaves out corners in line with their neighbours: a
  // triangle whose edge along the boundary passes over such corners becomes a fan around its centre that
  // takes them in, so that the cap meets the piece's faces corner for corner.
  template <class Loop>
  bool take_in_skipped_corners(std::vector<Triangle>& cap, const Loop& outer,
                               const std::vector<const Loop*>& holes) {
    std::unordered_map<std::uint32_t, std::uint32_t> after;
    std::size_t corners = 0;
    for (const Loop* loop : [&] {
           std::vector<const Loop*> all{&outer};
           all.insert(all.end(), holes.begin(), holes.end());
           return all;
         }()) {
      for (std::size_t j = 0; j < loop->corners.size(); ++j)
        after[loop->corners[j]] = loop->corners[(j + 1) % loop->corners.size()];
      corners += loop->corners.size();
    }
    std::unordered_set<std::uint64_t> edges;
    for (const auto& t : cap)
      for (int e = 0; e < 3; ++e) edges.insert(edge_key(t[e], t[(e + 1) % 3]));
    std::vector<Triangle> out;
    for (const Triangle& t : cap) {
      std::vector<std::uint32_t> ring;
      for (int e = 0; e < 3; ++e) {
        const std::uint32_t p = t[e], q = t[(e + 1) % 3];
        ring.push_back(p);
        if (edges.contains(edge_key(q, p))) continue;  // inside the cap
        auto next = after.find(p);
        if (next == after.end()) return false;
        for (std::uint32_t v = next->second, steps = 0; v != q; v = after[v]) {
          if (++steps > corners || !after.contains(v)) return false;
          ring.push_back(v);
        }
      }
      if (ring.size() == 3) {
        out.push_back(t);
        continue;
      }
      const auto centre = static_cast<std::uint32_t>(points_.size());
      points_.push_back((1.0 / 3) * (points_[t[0]] + points_[t[1]] + points_[t[2]]));
      for (std::size_t j = 0; j < ring.size(); ++j)
        out.push_back({ring[j], ring[(j + 1) % ring.size()], centre});
    }
    cap = std::move(out);
    return true;
  }

  std::vector<V> points_;
  double tolerance_;
  std::uint32_t next_plane_ = 0;
  std::size_t work_ = 0;
  EdgeScratch scratch_;
  struct CrossingKey {
    std::uint32_t plane, a, b;
    bool operator==(const CrossingKey&) const = default;
  };
  struct CrossingHash {
    std::size_t operator()(const CrossingKey& c) const {
      std::uint64_t h = (std::uint64_t(c.a) << 32 | c.b) * 0x9E3779B97F4A7C15ull;
      return static_cast<std::size_t>((h ^ (h >> 29)) + c.plane * 0xff51afd7ed558ccdull);
    }
  };
  std::unordered_map<CrossingKey, std::uint32_t, CrossingHash> crossings_;
};

bool positive(const shared_ptr<IfcPositiveLengthMeasure>& m) {
  return m && std::isfinite(m->m_value) && m->m_value > 0;
}

// The CSG primitives in their own frame, turned outwards.
Outcome primitive_mesh(const IfcCsgPrimitive3D& primitive, const OwnSolidSettings& settings) {
  const Frame f = placement(primitive.m_Position);
  const std::string name = number_of(&primitive);
  TriangleMesh mesh;
  const int n = std::max(settings.chords_per_turn, 64);
  auto ring = [&](double radius, double w) {
    std::vector<std::uint32_t> r;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * k / n;
      r.push_back(mesh.add(f.at(radius * std::cos(a), radius * std::sin(a), w)));
    }
    return r;
  };
  if (auto* block = dynamic_cast<const IfcBlock*>(&primitive)) {
    if (!positive(block->m_XLength) || !positive(block->m_YLength) || !positive(block->m_ZLength))
      return "Quader " + name + ": Kantenlängen müssen positiv sein";
    const double x = block->m_XLength->m_value, y = block->m_YLength->m_value, z = block->m_ZLength->m_value;
    std::uint32_t c[8];
    for (int k = 0; k < 8; ++k) c[k] = mesh.add(f.at(k & 1 ? x : 0, k & 2 ? y : 0, k & 4 ? z : 0));
    mesh.quad(c[0], c[2], c[3], c[1]);  // bottom
    mesh.quad(c[4], c[5], c[7], c[6]);  // top
    mesh.quad(c[0], c[1], c[5], c[4]);
    mesh.quad(c[1], c[3], c[7], c[5]);
    mesh.quad(c[3], c[2], c[6], c[7]);
    mesh.quad(c[2], c[0], c[4], c[6]);
  } else if (auto* pyramid = dynamic_cast<const IfcRectangularPyramid*>(&primitive)) {
    if (!positive(pyramid->m_XLength) || !positive(pyramid->m_YLength) || !positive(pyramid->m_Height))
      return "Pyramide " + name + ": Maße müssen positiv sein";
    const double x = pyramid->m_XLength->m_value, y = pyramid->m_YLength->m_value;
    const double x0 = settings.pyramid_on_corner ? 0 : -x / 2, y0 = settings.pyramid_on_corner ? 0 : -y / 2;
    std::uint32_t c[4];
    for (int k = 0; k < 4; ++k) c[k] = mesh.add(f.at(x0 + (k & 1 ? x : 0), y0 + (k & 2 ? y : 0), 0));
    const std::uint32_t apex = mesh.add(f.at(x0 + x / 2, y0 + y / 2, pyramid->m_Height->m_value));
    mesh.quad(c[0], c[2], c[3], c[1]);
    mesh.triangle(c[0], c[1], apex);
    mesh.triangle(c[1], c[3], apex);
    mesh.triangle(c[3], c[2], apex);
    mesh.triangle(c[2], c[0], apex);
  } else if (auto* cylinder = dynamic_cast<const IfcRightCircularCylinder*>(&primitive)) {
    if (!positive(cylinder->m_Radius) || !positive(cylinder->m_Height))
      return "Zylinder " + name + ": Radius und Höhe müssen positiv sein";
    const auto low = ring(cylinder->m_Radius->m_value, 0),
               high = ring(cylinder->m_Radius->m_value, cylinder->m_Height->m_value);
    const std::uint32_t bottom = mesh.add(f.at(0, 0, 0)),
                        top = mesh.add(f.at(0, 0, cylinder->m_Height->m_value));
    for (int k = 0; k < n; ++k) {
      const int j = (k + 1) % n;
      mesh.quad(low[k], low[j], high[j], high[k]);
      mesh.triangle(bottom, low[j], low[k]);
      mesh.triangle(top, high[k], high[j]);
    }
  } else if (auto* cone = dynamic_cast<const IfcRightCircularCone*>(&primitive)) {
    if (!positive(cone->m_BottomRadius) || !positive(cone->m_Height))
      return "Kegel " + name + ": Radius und Höhe müssen positiv sein";
    const auto low = ring(cone->m_BottomRadius->m_value, 0);
    const std::uint32_t bottom = mesh.add(f.at(0, 0, 0)),
                        apex = mesh.add(f.at(0, 0, cone->m_Height->m_value));
    for (int k = 0; k < n; ++k) {
      const int j = (k + 1) % n;
      mesh.triangle(low[k], low[j], apex);
      mesh.triangle(bottom, low[j], low[k]);
    }
  } else if (auto* sphere = dynamic_cast<const IfcSphere*>(&primitive)) {
    if (!positive(sphere->m_Radius)) return "Kugel " + name + ": Radius muss positiv sein";
    const double r = sphere->m_Radius->m_value;
    const int bands = n / 2;
    std::vector<std::vector<std::uint32_t>> rings;
    for (int b = 1; b < bands; ++b) {
      const double polar = M_PI * b / bands;
      rings.push_back(ring(r * std::sin(polar), -r * std::cos(polar)));
    }
    const std::uint32_t south = mesh.add(f.at(0, 0, -r)), north = mesh.add(f.at(0, 0, r));
    for (int k = 0; k < n; ++k) {
      const int j = (k + 1) % n;
      mesh.triangle(south, rings.front()[j], rings.front()[k]);
      mesh.triangle(north, rings.back()[k], rings.back()[j]);
      for (std::size_t b = 0; b + 1 < rings.size(); ++b)
        mesh.quad(rings[b][k], rings[b][j], rings[b + 1][j], rings[b + 1][k]);
    }
  } else {
    return "Grundkörper " + name + " wird nicht unterstützt";
  }
  return mesh;
}

// A curve's points in the file's length unit: the evaluation hands them over in metres.
std::vector<V> curve_points(const CurveConverter& curves, const shared_ptr<IfcCurve>& curve, double factor) {
  std::vector<vec3> points, starts;
  try {
    curves.convertIfcCurve(curve, points, starts);
  } catch (...) {
    return {};
  }
  std::vector<V> out;
  out.reserve(points.size());
  for (const auto& p : points) {
    const V q{p.x / factor, p.y / factor, p.z / factor};
    if (!std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2])) return {};
    out.push_back(q);
  }
  return out;
}

double extent_of(const std::vector<V>& points) {
  V low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
  for (const V& p : points)
    for (int d = 0; d < 3; ++d) {
      low[d] = std::min(low[d], p[d]);
      high[d] = std::max(high[d], p[d]);
    }
  return points.empty() ? 0 : norm(high - low);
}

// A tube along the directrix: rings in the planes that halve each bend, so that every straight piece is
// a prism of the disk's polygon, each piece's ring frame turned from the last one's by the bend.
Outcome swept_disk_mesh(const IfcSweptDiskSolid& disk, const CurveConverter& curves, double factor) {
  const std::string name = "Rohrkörper " + number_of(&disk);
  if (!positive(disk.m_Radius)) return name + ": Radius muss positiv sein";
  const double r = disk.m_Radius->m_value;
  std::optional<double> inner;
  if (disk.m_InnerRadius) {
    inner = disk.m_InnerRadius->m_value;
    if (!std::isfinite(*inner) || !(*inner > 0) || !(*inner < r))
      return name + ": Innenradius muss positiv und kleiner als der Radius sein";
  }
  if (!disk.m_Directrix) return name + ": Leitkurve fehlt";
  std::vector<V> path;
  if (auto composite = dynamic_pointer_cast<IfcCompositeCurve>(disk.m_Directrix)) {
    // Pieces one after the other: each must start where the last one ended.
    std::vector<std::vector<V>> pieces;
    for (const auto& segment : composite->m_Segments) {
      if (!segment) return name + ": Leitkurve unvollständig";
      auto piece = curve_points(curves, segment->m_ParentCurve, factor);
      if (piece.size() < 2) return name + ": Leitkurve " + number_of(segment.get()) + " ist unlesbar";
      if (segment->m_SameSense && !segment->m_SameSense->m_value) std::reverse(piece.begin(), piece.end());
      pieces.push_back(std::move(piece));
    }
    if (pieces.empty()) return name + ": Leitkurve ist leer";
    const double gap = std::max(0.01 * r, 1e-9 * extent_of(pieces.front()));
    for (std::size_t k = 1; k < pieces.size(); ++k)
      if (norm(pieces[k].front() - pieces[k - 1].back()) > gap)
        return name + ": Leitkurve hat eine Lücke nach Abschnitt " + std::to_string(k);
    for (const auto& piece : pieces) path.insert(path.end(), piece.begin(), piece.end());
  } else {
    path = curve_points(curves, disk.m_Directrix, factor);
  }
  const double tolerance = 1e-9 * std::max(extent_of(path), r);
  std::vector<V> clean;
  for (const V& p : path)
    if (clean.empty() || norm(p - clean.back()) > tolerance) clean.push_back(p);
  if (clean.size() < 2) return name + ": Leitkurve ist leer oder unlesbar";
  // Bends drawn finer than a twentieth of the radius add rings, not shape.
  {
    auto off = [](const V& p, const V& a, const V& b) {
      const V ab = b - a;
      const double t = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0, 1.0);
      return norm(p - (a + t * ab));
    };
    // A ring at least every 256 points keeps each test short: linear in the points.
    constexpr std::size_t kRun = 256;
    std::vector<V> kept{clean.front()};
    std::size_t from = 0;
    for (std::size_t to = 2; to < clean.size(); ++to) {
      bool fits = to - from <= kRun;
      for (std::size_t k = from + 1; k < to && fits; ++k)
        fits = off(clean[k], clean[from], clean[to]) <= 0.05 * r;
      if (!fits) {
        from = to - 1;
        kept.push_back(clean[from]);
      }
    }
    kept.push_back(clean.back());
    clean = std::move(kept);
  }
  const std::size_t m = clean.size();
  std::vector<V> along(m - 1);
  for (std::size_t k = 0; k + 1 < m; ++k) along[k] = *unit(clean[k + 1] - clean[k]);
  for (std::size_t k = 0; k + 2 < m; ++k)
    if (dot(along[k], along[k + 1]) < -0.999) return name + ": Leitkurve kehrt um";
  // Disks of a few centimetres get fewer sides: reinforcement bars come by the hundred.
  const int sides = r * factor < 0.05 ? 24 : 64;
  if ((m + 1) * static_cast<std::size_t>(sides) * (inner ? 4 : 2) > kMaxTriangles)
    return name + ": mehr als 350.000 Dreiecke";
  TriangleMesh mesh;
  V ref = frame_of({}, along[0], {1, 0, 0}).x;
  auto ring_at = [&](std::size_t vertex, double radius, const V& d, const V& x) {
    const V y = cross(d, x);
    V n = d;
    if (vertex > 0 && vertex + 1 < m) n = unit(along[vertex - 1] + along[vertex]).value_or(d);
    std::vector<std::uint32_t> ring;
    for (int k = 0; k < sides; ++k) {
      const double a = 2 * M_PI * k / sides;
      const V c = (radius * std::cos(a)) * x + (radius * std::sin(a)) * y;
      ring.push_back(mesh.add(clean[vertex] + c - (dot(c, n) / dot(d, n)) * d));
    }
    return ring;
  };
  std::vector<std::vector<std::uint32_t>> outer, hole;
  for (std::size_t v = 0; v < m; ++v) {
    const std::size_t piece = v == 0 ? 0 : v - 1;
    if (v > 1) {  // turn the frame from the last piece onto this one
      const V& a = along[v - 2];
      const V& b = along[v - 1];
      const V axis = cross(a, b);
      const double s = norm(axis), c = dot(a, b);
      if (s > 1e-12) {
        const V k = (1 / s) * axis;
        ref = (c * ref) + (s * cross(k, ref)) + ((1 - c) * dot(k, ref)) * k;
      }
    }
    outer.push_back(ring_at(v, r, along[piece], ref));
    if (inner) hole.push_back(ring_at(v, *inner, along[piece], ref));
  }
  for (std::size_t v = 0; v + 1 < m; ++v)
    for (int k = 0; k < sides; ++k) {
      const int j = (k + 1) % sides;
      mesh.quad(outer[v][k], outer[v][j], outer[v + 1][j], outer[v + 1][k]);
      if (inner) mesh.quad(hole[v][k], hole[v + 1][k], hole[v + 1][j], hole[v][j]);
    }
  const std::uint32_t first = mesh.add(clean.front()), last = mesh.add(clean.back());
  for (int k = 0; k < sides; ++k) {
    const int j = (k + 1) % sides;
    if (inner) {
      mesh.quad(outer[0][j], outer[0][k], hole[0][k], hole[0][j]);
      mesh.quad(outer[m - 1][k], outer[m - 1][j], hole[m - 1][j], hole[m - 1][k]);
    } else {
      mesh.triangle(first, outer[0][j], outer[0][k]);
      mesh.triangle(last, outer[m - 1][k], outer[m - 1][j]);
    }
  }
  return mesh;
}

// More control points than any surface of a real export has.
constexpr std::size_t kMaxControlPoints = 10000;

std::size_t control_points(const IfcBSplineSurface& surface) {
  std::size_t n = 0;
  for (const auto& row : surface.m_ControlPointsList) n += row.size();
  return n;
}

// A B-spline surface with its knots, rational or not, over its parameter rectangle.
class SplineSurface {
 public:
  static std::optional<SplineSurface> of(const IfcBSplineSurface& surface) {
    auto* knotted = dynamic_cast<const IfcBSplineSurfaceWithKnots*>(&surface);
    if (!knotted || !surface.m_UDegree || !surface.m_VDegree) return std::nullopt;
    SplineSurface s;
    s.p_ = surface.m_UDegree->m_value;
    s.q_ = surface.m_VDegree->m_value;
    if (s.p_ < 1 || s.q_ < 1 || s.p_ > 12 || s.q_ > 12) return std::nullopt;
    if (control_points(surface) > kMaxControlPoints) return std::nullopt;
    const std::size_t nu = surface.m_ControlPointsList.size(),
                      nv = nu ? surface.m_ControlPointsList.front().size() : 0;
    for (const auto& row : surface.m_ControlPointsList) {
      if (row.size() != nv) return std::nullopt;
      for (const auto& point : row) {
        if (!point) return std::nullopt;
        s.points_.push_back(location(point));
      }
    }
    s.rows_ = nu;
    auto expand = [](const std::vector<shared_ptr<IfcInteger>>& counts,
                     const std::vector<shared_ptr<IfcParameterValue>>& knots,
                     std::vector<double>& out) {
      if (counts.size() != knots.size()) return false;
      for (std::size_t k = 0; k < knots.size(); ++k) {
        if (!counts[k] || !knots[k] || counts[k]->m_value < 1 || counts[k]->m_value > 64) return false;
        if (!out.empty() && knots[k]->m_value < out.back()) return false;
        out.insert(out.end(), static_cast<std::size_t>(counts[k]->m_value), knots[k]->m_value);
      }
      return true;
    };
    if (!expand(knotted->m_UMultiplicities, knotted->m_UKnots, s.u_) ||
        !expand(knotted->m_VMultiplicities, knotted->m_VKnots, s.v_) || s.u_.size() != nu + s.p_ + 1 ||
        s.v_.size() != nv + s.q_ + 1)
      return std::nullopt;
    s.columns_ = nv;
    s.weights_.assign(nu * nv, 1.0);
    if (auto* rational = dynamic_cast<const IfcRationalBSplineSurfaceWithKnots*>(&surface)) {
      if (rational->m_WeightsData.size() != nu) return std::nullopt;
      for (std::size_t i = 0; i < nu; ++i) {
        if (rational->m_WeightsData[i].size() != nv) return std::nullopt;
        for (std::size_t j = 0; j < nv; ++j) {
          const auto& w = rational->m_WeightsData[i][j];
          if (!w || !(w->m_value > 0)) return std::nullopt;
          s.weights_[i * nv + j] = w->m_value;
        }
      }
    }
    s.low_ = {s.u_[s.p_], s.v_[s.q_]};
    s.high_ = {s.u_[nu], s.v_[nv]};
    if (!(s.high_[0] > s.low_[0]) || !(s.high_[1] > s.low_[1])) return std::nullopt;
    auto closed = [](const shared_ptr<IfcLogical>& l) { return l && l->m_value == LOGICAL_TRUE; };
    s.closed_ = {closed(surface.m_UClosed), closed(surface.m_VClosed)};
    return s;
  }

  V at(double u, double v) const {
    u = wrap(0, u);
    v = wrap(1, v);
    const auto [i, nu] = basis(u_, p_, rows_, u);
    const auto [j, nv] = basis(v_, q_, columns_, v);
    V sum{};
    double weight = 0;
    for (int a = 0; a <= p_; ++a) {
      const std::size_t row = (i - p_ + a) * columns_ + j - q_;
      for (int b = 0; b <= q_; ++b) {
        const double w = nu[a] * nv[b] * weights_[row + b];
        const V& point = points_[row + b];
        sum = {sum[0] + w * point[0], sum[1] + w * point[1], sum[2] + w * point[2]};
        weight += w;
      }
    }
    return (1 / weight) * sum;
  }

  // u across v in the middle of the parameters.
  std::optional<V> normal() const {
    const double u = (low_[0] + high_[0]) / 2, v = (low_[1] + high_[1]) / 2;
    const double hu = 1e-4 * (high_[0] - low_[0]), hv = 1e-4 * (high_[1] - low_[1]);
    return unit(cross(at(u + hu, v) - at(u - hu, v), at(u, v + hv) - at(u, v - hv)));
  }

  // The parameters of the surface point nearest to p, none when p lies off the surface by more than
  // `tolerance`.
  // Along a closed direction the parameters are taken nearest to `hint`'s, so that a loop crossing the
  // seam runs on past it.
  std::optional<std::array<double, 2>> parameters(const V& p, double tolerance,
                                                  const std::optional<std::array<double, 2>>& hint) const {
    std::array<double, 2> best{};
    double best_distance = INFINITY;
    // The grid's surface points are the same for every point looked up: made once.
    if (grid_.empty())
      for (int a = 0; a <= kGrid; ++a)
        for (int b = 0; b <= kGrid; ++b) {
          const std::array<double, 2> uv{low_[0] + (high_[0] - low_[0]) * a / kGrid,
                                         low_[1] + (high_[1] - low_[1]) * b / kGrid};
          grid_.push_back({uv, at(uv[0], uv[1])});
        }
    for (const auto& [uv, q] : grid_) {  // squared distances, which order as the distances do
      const V d = q - p;
      if (const double squared = dot(d, d); squared < best_distance) {
        best_distance = squared;
        best = uv;
      }
    }
    best_distance = std::sqrt(best_distance);
    const double hu = 1e-7 * (high_[0] - low_[0]), hv = 1e-7 * (high_[1] - low_[1]);
    for (int step = 0; step < 30 && best_distance > 0.01 * tolerance; ++step) {
      const V s = at(best[0], best[1]);
      const double du_at = best[0] + hu <= high_[0] ? hu : -hu, dv_at = best[1] + hv <= high_[1] ? hv : -hv;
      const V su = (1 / du_at) * (at(best[0] + du_at, best[1]) - s),
              sv = (1 / dv_at) * (at(best[0], best[1] + dv_at) - s);
      const V r = p - s;
      const double a = dot(su, su), b = dot(su, sv), c = dot(sv, sv), det = a * c - b * b;
      if (!(std::fabs(det) > 1e-300)) break;
      const double du = (c * dot(su, r) - b * dot(sv, r)) / det, dv = (a * dot(sv, r) - b * dot(su, r)) / det;
      best = {closed_[0] ? wrap(0, best[0] + du) : std::clamp(best[0] + du, low_[0], high_[0]),
              closed_[1] ? wrap(1, best[1] + dv) : std::clamp(best[1] + dv, low_[1], high_[1])};
      best_distance = norm(at(best[0], best[1]) - p);
    }
    if (!(best_distance <= tolerance)) return std::nullopt;
    if (hint)
      for (int d = 0; d < 2; ++d)
        if (closed_[d]) {
          const double period = high_[d] - low_[d];
          best[d] += period * std::round(((*hint)[d] - best[d]) / period);
        }
    return best;
  }

  // The knot span of t and the degree + 1 basis values that do not vanish there (degree 12 at most).
  struct Basis {
    std::size_t span;
    std::array<double, 13> values;
  };
  static Basis basis(const std::vector<double>& knots, int degree, std::size_t count, double t) {
    const std::size_t p = static_cast<std::size_t>(degree);
    t = std::clamp(t, knots[p], knots[count]);
    // The last span whose first knot is at most t, up to count - 1.
    const auto end = knots.begin() + static_cast<std::ptrdiff_t>(count);
    std::size_t span =
        static_cast<std::size_t>(
            std::upper_bound(knots.begin() + static_cast<std::ptrdiff_t>(p) + 1, end, t) - knots.begin()) -
        1;
    span = std::min(span, count - 1);
    // Each value is written before it is read: nothing needs clearing first.
    Basis out;
    out.span = span;
    std::array<double, 13>& n = out.values;
    std::array<double, 13> left, right;
    n[0] = 1;
    for (std::size_t j = 1; j <= p; ++j) {
      left[j] = t - knots[span + 1 - j];
      right[j] = knots[span + j] - t;
      double saved = 0;
      for (std::size_t r = 0; r < j; ++r) {
        const double denominator = right[r + 1] + left[j - r];
        const double temp = denominator != 0 ? n[r] / denominator : 0;
        n[r] = saved + right[r + 1] * temp;
        saved = left[j - r] * temp;
      }
      n[j] = saved;
    }
    return out;
  }

 private:
  double wrap(int d, double t) const {
    if (!closed_[d]) return t;
    const double period = high_[d] - low_[d];
    const double r = std::fmod(t - low_[d], period);
    return low_[d] + (r < 0 ? r + period : r);
  }

  static constexpr int kGrid = 24;
  struct Sample {
    std::array<double, 2> uv;
    V point;
  };
  mutable std::vector<Sample> grid_;
  int p_{}, q_{};
  std::array<bool, 2> closed_{};
  std::vector<double> u_, v_;
  // Row by row, `rows_` × `columns_`.
  std::size_t rows_ = 0, columns_ = 0;
  std::vector<V> points_;
  std::vector<double> weights_;
  std::array<double, 2> low_{}, high_{};
};

// A cylinder's surface over angle and height in its own frame, the angle running on around.
class CylinderSurface {
 public:
  CylinderSurface(const Frame& frame, double radius) : f_(frame), r_(radius) {}
  V at(double u, double v) const { return f_.at(r_ * std::cos(u), r_ * std::sin(u), v); }
  std::optional<std::array<double, 2>> parameters(const V& p, double tolerance,
                                                  const std::optional<std::array<double, 2>>& hint) const {
    const V d = p - f_.origin;
    const double x = dot(d, f_.x), y = dot(d, f_.y);
    if (!(std::fabs(std::hypot(x, y) - r_) <= tolerance)) return std::nullopt;
    double u = std::atan2(y, x);
    if (hint) u += 2 * M_PI * std::round(((*hint)[0] - u) / (2 * M_PI));
    return std::array<double, 2>{u, dot(d, f_.z)};
  }

 private:
  Frame f_;
  double r_;
};

// A circle once around at 64 chords, as the reader's other circles.
std::vector<V> circle_points(const IfcCircle& circle) {
  if (!positive(circle.m_Radius)) return {};
  Frame f;
  if (auto p3 = dynamic_pointer_cast<IfcAxis2Placement3D>(circle.m_Position)) {
    f = placement(p3);
  } else if (auto p2 = dynamic_pointer_cast<IfcAxis2Placement2D>(circle.m_Position)) {
    f = frame_of(location(p2->m_Location), {0, 0, 1}, direction(p2->m_RefDirection, {1, 0, 0}));
  }
  std::vector<V> out;
  for (int k = 0; k <= 64; ++k) {
    const double a = 2 * M_PI * k / 64;
    out.push_back(f.at(circle.m_Radius->m_value * std::cos(a), circle.m_Radius->m_value * std::sin(a), 0));
  }
  return out;
}

// A B-spline curve with its knots, sampled evenly over its parameters: the evaluation misses periodic
// ones.
std::vector<V> spline_curve_points(const IfcBSplineCurveWithKnots& curve) {
  if (!curve.m_Degree || curve.m_Degree->m_value < 1 || curve.m_Degree->m_value > 12) return {};
  const int p = curve.m_Degree->m_value;
  std::vector<V> points;
  for (const auto& c : curve.m_ControlPointsList) {
    if (!c) return {};
    points.push_back(location(c));
  }
  std::vector<double> knots;
  if (curve.m_KnotMultiplicities.size() != curve.m_Knots.size()) return {};
  for (std::size_t k = 0; k < curve.m_Knots.size(); ++k) {
    const auto& count = curve.m_KnotMultiplicities[k];
    const auto& knot = curve.m_Knots[k];
    if (!count || !knot || count->m_value < 1 || count->m_value > 64) return {};
    if (!knots.empty() && knot->m_value < knots.back()) return {};
    knots.insert(knots.end(), static_cast<std::size_t>(count->m_value), knot->m_value);
  }
  const std::size_t n = points.size();
  if (n < 2 || knots.size() != n + p + 1 || !(knots[n] > knots[p])) return {};
  std::vector<double> weights(n, 1.0);
  if (auto* rational = dynamic_cast<const IfcRationalBSplineCurveWithKnots*>(&curve)) {
    if (rational->m_WeightsData.size() != n) return {};
    for (std::size_t k = 0; k < n; ++k) {
      if (!rational->m_WeightsData[k] || !(rational->m_WeightsData[k]->m_value > 0)) return {};
      weights[k] = rational->m_WeightsData[k]->m_value;
    }
  }
  const int samples = static_cast<int>(std::min<std::size_t>(std::max<std::size_t>(64, 8 * (n - p)), 1024));
  std::vector<V> out;
  for (int k = 0; k <= samples; ++k) {
    const double t = knots[p] + (knots[n] - knots[p]) * k / samples;
    const auto [span, basis] = SplineSurface::basis(knots, p, n, t);
    V sum{};
    double weight = 0;
    for (int a = 0; a <= p; ++a) {
      const double w = basis[a] * weights[span - p + a];
      sum = sum + w * points[span - p + a];
      weight += w;
    }
    out.push_back((1 / weight) * sum);
  }
  return out;
}

// A face on a curved surface: its loops laid out in the surface's parameters and triangulated there, then
// its inner edges split until each lies within `tolerance` of the surface. The loops' own points stay, so
// the face meets its neighbours along the edges they share.
template <class Surface>
std::optional<std::string> add_spline_face(TriangleMesh& mesh, const Surface& surface,
                                           const std::vector<std::vector<V>>& loops, double size,
                                           bool with_surface) {
  if (!finite(loops) || !std::isfinite(size)) return std::string("Koordinaten sind keine Zahlen");
  const double tolerance = 1e-3 * size;
  struct Corner {
    std::array<double, 2> uv;
    V point;
  };
  std::vector<Corner> corners;
  std::vector<double> coords;
  std::vector<std::uint32_t> starts;
  double outer_area = 0;
  for (std::size_t l = 0; l < loops.size(); ++l) {
    const std::size_t first = corners.size();
    if (l > 0) starts.push_back(static_cast<std::uint32_t>(first));
    for (const V& p : loops[l]) {
      const auto uv = surface.parameters(
          p, 1e-4 * size, corners.size() > first ? std::optional(corners.back().uv) : std::nullopt);
      if (!uv) return std::string("Randpunkt liegt nicht auf der Trägerfläche");
      corners.push_back({*uv, p});
      coords.push_back((*uv)[0]);
      coords.push_back((*uv)[1]);
    }
    if (l == 0)
      for (std::size_t k = first; k < corners.size(); ++k) {
        const auto& a = corners[k].uv;
        const auto& b = corners[k + 1 < corners.size() ? k + 1 : first].uv;
        outer_area += a[0] * b[1] - b[0] * a[1];
      }
  }
  // Loops along the parameter lines (the rims of a strip around a closed surface) lie straight in the
  // parameters.
  auto clipped = clip_keeping_corners(coords, starts);
  if (!clipped) clipped = geometriekern::koerper::ear_clip(coords, starts);
  if (!clipped || clipped->empty() || outer_area == 0) return std::string("Fläche lässt sich nicht zerlegen");
  // The face looks the way of its surface's normal (u across v) or against it.
  const bool forwards = with_surface;
  std::vector<std::array<std::uint32_t, 3>> triangles;
  for (auto t : *clipped) {
    const auto &a = corners[t[0]].uv, &b = corners[t[1]].uv, &c = corners[t[2]].uv;
    const double turn = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    if ((turn > 0) != forwards) std::swap(t[1], t[2]);
    triangles.push_back(t);
  }
  // Edges that stay as they are: found within the tolerance (their corners do not move), on the face's rim
  // or shared by more than two triangles. Marked per triangle, bit k for the edge from its corner k, and
  // carried over where a triangle is split; a pass looks only at the edges not marked, the new ones.
  std::vector<std::uint8_t> stays(triangles.size(), 0);
  // Each edge not marked with the triangle edges (3 × triangle + corner) using it, in the order of the
  // edges' corners and then the triangles: two stable counting sorts, by the second corner and then by the
  // first, keep the triangles in order.
  std::vector<std::pair<std::uint64_t, std::size_t>> uses, by_second;
  std::vector<std::uint32_t> count;
  // The triangles with an edge not marked, in their order.
  std::vector<std::size_t> open(triangles.size());
  for (std::size_t t = 0; t < open.size(); ++t) open[t] = t;
  for (int pass = 0; pass < 16 && corners.size() < 4000; ++pass) {
    uses.clear();
    for (std::size_t t : open)
      for (int k = 0; k < 3; ++k) {
        if (stays[t] >> k & 1) continue;
        const std::uint32_t a = triangles[t][k], b = triangles[t][(k + 1) % 3];
        uses.push_back({std::uint64_t{std::min(a, b)} << 32 | std::max(a, b), 3 * t + k});
      }
    if (uses.empty()) break;
    auto counting_sort = [&](auto corner_of,
                             const std::vector<std::pair<std::uint64_t, std::size_t>>& from,
                             std::vector<std::pair<std::uint64_t, std::size_t>>& to) {
      count.assign(corners.size() + 1, 0);
      for (const auto& u : from) ++count[corner_of(u.first) + 1];
      for (std::size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
      to.resize(from.size());
      for (const auto& u : from) to[count[corner_of(u.first)]++] = u;
    };
    counting_sort([](std::uint64_t e) { return static_cast<std::uint32_t>(e); }, uses, by_second);
    counting_sort([](std::uint64_t e) { return static_cast<std::uint32_t>(e >> 32); }, by_second, uses);
    std::vector<bool> touched(triangles.size(), false);
    bool split = false;
    for (std::size_t from = 0, to = 0; from < uses.size(); from = to) {
      for (to = from + 1; to < uses.size() && uses[to].first == uses[from].first; ++to) {
      }
      // A triangle split in this pass has other edges at its slots now: its edges wait for the next.
      auto mark = [&] {
        for (std::size_t u = from; u < to; ++u)
          if (!touched[uses[u].second / 3])
            stays[uses[u].second / 3] |= static_cast<std::uint8_t>(1 << uses[u].second % 3);
      };
      if (to - from != 2) {
        mark();
        continue;
      }
      const std::array<std::size_t, 2> users{uses[from].second, uses[from + 1].second};
      if (touched[users[0] / 3] || touched[users[1] / 3]) continue;
      const std::pair<std::uint32_t, std::uint32_t> edge{static_cast<std::uint32_t>(uses[from].first >> 32),
                                                         static_cast<std::uint32_t>(uses[from].first)};
      const auto& a = corners[edge.first];
      const auto& b = corners[edge.second];
      const std::array<double, 2> uv{(a.uv[0] + b.uv[0]) / 2, (a.uv[1] + b.uv[1]) / 2};
      const V point = surface.at(uv[0], uv[1]);
      if (norm(point - 0.5 * (a.point + b.point)) <= tolerance) {
        mark();
        continue;
      }
      const auto m = static_cast<std::uint32_t>(corners.size());
      corners.push_back({uv, point});
      for (std::size_t user : users) {
        const std::size_t t = user / 3;
        const int k = static_cast<int>(user % 3);
        auto& tri = triangles[t];
        const std::uint32_t x = tri[k], y = tri[(k + 1) % 3], z = tri[(k + 2) % 3];
        // The edge z–x stays with the first half (its third edge), y–z with the second (its second).
        const std::uint8_t was = stays[t];
        tri = {x, m, z};
        triangles.push_back({m, y, z});
        stays[t] = static_cast<std::uint8_t>((was >> ((k + 2) % 3) & 1) << 2);
        stays.push_back(static_cast<std::uint8_t>((was >> ((k + 1) % 3) & 1) << 1));
        touched[t] = true;
      }
      split = true;
    }
    if (!split) break;
    const std::size_t before = touched.size();
    std::erase_if(open, [&](std::size_t t) { return stays[t] == 7; });
    for (std::size_t t = before; t < triangles.size(); ++t)
      if (stays[t] != 7) open.push_back(t);
  }
  std::vector<std::uint32_t> index(corners.size());
  for (std::size_t k = 0; k < corners.size(); ++k) index[k] = mesh.add(corners[k].point);
  for (const auto& t : triangles) mesh.triangle(index[t[0]], index[t[1]], index[t[2]]);
  return std::nullopt;
}

// Boundary models: faceted faces of corner loops, advanced faces of edge loops whose edges are curves
// between two vertices, each edge drawn once for every face that uses it.
// The loops of a face with its outer one first: `outer` is the bound marked so, if any; without one a
// single loop is the outer one.
std::optional<std::string> outer_first(std::vector<std::vector<V>>& loops, std::optional<std::size_t> outer) {
  if (!outer) {
    if (loops.size() > 1) return std::string("kein Außenrand unter mehreren Rändern");
    outer = 0;
  }
  std::rotate(loops.begin(),
              loops.begin() + static_cast<std::ptrdiff_t>(*outer),
              loops.begin() + static_cast<std::ptrdiff_t>(*outer) + 1);
  return std::nullopt;
}

// A planar face of loops, its outer one first, corners within a billionth of its extent taken as one.
std::optional<std::string> add_bounded_face(TriangleMesh& mesh, std::vector<std::vector<V>> loops,
                                            std::optional<V> facing = std::nullopt) {
  std::vector<V> all;
  for (const auto& l : loops) all.insert(all.end(), l.begin(), l.end());
  const double tolerance = 1e-9 * extent_of(all);
  return add_planar_face(mesh, std::move(loops), tolerance, facing);
}

class BoundaryReader {
 public:
  BoundaryReader(const CurveConverter& curves, double factor) : curves_(curves), factor_(factor) {}

  std::optional<std::string> add_shell(TriangleMesh& mesh, const IfcConnectedFaceSet& shell, bool advanced) {
    // Each face gives a triangle at least; one listed again is the same face.
    if (shell.m_CfsFaces.size() > kMaxTriangles) return "mehr als 350.000 Dreiecke";
    std::set<const IfcFace*> listed;
    for (const auto& face : shell.m_CfsFaces) {
      if (!face) return "Fläche fehlt";
      if (!listed.insert(face.get()).second) continue;
      if (auto problem = add_face(mesh, *face, advanced))
        return "Fläche " + number_of(face.get()) + ": " + *problem;
    }
    return std::nullopt;
  }

 private:
  std::optional<std::string> add_face(TriangleMesh& mesh, const IfcFace& face, bool advanced) {
    if (face.m_Bounds.empty()) return std::string("kein Rand");
    std::optional<SplineSurface> spline;
    std::optional<CylinderSurface> cylinder;
    std::optional<V> facing;  // an advanced face looks the way of its surface, or against it
    bool with_surface = true;
    if (advanced) {
      auto* surface = dynamic_cast<const IfcFaceSurface*>(&face);
      if (!surface || !surface->m_FaceSurface) return std::string("Trägerfläche fehlt");
      with_surface = !surface->m_SameSense || surface->m_SameSense->m_value;
      if (auto plane = dynamic_pointer_cast<IfcPlane>(surface->m_FaceSurface)) {
        facing = placement(plane->m_Position).z;
      } else if (auto flat = dynamic_pointer_cast<IfcBSplineSurface>(surface->m_FaceSurface);
                 flat && planar(*flat)) {
        if (auto s = SplineSurface::of(*flat)) facing = s->normal();
      }
      if (facing && !with_surface) facing = -1.0 * *facing;
      if (!planar(*surface->m_FaceSurface)) {
        const std::string unsupported = "gekrümmte Trägerfläche " + number_of(surface->m_FaceSurface.get()) +
                                        " (" + surface->m_FaceSurface->className() +
                                        ") wird nicht unterstützt";
        if (auto round = dynamic_pointer_cast<IfcCylindricalSurface>(surface->m_FaceSurface)) {
          if (!positive(round->m_Radius)) return "Trägerfläche " + number_of(round.get()) + " ist unlesbar";
          cylinder.emplace(placement(round->m_Position), round->m_Radius->m_value);
        } else if (auto* curved = dynamic_cast<const IfcBSplineSurface*>(surface->m_FaceSurface.get())) {
          if (control_points(*curved) > kMaxControlPoints)
            return "Trägerfläche " + number_of(curved) + ": mehr als 10.000 Kontrollpunkte";
          spline = SplineSurface::of(*curved);
          if (!spline) return "Trägerfläche " + number_of(curved) + " ist unlesbar";
        } else {
          return unsupported;
        }
      }
    }
    std::vector<std::vector<V>> loops;
    std::optional<std::size_t> outer;
    for (const auto& bound : face.m_Bounds) {
      if (!bound || !bound->m_Bound) return std::string("Rand fehlt");
      auto loop = loop_points(*bound->m_Bound);
      if (!loop) return "Rand " + number_of(bound.get()) + " ist unlesbar";
      if (bound->m_Orientation && !bound->m_Orientation->m_value) std::reverse(loop->begin(), loop->end());
      if (dynamic_pointer_cast<IfcFaceOuterBound>(bound)) {
        if (outer) return std::string("zwei Außenränder");
        outer = loops.size();
      }
      loops.push_back(std::move(*loop));
    }
    if (auto problem = outer_first(loops, outer)) return problem;
    if (spline || cylinder) {
      std::vector<V> all;
      for (const auto& l : loops) all.insert(all.end(), l.begin(), l.end());
      for (auto& l : loops)  // the closing point repeats the first
        if (l.size() > 1 && norm(l.front() - l.back()) <= 1e-9 * extent_of(all)) l.pop_back();
      if (cylinder) return add_spline_face(mesh, *cylinder, loops, extent_of(all), with_surface);
      return add_spline_face(mesh, *spline, loops, extent_of(all), with_surface);
    }
    return add_bounded_face(mesh, std::move(loops), facing);
  }

  static bool planar(const IfcSurface& surface) {
    if (dynamic_cast<const IfcPlane*>(&surface)) return true;
    // A spline surface whose control points lie in one plane is that plane.
    auto* spline = dynamic_cast<const IfcBSplineSurface*>(&surface);
    if (!spline || control_points(*spline) > kMaxControlPoints) return false;
    std::vector<V> points;
    for (const auto& row : spline->m_ControlPointsList)
      for (const auto& p : row) points.push_back(location(p));
    if (points.size() < 3) return false;
    const double size = extent_of(points);
    // The plane through the first point, the one farthest from it and the one farthest off their line.
    std::size_t far = 0;
    for (std::size_t k = 1; k < points.size(); ++k)
      if (norm(points[k] - points[0]) > norm(points[far] - points[0])) far = k;
    V widest{};
    for (const V& p : points)
      if (const V n = cross(points[far] - points[0], p - points[0]); norm(n) > norm(widest)) widest = n;
    if (!(norm(widest) > 1e-6 * size * size)) return false;
    const std::optional<V> normal = unit(widest);
    for (const V& p : points)
      if (std::fabs(dot(p - points[0], *normal)) > 1e-7 * size) return false;
    return true;
  }

  std::optional<std::vector<V>> loop_points(const IfcLoop& loop) {
    if (auto* poly = dynamic_cast<const IfcPolyLoop*>(&loop)) {
      std::vector<V> out;
      for (const auto& p : poly->m_Polygon) {
        if (!p) return std::nullopt;
        out.push_back(location(p));
      }
      return out;
    }
    auto* edges = dynamic_cast<const IfcEdgeLoop*>(&loop);
    if (!edges || edges->m_EdgeList.empty()) return std::nullopt;
    std::vector<V> out;
    for (const auto& oriented : edges->m_EdgeList) {
      if (!oriented || !oriented->m_EdgeElement) return std::nullopt;
      const auto* points = edge_points(*oriented->m_EdgeElement);
      if (!points) return std::nullopt;
      std::vector<V> piece = *points;
      if (oriented->m_Orientation && !oriented->m_Orientation->m_value)
        std::reverse(piece.begin(), piece.end());
      if (!out.empty()) out.pop_back();  // the last edge's end is this one's start
      out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
  }

  static std::optional<V> vertex(const shared_ptr<IfcVertex>& v) {
    auto point = dynamic_pointer_cast<IfcVertexPoint>(v);
    auto cartesian = point ? dynamic_pointer_cast<IfcCartesianPoint>(point->m_VertexGeometry) : nullptr;
    if (!cartesian) return std::nullopt;
    return location(cartesian);
  }

  // The edge from its start vertex to its end vertex, the part of its curve between them.
  const std::vector<V>* edge_points(const IfcEdge& edge) {
    if (auto found = edges_.find(&edge); found != edges_.end())
      return found->second ? &*found->second : nullptr;
    auto& slot = edges_[&edge];
    const auto start = vertex(edge.m_EdgeStart), end = vertex(edge.m_EdgeEnd);
    if (!start || !end) return nullptr;
    std::vector<V> points{*start, *end};
    auto* curve_edge = dynamic_cast<const IfcEdgeCurve*>(&edge);
    if (curve_edge && curve_edge->m_EdgeGeometry &&
        !dynamic_pointer_cast<IfcLine>(curve_edge->m_EdgeGeometry)) {
      auto spline = dynamic_pointer_cast<IfcBSplineCurveWithKnots>(curve_edge->m_EdgeGeometry);
      auto circle = dynamic_pointer_cast<IfcCircle>(curve_edge->m_EdgeGeometry);
      auto curve = spline   ? spline_curve_points(*spline)
                   : circle ? circle_points(*circle)
                            : curve_points(curves_, curve_edge->m_EdgeGeometry, factor_);
      if (curve.size() < 2) return nullptr;
      if (curve_edge->m_SameSense && !curve_edge->m_SameSense->m_value)
        std::reverse(curve.begin(), curve.end());
      auto nearest = [&](const V& p) {
        std::size_t best = 0;
        for (std::size_t k = 1; k < curve.size(); ++k)
          if (norm(curve[k] - p) < norm(curve[best] - p)) best = k;
        return best;
      };
      const double size = std::max(extent_of(curve), 1e-300);
      const bool closed = norm(curve.front() - curve.back()) <= 1e-9 * size;
      if (closed) curve.pop_back();
      std::size_t s = nearest(*start), e = nearest(*end);
      std::vector<V> part;
      if (closed) {  // walk forwards around, once around when the edge starts where it ends
        const std::size_t n = curve.size();
        std::size_t steps = (e + n - s) % n;
        if (steps == 0) steps = n;
        for (std::size_t k = 0; k <= steps; ++k) part.push_back(curve[(s + k) % n]);
      } else if (s <= e) {
        part.assign(curve.begin() + static_cast<std::ptrdiff_t>(s),
                    curve.begin() + static_cast<std::ptrdiff_t>(e) + 1);
      } else {
        part.assign(curve.begin() + static_cast<std::ptrdiff_t>(e),
                    curve.begin() + static_cast<std::ptrdiff_t>(s) + 1);
        std::reverse(part.begin(), part.end());
      }
      if (part.size() < 2) part = {*start, *end};
      part.front() = *start;
      part.back() = *end;
      points = std::move(part);
    }
    slot = std::move(points);
    return &*slot;
  }

  const CurveConverter& curves_;
  double factor_;
  std::map<const IfcEdge*, std::optional<std::vector<V>>> edges_;
};

bool has_holed_face(const IfcConnectedFaceSet& shell) {
  for (const auto& face : shell.m_CfsFaces)
    if (!face || face->m_Bounds.size() != 1) return true;
  return false;
}

Outcome brep_mesh(const IfcManifoldSolidBrep& brep, const CurveConverter& curves, double factor) {
  const std::string name = "Flächenmodell " + number_of(&brep);
  const bool advanced = dynamic_cast<const IfcAdvancedBrep*>(&brep) != nullptr;
  if (!brep.m_Outer) return name + ": Hülle fehlt";
  BoundaryReader reader(curves, factor);
  TriangleMesh mesh;
  if (auto problem = reader.add_shell(mesh, *brep.m_Outer, advanced)) return name + ": " + *problem;
  std::vector<shared_ptr<IfcClosedShell>> voids;
  if (auto* with = dynamic_cast<const IfcFacetedBrepWithVoids*>(&brep)) voids = with->m_Voids;
  if (auto* with = dynamic_cast<const IfcAdvancedBrepWithVoids*>(&brep)) voids = with->m_Voids;
  for (const auto& shell : voids) {
    if (!shell) continue;
    TriangleMesh hollow;
    if (auto problem = reader.add_shell(hollow, *shell, advanced)) return name + ": " + *problem;
    const bool outwards = hollow.signed_volume() > 0;
    for (const auto& t : hollow.triangles) {
      const std::uint32_t a = mesh.add(hollow.points[t[0]]), b = mesh.add(hollow.points[t[1]]),
                          c = mesh.add(hollow.points[t[2]]);
      if (outwards)
        mesh.triangle(a, c, b);  // a void faces into itself
      else
        mesh.triangle(a, b, c);
    }
  }
  // A shell that does not close up is drawn as it is; it encloses nothing, so it is not turned.
  mesh.closed = mesh.open_edges() == 0;
  return mesh;
}

}  // namespace

std::optional<OwnMesh> faceted_mesh(std::span<const TextFace* const> faces) {
  if (faces.size() > kMaxTriangles) return std::nullopt;
  TriangleMesh mesh;
  std::vector<std::vector<V>> loops;
  for (const TextFace* face : faces) {
    if (!face || face->empty()) return std::nullopt;
    // A face of more corners than the clipping that keeps them takes: the evaluation's own, as before.
    std::size_t corners = 0;
    for (const TextBound& bound : *face) corners += bound.points.size();
    if (corners > kMostFaceCorners) return std::nullopt;
    loops.clear();
    std::optional<std::size_t> outer;
    for (const TextBound& bound : *face) {
      if (bound.outer) {
        if (outer) return std::nullopt;
        outer = loops.size();
      }
      loops.push_back(bound.points);
      if (!bound.forward) std::reverse(loops.back().begin(), loops.back().end());
    }
    if (outer_first(loops, outer) || add_bounded_face(mesh, std::move(loops))) return std::nullopt;
  }
  if (!mesh.finite || mesh.triangles.empty() || mesh.triangles.size() > kMaxTriangles) return std::nullopt;
  return OwnMesh{std::move(mesh.points), std::move(mesh.triangles), mesh.open_edges() == 0};
}

namespace {

// As a triangulated face set where a representation lists it, which the evaluation reads fastest; as a
// faceted boundary where a Boolean operation takes it, which knows no face sets there.
shared_ptr<IfcTriangulatedFaceSet> as_face_set(const TriangleMesh& mesh) {
  auto list = std::make_shared<IfcCartesianPointList3D>();
  list->m_CoordList.reserve(mesh.points.size());
  for (const V& p : mesh.points)
    list->m_CoordList.push_back({std::make_shared<IfcLengthMeasure>(p[0]),
                                 std::make_shared<IfcLengthMeasure>(p[1]),
                                 std::make_shared<IfcLengthMeasure>(p[2])});
  auto set = std::make_shared<IfcTriangulatedFaceSet>();
  set->m_Coordinates = list;
  set->m_Closed = std::make_shared<IfcBoolean>(mesh.closed);
  set->m_CoordIndex.reserve(mesh.triangles.size());
  for (const auto& t : mesh.triangles)
    set->m_CoordIndex.push_back({std::make_shared<IfcPositiveInteger>(static_cast<int>(t[0] + 1)),
                                 std::make_shared<IfcPositiveInteger>(static_cast<int>(t[1] + 1)),
                                 std::make_shared<IfcPositiveInteger>(static_cast<int>(t[2] + 1))});
  return set;
}

// The face set standing in for solid `number` (see OwnSolids::stand_ins): a closed tetrahedron on the
// unit axes, then two marks (copies of its y and z corners) and 32 corners that are its origin or its x
// corner, the number's bits.
shared_ptr<IfcTriangulatedFaceSet> stand_in(std::uint32_t number) {
  TriangleMesh mesh;
  mesh.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 1}};
  for (std::size_t bit = 0; bit < 32; ++bit)
    mesh.points.push_back((number >> bit) & 1 ? V{1, 0, 0} : V{0, 0, 0});
  mesh.triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  mesh.closed = true;
  return as_face_set(mesh);
}

shared_ptr<IfcFacetedBrep> as_brep(const TriangleMesh& mesh) {
  std::vector<shared_ptr<IfcCartesianPoint>> points;
  points.reserve(mesh.points.size());
  for (const V& p : mesh.points) {
    auto point = std::make_shared<IfcCartesianPoint>();
    for (double c : p) point->m_Coordinates.push_back(std::make_shared<IfcLengthMeasure>(c));
    points.push_back(std::move(point));
  }
  auto shell = std::make_shared<IfcClosedShell>();
  shell->m_CfsFaces.reserve(mesh.triangles.size());
  for (const auto& t : mesh.triangles) {
    auto loop = std::make_shared<IfcPolyLoop>();
    loop->m_Polygon = {points[t[0]], points[t[1]], points[t[2]]};
    auto bound = std::make_shared<IfcFaceOuterBound>();
    bound->m_Bound = loop;
    bound->m_Orientation = std::make_shared<IfcBoolean>(true);
    auto face = std::make_shared<IfcFace>();
    face->m_Bounds.push_back(bound);
    shell->m_CfsFaces.push_back(std::move(face));
  }
  auto brep = std::make_shared<IfcFacetedBrep>();
  brep->m_Outer = shell;
  return brep;
}

// Deeper than the reference check lets a file nest.
constexpr int kMaxItemDepth = 300;

// The items a representation item is made of directly.
std::vector<shared_ptr<IfcRepresentationItem>> parts_of(const shared_ptr<IfcRepresentationItem>& item) {
  std::vector<shared_ptr<IfcRepresentationItem>> out;
  if (auto mapped = dynamic_pointer_cast<IfcMappedItem>(item)) {
    if (mapped->m_MappingSource && mapped->m_MappingSource->m_MappedRepresentation)
      out = mapped->m_MappingSource->m_MappedRepresentation->m_Items;
  } else if (auto boolean = dynamic_pointer_cast<IfcBooleanResult>(item)) {
    out.push_back(dynamic_pointer_cast<IfcRepresentationItem>(boolean->m_FirstOperand));
    out.push_back(dynamic_pointer_cast<IfcRepresentationItem>(boolean->m_SecondOperand));
  } else if (auto csg = dynamic_pointer_cast<IfcCsgSolid>(item)) {
    out.push_back(dynamic_pointer_cast<IfcRepresentationItem>(csg->m_TreeRootExpression));
  }
  return out;
}

// Every item a representation item is made of, itself included, down to a bounded depth, each once.
void reach_item(const shared_ptr<IfcRepresentationItem>& item, std::set<const BuildingEntity*>& reached,
                int depth) {
  if (!item || depth > kMaxItemDepth || !reached.insert(item.get()).second) return;
  for (const auto& part : parts_of(item)) reach_item(part, reached, depth + 1);
}

// The first reason an item or one it is made of failed for, each item looked at once over all products.
const std::string* reason_below(const shared_ptr<IfcRepresentationItem>& item,
                                const std::map<const BuildingEntity*, std::string>& failed,
                                std::map<const BuildingEntity*, const std::string*>& known, int depth) {
  if (!item || depth > kMaxItemDepth) return nullptr;
  auto [it, added] = known.try_emplace(item.get(), nullptr);
  if (!added) return it->second;
  const std::string* reason = nullptr;
  if (auto f = failed.find(item.get()); f != failed.end()) reason = &f->second;
  for (const auto& part : reason ? decltype(parts_of(item)){} : parts_of(item))
    if ((reason = reason_below(part, failed, known, depth + 1))) break;
  // (The map keeps its entries in place as it grows.)
  it->second = reason;
  return reason;
}

// The regions a clipping by this half-space cuts away, each the inner side of all of its planes: the
// plain half-space alone, or with the bounds of the polygon's prism (a polygon turning both ways taken
// apart into triangles). A bound along the body's own faces cuts nothing and so changes nothing. None
// for what is no half-space over a plane.
std::optional<std::vector<std::vector<PlaneCutter::Plane>>> clipped_regions(
    const shared_ptr<IfcBooleanOperand>& operand, const CurveConverter& curves, double factor) {
  auto half = dynamic_pointer_cast<IfcHalfSpaceSolid>(operand);
  if (!half || !half->m_AgreementFlag) return std::nullopt;
  auto plane = dynamic_pointer_cast<IfcPlane>(half->m_BaseSurface);
  if (!plane) return std::nullopt;
  const Frame base = placement(plane->m_Position);
  // The half-space solid lies where the normal points away from when the flag is true.
  const V n = half->m_AgreementFlag->m_value ? -1.0 * base.z : base.z;
  const PlaneCutter::Plane cut{n, dot(n, base.origin)};
  if (!std::isfinite(cut.offset)) return std::nullopt;
  auto polygonal = dynamic_pointer_cast<IfcPolygonalBoundedHalfSpace>(half);
  if (!polygonal) return std::vector<std::vector<PlaneCutter::Plane>>{{cut}};
  if (!polygonal->m_PolygonalBoundary) return std::nullopt;
  const Frame f = placement(polygonal->m_Position);
  std::vector<double> coords;
  for (const V& p : curve_points(curves, polygonal->m_PolygonalBoundary, factor)) {
    const std::size_t n2 = coords.size();
    if (n2 >= 2 && coords[n2 - 2] == p[0] && coords[n2 - 1] == p[1]) continue;
    coords.push_back(p[0]);
    coords.push_back(p[1]);
  }
  while (coords.size() >= 4 && coords[0] == coords[coords.size() - 2] && coords[1] == coords.back())
    coords.resize(coords.size() - 2);
  const std::size_t count = coords.size() / 2;
  if (count < 3) return std::nullopt;
  double area = 0, size = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t j = (k + 1) % count;
    area += coords[2 * k] * coords[2 * j + 1] - coords[2 * j] * coords[2 * k + 1];
    size = std::max({size, std::fabs(coords[2 * k]), std::fabs(coords[2 * k + 1])});
  }
  if (!(std::fabs(area) > 0) || !std::isfinite(area)) return std::nullopt;
  auto corner = [&](std::size_t k) { return area > 0 ? k : count - 1 - k; };  // turning left
  auto bound = [&](std::size_t a, std::size_t b) -> std::optional<PlaneCutter::Plane> {
    const double ex = coords[2 * b] - coords[2 * a], ey = coords[2 * b + 1] - coords[2 * a + 1];
    auto inward = unit(-ey * f.x + ex * f.y);
    if (!inward) return std::nullopt;
    return PlaneCutter::Plane{*inward, dot(*inward, f.at(coords[2 * a], coords[2 * a + 1], 0))};
  };
  bool convex = true;
  for (std::size_t k = 0; k < count && convex; ++k) {
    const std::size_t a = corner(k), b = corner((k + 1) % count), c = corner((k + 2) % count);
    const double turn = (coords[2 * b] - coords[2 * a]) * (coords[2 * c + 1] - coords[2 * b + 1]) -
                        (coords[2 * b + 1] - coords[2 * a + 1]) * (coords[2 * c] - coords[2 * b]);
    convex = turn >= -1e-12 * size * size;
  }
  std::vector<std::vector<std::array<std::size_t, 2>>> pieces;  // each piece's edges
  if (convex) {
    pieces.emplace_back();
    for (std::size_t k = 0; k < count; ++k) pieces.back().push_back({corner(k), corner((k + 1) % count)});
  } else {
    auto triangles = clip_keeping_corners(coords, {});
    if (!triangles) return std::nullopt;
    for (auto t : *triangles) {
      const std::size_t a = t[0], b = t[1], c = t[2];
      const double turn = (coords[2 * b] - coords[2 * a]) * (coords[2 * c + 1] - coords[2 * a + 1]) -
                          (coords[2 * b + 1] - coords[2 * a + 1]) * (coords[2 * c] - coords[2 * a]);
      if (turn > 0)
        pieces.push_back({{a, b}, {b, c}, {c, a}});
      else
        pieces.push_back({{a, c}, {c, b}, {b, a}});
    }
  }
  std::vector<std::vector<PlaneCutter::Plane>> regions;
  for (const auto& edges : pieces) {
    std::vector<PlaneCutter::Plane> region;
    for (const auto& [a, b] : edges)
      if (auto p = bound(a, b)) region.push_back(*p);
    region.push_back(cut);
    regions.push_back(std::move(region));
  }
  return regions;
}

// A solid the evaluation meshed, as triangles in the file's length unit.
std::optional<TriangleMesh> surface_mesh(const PolygonSurface& surface) {
  TriangleMesh mesh;
  for (const auto& face : surface.faces) {
    if (face.size() < 3) continue;
    std::vector<V> loop;
    for (std::uint32_t k : face) {
      if (k >= surface.points.size()) return std::nullopt;
      loop.push_back(surface.points[k]);
    }
    if (add_planar_face(mesh, {std::move(loop)}, 0)) return std::nullopt;
  }
  if (!mesh.finite || mesh.triangles.empty() || mesh.open_edges() != 0) return std::nullopt;
  return mesh;
}

// The triangles over the corners they use, both in an order of their own: the solid the evaluation meshes
// may come in any order, by where its data lies in memory.
TriangleMesh ordered_mesh(const std::vector<V>& points, std::vector<std::array<std::uint32_t, 3>> triangles) {
  std::vector<std::uint32_t> used;
  {
    std::vector<bool> seen(points.size(), false);
    for (const auto& t : triangles)
      for (std::uint32_t v : t)
        if (!seen[v]) seen[v] = true, used.push_back(v);
  }
  std::sort(used.begin(), used.end(), [&](std::uint32_t a, std::uint32_t b) {
    return points[a] < points[b] || (points[a] == points[b] && a < b);
  });
  std::vector<std::uint32_t> renumbered(points.size(), 0);
  TriangleMesh mesh;
  for (std::uint32_t v : used) {
    // Corners in one place are one corner.
    if (mesh.points.empty() || mesh.points.back() != points[v]) mesh.points.push_back(points[v]);
    renumbered[v] = static_cast<std::uint32_t>(mesh.points.size() - 1);
  }
  for (auto& t : triangles) {
    for (auto& v : t) v = renumbered[v];
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
  }
  std::erase_if(triangles, [](const auto& t) { return t[0] == t[1] || t[1] == t[2] || t[0] == t[2]; });
  std::sort(triangles.begin(), triangles.end());
  mesh.triangles = std::move(triangles);
  mesh.closed = true;
  return mesh;
}

// The planes of a closed convex solid's faces, each turned inwards, every face's plane once; none when the
// solid is not closed or some corner lies outside some face's plane.
std::optional<std::vector<PlaneCutter::Plane>> convex_planes(const PolygonSurface& solid, double tolerance) {
  if (solid.faces.size() > 1000) return std::nullopt;  // a fine curved solid: the Booleans take it
  auto mesh = surface_mesh(solid);
  if (!mesh || mesh->signed_volume() <= 0) return std::nullopt;
  std::vector<PlaneCutter::Plane> planes;
  for (const auto& t : mesh->triangles) {
    const V& a = mesh->points[t[0]];
    auto n = unit(cross(mesh->points[t[1]] - a, mesh->points[t[2]] - a));
    if (!n) continue;
    const PlaneCutter::Plane inward{-1.0 * *n, -dot(*n, a)};
    const bool known = std::any_of(planes.begin(), planes.end(), [&](const PlaneCutter::Plane& p) {
      return dot(p.normal, inward.normal) > 1 - 1e-12 && std::fabs(p.offset - inward.offset) <= tolerance;
    });
    if (known) continue;
    for (const V& p : mesh->points)
      if (dot(inward.normal, p) - inward.offset < -tolerance) return std::nullopt;
    planes.push_back(inward);
  }
  if (planes.size() < 4) return std::nullopt;
  return planes;
}

// Chains of clippings by half-spaces over planes, cut here: the library's Booleans over faces that lie in
// one plane lose cuts or give results that follow where their data lies in memory.
class ClippingCuts {
 public:
  ClippingCuts(const std::map<const BuildingEntity*, TriangleMesh>& made, const CurveConverter& curves,
               const SolidEvaluation& evaluate, double factor)
      : made_(made), curves_(curves), evaluate_(evaluate), factor_(factor) {}

  static bool is_clipping(const IfcBooleanResult& boolean) {
    return boolean.m_Operator && boolean.m_Operator->m_enum == IfcBooleanOperator::ENUM_DIFFERENCE &&
           dynamic_pointer_cast<IfcHalfSpaceSolid>(boolean.m_SecondOperand);
  }

  // The clipped solid, none when this reading cannot cut it (the evaluation then does).
  const TriangleMesh* cut(const shared_ptr<IfcBooleanResult>& boolean, int depth = 0) {
    if (depth > kMaxClipDepth) return nullptr;
    auto [it, added] = done_.try_emplace(boolean.get());
    if (!added) return it->second ? &*it->second : nullptr;
    std::optional<TriangleMesh> result = clip(*boolean, depth);
    auto& slot = done_[boolean.get()];  // the map keeps its entries in place
    slot = std::move(result);
    return slot ? &*slot : nullptr;
  }
  bool too_costly() const { return too_costly_; }

 private:
  static constexpr int kMaxClipDepth = 300;

  std::optional<TriangleMesh> clip(const IfcBooleanResult& boolean, int depth) {
    if (!is_clipping(boolean)) return std::nullopt;
    auto regions = clipped_regions(boolean.m_SecondOperand, curves_, factor_);
    if (!regions) return std::nullopt;
    const TriangleMesh* base = nullptr;
    std::optional<TriangleMesh> evaluated;
    const auto* first = dynamic_cast<const BuildingEntity*>(boolean.m_FirstOperand.get());
    if (auto found = made_.find(first); found != made_.end()) {
      base = &found->second;
    } else if (auto inner = dynamic_pointer_cast<IfcBooleanResult>(boolean.m_FirstOperand)) {
      base = cut(inner, depth + 1);
    } else if (auto solid = dynamic_pointer_cast<IfcSolidModel>(boolean.m_FirstOperand)) {
      if (auto surface = evaluate_(solid)) evaluated = surface_mesh(*surface);
      if (evaluated) base = &*evaluated;
    }
    if (!base || !base->closed) return std::nullopt;
    double size = 0;
    for (const V& p : base->points)
      size = std::max({size, std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
    // A hundredth of a micrometre, or the last bits of coordinates far out.
    PlaneCutter cutter(base->points, std::max(1e-8 / factor_, 1e-12 * size));
    std::vector<PlaneCutter::Triangle> surface = base->triangles;
    for (const auto& region : *regions) {
      const std::size_t budget = kMaxClipVisits > visits_ ? kMaxClipVisits - visits_ : 0;
      auto rest = cutter.cut_away(surface, region, budget);
      if (!rest) {
        too_costly_ = too_costly_ || cutter.work() > budget;
        return std::nullopt;
      }
      surface = std::move(*rest);
    }
    visits_ += cutter.work();  // what the cut makes counts where the solid is taken
    return ordered_mesh(cutter.points(), std::move(surface));
  }

  const std::map<const BuildingEntity*, TriangleMesh>& made_;
  const CurveConverter& curves_;
  const SolidEvaluation& evaluate_;
  double factor_;
  // Each plane visits every triangle of the solid: some ten million visits take a second.
  static constexpr std::size_t kMaxClipVisits = 40'000'000;
  std::size_t visits_ = 0;
  bool too_costly_ = false;
  std::map<const BuildingEntity*, std::optional<TriangleMesh>> done_;
};

// The evaluation makes a polygonal bounded half-space by moving the polygon's prism onto the base plane
// along the prism's axis, which misses where that axis runs along the plane (a gable cut out of the wall's
// own plane, a mitre cut out of the plan) and falls short where it nearly does; and it takes a boxed
// half-space for its enclosing box alone. Each becomes what it stands for: the plain half-space, cut
// down to the polygon's prism where there is one. The prism reaches as far each way as the evaluation's
// half-space box, 100 m.
void replace_bounded_half_spaces(BuildingModel& model, double factor) {
  std::map<const BuildingEntity*, shared_ptr<IfcBooleanOperand>> made;
  // The evaluation keeps profiles by their number: each new one takes a number past the file's.
  int next_number = model.getMapIfcEntities().empty() ? 1 : model.getMapIfcEntities().rbegin()->first + 1;
  auto replaced = [&](const shared_ptr<IfcBooleanOperand>& operand) -> shared_ptr<IfcBooleanOperand> {
    auto half = dynamic_pointer_cast<IfcHalfSpaceSolid>(operand);
    if (!half || !half->m_BaseSurface || !half->m_AgreementFlag) return nullptr;
    auto polygonal = dynamic_pointer_cast<IfcPolygonalBoundedHalfSpace>(operand);
    if (!polygonal && !dynamic_pointer_cast<IfcBoxedHalfSpace>(operand)) return nullptr;
    if (polygonal && !polygonal->m_PolygonalBoundary) return nullptr;
    auto [it, added] = made.try_emplace(half.get());
    if (!added) return it->second;
    auto plain = std::make_shared<IfcHalfSpaceSolid>();
    plain->m_BaseSurface = half->m_BaseSurface;
    plain->m_AgreementFlag = half->m_AgreementFlag;
    if (!polygonal) return it->second = plain;
    const double reach = 100 / factor;
    Frame f = placement(polygonal->m_Position);
    auto start = std::make_shared<IfcAxis2Placement3D>();
    const V from = f.origin - reach * f.z;
    start->m_Location = std::make_shared<IfcCartesianPoint>();
    for (double c : from) start->m_Location->m_Coordinates.push_back(std::make_shared<IfcLengthMeasure>(c));
    auto axis = [](const V& v) {
      auto d = std::make_shared<IfcDirection>();
      for (double c : v) d->m_DirectionRatios.push_back(std::make_shared<IfcReal>(c));
      return d;
    };
    start->m_Axis = axis(f.z);
    start->m_RefDirection = axis(f.x);
    auto profile = std::make_shared<IfcArbitraryClosedProfileDef>(next_number++);
    profile->m_ProfileType = std::make_shared<IfcProfileTypeEnum>(IfcProfileTypeEnum::ENUM_AREA);
    profile->m_OuterCurve = polygonal->m_PolygonalBoundary;
    auto prism = std::make_shared<IfcExtrudedAreaSolid>();
    prism->m_SweptArea = profile;
    prism->m_Position = start;
    prism->m_ExtrudedDirection = axis({0, 0, 1});
    prism->m_Depth = std::make_shared<IfcPositiveLengthMeasure>(2 * reach);
    auto cut = std::make_shared<IfcBooleanResult>();
    cut->m_Operator = std::make_shared<IfcBooleanOperator>(IfcBooleanOperator::ENUM_INTERSECTION);
    cut->m_FirstOperand = prism;
    cut->m_SecondOperand = plain;
    return it->second = cut;
  };
  for (const auto& [number, entity] : model.getMapIfcEntities())
    if (auto boolean = entity_as<IfcBooleanResult>(entity))
      for (auto* operand : {&boolean->m_FirstOperand, &boolean->m_SecondOperand})
        if (auto replacement = replaced(*operand)) *operand = replacement;
}

}  // namespace

std::optional<PolygonSurface> cut_convex_tool(const PolygonSurface& body, const PolygonSurface& tool,
                                              double tolerance, std::size_t budget, std::size_t& work,
                                              bool& costly) {
  auto planes = convex_planes(tool, tolerance);
  if (!planes) return std::nullopt;
  auto mesh = surface_mesh(body);
  if (!mesh) return std::nullopt;
  PlaneCutter cutter(mesh->points, tolerance);
  const std::size_t left = budget > work ? budget - work : 0;
  auto rest = cutter.cut_away(mesh->triangles, *planes, left);
  work += cutter.work();
  if (!rest) {
    costly = cutter.work() > left;
    return std::nullopt;
  }
  const TriangleMesh cut = ordered_mesh(cutter.points(), std::move(*rest));
  PolygonSurface out;
  out.points = cut.points;
  for (const auto& t : cut.triangles) out.faces.push_back({t[0], t[1], t[2]});
  return out;
}

OwnSolids replace_own_solids(BuildingModel& model, const CurveConverter& curves,
                             const SolidEvaluation& evaluate, const OwnSolidSettings& settings) {
  OwnSolids result;
  double factor = 1.0;
  if (auto units = model.getUnitConverter()) factor = units->getLengthInMeterFactor();
  if (!(factor > 0) || !std::isfinite(factor)) factor = 1.0;
  // A face listed again in a shell is the same face: the evaluation takes each once.
  for (const auto& [number, entity] : model.getMapIfcEntities())
    if (auto shell = entity_as<IfcConnectedFaceSet>(entity)) {
      std::set<const IfcFace*> listed;
      std::erase_if(shell->m_CfsFaces, [&](const shared_ptr<IfcFace>& face) {
        return face && !listed.insert(face.get()).second;
      });
    }
  std::map<const BuildingEntity*, TriangleMesh> made;
  std::map<const BuildingEntity*, std::string> failed;
  std::size_t work = 0;  // triangles and corners made over the whole file
  // `charged`: counted against the file's work (a boundary meshed from the text was bounded there).
  auto take = [&](const BuildingEntity* item, Outcome outcome, bool charged = true) {
    ++result.tessellated;
    if (auto* reason = std::get_if<std::string>(&outcome)) {
      failed[item] = std::move(*reason);
      return;
    }
    auto& mesh = std::get<TriangleMesh>(outcome);
    if (!mesh.finite) {
      failed[item] = "Körper " + number_of(item) + ": Koordinaten sind keine Zahlen";
      return;
    }
    if (mesh.triangles.size() > kMaxTriangles) {
      failed[item] = "Körper " + number_of(item) + ": mehr als 350.000 Dreiecke";
      return;
    }
    if (mesh.triangles.empty()) {
      failed[item] = "Körper " + number_of(item) + " ist leer";
      return;
    }
    if (mesh.closed && mesh.signed_volume() < 0)
      for (auto& t : mesh.triangles) std::swap(t[1], t[2]);
    if (charged) work += mesh.triangles.size() + mesh.points.size();
    decltype(mesh.index)().swap(mesh.index);  // the corners are found: the index goes
    made[item] = std::move(mesh);
  };
  const auto& entities = model.getMapIfcEntities();
  // Only what the shapes of products reach is made: a file may hold any number of items nothing uses.
  std::set<const BuildingEntity*> reached;
  for (const auto& [number, entity] : entities)
    if (auto shape = entity_as<IfcProductRepresentation>(entity))
      for (const auto& rep : shape->m_Representations)
        if (rep)
          for (const auto& item : rep->m_Items) reach_item(item, reached, 0);
  // In a file with openings, the items no opening is cut from may still go in as stand-ins: those only
  // products reach that neither have openings, nor are part of an element with openings, nor are
  // openings. An item of a shape no product here names (a product decoded later) goes in whole.
  std::set<const BuildingEntity*> free, held;
  if (!settings.stand_ins) {
    auto opened = [](const IfcObjectDefinition* e) {
      auto* element = dynamic_cast<const IfcElement*>(e);
      return element && !element->m_HasOpenings_inverse.empty();
    };
    std::set<const IfcProductRepresentation*> named;
    for (const auto& [number, entity] : entities) {
      auto product = entity_as<IfcProduct>(entity);
      if (!product || !product->m_Representation) continue;
      named.insert(product->m_Representation.get());
      bool cut = opened(product.get()) || dynamic_cast<const IfcFeatureElementSubtraction*>(product.get());
      for (const auto& weak : product->m_Decomposes_inverse)
        if (auto whole = weak.lock(); whole && opened(whole->m_RelatingObject.get())) cut = true;
      for (const auto& rep : product->m_Representation->m_Representations)
        if (rep)
          for (const auto& item : rep->m_Items) reach_item(item, cut ? held : free, 0);
    }
    for (const auto& [number, entity] : entities)
      if (auto shape = entity_as<IfcProductRepresentation>(entity); shape && !named.contains(shape.get()))
        for (const auto& rep : shape->m_Representations)
          if (rep)
            for (const auto& item : rep->m_Items) reach_item(item, held, 0);
  }
  for (const auto& [number, entity] : entities) {
    BuildingEntity* e = entity.get();
    // A boundary meshed from the text has no shell left for the evaluation: it is taken wherever it is
    // used, also by a product decoded later.
    if (settings.text_breps)
      if (const auto found = settings.text_breps->find(number); found != settings.text_breps->end()) {
        if (dynamic_cast<IfcFacetedBrep*>(e)) {
          TriangleMesh mesh;
          mesh.points = found->second.points;
          mesh.triangles = found->second.triangles;
          mesh.closed = found->second.closed;
          take(e, std::move(mesh), false);
          if (!reached.contains(e)) --result.tessellated;  // counted where products reach it
        }
        continue;
      }
    if (!reached.contains(e)) continue;
    if (work > kMaxFileWork) {
      result.too_costly = true;
      return result;
    }
    if (auto* primitive = dynamic_cast<IfcCsgPrimitive3D*>(e)) {
      take(e, primitive_mesh(*primitive, settings));
    } else if (auto* csg = dynamic_cast<IfcCsgSolid*>(e)) {
      if (auto root = dynamic_pointer_cast<IfcCsgPrimitive3D>(csg->m_TreeRootExpression))
        take(e, primitive_mesh(*root, settings));
    } else if (auto* disk = dynamic_cast<IfcSweptDiskSolid*>(e)) {
      take(e, swept_disk_mesh(*disk, curves, factor));
    } else if (auto* advanced = dynamic_cast<IfcAdvancedBrep*>(e)) {
      take(e, brep_mesh(*advanced, curves, factor));
    } else if (auto* faceted = dynamic_cast<IfcFacetedBrep*>(e)) {
      if (faceted->m_Outer && has_holed_face(*faceted->m_Outer)) take(e, brep_mesh(*faceted, curves, factor));
    }
  }
  // The clippings, once the solids they cut are made: only the outermost of a chain takes its place.
  {
    ClippingCuts clippings(made, curves, evaluate, factor);
    std::vector<std::pair<const BuildingEntity*, const TriangleMesh*>> cut;
    std::set<const BuildingEntity*> inner;
    for (const auto& [number, entity] : entities) {
      if (work > kMaxFileWork || !reached.contains(entity.get())) continue;
      auto boolean = entity_as<IfcBooleanResult>(entity);
      if (!boolean || !ClippingCuts::is_clipping(*boolean)) continue;
      if (const TriangleMesh* mesh = clippings.cut(boolean)) {
        cut.push_back({entity.get(), mesh});
        inner.insert(dynamic_cast<const BuildingEntity*>(boolean->m_FirstOperand.get()));
      }
      if (clippings.too_costly()) {
        result.too_costly = true;
        return result;
      }
    }
    for (const auto& [entity, mesh] : cut)
      if (!inner.contains(entity)) take(entity, TriangleMesh(*mesh));
  }
  // What is left to the evaluation's Booleans.
  replace_bounded_half_spaces(model, factor);
  if (work > kMaxFileWork) {
    result.too_costly = true;
    return result;
  }
  std::map<int, std::string>& refused = result.refused;
  if (!failed.empty()) {
    // Products whose shape uses an item that failed, found before the items are taken out.
    std::map<const BuildingEntity*, const std::string*> known;
    std::vector<shared_ptr<IfcProduct>> bad;
    for (const auto& [number, entity] : entities) {
      auto product = entity_as<IfcProduct>(entity);
      if (!product || !product->m_Representation) continue;
      const std::string* reason = nullptr;
      for (const auto& rep : product->m_Representation->m_Representations)
        if (rep)
          for (const auto& item : rep->m_Items) {
            if (reason) break;
            reason = reason_below(item, failed, known, 0);
          }
      if (!reason) continue;
      refused[number] = *reason;
      bad.push_back(product);
      // An element with such an opening cannot be cut.
      if (auto opening = dynamic_pointer_cast<IfcFeatureElementSubtraction>(product))
        if (auto voids = opening->m_VoidsElements_inverse.lock(); voids && voids->m_RelatingBuildingElement) {
          refused.try_emplace(voids->m_RelatingBuildingElement->m_entity_id,
                              "Öffnung " + number_of(opening.get()) + ": " + *reason);
          bad.push_back(voids->m_RelatingBuildingElement);
        }
    }
    for (const auto& product : bad) product->m_Representation.reset();
  }
  // Every use of a replaced item takes the replacement; a failed one leaves its representation.
  std::map<const BuildingEntity*, shared_ptr<IfcFacetedBrep>> breps;
  std::map<const BuildingEntity*, shared_ptr<IfcTriangulatedFaceSet>> sets;
  auto swap_operand = [&](shared_ptr<IfcBooleanOperand>& operand) {
    auto* e = dynamic_cast<BuildingEntity*>(operand.get());
    auto found = made.find(e);
    if (found == made.end()) return;
    auto& brep = breps[e];
    if (!brep) brep = as_brep(found->second);
    operand = brep;
  };
  for (const auto& [number, entity] : entities) {
    if (auto rep = entity_as<IfcRepresentation>(entity)) {
      auto& items = rep->m_Items;
      std::erase_if(
          items, [&](const shared_ptr<IfcRepresentationItem>& item) { return failed.contains(item.get()); });
      for (auto& item : items)
        if (auto found = made.find(item.get()); found != made.end()) {
          auto& set = sets[found->first];
          if (!set && (settings.stand_ins || (free.contains(found->first) && !held.contains(found->first)))) {
            set = stand_in(static_cast<std::uint32_t>(result.stand_ins.size()));
            result.stand_ins.push_back({found->second.points, found->second.triangles});
          } else if (!set) {
            set = as_face_set(found->second);
          }
          item = set;
        }
    } else if (auto boolean = entity_as<IfcBooleanResult>(entity)) {
      swap_operand(boolean->m_FirstOperand);
      swap_operand(boolean->m_SecondOperand);
    }
  }
  return result;
}

}  // namespace plattform::ifc
