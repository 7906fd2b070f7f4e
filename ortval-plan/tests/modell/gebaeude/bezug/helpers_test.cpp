// The small storey and body helpers: walls of a storey range, cut areas, mesh clearance, number range,
// strand labels, the storey and slab count, the stair run area change and the section strip.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/helpers.hpp"

namespace ortval::bezug {
namespace {

gebaeude::Item wall(std::uint32_t id) {
  return gebaeude::Item{
      .a = {0, 0}, .b = {1, 0}, .thick = 0.2, .height = 2.5, .id = id, .kind = gebaeude::Kind::wall};
}

TEST(ModelHelpers, WallsOfAStoreyRangeUseTheWorkingList) {
  gebaeude::House h;
  h.levels.resize(3);
  h.levels[0].plan = std::make_shared<gebaeude::Doc>(gebaeude::Doc{{wall(1), wall(2)}});
  h.levels[2].plan = std::make_shared<gebaeude::Doc>(gebaeude::Doc{{wall(5)}});
  h.active = 1;
  gebaeude::Item line = wall(9);
  line.kind = gebaeude::Kind::line;
  const std::vector<gebaeude::Item> working{wall(3), line, wall(4)};
  std::vector<std::pair<std::size_t, std::uint32_t>> got;
  for (const auto& [n, w] : walls_of_storeys(h, working, 0, 1)) got.emplace_back(n, w.id);
  EXPECT_EQ(got, (std::vector<std::pair<std::size_t, std::uint32_t>>{{0, 1}, {0, 2}, {1, 3}, {1, 4}}));
  EXPECT_EQ(walls_of_storeys(h, working, 2, 9).size(), 1u);
}

TEST(ModelHelpers, CutAreasCountsAndLabels) {
  baukoerper::Body roof;
  roof.kind = baukoerper::BodyKind::roof;
  roof.pitch = 60;
  roof.cuts = {{"a", {0, 0}, {1, 2}}, {"b", {3, 3}, {4, 5}}};
  EXPECT_NEAR(body_cut_area(roof), 8.0, 1e-12);
  roof.kind = baukoerper::BodyKind::slab;
  EXPECT_NEAR(body_cut_area(roof), 4.0, 1e-12);

  EXPECT_EQ(strand_label(1, 7), "Zuluft 07");
  EXPECT_EQ(strand_label(3, 12), "Überströmung 12");

  for (float x : {NAN, INFINITY, -2.0001e7f}) EXPECT_TRUE(out_of_range_value(x)) << x;
  for (float x : {0.0f, -2e7f, 19999999.0f}) EXPECT_FALSE(out_of_range_value(x)) << x;

  gebaeude::House h;
  h.levels.resize(3);
  std::map<std::string, profil::Body> bodies;
  bodies["D1"].purpose = profil::Purpose::floor;
  bodies["D2"].purpose = profil::Purpose::floor;
  bodies["D3"].purpose = profil::Purpose::floor;  // the tool of a link
  bodies["K"].purpose = profil::Purpose::custom;
  std::map<std::string, profil::Link> links;
  links["L"].tool = "D3";
  EXPECT_EQ(storey_plate_count_label(h, bodies, links), "3 Geschosse   ·   6 Platten");

  stufen::Stair a{.start = {0, 0}, .end = {3, 0}, .width = 1.0};
  stufen::Stair b{.start = {0, 0}, .end = {4, 0}, .width = 1.2};
  EXPECT_NEAR(stair_run_area_change(a, b), 4.8 - 3.0, 1e-12);
}

TEST(ModelHelpers, PointClearOfMesh) {
  const std::vector<Triangle3> mesh{{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}};
  EXPECT_TRUE(point_clear_of_mesh({}, {0, 0, 0}, 1));
  EXPECT_FALSE(point_clear_of_mesh(mesh, {0.2, 0.2, 0.5}, 0.5)) << "exactly at the tolerance above the face";
  EXPECT_TRUE(point_clear_of_mesh(mesh, {0.2, 0.2, 0.5}, 0.49));
  EXPECT_FALSE(point_clear_of_mesh(mesh, {0.5, -0.25, 0}, 0.25)) << "exactly at the tolerance from an edge";
  EXPECT_TRUE(point_clear_of_mesh(mesh, {2, 2, 0}, 1));
  const std::vector<Triangle3> flat{{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}}};  // degenerate: edges only
  EXPECT_FALSE(point_clear_of_mesh(flat, {1.5, 0.1, 0}, 0.1));
}

// A host wall along x, seen in a view turned by 90° and scaled by 2, with a section line along the host:
// the strip positions follow the turned and scaled host, the heights count from the active storey.
TEST(ModelHelpers, ElementsInViewStrip) {
  gebaeude::House h;
  h.levels.resize(2);
  h.levels[0].clear = 2.5;
  h.levels[0].plate.slab = 0.2;
  h.active = 1;
  const double storey = storey_elevation(h, 1);
  ViewTransform view{
      .angle = 90, .origin = {0, 0}, .scale = 2, .offset = {10, 0}, .width = 0.4, .height_offset = 0.5};
  const std::vector<HostedElement> elements{{1, 1.5, 0.9, 1.2, 7}, {4, 1, 0, 2.1, 6}};
  const auto strip = elements_in_view_strip(elements, {{0, 0}, {6, 0}}, view, {{-1, 0}, {20, 0}}, &h, 1.0, 1);
  ASSERT_EQ(strip.size(), 2u);
  // The host becomes (10, 0) → (10, 12); the section starts at (10, −2) in view units.
  EXPECT_NEAR(strip[0].from, 2 + 2, 1e-9);
  EXPECT_NEAR(strip[0].to, 2 + 5, 1e-9);
  EXPECT_NEAR(strip[0].bottom, 0.9 + storey - 1.5, 1e-9);
  EXPECT_NEAR(strip[0].top, strip[0].bottom + 1.2, 1e-9);
  EXPECT_EQ(strip[0].kind, 7);
  EXPECT_FALSE(strip[0].selected);
  EXPECT_TRUE(strip[1].selected);
  // A section line running against the host gives the same interval, its ends swapped into order.
  const auto back =
      elements_in_view_strip(elements, {{0, 0}, {6, 0}}, view, {{20, 0}, {-1, 0}}, nullptr, 1.0, {});
  EXPECT_NEAR(back[0].to - back[0].from, 3, 1e-9);
  EXPECT_NEAR(back[0].bottom, 0.9 - 1.5, 1e-9);
  EXPECT_FALSE(back[1].selected);
}

}  // namespace
}  // namespace ortval::bezug
