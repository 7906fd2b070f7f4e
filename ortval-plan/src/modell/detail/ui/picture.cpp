/*
 * Builds drawings as a flat list of lines, polygons, circles and texts, and writes such a list as
 * SVG in the same order, so later items cover earlier ones. Helpers for a DetailPicture append to
 * its item list; dimension chains also record links from a text's index to a value field. Callouts
 * place their target through the frame's mapping from wall to canvas coordinates, while their text
 * columns stay at fixed canvas positions.
 */
#include "ortval-plan/src/modell/detail/ui/picture.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Grundlage/svg/document.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/xml.hpp"

namespace ortval::detail_ui {

void add_picture_polygon(DetailPicture& picture, const CanvasPt* points, std::size_t count,
                         std::uint32_t fill, std::uint32_t stroke, float width) {
  // Passes on to the item list, leaving the links untouched.
  add_picture_polygon(picture.items, points, count, fill, stroke, width);
}

void add_picture_text(DetailPicture& picture, float x, float y, std::string_view text, float size,
                      std::uint32_t colour, bool semibold, std::int8_t align) {
  add_picture_text(picture.items, x, y, text, size, colour, semibold, align);
}

void add_picture_polygon(Picture& picture, const CanvasPt* points, std::size_t count, std::uint32_t fill,
                         std::uint32_t stroke, float width) {
  // The points are copied, so callers may pass a local array.
  picture.emplace_back(Polygon{std::vector<CanvasPt>(points, points + count), fill, stroke, width});
}

void add_picture_text(Picture& picture, float x, float y, std::string_view text, float size,
                      std::uint32_t colour, bool semibold, std::int8_t align) {
  picture.emplace_back(Text{std::string(text), x, y, size, colour, semibold, align});
}

void add_picture_rect(Picture& picture, float x, float y, float w, float h, std::uint32_t fill,
                      std::uint32_t stroke, float width) {
  // The corners run round the outline; swapping two neighbours would make the shape cross itself.
  const CanvasPt corners[] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  add_picture_polygon(picture, corners, 4, fill, stroke, width);
}

void add_picture_circle(Picture& picture, CanvasPt centre, float radius, std::uint32_t fill,
                        std::uint32_t stroke, float width) {
  picture.emplace_back(Circle{centre, radius, fill, stroke, width});
}

void add_picture_line(Picture& picture, float x1, float y1, float x2, float y2, float width,
                      std::uint32_t stroke) {
  picture.emplace_back(Line{{x1, y1}, {x2, y2}, width, stroke});
}

namespace {

// Writes the shortest digits that read back as the same float, with a decimal point in every
// locale and no exponent. The buffer is ample: the largest float has 39 digits before the point.
std::string svg_number(float v) {
  char buf[64];
  auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr;
  return std::string(buf, end);
}

// Three decimals at most suffice for polygon corners, so 12.34567 is written as 12.346.
std::string svg_point(float v) {
  char buf[64];
  auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3).ptr;
  return std::string(buf, end);
}

std::string svg_colour(std::uint32_t c) {
  // Must come before the mask, which would turn the marker into an ordinary colour.
  if (c == no_colour) return "none";
  // Room for the hash sign, six digits and the terminator; the mask keeps it to six, and zeros pad
  // on the left, so 0x788c gives "#00788c".
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", c & 0xFFFFFFu);
  return buf;
}

}  // namespace

