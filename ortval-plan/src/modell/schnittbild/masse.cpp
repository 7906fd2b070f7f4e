/*
 * Formats lengths and levels and draws the dimensions and room labels of the section. Text widths
 * are not measured here but estimated from the number of code points, and that estimate decides
 * whether a label fits, moves aside or is left out. The height dimension and the chain both take
 * their texts from format_section_metres, so equal lengths read alike in both.
 */
#include "ortval-plan/src/modell/schnittbild/masse.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::schnittbild {
namespace {

using namespace draw;

std::string fixed(double v, int decimals) {
  return grundlage::text::decimal_comma(v, decimals);
}

void oblique(Picture& p, double x, double y, double d = 3.6) {
  line(p, x - d, y + d, x + d, y - d, 1.45, kInk);
}

}  // namespace

std::string format_section_metres(double metres) {
  // Rounding to millimetres comes first, so 2.4996 becomes 2.5 and gets two decimals. The
  // tolerance below takes up the binary error in cents.
  const double mm = std::round(metres * 1000) / 1000;
  const double cents = mm * 100;
  return fixed(mm, std::abs(cents - std::round(cents)) <= 1e-5 ? 2 : 3);
}

std::string format_section_level(double metres) {
  // Catches small values before the signed format could print a zero with a plus or minus.
  if (std::abs(metres) < 0.0005) return "±0,000";
  return grundlage::text::decimal_comma(metres, 3, grundlage::text::Zeros::keep, true);
}

void draw_height_dimension(Picture& p, double x, double y1, double y2, double value, bool highlighted) {
  if (!(y2 - y1 >= 0.1)) return;
  const std::uint32_t colour = highlighted ? kTeal : kSlate;
  line(p, x, y1, x, y2, 0.85, colour);
  for (double y : {y1, y2}) {
    line(p, x - 6, y, x + 5, y, 0.7, kGrey);
    oblique(p, x, y);
  }
  if (y2 - y1 >= 16) {
    const double mid = (y1 + y2) / 2;
    // The white field breaks the line behind the text; at 15 units high it just fits into the 16
    // asked for above.
    detail_ui::add_picture_rect(p, float(x - 18), float(mid - 7.5), 36, 15, kWhite, no_colour, 0);
    text(p, x, mid, format_section_metres(value), 11.8, colour, true);
  }
}

void draw_dimension_chain(Picture& p, const SectionTransform& tr, std::vector<double> d, double o) {
  std::ranges::sort(d, [](double a, double b) { return std::strong_order(a, b) < 0; });
  std::vector<double> merged;
  // Compares with the last value kept, not the last one seen: 0, 0.0003 and 2.5 become 0 and 2.5,
  // so no segment of practically zero length is labelled.
  for (double v : d)
    if (merged.empty() || !(v - merged.back() < 5e-4)) merged.push_back(v);
  if (merged.size() < 2) return;
  std::vector<double> xs;
  for (double v : merged) xs.push_back(tr.x(v));
  for (double x : xs) {
    line(p, x, 388 + o, x, 410 + o, 0.65, kGrey);
    line(p, x, 400 + o, x, 412 + o, 0.7, kSlate);
    oblique(p, x, 406 + o);
  }
  line(p, xs.front(), 406 + o, xs.back(), 406 + o, 0.8, kSlate);
  double previous_right = -1e300;
  for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
    const std::string t = format_section_metres(merged[k + 1] - merged[k]);
    const double b = 7.7 * double(grundlage::text::code_points(t)) + 6;
    double cx;
    // A text wider than its segment moves outside the chain if the segment is the first or last,
    // otherwise it is dropped. "2,50" counts as 4 · 7.7 + 6 = 36.8 wide; the shift of 0.6 b leaves
    // a tenth of b clear of the end.
    if (xs[k + 1] - xs[k] > b)
      cx = (xs[k] + xs[k + 1]) / 2;
    else if (k == 0)
      cx = xs.front() - 0.6 * b;
    else if (k + 2 == xs.size())
      cx = xs.back() + 0.6 * b;
    else
      continue;
    if (cx - b / 2 <= previous_right) continue;
    text(p, cx, 395 + o, t, 12, kInk, true);
    previous_right = cx + b / 2;
  }
  if (xs.size() > 2) {
    for (double x : {xs.front(), xs.back()}) {
      line(p, x, 412 + o, x, 445 + o, 0.7, kGrey);
      line(p, x, 433 + o, x, 445 + o, 0.7, kSlate);
      oblique(p, x, 439 + o);
    }
    line(p, xs.front(), 439 + o, xs.back(), 439 + o, 0.9, kSlate);
    text(p,
         (xs.front() + xs.back()) / 2,
         426 + o,
         format_section_metres(merged.back() - merged.front()) + " m",
         13,
         kInk,
         true);
  }
}

void place_room_labels(Picture& p, const kontrolle::SectionCut& cut, const RoomNames& names,
                       const SectionTransform& tr, bool highlighted, const std::vector<Range>& soft,
                       const std::vector<PlacedLabel>& placed, const std::vector<Range>& hard) {
  const double band = tr.floor_y - tr.top_y;
  if (!(band >= 24)) return;
  const double mid = (tr.floor_y + tr.top_y) / 2;
  for (const kontrolle::CutRoom& room : cut.rooms) {
    std::string name;
    if (auto found = names.find(room.number); found != names.end()) {
      name = found->second;
    } else {
      char buf[32];
      std::snprintf(buf, sizeof buf, "R %02llu", static_cast<unsigned long long>(room.number));
      name = buf;
    }
    const double left = tr.x(room.from), right = tr.x(room.to);
    double width = 7.7 * double(grundlage::text::code_points(name)) + 10;
    std::string area;
    if (band >= 54 && right - left > 92 && room.net == 1) {
      area = fixed(room.area, 2) + " m²";
      width = std::max({width, 8.6 * double(grundlage::text::code_points(area)) + 10, 82.0});
    }
    // Half the label's height, as the rectangle below is twice as high; width is the full one.
    const double height = area.empty() ? 9 : 20;
    // A width raised by the area counts here too: if name and area do not fit together, the name
    // is not tried alone.
    if (width + 8 > right - left) continue;
    const auto x =
        find_wide_label_slot(left, right, width, height, mid, (left + right) / 2, hard, soft, placed);
    if (!x) continue;
    detail_ui::add_picture_rect(
        p, float(*x - width / 2), float(mid - height), float(width), float(2 * height), kWhite, no_colour, 0);
    text(p, *x, area.empty() ? mid : mid - 9.5, name, 11.8, highlighted ? kTeal : kSlate, true);
    if (!area.empty()) {
      line(p, *x - 0.4 * width, mid, *x + 0.4 * width, mid, 0.62, kGrey);
      text(p, *x, mid + 9.5, area, 12.8, kInk, true);
    }
  }
}

}  // namespace ortval::schnittbild
