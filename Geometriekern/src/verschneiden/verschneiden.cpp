#include "Geometriekern/src/verschneiden/verschneiden.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <variant>

#include "Geometriekern/src/verschneiden/rand.hpp"

namespace geometriekern::verschneiden {
namespace {

using B = BodyErrorCode;

enum class Place { Outside, Inside, Same, Opposite, Overrun };  // Overrun: the budget ran out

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

// An axis-parallel box; empty until a point is added.
struct Box {
  Point3 lo{HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  // The bounds hold no NaN, so min and max keep them as fmin and fmax would, without a call each.
  void add(const Point3& p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  bool meets(const Box& o, double margin) const {
    return !(lo.x > o.hi.x + margin || o.lo.x > hi.x + margin || lo.y > o.hi.y + margin ||
             o.lo.y > hi.y + margin || lo.z > o.hi.z + margin || o.lo.z > hi.z + margin);
  }
};

// Per supporting plane of a prism, the box of the faces that lie in it. A plane cuts a face of the other
// operand only where the faces in it can reach that face; elsewhere no boundary of the prism crosses the
// face, and its pieces stay whole. Without the faces' planes every plane reaches everywhere.
std::vector<Box> plane_boxes(const Prism& prism) {
  std::vector<Box> boxes(prism.planes.size());
  if (prism.face_planes.size() != prism.faces.size()) {
    for (Box& b : boxes) b = {{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}, {HUGE_VAL, HUGE_VAL, HUGE_VAL}};
    return boxes;
  }
  for (std::size_t f = 0; f < prism.faces.size(); ++f)
    for (const Point3& p : prism.faces[f].polygon) boxes[prism.face_planes[f]].add(p);
  return boxes;
}

// The sides of a prism by bands of the base's y: a side is listed, in side order, in every band its y range
// reaches, widened by the plan distance at which a point still lies on its face. Only those sides can flip
// the crossing parity of a point in the band or have it on their face.
class SideBands {
 public:
  SideBands(const Prism& prism, double eps) {
    const std::size_t n = prism.sides.size();
    if (n == 0) return;
    lo_ = HUGE_VAL;
    double hi = -HUGE_VAL;
    std::vector<std::pair<double, double>> spans(n);
    for (std::size_t i = 0; i < n; ++i) {
      const Side& s = prism.sides[i];
      const double flat = std::hypot(s.normal.x, s.normal.y);
      const double margin = flat > 0 ? 2 * eps / flat : HUGE_VAL;
      spans[i] = {std::fmin(s.start.y, s.end.y) - margin, std::fmax(s.start.y, s.end.y) + margin};
      lo_ = std::fmin(lo_, std::fmin(s.start.y, s.end.y));
      hi = std::fmax(hi, std::fmax(s.start.y, s.end.y));
    }
    bands_ = n;
    step_ = (hi - lo_) / double(n);
    if (!(step_ > 0) || !std::isfinite(step_)) step_ = 0;
    // The bands' lists one after another: counted, then filled in side order.
    start_.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t b = band(spans[i].first), to = band(spans[i].second); b <= to; ++b) ++start_[b + 1];
    for (std::size_t b = 0; b < n; ++b) start_[b + 1] += start_[b];
    sides_.resize(start_[n]);
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t b = band(spans[i].first), to = band(spans[i].second); b <= to; ++b)
        sides_[fill[b]++] = std::uint32_t(i);
  }
  std::span<const std::uint32_t> at(double y) const {
    if (bands_ == 0) return {};
    const std::size_t b = band(y);
    return std::span<const std::uint32_t>(sides_).subspan(start_[b], start_[b + 1] - start_[b]);
  }

