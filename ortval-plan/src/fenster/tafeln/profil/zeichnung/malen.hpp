#pragma once
// Painting of the profile canvas: background, grid and scale bar, the storey's items and other profiles
// as context, the reference axes, the draft (or the proposal or prepared change under review) with fill,
// selection, vertices and handles, the next-edge preview with its labels, overall dimensions, error places
// and the shaping preview. The measuring parts are plain functions; the painters draw them into an ImGui
// draw list clipped to the canvas.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Geometriekern/src/profil/aenderung.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/tafeln/profil/zeichnung/ansicht.hpp"

struct ImDrawList;

namespace ortval::profil::zeichnung {

inline constexpr std::uint32_t kInk = look::col32(look::text_navy);
inline constexpr std::uint32_t kTeal = look::col32(look::teal);
inline constexpr std::uint32_t kSlate = look::col32(look::muted);
inline constexpr std::uint32_t kSlateLight = look::col32(look::profile_slate_light);
inline constexpr std::uint32_t kError = look::col32(look::warning_red);
inline constexpr std::uint32_t kShaping = look::col32(look::shaping_brown);
inline constexpr std::uint32_t kGuide = look::col32(look::guide_orange);
inline constexpr std::uint32_t kPaper = look::col32(look::pale_grey_blue);
inline constexpr std::uint32_t kFrame = look::col32(look::border_grey);
inline constexpr std::uint32_t kWhite = look::col32(look::white);

// Grid line spacing in metres: the base step (0.1 m without a grid) grown by powers of ten until the
// lines are at least 12 px apart.
double profile_grid_spacing(double view_scale, double grid_step);

struct ScaleBar {
  double metres{};
  std::string label;  // "200 mm", "2 m"
};
ScaleBar profile_scale_bar(double view_scale);

// One overall dimension in screen pixels: the measured side from a to b, its offset to the outer side,
// where the extension lines begin and end (fractions of the offset) and the text.
struct DimensionLine {
  ScreenPoint a, b;
  ScreenPoint offset;
  float extension_from{}, extension_to{};
  bool rectangle{};  // rectangle style, else the extent's
  std::string label;
};
// The two first sides of an exact rectangle, else the extent's width and depth when they fit.
std::vector<DimensionLine> overall_dimensions(const ViewMap& view, const geometriekern::Bounds& extent,
                                              const std::optional<geometriekern::Path>& outside);

// The box of a canvas label around `centre` kept 4 px inside the rectangle; none when it cannot fit or a
// coordinate is not a number.
struct LabelBox {
  float min_x{}, min_y{}, max_x{}, max_y{};
};
std::optional<LabelBox> canvas_label_box(const CanvasRect& rect, ScreenPoint centre, float text_w,
                                         float text_h);

// Each ring's polyline in screen pixels (outside first); a ring off screen or beyond 131,072 points is empty.
std::vector<std::vector<ScreenPoint>> ring_polylines(const ViewMap& view,
                                                     const geometriekern::Profile& profile);

// Where the open point row's local frame has its origin, which the canvas rings; none for a row without a
// point or on the plan's own frame.
std::optional<Point> measure_frame_ring(const ProfileEditor& editor);

// "L 1.200 mm   ·   90°" of the next edge from `from` to `to` (R for the circle's radius); angles clockwise.
std::string next_edge_label(Point from, Point to, bool circle);

// The profile with every stored point (starts, ends, arc through points, cubic handles) carried by the
// change. A preview shows where the points would go even where the result would be refused, so nothing is
// checked here.
geometriekern::Profile transform_profile_points(const geometriekern::Profile& profile,
                                                const geometriekern::Change& change);

// ---- Painters ----

void paint_profile(ImDrawList* painter, const ViewMap& view, const geometriekern::Profile& profile,
                   std::uint32_t stroke, std::optional<std::uint32_t> fill,
                   const std::optional<EdgeSelection>& selection, bool vertices);
void paint_profile_grid(ImDrawList* painter, const ViewMap& view, double grid_step);
// The overall dimensions of `extent` (of `outside` when it is an exact rectangle), each drawn when it fits.
void paint_overall_dimensions(ImDrawList* painter, const ViewMap& view, const geometriekern::Bounds& extent,
                              const std::optional<geometriekern::Path>& outside);
// Text in "Semi" on a box, held inside the canvas; nothing when it cannot fit.
void paint_canvas_label(ImDrawList* painter, const CanvasRect& rect, ScreenPoint centre,
                        const std::string& text, std::uint32_t ink, std::uint32_t background, float size);

// The whole canvas after its interaction: `frame` is what run_canvas_frame returned.
void paint_profile_canvas(ImDrawList* painter, const ProfileEditor& editor, const app::Document& project,
                          const CanvasFrame& frame, bool pointer_over);

}  // namespace ortval::profil::zeichnung
