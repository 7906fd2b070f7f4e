#pragma once
// The result of the camera path of a photo series: camera poses, triangulated points with the views that see
// them, and the log of the steps that built the path. Every key is required; the stored key order is the
// order of each declaration below, not the member order.
//
// Frames: the solution's world frame is the camera frame of its first image. Camera coordinates have x along
// the pixel columns, y along the rows and z forward; a world point P lies at R·(P − center) in a camera.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace duzurazoruz::raumlage {

using Vec2 = std::array<double, 2>;
using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;  // row by row

// The image a camera belongs to.
struct Frame {
  Vec2 focal{};            // fx, fy in pixels for this image
  std::uint32_t number{};  // the image's number in the photo series
  friend bool operator==(const Frame&, const Frame&) = default;
};
constexpr auto json_record(const Frame*) {
  namespace json = grundlage::json;
  return json::fields("Frame", json::field("number", &Frame::number), json::field("focal", &Frame::focal));
}

// One solved camera.
struct Pose {
  Frame frame;
  Vec3 center{};    // camera centre in the world frame
  Mat3 rotation{};  // R, world to camera
  friend bool operator==(const Pose&, const Pose&) = default;
};
constexpr auto json_record(const Pose*) {
  namespace json = grundlage::json;
  return json::fields("Pose",
                      json::field("frame", &Pose::frame),
                      json::field("center", &Pose::center),
                      json::field("rotation", &Pose::rotation));
}

// One image feature as the solver sees it.
struct Observation {
  std::uint32_t feature{};  // index in its image's feature list
  Vec2 ray{};               // (x/z, y/z) with the distortion removed
  Vec2 pixel{};             // u, v as measured
  friend bool operator==(const Observation&, const Observation&) = default;
};
constexpr auto json_record(const Observation*) {
  namespace json = grundlage::json;
  return json::fields("Observation",
                      json::field("feature", &Observation::feature),
                      json::field("ray", &Observation::ray),
                      json::field("pixel", &Observation::pixel));
}

// One camera's view of a point.
struct Sight {
  grundlage::json::usize camera;  // index into Solution::poses; not checked against it here
  Observation image;
  double error{};  // reprojection error in pixels
  friend bool operator==(const Sight&, const Sight&) = default;
};
constexpr auto json_record(const Sight*) {
  namespace json = grundlage::json;
  return json::fields("Sight",
                      json::field("camera", &Sight::camera),
                      json::field("image", &Sight::image),
                      json::field("error", &Sight::error));
}

// One triangulated point.
struct Track {
  std::vector<Sight> views;
  Vec3 xyz{};      // world frame
  double angle{};  // largest angle between two counted viewing rays, degrees
  double peak{};   // largest reprojection error among the counted views, pixels
  friend bool operator==(const Track&, const Track&) = default;
};
constexpr auto json_record(const Track*) {
  namespace json = grundlage::json;
  return json::fields("Track",
                      json::field("xyz", &Track::xyz),
                      json::field("views", &Track::views),
                      json::field("angle", &Track::angle),
                      json::field("peak", &Track::peak));
}

// Why a candidate point was not taken.
enum class Reason : std::uint8_t { Behind, Angle, Projection, Inconsistent };
constexpr auto json_enumeration(const Reason*) {
  return grundlage::json::names<Reason>("Reason",
                                        {{Reason::Behind, "Behind"},
                                         {Reason::Angle, "Angle"},
                                         {Reason::Projection, "Projection"},
                                         {Reason::Inconsistent, "Inconsistent"}});
}

// One step of the incremental camera path: the pair of frames it joins and what it did.
struct Step {
  using usize = grundlage::json::usize;
  std::vector<std::pair<std::uint32_t, Reason>> rejected;  // [candidate number, reason], written as arrays
  usize links, common;
  double scale{};  // distance of the two camera centres, path units
  usize initial_positive;
  double median_angle{};  // degrees
  usize inserted, extended;
  std::uint32_t first{}, last{};  // frame numbers
  friend bool operator==(const Step&, const Step&) = default;
};
constexpr auto json_record(const Step*) {
  namespace json = grundlage::json;
  return json::fields("Step",
                      json::field("first", &Step::first),
                      json::field("last", &Step::last),
                      json::field("links", &Step::links),
                      json::field("common", &Step::common),
                      json::field("scale", &Step::scale),
                      json::field("initial_positive", &Step::initial_positive),
                      json::field("median_angle", &Step::median_angle),
                      json::field("inserted", &Step::inserted),
                      json::field("extended", &Step::extended),
                      json::field("rejected", &Step::rejected));
}

struct Solution {
  std::vector<Pose> poses;  // cameras are referred to by their index here
  std::vector<Track> points;
  std::vector<Step> steps;  // in the order they were made
  friend bool operator==(const Solution&, const Solution&) = default;
};
constexpr auto json_record(const Solution*) {
  namespace json = grundlage::json;
  return json::fields("Solution",
                      json::field("poses", &Solution::poses),
                      json::field("points", &Solution::points),
                      json::field("steps", &Solution::steps));
}

}  // namespace duzurazoruz::raumlage
