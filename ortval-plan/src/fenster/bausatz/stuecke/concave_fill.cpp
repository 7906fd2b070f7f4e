/*
 * Fills a ring of screen points in one colour by one of two routes. fill_concave_polygon hands a
 * ring that turns one way to the toolkit's convex fill, and writes other rings as a triangle mesh
 * from concave_triangles. Both routes rely on ring_orientation, so points may come in either
 * direction.
 */
#include "ortval-plan/src/fenster/bausatz/stuecke/concave_fill.hpp"

#include <imgui.h>

#include <algorithm>

namespace ortval::stuecke {
namespace {

// Twice the signed area of the triangle abc; with y down, a positive value is a clockwise turn:
// (0,0), (1,0), (1,1) gives 1.
float cross(ImVec2 a, ImVec2 b, ImVec2 c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool same_point(ImVec2 a, ImVec2 b) {
  return a.x == b.x && a.y == b.y;
}

}  // namespace

float ring_orientation(std::span<const ImVec2> p) {
  double area = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const ImVec2 a = p[i], b = p[(i + 1) % p.size()];
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return area >= 0 ? 1.0f : -1.0f;
}

bool turns_one_way(std::span<const ImVec2> p) {
  const std::size_t n = p.size();
  const float o = ring_orientation(p);
  // Running i to n with the wrap-around visits the corner at index 0 last, so no corner is missed.
  for (std::size_t i = 1; i <= n; ++i)
    if (o * cross(p[i - 1], p[i % n], p[(i + 1) % n]) < -0.001f) return false;
  return true;
}

std::vector<std::array<std::size_t, 3>> concave_triangles(std::span<const ImVec2> p) {
  std::vector<std::array<std::size_t, 3>> out;
  const std::size_t n = p.size();
  if (n < 3) return out;
  const float o = ring_orientation(p);
  // Indices of the corners not yet cut off, in ring order. Each ear removes one, so n points give
  // at most n − 2 triangles.
  std::vector<std::size_t> left(n);
  for (std::size_t i = 0; i < n; ++i) left[i] = i;
  while (left.size() > 2) {
    bool found = false;
    const std::size_t m = left.size();
    for (std::size_t l = 0; l < m && !found; ++l) {
      const std::size_t prev = left[(l + m - 1) % m], cur = left[l], next = left[(l + 1) % m];
      const float c = o * cross(p[prev], p[cur], p[next]);
      if (c < -0.001f) continue;
      bool ear = true;
      // Nearly straight corners skip the blocking test: their triangle has almost no area, and
      // removing them lets the scan go on.
      if (c > 0.001f)
        for (const std::size_t k : left) {
          if (k == prev || k == cur || k == next || same_point(p[k], p[prev]) || same_point(p[k], p[cur]) ||
              same_point(p[k], p[next]))
            continue;
          // A vertex on the cut (prev, next) blocks the ear too: clipping it would leave a ring that
          // touches itself there, and the next ears would fill outside the outline.
          if (o * cross(p[prev], p[cur], p[k]) >= -0.001f && o * cross(p[cur], p[next], p[k]) >= -0.001f &&
              o * cross(p[next], p[prev], p[k]) >= -0.001f) {
            ear = false;
            break;
          }
        }
      if (!ear) continue;
      out.push_back({prev, cur, next});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(l));
      found = true;
    }
    // Without this exit, a ring that offers no ear would keep the loop running forever.
    if (!found) break;
  }
  return out;
}

void fill_concave_polygon(ImDrawList* painter, std::span<const ImVec2> points, std::uint32_t colour) {
  if (points.size() < 3) return;
  if (turns_one_way(points)) {
    // The toolkit puts its soft edge outside a clockwise ring only, so a ring of the other turn goes
    // reversed.
    if (ring_orientation(points) > 0) {
      painter->AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), colour);
    } else {
      std::vector<ImVec2> reversed(points.rbegin(), points.rend());
      painter->AddConvexPolyFilled(reversed.data(), static_cast<int>(reversed.size()), colour);
    }
    return;
  }
  const auto triangles = concave_triangles(points);
  if (triangles.empty()) return;
  // The reserved counts must match what is written below: three indices per triangle and one
  // vertex per point, even for a point no triangle uses.
  painter->PrimReserve(static_cast<int>(triangles.size() * 3), static_cast<int>(points.size()));
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  // Read after PrimReserve, which may restart the vertex numbering, and before PrimWriteVtx, which
  // advances it.
  const auto base = static_cast<ImDrawIdx>(painter->_VtxCurrentIdx);
  for (const ImVec2& q : points) painter->PrimWriteVtx(q, uv, colour);
  for (const auto& t : triangles)
    for (const std::size_t i : t) painter->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
}

}  // namespace ortval::stuecke
