// Clash detection of one route piece: walls with their openings, slabs and the stairwell, stair treads,
// other links within the reserves; the order of the findings and their invariance under plan moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/koordination/clash.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval::netze;
using ortval::fixtures::house_of;
namespace gebaeude = ortval::gebaeude;

RouteSpec duct(double reserve_mm = 0) {
  RouteSpec s;
  s.width_mm = 250;
  s.height_mm = 150;
  s.reserve_mm = reserve_mm;
  return s;
}

struct Finding {
  std::string key, label;
  bool conflict, crossing;
  friend bool operator==(const Finding&, const Finding&) = default;
};
std::vector<Finding> brief(const std::vector<Clash>& clashes) {
  std::vector<Finding> out;
  for (const Clash& c : clashes) out.push_back({c.key, c.label, c.conflict, c.crossing});
  return out;
}

TEST(RouteClash, WallsOpeningsAndSlabs) {
  struct Case {
    const char* name;
    RouteSegment seg;
    double reserve_mm;
    bool with_window;
    std::vector<Finding> expected;
  };
  const double d89 = std::tan(1.0 * M_PI / 180) * 7;  // 89° to the wall over 7 m
  const Case cases[] = {
      {"through_a_wall_at_right_angles",
       {{5, 5}, {5, -2}, 1.0, 1.0},
       0,
       false,
       {{"item/1", "W-01 · EG", true, true}}},
      {"through_a_wall_at_89_degrees",
       {{5, 5}, {5 + d89, -2}, 1.0, 1.0},
       0,
       false,
       {{"item/1", "W-01 · EG", true, false}}},
      {"through_a_window",
       {{5, 5}, {5, -2}, 1.6, 1.6},
       0,
       true,
       {{"item/1", "W-01 · EG · Fenster 12", true, false}}},
      {"30_mm_beside_a_wall",
       {{2, 0.12 + 0.125 + 0.03}, {8, 0.12 + 0.125 + 0.03}, 1.0, 1.0},
       50,
       false,
       {{"item/1", "W-01 · EG", false, false}}},
      {"30_mm_beside_a_wall_without_reserve",
       {{2, 0.12 + 0.125 + 0.03}, {8, 0.12 + 0.125 + 0.03}, 1.0, 1.0},
       0,
       false,
       {}},
      {"along_inside_the_slab",
       {{2, 5}, {8, 5}, -0.1, -0.1},
       0,
       false,
       {{"slab/0", "Platte · EG", true, false}}},
      {"just_above_the_slab", {{2, 5}, {8, 5}, 0.075, 0.075}, 0, false, {}},
      {"up_through_the_roof",
       {{5, 5}, {5, 5}, 2.0, 3.5},
       0,
       false,
       {{"roof-slab", "Dachplatte", true, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = house_of(1);
    if (c.with_window) f.working.push_back(ortval::fixtures::window(12, {4, 0}, {6, 0}, 1));
    const auto found = detect_network_clashes(c.seg, duct(c.reserve_mm), Network{}, f.working, f.model);
    EXPECT_EQ(brief(found), c.expected);
  }
}

TEST(RouteClash, RiserThroughASlabAndTheStairwell) {
  auto f = house_of(2);
  const double up = ortval::bezug::storey_elevation(*f.model.house, 1);
  const RouteSegment riser{{3, 5}, {3, 5}, 1.0, up + 1.0};
  auto found = detect_network_clashes(riser, duct(), Network{}, f.working, f.model);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].label, "Platte · 1. OG");
  EXPECT_TRUE(found[0].crossing);
  EXPECT_NEAR(found[0].value, 0.22 + 0.11, 1e-12);
  // A stair from storey 0 opens the slab of storey 1 around the riser.
  f.model.house->stairs.push_back(
      {.lower = 0, .start = {3, 8}, .end = {3, 2}, .width = 1.2, .rises = 16, .covered = 0, .margin = 0.1});
  found = detect_network_clashes(riser, duct(), Network{}, f.working, f.model);
  for (const Clash& c : found) EXPECT_NE(c.key, "slab/1");
  // The riser at x = 3 climbs right through the treads of that stair.
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].label, "Treppe · EG");
  EXPECT_EQ(found[0].key, "stair/0");
  f.model.house->stairs[0].rises = 1;
  for (const Clash& c : detect_network_clashes(riser, duct(), Network{}, f.working, f.model))
    EXPECT_NE(c.label, "Treppe · EG");

  // The only stair of a three-storey house rises from storey 1: its slot is stair/1, whatever its place
  // in the list.
  auto g = house_of(3);
  const double first = ortval::bezug::storey_elevation(*g.model.house, 1);
  const double second = ortval::bezug::storey_elevation(*g.model.house, 2);
  g.model.house->stairs.push_back(
      {.lower = 1, .start = {3, 8}, .end = {3, 2}, .width = 1.2, .rises = 16, .covered = 0, .margin = 0.1});
  const auto upper = detect_network_clashes(
      {{3, 5}, {3, 5}, first + 1.0, second + 1.0}, duct(), Network{}, g.working, g.model);
  auto stair =
      std::find_if(upper.begin(), upper.end(), [](const Clash& c) { return c.label == "Treppe · 1. OG"; });
  ASSERT_NE(stair, upper.end());
  EXPECT_EQ(stair->key, "stair/1");
}

