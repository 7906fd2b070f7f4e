/*
 * Puts the photo series window into fixed states by running the loading, camera path, adjustment
 * and depth steps one after another. Where a station computes a series, it works on a SeriesState
 * beside the window and installs it once those steps have succeeded, so a failing step does not
 * leave a half-computed series in the window. Stations 28, 34 and 40 begin by resetting the
 * window, while the others continue from what it already holds. Station 36 therefore needs an open
 * series with a camera path, and 41 needs the depth view that 40 fills.
 */
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/rundgang.hpp"

#include "Duzurazoruz/src/raumlage/sicht/sicht.hpp"
#include "ortval-plan/src/daten/bildserie/spur/gespeichert.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::bildserie {
namespace {

using grundlage::fail;

void reset_window(SeriesWindow& w, const app::Document& state) {
  w = open_series_window(state);
}

grundlage::Result<SeriesState> example() {
  return load_window_example(grundlage::new_cancel_flag());
}

// The path goes into selection.depth, which adjusted_and_measured dereferences, so this step has
// to come before that one. On failure nothing is assigned.
grundlage::Result<void> with_camera_path(SeriesState& s) {
  auto path = compute_camera_path(s, grundlage::new_cancel_flag());
  if (!path) return std::unexpected(path.error());
  s.selection.depth = std::move(*path);
  return {};
}

// Refined, adjusted and measured with the example's test readings.
grundlage::Result<void> adjusted_and_measured(SeriesState& s) {
  if (auto ok = refine_series_tracks(s, false, grundlage::new_cancel_flag()); !ok) return ok;
  if (auto ok = adjust_series(s, false, grundlage::new_cancel_flag()); !ok) return ok;
  auto measures = load_test_measures(*s.selection.depth);
  if (!measures) return std::unexpected(measures.error());
  Reconstruction& r = *s.selection.depth;
  // Visibility is evaluated after refining and adjusting, so it belongs to the model the measures
  // are set on.
  auto solved =
      set_image_measures(r, duzurazoruz::raumlage::evaluate_visibility(r.model), std::move(*measures));
  if (!solved) return std::unexpected(solved.error());
  return {};
}

// The flag is set after the install, so it holds whatever the install itself does to the window.
void install_changed(SeriesWindow& w, SeriesState s) {
  install_series_state(w, prepare_series_install(std::move(s)));
  w.draft_changed = true;
}

}  // namespace

grundlage::Result<void> run_series_tour_station(SeriesWindow& w, const app::EditorState& state, int station) {
  switch (station) {
    case 28:
      reset_window(w, state.document);
      w.mode = SeriesPage::fresh;
      return {};
    case 29: {
      auto s = example();
      if (!s) return std::unexpected(s.error());
      install_changed(w, std::move(*s));
      // Links count from zero, so this is the third pair.
      w.selected_link = 2;
      return {};
    }
    case 30:
      w.mode = SeriesPage::images;
      w.selected_image = 3;
      return {};
    case 31:
      w.checking = true;
      // The positions form a set, so a second visit leaves match 2 taken out, where toggle_match
      // would put it back.
      if (w.open_series && !w.open_series->selection.links.empty())
        w.open_series->selection.links.front().removed.positions.insert(2);
      return {};
    case 34: {
      reset_window(w, state.document);
      auto s = example();
      if (!s) return std::unexpected(s.error());
      if (auto ok = with_camera_path(*s); !ok) return ok;
      install_changed(w, std::move(*s));
      w.mode = SeriesPage::depth;
      return {};
    }
    case 35:
    case 37:
      w.checking = true;
      return {};
    case 36: {
      w.checking = false;
      if (!w.open_series) return fail("Bildfolge fehlt.");
      // The steps run on a copy, so an error leaves the open series as it was.
      SeriesState copy = *w.open_series;
      if (auto ok = adjusted_and_measured(copy); !ok) return ok;
      install_changed(w, std::move(copy));
      w.mode = SeriesPage::adjustment;
      set_series_notice(
          w, false, "Bildabweichungen, Maßbelege und offene Kontrollen vor der Übernahme prüfen.");
      return {};
    }
    case 40: {
      reset_window(w, state.document);
      auto s = example();
      if (!s) return std::unexpected(s.error());
      if (auto ok = with_camera_path(*s); !ok) return ok;
      if (auto ok = adjusted_and_measured(*s); !ok) return ok;
      auto work = compute_series_depth(*s, 2, 4, true, nullptr, grundlage::new_cancel_flag());
      if (!work) return std::unexpected(work.error());
      if (auto ok = apply_depth_outcome(*s, *work); !ok) return std::unexpected(ok.error());
      install_changed(w, std::move(*s));
      // The view gets its own shared, read-only copy, made before the next line moves the result
      // into the window.
      auto shared = std::make_shared<const DepthWork>(*work);
      w.depth_work = std::move(*work);
      show_depth_outcome(w.depth_view, std::move(shared));
      w.mode = SeriesPage::map;
      set_series_notice(w, false, "Tiefen sind abgeleitet. Unabhängige Kontrollmaße bleiben erforderlich.");
      return {};
    }
    case 41: {
      DepthViewState& view = w.depth_view;
      if (!view.map || !view.picked) return {};
      // Cleared first, so a map without a check or a cell without a proof does not keep the image
      // of an earlier pick.
      view.counter.reset();
      if (view.map->check)
        if (const auto proof = best_cell_proof(*view.map->check, *view.picked)) view.counter = proof->image;
      return {};
    }
    default:
      return {};
  }
}

}  // namespace ortval::bildserie
