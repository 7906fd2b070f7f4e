#pragma once
// Guards of the camera path: the check of one input pair, the proof that a stored solution agrees exactly
// with the pairs it came from, and the small geometric helpers the adjustment shares.
#include <cstdint>
#include <optional>
#include <vector>

#include "Duzurazoruz/src/raumlage/camera.hpp"
#include "Duzurazoruz/src/raumlage/lens.hpp"
#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::raumlage {

inline constexpr const char* kMismatchText =
    "Kamerabahn, Punktbeobachtungen und Bildauswahl passen nicht zusammen. Die Raumtiefe erneut berechnen.";
inline constexpr const char* kPairText = "Die kalibrierten Bildpaare sind unvollständig oder ungültig.";

bool observation_in_range(const Observation& o);
grundlage::Result<void> check_input_pair(const InputPair& pair);
// Nothing when gauge, frames, steps, tracks and the use of every kept tie agree exactly.
grundlage::Result<void> reconcile_path_observations(const Solution& solution,
                                                    const std::vector<InputPair>& pairs);

CameraTransform pose_transform(const Pose& pose);
std::vector<CameraTransform> pose_transforms(const std::vector<Pose>& poses);
// Pixels; nothing for a point at depth 1e-8 or less.
std::optional<double> reprojection_error(const CameraTransform& t, const Vec3& point, const Vec2& ray,
                                         const Vec2& focal);
// The unit viewing direction of a ray in the world frame.
Vec3 ray_direction(const CameraTransform& t, const Vec2& ray);
// The lens for working images of another pixel size; both lenses must pass the image-size check.
grundlage::Result<Lens> rescale_lens(const Lens& lens, std::uint32_t width, std::uint32_t height);

}  // namespace duzurazoruz::raumlage
