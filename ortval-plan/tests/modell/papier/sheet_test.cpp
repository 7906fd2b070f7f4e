/*
 * Tests the drawing list that the sheets are made of: text widths and fitting, shapes and their
 * bounds, single dimensions and whole dimension chains. The push functions append items to a list,
 * and the tests read them back by index, so the order of appending is part of what is checked.
 * Coordinates and sizes are millimetres on paper with y running down, while walls are given in
 * metres and reach the paper through a SheetTransform.
 */
#include "ortval-plan/src/modell/papier/sheet.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace ortval::papier {
namespace {

// std::get throws when the item is of the other kind, so a changed item order ends the test here
// instead of comparing the wrong thing.
const SheetText& text_of(const SheetItem& item) {
  return std::get<SheetText>(item);
}
const SheetPath& path_of(const SheetItem& item) {
  return std::get<SheetPath>(item);
}

ausgabe::Meta meta_in(std::size_t lang) {
  ausgabe::Meta m;
  m.lang = lang;
  return m;
}

TEST(SheetText, WidthsAlignmentAndFitting) {
  // A width is the sum of the glyph advances in thousandths of the size: 944 + 556 + 556 + 556 =
  // 2612 gives 26.12 mm at size 10. The bold n and d are 611 wide, which gives 27.22.
  EXPECT_NEAR(text_width_mm("Wand", 10, false), 26.12f, 1e-4);
  EXPECT_NEAR(text_width_mm("Wand", 10, true), 27.22f, 1e-4);
  EXPECT_NEAR(text_width_mm("Küche 12,5 m²", 1, false),
              (667 + 556 + 500 + 556 + 556 + 278 + 556 + 556 + 278 + 556 + 278 + 833 + 333) / 1000.0f,
              1e-5);
  EXPECT_EQ(text_width_mm("", 10, false), 0);

  DrawingList list;
  // The size is chosen so that 21 letters of 0.944 × size make exactly 20 mm. SheetText keeps the
  // centre, so alignment 1, with the right edge at 100, gives x = 90; alignment -1 below puts the
  // left edge at 100 and the centre at 113.06.
  push_text(list, 100, 5, "WWWWWWWWWWWWWWWWWWWWW", 20.0f / (21 * 0.944f), 0, false, 1);
  EXPECT_NEAR(text_of(list[0]).x, 90, 1e-3);
  push_text(list, 100, 5, "Wand", 10, 0, false, -1);
  EXPECT_NEAR(text_of(list[1]).x, 113.06f, 1e-3);

  // The text is too long for 10 mm even at the reduced size 2.45, so it is also cut and ends in
  // "…". The given x is the left edge, and the width may exceed the limit by up to one text size.
  push_fitted_text(list, 10, 20, "  Donaudampfschifffahrtsgesellschaftskapitän  ", 4.6f, 10, true);
  const SheetText& cut = text_of(list[2]);
  EXPECT_TRUE(cut.text.ends_with("…")) << cut.text;
  EXPECT_FLOAT_EQ(cut.size, 2.45f);
  EXPECT_LE(text_width_mm(cut.text, cut.size, true), 10.0f + 2.45f);
  EXPECT_NEAR(cut.x - text_width_mm(cut.text, cut.size, true) / 2, 10, 1e-4);

  push_fitted_text(list, 0, 0, "Haus", 4.6f, 100, true);  // fits: kept at the requested size
  EXPECT_EQ(text_of(list[3]).text, "Haus");
  EXPECT_FLOAT_EQ(text_of(list[3]).size, 4.6f);
  push_fitted_text(list, 0, 0, "Haus", 4.6f, 0.5f, true);  // narrower than "…" itself keeps no character
  EXPECT_EQ(text_of(list[4]).text, "…");
}

TEST(SheetShapes, CirclesBoundsAndPolygons) {
  DrawingList list;
  // A closed ring repeats its first point: 20 segments give 21 points at radius 1, and 360 give
  // 361 at radius 200.
  push_circle(list, {0, 0}, 1, 0, 0.2f);
  push_circle(list, {0, 0}, 200, 0, 0.2f);
  EXPECT_EQ(path_of(list[0]).points.size(), 21u);
  EXPECT_EQ(path_of(list[1]).points.size(), 361u);
  EXPECT_EQ(path_of(list[0]).points.front(), path_of(list[0]).points.back());

  // An empty list gives inverted infinite bounds, which a caller has to expect before computing
  // with them.
  const Bounds empty = drawing_bounds({});
  EXPECT_TRUE(std::isinf(empty.min_x) && empty.min_x > 0 && std::isinf(empty.max_y) && empty.max_y < 0);

  DrawingList box;
  push_rectangle(box, 10, 20, 30, 40, 0, 1);
  box.emplace_back(SheetText{"Wand", 100, 100, 10, 0, static_cast<float>(M_PI / 2), false});
  // The NaN is passed over but the y beside it still counts, which is why min_y is 5 and not the
  // rectangle's 19.5. The rectangle's 1 mm line adds half its width on each side, so min_x is 9.5.
  box.emplace_back(SheetPath{{{std::nanf(""), 5}}, 0, 0});
  const Bounds b = drawing_bounds(box);
  EXPECT_FLOAT_EQ(b.min_x, 9.5f);
  EXPECT_FLOAT_EQ(b.min_y, 5);
  EXPECT_NEAR(b.max_x, 106.5f, 1e-4);  // the turned text is 13 mm wide across
  EXPECT_NEAR(b.max_y, 113.06f, 1e-4);

  translate_items(box, 1, 2);
  EXPECT_EQ(path_of(box[0]).points[0], (SheetPoint{11, 22}));
  EXPECT_FLOAT_EQ(text_of(box[1]).y, 102);

  // (8, 8) lies in the notch, inside the bounding box but outside the shape, so a plain box test
  // would fail here.
  const std::vector<SheetPoint> l_shape{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
  EXPECT_TRUE(point_in_sheet_polygon(l_shape, 2, 8));
  EXPECT_FALSE(point_in_sheet_polygon(l_shape, 8, 8));
  EXPECT_FALSE(point_in_sheet_polygon({}, 0, 0));
}

TEST(SheetDimension, ValuesSidesAndLeaders) {
  struct Case {
    std::size_t lang;
    double value;
    const char* shown;
  } cases[] = {
      {0, 4.25, "4,25"}, {2, 4.25, "4.25"}, {0, 4.255, "4,255"}, {1, 0.125, "0,125"}, {3, 12.0, "12,00"}};
  // Two decimals are the minimum and a third appears only when the value needs it: 12 gives
  // "12,00" and 4.255 gives "4,255". Language 2 uses the point.
  for (const Case& c : cases) {
    DrawingList list;
    push_dimension(list, meta_in(c.lang), {0, 0}, {50, 0}, c.value);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(text_of(list.back()).text, c.shown);
  }

  DrawingList vertical;
  push_dimension(vertical, meta_in(0), {0, 0}, {0, 50}, 2.5);
  EXPECT_NEAR(text_of(vertical.back()).angle, -M_PI / 2, 1e-6);
  EXPECT_NEAR(text_of(vertical.back()).x, -2.35f, 1e-4);  // n = (1, 0) after the reversal

  DrawingList away;  // the value stands on the side away from the reference point
  push_dimension(away, meta_in(0), {0, 0}, {50, 0}, 5, SheetPoint{25, -30});
  EXPECT_GT(text_of(away.back()).y, 0);

  DrawingList tight;
  // The text is about 5.16 mm wide and the line only 3 mm, so the value moves past the line's end:
  // centre 1.5, plus half of both lengths, plus a gap of 1.5, about 7.08. The extra item before
  // the text is the thin leader to it.
  push_dimension(tight, meta_in(0), {0, 0}, {3, 0}, 0.06);
  ASSERT_EQ(tight.size(), 7u);
  const SheetText& moved = text_of(tight.back());
  const float tw = text_width_mm("0,06", 2.65f, false);
  EXPECT_NEAR(moved.x, 1.5f + (3 + tw) / 2 + 1.5f, 1e-4);
  EXPECT_EQ(path_of(tight[5]).width, 0.14f);

  DrawingList none;
  // The ends are about 0.00001 mm apart, too close to give a direction, so nothing is appended.
  push_dimension(none, meta_in(0), {1, 1}, {1, 1.00001f}, 0);
  EXPECT_TRUE(none.empty());
}

gebaeude::Item wall_at(double x0, double y0, double x1, double y1) {
  return gebaeude::Item{.a = {x0, y0}, .b = {x1, y1}, .thick = 0.2, .kind = gebaeude::Kind::wall};
}

std::size_t texts(const DrawingList& list) {
  std::size_t n = 0;
  for (const SheetItem& item : list) n += std::holds_alternative<SheetText>(item);
  return n;
}

TEST(SheetDimension, ChainsAlongBothAxes) {
  const SheetTransform t{0, 0, 10};  // 1:100
  DrawingList close;
  close.emplace_back(SheetPath{{{0, 0}, {60, 0}}, 0, 0});
  // The cut at 0.05 m is only 0.5 mm from the first on paper, so it is dropped and one section of
  // 6 m remains.
  push_dimension_chain(close, {wall_at(0, 0, 0.05, 0), wall_at(0.05, 0, 6, 0)}, t, meta_in(0), Axis::x);
  EXPECT_EQ(texts(close), 1u);  // 0 and 6 only, no overall dimension
  EXPECT_EQ(text_of(close.back()).text, "6,00");

  const std::vector<gebaeude::Item> walls{wall_at(0, 0, 4, 0), wall_at(4, 0, 10, 0), wall_at(0, 0, 0, 3)};
  DrawingList chain;
  // The path only gives the drawing its bounds, up to y = 30, from which the chain takes its
  // place: 8 mm to the first row, 7 more to the overall dimension, and its text 2.35 above that
  // line.
  chain.emplace_back(SheetPath{{{0, 0}, {100, 30}}, 0, 0});
  push_dimension_chain(chain, walls, t, meta_in(0), Axis::x);
  EXPECT_EQ(texts(chain), 3u);  // 4 + 6 and the overall 10
  EXPECT_EQ(text_of(chain.back()).text, "10,00");
  EXPECT_NEAR(text_of(chain.back()).y, 30 + 8 + 7 - 2.35f, 1e-4);

  std::vector<gebaeude::Item> dimensioned = walls;
  // The dimension runs from 10 back to 0, so its direction must not matter. It replaces only the
  // overall value; the sections 4 and 6 stay.
  dimensioned.push_back(gebaeude::Item{.a = {10, 5}, .b = {0, 5}, .kind = gebaeude::Kind::dim});
  DrawingList kept;
  kept.emplace_back(SheetPath{{{0, 0}, {100, 30}}, 0, 0});
  push_dimension_chain(kept, dimensioned, t, meta_in(0), Axis::x);
  EXPECT_EQ(texts(kept), 2u);  // the storey dimensions 0 … 10 already

  DrawingList left;
  left.emplace_back(SheetPath{{{0, 0}, {100, 30}}, 0, 0});
  // Along y there is a single section of 3 m, so no overall dimension follows, and the chain
  // stands left of the drawing at negative x.
  push_dimension_chain(left, walls, t, meta_in(0), Axis::y);
  ASSERT_EQ(texts(left), 1u);
  EXPECT_NEAR(path_of(left[1]).points[0].x, -5.5f, 1e-5);
  EXPECT_NEAR(path_of(left[1]).points[1].x, -1.5f, 1e-5);
}

}  // namespace
}  // namespace ortval::papier
