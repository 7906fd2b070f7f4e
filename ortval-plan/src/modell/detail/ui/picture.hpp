#pragma once
// The drawing list the detail drawings fill and the editor pane, the preview cards, the section output and
// the check runs read: lines, polygons, circles and texts in canvas units (y downwards), with links from
// text items to the build-up value they show.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ortval::detail_ui {

// 0xRRGGBB; all bits set is no colour.
inline constexpr std::uint32_t no_colour = 0xFFFFFFFFu;

struct CanvasPt {
  float x{}, y{};
  friend bool operator==(const CanvasPt&, const CanvasPt&) = default;
};

struct Line {
  CanvasPt a, b;
  float width{};
  std::uint32_t colour{};
  friend bool operator==(const Line&, const Line&) = default;
};
struct Polygon {
  std::vector<CanvasPt> points;
  std::uint32_t fill{}, stroke{};
  float width{};
  friend bool operator==(const Polygon&, const Polygon&) = default;
};
struct Circle {
  CanvasPt centre;
  float radius{};
  std::uint32_t fill{}, stroke{};
  float width{};
  friend bool operator==(const Circle&, const Circle&) = default;
};
// align: −1 start, 0 middle, 1 end; texts are centred vertically on y.
struct Text {
  std::string text;
  float x{}, y{}, size{};
  std::uint32_t colour{};
  bool semibold{};
  std::int8_t align{};
  friend bool operator==(const Text&, const Text&) = default;
};
using PictureItem = std::variant<Line, Polygon, Circle, Text>;
// The items in drawing order: a later item lies over an earlier one. Producers only append.
using Picture = std::vector<PictureItem>;

// The build-up values in their fixed numbering; a link ties a text item to one of them.
enum BuildupField : std::uint8_t {
  field_outside = 0,
  field_insulation = 1,
  field_core = 2,
  field_inside = 3,
  field_frame = 4,
  field_recess = 5,
  field_gap = 6,
  field_overlap = 7,
  field_glass = 8,
  field_projection = 9,
  field_slope = 10,
};

struct DetailPicture {
  std::vector<PictureItem> items;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> links;  // item index, BuildupField
  float scale{};                                               // canvas units per millimetre
  friend bool operator==(const DetailPicture&, const DetailPicture&) = default;
};

void add_picture_polygon(DetailPicture& picture, const CanvasPt* points, std::size_t count,
                         std::uint32_t fill, std::uint32_t stroke, float width);
void add_picture_text(DetailPicture& picture, float x, float y, std::string_view text, float size,
                      std::uint32_t colour, bool semibold, std::int8_t align);
// The same adders on a bare item list; nothing is checked or clipped.
void add_picture_polygon(Picture& picture, const CanvasPt* points, std::size_t count, std::uint32_t fill,
                         std::uint32_t stroke, float width);
void add_picture_text(Picture& picture, float x, float y, std::string_view text, float size,
                      std::uint32_t colour, bool semibold, std::int8_t align);
// Corners (x, y), (x + w, y), (x + w, y + h), (x, y + h) in this order.
void add_picture_rect(Picture& picture, float x, float y, float w, float h, std::uint32_t fill,
                      std::uint32_t stroke, float width);
void add_picture_circle(Picture& picture, CanvasPt centre, float radius, std::uint32_t fill,
                        std::uint32_t stroke, float width);
void add_picture_line(Picture& picture, float x1, float y1, float x2, float y2, float width,
                      std::uint32_t stroke);

// One SVG element per item, each followed by a line feed: numbers as the shortest decimal that reads back to
// the same float, polygon points with three decimals, colours as "#rrggbb" or "none".
std::string write_svg_lines(const Picture& picture);
// A whole SVG document of the given size in picture units: the XML declaration, the svg root with its
// view box, and the items of `write_svg_lines` inside it.
std::string write_svg_document(const Picture& picture, float width, float height);

// Millimetres: no decimals within 0.005 of a whole number, else one; a decimal comma (48, 7,5).
std::string format_mm(double value);

// Ticks and slashes at each point (canvas x, value in mm), then per segment its line and the difference of
// its values, above or below the line, pushed right so that no two texts overlap; links for fields ≤ 16.
struct ChainPoint {
  double x{}, value{};
};
inline constexpr std::int32_t no_link = -1;
void draw_dimension_chain(DetailPicture& picture, const std::vector<ChainPoint>& points, double y, bool above,
                          const std::vector<std::int32_t>& links);

// How a junction drawing maps its detail coordinates (a, b) in millimetres onto its picture.
// orientation 0: (ox + s·a, oy − s·b), heights upward; 1: (ox + s·a, oy + s·b); any other: the axes swapped,
// (ox + s·b, oy + s·a).
struct DetailFrame {
  Picture& picture;
  float origin_x{}, origin_y{};
  float scale{};  // picture units per millimetre
  std::uint8_t orientation{};
  CanvasPt map(double a, double b) const;
};

// Labels the detail point (a, b) from the text column at the left (x 28 to 218) or right (x 782 to 972)
// edge: rule, leader with a 6-unit stub from the column's side, dot, colour swatch, title and subtitle.
// Always appends exactly eight items.
void draw_callout(const DetailFrame& frame, bool left, float row_y, std::string_view title,
                  std::string_view subtitle, double target_a, double target_b, std::uint32_t colour);

// A teal triangle whose tip (x, y) points down onto a level line, the name and the level (mm) as "+0,900 m"
// or "±0,000 m". Always appends exactly four items.
void draw_level_marker(Picture& picture, float x, float y, std::string_view name, float level);

}  // namespace ortval::detail_ui
