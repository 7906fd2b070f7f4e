#pragma once
// Loading a photo series from 2 to 60 photos or one video section: each original read and fingerprinted,
// each frame decoded, reduced to at most 960 px, fingerprinted and analysed; then the frames judged and the
// accepted ones chained by two-view matching.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "Duzurazoruz/src/bildfolge/ecken/corners.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "ortval-plan/src/daten/bildserie/selection.hpp"
#include "ortval-plan/src/daten/bildserie/video/foto.hpp"
#include "ortval-plan/src/daten/bildserie/video/medien.hpp"

namespace ortval::bildserie {

// One frame: its working RGB image and its analysis, both shared (identical frames share one analysis).
struct SeriesImage {
  std::shared_ptr<const video::Picture> rgb;
  std::shared_ptr<const duzurazoruz::bildfolge::CornerSet> analysis;
};

struct LoadedSeries {
  Selection selection;
  std::vector<video::CheckedOriginal> originals;  // one per input
  std::vector<SeriesImage> images;                // one per frame
};

grundlage::Result<LoadedSeries> load_series_images(const std::vector<video::MediaSource>& inputs,
                                                   std::uint32_t start, std::uint32_t fps, bool example,
                                                   const grundlage::CancelFlag& cancel);
// Rewrites links, reasons and depth of the series; `excluded` are the frames the user left out.
grundlage::Result<void> match_series_frames(LoadedSeries& series, const std::set<std::uint64_t>& excluded,
                                            const grundlage::CancelFlag& cancel);

// (77·R + 150·G + 29·B + 128) / 256 per pixel over the first three of `channels` bytes.
std::vector<std::uint8_t> rgb_to_grey(std::span<const std::uint8_t> pixels, std::size_t channels);
// Fits the picture into 960 × 960 with a triangle filter, sides rounded to the nearest pixel; a picture
// that fits is returned as it is.
video::Picture fit_working_size(const video::Picture& picture);

}  // namespace ortval::bildserie
