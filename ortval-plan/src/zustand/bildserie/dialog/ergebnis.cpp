/*
 * Fetches a finished job's outcome and handles the first case that applies: failure, whole series,
 * depth work, prepared adoption, plain notice. A whole series is completed by
 * prepare_series_install with its measure state, view framing and depth page start. Depth work and
 * adoption act directly on the open series or the project and report back what happened.
 */
#include "ortval-plan/src/zustand/bildserie/dialog/ergebnis.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Duzurazoruz/src/raumlage/sicht/sicht.hpp"
#include "ortval-plan/src/zustand/bildserie/uebernahme/uebernahme.hpp"

namespace ortval::bildserie {
namespace raumlage = duzurazoruz::raumlage;

RelativeFraming frame_relative_view(const raumlage::Solution& s) {
  RelativeFraming framing;
  framing.visibility = raumlage::evaluate_visibility(s);
  std::optional<std::uint64_t> best;
  for (std::uint64_t i = 0; i < s.points.size(); ++i) {
    if (point_warning_class(framing.visibility[i]).warns) continue;
    if (!best || s.points[i].views.size() >= s.points[*best].views.size()) best = i;  // the later wins a tie
  }
  // Index 0 also results when all points warn or there are none.
  framing.selected_point = best.value_or(0);
  const std::size_t n = s.points.size();
  // Without points the default target and extent remain, even if there are cameras.
  if (n == 0) return framing;
  raumlage::Vec3 lo{}, hi{};
  std::vector<double> axis(n);
  for (int a = 0; a < 3; ++a) {
    for (std::size_t i = 0; i < n; ++i) axis[i] = s.points[i].xyz[a];
    std::sort(axis.begin(), axis.end());
    // Drops n / 100 values at each end against outliers: 250 points use sorted indices 2 and 247,
    // fewer than 100 use all.
    lo[a] = axis[n / 100];
    hi[a] = axis[n - 1 - n / 100];
    // Cameras are not trimmed, so each one stays inside the box.
    for (const raumlage::Pose& p : s.poses) {
      lo[a] = std::min(lo[a], p.center[a]);
      hi[a] = std::max(hi[a], p.center[a]);
    }
  }
  double length = 0;
  for (int a = 0; a < 3; ++a) {
    framing.target[a] = (lo[a] + hi[a]) / 2;
    length += (hi[a] - lo[a]) * (hi[a] - lo[a]);
  }
  // The box diagonal; the lower bound keeps coinciding points from giving an extent of zero.
  framing.extent = static_cast<float>(std::max(std::sqrt(length), 0.1));
  return framing;
}

DepthStart depth_map_start(const Selection& series) {
  DepthStart start;
  // A stored step of 0 counts as no map.
  if (series.depth && series.depth->surface && series.depth->surface->step != 0) {
    start.reference = series.depth->surface->pivot;
    start.spacing = series.depth->surface->step;
    return start;
  }
  const std::uint64_t n = series.depth ? series.depth->model.poses.size() : kept_frame_indices(series).size();
  // Six images give index 2, seven give 3; the test for n > 0 keeps the unsigned subtraction from
  // wrapping.
  start.reference = n > 0 ? (n - 1) / 2 : 0;
  return start;
}

SeriesInstall prepare_series_install(SeriesState state) {
  SeriesInstall install;
  install.measure = measure_state_of(state);
  const auto& depth = state.selection.depth;
  if (depth && !depth->model.points.empty()) install.framing = frame_relative_view(depth->model);
  install.depth = depth_map_start(state.selection);
  // Moved last, because the lines above still read `state`, partly through the reference `depth`.
  install.state = std::move(state);
  return install;
}

namespace {

SeriesTaken failure(std::string text) {
  SeriesTaken taken;
  taken.failed = true;
  taken.notice = std::move(text);
  return taken;
}

}  // namespace

std::optional<SeriesTaken> take_series_result(SeriesWork& work, SeriesState* open, app::EditorState& state,
                                              const Images& saved) {
  std::optional<SeriesOutcome> outcome = take_series_work(work);
  if (!outcome) return std::nullopt;
  if (outcome->failed) return failure(std::move(outcome->notice));
  SeriesTaken taken;
  if (outcome->series) {
    taken.series = prepare_series_install(std::move(*outcome->series));
    taken.changed = outcome->changed;
    taken.adjusted = outcome->adjusted;
    return taken;
  }
  if (outcome->depth) {
    if (!open) return failure("Keine Bildfolge geöffnet.");
    // Changes the open series in place, before the work itself is moved into the result.
    auto replaced = apply_depth_outcome(*open, *outcome->depth);
    if (!replaced) return failure(replaced.error().text);
    taken.replaced = *replaced;
    taken.depth = std::move(outcome->depth);
    return taken;
  }
  if (outcome->prepared) {
    if (!open) return failure("Zuerst Bilder wählen.");
    auto adopted = adopt_series(state, saved, open->selection, *outcome->prepared);
    if (!adopted) return failure(adopted.error().text);
    taken.adopted = true;
    return taken;
  }
  taken.notice = std::move(outcome->notice);
  return taken;
}

}  // namespace ortval::bildserie