std::string write_svg_lines(const Picture& picture) {
  std::string out;
  // Each item takes one output line. A new item type needs its own branch here, as without one it
  // leaves an empty line.
  for (const auto& item : picture) {
    if (const auto* l = std::get_if<Line>(&item)) {
      out += "<line x1=\"" + svg_number(l->a.x) + "\" y1=\"" + svg_number(l->a.y) + "\" x2=\"" +
             svg_number(l->b.x) + "\" y2=\"" + svg_number(l->b.y) + "\" stroke=\"" + svg_colour(l->colour) +
             "\" stroke-width=\"" + svg_number(l->width) + "\"/>";
    } else if (const auto* p = std::get_if<Polygon>(&item)) {
      std::string points;
      for (const auto& pt : p->points)
        points += (points.empty() ? "" : " ") + svg_point(pt.x) + "," + svg_point(pt.y);
      out += "<polygon points=\"" + points + "\" fill=\"" + svg_colour(p->fill) + "\" stroke=\"" +
             svg_colour(p->stroke) + "\" stroke-width=\"" + svg_number(p->width) + "\"/>";
    } else if (const auto* c = std::get_if<Circle>(&item)) {
      out += "<circle cx=\"" + svg_number(c->centre.x) + "\" cy=\"" + svg_number(c->centre.y) + "\" r=\"" +
             svg_number(c->radius) + "\" fill=\"" + svg_colour(c->fill) + "\" stroke=\"" +
             svg_colour(c->stroke) + "\" stroke-width=\"" + svg_number(c->width) + "\"/>";
    } else if (const auto* t = std::get_if<Text>(&item)) {
      // The alignment says which part of the text sits at x; the central baseline set below makes
      // y the middle of its height.
      const char* anchor = t->align < 0 ? "start" : t->align > 0 ? "end" : "middle";
      out += "<text x=\"" + svg_number(t->x) + "\" y=\"" + svg_number(t->y) + "\" font-size=\"" +
             svg_number(t->size) + "\" font-weight=\"" + (t->semibold ? "600" : "400") +
             "\" dominant-baseline=\"central\" text-anchor=\"" + anchor + "\" fill=\"" +
             svg_colour(t->colour) + "\">" + grundlage::text::escape_xml_text(t->text) + "</text>";
    }
    out += '\n';
  }
  return out;
}

std::string format_mm(double v) {
  const double whole = std::round(v);  // halves away from zero
  // The tolerance is wider than in format_base_mm: 12.003 is written "12" here but with one
  // decimal there.
  if (std::abs(v - whole) <= 0.005) {
    char buffer[400];  // room for the widest double written without decimals
    std::snprintf(buffer, sizeof buffer, "%.0f", whole + 0.0);  // no "-0"
    return buffer;
  }
  return grundlage::text::decimal_comma(v, 1);
}

// Points are expected from left to right, as labels are only ever pushed rightwards to clear the
// one before. Each segment between neighbours gets a line and the difference of their values as
// text.
void draw_dimension_chain(DetailPicture& pic, const std::vector<ChainPoint>& points, double y, bool above,
                          const std::vector<std::int32_t>& links) {
  if (points.size() < 2) return;  // a single point measures nothing
  auto line = [&](double x0, double y0, double x1, double y1, float w, std::uint32_t c) {
    pic.items.emplace_back(Line{{float(x0), float(y0)}, {float(x1), float(y1)}, w, c});
  };
  for (const ChainPoint& p : points) {
    line(p.x, y - 6, p.x, y + 6, 0.7f, 0x7d919e);
    line(p.x - 3.6, y + 3.6, p.x + 3.6, y - 3.6, 1.45f, 0x192631);
  }
  // Starts left of the canvas so that the first label is free to move out past its segment.
  double prev_right = -100;
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    const ChainPoint a = points[k], b = points[k + 1];
    line(a.x, y, b.x, y, 0.78f, 0x455b6b);
    const std::string text = format_mm(b.value - a.value);
    // An estimate of the text width, 9 units a character plus 8: "120" counts as 35.
    const double tw = 9.0 * double(text.size()) + 8;
    double cx = (a.x + b.x) / 2;
    const bool narrow = std::abs(b.x - a.x) < tw;
    // A label too wide for an end segment moves outside the chain. With ends at 100 and 120 and
    // the text "15", the width is 26 and the centre becomes 100 - 13.52 = 86.48. In a chain of one
    // segment the left side wins.
    if (k == 0 && narrow)
      cx = a.x - 0.52 * tw;
    else if (k + 2 == points.size() && narrow)
      cx = b.x + 0.52 * tw;
    // Inner labels stay centred unless this leaves less than 5 units to the label before.
    cx = std::max(cx, prev_right + 5 + tw / 2);
    prev_right = cx + tw / 2;
    add_picture_text(pic, float(cx), float(above ? y - 12 : y + 12), text, 13, 0x192631, true, 0);
    // links may be shorter than the chain, and a negative entry means no link. The index is that
    // of the text just appended.
    if (k < links.size() && links[k] >= 0 && links[k] <= 16)
      pic.links.emplace_back(pic.items.size() - 1, std::uint64_t(links[k]));
  }
}

