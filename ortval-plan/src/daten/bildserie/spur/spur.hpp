#pragma once
// The image tracks of a photo series (every link's kept point pairs with the rays the series lens gives
// them), the tracks the adjustment used, and the proof that a stored reconstruction still belongs to its
// series.
#include <cstdint>
#include <vector>

#include "Duzurazoruz/src/raumlage/camera.hpp"
#include "Duzurazoruz/src/raumlage_spur/spur.hpp"
#include "ortval-plan/src/daten/bildserie/selection.hpp"

namespace ortval::bildserie {

// The image track of one link: the survey core's calibrated image pair, one tie per kept match.
using LinkTrack = duzurazoruz::raumlage::InputPair;
using TrackPair = duzurazoruz::raumlage::Tie;

inline constexpr const char* kNoLensText = "Unter Optik zuerst ein passendes Kameraprofil zuweisen.";

// What the survey core reads of the series' pictures: its lens and every frame's working size.
duzurazoruz::raumlage::SeriesImages series_pictures(const Selection& selection);
// The normalised ray of a pixel of a frame's working image.
grundlage::Result<duzurazoruz::raumlage::Vec2> image_point_ray(const Selection& selection, std::uint64_t frame,
                                                                const duzurazoruz::raumlage::Vec2& pixel);
grundlage::Result<LinkTrack> track_link(const Selection& selection, const Link& link);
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
