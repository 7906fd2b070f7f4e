/*
 * Builds plan drawings from hand-made items and stairs and checks which primitives land on which
 * layer, mostly by counting them and by reading single coordinates. The first two tests go through
 * the two drawing builders, which return a drawing indexed by layer; the last calls the segment
 * clipper directly on an empty drawing. Plan coordinates are metres with y running downwards, so a
 * positive y offset lies lower on the sheet.
 */
#include "ortval-plan/src/dienste/export/drawing.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe_export {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

Item item(Kind kind, gebaeude::Pt a, gebaeude::Pt b) {
  return Item{.a = a, .b = b, .thick = 0.2, .id = 50, .kind = kind};
}

TEST(PlanDrawing, ItemsOnTheirLayers) {
  // A wall with a 1.0 m window in its middle is two rectangles; the window is one rectangle of its own.
  const PlanDrawing opened = build_plan_drawing({fixtures::wall(1, {0, 0}, {5, 0}),
                                                 fixtures::window(2, {2, 0}, {3, 0}, 1),
                                                 fixtures::door(3, {4, 0}, {4.9, 0}, 1)});
  // Each wall piece is a closed rectangle of four lines, so three pieces give 12. Index 4 is
  // therefore the first edge of the second piece, 3–4, lying 0.12 m off the axis.
  EXPECT_EQ(opened[wand].size(), 12u);  // pieces 0–2, 3–4 and 4.9–5
  EXPECT_EQ(opened[fenster].size(), 4u);
  EXPECT_EQ(opened[wand][4].v, (std::array<double, 6>{3, 0.12, 4, 0.12, 0, 0}));
  ASSERT_EQ(opened[tuer].size(), 2u);
  EXPECT_NEAR(opened[tuer][0].v[3], 0.9, 1e-12);  // the leaf at right angles, length of the door
  EXPECT_EQ(opened[tuer][1].kind, PrimitiveKind::arc);
  EXPECT_EQ(build_plan_drawing({fixtures::wall(1, {0, 0}, {5, 0})})[wand].size(), 4u);

  Item back = fixtures::door(3, {4, 0}, {4.9, 0}, 1);
  back.back_swing = true;
  EXPECT_NEAR(build_plan_drawing({back})[tuer][0].v[3], -0.9, 1e-12);

  const PlanDrawing rest = build_plan_drawing({item(Kind::line, {0, 0}, {1, 1}),
                                               item(Kind::circle, {2, 2}, {2, 3}),
                                               item(Kind::light, {1, 1}, {1, 1}),
                                               item(Kind::air, {1, 1}, {1, 1})});
  EXPECT_EQ(rest[linie].size(), 1u);
  // The expected 1 equals the distance from the item's first point (2, 2) to its second (2, 3).
  EXPECT_EQ(rest[kreis][0].v[0], 1);
  EXPECT_EQ(rest[elektro].size(), 3u);
  EXPECT_EQ(rest[lueftung].size(), 6u);

  // A vertical dimension drawn downwards on the plan is reversed to read upwards.
  const PlanDrawing dim = build_plan_drawing({item(Kind::dim, {0, 0}, {0, 3.25})});
  // Three lines and the text, which comes last; its values start with angle, measured length and
  // x.
  ASSERT_EQ(dim[bemassung].size(), 4u);
  const PlanPrimitive& text = dim[bemassung][3];
  EXPECT_EQ(text.kind, PrimitiveKind::text);
  EXPECT_NEAR(text.v[0], -90, 1e-9);
  EXPECT_EQ(text.v[1], 3.25);
  EXPECT_NEAR(text.v[2], 0.16, 1e-12);
}

stufen::Stair run(std::size_t rises) {
  return stufen::Stair{
      .lower = 0, .start = {1, 1}, .end = {1, 5}, .width = 1.0, .rises = rises, .covered = 10, .margin = 0.1};
}

TEST(PlanDrawing, StairsOfTheStoreyAndFromBelow) {
  fixtures::HouseFixture lower = fixtures::house_of(2, 0);
  lower.model.house->stairs.push_back(run(16));
  const PlanDrawing own = build_plan_drawing_with_stairs(lower.working, lower.model);
  EXPECT_EQ(own[treppe].size(), 2u + 15u + 1u);
  EXPECT_EQ(own[laufrichtung].size(), 4u);
  EXPECT_TRUE(own[treppe_unten].empty());
  EXPECT_TRUE(own[treppenoeffnung].empty());

  fixtures::HouseFixture upper = fixtures::house_of(2, 1);
  upper.model.house->stairs.push_back(run(16));
  const PlanDrawing below = build_plan_drawing_with_stairs(upper.working, upper.model);
  EXPECT_TRUE(below[treppe].empty());
  EXPECT_TRUE(below[laufrichtung].empty());
  EXPECT_EQ(below[treppenoeffnung].size(), 4u);
  // Clipped to the opening from station 10 · 4/15 on: the stringers and treads 11 … 14; the top line and
  // tread 10 lie on the opening's sides.
  EXPECT_EQ(below[treppe_unten].size(), 2u + 4u);
  // The run goes along y, so v[1] and v[3] are the ends to check. An unclipped stringer would
  // start at y = 1, well before the opening's edge at about 3.667.
  for (const PlanPrimitive& p : below[treppe_unten]) {
    EXPECT_GE(std::min(p.v[1], p.v[3]), 1 + 10 * 4.0 / 15 - 1e-9);
    EXPECT_LE(std::max(p.v[1], p.v[3]), 5 + 1e-9);
  }

  // Rise counts this far out, on either side, must draw no stair at all instead of a degenerate
  // one.
  for (const std::size_t rises : {2u, 49u}) {
    fixtures::HouseFixture f = fixtures::house_of(2, 0);
    f.model.house->stairs.push_back(run(rises));
    EXPECT_TRUE(build_plan_drawing_with_stairs(f.working, f.model)[treppe].empty()) << rises;
  }
}

TEST(PlanDrawing, SegmentClip) {
  PlanDrawing d;
  const ClipBox box{0, 0, 2, 2};
  add_plan_segment(d, {-1, 1}, {3, 1}, box);
  add_plan_segment(d, {0, -1}, {0, 3}, box);  // on the box side: dropped
  add_plan_segment(d, {5, 5}, {6, 6}, box);   // outside
  add_plan_segment(d, {1, 1}, {1, 1}, box);   // no length
  // Without a box the segment keeps its full length and goes to the storey's own stair layer; with
  // a box it goes to the layer for the stair from below.
  add_plan_segment(d, {1, 1}, {5, 1}, std::nullopt);
  ASSERT_EQ(d[treppe_unten].size(), 1u);
  EXPECT_EQ(d[treppe_unten][0].v, (std::array<double, 6>{0, 1, 2, 1, 0, 0}));
  EXPECT_EQ(d[treppe].size(), 1u);
}

}  // namespace
}  // namespace ortval::ausgabe_export
