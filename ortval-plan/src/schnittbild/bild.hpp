#pragma once
// What a section drawing hands to the section view and the SVG writer: the item list, its scale and the
// detail markers placed in it, and the mapping of one storey band from metres to picture units.
#include <cstdint>
#include <vector>

#include "ortval-plan/src/detail_ui/picture.hpp"

namespace ortval::schnittbild {

using detail_ui::CanvasPt;
using detail_ui::no_colour;
using detail_ui::Picture;

// The section's palette.
inline constexpr std::uint32_t kTeal = 0x00788c;
inline constexpr std::uint32_t kSlate = 0x465f6c;
inline constexpr std::uint32_t kGrey = 0x899da6;
inline constexpr std::uint32_t kInk = 0x172b37;
inline constexpr std::uint32_t kWhite = 0xffffff;

enum class DetailKind : std::uint8_t { sill = 0, reveal = 1, lintel = 2, base = 3, slab_edge = 4 };

// A placed detail marker: the circle centre, the junction its leader ends at (also the drag handle of a
// window's sill or lintel), and the drawing's picture units per metre.
struct MarkerSpot {
  std::uint32_t id{};
  float x{}, y{};
  float anchor_x{}, anchor_y{};
  float scale{};
  DetailKind kind{};
  friend bool operator==(const MarkerSpot&, const MarkerSpot&) = default;
};

struct SectionPicture {
  Picture items;
  float units_per_mm{};  // 0 when the drawing shows only a message
  std::vector<MarkerSpot> markers;
};

// One storey band: distance t along the section line maps to x = (t − centre) × scale + 500.
struct SectionTransform {
  double centre{};
  double scale{};  // picture units per metre
  double floor_y{};
  double top_y{};
  double x(double t) const { return (t - centre) * scale + 500; }
};

}  // namespace ortval::schnittbild
