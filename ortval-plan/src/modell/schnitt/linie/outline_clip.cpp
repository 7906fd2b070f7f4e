/*
 * Clips a line to a polygon by collecting its crossings with the edges, pairing them into spans
 * and merging these with edges that lie on the line. All of this happens on the endless line; only
 * the last loop limits the spans to the stretch from start to end.
 */
#include "ortval-plan/src/modell/schnitt/linie/outline_clip.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/modell/platte/plate.hpp"

namespace ortval::kontrolle {
namespace {

using gebaeude::Pt;
constexpr double kEps = 1e-8;

}  // namespace

std::vector<Interval> clip_line_to_outline(const std::vector<Pt>& outline, Pt start, Pt end) {
  const double dx = end.x - start.x, dy = end.y - start.y;
  const double d = std::hypot(dx, dy);
  if (!std::isfinite(d) || d <= kEps) return {};
  if (!platte::check_polygon(outline)) return {};
  const double ux = dx / d, uy = dy / d;
  auto dist = [&](Pt p) {
    const double v = ux * (p.y - start.y) - uy * (p.x - start.x);
    return std::abs(v) <= kEps ? 0.0 : v;
  };
  auto along = [&](Pt p) { return ux * (p.x - start.x) + uy * (p.y - start.y); };
  std::vector<double> crossings;
  std::vector<Interval> spans;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Pt p = outline[i], q = outline[(i + 1) % outline.size()];
    const double sp = dist(p), sq = dist(q), tp = along(p), tq = along(q);
    if (sp == 0 && sq == 0)
      spans.push_back({std::min(tp, tq), std::max(tp, tq)});
    else if ((sp > 0) != (sq > 0))
      crossings.push_back(tp - sp / (sq - sp) * (tq - tp));
  }
  std::ranges::sort(crossings);
  for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) spans.push_back({crossings[k], crossings[k + 1]});
  std::ranges::sort(spans, {}, &Interval::from);
  std::vector<Interval> out;
  for (Interval s : spans) {
    s.from = std::clamp(s.from, 0.0, d);
    s.to = std::clamp(s.to, 0.0, d);
    // Spans wholly off the line clamp to zero length and drop out here.
    if (s.to - s.from <= kEps) continue;
    if (!out.empty() && s.from <= out.back().to + kEps)
      out.back().to = std::max(out.back().to, s.to);
    else
      out.push_back(s);
  }
  return out;
}

}  // namespace ortval::kontrolle
