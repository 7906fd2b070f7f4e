#pragma once
// The printed test field (an A4 sheet with 8 × 6 black marks on a 25 mm grid), the dark round marks found
// in a grey photo, and their order in the grid: automatically or from four corners picked by hand.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/kamera/profile.hpp"

namespace ortval::kamera {

inline constexpr const char* test_field_file_name = "Messfeld.svg";

// The sheet for printing, exactly as saved.
std::string test_field_svg();

// One dark blob: its weighted centre and its pixel count, both in the full-size photo.
struct MarkCandidate {
  double x{}, y{};
  double area{};
  friend bool operator==(const MarkCandidate&, const MarkCandidate&) = default;
};

// `grey` holds width × height bytes row by row; `full_size` is the photo's own size, which the grey image
// may be a reduction of.
grundlage::Result<std::vector<MarkCandidate>> detect_field_marks(std::span<const std::uint8_t> grey,
                                                                 int width, int height,
                                                                 std::array<std::uint32_t, 2> full_size);

// Top left, top right, bottom right, bottom left → the 48 centres in mark order.
grundlage::Result<std::vector<std::array<double, 2>>> match_grid_to_corners(
    const std::array<std::array<double, 2>, 4>& corners, const std::vector<MarkCandidate>& candidates);

// On success the photo's centres hold the 48 marks and the photo passes its check; else they are empty.
grundlage::Result<void> assign_field_grid(Photo& photo, const std::vector<MarkCandidate>& candidates);

}  // namespace ortval::kamera
