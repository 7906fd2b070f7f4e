/*
 * Turns each ring of a profile into a screen polyline in two passes. The first builds the curve
 * pieces and the ring's box in metres; the second, run only for rings near the view, flattens
 * those pieces and maps the points to pixels.
 */
#include "ortval-plan/src/daten/profil/skizze/linien.hpp"

#include <algorithm>
#include <optional>

namespace ortval::profil::skizze {

std::vector<std::vector<ScreenPoint>> profile_ring_polylines(const geometriekern::Profile& profile,
                                                             const RingView& view, double tolerance_px) {
  constexpr std::size_t kEdgePointLimit = 8192, kRingPointLimit = 131072;
  using geometriekern::Bounds;
  using geometriekern::Path;
  using geometriekern::Point;
  std::vector<std::vector<ScreenPoint>> rings;
  // Pixels become metres here: 0.5 px at 100 px per metre is 0.005 m. The floor keeps the
  // tolerance above zero at extreme zoom.
  const double tolerance = std::max(tolerance_px / view.scale, 1e-8);
  std::vector<Point> flat;
  for (const Path& ring : geometriekern::profil::iterate_profile_rings(profile)) {
    // The entry is added before the culling test, so result index k stays ring k even when its
    // line is left empty.
    std::vector<ScreenPoint>& line = rings.emplace_back();
    double x0 = ring.start.x, y0 = ring.start.y, x1 = x0, y1 = y0;
    std::vector<std::optional<geometriekern::CurvePiece>> pieces;
    for (std::size_t i = 0; i < ring.edges.size(); ++i) {
      auto piece = geometriekern::profil::path_segment_at(ring, i);
      const Point end = geometriekern::edge_end(ring.edges[i]);
      const Bounds b =
          piece ? geometriekern::kurve::segment_bounds(*piece) : Bounds{end.x, end.y, end.x, end.y};
      x0 = std::min({x0, b.min_x, end.x});
      y0 = std::min({y0, b.min_y, end.y});
      x1 = std::max({x1, b.max_x, end.x});
      y1 = std::max({y1, b.max_y, end.y});
      pieces.push_back(piece ? std::optional(*piece) : std::nullopt);
    }
    const ScreenPoint lo = view.to_screen({x0, y0}), hi = view.to_screen({x1, y1});
    if (hi.x + 6 < view.min_x || lo.x - 6 > view.max_x || hi.y + 6 < view.min_y || lo.y - 6 > view.max_y)
      continue;
    line.push_back(view.to_screen(ring.start));
    for (std::size_t i = 0; i < ring.edges.size() && line.size() <= kRingPointLimit; ++i) {
      flat.clear();
      if (pieces[i] && geometriekern::kurve::flatten_segment(*pieces[i], tolerance, kEdgePointLimit, flat)) {
        for (Point p : flat) line.push_back(view.to_screen(p));
      } else {
        line.push_back(view.to_screen(geometriekern::edge_end(ring.edges[i])));
      }
    }
    // The loop stops once the limit is passed, which would leave a partial outline; the ring is
    // emptied instead.
    if (line.size() > kRingPointLimit) line.clear();
  }
  return rings;
}

}  // namespace ortval::profil::skizze
