#pragma once
// Least-squares intersection of the viewing rays of a track's sights, with the checks that decide whether
// they make a point.
#include <expected>
#include <vector>

#include "Duzurazoruz/src/raumlage/camera.hpp"

namespace duzurazoruz::raumlage {

// Every sight's camera must index both lists. On success the sights become the track's views with their
// errors; a ray angle below 0.5°, a singular system or a point beyond 1e6 gives Angle, depth ≤ 1e-8 Behind,
// an error above 2.2 px Projection.
std::expected<Track, Reason> triangulate_track(const std::vector<CameraTransform>& transforms,
                                               const std::vector<Frame>& frames, std::vector<Sight> sights);

}  // namespace duzurazoruz::raumlage
