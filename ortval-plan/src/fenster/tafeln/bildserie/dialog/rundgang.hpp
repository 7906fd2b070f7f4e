#pragma once
// The window tour's stations of the photo series window: each sets the window into one documented state
// with the steps of the background jobs, run at once on the calling thread.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/fenster.hpp"

namespace ortval::bildserie {

// Stations 28–31, 34–37, 40 and 41; any other number does nothing. The first failing step's text.
grundlage::Result<void> run_series_tour_station(SeriesWindow& window, const app::EditorState& state,
                                                int station);

}  // namespace ortval::bildserie
