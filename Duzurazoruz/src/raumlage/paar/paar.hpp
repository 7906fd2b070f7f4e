#pragma once
// The two-view estimate of a calibrated image pair: rotation and baseline direction of the later camera
// in the earlier camera's frame, found from the ties alone, deterministic for equal input.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Duzurazoruz/src/raumlage/camera.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"

namespace duzurazoruz::raumlage {

inline constexpr const char* kRotationText =
    "Fast reine Drehung oder zu geringe Basis. Seitlich versetzte Aufnahmen mit gemeinsam sichtbarer Tiefe "
    "wählen.";

// Earlier-image ray a and later-image ray b of one tie.
struct RayPair {
  Vec2 a{}, b{};
};

struct RelativePose {
  Mat3 rotation{};
  Vec3 translation{};  // unit length
  double median_angle{};
  std::uint64_t positive{};
};

struct PoseChoice {
  bool found{};
  Mat3 rotation{};
  Vec3 translation{};
  double median_angle{};
  std::uint64_t positive{};
};

Mat3 rotation_from_vector(const Vec3& w);
// Robust five-parameter fit of Sampson distances (pixels, with the mean focal f); returns its input when
// no step lowers the cost.
std::pair<Mat3, Vec3> refine_relative_pose(const Mat3& R, const Vec3& t, const std::vector<RayPair>& rays,
                                           double f);
grundlage::Result<RelativePose> orient_image_pair(const InputPair& pair, const grundlage::CancelFlag& cancel);
bool is_pure_rotation(const std::vector<RayPair>& rays, double f);
std::optional<Mat3> fit_pair_matrix(const std::vector<RayPair>& rays);
std::optional<std::pair<Mat3, Vec3>> decompose_essential(const Mat3& E);
double score_relative_pose(const Mat3& E, const std::vector<RayPair>& rays, double f);
PoseChoice choose_pose_by_cheirality(const Mat3& R, const Vec3& t, const std::vector<RayPair>& rays,
                                     double f);

}  // namespace duzurazoruz::raumlage
