/*
 * Turns the point pairs of a series' links into camera rays and uses them to prove that a stored
 * reconstruction still fits. Pixels become rays through the series lens, and each link gives one
 * track, in link order. The verification rebuilds these tracks, applies a stored refinement to
 * them and then takes the stored stages back in reverse: first the adjustment, then the
 * refinement. A project check runs this for each series, and the list helper swaps in a new
 * version of a series.
 */
#include "ortval-plan/src/daten/bildserie/spur/spur.hpp"

#include <cmath>

#include "Duzurazoruz/src/optik/projection.hpp"
#include "Duzurazoruz/src/raumlage_abgleich/abgleich.hpp"
#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"
#include "ortval-plan/src/daten/bildserie/bildmass/image_measures.hpp"

namespace ortval::bildserie {
namespace raumlage = duzurazoruz::raumlage;

// Sizes are listed for all frames, kept or not, so a frame index of the selection is also the
// index into photo_sizes.
raumlage::SeriesImages series_pictures(const Selection& s) {
  raumlage::SeriesImages out;
  out.lens = s.lens;
  for (const Observation& o : s.frames) out.photo_sizes.push_back(o.quality.size);
  return out;
}

grundlage::Result<raumlage::Vec2> image_point_ray(const Selection& s, std::uint64_t frame,
                                                  const raumlage::Vec2& pixel) {
  return raumlage::image_pixel_to_ray(series_pictures(s), frame, pixel);
}

// The lens values hold for one resolution only, so a frame of another original size is refused
// instead of being scaled from the wrong base.
grundlage::Result<FrameFocal> lookup_series_frame(const Selection& s,
                                                  const std::array<std::uint32_t, 2>& lens_size, double fx,
                                                  double fy, std::uint64_t frame) {
  if (frame >= s.frames.size()) return grundlage::fail("Bild fehlt.");
  const Observation& o = s.frames[frame];
  if (o.original != lens_size)
    return grundlage::fail("Die Auflösung stimmt nicht mit dem Kameraprofil überein.");
  // Each axis is scaled by working size over original size. With fx 3000 at a width of 4000, a
  // working width of 1600 gives 1600 * 3000 / 4000 = 1200. Frame index 0 gets number 1.
  return FrameFocal{{double(o.quality.size[0]) * fx / double(o.original[0]),
                     double(o.quality.size[1]) * fy / double(o.original[1])},
                    static_cast<std::uint32_t>(frame + 1)};
}

// Fails as a whole when there is no lens, when either frame is missing or has another resolution,
// or when one kept pixel has no ray.
grundlage::Result<LinkTrack> convert_link_matches(const Selection& s, const Link& link) {
  if (!s.lens) return grundlage::fail(kNoLensText);
  // Built once for the link; calling image_point_ray per point would rebuild the size list each
  // time.
  const raumlage::SeriesImages pictures = series_pictures(s);
  LinkTrack t;
  auto a = lookup_series_frame(s, s.lens->size, s.lens->fx, s.lens->fy, link.left);
  if (!a) return std::unexpected(a.error());
  auto b = lookup_series_frame(s, s.lens->size, s.lens->fx, s.lens->fy, link.right);
  if (!b) return std::unexpected(b.error());
  t.a = *a, t.b = *b;
  t.planar = link.pair.planar;
  for (std::size_t i = 0; i < link.pair.inliers.size(); ++i) {
    // The removed positions are indices into the inlier list, so the list itself must keep its
    // order and length.
    if (link.removed.positions.contains(i)) continue;
    const auto& m = link.pair.inliers[i];
    auto ra = raumlage::image_pixel_to_ray(pictures, link.left, m.a);
    if (!ra) return std::unexpected(ra.error());
    auto rb = raumlage::image_pixel_to_ray(pictures, link.right, m.b);
    if (!rb) return std::unexpected(rb.error());
    // The number comes from the place among all inliers, not among the kept ones. With three
    // inliers and position 1 removed, the ties carry 1 and 3, so a removal does not renumber the
    // others.
    t.ties.push_back({raumlage::Observation{m.ia, *ra, m.a},
                      raumlage::Observation{m.ib, *rb, m.b},
                      static_cast<std::uint32_t>(i + 1)});
  }
  return t;
}

// A link whose pairs are all removed still yields a track without ties, so track i belongs to link
// i. The first link that fails ends the build.
grundlage::Result<std::vector<LinkTrack>> build_image_tracks(const Selection& s) {
  if (!s.lens) return grundlage::fail(kNoLensText);
  if (auto ok = duzurazoruz::optik::check_image_size(*s.lens); !ok) return std::unexpected(ok.error());
  std::vector<LinkTrack> out;
  for (const Link& l : s.links) {
    auto t = convert_link_matches(s, l);
    if (!t) return std::unexpected(t.error());
    out.push_back(std::move(*t));
  }
  return out;
}

grundlage::Result<std::vector<LinkTrack>> tracks_for_adjustment(const Selection& s, const Reconstruction& r,
                                                                const std::vector<LinkTrack>& tracks) {
  // Without a refinement the adjustment worked on the plain tracks, which are returned as a copy.
  if (!r.tracking) return tracks;
  auto restored = raumlage::refined_pairs(*r.tracking, tracks, tracks.size());
  if (!restored) return std::unexpected(restored.error());
  const std::vector<std::uint64_t> kept = kept_frame_indices(s);
  for (const raumlage::Relink& change : r.tracking->changes) {
    // Cameras are counted among the kept frames only. If those are frames 0, 2 and 3, camera 1
    // stands for frame 2, so the index is translated before the pixel is looked up.
    if (change.camera >= kept.size()) return grundlage::fail("Bild fehlt.");
    auto ray = image_point_ray(s, kept[change.camera], change.observation.pixel);
    if (!ray) return std::unexpected(ray.error());
    // A change stores both pixel and ray, and the two must agree under the present lens. The
    // negated comparison also rejects NaN, which `> 1e-10` would let through.
    if (!(std::hypot((*ray)[0] - change.observation.ray[0], (*ray)[1] - change.observation.ray[1]) <= 1e-10))
      return grundlage::fail("Bildspur stimmt nicht mit der kalibrierten Optik überein.");
  }
  return restored;
}

// A series without a reconstruction passes. Otherwise the fingerprint is compared first, since
// replaying the stages means nothing on a different selection.
grundlage::Result<void> verify_series_reconstruction(const Selection& s) {
  if (!s.depth) return {};
  const Reconstruction& r = *s.depth;
  auto source = series_source_fingerprint(s);
  if (!source) return std::unexpected(source.error());
  if (r.version != 1 || r.source != *source)
    return grundlage::fail("Die Bildauswahl weicht vom Stand der Rekonstruktion ab.");
  auto tracks = build_image_tracks(s);
  if (!tracks) return std::unexpected(tracks.error());
  auto used = tracks_for_adjustment(s, r, *tracks);
  if (!used) return std::unexpected(used.error());
  // Holds the model as it was before the adjustment; without an adjustment that is the stored
  // model itself.
  raumlage::Solution before = r.model;
  if (!r.adjustment) {
    if (auto ok = raumlage::reconcile_path_observations(r.model, *used); !ok)
      return std::unexpected(ok.error());
  } else {
    // The adjustment ran after the refinement, so it is undone first and against the refined
    // tracks. Only its result is a fit starting point for undoing the refinement.
    auto back = raumlage::undo_adjustment(*r.adjustment, r.model, *used);
    if (!back) return std::unexpected(back.error());
    before = std::move(*back);
  }
  if (r.tracking) {
    // Uses the plain tracks, because the refinement started from them. Only success matters here;
    // the model it gives back is not used further.
    auto back = raumlage::undo_track_refinement(*r.tracking, before, *tracks, tracks->size());
    if (!back) return std::unexpected(back.error());
  }
  if (r.surface)
    if (auto ok = check_depth_recipe(s, r, *r.surface); !ok) return std::unexpected(ok.error());
  // The readings must still solve their scale on the stored path; the observations themselves are not kept.
  if (!r.measures.empty())
    if (auto scale = aufmass::image_measure_observations(r); !scale) return std::unexpected(scale.error());
  return {};
}

// `series` must not be null. Null entries of the old list are dropped along the way.
Images replace_series_in_list(const Images& images, std::shared_ptr<const Selection> series) {
  const auto same_capture = [&](const Selection& other) {
    // The clip counts too, so the same video with another start or rate is a different capture.
    // The same photos in another order are also different.
    if (other.clip != series->clip || other.frames.size() != series->frames.size()) return false;
    for (std::size_t i = 0; i < other.frames.size(); ++i)
      if (other.frames[i].file != series->frames[i].file) return false;
    return true;
  };
  Images out;
  for (const auto& s : images)
    if (s && !same_capture(*s)) out.push_back(s);
  // Moved only after the loop, because same_capture reads `series` by reference.
  out.push_back(std::move(series));
  return out;
}

// Works on the stored records and stops at the first series that fails. Null entries are skipped
// but count towards the limit of 128.
grundlage::Result<void> check_project_series(const Images& images, const aufnahme::Media& media) {
  if (images.size() > 128) return grundlage::fail("Zu viele Bildserien.");
  std::uint64_t inliers = 0;
  for (const auto& s : images) {
    if (!s) continue;
    if (auto ok = check_series_selection(*s, &media); !ok) return ok;
    if (auto ok = verify_series_reconstruction(*s); !ok) return ok;
    // Counts removed pairs as well, since they stay in the inlier list. The sum runs over all
    // series together, and exactly 250,000 still passes.
    for (const Link& l : s->links) inliers += l.pair.inliers.size();
  }
  if (inliers > 250'000) return grundlage::fail("Punktlisten zu umfangreich für diesen Projektstand.");
  return {};
}

}  // namespace ortval::bildserie
