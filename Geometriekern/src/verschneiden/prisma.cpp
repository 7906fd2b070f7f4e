/*
 * Builds the planar faces of an extruded profile relative to a reference point and, for a single
 * body, evaluates them into a solid. Side faces come from the ring edges, top and bottom faces
 * from an ear-clipped triangulation of the rings. Alongside the faces run two index lists: the
 * plane a face lies in, and per face edge the plane or cap diagonal it borders on. Index 0 is the
 * bottom, 1 the top, 2 + k side k, and the cap's inner diagonals are numbered after the last
 * plane. Working lists and corner storage are reused per thread, so the order in which they are
 * filled and cleared matters.
 */
#include "Geometriekern/src/verschneiden/prisma.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Geometriekern/src/koerper/ear_clipping.hpp"
#include "Geometriekern/src/koerper/koerper.hpp"
#include "Geometriekern/src/verschneiden/rand.hpp"

namespace geometriekern::verschneiden {
namespace {

using B = BodyErrorCode;

// The corner blocks of the faces a smaller prism left over, for the next larger one.
thread_local std::vector<std::vector<Point3>> spare_polygons;

// The cap's working lists, kept per thread from prism to prism.
struct CapScratch {
  // Corner k lies at positions 2k and 2k + 1.
  std::vector<double> coords;
  // Corner numbers, not positions in coords, at which the holes begin.
  std::vector<std::uint32_t> hole_starts;
  // Per cap corner its successor in its ring; cap corner k and side k both belong to the ring's edge k.
  std::vector<std::uint32_t> next_corner, prev_corner;
  // Nonzero where the side runs against its ring's stored direction.
  std::vector<std::uint8_t> walked_back;
  std::vector<Point> starts;
  // Slots of a hash table: the key holds the smaller corner number in the upper 32 bits and the
  // larger in the lower, followed by the diagonal's number.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> diagonals;
  std::vector<std::array<std::uint32_t, 3>> triangles;
};
thread_local CapScratch cap_scratch;

}  // namespace

BodyResult<Prism> build_prism(const ProfileForm& body, bool tool, Point3 reference) {
  Prism prism;
  if (auto ok = build_prism_into(body, tool, reference, prism); !ok) return std::unexpected(ok.error());
  return prism;
}

// The first two checks leave `prism` untouched. A later failure returns with it partly
// overwritten, so its contents count only after success.
BodyResult<void> build_prism_into(const ProfileForm& body, bool tool, Point3 reference, Prism& prism) {
  auto checked = koerper::check_form(body.profile, body.form, nullptr);
  if (!checked) return std::unexpected(checked.error());
  const auto* ex = std::get_if<Extrude>(&body.form.motion);
  if (!ex) return body_fail(B::NotExtrusion);

  prism.base = body.form.base - reference.z;
  prism.offset = ex->offset;
  prism.height = ex->height;
  prism.volume = checked->quantities.volume;
  const Point3 d{ex->offset.x, ex->offset.y, ex->height};
  const Source top{tool, {SurfaceKind::Top, 0, 0}}, bottom{tool, {SurfaceKind::Bottom, 0, 0}};
  prism.top = {top, {d.x, d.y, prism.base + d.z}, {0, 0, 1}};
  prism.bottom = {bottom, {0, 0, prism.base}, {0, 0, -1}};
  // The order fixes indices 0 and 1, which the edge lists below use as plain numbers.
  prism.planes.assign({prism.bottom, prism.top});
  prism.sides.clear();
  prism.face_planes.clear();
  prism.edge_planes.clear();
  // The faces go into the storage of the prism's earlier faces, their corners into the blocks they had.
  std::size_t faces = 0;
  const auto add_face = [&](const Source& source,
                            const Point3& point,
                            const Point3& normal,
                            std::initializer_list<Point3>
                                corners) {
    // `faces` counts the faces written in this run. Older entries are overwritten first; only past
    // their end is a new one added, with a spare corner block if there is one.
    if (faces == prism.faces.size()) {
      prism.faces.emplace_back();
      if (!spare_polygons.empty()) {
        prism.faces.back().polygon = std::move(spare_polygons.back());
        spare_polygons.pop_back();
      }
    }
    Face& f = prism.faces[faces++];
    f.source = source;
    f.point = point;
    f.normal = normal;
    f.polygon.assign(corners);
  };
  const Point shift{reference.x, reference.y};

  CapScratch& work = cap_scratch;
  std::vector<double>& coords = work.coords;
  std::vector<std::uint32_t>& hole_starts = work.hole_starts;
  std::vector<std::uint32_t>&next_corner = work.next_corner, &prev_corner = work.prev_corner;
  std::vector<std::uint8_t>& walked_back = work.walked_back;
  coords.clear();
  hole_starts.clear();
  next_corner.clear();
  prev_corner.clear();
  walked_back.clear();
  const profil::ProfileRings rings = profil::iterate_profile_rings(body.profile);
  // A side per ring corner, and per cap triangle (fewer than one per corner and two per ring) its top and
  // its bottom.
  std::size_t ring_corners = 0;
  for (const Path& path : rings) ring_corners += path.edges.size();
  // An upper bound: a square without holes reserves 4 + 2 * (4 + 2) = 16 faces and uses 8.
  const std::size_t face_count = ring_corners + 2 * (ring_corners + 2 * rings.size());
  prism.sides.reserve(ring_corners);
  prism.planes.reserve(2 + ring_corners);
  prism.faces.reserve(face_count);
  prism.face_planes.reserve(face_count);
  prism.edge_planes.reserve(face_count);
  coords.reserve(2 * ring_corners);
  next_corner.reserve(ring_corners);
  prev_corner.reserve(ring_corners);
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const Path& path = rings[r];
    const std::size_t n = path.edges.size();
    if (r > 0) hole_starts.push_back(std::uint32_t(coords.size() / 2));
    std::vector<Point>& starts = work.starts;
    starts.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      starts[i] = (i == 0 ? path.start : edge_end(path.edges[i - 1])) - shift;
    double twice_area = 0;
    for (std::size_t i = 0; i < n; ++i)
      twice_area += cross(starts[i] - starts[0], starts[(i + 1) % n] - starts[0]);
    // The outside has to run counter-clockwise and holes clockwise, so that cross(e, d) points out
    // of the material: for the lower edge of a square, e = (1, 0, 0) and d = (0, 0, 1) give (0,
    // -1, 0).
    const bool reversed = r == 0 ? !(twice_area > 0) : !(twice_area < 0);
    const auto first = std::uint32_t(coords.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
      next_corner.push_back(first + std::uint32_t((i + 1) % n));
      prev_corner.push_back(first + std::uint32_t((i + n - 1) % n));
      walked_back.push_back(reversed);
    }
    for (std::size_t i = 0; i < n; ++i) {
      Point p = starts[i], q = starts[(i + 1) % n];
      // Only the side's direction turns round; i stays the number of the ring's edge, and coords
      // keeps the stored order on which next_corner rests.
      if (reversed) std::swap(p, q);
      const Point3 e{q.x - p.x, q.y - p.y, 0};
      const Point3 x = cross(e, d);
      const double len = norm(x);
      // Catches an edge without length as well as a result that is not finite, before the division
      // by len.
      if (!std::isfinite(len) || !(len > 1e-22)) return body_fail(B::Degenerate);
      const Source source{tool, {SurfaceKind::Edge, std::uint32_t(r), std::uint32_t(i)}};
      const Point3 p3{p.x, p.y, prism.base}, q3{q.x, q.y, prism.base};
      const Side side{source, p3, x * (1 / len), p, q};
      add_face(source, side.point, side.normal, {p3, q3, q3 + d, p3 + d});
      // One plane per side, in the same order as the sides; side_plane relies on this.
      prism.planes.push_back({source, side.point, side.normal});
      prism.sides.push_back(side);
      coords.push_back(starts[i].x);
      coords.push_back(starts[i].y);
    }
  }

