#pragma once
// Track refinement: the third and later sights of a track are measured again in the grey images by patch
// alignment against its first sight; the changed observations are kept as a record that can be applied to
// pairs and solutions, checked again and taken back.
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "Duzurazoruz/src/bildfolge/image.hpp"
#include "Duzurazoruz/src/raumlage/camera.hpp"
#include "Duzurazoruz/src/raumlage/lens.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/json/json.hpp"

namespace duzurazoruz::raumlage {

inline constexpr const char* kRefinementText =
    "Die verfeinerte Spur passt nicht zu den ursprünglichen Punktpaaren.";

// One changed observation: same feature, new ray and pixel.
struct Relink {
  std::uint64_t point{};   // track index
  std::uint64_t camera{};  // pose index
  Observation observation;
  friend bool operator==(const Relink&, const Relink&) = default;
};
constexpr auto json_record(const Relink*) {
  namespace json = grundlage::json;
  return json::fields("Relink",
                      json::field("point", &Relink::point),
                      json::field("camera", &Relink::camera),
                      json::field("observation", &Relink::observation));
}

struct Refinement {
  std::vector<Relink> changes;                            // track order, then sight order
  std::vector<std::pair<std::uint64_t, Track>> original;  // touched tracks before, ascending
  std::uint8_t version{};
  friend bool operator==(const Refinement&, const Refinement&) = default;
};
constexpr auto json_record(const Refinement*) {
  namespace json = grundlage::json;
  return json::fields("Refinement",
                      json::field("version", &Refinement::version),
                      json::field("changes", &Refinement::changes),
                      json::field("original", &Refinement::original));
}

// What track refinement reads of the photo series: its lens and the pixel size of every photo.
struct SeriesImages {
  std::optional<Lens> lens;
  std::vector<std::array<std::uint32_t, 2>> photo_sizes;  // width, height per photo of the series
};

struct RefinedPath {
  Solution solution;
  Refinement refinement;
};

// `images` and `series_index` hold one entry per pose.
grundlage::Result<RefinedPath> refine_tracks_in_images(
    const Solution& solution, const std::vector<InputPair>& pairs, std::size_t pair_count,
    const std::vector<bildfolge::GrayImage>& images, const SeriesImages& series,
    const std::vector<std::uint64_t>& series_index, const grundlage::CancelFlag& cancel);
std::optional<Vec2> match_point_between_images(const bildfolge::GrayImage& a, const bildfolge::GrayImage& b,
                                               const Vec2& point, const Vec2& start);
grundlage::Result<Vec2> image_pixel_to_ray(const SeriesImages& series, std::uint64_t photo,
                                           const Vec2& pixel);

grundlage::Result<std::vector<InputPair>> apply_relinks_to_pairs(const std::vector<InputPair>& pairs,
                                                                 std::size_t pair_count,
                                                                 const std::vector<Relink>& relinks);
grundlage::Result<Solution> apply_relinks_to_solution(const Solution& solution,
                                                      const std::vector<InputPair>& pairs,
                                                      std::size_t pair_count,
                                                      const std::vector<Relink>& relinks);
grundlage::Result<std::vector<InputPair>> refined_pairs(const Refinement& refinement,
                                                        const std::vector<InputPair>& pairs,
                                                        std::size_t pair_count);
// `pairs` are the unrefined pairs the refinement was made from.
grundlage::Result<Solution> undo_track_refinement(const Refinement& refinement, const Solution& solution,
                                                  const std::vector<InputPair>& pairs,
                                                  std::size_t pair_count);

}  // namespace duzurazoruz::raumlage
