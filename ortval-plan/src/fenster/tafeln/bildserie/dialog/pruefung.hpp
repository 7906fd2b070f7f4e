#pragma once
// The check view "Bildfolge prüfen": line by line what adopting the open series will do. Recomputed every
// frame from the open series and the series the project held when the window opened; changes nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/aufnahme/manifest.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/bodies.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/zeile.hpp"

namespace ortval::bildserie {

// A series as the check compares it: its clip (start and frame rate) and the source file of every frame.
rahmen::SeriesPick series_pick(const Selection& series);
// One pick per stored series, in their order; an empty slot gets a pick no series equals.
std::vector<rahmen::SeriesPick> series_picks(const Images& saved);

// Empty without an open series. `project_media` are the project's capture states: their originals are
// not copied again. `saved_match` is the position among the window's stored series of the one the open series
// updates (the first with the same clip and the same source file at every frame); none for a new series.
std::vector<CheckLine> series_check_lines(const SeriesWindow& window, const aufnahme::Media& project_media,
                                          std::optional<std::size_t> saved_match);
std::vector<CheckLine> series_check_lines(const SeriesWindow& window, const aufnahme::Media& project_media);

}  // namespace ortval::bildserie
