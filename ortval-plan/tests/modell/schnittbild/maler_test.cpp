// The construction painters: concrete bands with and without hatch, a slab with its floor build-up, and
// sloped stair bands.
#include "ortval-plan/src/modell/schnittbild/maler.hpp"

#include <gtest/gtest.h>

namespace {
using namespace ortval;
using namespace ortval::schnittbild;
using detail_ui::Line;
using detail_ui::Polygon;

template <class T>
std::vector<T> all(const Picture& p) {
  std::vector<T> out;
  for (const auto& item : p)
    if (const auto* t = std::get_if<T>(&item)) out.push_back(*t);
  return out;
}

TEST(SectionPainters, ConcreteBand) {
  Picture thin;
  draw_concrete_band(thin, 0, 0, 100, 4);
  EXPECT_EQ(thin.size(), 2u) << "fill and outline only";
  Picture band;
  draw_concrete_band(band, 10, 20, 40, 10);
  // Hatch at g = 7.5, 22.5, 37.5 (< 50); stones at g = 10, 25 (< 38).
  const auto lines = all<Line>(band);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].a, (CanvasPt{10, 27.5f}));
  EXPECT_EQ(lines[0].b, (CanvasPt{17.5f, 20}));
  EXPECT_EQ(lines[2].a, (CanvasPt{37.5f, 30}));  // a = g − h when the line starts on the bottom edge
  EXPECT_EQ(lines[2].b, (CanvasPt{47.5f, 20}));
  EXPECT_EQ(all<detail_ui::Circle>(band).size(), 2u);
  const auto outline = std::get<Polygon>(band.back());
  EXPECT_EQ(outline.fill, no_colour);
  EXPECT_EQ(outline.stroke, kInk);
}

TEST(SectionPainters, FloorSlab) {
  const SectionTransform tr{0, 100, 300, 50};
  gebaeude::Plate plate{{}, 0.2, 0.12, 0.01, 0.06};
  Picture p;
  draw_floor_slab(p, tr, plate, {{0, 2}, {2.5, 2.50005}}, true);
  const auto polygons = all<Polygon>(p);
  // The slab's fill and outline, then covering, screed and insulation; the tiny second interval draws
  // nothing.
  ASSERT_EQ(polygons.size(), 2u + 13u + 3u);  // the concrete band's 13 stones are polygons too
  const auto floor = std::get<Line>(p.back());
  EXPECT_EQ(floor.colour, kTeal);
  EXPECT_FLOAT_EQ(floor.width, 2.1f);
  EXPECT_EQ(floor.a, (CanvasPt{500, 300}));
  EXPECT_EQ(floor.b, (CanvasPt{700, 300}));
  // The covering is 1 unit thick: no stroke, no hatch; the screed 6 units: stroked and hatched.
  std::vector<Polygon> layers;
  for (const auto& q : polygons)
    if (q.fill == 0xd7b485 || q.fill == 0xe9e9e5 || q.fill == 0xffe6ae) layers.push_back(q);
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0].stroke, no_colour);
  EXPECT_EQ(layers[1].stroke, kSlate);
  EXPECT_FLOAT_EQ(layers[1].points[0].y, 301);
  EXPECT_FLOAT_EQ(layers[2].points[2].y, 312);
  // Without build-up only the slab and the floor line.
  Picture bare;
  draw_floor_slab(bare, tr, {{}, 0.2, 0, 0, 0}, {{0, 2}}, false);
  EXPECT_EQ(std::get<Line>(bare.back()).colour, kInk);
  for (const auto& q : all<Polygon>(bare)) EXPECT_NE(q.fill, 0xffe6ae);
}

TEST(SectionPainters, SlopedBands) {
  Picture p;
  draw_sloped_bands(p,
                    {0, 50, 400, 250},
                    {{0, 2, 0.2, 1.0, 0.16, 0, 0}, {2, 3, 1.0, 1.0, 0.16, 2, 0}, {3, 4, 1, 1, 0.2, 0, 1}});
  const auto q = all<Polygon>(p);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].points, (std::vector<CanvasPt>{{500, 390}, {600, 350}, {600, 358}, {500, 398}}));
  EXPECT_EQ(q[0].fill, 0xd6e8edu);
  EXPECT_EQ(q[1].fill, 0xe8caaau);
  EXPECT_EQ(q[2].fill, 0xb7c9cdu);
}

}  // namespace