TEST(RouteClash, OtherLinksAndTheOrder) {
  auto f = house_of(1);
  Network n;
  push_network_node(n, Medium::supply, 1, PointRole::source, 0, f.model, 1, 5, 2.0);    // 1
  push_network_node(n, Medium::supply, 1, PointRole::terminal, 0, f.model, 9, 5, 2.0);  // 2
  connect_network_points(n, 1, 2, f.model).value();                                     // 3
  push_network_node(n, Medium::water, 1, PointRole::source, 0, f.model, 6, 2, 2.0);     // 4
  push_network_node(n, Medium::water, 1, PointRole::tap, 0, f.model, 6, 8, 2.0);        // 5
  connect_network_points(n, 4, 5, f.model).value();  // 6, crosses the route
  // Parallel to link 3, 30 mm clear of it, then on through the wall at x = 10.
  const double y = 5 + 0.125 + 0.125 + 0.03;
  RouteSpec spec = duct(50);
  auto found = detect_network_clashes({{2, y}, {11, y}, 2.0, 2.0}, spec, n, f.working, f.model);
  ASSERT_EQ(brief(found),
            (std::vector<Finding>{{"route/6", "Trinkwasser · Strecke 6", true, false},
                                  {"item/2", "W-02 · EG", true, true},
                                  {"route/3", "Zuluft · Strecke 3", false, false}}));
  EXPECT_NEAR(found[0].x, 6, 1e-9);
  EXPECT_NEAR(found[1].x, 10, 0.2);
  EXPECT_NEAR(found[2].value, 0.15, 1e-12);
  // The link the route replaces, and a link that starts where the route starts, are not findings.
  spec.replaces_link = true;
  spec.link = 6;
  spec.start = 1;
  found = detect_network_clashes({{1, 5}, {1, 9}, 2.0, 2.0}, spec, n, f.working, f.model);
  EXPECT_TRUE(found.empty()) << found.front().label;
}

