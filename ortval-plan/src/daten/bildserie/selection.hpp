#pragma once
// The saved state of one photo series (document section "images"): the chosen images with their quality
// and why some are left out, the links between images with their matching results, the video section, the
// lens and camera profile, and the saved reconstruction. Its compact form is fingerprinted, so it is
// byte-exact.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Duzurazoruz/src/bildfolge/pair.hpp"
#include "Duzurazoruz/src/raumlage/lens.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"
#include "ortval-plan/src/daten/bildserie/reconstruction.hpp"
#include "ortval-plan/src/daten/bildserie/serie.hpp"

namespace ortval::bildserie {

// Positions in a pair's inliers, read from an array in any order (duplicates once), written ascending.
struct Removed {
  std::set<std::uint64_t> positions;
  friend bool operator==(const Removed&, const Removed&) = default;
};

// Two images of the series by their positions in `frames`, their matching result and the matches taken
// out on review.
struct Link {
  std::uint64_t left{};
  std::uint64_t right{};
  duzurazoruz::bildfolge::Pair pair;
  Removed removed;
  friend bool operator==(const Link&, const Link&) = default;
};
constexpr auto json_record(const Link*) {
  namespace json = grundlage::json;
  return json::fields("Link",
                      json::field("left", &Link::left),
                      json::field("right", &Link::right),
                      json::field("pair", &Link::pair),
                      json::field("removed", &Link::removed));
}

// One image of the series.
struct Observation {
  std::string file;     // depot fingerprint of the source original
  std::string rgb_sha;  // fingerprint of the decoded image
  std::array<std::uint32_t, 2> original{};
  std::optional<std::uint64_t> time_ms;  // in the video; none for a photo
  duzurazoruz::bildfolge::Quality quality;
  std::optional<Rejection> reason;  // none: the image is used
  friend bool operator==(const Observation&, const Observation&) = default;
};
constexpr auto json_record(const Observation*) {
  namespace json = grundlage::json;
  return json::fields("Observation",
                      json::field("file", &Observation::file),
                      json::field("rgb_sha", &Observation::rgb_sha),
                      json::field("original", &Observation::original),
                      json::field("time_ms", &Observation::time_ms),
                      json::field("quality", &Observation::quality),
                      json::field("reason", &Observation::reason));
}

struct Selection {
  std::uint8_t version{};
  std::vector<Observation> frames;  // a position here is the image number links use
  std::vector<Link> links;
  std::optional<Clip> clip;  // none for photos
  bool more{};               // the video section held more frames than were taken
  std::optional<duzurazoruz::raumlage::Lens> lens;
  std::optional<std::string> profile;  // label of the assigned camera profile
  std::optional<Reconstruction> depth;
  bool example{};  // the built-in synthetic series
  friend bool operator==(const Selection&, const Selection&) = default;
};
constexpr auto json_record(const Selection*) {
  namespace json = grundlage::json;
  return json::fields("Selection",
                      json::field("version", &Selection::version),
                      json::field("frames", &Selection::frames),
                      json::field("links", &Selection::links),
                      json::field("clip", &Selection::clip),
                      json::field("more", &Selection::more),
                      json::field("lens", &Selection::lens),
                      json::field("profile", &Selection::profile),
                      json::field("depth", &Selection::depth, json::empty_default, json::omit_if_none),
                      json::field("example", &Selection::example));
}

// The document section "images": each series shared and read-only once taken in.
using Images = std::vector<std::shared_ptr<const Selection>>;

// SHA-256 of the compact selection.
grundlage::Result<std::string> selection_fingerprint(const Selection& selection);
// SHA-256 of "[" frames "," links "," lens-or-null "," profile-or-null "," clip-or-null "]", compact; a
// reconstruction records it as its source.
grundlage::Result<std::string> series_source_fingerprint(const Selection& selection);

// Inliers minus removed matches, not below 0.
std::uint64_t active_pairs(const Link& link);
// The frames without a rejection, ascending.
std::vector<std::uint64_t> kept_frame_indices(const Selection& selection);
// Every accepted frame's original size equals the lens size (false without a lens).
bool lens_fits_kept_frames(const Selection& selection);
bool is_video_extension(std::string_view extension);
// The capture whose stored original has this content fingerprint; later capture states win.
const aufnahme::Capture* find_capture_by_digest(const aufnahme::Media& media, std::string_view digest);
// Whether a series may be stored, solved or adopted; the first failure's message. With the capture states
// the originals are looked up as well.
grundlage::Result<void> check_series_selection(const Selection& selection,
                                               const aufnahme::Media* media = nullptr);
// The document section "images" as a JSON array of its series.
grundlage::Result<std::string> write_series_list(const Images& images, bool pretty);

// Whether a stored depth map belongs to the series' current camera path; else the message the photo series
// shows.
grundlage::Result<void> check_depth_recipe(const Selection& selection, const Reconstruction& reconstruction,
                                           const Recipe& recipe);

}  // namespace ortval::bildserie

template <>
struct grundlage::json::codec<ortval::bildserie::Removed> {
  static bool read(Reader& r, ortval::bildserie::Removed& out) {
    std::vector<std::uint64_t> list;
    if (!read_value(r, list)) return false;
    out.positions = std::set<std::uint64_t>(list.begin(), list.end());
    return true;
  }
  static bool write(Writer& w, const ortval::bildserie::Removed& v) {
    return write_value(w, std::vector<std::uint64_t>(v.positions.begin(), v.positions.end()));
  }
};
