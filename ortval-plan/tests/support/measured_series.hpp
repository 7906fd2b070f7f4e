#pragma once
// A solved photo series of four points seen by three cameras, with one scaling and one control distance:
// the smallest series whose image measures enter the field book.
#include <array>
#include <memory>
#include <string>

#include "ortval-plan/src/daten/bildserie/selection.hpp"

namespace ortval::fixtures {

inline std::shared_ptr<const bildserie::Selection> measured_series(const std::string& source,
                                                                   double control_mm = 2005) {
  using bildserie::Purpose;
  auto s = std::make_shared<bildserie::Selection>();
  bildserie::Reconstruction r;
  r.source = source;
  for (std::uint32_t i = 0; i < 3; ++i)
    r.model.poses.push_back({{{500, 500}, i + 1}, {0.5 * i, 0, 0}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}});
  for (const auto& xyz : {std::array<double, 3>{0, 0, 2}, {0.5, 0.3, 2}, {1.0, -0.3, 2.2}, {1.5, 0.2, 2}}) {
    duzurazoruz::raumlage::Track t{{}, xyz, 12, 0.4};
    for (std::uint64_t c = 0; c < 3; ++c) {
      const double depth = xyz[2];  // identity rotations: each view sees the point where it projects
      t.views.push_back({c, {0, {(xyz[0] - 0.5 * c) / depth, xyz[1] / depth}, {}}, 0.4});
    }
    r.model.points.push_back(t);
  }
  r.measures = {
      {{1, 2}, Purpose::scale, true, false, 1000, 1, "Laser " + source.substr(0, 4) + " 1"},
      {{1, 4}, Purpose::building, true, false, control_mm, 1, "Laser " + source.substr(0, 4) + " 2"}};
  s->depth = std::move(r);
  return s;
}

}  // namespace ortval::fixtures
