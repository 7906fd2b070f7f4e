// Building bodies walked with their storey heights: the exploded-view ordinals, the pieces' bases and the
// sections of all bodies along one line.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/modell/baukoerper/koerper/storeys.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::gebaeude {
namespace {

baukoerper::Body body(const char* id, baukoerper::BodyKind kind, std::optional<std::string> level, double z,
                      double x0) {
  baukoerper::Body b;
  b.id = id;
  b.kind = kind;
  b.level = std::move(level);
  b.z = z;
  b.depth = 0.24;
  b.pitch = 30;
  b.ridge = 0.5;
  b.ring = {{x0, 0}, {x0 + 4, 0}, {x0 + 4, 3}, {x0, 3}};
  return b;
}

double lowest_z(const std::vector<baukoerper::BodyTriangle>& ts) {
  double z = 1e9;
  for (const auto& t : ts)
    for (const auto& c : t.corners) z = std::min(z, c.z);
  return z;
}

TEST(BodiesByStorey, OrdinalsHeightsAndRoofs) {
  auto f = fixtures::house_of(3);
  const projekt::Book& m = f.model;
  auto token = [&](std::size_t n) { return identitaet::identity_token_u64(m.identities, "storey", n); };
  using K = baukoerper::BodyKind;
  const std::vector<baukoerper::Body> bodies{
      body("K-1", K::slab, token(2), -0.1, 0),       // storey 2
      body("K-2", K::basement, token(1), -2.95, 5),  // a basement counts −1 whatever its level
      body("K-3", K::roof, token(2), 2.8, 10),       // one above its storey
      body("K-4", K::slab, std::nullopt, 0.5, 15),   // project zero: storey 0
  };
  struct Case {
    long ordinal;
    double top;
  };
  const Case want[] = {{2, bezug::storey_elevation(*m.house, 2) - 0.1},
                       {-1, bezug::storey_elevation(*m.house, 1) - 2.95},
                       {3, bezug::storey_elevation(*m.house, 2) + 2.8},
                       {0, 0.5}};
  for (std::size_t i = 0; i < bodies.size(); ++i)
    EXPECT_EQ(body_storey_ordinal(bodies[i], m), want[i].ordinal) << i;

  const auto flat = body_pieces_by_storey(bodies, m, false, 0);
  ASSERT_EQ(flat.size(), 3u);  // the roof is left out
  EXPECT_EQ(flat[1].body, 1u);
  EXPECT_EQ(flat[2].body, 3u);
  const auto apart = body_pieces_by_storey(bodies, m, true, 1.5);
  ASSERT_EQ(apart.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(apart[i].height, double(want[i].ordinal) * 1.5 + want[i].top) << i;
    EXPECT_EQ(apart[i].pieces.size(), baukoerper::body_triangles(bodies[i], apart[i].height).size()) << i;
    ASSERT_FALSE(apart[i].pieces.empty()) << i;
  }
  // A slab hangs from its top: the same body with a spacing lies 2 × 1.5 m higher.
  EXPECT_NEAR(lowest_z(apart[0].pieces) - lowest_z(flat[0].pieces), 3.0, 1e-9);
}

TEST(BodiesByStorey, SectionsOfAllBodiesAlongALine) {
  auto f = fixtures::house_of(2);
  auto token = identitaet::identity_token_u64(f.model.identities, "storey", 1);
  using K = baukoerper::BodyKind;
  const std::vector<baukoerper::Body> bodies{
      body("K-1", K::slab, token, 0, 0), body("K-2", K::slab, {}, 0, 10), body("K-3", K::slab, {}, 0, 30)};
  const auto pieces = body_sections_along_line(bodies, f.model, {{-1, 1.5}, {20, 1.5}});
  ASSERT_EQ(pieces.size(), 2u);  // the third body lies beyond the line's end
  EXPECT_NEAR(pieces[0].from, 1, 1e-9);
  EXPECT_NEAR(pieces[0].to, 5, 1e-9);
  EXPECT_NEAR(pieces[0].top_from, bezug::storey_elevation(*f.model.house, 1), 1e-9);
  EXPECT_NEAR(pieces[1].from, 11, 1e-9);
  EXPECT_NEAR(pieces[1].top_to, 0, 1e-9);
  EXPECT_TRUE(body_sections_along_line({}, f.model, {{0, 0}, {1, 0}}).empty());
}

}  // namespace
}  // namespace ortval::gebaeude
