#include "Geometriekern/src/verschneiden/verschneiden.hpp"

#include <algorithm>
#include <cmath>

#include "Geometriekern/src/verschneiden/rand.hpp"

namespace geometriekern::verschneiden {
namespace {

using B = BodyErrorCode;

enum class Place { Outside, Inside, Same, Opposite };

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

}  // namespace

BodyResult<void> classify_faces(const Prism& faces_of, const Prism& other, Operation operation,
                                double tolerance, SolidBudget& budget, std::vector<Face>& out) {
  std::vector<std::vector<Point3>> pieces, next;
  std::vector<double> dist;
  for (const Face& face : faces_of.faces) {
    pieces.assign(1, face.polygon);
    for (const Halfspace& plane : other.planes) {
      next.clear();
      for (std::vector<Point3>& piece : pieces) {
        if (budget.remaining < piece.size()) return body_fail(B::TooComplex);
        budget.remaining -= piece.size();
        dist.resize(piece.size());
        bool below = false, above = false;
        for (std::size_t i = 0; i < piece.size(); ++i) {
          double d = dot(piece[i] - plane.point, plane.normal);
          if (std::abs(d) <= tolerance) d = 0;
          dist[i] = d;
          below = below || d < 0;
          above = above || d > 0;
        }
        if (!below || !above) {
          next.push_back(std::move(piece));
          continue;
        }
        std::vector<Point3> lower, upper;
        std::size_t prev = piece.size() - 1;
        for (std::size_t i = 0; i < piece.size(); prev = i++) {
          const double dp = dist[prev], dc = dist[i];
          if ((dp < 0 && dc > 0) || (dp > 0 && dc < 0)) {
            const Point3 x = piece[prev] + (piece[i] - piece[prev]) * (dp / (dp - dc));
            lower.push_back(x);
            upper.push_back(x);
          }
          if (dc <= 0) lower.push_back(piece[i]);
          if (dc >= 0) upper.push_back(piece[i]);
        }
        if (lower.size() < 3 || upper.size() < 3) return body_fail(B::Degenerate);
        next.push_back(std::move(lower));
        next.push_back(std::move(upper));
      }
      if (next.size() > kMaxPieces) return body_fail(B::TooComplex);
      std::swap(pieces, next);
    }
    for (std::vector<Point3>& piece : pieces) {
      if (budget.remaining < other.sides.size()) return body_fail(B::TooComplex);
      budget.remaining -= other.sides.size();
      auto place = place_of(piece, face.normal, other, tolerance);
      if (!place) return std::unexpected(place.error());
      const int keep = select(face.source.tool, *place, operation);
      if (keep == 0) continue;
      if (out.size() >= kMaxPieces) return body_fail(B::TooComplex);
      if (keep < 0) std::reverse(piece.begin(), piece.end());
      out.push_back({face.source, face.point, keep < 0 ? -face.normal : face.normal, std::move(piece)});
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
  if (auto ok = classify_faces(*a, *b, operation, eps, budget, faces); !ok)
    return std::unexpected(ok.error());
  if (auto ok = classify_faces(*b, *a, operation, eps, budget, faces); !ok)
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
