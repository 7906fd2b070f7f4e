/*
 * Turns text, rectangles and circles into items appended to a drawing list, and measures, shifts
 * and hit-tests such geometry. Text is laid out from a built-in table of character widths, which
 * the text functions and drawing_bounds share through text_width_mm, so a measured box agrees with
 * the placed text. Rectangles and circles become point paths that go through push_path. Nothing is
 * kept between calls: the list passed in carries the whole result.
 */
#include "ortval-plan/src/modell/papier/sheet.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::papier {
namespace {

// Advance in thousandths of the size.
int advance(char32_t c, bool bold) {
  auto both = [&](int regular, int heavy) { return bold ? heavy : regular; };
  switch (c) {
    case U' ':
    case U',':
    case U'.':
    case U'/':
    case U'I':
    case U'\\':
    case U'·':
      return 278;
    case U'!':
    case U':':
    case U';':
    case U'f':
    case U't':
      return both(278, 333);
    case U'(':
    case U')':
    case U'-':
    case U'²':
      return 333;
    case U'r':
      return both(333, 389);
    case U'i':
    case U'j':
    case U'l':
    case U'ì':
    case U'í':
    case U'î':
    case U'ï':
      return both(222, 278);
    case U'z':
      return 500;
    case U'J':
    case U'c':
    case U'k':
    case U's':
    case U'v':
    case U'x':
    case U'y':
    case U'ç':
      return both(500, 556);
    case U'L':
    case U'b':
    case U'd':
    case U'g':
    case U'h':
    case U'n':
    case U'o':
    case U'p':
    case U'q':
    case U'u':
    case U'ò':
    case U'ó':
    case U'ô':
    case U'õ':
    case U'ö':
    case U'ù':
    case U'ú':
    case U'û':
    case U'ü':
      return both(556, 611);
    case U'+':
    case U'=':
    case U'±':
    case U'×':
      return 584;
    case U'F':
    case U'T':
    case U'Z':
      return 611;
    case U'E':
    case U'P':
    case U'S':
    case U'V':
    case U'Y':
    case U'Ÿ':
    case U'È':
    case U'É':
    case U'Ê':
    case U'Ë':
      return 667;
    case U'A':
    case U'B':
    case U'K':
    case U'X':
    case U'À':
    case U'Á':
    case U'Â':
    case U'Ã':
    case U'Ä':
    case U'Å':
      return both(667, 722);
    case U'C':
    case U'D':
    case U'H':
    case U'N':
    case U'R':
    case U'U':
    case U'Ç':
    case U'Ñ':
    case U'Ù':
    case U'Ú':
    case U'Û':
    case U'Ü':
      return 722;
    case U'w':
      return both(722, 778);
    case U'G':
    case U'O':
    case U'Q':
    case U'Ø':
    case U'Ò':
    case U'Ó':
    case U'Ô':
    case U'Õ':
    case U'Ö':
      return 778;
    case U'M':
      return 833;
    case U'm':
      return both(833, 889);
    case U'%':
      return 889;
    case U'W':
    case U'œ':
      return 944;
    case U'@':
      return both(1015, 975);
    case U'Œ':
    case U'—':
    case U'…':
      return 1000;
    default:
      // Digits, a, e and their accented forms land here, as does any character without an entry,
      // including the U+FFFD that stands for a malformed byte.
      return 556;
  }
}

// Code points of a text; a malformed byte counts as one character of the default width.
template <class F>
void each_code_point(std::string_view text, F&& f) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t n = grundlage::text::decode_utf8(text, i, c);
    // A result of 0 marks a malformed byte; stepping by 1 then keeps the loop moving. The callback
    // still gets the original byte, so copied text stays unchanged.
    if (n == 0) {
      c = 0xFFFD;
      n = 1;
    }
    f(c, text.substr(i, n));
    i += n;
  }
}

void widen(Bounds& b, float x, float y) {
  // Each coordinate is tested by itself, so a NaN in x still lets y count.
  if (!std::isnan(x)) {
    b.min_x = std::min(b.min_x, x);
    b.max_x = std::max(b.max_x, x);
  }
  if (!std::isnan(y)) {
    b.min_y = std::min(b.min_y, y);
    b.max_y = std::max(b.max_y, y);
  }
}

}  // namespace

float text_width_mm(std::string_view text, float size, bool bold) {
  // Summed as whole thousandths and scaled once at the end. "10 m" at size 4 gives 556 + 556 + 278
  // + 833 = 2223, so 8.892 mm.
  long sum = 0;
  each_code_point(text, [&](char32_t c, std::string_view) { sum += advance(c, bold); });
  return size * static_cast<float>(sum) / 1000.0f;
}

void push_text(DrawingList& list, float x, float y, std::string text, float size, std::uint32_t colour,
               bool bold, int alignment) {
  // Measured before the text is moved into the item. SheetText stores the centre, so for a width
  // of 8 and x = 100, alignment -1 stores 104 and +1 stores 96.
  const float w = text_width_mm(text, size, bold);
  list.emplace_back(
      SheetText{std::move(text), x - static_cast<float>(alignment) * w / 2.0f, y, size, colour, 0.0f, bold});
}

