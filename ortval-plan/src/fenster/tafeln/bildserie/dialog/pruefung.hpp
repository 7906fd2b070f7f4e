#pragma once
// The check view "Bildfolge prüfen": line by line what adopting the open series will do. Recomputed every
// frame from the open series and the series the project held when the window opened; changes nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/aufnahme/manifest.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/zeile.hpp"

namespace ortval::bildserie {

// The stored series the open one updates: the first with the same clip and the same source file at every
// frame; none for a new series.
const Selection* updated_series(const Images& saved, const Selection& open);

// Empty without an open series. `project_media` are the project's capture states: their originals are
// not copied again.
std::vector<CheckLine> series_check_lines(const SeriesWindow& window, const aufnahme::Media& project_media);

}  // namespace ortval::bildserie