 private:
  std::size_t band(double y) const {
    if (step_ == 0) return 0;
    const double k = std::floor((y - lo_) / step_);
    if (!(k > 0)) return 0;
    return std::min(bands_ - 1, std::size_t(std::fmin(k, 1e18)));
  }
  double lo_ = 0, step_ = 0;
  std::size_t bands_ = 0;
  std::vector<std::uint32_t> start_, sides_;
};

// A side face has four corners, so a track has at most eight points.
struct Track {
  std::array<Point3, 8> points;
  std::size_t size = 0;
  bool empty() const { return size == 0; }
  std::span<const Point3> view() const { return std::span(points).first(size); }
  void push_back(const Point3& p) { points[size++] = p; }
};

// Where a side face of the other prism passes through the plane of a face: the corners and edge crossings of
// the side face within `margin` of that plane, whose hull holds the track; none when the side face stays
// clear of the plane. Planes that meet at a glancing angle give no track (nullopt): the crossing would move
// too far with rounding to decide by it.
std::optional<Track> side_track(const Face& side, const Face& face, const Halfspace& plane, double margin) {
  if (!(norm(cross(face.normal, plane.normal)) >= 1e-3)) return std::nullopt;
  const std::vector<Point3>& q = side.polygon;
  std::array<double, 4> e{};
  if (q.size() != e.size()) return std::nullopt;
  bool below = false, above = false;
  for (std::size_t i = 0; i < q.size(); ++i) {
    e[i] = dot(q[i] - face.point, face.normal);
    below = below || e[i] < margin;
    above = above || e[i] > -margin;
  }
  Track track;
  if (!below || !above) return track;
  for (std::size_t i = 0; i < q.size(); ++i) {
    const std::size_t j = (i + 1) % q.size();
    if (std::abs(e[i]) <= margin) track.push_back(q[i]);
    if ((e[i] < 0 && e[j] > 0) || (e[i] > 0 && e[j] < 0))
      track.push_back(q[i] + (q[j] - q[i]) * (e[i] / (e[i] - e[j])));
  }
  if (track.empty()) return std::nullopt;
  return track;
}

// True when one edge line of the convex piece has the whole track on its outer side, farther than `margin`:
// the side face then passes the piece by, and its plane need not cut it.
bool apart(const std::vector<Point3>& ring, const Point3& normal, std::span<const Point3> track,
           double margin) {
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Point3& a = ring[i];
    const Point3 inward = cross(normal, ring[(i + 1) % ring.size()] - a);
    const double scale = norm(inward);
    if (!(scale > 0)) continue;
    bool outside = true;
    for (const Point3& t : track)
      if (!(dot(t - a, inward) < -margin * scale)) {
        outside = false;
        break;
      }
    if (outside) return true;
  }
  return false;
}

// A boundary plane of the other prism that a point lies on.
struct Contact {
  Point3 point, normal;
};

// Where a point lies against the other prism: off its boundary, or on one of its faces.
std::variant<Place, Contact> locate(const Point3& c, const Prism& other, const SideBands& bands, double eps,
                                    SolidBudget& budget) {
  const double v = c.z - other.base, h = other.height;
  if (v < -eps || v > h + eps) return Place::Outside;
  const Point q{c.x - other.offset.x * v / h, c.y - other.offset.y * v / h};
  bool inside = false;
  const auto candidates = bands.at(q.y);
  if (budget.remaining < candidates.size()) return Place::Overrun;
  budget.remaining -= candidates.size();
  for (std::uint32_t i : candidates) {
    const Side& s = other.sides[i];
    const Point e = s.end - s.start;
    if (std::abs(dot(c - s.point, s.normal)) <= eps) {
      const double t = dot(q - s.start, e) / norm2(e);
      if (t >= 0 && t <= 1) return Contact{s.point, s.normal};
    }
    if ((q.y < s.end.y) != (q.y < s.start.y) && (q.y - s.start.y) * e.x / e.y > q.x - s.start.x)
      inside = !inside;
  }
  if (!inside) return Place::Outside;
  if (std::abs(v) <= eps) return Contact{other.bottom.point, other.bottom.normal};
  if (std::abs(v - h) <= eps) return Contact{other.top.point, other.top.normal};
  return Place::Inside;
}

// Where a piece lies against the other prism, judged at its vertex centroid. A piece cut by a boundary plane
// lies on one side of it, so when the centroid of a thin piece falls within the tolerance of a face standing
// across the piece, a point of the piece farther from that plane decides instead. Only a piece that stays
// within the tolerance of such a face is a sliver the operation refuses.
BodyResult<Place> place_of(std::span<const Point3> piece, const Point3& face_normal, const Prism& other,
                           const SideBands& bands, double eps, SolidBudget& budget) {
  Point3 c = polygon_centroid(piece);
  for (int moves = 0;; ++moves) {
    const auto at = locate(c, other, bands, eps, budget);
    if (const Place* place = std::get_if<Place>(&at)) {
      if (*place == Place::Overrun) return body_fail(B::TooComplex);
      return *place;
    }
    const Contact& contact = std::get<Contact>(at);
    const double k = dot(contact.normal, face_normal);
    if (std::abs(k) >= 0.99999999999) return k > 0 ? Place::Same : Place::Opposite;
    if (moves == 2) return body_fail(B::Degenerate);
    double far = 0;
    Point3 corner = c;
    for (const Point3& p : piece) {
      const double d = dot(p - contact.point, contact.normal);
      if (std::abs(d) > std::abs(far)) {
        far = d;
        corner = p;
      }
    }
    if (!(std::abs(far) > eps)) return body_fail(B::Degenerate);
    const double at_c = dot(c - contact.point, contact.normal);
    const double wanted = std::copysign((eps + std::abs(far)) / 2, far);
    c = c + (corner - c) * ((wanted - at_c) / (far - at_c));
  }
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
  bool corner;  // a corner of the piece, else a crossing of its edge from `index` to the next corner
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

// The classified faces from `used` on, written over the faces a list held before: a kept piece's corners go
// into a polygon block that is already there.
struct FaceList {
  std::vector<Face>& faces;
  std::size_t used;
  Face& add() { return used < faces.size() ? faces[used++] : (++used, faces.emplace_back()); }
};

BodyResult<void> classify_into(const Prism& faces_of, const Prism& other, Operation operation,
                               double tolerance, SolidBudget& budget, FaceList& out, CutVertices& shared);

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
      // Normals a component apart by more than ten times the bound differ by more than it.
      const Point3 dn = t.normal - a.normal;
      if (std::abs(dn.x) > 1e-11 || std::abs(dn.y) > 1e-11 || std::abs(dn.z) > 1e-11) continue;
      if (norm(dn) <= 1e-12 && std::abs(dot(t.point - a.point, a.normal)) <= tolerance) {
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
  FaceList list{out, out.size()};
  return classify_into(faces_of, other, operation, tolerance, budget, list, shared);
}

namespace {

BodyResult<void> classify_into(const Prism& faces_of, const Prism& other, Operation operation,
                               double tolerance, SolidBudget& budget, FaceList& out, CutVertices& shared) {
  const bool tool = faces_of.top.source.tool;
  // The working lists keep their blocks from call to call.
  thread_local std::vector<Piece> pieces, next;
  thread_local std::vector<double> dist;
  thread_local std::vector<Corner> lower, upper;
  const std::vector<Box> reach = plane_boxes(other);
  const SideBands bands(other, tolerance);
  // The one face in each side plane of the other prism, when the prism names its faces' planes.
  std::vector<int> side_faces;
  if (other.face_planes.size() == other.faces.size()) {
    side_faces.assign(other.planes.size(), -1);
    for (std::size_t g = 0; g < other.faces.size(); ++g)
      if (other.faces[g].source.surface.kind == SurfaceKind::Edge) side_faces[other.face_planes[g]] = int(g);
  }
  // Wider than the weld radius, so that a plane passing a face closer than the boundary evaluation can tell
  // apart still cuts it.
  const double margin = 8 * tolerance;
  for (std::size_t f = 0; f < faces_of.faces.size(); ++f) {
    const Face& face = faces_of.faces[f];
    Box box;
    for (const Point3& p : face.polygon) box.add(p);
    // A face given without its planes shares no corners.
    const bool named = f < faces_of.face_planes.size() && f < faces_of.edge_planes.size() &&
                       faces_of.edge_planes[f].size() == face.polygon.size();
    const std::uint32_t face_plane = named ? shared.id(tool, faces_of.face_planes[f]) : CutVertices::kNone;
    // A piece where it lies, kept (turned over for a cavity) or dropped.
    const auto emit = [&](std::span<const Point3> corners) -> BodyResult<void> {
      auto place = place_of(corners, face.normal, other, bands, tolerance, budget);
      if (!place) return std::unexpected(place.error());
      const int keep = select(face.source.tool, *place, operation);
      if (keep == 0) return {};
      if (out.used >= kMaxPieces) return body_fail(B::TooComplex);
      Face& kept = out.add();
      kept.source = face.source;
      kept.point = face.point;
      kept.normal = keep < 0 ? -face.normal : face.normal;
      if (keep < 0)
        kept.polygon.assign(corners.rbegin(), corners.rend());
      else
        kept.polygon.assign(corners.begin(), corners.end());
      return {};
    };
    // A face that no plane of the other prism reaches stays whole.
    bool reached = false;
    for (std::size_t k = 0; k < other.planes.size() && !reached; ++k) reached = box.meets(reach[k], margin);
    if (!reached) {
      if (auto ok = emit(face.polygon); !ok) return ok;
      continue;
    }
    pieces.resize(1);
    pieces[0].corners.assign(face.polygon.begin(), face.polygon.end());
    pieces[0].edges.assign(face.polygon.size(), CutVertices::kNone);
    if (named)
      for (std::size_t i = 0; i < face.polygon.size(); ++i)
        pieces[0].edges[i] = shared.id(tool, faces_of.edge_planes[f][i]);
    for (std::size_t k = 0; k < other.planes.size(); ++k) {
      if (!box.meets(reach[k], margin)) continue;
      const Halfspace& plane = other.planes[k];
      const std::uint32_t cut = shared.id(!tool, std::uint32_t(k));
      std::optional<Track> track;
      if (k < side_faces.size() && side_faces[k] >= 0) {
        track = side_track(other.faces[std::size_t(side_faces[k])], face, plane, margin);
        if (track && track->empty()) continue;
      }
      next.clear();
      for (Piece& piece : pieces) {
        const std::vector<Point3>& ring = piece.corners;
        const std::size_t n = ring.size();
        if (track && apart(ring, face.normal, track->view(), margin)) {
          next.push_back(std::move(piece));
          continue;
        }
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
    for (Piece& piece : pieces)
      if (auto ok = emit(piece.corners); !ok) return ok;
  }
  return {};
}

}  // namespace

BodyResult<Solid> combine_solids(const ProfileForm& target, const ProfileForm& tool, Operation operation) {
  const Point s = target.profile.outside.start;
  const Point3 o{s.x, s.y, target.form.base};
  Extent extent;
  if (auto ok = examine_operand(target, o, extent); !ok) return std::unexpected(ok.error());
  if (auto ok = examine_operand(tool, o, extent); !ok) return std::unexpected(ok.error());
  // The operands' prisms and the classified faces are kept per thread: handing their blocks back after every
  // call and taking them again on the next cost more than the cutting.
  thread_local Prism target_prism, tool_prism;
  thread_local std::vector<Face> pool;
  Prism *a = &target_prism, *b = &tool_prism;
  if (auto ok = build_prism_into(target, false, o, *a); !ok) return std::unexpected(ok.error());
  if (auto ok = build_prism_into(tool, true, o, *b); !ok) return std::unexpected(ok.error());
  const double eps =
      std::max((16 * extent.from_world + 128 * extent.from_reference) * 2.220446049250313e-16, 1e-10);
  SolidBudget budget;
  FaceList faces{pool, 0};
  CutVertices shared(*a, *b, eps);
  if (auto ok = classify_into(*a, *b, operation, eps, budget, faces, shared); !ok)
    return std::unexpected(ok.error());
  if (auto ok = classify_into(*b, *a, operation, eps, budget, faces, shared); !ok)
    return std::unexpected(ok.error());
  auto solid = evaluate_boundary(std::span<const Face>(pool).first(faces.used), o, eps, budget);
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
