/*
 * Finds a free place for the numbered circle of each detail marker and draws the circles with
 * their leader lines. place_markers tries the markers in order of priority, keeps each accepted x
 * in a list that later ones must stay clear of, and turns a placed marker into one or two spots.
 * draw_markers then draws from those spots alone; the selected id sets the priority in the one and
 * the colours in the other.
 */
#include "ortval-plan/src/modell/schnittbild/marken.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

namespace ortval::schnittbild {

std::string marker_text(DetailKind kind) {
  return "D0" + std::to_string(static_cast<int>(kind) + 1);
}

std::vector<MarkerSpot> place_markers(std::vector<DetailMarker> markers,
                                      std::optional<std::uint32_t> selected, float xl, float xr,
                                      std::size_t active_storey, float scale) {
  std::ranges::stable_sort(
      markers, [](const DetailMarker& a, const DetailMarker& b) { return std::strong_order(a.x, b.x) < 0; });
  const std::size_t n = markers.size();
  // Selected first, then the first and the last, then the others in their order.
  std::vector<std::size_t> order;
  auto take = [&](std::size_t k) {
    if (k < n && std::ranges::find(order, k) == order.end()) order.push_back(k);
  };
  if (selected)
    for (std::size_t k = 0; k < n; ++k)
      if (markers[k].id == *selected) take(k);
  if (n) take(0), take(n - 1);
  for (std::size_t k = 0; k < n; ++k) take(k);

  std::vector<float> used;
  std::vector<MarkerSpot> spots;
  for (std::size_t k : order) {
    const DetailMarker& m = markers[k];
    float start;
    if (n == 1)
      start = m.x < 500 ? xl - 35 : xr + 35;
    else if (k == 0)
      start = xl - 35;
    else if (k == n - 1)
      start = xr + 35;
    else
      start = m.x + (m.x < 500 ? -35.f : 35.f);
    std::optional<float> chosen;
    // Tries the start, then 34 left, 34 right, 68 left and so on up to 782 right. A step of 34
    // just clears the spacing of 33 asked for below.
    for (int c = 0; c < 47 && !chosen; ++c) {
      const int step = (c + 1) / 2;
      const float x = start + (c % 2 ? -34.f : 34.f) * static_cast<float>(step);
      if (!(x >= 123 && x < 877) || !(std::abs(x - m.x) > 19)) continue;
      if (std::ranges::any_of(used, [&](float u) { return std::abs(u - x) < 33; })) continue;
      // The circle stays more than 17 from the x of every marker, including those that found no
      // place.
      if (std::ranges::any_of(markers, [&](const DetailMarker& r) { return !(std::abs(r.x - x) > 17); }))
        continue;
      chosen = x;
    }
    // With no free place among the 47 tried, the marker is dropped and yields no spot.
    if (!chosen) continue;
    used.push_back(*chosen);
    if (m.window) {
      // Half the window height, but at least 17, keeps the two circles 34 or more apart: a window
      // from 100 to 120 gets 93 and 127. The limits on mid leave room for that at both edges.
      const float h = std::max((m.bottom_y - m.top_y) / 2, 17.f);
      const float mid = std::clamp((m.top_y + m.bottom_y) / 2, 43.f, 369.f);
      spots.push_back({m.id, *chosen, std::max(mid - h, 21.f), m.x, m.top_y, scale, DetailKind::lintel});
      spots.push_back({m.id, *chosen, std::min(mid + h, 388.f), m.x, m.bottom_y, scale, DetailKind::sill});
    } else {
      spots.push_back({m.id,
                       *chosen,
                       std::min(m.bottom_y, 388.f),
                       m.x,
                       m.bottom_y,
                       scale,
                       active_storey == 0 ? DetailKind::base : DetailKind::slab_edge});
    }
  }
  // Placement began with the selected marker; sorting by anchor undoes that order.
  std::ranges::stable_sort(spots, [](const MarkerSpot& a, const MarkerSpot& b) {
    if (auto c = std::strong_order(a.anchor_x, b.anchor_x); c != 0) return c < 0;
    return std::strong_order(a.anchor_y, b.anchor_y) < 0;
  });
  return spots;
}

void draw_markers(Picture& p, const std::vector<MarkerSpot>& spots, std::optional<std::uint32_t> selected) {
  for (const MarkerSpot& s : spots) {
    const float bend = s.anchor_x + (s.x < s.anchor_x ? -10.f : 10.f);
    detail_ui::add_picture_line(p, s.anchor_x, s.anchor_y, bend, s.anchor_y, 1, kTeal);
    detail_ui::add_picture_line(p, bend, s.anchor_y, s.x, s.y, 1, kTeal);
  }
  // A second loop, so that the white discs cover the leaders of all markers, which run to the
  // circles' centres.
  for (const MarkerSpot& s : spots) {
    const bool on = selected && *selected == s.id;
    detail_ui::add_picture_circle(p, {s.anchor_x, s.anchor_y}, on ? 3.5f : 3.f, kTeal, kWhite, 0.8f);
    detail_ui::add_picture_circle(p, {s.x, s.y}, 15, kWhite, kWhite, 2);
    detail_ui::add_picture_circle(p, {s.x, s.y}, 14.5f, on ? kTeal : kWhite, kTeal, 1.3f);
    detail_ui::add_picture_text(p, s.x, s.y, marker_text(s.kind), 10.7f, on ? kWhite : kTeal, true, 0);
  }
}

}  // namespace ortval::schnittbild