// The same house and route moved by (37, -12) and turned by 90° about the origin give the same findings
// at the moved points.
TEST(RouteClash, InvariantUnderShiftAndQuarterTurn) {
  const std::function<gebaeude::Pt(gebaeude::Pt)> moves[] = {[](gebaeude::Pt p) {
                                                               return gebaeude::Pt{p.x + 37, p.y - 12};
                                                             },
                                                             [](gebaeude::Pt p) {
                                                               return gebaeude::Pt{-p.y, p.x};
                                                             }};
  auto build = [](auto&& move, bool moved) {
    auto f = house_of(2);
    f.working.push_back(ortval::fixtures::window(12, {4, 0}, {6, 0}, 1));
    auto shift_items = [&](gebaeude::Items& items) {
      for (auto& it : items) {
        it.a = move(it.a);
        it.b = move(it.b);
      }
    };
    if (moved) {
      shift_items(f.working);
      for (auto& level : f.model.house->levels) {
        gebaeude::Items items = level.plan->items;
        shift_items(items);
        gebaeude::store_plan(level, items);
        for (auto& p : level.plate.outline) p = move(p);
      }
      for (auto& p : f.model.house->roof.outline) p = move(p);
    }
    return f;
  };
  for (const auto& move : moves) {
    auto plain = build(move, false);
    auto moved = build(move, true);
    for (RouteSegment seg : {RouteSegment{{5, 5}, {5, -2}, 1.6, 1.6},
                             RouteSegment{{2, 3}, {12, 4}, -0.1, 0.6},
                             RouteSegment{{3, 5}, {3, 5}, 1.0, 4.0}}) {
      const auto a = detect_network_clashes(seg, duct(40), Network{}, plain.working, plain.model);
      const RouteSegment ms{move(seg.a), move(seg.b), seg.z_a, seg.z_b};
      const auto b = detect_network_clashes(ms, duct(40), Network{}, moved.working, moved.model);
      ASSERT_FALSE(a.empty());
      ASSERT_EQ(brief(a), brief(b));
      for (std::size_t i = 0; i < a.size(); ++i) {
        const gebaeude::Pt p = move({a[i].x, a[i].y});
        EXPECT_NEAR(p.x, b[i].x, 1e-9);
        EXPECT_NEAR(p.y, b[i].y, 1e-9);
        EXPECT_NEAR(a[i].z, b[i].z, 1e-9);
      }
    }
  }
}

TEST(RouteClash, WithoutAHouseOnlyTheWorkingItems) {
  ortval::projekt::Book bare;
  const gebaeude::Items items = ortval::fixtures::four_walls(1);
  const auto found = detect_network_clashes({{5, 5}, {5, -2}, 1.0, 1.0}, duct(), Network{}, items, bare);
  EXPECT_EQ(brief(found), (std::vector<Finding>{{"item/1", "W-01 · EG", true, true}}));
}

// A building body is found by its own id and label: a riser through a slab body collides (a crossing:
// vertical through a slab), a pipe 10 cm under it is a near case within a 150 mm reserve, at the point under
// its middle.
TEST(RouteClash, BuildingBodies) {
  ortval::projekt::Book bare;
  ortval::baukoerper::Body slab;
  slab.id = "K-3";
  slab.label = "Vordach";
  slab.kind = ortval::baukoerper::BodyKind::slab;
  slab.z = 3.0;
  slab.depth = 0.2;
  slab.ring = {{20, 0}, {24, 0}, {24, 3}, {20, 3}};
  bare.volumes.bodies = {slab};
  const gebaeude::Items none;
  const auto riser = detect_network_clashes({{22, 1}, {22, 1}, 2.0, 4.0}, duct(), Network{}, none, bare);
  EXPECT_EQ(brief(riser), (std::vector<Finding>{{"K-3", "Vordach", true, true}}));
  ASSERT_EQ(riser.size(), 1u);
  EXPECT_NEAR(riser[0].z, 2.9, 1e-9);  // the middle of the 2.8 … 3.0 overlap
  EXPECT_DOUBLE_EQ(riser[0].value, 0.2);

  const auto under =
      detect_network_clashes({{18, 1}, {26, 1}, 2.625, 2.625}, duct(150), Network{}, none, bare);
  EXPECT_EQ(brief(under), (std::vector<Finding>{{"K-3", "Vordach", false, false}}));
  ASSERT_EQ(under.size(), 1u);
  EXPECT_NEAR(under[0].x, 22, 1e-9);
  EXPECT_TRUE(
      detect_network_clashes({{18, 1}, {26, 1}, 2.625, 2.625}, duct(), Network{}, none, bare).empty());
}

}  // namespace

