#pragma once
// The surface map a photo series stores only as its recipe, read back for the users of its points: the
// series reloaded from its originals, the depth work recomputed from the stored choice beside the recipe it
// must reproduce, and the point and colour of one depth cell.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"
#include "ortval-plan/src/daten/bildserie/oberflaeche/tiefe.hpp"

namespace ortval::bildserie {

struct SurfaceMap {
  Recipe stored;   // what the series recorded of its map
  DepthWork work;  // the map computed again from the same choice
};

// True when the recomputed map is the one the series recorded.
inline bool surface_map_matches(const SurfaceMap& map) {
  return map.stored == map.work.recipe;
}

// The stored series proved against its originals in the depot, with their pictures; blocking.
grundlage::Result<LoadedSeries> load_series_reconstruction(const std::string& depot,
                                                           const aufnahme::Media& media,
                                                           const Selection& series,
                                                           const grundlage::CancelFlag& cancel);
// Nothing when the series records no surface map; blocking, for a worker thread.
grundlage::Result<std::optional<SurfaceMap>> load_surface_map(const LoadedSeries& series,
                                                              const grundlage::CancelFlag& cancel);

// The cell's point in the units of the camera path; nothing for a cell without depth or past the grid.
std::optional<std::array<double, 3>> depth_cell_point(const DepthMap& map, std::uint64_t cell);
// The colour of the pivot picture at the cell's centre.
std::array<std::uint8_t, 3> depth_cell_colour(const SurfaceMap& map, const LoadedSeries& series,
                                              std::uint64_t cell);

}  // namespace ortval::bildserie
