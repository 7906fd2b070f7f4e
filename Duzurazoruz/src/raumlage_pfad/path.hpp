#pragma once
// The incremental camera path of a photo series: a chain of calibrated image pairs becomes poses,
// triangulated tracks and a report per pair, or one German message and nothing else.
#include <vector>

#include "Duzurazoruz/src/raumlage/camera.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"

namespace duzurazoruz::raumlage {

// 1 to 59 pairs with at most 75,000 ties together; the earlier frame of pair i+1 is the later of pair i.
grundlage::Result<Solution> build_camera_path(const std::vector<InputPair>& pairs,
                                              const grundlage::CancelFlag& cancel);

}  // namespace duzurazoruz::raumlage
