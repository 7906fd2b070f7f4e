/*
 * Holds the geometry the building drawings need on plan outlines in double precision and on screen
 * polygons in float. The inside test carries most of it: both label searches use it to reject
 * points outside the outline. Filling goes through polygon_triangles, whose output fill_polygon
 * writes directly into ImGui's vertex and index buffers. No state is kept between calls.
 */
#include "ortval-study/src/ui/building/polygon.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace studie::ui {

namespace {

// Counts the edges crossed by a ray from the point towards larger x. For the square from (0, 0) to
// (4, 4) and the point (1, 2), only the side at x = 4 lies beyond it, so the parity is odd and the
// point is inside. p must not be empty, because n - 1 would wrap; both callers check this.
template <class P, class T>
bool even_odd(std::span<const P> p, T x, T y) {
  bool inside = false;
  const std::size_t n = p.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    // Edge (p[j], p[i]); the closing edge comes first, which changes nothing in the parity.
    if ((y < p[i].y) != (y < p[j].y)) {
      const T cross = p[i].x + (y - p[i].y) * (p[j].x - p[i].x) / (p[j].y - p[i].y);
      if (x < cross) inside = !inside;
    }
  }
  return inside;
}

float edge_distance(ImVec2 p, ImVec2 a, ImVec2 b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  // The lower bound on the squared length handles two coinciding ends: t becomes 0 and the result
  // is the distance to a.
  float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / std::max(dx * dx + dy * dy, 0.001f);
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

// Returns a view into the zone, valid only as long as the zone's points are.
std::span<const records::Pt> zone_outline(const records::Zone& z) {
  return z.axes.size() >= 3 ? std::span<const records::Pt>(z.axes) : std::span<const records::Pt>(z.contour);
}

bool point_in_outline(std::span<const records::Pt> points, double x, double y) {
  return !points.empty() && even_odd(points, x, y);
}

bool point_in_outline(std::span<const ImVec2> points, float x, float y) {
  return !points.empty() && even_odd(points, x, y);
}

records::Pt label_point(const records::Zone& z) {
  const auto outline = zone_outline(z);
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const records::Pt& p : outline) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  const records::Pt centre{(x0 + x1) / 2, (y0 + y1) / 2};
  if (point_in_outline(outline, centre.x, centre.y)) return centre;
  // Needed for shapes such as an L, whose box centre can lie in the notch. With arms 2 wide in a
  // 10 × 10 box, (5, 5) is outside and the first grid point, (0.625, 0.625), is returned.
  for (int i = 1; i <= 15; ++i)
    for (int j = 1; j <= 15; ++j) {
      const double x = x0 + i / 16.0 * (x1 - x0), y = y0 + j / 16.0 * (y1 - y0);
      if (point_in_outline(outline, x, y)) return {x, y};
    }
  return centre;
}

std::pair<ImVec2, float> find_label_spot(std::span<const ImVec2> outline, ImVec2 box_min, ImVec2 box_max,
                                         ImVec2 start) {
  std::pair<ImVec2, float> best{start, 0.0f};
  if (outline.size() < 2) return best;
  const ImVec2 centre{(box_min.x + box_max.x) / 2, (box_min.y + box_max.y) / 2};
  for (int k = 1; k <= 11; ++k)
    for (int l = 1; l <= 11; ++l) {
      const float fk = k / 12.0f, fl = l / 12.0f;
      const ImVec2 c{(1 - fk) * box_min.x + fk * box_max.x, (1 - fl) * box_min.y + fl * box_max.y};
      if (!point_in_outline(outline, c.x, c.y)) continue;
      float clearance = std::numeric_limits<float>::infinity();
      for (std::size_t i = 0; i < outline.size(); ++i)
        clearance = std::min(clearance, edge_distance(c, outline[i], outline[(i + 1) % outline.size()]));
      // A point 30 pixels clear of the edges but 100 away from the centre scores 22 and so beats a
      // central one with 20. Ties keep the earlier point.
      const float score = clearance - 0.08f * std::hypot(c.x - centre.x, c.y - centre.y);
      if (score > best.second) best = {c, score};
    }
  return best;
}

std::vector<std::array<ImVec2, 3>> polygon_triangles(std::span<const ImVec2> points) {
  std::vector<std::array<ImVec2, 3>> out;
  const std::size_t n = points.size();
  if (n < 3 || n > 1500) return out;
  float sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const ImVec2 a = points[i], b = points[(i + 1) % n];
    sum += a.x * b.y - a.y * b.x;
  }
  // The sign of the doubled area gives the orientation. Multiplying by it makes convex corners
  // positive for both directions of travel.
  const float s = std::isnan(sum) ? sum : (sum >= 0 ? 1.0f : -1.0f);
  std::vector<ImVec2> poly(points.begin(), points.end());
  const auto same = [](ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; };
  const auto edge = [](ImVec2 a, ImVec2 b, ImVec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  };
  std::size_t removed = 0;
  // Each pass removes one corner and starts again, so a square takes two passes and gives two
  // triangles.
  while (removed < n - 2) {
    const std::size_t m = poly.size();
    bool progress = false;
    for (std::size_t k = 0; k < m; ++k) {
      const ImVec2 prev = poly[(k + m - 1) % m], cur = poly[k], next = poly[(k + 1) % m];
      const float c = ((next.y - prev.y) * (cur.x - prev.x) - (next.x - prev.x) * (cur.y - prev.y)) * s;
      // A corner on a straight line, or a repeated point, is dropped without a triangle, so fewer
      // than n - 2 triangles may come out.
      if (std::abs(c) < 0.0001f) {
        poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(k));
        ++removed;
        progress = true;
        break;
      }
      if (c < 0) continue;
      bool ear = true;
      for (const ImVec2& p : poly) {
        // Compares coordinates, not indices, so a repeated point doesn't block an ear it belongs
        // to.
        if (same(p, prev) || same(p, cur) || same(p, next)) continue;
        if (edge(prev, cur, p) * s >= 0 && edge(cur, next, p) * s >= 0 && edge(next, prev, p) * s >= 0) {
          ear = false;
          break;
        }
      }
      if (!ear) continue;
      out.push_back({prev, cur, next});
      poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(k));
      ++removed;
      progress = true;
      break;
    }
    // No corner could be clipped, as can happen when the outline crosses itself. The triangles
    // found so far are returned.
    if (!progress) break;
  }
  return out;
}

void fill_polygon(ImDrawList* painter, std::span<const ImVec2> points, ImU32 colour) {
  const auto triangles = polygon_triangles(points);
  if (triangles.empty() || !painter) return;
  const int count = static_cast<int>(triangles.size() * 3);
  // Exactly as many indices and vertices as reserved here must be written below. Triangles share
  // no vertices, so both counts are equal.
  painter->PrimReserve(count, count);
  // The atlas's white texel: a plain fill whatever the renderer samples.
  const ImVec2 uv = painter->_Data ? painter->_Data->TexUvWhitePixel : ImVec2(0, 0);
  for (const auto& t : triangles)
    for (const ImVec2& p : t) {
      // The index has to be written first, because PrimWriteVtx advances _VtxCurrentIdx.
      painter->PrimWriteIdx(static_cast<ImDrawIdx>(painter->_VtxCurrentIdx));
      painter->PrimWriteVtx(p, uv, colour);
    }
}

}  // namespace studie::ui
