#pragma once
// The one camera model of the survey core: a pinhole with two radial and two tangential distortion terms,
// from camera space to pixels and back, and the acceptance of a lens for its image size.
#include <array>
#include <cstdint>
#include <optional>

#include <span>

#include "Duzurazoruz/src/raumlage/lens.hpp"
#include "Duzurazoruz/src/raumlage/solution.hpp"
#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::optik {

using raumlage::Lens;
using Point2 = std::array<double, 2>;

// Nothing for a point at depth 1e-8 or less, or when the pixel overflows.
std::optional<Point2> project_to_pixel(const Lens& lens, const std::array<double, 3>& camera_point);
Point2 normalized_to_pixel(const Lens& lens, const Point2& normalized);
// The parameters are fx/L, fy/L, cx/L, cy/L, k1, k2, p1, p2 with L the longer image side.
Lens lens_from_parameters(std::uint32_t width, std::uint32_t height, const std::array<double, 8>& p);
// Newton inversion of the distortion (at most 24 steps, 1e-12 in normalised units); nothing when it does
// not converge.
std::optional<Point2> undistort_pixel(const Lens& lens, const Point2& pixel);
// Size range, parameter ranges, and a 9 × 9 grid that must undistort and distort back within 1e-6 px.
grundlage::Result<void> check_image_size(const Lens& lens);

// R·X − R·C: the point in the camera's frame, positive z in front.
raumlage::Vec3 world_to_camera(const raumlage::Pose& pose, const raumlage::Vec3& point);
raumlage::Mat3 mat3_mul(const raumlage::Mat3& left, const raumlage::Mat3& right);
// Even-odd rule; an empty polygon contains nothing.
bool point_in_polygon(std::span<const Point2> polygon, const Point2& point);

}  // namespace duzurazoruz::optik