  const auto side_plane = [](std::uint32_t k) { return 2 + k; };
  for (std::uint32_t k = 0; k < prism.sides.size(); ++k) {
    const bool back = walked_back[k];
    // The face runs p, q at the base, then q + d, p + d; q is the stored end unless walked back.
    const std::uint32_t at_q = back ? prev_corner[k] : next_corner[k];
    const std::uint32_t at_p = back ? next_corner[k] : prev_corner[k];
    prism.face_planes.push_back(side_plane(k));
    prism.edge_planes.push_back({0, side_plane(at_q), 1, side_plane(at_p)});
  }
  std::vector<std::array<std::uint32_t, 3>>& cap = work.triangles;
  if (!koerper::ear_clip_into(coords, hole_starts, cap)) return body_fail(B::NotJoined);
  // Per inner diagonal its number, in the order the triangles first name them: a table probed linearly,
  // with room for every diagonal (a triangulation of c corners has fewer than c).
  const std::size_t table = std::bit_ceil(std::max<std::size_t>(4 * next_corner.size(), 16));
  // No key can take this value, since its two halves are different corner numbers.
  constexpr std::uint64_t kFree = ~std::uint64_t{0};
  std::vector<std::pair<std::uint64_t, std::uint32_t>>& diagonals = work.diagonals;
  diagonals.assign(table, {kFree, 0});
  std::uint32_t diagonal_count = 0;
  // Names what lies across the cap edge from a to b. Both directions are tried, because a triangle
  // may run against its ring. In a square cut into 0, 1, 2 and 0, 2, 3, edge 0-1 gives plane 2,
  // while 2-0 and 0-2 share one key and both give 6, the first number after the six planes.
  const auto boundary = [&](std::uint32_t a, std::uint32_t b) {
    if (next_corner[a] == b) return side_plane(a);
    if (next_corner[b] == a) return side_plane(b);
    const std::uint64_t key = std::uint64_t(std::min(a, b)) << 32 | std::max(a, b);
    // Keeps the top bits of the product as the slot: 16 slots give a shift of 60 and thus 0 to 15.
    const int shift = 64 - std::countr_zero(table);
    for (std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift);; i = (i + 1) & (table - 1)) {
      if (diagonals[i].first == key) return diagonals[i].second;
      if (diagonals[i].first == kFree) {
        // The planes list must not grow during the cap loop, or diagonal numbers would shift and
        // collide.
        diagonals[i] = {key, std::uint32_t(prism.planes.size()) + diagonal_count++};
        return diagonals[i].second;
      }
    }
  };
  double sum = 0;
  for (const auto& t : cap) {
    const auto corner = [&](std::uint32_t k) { return Point3{coords[2 * k], coords[2 * k + 1], prism.base}; };
    Point3 a = corner(t[0]), b = corner(t[1]), c = corner(t[2]);
    const double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (twice == 0) continue;
    std::uint32_t ia = t[0], ib = t[1], ic = t[2];
    // Swapping corners and their numbers together makes the triangle counter-clockwise, to match
    // the upward normal of the top. The bottom face then lists a, c, b, and its edge planes follow
    // that order.
    if (twice < 0) {
      std::swap(b, c);
      std::swap(ib, ic);
    }
    add_face(top, prism.top.point, prism.top.normal, {a + d, b + d, c + d});
    prism.face_planes.push_back(1);
    prism.edge_planes.push_back({boundary(ia, ib), boundary(ib, ic), boundary(ic, ia)});
    add_face(bottom, prism.bottom.point, prism.bottom.normal, {a, c, b});
    prism.face_planes.push_back(0);
    prism.edge_planes.push_back({boundary(ia, ic), boundary(ic, ib), boundary(ib, ia)});
    sum += std::abs(twice) / 2;
  }
  const double area = checked->quantities.section_area;
  // Corner blocks of unused older faces are saved before resize would destroy them.
  for (std::size_t k = faces; k < prism.faces.size(); ++k)
    spare_polygons.push_back(std::move(prism.faces[k].polygon));
  prism.faces.resize(faces);
  // The triangles must add up to the checked section area: for an area of 100 they may differ by
  // 1e-6. The negated form also rejects NaN.
  if (!(std::abs(sum - area) <= std::max(area, 1e-6) * 1e-8)) return body_fail(B::NotJoined);
  return {};
}

