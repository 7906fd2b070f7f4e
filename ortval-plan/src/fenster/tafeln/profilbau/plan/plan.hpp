#pragma once
// The flat cross-section of a profile body on screen: plan points mapped into a rectangle (metres, X right
// and Y down, no mirroring), the body's profiles filled and outlined with an optional rotation axis and a
// width dimension, dimension lines with millimetre labels, and the labels on a light backing box. The
// measuring parts are plain functions; the painters draw into an ImGui draw list.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Geometriekern/src/profil/profil.hpp"

struct ImDrawList;

namespace ortval::profilbau::plan {

struct ScreenPoint {
  float x{}, y{};
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};
struct ScreenRect {
  float min_x{}, min_y{}, max_x{}, max_y{};
};

struct PlanView {
  geometriekern::Point center;
  double scale = 1;  // pixels per metre
  ScreenRect rect;
  ScreenPoint pan;
};

std::vector<ScreenPoint> points_to_screen(std::span<const geometriekern::Point> points, const PlanView& view);
// The path flattened at 0.2 px (at most 65,536 points) and mapped; none when it cannot be flattened.
std::optional<std::vector<ScreenPoint>> path_to_screen(const geometriekern::Path& path, const PlanView& view);

// The scale paint_profile_plan uses: the rectangle less its margins over the bounds, times the zoom.
double profile_plan_scale(const ScreenRect& rect, const geometriekern::Bounds& bounds, double zoom);

// Where paint_dimension_line puts its label: the anchor and whether it is anchored on its left edge.
struct DimensionLabel {
  ScreenPoint anchor;
  bool left_anchored{};
  std::string text;
};
// None when the ends are closer than 48 px.
std::optional<DimensionLabel> dimension_label_place(ScreenPoint a, ScreenPoint b, ScreenPoint offset,
                                                    double metres);

enum class Anchor : std::uint8_t { Start, Centre, End };

// The profiles filled inside their rings (holes stay open) and every ring outlined `stroke` px wide.
void paint_section_faces(ImDrawList* painter, const PlanView& view,
                         std::span<const geometriekern::Profile> profiles, std::uint32_t fill,
                         std::uint32_t outline, float stroke);

void draw_cut_label(ImDrawList* painter, ScreenPoint at, Anchor horizontal, Anchor vertical,
                    const std::string& text, std::uint32_t colour);
void paint_dimension_line(ImDrawList* painter, ScreenPoint a, ScreenPoint b, ScreenPoint offset,
                          double metres);
// Returns the scale used.
double paint_profile_plan(ImDrawList* painter, const ScreenRect& rect, const geometriekern::Bounds& bounds,
                          std::span<const geometriekern::Profile> profiles, std::optional<double> axis_x,
                          ScreenPoint pan, double zoom, bool selected);

}  // namespace ortval::profilbau::plan
