#pragma once
// What a photo series keeps of image matching: the acceptance measures of one image (`Quality`) and the
// two-view result of a linked pair of images (`Pair`) with its inlier matches. Pixel positions are in the
// analysed images.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace duzurazoruz::bildfolge {

// One matched pair of features between image A and image B.
struct Match {
  std::array<double, 2> a{}, b{};  // x, y in image A and in image B
  std::uint32_t ia{}, ib{};        // indexes in the two images' feature lists
  std::uint16_t distance{};        // Hamming distance of the 256-bit descriptors
  double error{};                  // residual under the pair's model; 0 fresh from matching
  friend bool operator==(const Match&, const Match&) = default;
};
constexpr auto json_record(const Match*) {
  namespace json = grundlage::json;
  return json::fields("Match",
                      json::field("a", &Match::a),
                      json::field("b", &Match::b),
                      json::field("ia", &Match::ia),
                      json::field("ib", &Match::ib),
                      json::field("distance", &Match::distance),
                      json::field("error", &Match::error));
}

using Matrix3 = std::array<std::array<double, 3>, 3>;  // row by row

struct Pair {
  std::uint32_t candidates{};  // descriptor matches before the two-view check
  std::vector<Match> inliers;
  double coverage{};  // the smaller share of the 8 × 6 raster cells hit by the inliers in A and in B
  double motion{};    // median inlier motion in pixels of image A
  std::optional<Matrix3> fundamental;  // where one was estimated
  bool planar{};                       // a homography decided the inliers
  friend bool operator==(const Pair&, const Pair&) = default;
};
constexpr auto json_record(const Pair*) {
  namespace json = grundlage::json;
  return json::fields("Pair",
                      json::field("candidates", &Pair::candidates),
                      json::field("inliers", &Pair::inliers),
                      json::field("coverage", &Pair::coverage),
                      json::field("motion", &Pair::motion),
                      json::field("fundamental", &Pair::fundamental),
                      json::field("planar", &Pair::planar));
}

// The measures an image was accepted or set aside on. Grey values run from 0 to 255.
struct Quality {
  std::array<std::uint32_t, 2> size{};  // width, height in pixels
  double focus{};                       // RMS of the four-neighbour Laplacian over the inner pixels
  double contrast{};                    // standard deviation of the grey values over the same pixels
  std::uint32_t features{};             // corners found
  double coverage{};                    // share of the 8 × 6 raster cells holding a feature
  friend bool operator==(const Quality&, const Quality&) = default;
};
constexpr auto json_record(const Quality*) {
  namespace json = grundlage::json;
  return json::fields("Quality",
                      json::field("size", &Quality::size),
                      json::field("focus", &Quality::focus),
                      json::field("contrast", &Quality::contrast),
                      json::field("features", &Quality::features),
                      json::field("coverage", &Quality::coverage));
}

}  // namespace duzurazoruz::bildfolge
