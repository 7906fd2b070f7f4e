#pragma once
// The reconstruction steps of the photo series window, each on the job's own copy of the series: the camera
// path, the refinement of the image tracks and its undoing, the joint adjustment and its undoing.
#include <cstdint>
#include <memory>
#include <vector>

#include "ortval-plan/src/daten/bildserie/laden.hpp"

namespace ortval::bildserie {

// The open photo series of the window.
using SeriesState = LoadedSeries;

grundlage::Result<Reconstruction> compute_camera_path(const SeriesState& state,
                                                      const grundlage::CancelFlag& cancel);
// `restore` takes back an earlier refinement (or adjustment) instead of making one.
grundlage::Result<void> refine_series_tracks(SeriesState& state, bool restore,
                                             const grundlage::CancelFlag& cancel);
grundlage::Result<void> adjust_series(SeriesState& state, bool restore, const grundlage::CancelFlag& cancel);
grundlage::Result<std::vector<std::shared_ptr<const video::Picture>>> collect_frame_images(
    const std::vector<std::uint64_t>& positions, const std::vector<SeriesImage>& images);

}  // namespace ortval::bildserie
