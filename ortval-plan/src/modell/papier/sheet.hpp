#pragma once
// A sheet is never painted directly: drawing operations append items to a list in sheet millimetres (origin
// top left, y down), which is later written as PDF, painted on screen or placed on a plan-book sheet.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::papier {

// Sheet colours.
inline constexpr std::uint32_t ink = 0x172B3B, grey = 0x536B79, teal = 0x00788C, light_rule = 0xB9C9CE,
                               pale_fill = 0xE7F4F4, warm_fill = 0xF6F2E9, light_fitting = 0x925C18,
                               tread = 0x846E53, cyan = 0x63D9DE, white = 0xFFFFFF;

struct SheetPoint {
  float x{}, y{};
  friend bool operator==(const SheetPoint&, const SheetPoint&) = default;
};

// width 0 fills the closed area of the points; any other width strokes the polyline.
struct SheetPath {
  std::vector<SheetPoint> points;
  std::uint32_t colour{};
  float width{};
  friend bool operator==(const SheetPath&, const SheetPath&) = default;
};

// x, y: the centre of the text box; angle in radians, positive from +x towards +y. The baseline lies
// 0.34 × size below the centre.
struct SheetText {
  std::string text;
  float x{}, y{}, size{};
  std::uint32_t colour{};
  float angle{};
  bool bold{};
  friend bool operator==(const SheetText&, const SheetText&) = default;
};

using SheetItem = std::variant<SheetPath, SheetText>;
using DrawingList = std::vector<SheetItem>;

// Items are painted in list order.
struct SheetPage {
  DrawingList items;
  float width{}, height{};
};

// Plan metres to sheet millimetres: ((X - origin x)·k, (Y - origin y)·k), the difference in double, the
// product in single precision.
struct SheetTransform {
  double origin_x{}, origin_y{};
  float k{};
  SheetPoint map(gebaeude::Pt p) const {
    return {static_cast<float>(p.x - origin_x) * k, static_cast<float>(p.y - origin_y) * k};
  }
};

struct SheetBox {
  float x0{}, y0{}, x1{}, y1{};
  friend bool operator==(const SheetBox&, const SheetBox&) = default;
};
using OccupiedBoxes = std::vector<SheetBox>;

struct Bounds {
  float min_x, min_y, max_x, max_y;
};

// Width from the fixed advance table (Helvetica metrics); layout never reads a font file.
float text_width_mm(std::string_view text, float size, bool bold);

// alignment -1 puts the left end at x, 0 the centre, +1 the right end.
void push_text(DrawingList& list, float x, float y, std::string text, float size, std::uint32_t colour,
               bool bold, int alignment);

// Shrunk to the maximum width down to 2.45 mm, then cut with "…"; left end at x, ink colour.
void push_fitted_text(DrawingList& list, float left_x, float y, std::string_view text, float size,
                      float maximum, bool bold);

void push_rectangle(DrawingList& list, float x0, float y0, float x1, float y1, std::uint32_t colour,
                    float width);
void push_circle(DrawingList& list, SheetPoint centre, float radius, std::uint32_t colour, float width);
void push_path(DrawingList& list, std::vector<SheetPoint> points, std::uint32_t colour, float width);
std::vector<SheetPoint> two_point_path(float x0, float y0, float x1, float y1);

void translate_items(DrawingList& list, float dx, float dy);

// Paths by their points ± half the width, texts by the corners of their turned box; NaN values skipped;
// an empty list gives (+inf, +inf, -inf, -inf).
Bounds drawing_bounds(const DrawingList& list);

// Even-odd rule, the closing edge implied.
bool point_in_sheet_polygon(const std::vector<SheetPoint>& points, float px, float py);

// Fixed-point with exactly `decimals` decimals, a decimal comma unless the sheet language is English.
std::string format_number_localized(const ausgabe::Meta& meta, double value, int decimals);

// A dimension with ticks, slashes and its value in metres; the value stands away from `reference`.
void push_dimension(DrawingList& list, const ausgabe::Meta& meta, SheetPoint start, SheetPoint end,
                    double value, std::optional<SheetPoint> reference = std::nullopt);

enum class Axis : std::uint8_t { x, y };

// The chain of wall end coordinates below (x) or left of (y) everything drawn so far, with an overall
// dimension unless the storey already dimensions that extent.
void push_dimension_chain(DrawingList& list, const std::vector<gebaeude::Item>& items,
                          const SheetTransform& transform, const ausgabe::Meta& meta, Axis axis);

}  // namespace ortval::papier