namespace {

// A landing stair is found by its own id: a duct through the flights hits the stair as "U-Treppe" (or
// "L-Treppe"), and, while its guard is on, the railing as "Geländer"; a duct above the stair finds neither.
TEST(RouteClash, LandingStairsAndRailings) {
  using namespace ortval::baukoerper;
  Body slab;
  slab.id = "K-up";
  slab.label = "Decke";
  slab.kind = BodyKind::slab;
  slab.z = 3.06;
  slab.depth = 0.2;
  slab.ring = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
  slab.clear = 2.6;
  Turn t;
  t.id = "T-1";
  t.form = TurnForm::U;
  t.host = "K-up";
  t.cut = "C-open";
  t.right = true;
  t.width = 1.0;
  t.count = 18;
  t.first = 9;
  t.going = 0.265;
  t.landing = 1.15;
  t.gap = 0.18;
  t.head = 2.1;
  t.guard = {"G-1", 1.0, true};
  ortval::projekt::Book model;
  model.volumes.bodies = {slab};
  model.volumes.turns = {t};
  const gebaeude::Items none;
  auto keys = [&](const ortval::projekt::Book& m, RouteSegment s) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Clash& c : detect_network_clashes(s, duct(), Network{}, none, m))
      out.push_back({c.key, c.label});
    return out;
  };
  using Keys = std::vector<std::pair<std::string, std::string>>;
  const RouteSegment through{{-4, 0}, {4, 0}, 1.0, 1.0};
  const auto found = detect_network_clashes(through, duct(), Network{}, none, model);
  ASSERT_FALSE(found.empty());
  auto stair = std::find_if(found.begin(), found.end(), [](const Clash& c) { return c.key == "T-1"; });
  ASSERT_NE(stair, found.end());
  EXPECT_EQ(stair->label, "U-Treppe");
  EXPECT_TRUE(stair->conflict);
  EXPECT_NEAR(stair->value, 0.17, 1e-9);
  EXPECT_EQ(keys(model, through), (Keys{{"T-1", "U-Treppe"}}));

  // Across the middle of the first rail piece at its height.
  const auto built = build_turn_body(t, model.volumes.bodies, model);
  ASSERT_TRUE(built);
  auto piece = std::find_if(built->rails.begin(), built->rails.end(), [](const Rail& r) {
    return std::hypot(r.end.x - r.start.x, r.end.y - r.start.y) > 0.5;
  });
  ASSERT_NE(piece, built->rails.end());
  const double len = std::hypot(piece->end.x - piece->start.x, piece->end.y - piece->start.y);
  const double nx = -(piece->end.y - piece->start.y) / len, ny = (piece->end.x - piece->start.x) / len;
  const gebaeude::Pt mid{(piece->start.x + piece->end.x) / 2, (piece->start.y + piece->end.y) / 2};
  const double z = (piece->start_z + piece->end_z) / 2;
  const RouteSegment across{{mid.x - nx * 0.4, mid.y - ny * 0.4}, {mid.x + nx * 0.4, mid.y + ny * 0.4}, z, z};
  const auto rail = detect_network_clashes(across, duct(), Network{}, none, model);
  auto guard = std::find_if(rail.begin(), rail.end(), [](const Clash& c) { return c.key == "G-1"; });
  ASSERT_NE(guard, rail.end());
  EXPECT_EQ(guard->label, "Geländer");
  EXPECT_TRUE(guard->conflict);
  EXPECT_DOUBLE_EQ(guard->value, 0.045);
  EXPECT_NEAR(guard->x, mid.x, 1e-6);
  EXPECT_NEAR(guard->y, mid.y, 1e-6);

  ortval::projekt::Book off = model;
  off.volumes.turns[0].guard.enabled = false;
  for (const auto& [key, label] : keys(off, across))
    EXPECT_NE(key, "G-1") << "no railing while the guard is off";
  off.volumes.turns[0].form = TurnForm::L;
  EXPECT_EQ(keys(off, through), (Keys{{"T-1", "L-Treppe"}}));
  EXPECT_TRUE(keys(model, {{-4, 0}, {4, 0}, 2.7, 2.7}).empty()) << "above the stair, under the slab";
  // A stair whose geometry cannot be built is left out.
  ortval::projekt::Book broken = model;
  broken.volumes.turns[0].host = "nowhere";
  EXPECT_TRUE(keys(broken, through).empty());
}

}  // namespace

