#pragma once
// Photos of the printed test field read for a camera calibration, from a capture original in the depot or
// from bytes chosen on disk: decoded, a grey working image for the mark search, a display image, the marks
// found and, where they can be ordered, their grid.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"
#include "ortval-plan/src/daten/kamera/messfeld/marks.hpp"

namespace ortval::aufnahme {

inline constexpr std::uint64_t max_calibration_photo_bytes = 67108864;
inline constexpr int working_image_side = 2048;
inline constexpr int display_width = 1140, display_height = 840;

struct GrayImage {
  int width{}, height{};
  std::vector<std::uint8_t> grey;
};
struct RgbImage {
  int width{}, height{};
  std::vector<std::uint8_t> rgb;
};

struct CalibrationPhotoAnalysis {
  std::string digest;
  std::uint32_t width{}, height{};
  GrayImage working;
  std::shared_ptr<const RgbImage> display;
  std::vector<kamera::MarkCandidate> marks;
  std::optional<std::vector<std::array<double, 2>>> grid;  // the 48 marks in order
  std::string hint;                                        // why there is no grid yet
};

// The decoded photo's proportions kept; at most `max_w` × `max_h`, sides at least 1.
std::pair<int, int> fitted_size(int width, int height, int max_w, int max_h);

grundlage::Result<CalibrationPhotoAnalysis> decode_calibration_photo(const std::string& bytes,
                                                                     const grundlage::CancelFlag& stop);
grundlage::Result<CalibrationPhotoAnalysis> load_capture_photo(const std::string& plan_path,
                                                               const Capture& capture,
                                                               const std::string& digest,
                                                               const grundlage::CancelFlag& stop);

}  // namespace ortval::aufnahme
