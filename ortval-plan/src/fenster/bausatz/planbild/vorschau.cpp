/*
 * Fits a storey's drawing into a small panel and paints it there, and supplies pure helpers for
 * filling areas row by row and for joining walls. The thumbnail takes its fit from thumbnail_fit
 * and uses the same origin and scale for plan and ring, so the two line up. The helpers keep no
 * state; both sorts order floats by total_less, which gives a fixed order even for NaN, where a
 * plain comparison would break the rules a sort relies on.
 */
#include "ortval-plan/src/fenster/bausatz/planbild/vorschau.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"

namespace ortval::planbild {
namespace {

// The total order of floats: integer order once the magnitude bits of negative numbers are flipped, so
// that -0 comes before +0 and NaNs sit at the ends.
bool total_less(float a, float b) {
  std::int32_t ia, ib;
  std::memcpy(&ia, &a, sizeof ia);
  std::memcpy(&ib, &b, sizeof ib);
  // Negative floats grow in magnitude as their bits grow, so their order has to be reversed. The
  // bits of -0 become the integer -1, just below the 0 of +0.
  ia ^= (ia >> 31) & 0x7fffffff;
  ib ^= (ib >> 31) & 0x7fffffff;
  return ia < ib;
}

}  // namespace

std::optional<ThumbnailFit> thumbnail_fit(const gebaeude::Items& items, float left, float top, float width,
                                          float height) {
  if (items.empty()) return std::nullopt;
  float x0 = std::numeric_limits<float>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const gebaeude::Item& it : items)
    for (const gebaeude::Pt& p : {it.a, it.b}) {
      // The running value stands first on purpose: std::min and std::max return their first
      // argument when the other is NaN, so such a coordinate is passed over.
      x0 = std::min(x0, float(p.x));
      y0 = std::min(y0, float(p.y));
      x1 = std::max(x1, float(p.x));
      y1 = std::max(y1, float(p.y));
    }
  // The tighter direction decides: a panel of 236 × 134 around 8 × 5 m allows 25 and 20, so 20.
  // The lower bound keeps the scale positive when the panel is smaller than its margins.
  const float scale = std::max(
      std::min((height - 34) / std::max(y1 - y0, 1.f), (width - 36) / std::max(x1 - x0, 1.f)), 1e-5f);
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // Puts the middle of the box on the middle of the panel.
  return ThumbnailFit{left + width / 2 - cx * scale, top + height / 2 - cy * scale, scale};
}

void show_plan_thumbnail(const gebaeude::Items& items, std::uint8_t mode, std::uint32_t highlighted,
                         std::span<const std::uint32_t> ids, float height) {
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.f);
  ImGui::InvisibleButton("##planvorschau", ImVec2(width, std::max(height, 1.f)), ImGuiButtonFlags_None);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(top, ImVec2(top.x + width, top.y + height), look::col32(look::pale_grey_blue), 6);
  const auto fit = thumbnail_fit(items, top.x, top.y, width, height);
  // Without items only the background is shown, but the space in the layout is already taken.
  if (!fit) return;
  const std::optional<std::uint32_t> active =
      mode == 1 ? std::optional<std::uint32_t>(highlighted) : std::nullopt;
  plan::paint_plan_without_model(
      draw, items, fit->origin_x, fit->origin_y, fit->scale, active, ids, std::nullopt);
  if (mode != 1) return;
  auto it =
      std::find_if(items.begin(), items.end(), [&](const gebaeude::Item& i) { return i.id == highlighted; });
  // An id that is not among the items simply gets no ring.
  if (it == items.end()) return;
  const ImVec2 mid(fit->origin_x + float((it->a.x + it->b.x) / 2) * fit->scale,
                   fit->origin_y + float((it->a.y + it->b.y) / 2) * fit->scale);
  // The radius is in screen points, so the ring is equally visible at every scale.
  draw->AddCircle(mid, 13, look::col32(look::teal), 32, 1.8f);
}

std::optional<BandEdge> edge_in_band(ScreenPoint p, ScreenPoint q, float y_min, float y_max) {
  const bool p_low = p.second <= q.second;
  const ScreenPoint& lo = p_low ? p : q;
  const ScreenPoint& hi = p_low ? q : p;
  // Almost horizontal edges are dropped too, which spares later steps a division by a tiny height.
  if (hi.second - lo.second < 1e-5f) return std::nullopt;
  // An edge from y = 2 to y = 5 belongs to the band 4 … 5 but not to 5 … 6. It is returned at full
  // length, not cut to the band.
  if (y_max <= lo.second || y_min >= hi.second) return std::nullopt;
  return BandEdge{lo.first, lo.second, hi.first, hi.second};
}

std::vector<BandEdge> edges_in_band(std::span<const ScreenPoint> points, float y_min, float y_max) {
  std::vector<BandEdge> out;
  // No edge leads from the last point back to the first, so a closed outline must repeat its first
  // point.
  for (std::size_t k = 1; k < points.size(); ++k)
    if (auto e = edge_in_band(points[k - 1], points[k], y_min, y_max)) out.push_back(*e);
  return out;
}

void edges_in_band_of_polylines(std::span<const std::vector<ScreenPoint>> polylines, float y_min, float y_max,
                                const std::function<void(const BandEdge&)>& take) {
  for (const auto& line : polylines)
    for (std::size_t k = 1; k < line.size(); ++k)
      if (auto e = edge_in_band(line[k - 1], line[k], y_min, y_max)) take(*e);
}

void sort_crossing_pairs(std::vector<CrossingPair>& pairs) {
  const auto less = [](const CrossingPair& a, const CrossingPair& b) {
    return total_less(a.x0 + a.x1, b.x0 + b.x1);
  };
  // Insertion sort handles short lists in place. It swaps only on a strict less, so equal sums
  // keep their order just as in the stable sort below, and the length never affects the result.
  if (pairs.size() <= 20) {
    for (std::size_t i = 1; i < pairs.size(); ++i)
      for (std::size_t j = i; j > 0 && less(pairs[j], pairs[j - 1]); --j) std::swap(pairs[j], pairs[j - 1]);
  } else {
    std::stable_sort(pairs.begin(), pairs.end(), less);
  }
}

void sort_junction_entries_by_angle(std::vector<std::size_t>& indices,
                                    std::span<const JunctionEntry> entries) {
  // Only the indices move, and each must be below the number of entries. Angles run from -π to π,
  // so (0, -1) comes before (1, 0), and (0, 1) follows.
  std::stable_sort(indices.begin(), indices.end(), [&](std::size_t a, std::size_t b) {
    return total_less(std::atan2(entries[a].dy, entries[a].dx), std::atan2(entries[b].dy, entries[b].dx));
  });
}

float max_perpendicular_extent(const std::vector<JunctionEntry>* junction, float dx, float dy, float start) {
  float best = start;
  if (!junction) return best;
  for (const JunctionEntry& e : *junction) {
    // A dot product near zero means perpendicular, and the tolerance presumes directions of about
    // unit length. For (1, 0) and a start of 0.1, an entry (0, 1) with extent 0.2 raises the
    // result to 0.2, while (1, 0) with 0.5 is passed over. The negated comparison also skips NaN
    // directions.
    if (std::isnan(e.extent) || !(std::abs(e.dx * dx + e.dy * dy) < 1e-4f)) continue;
    best = std::max(best, e.extent);
  }
  return best;
}

}  // namespace ortval::planbild
