/*
 * Grows a chain of camera poses and a set of triangulated tracks one image pair at a time. A pair
 * is oriented on its own, its relative pose is attached to the path through tracks already known
 * from the shared frame, and its ties then extend those tracks or found new ones. The table from
 * feature number to track index is handed from one pair to the next and carries that link.
 * Rejected ties are only recorded, while a failing pair ends the whole build with an error.
 */
#include "Duzurazoruz/src/raumlage_pfad/path.hpp"

#include <map>
#include <string>

#include "Duzurazoruz/src/raumlage/paar/paar.hpp"
#include "Duzurazoruz/src/raumlage/triangulation.hpp"
#include "Duzurazoruz/src/raumlage/vec.hpp"
#include "Duzurazoruz/src/raumlage_abgleich/abgleich.hpp"
#include "Duzurazoruz/src/raumlage_anschluss/anschluss.hpp"

namespace duzurazoruz::raumlage {
namespace {

constexpr const char* kNoLinkText =
    "Kein sicherer Anschluss zur bisherigen Kamerabahn. Mehr Zwischenbilder mit gemeinsamer Sicht oder eine "
    "andere Auswahl verwenden.";
constexpr const char* kPlanarText =
    "Nahezu ebene Zuordnung oder Drehung. Weitere Aufnahmen mit Perspektivwechsel wählen.";

std::unexpected<grundlage::Message> pair_failure(const InputPair& p, const std::string& text) {
  return grundlage::fail("Bild " + std::to_string(p.a.number) + " → " + std::to_string(p.b.number) + " · " +
                         text);
}

}  // namespace

grundlage::Result<Solution> build_camera_path(const std::vector<InputPair>& pairs,
                                              const grundlage::CancelFlag& cancel) {
  std::size_t ties = 0;
  for (const InputPair& p : pairs) ties += p.ties.size();
  if (pairs.empty() || pairs.size() > 59 || ties > 75'000) return grundlage::fail(kPairText);
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
  std::vector<CameraTransform> transforms{identity_transform()};
  std::vector<Frame> frames{pairs[0].a};
  std::vector<Track> tracks;
  std::vector<Step> steps;
  // Maps a feature number in the shared frame g to its track. Indices are stored because
  // references into `tracks` would dangle when the vector grows.
  std::map<std::uint32_t, std::size_t> earlier;
  for (std::size_t g = 0; g < pairs.size(); ++g) {
    const InputPair& pair = pairs[g];
    if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
    if (auto ok = check_input_pair(pair); !ok) return std::unexpected(ok.error());
    if (pair.a != frames[g]) return grundlage::fail(kPairText);
    if (pair.planar) return pair_failure(pair, kPlanarText);
    const auto rel = orient_image_pair(pair, cancel);
    if (!rel) return pair_failure(pair, rel.error().text);
    const CameraTransform relative{rel->rotation, rel->translation};
    CameraTransform next = relative;
    std::uint64_t common = 0;
    // The first pair defines the path's coordinate system and unit of length, so its relative pose
    // is used as it is; later pairs need the existing tracks to fit in.
    if (g > 0) {
      const auto att = attach_images_to_path(pair, tracks, earlier, transforms[g], relative);
      if (!att) return pair_failure(pair, kNoLinkText);
      next = att->transform;
      common = att->common;
    }
    // Distance between neighbouring camera centres in path units. The negated test also refuses
    // NaN.
    const double scale = vec::norm(vec::sub(camera_center(transforms[g]), camera_center(next)));
    if (!(scale >= 0.004 && scale <= 200)) return pair_failure(pair, kNoLinkText);
    frames.push_back(pair.b);
    transforms.push_back(next);
    Step step;
    step.first = pair.a.number;
    step.last = pair.b.number;
    step.links = pair.ties.size();
    step.common = common;
    step.scale = scale;
    step.initial_positive = rel->positive;
    step.median_angle = rel->median_angle;
    step.inserted = 0;
    step.extended = 0;
    std::map<std::uint32_t, std::size_t> later;
    for (const Tie& tie : pair.ties) {
      std::expected<Track, Reason> made = std::unexpected(Reason::Angle);
      const auto it = earlier.find(tie.a.feature);
      const bool extends = it != earlier.end();
      if (extends) {
        // Works on a copy, so a failed triangulation leaves the stored track with its previous
        // sights. A tie rejected here also stays out of `later`, so the same feature in the next
        // pair starts a new track.
        std::vector<Sight> sights = tracks[it->second].views;
        if (ray_gap_px(sights.back().image.ray, tie.a.ray, pair.a.focal) > 2.6) {
          step.rejected.push_back({tie.index, Reason::Inconsistent});
          continue;
        }
        sights.push_back(Sight{g + 1, tie.b, 0.0});
        made = triangulate_track(transforms, frames, std::move(sights));
      } else {
        made = triangulate_track(transforms, frames, {Sight{g, tie.a, 0.0}, Sight{g + 1, tie.b, 0.0}});
      }
      if (!made) {
        step.rejected.push_back({tie.index, made.error()});
        continue;
      }
      if (extends) {
        tracks[it->second] = std::move(*made);
        later[tie.b.feature] = it->second;
        ++step.extended;
      } else {
        later[tie.b.feature] = tracks.size();
        tracks.push_back(std::move(*made));
        ++step.inserted;
      }
    }
    // `later` counts the features of frame g+1 that now have a track. At least a third of the ties
    // must survive: with 100 ties, 33 fail since 99 < 100, and 34 pass.
    const std::size_t n = later.size();
    if (n < 12 || 3 * n < step.links.value || (g > 0 && step.extended.value < 8))
      return pair_failure(pair, kNoLinkText);
    earlier = std::move(later);
    steps.push_back(std::move(step));
  }
  Solution out;
  for (std::size_t i = 0; i < transforms.size(); ++i)
    out.poses.push_back(make_pose(transforms[i], frames[i]));
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
  out.points = std::move(tracks);
  out.steps = std::move(steps);
  return out;
}

}  // namespace duzurazoruz::raumlage