std::string write_svg_document(const Picture& picture, float width, float height) {
  const std::string w = svg_number(width), h = svg_number(height);
  return grundlage::svg::document(
      "width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\"",
      "\n" + write_svg_lines(picture),
      {.declaration = true, .final_newline = true});
}

// Orientation 0 takes a to the right and b upwards, 1 turns b downwards, and any other swaps the
// axes. With origin (500, 300) and scale 0.5, the point (100, 40) lands on (550, 280), (550, 320)
// and (520, 350). The sums are done in double and narrowed at the end.
CanvasPt DetailFrame::map(double a, double b) const {
  const double s = scale, ox = origin_x, oy = origin_y;
  if (orientation == 0) return {float(ox + s * a), float(oy - s * b)};
  if (orientation == 1) return {float(ox + s * a), float(oy + s * b)};
  return {float(ox + s * b), float(oy + s * a)};
}

void draw_callout(const DetailFrame& frame, bool left, float row_y, std::string_view title,
                  std::string_view subtitle, double target_a, double target_b, std::uint32_t colour) {
  constexpr std::uint32_t rule = 0x7d919e, leader = 0x455b6b, white = 0xffffff, ink = 0x192631;
  Picture& pic = frame.picture;
  // The rules of the two columns mirror each other about x 500, but swatch and text do not, since
  // the text runs to the right in both.
  const float rule_start = left ? 28 : 972, rule_end = left ? 207 : 793, leader_start = left ? 218 : 782,
              swatch = left ? 28 : 792, text_x = left ? 41 : 803, y = row_y;
  // The target is in the frame's wall coordinates, whereas row_y is already a canvas height.
  const CanvasPt t = frame.map(target_a, target_b);
  // The stub always meets the target from the column's side, even when that turns the leader back.
  const float bend = left ? t.x - 6 : t.x + 6;
  add_picture_line(pic, rule_start, y, rule_end, y, 0.72f, rule);
  add_picture_line(pic, rule_end, y, leader_start, y, 0.72f, rule);
  add_picture_line(pic, leader_start, y, bend, t.y, 0.78f, leader);
  add_picture_line(pic, bend, t.y, t.x, t.y, 0.85f, leader);
  // Drawn after the leader so that the dot covers its end.
  add_picture_circle(pic, t, 2.7f, colour, white, 0.65f);
  const CanvasPt sq[] = {{swatch, y - 17}, {swatch + 5.3f, y - 17}, {swatch + 5.3f, y - 8}, {swatch, y - 8}};
  add_picture_polygon(pic, sq, 4, colour, no_colour, 0);
  add_picture_text(pic, text_x, y - 12, title, 13.2f, ink, true, -1);
  add_picture_text(pic, text_x, y + 12.5f, subtitle, 12.25f, leader, false, -1);
}

void draw_level_marker(Picture& pic, float x, float y, std::string_view name, float level) {
  // The tip of the triangle touches the level line at x.
  const CanvasPt tri[] = {{x, y}, {x + 5, y - 8}, {x - 5, y - 8}};
  add_picture_polygon(pic, tri, 3, 0x00788c, no_colour, 0);
  add_picture_line(pic, x - 9, y, x + 163, y, 0.78f, 0x00788c);
  add_picture_text(pic, x + 7, y - 11, name, 12, 0x455b6b, false, -1);
  // Levels below half a millimetre either way keep this text; 2750 becomes 2.75 and is written
  // "+2,750 m".
  std::string text = "±0,000 m";
  // The level is a 32-bit float in metres before it is written, as the section's level texts are.
  if (!(std::abs(level) < 0.5f))
    text =
        grundlage::text::decimal_comma(double(level / 1000.0f), 3, grundlage::text::Zeros::keep, true) + " m";
  add_picture_text(pic, x + 163, y - 11, text, 12.8f, 0x192631, true, 1);
}

}  // namespace ortval::detail_ui
