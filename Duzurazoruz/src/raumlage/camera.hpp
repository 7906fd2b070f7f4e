#pragma once
// The in-memory camera transform of the solver, the calibrated image pairs it takes in, and the small
// operations on the path records that several steps share.
#include <array>
#include <cstdint>
#include <vector>

#include "Duzurazoruz/src/raumlage/solution.hpp"

namespace duzurazoruz::raumlage {

// World to camera: a world point X lies at rotation·X + translation.
struct CameraTransform {
  Mat3 rotation{};
  Vec3 translation{};
  friend bool operator==(const CameraTransform&, const CameraTransform&) = default;
};

// One correspondence of an image pair; `index` names it in a step's rejected list.
struct Tie {
  Observation a, b;  // in the earlier and in the later image
  std::uint32_t index{};
  friend bool operator==(const Tie&, const Tie&) = default;
};

struct InputPair {
  std::vector<Tie> ties;
  Frame a, b;  // earlier and later image
  bool planar{};
  friend bool operator==(const InputPair&, const InputPair&) = default;
};

struct CameraResidual {
  std::uint64_t count{};  // sights of the camera
  double rms{};           // pixels
  std::uint32_t number{};
  double p95{};  // pixels
  friend bool operator==(const CameraResidual&, const CameraResidual&) = default;
};

Pose make_pose(const CameraTransform& transform, const Frame& frame);
Vec3 camera_center(const CameraTransform& transform);
CameraTransform identity_transform();
// `absolute` first, then `relative` with its translation scaled by s.
CameraTransform compose_scaled(const CameraTransform& relative, const CameraTransform& absolute, double s);
// One entry per pose in pose order; a pose without sights gets count 0 and zero errors.
std::vector<CameraResidual> summarize_camera_errors(const Solution& solution);
std::uint64_t count_multi_view_tracks(const Solution& solution);
// R·(X − C): a world point in the pose's camera coordinates.
Vec3 camera_point(const Pose& pose, const Vec3& world);
// A·B for rotations held column by column (nine values each).
std::array<double, 9> relative_rotation(const std::array<double, 9>& a, const std::array<double, 9>& b);
// Pixel distance of two normalised rays of one image.
double ray_gap_px(const Vec2& p, const Vec2& q, const Vec2& focal);

}  // namespace duzurazoruz::raumlage
