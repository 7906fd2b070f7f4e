#include "ortval-plan/src/daten/laserscan/frame.hpp"

#include "ortval-plan/src/daten/laserscan/links.hpp"

#include <cmath>

namespace ortval::laserscan {

std::array<double, 3> place_in_project(const Frame& frame, const std::array<double, 3>& p) {
  if (const auto* local = std::get_if<Local>(&frame)) {
    double a = local->angle * 0.017453292519943295;  // one factor, as the as-built placement uses
    double c = std::cos(a), s = std::sin(a);
    // The scan's y axis points up, the plan's Y down.
    return {p[0] * c - p[1] * s + local->at[0], local->at[1] - (p[0] * s + p[1] * c), p[2] + local->at[2]};
  }
  if (const auto* grid = std::get_if<Grid>(&frame)) return vermessung::local_from_grid(grid->placement, p);
  return p;
}

std::optional<std::array<double, 3>> frame_to_plan_point(const Frame& frame, const std::array<double, 3>& p) {
  if (std::holds_alternative<Station>(frame)) return std::nullopt;
  return place_in_project(frame, p);
}

}  // namespace ortval::laserscan
