#include "ortval-plan/src/modell/platte/triangulate.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace ortval::platte {
namespace {

constexpr double turn_tol = 1e-16;  // twice a triangle's area, m²

double cross(Pt o, Pt p, Pt q) {
  return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
}

double triangle_area(const Triangle& t) {
  return cross(t.a, t.b, t.c) / 2;
}

// The triangles cover `expected` m² within max(expected, 1) × 1e-8.
bool adds_up(const std::vector<Triangle>& triangles, double expected) {
  double sum = 0;
  for (const Triangle& t : triangles) sum += triangle_area(t);
  return std::isfinite(sum) && std::abs(sum - expected) <= std::max(expected, 1.0) * 1e-8;
}

// One side of the cut-out rectangle: the signed distance of a point from it, positive towards the
// rectangle, and the crossing of an edge whose ends lie strictly on both sides.
struct Side {
  bool along_x;  // the side is a line x = value
  double value;
  bool inward_positive;

  double distance(Pt p) const {
    const double d = (along_x ? p.x : p.y) - value;
    return inward_positive ? d : -d;
  }
  // Interpolated from the outer end so that neighbouring triangles sharing the edge get the same point.
  Pt crossing(Pt outer, double s_outer, Pt inner, double s_inner) const {
    const double t = s_outer / (s_outer - s_inner);
    return along_x ? Pt{value, outer.y + t * (inner.y - outer.y)}
                   : Pt{outer.x + t * (inner.x - outer.x), value};
  }
};

// Splits the piece along the side: what lies outside goes to `out` as a fan, the inner part is returned.
std::vector<Pt> cut_off_outside(const std::vector<Pt>& piece, const Side& side, std::vector<Triangle>& out) {
  std::vector<Pt> outer, inner;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const Pt p = piece[i], q = piece[(i + 1) % piece.size()];
    const double sp = side.distance(p), sq = side.distance(q);
    if (sp <= 0) outer.push_back(p);
    if (sp >= 0) inner.push_back(p);
    if ((sp < 0 && sq > 0) || (sp > 0 && sq < 0)) {
      const Pt x = sp < 0 ? side.crossing(p, sp, q, sq) : side.crossing(q, sq, p, sp);
      outer.push_back(x);
      inner.push_back(x);
    }
  }
  for (std::size_t k = 2; k < outer.size(); ++k)
    if (cross(outer[0], outer[k - 1], outer[k]) > turn_tol) out.push_back({outer[0], outer[k - 1], outer[k]});
  return inner;
}

template <class Record>
std::vector<std::vector<Triangle>> triangulate_each(std::span<const Record> records) {
  std::vector<std::vector<Triangle>> result;
  result.reserve(records.size());
  for (const Record& r : records) result.push_back(triangulate_polygon(r.outline));
  return result;
}

}  // namespace

std::vector<Triangle> triangulate_polygon(const std::vector<Pt>& outline) {
  if (!check_polygon(outline)) return {};
  std::vector<Pt> ring = outline;
  if (polygon_signed_area(ring) < 0) std::reverse(ring.begin(), ring.end());
  std::vector<Triangle> triangles;
  triangles.reserve(ring.size() - 2);
  // Ear clipping, scanning again from the first corner after every cut, so that the triangles come out in
  // one fixed order; a corner on an ear's triangle, even on its edge, blocks it.
  while (ring.size() > 3) {
    const std::size_t n = ring.size();
    bool cut = false;
    for (std::size_t j = 0; j < n && !cut; ++j) {
      const std::size_t ip = (j + n - 1) % n, in = (j + 1) % n;
      const Pt prev = ring[ip], cur = ring[j], next = ring[in];
      if (!(cross(prev, cur, next) > turn_tol)) continue;
      bool blocked = false;
      for (std::size_t k = 0; k < n && !blocked; ++k) {
        if (k == ip || k == j || k == in) continue;
        const Pt q = ring[k];
        blocked = cross(prev, cur, q) >= -turn_tol && cross(cur, next, q) >= -turn_tol &&
                  cross(next, prev, q) >= -turn_tol;
      }
      if (blocked) continue;
      triangles.push_back({prev, cur, next});
      ring.erase(ring.begin() + std::ptrdiff_t(j));
      cut = true;
    }
    if (!cut) return {};
  }
  if (!(cross(ring[0], ring[1], ring[2]) > turn_tol)) return {};
  triangles.push_back({ring[0], ring[1], ring[2]});
  if (!adds_up(triangles, polygon_area(outline))) return {};
  return triangles;
}

std::vector<Triangle> triangulate_with_cutout(const std::vector<Pt>& outline, double x0, double y0, double x1,
                                              double y1) {
  if (!check_slab_cutout(outline, x0, y0, x1, y1)) return {};
  const Side sides[4] = {{true, x0, true}, {true, x1, false}, {false, y0, true}, {false, y1, false}};
  std::vector<Triangle> out;
  for (const Triangle& t : triangulate_polygon(outline)) {
    std::vector<Pt> piece{t.a, t.b, t.c};
    for (const Side& side : sides) {
      piece = cut_off_outside(piece, side, out);
      if (piece.size() < 3) break;
    }
  }
  if (!adds_up(out, polygon_area(outline) - (x1 - x0) * (y1 - y0))) return {};
  return out;
}

grundlage::Result<SlabBody> build_slab_with_cutouts(const Plate& plate, double bottom,
                                                    std::vector<Cutout> cutouts) {
  if (auto ok = check_polygon(plate.outline); !ok) return std::unexpected(ok.error());
  for (const Cutout& c : cutouts)
    if (auto ok = check_slab_cutout(plate.outline, c.x0, c.y0, c.x1, c.y1); !ok)
      return std::unexpected(ok.error());
  return SlabBody{plate.outline, std::move(cutouts), bottom, plate.slab};
}

std::pair<std::vector<Pt>, std::vector<Pt>> split_outline_by_line(const std::vector<Pt>& points,
                                                                  SplitLine line) {
  std::pair<std::vector<Pt>, std::vector<Pt>> parts;
  auto value = [&](Pt p) { return line.nx * p.x + line.ny * p.y - line.c; };
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Pt p = points[i], q = points[(i + 1) % points.size()];
    const double m = value(p), o = value(q);
    if (m <= 0) parts.first.push_back(p);
    if (m >= 0) parts.second.push_back(p);
    if (m * o < 0) {
      const auto [from, to, neg, pos] = m < 0 ? std::tuple{p, q, m, o} : std::tuple{q, p, o, m};
      const double t = neg / (neg - pos);
      const Pt x{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
      parts.first.push_back(x);
      parts.second.push_back(x);
    }
  }
  return parts;
}

std::vector<std::vector<Triangle>> triangulate_outlines(std::span<const Plate> plates) {
  return triangulate_each(plates);
}

std::vector<std::vector<Triangle>> triangulate_outlines(std::span<const SlabBody> slabs) {
  return triangulate_each(slabs);
}

}  // namespace ortval::platte
