#include "Geometriekern/src/verschneiden/verschneiden.hpp"

#include <algorithm>
#include <cmath>

#include "Geometriekern/src/verschneiden/rand.hpp"

namespace geometriekern::verschneiden {
namespace {

using B = BodyErrorCode;

enum class Place { Outside, Inside, Same, Opposite };

// A convex piece of a face and, per corner i, the plane along its edge from corner i to the next.
struct Piece {
  std::vector<Point3> corners;
  std::vector<std::uint32_t> edges;
};

struct Extent {
  double from_world = 1, from_reference = 1;  // R and S
};

BodyResult<void> examine_operand(const ProfileForm& body, Point3 o, Extent& extent) {
  if (profil::profile_edge_count(body.profile) > kMaxOperandEdges) return body_fail(B::TooComplex);
  const auto* ex = std::get_if<Extrude>(&body.form.motion);
  if (!ex) return body_fail(B::NotExtrusion);
  for (const Path& ring : profil::iterate_profile_rings(body.profile))
    for (const Edge& e : ring.edges) {
      const auto* line = std::get_if<Line>(&e);
      if (!line) return body_fail(B::CurvedEdge);
      const Point3 b{line->end.x, line->end.y, body.form.base};
      const Point3 t{line->end.x + ex->offset.x, line->end.y + ex->offset.y, body.form.base + ex->height};
      for (const Point3& p : {b, t}) {
        const double r = norm(p), s = norm(p - o);
        if (r > extent.from_world) extent.from_world = r;
        if (s > extent.from_reference) extent.from_reference = s;
      }
    }
  return {};
}

// Where a piece's vertex centroid lies against the other prism.
BodyResult<Place> place_of(const std::vector<Point3>& piece, const Point3& face_normal, const Prism& other,
                           double eps) {
  const Point3 c = polygon_centroid(piece);
  const double v = c.z - other.base, h = other.height;
  if (v < -eps || v > h + eps) return Place::Outside;
  const Point q{c.x - other.offset.x * v / h, c.y - other.offset.y * v / h};
  std::optional<Point3> contact;
  bool inside = false;
  for (const Side& s : other.sides) {
    const Point e = s.end - s.start;
    if (std::abs(dot(c - s.point, s.normal)) <= eps) {
      const double t = dot(q - s.start, e) / norm2(e);
      if (t >= 0 && t <= 1) {
        contact = s.normal;
        break;
      }
    }
    if ((q.y < s.end.y) != (q.y < s.start.y) && (q.y - s.start.y) * e.x / e.y > q.x - s.start.x)
      inside = !inside;
  }
  if (!contact) {
    if (!inside) return Place::Outside;
    if (std::abs(v) <= eps)
      contact = other.bottom.normal;
    else if (std::abs(v - h) <= eps)
      contact = other.top.normal;
    else
      return Place::Inside;
  }
  const double k = dot(*contact, face_normal);
  if (std::abs(k) < 0.99999999999) return body_fail(B::Degenerate);
  return k > 0 ? Place::Same : Place::Opposite;
}

// 0 drop, 1 keep, -1 keep reversed.
int select(bool tool, Place place, Operation op) {
  const int o = int(op);
  if (!tool) {
    static constexpr int table[4][3] = {{1, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 0}};
    return table[int(place)][o];
  }
  static constexpr int table[4][3] = {{0, 1, 0}, {-1, 0, 1}, {0, 0, 0}, {0, 0, 0}};
  return table[int(place)][o];
}

// A corner of a split part: on the cutting plane or not, and the corner or edge of the piece it came from.
struct Corner {
  Point3 p;
  bool on;
  bool corner;      // a corner of the piece, else a crossing of its edge from `index` to the next corner
  std::size_t index;
};

// The plane along each edge of a part: the cutting plane between two points on it, else the piece's plane
// along the edge the part's edge runs on.
Piece split_part(const std::vector<Corner>& part, const std::vector<std::uint32_t>& edges, std::uint32_t cut,
                 std::size_t n) {
  Piece out;
  out.corners.reserve(part.size());
  out.edges.reserve(part.size());
  for (std::size_t i = 0; i < part.size(); ++i) {
    const Corner &a = part[i], &b = part[(i + 1) % part.size()];
    std::uint32_t e = edges[a.index];
    if (a.on && b.on && !(a.corner && b.corner && b.index == (a.index + 1) % n)) e = cut;
    out.corners.push_back(a.p);
    out.edges.push_back(e);
  }
  return out;
}

}  // namespace

CutVertices::CutVertices(const Prism& target, const Prism& tool, double tolerance) {
  // A tool plane that is one of the target's (the caps at equal heights, a shared wall) gets its number, so
  // that a corner on both is one corner.
  tool_planes_.resize(tool.planes.size());
  for (std::size_t k = 0; k < tool.planes.size(); ++k) {
    tool_planes_[k] = kToolPlanes + std::uint32_t(k);
    const Halfspace& t = tool.planes[k];
    for (std::size_t m = 0; m < target.planes.size(); ++m) {
      const Halfspace& a = target.planes[m];
      if (norm(t.normal - a.normal) <= 1e-12 && std::abs(dot(t.point - a.point, a.normal)) <= tolerance) {
        tool_planes_[k] = std::uint32_t(m);
        break;
      }
    }
  }
}

std::uint32_t CutVertices::id(bool tool, std::uint32_t plane) const {
  if (plane == kNone || !tool) return plane;
  return plane < tool_planes_.size() ? tool_planes_[plane] : kToolPlanes + plane;
}

BodyResult<void> classify_faces(const Prism& faces_of, const Prism& other, Operation operation,
                                double tolerance, SolidBudget& budget, std::vector<Face>& out) {
  const bool tool_first = faces_of.top.source.tool;
  CutVertices shared(tool_first ? other : faces_of, tool_first ? faces_of : other, tolerance);
  return classify_faces(faces_of, other, operation, tolerance, budget, out, shared);
}

BodyResult<void> classify_faces(const Prism& faces_of, const Prism& other, Operation operation,
                                double tolerance, SolidBudget& budget, std::vector<Face>& out,
                                CutVertices& shared) {
  const bool tool = faces_of.top.source.tool;
  std::vector<Piece> pieces, next;
  std::vector<double> dist;
  std::vector<Corner> lower, upper;
  for (std::size_t f = 0; f < faces_of.faces.size(); ++f) {
    const Face& face = faces_of.faces[f];
    // A face given without its planes shares no corners.
    const bool named = f < faces_of.face_planes.size() && f < faces_of.edge_planes.size() &&
                       faces_of.edge_planes[f].size() == face.polygon.size();
    const std::uint32_t face_plane = named ? shared.id(tool, faces_of.face_planes[f]) : CutVertices::kNone;
    pieces.assign(1, Piece{face.polygon, std::vector<std::uint32_t>(face.polygon.size(), CutVertices::kNone)});
    if (named)
      for (std::size_t i = 0; i < face.polygon.size(); ++i)
        pieces[0].edges[i] = shared.id(tool, faces_of.edge_planes[f][i]);
    for (std::size_t k = 0; k < other.planes.size(); ++k) {
      const Halfspace& plane = other.planes[k];
      const std::uint32_t cut = shared.id(!tool, std::uint32_t(k));
      next.clear();
      for (Piece& piece : pieces) {
        const std::vector<Point3>& ring = piece.corners;
        const std::size_t n = ring.size();
        if (budget.remaining < n) return body_fail(B::TooComplex);
        budget.remaining -= n;
        dist.resize(n);
        bool below = false, above = false;
        for (std::size_t i = 0; i < n; ++i) {
          double d = dot(ring[i] - plane.point, plane.normal);
          if (std::abs(d) <= tolerance) d = 0;
          dist[i] = d;
          below = below || d < 0;
          above = above || d > 0;
        }
        if (!below || !above) {
          next.push_back(std::move(piece));
          continue;
        }
        lower.clear();
        upper.clear();
        std::size_t prev = n - 1;
        for (std::size_t i = 0; i < n; prev = i++) {
          const double dp = dist[prev], dc = dist[i];
          if ((dp < 0 && dc > 0) || (dp > 0 && dc < 0)) {
            const Point3 x = shared.crossing(face_plane, piece.edges[prev], cut, [&] {
              return ring[prev] + (ring[i] - ring[prev]) * (dp / (dp - dc));
            });
            lower.push_back({x, true, false, prev});
            upper.push_back({x, true, false, prev});
          }
          if (dc <= 0) lower.push_back({ring[i], dc == 0, true, i});
          if (dc >= 0) upper.push_back({ring[i], dc == 0, true, i});
        }
        if (lower.size() < 3 || upper.size() < 3) return body_fail(B::Degenerate);
        next.push_back(split_part(lower, piece.edges, cut, n));
        next.push_back(split_part(upper, piece.edges, cut, n));
      }
      if (next.size() > kMaxPieces) return body_fail(B::TooComplex);
      std::swap(pieces, next);
    }
    for (Piece& piece : pieces) {
      if (budget.remaining < other.sides.size()) return body_fail(B::TooComplex);
      budget.remaining -= other.sides.size();
      auto place = place_of(piece.corners, face.normal, other, tolerance);
      if (!place) return std::unexpected(place.error());
      const int keep = select(face.source.tool, *place, operation);
      if (keep == 0) continue;
      if (out.size() >= kMaxPieces) return body_fail(B::TooComplex);
      if (keep < 0) std::reverse(piece.corners.begin(), piece.corners.end());
      out.push_back({face.source, face.point, keep < 0 ? -face.normal : face.normal, std::move(piece.corners)});
    }
  }
  return {};
}

BodyResult<Solid> combine_solids(const ProfileForm& target, const ProfileForm& tool, Operation operation) {
  const Point s = target.profile.outside.start;
  const Point3 o{s.x, s.y, target.form.base};
  Extent extent;
  if (auto ok = examine_operand(target, o, extent); !ok) return std::unexpected(ok.error());
  if (auto ok = examine_operand(tool, o, extent); !ok) return std::unexpected(ok.error());
  auto a = build_prism(target, false, o);
  if (!a) return std::unexpected(a.error());
  auto b = build_prism(tool, true, o);
  if (!b) return std::unexpected(b.error());
  const double eps =
      std::max((16 * extent.from_world + 128 * extent.from_reference) * 2.220446049250313e-16, 1e-10);
  SolidBudget budget;
  std::vector<Face> faces;
  CutVertices shared(*a, *b, eps);
  if (auto ok = classify_faces(*a, *b, operation, eps, budget, faces, shared); !ok)
    return std::unexpected(ok.error());
  if (auto ok = classify_faces(*b, *a, operation, eps, budget, faces, shared); !ok)
    return std::unexpected(ok.error());
  auto solid = evaluate_boundary(faces, o, eps, budget);
  if (!solid) return std::unexpected(solid.error());

  const double vt = a->volume, vk = b->volume, v = solid->volume;
  double lo = 0, hi = 0;
  switch (operation) {
    case Operation::Difference:
      lo = std::max(vt - vk, 0.0);
      hi = vt;
      break;
    case Operation::Union:
      lo = std::max(vt, vk);
      hi = vt + vk;
      break;
    case Operation::Intersection:
      lo = 0;
      hi = std::min(vt, vk);
      break;
  }
  const double slack = std::max((solid->area + 1) * 32 * eps, (vt + vk) * 1e-10);
  if (!std::isfinite(v) || v < lo - slack || v > hi + slack) return body_fail(B::Implausible);
  return solid;
}

}  // namespace geometriekern::verschneiden