// The prepared scene the route search uses (wall grid, height bands, the hint of the last wall met) answers
// every piece as the single test does: on a lattice of flat, sloping, diagonal and upright pieces through a
// two-storey house with walls, a window, a stair and two links.
TEST(RouteClash, PreparedSceneAnswersAsTheSingleTest) {
  auto f = house_of(2);
  f.model.house->stairs.push_back(
      {.lower = 0, .start = {3, 8}, .end = {3, 2}, .width = 1.2, .rises = 16, .covered = 0, .margin = 0.1});
  Network n;
  push_network_node(n, Medium::supply, 1, PointRole::source, 0, f.model, 1, 5, 2.0);
  push_network_node(n, Medium::supply, 1, PointRole::terminal, 1, f.model, 9, 5, 2.0);
  connect_network_points(n, 1, 2, f.model).value();
  push_network_node(n, Medium::water, 1, PointRole::source, 0, f.model, 6, 2, 0.5);
  push_network_node(n, Medium::water, 1, PointRole::tap, 0, f.model, 6, 8, 2.2);
  connect_network_points(n, 4, 5, f.model).value();
  const double up = ortval::bezug::storey_elevation(*f.model.house, 1);
  // Enough building bodies for the scene to look them up on a grid, overlapping, at several heights, one
  // without an outline; the findings keep the model's order.
  for (int k = 0; k < 24; ++k) {
    ortval::baukoerper::Body b;
    b.id = "K-" + std::to_string(k);
    b.kind = ortval::baukoerper::BodyKind::slab;
    b.z = k % 3 == 0 ? 1.0 : k % 3 == 1 ? 2.5 : up + 1.0;
    b.depth = 0.3;
    const double x = -2 + (k % 6) * 2.3, y = -2 + (k / 6) * 3.1;
    if (k != 7) b.ring = {{x, y}, {x + 2.8, y}, {x + 2.8, y + 1.5}, {x, y + 1.5}};
    f.model.volumes.bodies.push_back(std::move(b));
  }
  RouteSpec spec = duct(50);
  spec.start = 1;
  spec.end = 2;
  // Built for both storeys' heights, and for the lower storey's alone: the upper storey's walls then have no
  // grid and are looked at only when a piece at their height asks.
  for (const double z_hi : {up + 3.0, 0.5}) {
    const ClashScene scene(spec, n, f.working, f.model, true, -1.0, z_hi);
    ClashScene::Hint hint;
    std::size_t pieces = 0, touched = 0;
    for (double x = -1; x <= 11; x += 1.5)
      for (double y = -1; y <= 11; y += 1.5)
        for (double z : {-0.1, 1.0, 2.45, up - 0.1, up + 1.2})
          for (const RouteSegment& seg : {RouteSegment{{x, y}, {x + 4, y}, z, z},
                                          RouteSegment{{x, y}, {x, y + 4}, z, z + 0.6},
                                          RouteSegment{{x, y}, {x + 3, y + 2}, z, z},
                                          RouteSegment{{x, y}, {x, y}, z, z + up}}) {
            const std::vector<Clash> single = detect_network_clashes(seg, spec, n, f.working, f.model);
            ASSERT_EQ(scene.detect(seg), single) << x << " " << y << " " << z << " " << z_hi;
            ASSERT_EQ(scene.touches(seg, &hint), !single.empty()) << x << " " << y << " " << z << " " << z_hi;
            ++pieces;
            touched += !single.empty();
          }
    // Both answers occur often enough to mean something.
    EXPECT_GT(touched, pieces / 5);
    EXPECT_LT(touched, pieces - pieces / 5);
  }
}

