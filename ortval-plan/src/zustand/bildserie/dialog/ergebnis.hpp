#pragma once
// What the photo series window installs of a finished job, worked out below the window: a new open series
// with its measure state, the framing of its camera path and the depth map page's start; a depth work
// applied to the open series; a prepared adoption carried into the project. The window only sets its fields
// from it and draws.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Duzurazoruz/src/raumlage/solution.hpp"
#include "ortval-plan/src/daten/bildserie/raum/raumtiefe.hpp"
#include "ortval-plan/src/zustand/bildserie/dialog/jobs.hpp"
#include "ortval-plan/src/zustand/bildserie/dialog/massstab.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::bildserie {

// The relative position view's start on a solved camera path: each point's visibility, the best-seen clean
// point (the later one on a tie) and the orbit centre and size framing the robust extent of points and
// cameras (at least 0.1).
struct RelativeFraming {
  std::vector<Visibility> visibility;
  std::uint64_t selected_point{};
  duzurazoruz::raumlage::Vec3 target{};
  float extent{1.f};
};
RelativeFraming frame_relative_view(const duzurazoruz::raumlage::Solution& solution);

// The depth map page's reference image and raster spacing: those of the stored map, else the middle image of
// the camera path (or of the kept images) and 4 px.
struct DepthStart {
  std::uint64_t reference{}, spacing{4};
};
DepthStart depth_map_start(const Selection& series);

// A series as the window installs it: the state, its measure state, the framing of its camera path (the
// default one without points) and the depth map page's start.
struct SeriesInstall {
  SeriesState state;
  MeasureState measure;
  RelativeFraming framing;
  DepthStart depth;
};
SeriesInstall prepare_series_install(SeriesState state);

// A finished job as the window takes it: a series to install, a depth work already applied to the open
// series (`replaced` when it changed it), the adoption done, a notice, or the failure text.
struct SeriesTaken {
  std::optional<SeriesInstall> series;
  bool changed{true}, adjusted{};
  std::optional<DepthWork> depth;
  bool replaced{};
  bool adopted{};
  std::string notice;
  bool failed{};
};
// None while the job runs or the frame's runner has not finished it; then its outcome once. A depth work
// goes into `open` (refused without an open series); prepared originals go into the project with `open`'s
// series as one undoable change, refused when the stored series differ from `saved`, those the window
// opened on.
std::optional<SeriesTaken> take_series_result(SeriesWork& work, SeriesState* open, app::EditorState& state,
                                              const Images& saved);

}  // namespace ortval::bildserie
