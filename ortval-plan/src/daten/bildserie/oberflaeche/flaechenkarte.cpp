/*
 * Rebuilds a series' surface map from its stored recipe by running the depth computation again
 * with the recorded choices. The result pairs the stored recipe with the new work; a difference
 * between them is no error here, and surface_map_matches tells the caller about it.
 */
#include "ortval-plan/src/daten/bildserie/oberflaeche/flaechenkarte.hpp"

#include "ortval-plan/src/daten/bildserie/spur/gespeichert.hpp"

namespace ortval::bildserie {

grundlage::Result<LoadedSeries> load_series_reconstruction(const std::string& depot,
                                                           const aufnahme::Media& media,
                                                           const Selection& series,
                                                           const grundlage::CancelFlag& cancel) {
  return open_stored_series(depot, media, series, cancel);
}

grundlage::Result<std::optional<SurfaceMap>> load_surface_map(const LoadedSeries& series,
                                                              const grundlage::CancelFlag& cancel) {
  const Selection& s = series.selection;
  if (!s.depth || !s.depth->surface) return std::nullopt;
  const Recipe& stored = *s.depth->surface;
  // The cross-check runs exactly when the stored recipe has a verified count, because its outcome
  // enters both recipe and digest. No previous work is passed, so the map is computed anew, not
  // reused.
  auto work =
      compute_series_depth(series, stored.pivot, stored.step, stored.verified.has_value(), nullptr, cancel);
  if (!work) return std::unexpected(work.error());
  return SurfaceMap{stored, std::move(*work)};
}

std::optional<std::array<double, 3>> depth_cell_point(const DepthMap& map, std::uint64_t cell) {
  if (cell >= map.cells.size()) return std::nullopt;
  return duzurazoruz::dichte::cell_world_point(map, cell);
}

std::array<std::uint8_t, 3> depth_cell_colour(const SurfaceMap& map, const LoadedSeries& series,
                                              std::uint64_t cell) {
  return cell_colour(map.work, series, cell);
}

}  // namespace ortval::bildserie
