#pragma once
// What a section drawing hands to the section view and the SVG writer: the item list, its scale and the
// detail markers placed in it, and the mapping of one storey band from metres to picture units.
#include <cstdint>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/detail/ui/picture.hpp"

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

// One storey band: distance t along the section line maps to x = (t − centre) × scale + 500, a height h
// above the finished floor to y = floor y − h × scale. The difference and the height are narrowed to the
// picture's 32-bit floats before they are scaled, so every painter of a band lands on the same values.
struct SectionTransform {
  double centre{};
  float scale{};  // picture units per metre
  float floor_y{};
  float top_y{};
  float x(double t) const { return float(t - centre) * scale + 500.f; }
  float y(double h) const { return floor_y - float(h) * scale; }
};

// The section painters' drawing calls, in picture units given as doubles.
namespace draw {
inline void line(Picture& p, double x1, double y1, double x2, double y2, double w, std::uint32_t c) {
  detail_ui::add_picture_line(p, float(x1), float(y1), float(x2), float(y2), float(w), c);
}
inline void rect(Picture& p, double x, double y, double w, double h, std::uint32_t fill, std::uint32_t stroke,
                 double width) {
  detail_ui::add_picture_rect(p, float(x), float(y), float(w), float(h), fill, stroke, float(width));
}
inline void text(Picture& p, double x, double y, const std::string& t, double size, std::uint32_t c,
                 bool bold, std::int8_t anchor = 0) {
  detail_ui::add_picture_text(p, float(x), float(y), t, float(size), c, bold, anchor);
}
}  // namespace draw

}  // namespace ortval::schnittbild
