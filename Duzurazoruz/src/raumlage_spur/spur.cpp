/*
 * Measures later sights of existing tracks again in the images and carries the accepted changes as
 * a list of relinks. Refinement collects relinks track by track, then applies them to pairs and
 * solution together, with poses held fixed and the touched tracks triangulated anew. Undo runs the
 * same application again on the restored tracks and compares the outcome with the given solution,
 * so both directions depend on identical limits and order. Pairs passed in are the unrefined ones
 * throughout; nothing is changed in place, and a failed check yields an error instead of a partial
 * result.
 */
#include "Duzurazoruz/src/raumlage_spur/spur.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "Duzurazoruz/src/bildfolge/zuordnung/matching.hpp"
#include "Duzurazoruz/src/optik/projection.hpp"
#include "Duzurazoruz/src/raumlage/triangulation.hpp"
#include "Duzurazoruz/src/raumlage/vec.hpp"
#include "Duzurazoruz/src/raumlage_abgleich/abgleich.hpp"

namespace duzurazoruz::raumlage {
namespace {

using grundlage::fail;

std::unexpected<grundlage::Message> refused() {
  return fail(kRefinementText);
}

bool plausible(const Observation& o) {
  return observation_in_range(o);
}

}  // namespace

// Accepts a match only if the way back confirms it: the point found in B must correlate with at
// least 0.86 and, aligned back into A, land within 0.38 px of the start. The comparisons are
// negated so that NaN is refused.
std::optional<Vec2> match_point_between_images(const bildfolge::GrayImage& A, const bildfolge::GrayImage& B,
                                               const Vec2& a, const Vec2& b0) {
  const auto b = bildfolge::refine_match_subpixel(A, B, a, b0);
  if (!b) return std::nullopt;
  const auto corr = bildfolge::patch_correlation(A, B, a, *b, 0.0);
  if (!corr || !(*corr >= 0.86)) return std::nullopt;
  const auto back = bildfolge::refine_match_subpixel(B, A, *b, a);
  if (!back || !(std::hypot((*back)[0] - a[0], (*back)[1] - a[1]) <= 0.38)) return std::nullopt;
  return *b;
}

grundlage::Result<Vec2> image_pixel_to_ray(const SeriesImages& series, std::uint64_t i, const Vec2& px) {
  if (!series.lens) return fail("Kameraprofil fehlt.");
  if (i >= series.photo_sizes.size()) return fail("Bild fehlt.");
  const double w = series.photo_sizes[i][0], h = series.photo_sizes[i][1];
  // Lower edge inclusive, upper edge exclusive. A photo with width or height 0 accepts no pixel,
  // which also keeps the divisions below from dividing by zero.
  const auto inside = [](double v, double limit) { return std::isfinite(v) && v >= 0 && v < limit; };
  if (!inside(px[0], w) || !inside(px[1], h)) return fail("Bildpunkt liegt außerhalb der Aufnahme.");
  const Lens& lens = *series.lens;
  // The lens may be calibrated at another size, so pixels are scaled first: x = 500 in a 2000 px
  // wide photo becomes 1000 for a lens size of 4000.
  const auto ray = optik::undistort_pixel(lens, {px[0] * lens.size[0] / w, px[1] * lens.size[1] / h});
  if (!ray) return fail("Das Kameraprofil ist im Bildbereich nicht eindeutig umkehrbar.");
  return Vec2{(*ray)[0], (*ray)[1]};
}

grundlage::Result<RefinedPath> refine_tracks_in_images(
    const Solution& solution, const std::vector<InputPair>& pairs, std::size_t pair_count,
    const std::vector<bildfolge::GrayImage>& images, const SeriesImages& series,
    const std::vector<std::uint64_t>& series_index, const grundlage::CancelFlag& cancel) {
  if (auto ok = reconcile_path_observations(solution, pairs); !ok) return std::unexpected(ok.error());
  // A short series index would be read past its end; it is refused like a short image list.
  if (images.size() != solution.poses.size() || series_index.size() < solution.poses.size())
    return fail(kPairText);
  const std::vector<CameraTransform> T = pose_transforms(solution.poses);
  std::vector<Frame> frames;
  for (const Pose& p : solution.poses) frames.push_back(p.frame);
  std::vector<Relink> relinks;
  for (std::size_t p = 0; p < solution.points.size(); ++p) {
    if (p % 64 == 0)
      if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
    const Track& track = solution.points[p];
    if (track.views.size() < 3) continue;
    const std::size_t c0 = track.views[0].camera;
    const Vec2 u0 = track.views[0].image.pixel;
    std::vector<Sight> sights = track.views;
    const std::size_t L = relinks.size();
    // The first sight is the fixed reference and the second stays untouched too, so changes start
    // at camera 2 or later, as apply_relinks_to_pairs demands.
    for (std::size_t k = 2; k < sights.size(); ++k) {
      Sight& s = sights[k];
      const std::size_t c = s.camera;
      const auto v = match_point_between_images(images.at(c0), images.at(c), u0, s.image.pixel);
      if (!v) continue;
      const double d = std::hypot((*v)[0] - s.image.pixel[0], (*v)[1] - s.image.pixel[1]);
      // An unmoved point gives no relink. The upper limits of 2.6 px here and 4 px for the ray are
      // the ones apply_relinks_to_pairs tests again, so they must change together.
      if (!(d >= 1e-8 && d <= 2.6)) continue;
      const auto r = image_pixel_to_ray(series, series_index.at(c), *v);
      if (!r) continue;
      if (ray_gap_px(*r, s.image.ray, frames[c].focal) > 4) continue;
      s.image.ray = *r;
      s.image.pixel = *v;
      relinks.push_back(Relink{p, c, Observation{s.image.feature, *r, *v}});
    }
    // A track's changes stand or fall together. The new peak must be below the larger of the old
    // one and 1.6: with an old peak of 1.2, 1.5 is accepted; with 2.0, 1.9 is accepted and 2.0 is
    // not.
    if (relinks.size() > L) {
      const auto again = triangulate_track(T, frames, sights);
      if (!again || !(again->peak < std::max(track.peak, 1.6))) relinks.resize(L);
    }
  }
  if (relinks.empty()) return fail("Keine über mehrere Bilder wiedererkannten Punkte zu verfeinern.");
  Refinement ref;
  ref.version = 1;
  std::set<std::size_t> touched;
  // The set removes duplicates and sorts, giving the ascending order that undo_track_refinement
  // compares entry by entry.
  for (const Relink& r : relinks) touched.insert(r.point);
  for (std::size_t p : touched) ref.original.emplace_back(p, solution.points[p]);
  auto refined = apply_relinks_to_solution(solution, pairs, pair_count, relinks);
  if (!refined) return std::unexpected(refined.error());
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
  ref.changes = std::move(relinks);
  return RefinedPath{std::move(*refined), std::move(ref)};
}

grundlage::Result<std::vector<InputPair>> apply_relinks_to_pairs(const std::vector<InputPair>& pairs,
                                                                 std::size_t k,
                                                                 const std::vector<Relink>& relinks) {
  if (k < 1 || k > 59 || relinks.empty() || relinks.size() > 75'000 || pairs.size() < k) return refused();
  std::vector<InputPair> out = pairs;
  // One slot per camera 0 to k, since k pairs join k + 1 frames. A point may change once per
  // camera, and so may a feature.
  std::vector<std::map<std::uint32_t, Observation>> by_camera(k + 1);
  std::set<std::pair<std::size_t, std::size_t>> seen;
  for (const Relink& r : relinks) {
    if (r.camera < 2 || r.camera > k) return refused();
    if (!plausible(r.observation)) return refused();
    if (!seen.insert({r.point, r.camera}).second) return refused();
    if (!by_camera[r.camera].emplace(r.observation.feature, r.observation).second) return refused();
  }
  std::size_t replaced = 0;
  for (std::size_t j = 0; j < k; ++j)
    for (Tie& tie : out[j].ties) {
      // An inner frame is the later one of pair j-1 and the earlier one of pair j, so both copies
      // must change. Only the later side is counted: a relink for camera 3 changes tie.b in
      // out[2], counted, and tie.a in out[3], not counted.
      if (const auto it = by_camera[j].find(tie.a.feature); it != by_camera[j].end()) tie.a = it->second;
      if (const auto it = by_camera[j + 1].find(tie.b.feature); it != by_camera[j + 1].end()) {
        const Observation& o = it->second;
        if (!(std::hypot(o.pixel[0] - tie.b.pixel[0], o.pixel[1] - tie.b.pixel[1]) <= 2.6) ||
            !(ray_gap_px(o.ray, tie.b.ray, out[j].b.focal) <= 4))
          return refused();
        tie.b = o;
        ++replaced;
      }
    }
  // A lower count means that a relink matched no tie.
  if (replaced != relinks.size()) return refused();
  return out;
}

grundlage::Result<Solution> apply_relinks_to_solution(const Solution& solution,
                                                      const std::vector<InputPair>& pairs, std::size_t count,
                                                      const std::vector<Relink>& relinks) {
  if (auto ok = reconcile_path_observations(solution, pairs); !ok) return std::unexpected(ok.error());
  auto new_pairs = apply_relinks_to_pairs(pairs, count, relinks);
  if (!new_pairs) return std::unexpected(new_pairs.error());
  const std::vector<CameraTransform> T = pose_transforms(solution.poses);
  std::vector<Frame> frames;
  for (const Pose& p : solution.poses) frames.push_back(p.frame);
  Solution out = solution;
  std::set<std::size_t> touched;
  for (const Relink& r : relinks) {
    if (r.point >= out.points.size() || out.points[r.point].views.size() <= 2) return refused();
    std::vector<Sight>& views = out.points[r.point].views;
    auto it = std::find_if(
        views.begin() + 2, views.end(), [&](const Sight& s) { return s.camera.value == r.camera; });
    if (it == views.end() || it->image.feature != r.observation.feature) return refused();
    it->image.ray = r.observation.ray;
    it->image.pixel = r.observation.pixel;
    touched.insert(r.point);
  }
  // Triangulated only after all relinks are in, so a track with several changed sights is solved
  // once from its final observations.
  for (std::size_t p : touched) {
    auto t = triangulate_track(T, frames, out.points[p].views);
    if (!t) return refused();
    out.points[p] = std::move(*t);
  }
  if (auto ok = reconcile_path_observations(out, *new_pairs); !ok) return std::unexpected(ok.error());
  return out;
}

grundlage::Result<std::vector<InputPair>> refined_pairs(const Refinement& refinement,
                                                        const std::vector<InputPair>& pairs,
                                                        std::size_t count) {
  if (refinement.version != 1) return refused();
  return apply_relinks_to_pairs(pairs, count, refinement.changes);
}

grundlage::Result<Solution> undo_track_refinement(const Refinement& ref, const Solution& solution,
                                                  const std::vector<InputPair>& pairs, std::size_t count) {
  if (ref.version != 1) return refused();
  auto new_pairs = apply_relinks_to_pairs(pairs, count, ref.changes);
  if (!new_pairs) return std::unexpected(new_pairs.error());
  if (auto ok = reconcile_path_observations(solution, *new_pairs); !ok) return std::unexpected(ok.error());
  std::set<std::size_t> points;
  for (const Relink& r : ref.changes) points.insert(r.point);
  // The originals must name exactly the changed tracks, in ascending order, or parts of the
  // solution would be overwritten or left refined.
  if (points.size() != ref.original.size()) return refused();
  std::size_t i = 0;
  for (std::size_t p : points)
    if (ref.original[i++].first != p) return refused();
  Solution restored = solution;
  for (const auto& [p, track] : ref.original) {
    if (p >= restored.points.size()) return refused();
    restored.points[p] = track;
  }
  // Replaying the changes on the restored tracks must reproduce the given solution: positions
  // within 1e-7, observations exactly. The replay starts by reconciling the restored tracks with
  // the unrefined pairs, which tests the stored originals as well.
  auto again = apply_relinks_to_solution(restored, pairs, count, ref.changes);
  if (!again) return std::unexpected(again.error());
  for (std::size_t j = 0; j < std::min(again->points.size(), solution.points.size()); ++j) {
    const Track& a = again->points[j];
    const Track& b = solution.points[j];
    if (!(vec::norm(vec::sub(a.xyz, b.xyz)) <= 1e-7) || a.views.size() != b.views.size()) return refused();
    for (std::size_t k = 0; k < a.views.size(); ++k) {
      const Sight& x = a.views[k];
      const Sight& y = b.views[k];
      if (x.camera.value != y.camera.value || x.image.feature != y.image.feature ||
          x.image.ray != y.image.ray || x.image.pixel != y.image.pixel)
        return refused();
    }
  }
  return restored;
}

}  // namespace duzurazoruz::raumlage