namespace {

using ortval::netze::FreeRect;

gebaeude::Plate square_slab() {
  gebaeude::Plate p;
  p.outline = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  p.slab = 0.2;
  p.finish = 0.05;  // the solid spans 2.75 … 3.0 below the level 3.0
  return p;
}

}  // namespace

TEST(RouteClash, SlabBandOutlineAndFreeRectangle) {
  const gebaeude::Plate slab = square_slab();
  const std::optional<FreeRect> none;
  struct Case {
    const char* what;
    RouteSegment seg;
    double a, b;
    std::optional<FreeRect> free;
    ClashHit hit;
  };
  const Case cases[] = {
      {"level on the band's top edge", {{-5, 5}, {15, 5}, 3.0, 3.0}, 0.1, 0, none, std::nullopt},
      {"duct through the slab", {{-5, 5}, {15, 5}, 2.9, 2.9}, 0.1, 0.05, none, 0.5},
      {"above the widened band", {{-5, 5}, {15, 5}, 3.1, 3.1}, 0.1, 0.05, none, std::nullopt},
      {"riser through the slab", {{5, 5}, {5, 5}, 2.0, 4.0}, 0.1, 0.1, none, 0.4375},
      {"riser in the shaft", {{5, 5}, {5, 5}, 2.0, 4.0}, 0.1, 0.1, FreeRect{4, 4, 6, 6}, std::nullopt},
      {"riser beside the outline touching its edge",
       {{10.05, 5}, {10.05, 5}, 2.0, 4.0},
       0.1,
       0.1,
       none,
       0.4375},
      {"riser clear of the outline", {{10.5, 5}, {10.5, 5}, 2.0, 4.0}, 0.1, 0.1, none, std::nullopt},
      {"diagonal grazing the corner", {{11, 9}, {9, 11}, 2.9, 2.9}, 0.1, 0, none, 0.5},
      {"diagonal clear of the corner", {{11.2, 9.2}, {9.2, 11.2}, 2.9, 2.9}, 0.1, 0, none, std::nullopt},
      {"piece wholly in the free rectangle",
       {{2, 5}, {8, 5}, 2.9, 2.9},
       0.1,
       0,
       FreeRect{1, 4, 9, 6},
       std::nullopt},
      {"piece with one end in the free rectangle",
       {{2, 5}, {8, 5}, 2.9, 2.9},
       0.1,
       0,
       FreeRect{1, 4, 5, 6},
       0.5},
  };
  for (const Case& c : cases) {
    const ClashHit hit = route_segment_hits_plate(c.seg, c.a, c.b, slab, 3.0, c.free);
    ASSERT_EQ(hit.has_value(), c.hit.has_value()) << c.what;
    if (hit) {
      EXPECT_NEAR(*hit, *c.hit, 1e-9) << c.what;
    }
  }
}

// The outer edge is probed before the midpoints: its piece starts further left on the slanted edge.
TEST(RouteClash, SlabProbesTheOuterEdgesBeforeTheMidpoints) {
  gebaeude::Plate strip = square_slab();
  strip.outline = {{2, -1}, {12, -1}, {12, -0.9}, {4, -0.9}};
  const ClashHit hit =
      route_segment_hits_plate({{0, 0}, {10, 0}, 2.9, 2.9}, 1.0, 0, strip, 3.0, std::nullopt);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(*hit, 0.6, 1e-6);
}

TEST(RouteClash, ProbesWidenByTheExtraDistance) {
  const RouteSegment above{{-5, 5}, {15, 5}, 3.1, 3.1};  // 0.1 m over the slab's top face
  const gebaeude::Plate slab = square_slab();
  const std::optional<FreeRect> none;
  const auto plate = plate_clash_probe(above, 0.125, 0.075, slab, 3.0, none);
  EXPECT_FALSE(plate(0));
  EXPECT_NEAR(plate(0.05).value(), 0.5, 1e-9);

  gebaeude::House house;
  house.roof = slab;
  const auto roof = roof_clash_probe(above, 0.125, 0.075, house, 3.0);
  EXPECT_FALSE(roof(0));
  EXPECT_EQ(roof(0.05), plate(0.05));
}
