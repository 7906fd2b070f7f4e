#pragma once
// The storey stamp: a small plan thumbnail of one storey with its slab outline, wall axes, corner points and
// the stair opening that reaches it from below. Large storeys draw their wall axes from one cached raster.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::ebenen::stempel {

using gebaeude::Items;
using gebaeude::Pt;

// From this many items on, a storey with an outline draws its walls from the raster.
inline constexpr std::size_t raster_min_items = 2000;

struct Rgb {
  std::uint8_t r, g, b;
};
inline constexpr Rgb background_colour = look::rgb_as<Rgb>(look::pale_grey_blue),
                     outline_fill_colour = look::rgb_as<Rgb>(look::pale_teal),
                     wall_colour = look::rgb_as<Rgb>(look::muted),
                     accent_colour = look::rgb_as<Rgb>(look::teal);

struct StampBounds {
  Pt min, max;
};
// Over every outline point and wall end point; a NaN coordinate leaves the bounds as they are.
StampBounds stamp_bounds(const std::vector<Pt>& outline, const Items& items);

// Model to thumbnail: (p − centre) × scale + the rectangle's centre; y grows downwards as in the plan.
struct StampView {
  double centre_x{}, centre_y{};
  float scale{};  // points per metre
  friend bool operator==(const StampView&, const StampView&) = default;
};
std::pair<float, float> to_screen(const StampView& view, Pt p, float rect_centre_x, float rect_centre_y);

// The view of vector mode: extents below 0.1 m count as 0.1 m, 16 and 14 points of margin.
StampView vector_view(const std::vector<Pt>& outline, const Items& items, float width, float height);

// The opening of the first stair that arrives at the active storey; none on storey 0.
std::optional<bezug::Box> stamp_stair_opening(const gebaeude::House& house);

struct WallSegment {
  double ax, ay, bx, by;
  friend bool operator==(const WallSegment&, const WallSegment&) = default;
};
std::vector<WallSegment> wall_segments(const Items& items);

struct StampImage {
  int width{}, height{};
  std::vector<std::uint8_t> rgba;  // row by row from the top, transparent where no wall runs
};
// Twice the thumbnail's size in pixels (2 … 1024 each way), walls drawn with a 2 × 2 brush.
std::pair<StampImage, StampView> rasterise_wall_axes(const std::vector<WallSegment>& walls,
                                                     const std::vector<Pt>& outline, float width,
                                                     float height);

// The cached raster and what it was built from.
struct StampRaster {
  std::uintptr_t texture{};
  std::shared_ptr<void> texture_owner;
  std::vector<WallSegment> walls;
  std::vector<Pt> outline;
  float width{}, height{};
  StampView view;
};
// Same size, the same outline points and the same walls in item order, all compared exactly.
bool raster_reusable(const StampRaster& entry, const std::vector<WallSegment>& walls,
                     const std::vector<Pt>& outline, float width, float height);

}  // namespace ortval::ebenen::stempel
