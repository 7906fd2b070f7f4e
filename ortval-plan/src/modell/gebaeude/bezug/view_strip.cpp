/*
 * Projects elements that sit along a host line onto a section line and gives each one an interval
 * there plus its lower and upper height. Host and section first pass through the same view
 * transform, so horizontal results are in view units, while heights stay unscaled. Results keep
 * the order of the elements, which the selected index relies on.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/helpers.hpp"

namespace ortval::bezug {

// Turns about the origin by degrees, then scales, then shifts. The origin is added back before
// scaling, so it lands on origin × scale + offset.
gebaeude::Pt ViewTransform::apply(gebaeude::Pt p) const {
  const double t = angle * std::numbers::pi / 180, c = std::cos(t), s = std::sin(t);
  const double x = p.x - origin.x, y = p.y - origin.y;
  return {(origin.x + c * x - s * y) * scale + offset.x, (origin.y + s * x + c * y) * scale + offset.y};
}

std::vector<StripInterval> elements_in_view_strip(const std::vector<HostedElement>& elements,
                                                  std::pair<gebaeude::Pt, gebaeude::Pt> host,
                                                  const ViewTransform& view,
                                                  std::pair<gebaeude::Pt, gebaeude::Pt> section,
                                                  const gebaeude::House* house, double reference_height,
                                                  std::optional<std::size_t> selected) {
  const gebaeude::Pt h0 = view.apply(host.first), h1 = view.apply(host.second);
  const gebaeude::Pt s0 = view.apply(section.first), s1 = view.apply(section.second);
  auto unit = [](gebaeude::Pt a, gebaeude::Pt b) {
    // The lower bound avoids a division by zero; two coinciding points give a zero direction.
    const double L = std::max(std::hypot(b.x - a.x, b.y - a.y), 1e-12);
    return gebaeude::Pt{(b.x - a.x) / L, (b.y - a.y) / L};
  };
  const gebaeude::Pt d = unit(h0, h1), e = unit(s0, s1);
  // The strip's middle line: the host line moved sideways by half the width.
  const gebaeude::Pt base{h0.x - d.y * view.width / 2, h0.y + d.x * view.width / 2};
  auto along = [&](double metres) {
    // Element positions are in metres, the host line is already scaled: at scale 50, 2 m become
    // 100.
    const double t = metres * view.scale;
    return (base.x + d.x * t - s0.x) * e.x + (base.y + d.y * t - s0.y) * e.y;
  };
  const double storey = house && !house->levels.empty() ? storey_elevation(*house, house->active) : 0.0;
  // Storey at 2.8, reference 0 and offset 1 give a lift of 1.8, so a bottom of 0.9 is reported as
  // 2.7.
  const double lift = storey - (reference_height + view.height_offset);
  std::vector<StripInterval> out;
  out.reserve(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const HostedElement& el = elements[i];
    const double u1 = along(el.start), u2 = along(el.start + el.length);
    const double bottom = el.bottom + lift;
    // The section may run against the host, which would swap the two ends.
    out.push_back({std::min(u1, u2), std::max(u1, u2), bottom, bottom + el.height, el.kind, selected == i});
  }
  return out;
}

}  // namespace ortval::bezug