void push_fitted_text(DrawingList& list, float left_x, float y, std::string_view text, float size,
                      float maximum, bool bold) {
  const std::string_view trimmed = grundlage::text::trim_white_space(text);
  const float w = text_width_mm(trimmed, size, bold);
  // Width grows in proportion to size, so one division finds the fit: size 4, width 50 and maximum
  // 40 give 3.2. The floor of 0.01 avoids dividing by zero for empty text.
  float f = size * maximum / std::max(w, 0.01f);
  // Text is not enlarged to fill the space; the negated comparison also catches a NaN.
  if (!(f <= size)) f = size;
  f = std::max(f, 2.45f);
  std::string out(trimmed);
  if (text_width_mm(out, f, bold) > maximum) {
    out.clear();
    long kept = 0;  // advance sum of what is kept
    bool stop = false;
    each_code_point(trimmed, [&](char32_t c, std::string_view bytes) {
      if (stop) return;
      // 1.9 × f is the room still needed before another character is taken: the "…" uses 1.0 × f
      // of it, which leaves 0.9 × f for the character.
      if (f * static_cast<float>(kept) / 1000.0f + 1.9f * f > maximum) {
        stop = true;
        return;
      }
      out.append(bytes);
      kept += advance(c, bold);
    });
    out += "…";
  }
  // Measured again because the size and the text may both have changed; the centre must follow
  // from what is really drawn.
  const float width = text_width_mm(out, f, bold);
  list.emplace_back(SheetText{std::move(out), left_x + width / 2.0f, y, f, ink, 0.0f, bold});
}

void push_path(DrawingList& list, std::vector<SheetPoint> points, std::uint32_t colour, float width) {
  list.emplace_back(SheetPath{std::move(points), colour, width});
}

void push_rectangle(DrawingList& list, float x0, float y0, float x1, float y1, std::uint32_t colour,
                    float width) {
  // The first corner is repeated so that a stroked outline closes.
  push_path(list, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}, colour, width);
}

void push_circle(DrawingList& list, SheetPoint centre, float radius, std::uint32_t colour, float width) {
  const double segments = std::ceil(3.0 * static_cast<double>(radius));
  // Radius 2 gives 20 segments, radius 10 gives 30, and large circles stop at 360. NaN is handled
  // first because converting it to int is undefined.
  const int n = std::isnan(segments) ? 20 : static_cast<int>(std::clamp(segments, 20.0, 360.0));
  std::vector<SheetPoint> points;
  points.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * M_PI * i / n;
    points.push_back({centre.x + radius * static_cast<float>(std::cos(a)),
                      centre.y + radius * static_cast<float>(std::sin(a))});
  }
  // Copying the first point closes the ring exactly, without the rounding a computed full turn
  // would bring.
  points.push_back(points.front());
  push_path(list, std::move(points), colour, width);
}

std::vector<SheetPoint> two_point_path(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y1}};
}

void translate_items(DrawingList& list, float dx, float dy) {
  for (SheetItem& item : list) {
    if (auto* path = std::get_if<SheetPath>(&item)) {
      for (SheetPoint& p : path->points) {
        p.x += dx;
        p.y += dy;
      }
    } else {
      // Anything that is not a path is taken as text; a third alternative in SheetItem would make
      // std::get throw here.
      auto& text = std::get<SheetText>(item);
      text.x += dx;
      text.y += dy;
    }
  }
}

Bounds drawing_bounds(const DrawingList& list) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  // The inverted start values let the first real coordinate replace both limits.
  Bounds b{inf, inf, -inf, -inf};
  for (const SheetItem& item : list) {
    if (const auto* path = std::get_if<SheetPath>(&item)) {
      const float h = path->width / 2.0f;
      for (const SheetPoint& p : path->points) {
        widen(b, p.x - h, p.y - h);
        widen(b, p.x + h, p.y + h);
      }
    } else {
      const auto& t = std::get<SheetText>(item);
      const float hw = text_width_mm(t.text, t.size, t.bold) / 2.0f, hh = 0.65f * t.size;
      const float c = std::cos(t.angle), s = std::sin(t.angle);
      // Turns the four corners around the text centre. With half extents 10 and 1.3 and a quarter
      // turn, the box reaches 1.3 in x and 10 in y.
      for (const float u : {-hw, hw})
        for (const float v : {-hh, hh}) widen(b, t.x + c * u - s * v, t.y + s * u + c * v);
    }
  }
  return b;
}

bool point_in_sheet_polygon(const std::vector<SheetPoint>& points, float px, float py) {
  bool inside = false;
  // j trails i by one and starts at the last point, which supplies the closing edge. For an empty
  // list its start value wraps around, but the loop body does not run and the result is false.
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const SheetPoint& a = points[j];
    const SheetPoint& b = points[i];
    // An edge counts when exactly one of its ends lies beyond py, so a vertex shared by two edges
    // is not counted twice on a crossing. Horizontal edges fail this test, which also keeps the
    // division away from zero.
    if ((py < b.y) != (py < a.y) && px < a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

std::string format_number_localized(const ausgabe::Meta& meta, double value, int decimals) {
  decimals = std::clamp(decimals, 0, 9);
  if (std::size_t(meta.lang) != 2) return grundlage::text::decimal_comma(value, decimals);
  // The longest output is a sign, 309 digits, the point and 9 decimals, 320 characters; the clamp
  // on decimals keeps that bound.
  char buffer[400];  // room for the largest double in fixed-point form
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

}  // namespace ortval::papier
