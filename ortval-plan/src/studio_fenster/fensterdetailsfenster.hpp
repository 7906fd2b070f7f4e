#pragma once
// "Fensterdetails": the windows of the active storey listed for a junction series, marked, compared with a
// template, drafted by direct input, reviewed one by one and the marked drafts adopted together.
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/anschlussserie/series.hpp"
#include "ortval-plan/src/anschlussserie_tafel/panels.hpp"
#include "ortval-plan/src/app_zustand/state.hpp"
#include "ortval-plan/src/fensterdetails_tafel/fensterdetails.hpp"
#include "ortval-plan/src/kontrolle_werkstatt/group.hpp"
#include "ortval-plan/src/werkstatt/leiste.hpp"

namespace ortval::studio_fenster {

struct WindowDetailsWindow {
  fensterdetails::WindowDetailState state;
  anschlussserie::WindowSeries series = kontrolle::new_window_sill_order();
  anschlussserie::SeriesReview review;
  bool close = false;
};

// The windows of the active storey in id order.
std::vector<std::uint32_t> detail_series_windows(const app::Items& items);

// "Direkt vorbereiten": drafts every marked window from the direct input; the review opens on success,
// else the message stays in the window.
void prepare_direct_series(app::EditorState& state, WindowDetailsWindow& window);
// "Auswahl übernehmen": the marked windows' prepared drafts into the plan as one undoable step, checked
// against the plan first; a refusal leaves the plan as it was and becomes the window's message.
bool adopt_marked_drafts(app::EditorState& state, WindowDetailsWindow& window);

// One frame of the window, its requests carried out after it; false once it closed.
bool show_window_details(app::EditorState& state, WindowDetailsWindow& window);

}  // namespace ortval::studio_fenster