BodyResult<Solid> build_solid_from_form(const ProfileForm& body) {
  if (profil::profile_edge_count(body.profile) > kMaxOperandEdges) return body_fail(B::TooComplex);
  if (!std::holds_alternative<Extrude>(body.form.motion)) return body_fail(B::NotExtrusion);
  for (const Path& ring : profil::iterate_profile_rings(body.profile))
    for (const Edge& e : ring.edges)
      if (!std::holds_alternative<Line>(e)) return body_fail(B::CurvedEdge);
  const Point s = body.profile.outside.start;
  // The outside's first corner at base height becomes the origin, which keeps coordinates small
  // for a body far from zero.
  const Point3 reference{s.x, s.y, body.form.base};
  auto prism = build_prism(body, false, reference);
  if (!prism) return std::unexpected(prism.error());
  // Grows with the distance from the origin: about 2.8e-8 at 1e6, while below roughly 3500 the
  // floor of 1e-10 applies.
  const double tolerance = std::max(norm(reference) * 2.842170943040401e-14, 1e-10);
  SolidBudget budget;
  auto solid = evaluate_boundary(prism->faces, reference, tolerance, budget);
  if (!solid) return std::unexpected(solid.error());
  // Compares the volume found from the faces with the one from the form check; a volume of 2000
  // may differ by 2e-6, one below 1 by 1e-9.
  if (!(std::abs(solid->volume - prism->volume) <= std::max(prism->volume, 1.0) * 1e-9))
    return body_fail(B::Implausible);
  return solid;
}

}  // namespace geometriekern::verschneiden
