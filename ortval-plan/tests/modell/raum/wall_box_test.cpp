// The measuring window's wall boxes and its pick in a parallel view looking at the front of a 5 m wall with a
// door (1.0 … 2.0 m) and a window (3.0 … 4.2 m, sill 0.9 m), a ceiling light standing in front of it.
#include <gtest/gtest.h>

#include <algorithm>

#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/raum/wall_box.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using namespace ortval::raum;
using gebaeude::Item;
using gebaeude::Kind;

gebaeude::Items front_wall() {
  return {fixtures::wall(1, {0, 0}, {5, 0}, 2.5),
          Item{.a = {1, 0},
               .b = {2, 0},
               .thick = 0.24,
               .height = 2.1,
               .sill = 0,
               .id = 2,
               .host = 1,
               .kind = Kind::door},
          Item{.a = {3, 0},
               .b = {4.2, 0},
               .thick = 0.24,
               .height = 1.4,
               .sill = 0.9,
               .id = 3,
               .host = 1,
               .kind = Kind::window},
          Item{.a = {0.5, -2}, .b = {0.5, -2}, .id = 4, .kind = Kind::light}};
}

// Looking along +y from the front: 100 pixels per metre, screen x = 100·x, screen y = −100·z.
OrthoView front_camera() {
  return {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}, 0, 0, 100};
}

TEST(WallBoxScene, BlocksAroundOpeningsAndOnePanePerOpening) {
  SceneSource s;
  const auto items = front_wall();
  wall_box_items(s, items, true, 3, 0, 0);
  struct Span {
    float u0, u1, z0, z1;
  };
  std::vector<Span> got;
  for (const auto& b : s.blocks) {
    float lo = std::min({b.corners[0].x, b.corners[1].x, b.corners[2].x, b.corners[3].x});
    float hi = std::max({b.corners[0].x, b.corners[1].x, b.corners[2].x, b.corners[3].x});
    got.push_back({lo, hi, b.corners[0].z, b.top});
    EXPECT_EQ(b.colour, colours::plaster);
  }
  const std::vector<Span> want = {{0, 1, 0, 2.5},
                                  {1, 2, 2.1f, 2.5},
                                  {2, 3, 0, 2.5},
                                  {3, 4.2f, 0, 0.9f},
                                  {3, 4.2f, 2.3f, 2.5},
                                  {4.2f, 5, 0, 2.5}};
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].u0, want[i].u0, 1e-5) << i;
    EXPECT_NEAR(got[i].u1, want[i].u1, 1e-5) << i;
    EXPECT_NEAR(got[i].z0, want[i].z0, 1e-5) << i;
    EXPECT_NEAR(got[i].z1, want[i].z1, 1e-5) << i;
  }
  ASSERT_EQ(s.panes.size(), 2u);
  EXPECT_EQ(s.panes[0].name, 2u);
  EXPECT_FALSE(s.panes[0].marked);
  EXPECT_EQ(s.panes[1].name, 3u);
  EXPECT_TRUE(s.panes[1].marked);
}

TEST(ParallelPick, WallsOpeningsSymbolsClipAndExclusion) {
  const auto items = front_wall();
  const projekt::Book model;
  const SceneSource empty;
  SceneSource hiding;  // a face at y = −1 in front of the window
  hiding.triangles.push_back({{2.5f, -1, 0}, {8, -1, 0}, {2.5f, -1, 3}, Rgb{}, 0});
  const ClipBox off{};
  ClipBox elsewhere{{10, -1, 0}, {11, 1, 3}, 1, 0}, around{{-1, -1, 0}, {6, 1, 3}, 1, 0};
  struct Case {
    const char* what;
    double x, y;
    const SceneSource* scene;
    ClipBox clip;
    std::optional<std::uint32_t> id;
  };
  const Case cases[] = {
      {"window pane", 350, -150, &empty, off, 3},
      {"parapet below the window", 350, -50, &empty, off, 1},
      {"door", 150, -100, &empty, off, 2},
      {"above the door's head", 150, -230, &empty, off, 1},
      {"light 5 px away, in front of the wall", 55, -242, &empty, off, 4},
      {"light 6 px away: the wall behind", 56, -242, &empty, off, 1},
      {"beside the wall", 600, -100, &empty, off, std::nullopt},
      {"clip box missed by the ray", 350, -150, &empty, elsewhere, std::nullopt},
      {"clip box around the wall", 350, -150, &empty, around, 3},
      {"window hidden by a face", 350, -150, &hiding, off, std::nullopt},
      {"excluded window", 350, -150, &empty, ClipBox{{}, {}, 0, 3}, std::nullopt},
      {"excluded light: the wall behind", 55, -242, &empty, ClipBox{{}, {}, 0, 4}, 1},
      {"excluded wall", 350, -50, &empty, ClipBox{{}, {}, 0, 1}, std::nullopt},
  };
  for (const Case& c : cases) {
    auto r = pick_in_parallel_view(model, {items, 0, false}, *c.scene, front_camera(), c.x, c.y, c.clip);
    if (!c.id) {
      EXPECT_FALSE(r) << c.what << ": " << (r ? r->id : 0);
    } else {
      ASSERT_TRUE(r) << c.what;
      EXPECT_EQ(r->id, *c.id) << c.what;
      EXPECT_EQ(r->storey, 0u) << c.what;
    }
  }
}

// Two storeys of four walls: the upper storey's front wall stands at its elevation plus the storey gap, and
// with only the active storey shown the upper one is not picked.
TEST(ParallelPick, StoreysAtTheirHeights) {
  auto f = fixtures::house_of(2);
  const double upper = bezug::storey_elevation(*f.model.house, 1);
  const SceneSource empty;
  auto pick = [&](float gap, bool active_only, double z) {
    return pick_in_parallel_view(
        f.model, {f.working, gap, active_only}, empty, front_camera(), 500, -100 * z, ClipBox{});
  };
  EXPECT_EQ(pick(0, false, 1.0), (PickResult{0, 1}));
  EXPECT_EQ(pick(0, false, upper + 1.0), (PickResult{1, 101}));
  EXPECT_EQ(pick(1, false, upper + 0.5), std::nullopt);  // in the gap below the lifted storey
  EXPECT_EQ(pick(1, false, upper + 1.5), (PickResult{1, 101}));
  EXPECT_EQ(pick(0, true, upper + 1.0), std::nullopt);
}

}  // namespace
