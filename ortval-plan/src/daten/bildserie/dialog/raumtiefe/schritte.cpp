/*
 * Runs the reconstruction steps in order: the camera path, then an optional refinement of the
 * image tracks, then the joint adjustment, with undoing in reverse. compute_camera_path returns a
 * fresh reconstruction and leaves the state alone, while refine_series_tracks and adjust_series
 * change a copy of the stored one and hand it to install. install replaces the stored
 * reconstruction as its last act, so an error or a cancel before that leaves the state as it was.
 */
#include "ortval-plan/src/daten/bildserie/dialog/raumtiefe/schritte.hpp"

#include <cmath>

#include "Duzurazoruz/src/raumlage_abgleich/abgleich.hpp"
#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"
#include "Duzurazoruz/src/raumlage_pfad/path.hpp"
#include "ortval-plan/src/daten/bildserie/bildmass/image_measures.hpp"
#include "ortval-plan/src/daten/bildserie/oberflaeche/tiefe.hpp"
#include "ortval-plan/src/daten/bildserie/spur/spur.hpp"

namespace ortval::bildserie {
namespace raumlage = duzurazoruz::raumlage;

namespace {

grundlage::Result<void> cancelled(const grundlage::CancelFlag& cancel) {
  return grundlage::check_cancelled(cancel);
}

// The common end: the depth map belongs to the model it came from; the new state replaces the old one.
grundlage::Result<void> install(SeriesState& state, Reconstruction next,
                                const grundlage::CancelFlag& cancel) {
  next.surface.reset();
  // Image measures are carried along unchanged, but their scale must still solve on the new model; the
  // solved scale itself is recomputed where the state is installed.
  if (!next.measures.empty())
    if (auto scale = aufmass::image_measure_observations(next); !scale) return std::unexpected(scale.error());
  // The last point at which a step can be stopped; after it comes just the replacement, so the
  // state cannot end up half changed.
  if (auto ok = cancelled(cancel); !ok) return ok;
  state.selection.depth = std::move(next);
  return {};
}

}  // namespace

// The result runs parallel to positions and shares the pictures instead of copying their pixels.
// One missing picture refuses the whole list, because a gap would shift the images against their
// positions.
grundlage::Result<std::vector<std::shared_ptr<const video::Picture>>> collect_frame_images(
    const std::vector<std::uint64_t>& positions, const std::vector<SeriesImage>& images) {
  std::vector<std::shared_ptr<const video::Picture>> out;
  for (std::uint64_t p : positions) {
    if (p >= images.size() || !images[p].rgb) return grundlage::fail("Bild fehlt.");
    out.push_back(images[p].rgb);
  }
  return out;
}

grundlage::Result<Reconstruction> compute_camera_path(const SeriesState& state,
                                                      const grundlage::CancelFlag& cancel) {
  const Selection& s = state.selection;
  if (auto ok = check_series_selection(s); !ok) return std::unexpected(ok.error());
  auto pairs = build_image_tracks(s);
  if (!pairs) return std::unexpected(pairs.error());
  auto model = raumlage::build_camera_path(*pairs, cancel);
  if (!model) return std::unexpected(model.error());
  if (auto ok = raumlage::reconcile_path_observations(*model, *pairs); !ok)
    return std::unexpected(ok.error());
  if (auto ok = cancelled(cancel); !ok) return std::unexpected(ok.error());
  // Ties the path to the selection it was computed from; the image measures also use this value as
  // their fingerprint.
  auto source = series_source_fingerprint(s);
  if (!source) return std::unexpected(source.error());
  Reconstruction r;
  r.version = 1;
  r.source = *source;
  r.model = std::move(*model);
  return r;
}

grundlage::Result<void> refine_series_tracks(SeriesState& state, bool restore,
                                             const grundlage::CancelFlag& cancel) {
  if (auto ok = cancelled(cancel); !ok) return ok;
  const Selection& s = state.selection;
  auto pairs = build_image_tracks(s);
  if (!pairs) return std::unexpected(pairs.error());
  if (!s.depth) return grundlage::fail("Zuerst die Geometrie berechnen.");
  Reconstruction next = *s.depth;
  // Applies to both directions: the adjusted model was built on the current tracks, so exchanging
  // them underneath would leave the adjustment's undo record without its model.
  if (next.adjustment) return grundlage::fail("Zuerst den gemeinsamen Ausgleich lösen.");
  if (restore) {
    if (!next.tracking) return grundlage::fail("Keine verfeinerten Bildspuren vorhanden.");
    // Undoing needs the record stored by the refinement and the tracks built anew from the
    // selection. The record is dropped afterwards, so that a new refinement can run.
    auto back = raumlage::undo_track_refinement(*next.tracking, next.model, *pairs, pairs->size());
    if (!back) return std::unexpected(back.error());
    next.model = std::move(*back);
    next.tracking.reset();
  } else {
    if (next.tracking) return grundlage::fail("Die Bildspuren wurden schon verfeinert.");
    const std::vector<std::uint64_t> kept = kept_frame_indices(s);
    auto pictures = collect_frame_images(kept, state.images);
    if (!pictures) return std::unexpected(pictures.error());
    // One grey image per kept frame in the order of kept, since the refinement receives both
    // lists.
    std::vector<duzurazoruz::bildfolge::GrayImage> grey;
    for (const auto& p : *pictures) {
      auto g = to_grey_image(*p);
      if (!g) return std::unexpected(g.error());
      grey.push_back(std::move(*g));
    }
    auto refined = raumlage::refine_tracks_in_images(
        next.model, *pairs, pairs->size(), grey, series_pictures(s), kept, cancel);
    if (!refined) return std::unexpected(refined.error());
    next.model = std::move(refined->solution);
    next.tracking = std::move(refined->refinement);
  }
  return install(state, std::move(next), cancel);
}

grundlage::Result<void> adjust_series(SeriesState& state, bool restore, const grundlage::CancelFlag& cancel) {
  const Selection& s = state.selection;
  auto tracks = build_image_tracks(s);
  if (!tracks) return std::unexpected(tracks.error());
  if (!s.depth) return grundlage::fail("Zuerst die Geometrie berechnen.");
  auto pairs = tracks_for_adjustment(s, *s.depth, *tracks);
  if (!pairs) return std::unexpected(pairs.error());
  Reconstruction next = *s.depth;
  // Whether an adjustment is stored decides the branch, and restore has to agree with it:
  // adjusting twice or undoing nothing is refused.
  if (!next.adjustment) {
    if (restore) return grundlage::fail("Kein Ausgleich zum Zurücknehmen.");
    if (auto ok = cancelled(cancel); !ok) return ok;
    if (auto ok = raumlage::reconcile_path_observations(next.model, *pairs); !ok) return ok;
    const double drift = raumlage::estimate_drift_limit(next.model);
    // The first run gets shift 0, and the depth shift it caused is then measured against the
    // unadjusted model. With a limit of 0.05, a shift of 0.03 keeps this run, while -0.08 leads to
    // a second run that is given -0.08.
    auto adjusted = raumlage::adjust_bundle(next.model, *pairs, cancel, 0, drift);
    if (!adjusted) return std::unexpected(adjusted.error());
    const double shift = raumlage::measure_depth_shift(adjusted->solution, next.model);
    if (std::abs(shift) > drift) {
      // Starts again from next.model, which still holds the unadjusted solution, and replaces the
      // first run's result entirely.
      adjusted = raumlage::adjust_bundle(next.model, *pairs, cancel, shift, drift);
      if (!adjusted) return std::unexpected(adjusted.error());
    } else {
      adjusted->adjustment.unconstrained_shift = shift;  // the free run's record keeps what it measured
    }
    next.model = std::move(adjusted->solution);
    next.adjustment = std::move(adjusted->adjustment);
  } else {
    if (!restore) return grundlage::fail("Die Bildfolge wurde bereits ausgeglichen.");
    auto back = raumlage::undo_adjustment(*next.adjustment, next.model, *pairs);
    if (!back) return std::unexpected(back.error());
    next.model = std::move(*back);
    next.adjustment.reset();
  }
  next.version = 1;
  return install(state, std::move(next), cancel);
}

}  // namespace ortval::bildserie
