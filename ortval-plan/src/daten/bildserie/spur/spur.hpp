#pragma once
// The image tracks of a photo series (every link's kept point pairs with the rays the series lens gives
// them), the tracks the adjustment used, and the proof that a stored reconstruction still belongs to its
// series.
#include <array>
#include <cstdint>
#include <vector>

#include "Duzurazoruz/src/raumlage/camera.hpp"
#include "Duzurazoruz/src/raumlage_spur/spur.hpp"
#include "ortval-plan/src/daten/bildserie/selection.hpp"

namespace ortval::bildserie {

// One frame's focal lengths scaled to its analysed image, with its number (index + 1).
using FrameFocal = duzurazoruz::raumlage::Frame;
// One kept point pair of an image pair as camera rays, numbered by its place among all inliers.
using TrackPair = duzurazoruz::raumlage::Tie;
// The image track of one link: the survey core's calibrated image pair, one track pair per kept match.
using LinkTrack = duzurazoruz::raumlage::InputPair;

inline constexpr const char* kNoLensText = "Unter Optik zuerst ein passendes Kameraprofil zuweisen.";

// What the survey core reads of the series' pictures: its lens and every frame's working size.
duzurazoruz::raumlage::SeriesImages series_pictures(const Selection& selection);
// The normalised ray of a pixel of a frame's working image.
grundlage::Result<duzurazoruz::raumlage::Vec2> image_point_ray(const Selection& selection,
                                                               std::uint64_t frame,
                                                               const duzurazoruz::raumlage::Vec2& pixel);
// The lens focal lengths (given for the lens size) scaled to the frame's analysed image; "Bild fehlt." or the
// resolution message when the frame does not exist or was not taken at the lens size.
grundlage::Result<FrameFocal> lookup_series_frame(const Selection& selection,
                                                  const std::array<std::uint32_t, 2>& lens_size, double fx,
                                                  double fy, std::uint64_t frame);
grundlage::Result<LinkTrack> convert_link_matches(const Selection& selection, const Link& link);
grundlage::Result<std::vector<LinkTrack>> build_image_tracks(const Selection& selection);
// With a stored track refinement: the tracks with the refined observations, each checked against the lens.
grundlage::Result<std::vector<LinkTrack>> tracks_for_adjustment(const Selection& selection,
                                                                const Reconstruction& reconstruction,
                                                                const std::vector<LinkTrack>& tracks);
// Replays the stored stages of the series' reconstruction; nothing when there is none.
grundlage::Result<void> verify_series_reconstruction(const Selection& selection);
// The list without the entries that show the same capture (same clip, same source file at every frame),
// followed by the series; the entries that stay are shared.
Images replace_series_in_list(const Images& images, std::shared_ptr<const Selection> series);
// Every series of a project with its originals, and the size of all their point lists.
grundlage::Result<void> check_project_series(const Images& images, const aufnahme::Media& media);

}  // namespace ortval::bildserie
