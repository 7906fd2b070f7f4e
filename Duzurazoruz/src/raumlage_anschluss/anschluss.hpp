#pragma once
// Attaching the later image of a further pair to the camera path: the scale of the two-view estimate from
// the tracks the earlier image already sees, then a robust pose fit on their reprojection errors.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "Duzurazoruz/src/raumlage/camera.hpp"

namespace duzurazoruz::raumlage {

struct Attachment {
  CameraTransform transform;  // of the later camera
  std::uint64_t common{};     // correspondences kept in the second pass
};

// `earlier` maps a feature of the earlier image to its track; `relative` maps earlier-camera coordinates
// to later-camera coordinates. Nothing when the attachment is not safe.
std::optional<Attachment> attach_images_to_path(const InputPair& pair, const std::vector<Track>& tracks,
                                                const std::map<std::uint32_t, std::size_t>& earlier,
                                                const CameraTransform& previous,
                                                const CameraTransform& relative);

}  // namespace duzurazoruz::raumlage
