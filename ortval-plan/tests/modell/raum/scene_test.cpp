// The 3D scene of walls, doors and windows, of storeys and of a whole house; the navigation scene and the
// camera fit read from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ortval-plan/src/daten/gelaende/freiform.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"
#include "ortval-plan/src/modell/raum/house_scene.hpp"
#include "ortval-plan/src/modell/raum/navigation_scene.hpp"
#include "ortval-plan/src/modell/raum/view_fit.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using namespace ortval::raum;
using gebaeude::Item;
using gebaeude::Kind;

// One layer piece over the whole wall a … b of thickness t, from 0 to height.
WallLayerBuildUp single_layer(const Item& wall, std::uint8_t kind = 2) {
  // (ux, uy) is the unit vector from a to b and (nx, ny) the same turned left by 90°. The division
  // needs a wall of some length; the degenerate wall below is therefore given an empty build-up
  // instead.
  const double L = std::hypot(wall.b.x - wall.a.x, wall.b.y - wall.a.y);
  const double ux = (wall.b.x - wall.a.x) / L, uy = (wall.b.y - wall.a.y) / L, nx = -uy, ny = ux,
               h = wall.thick / 2;
  LayerPiece p;
  // Counter-clockwise, starting at a on the right-hand side. A wall from (0, 0) to (10, 0) with
  // thickness 0.24 gives (0, -0.12), (10, -0.12), (10, 0.12), (0, 0.12): corner 0 to 1 runs along
  // the wall, corner 0 to 3 across it.
  p.corners = {{{wall.a.x - h * nx, wall.a.y - h * ny},
                {wall.b.x - h * nx, wall.b.y - h * ny},
                {wall.b.x + h * nx, wall.b.y + h * ny},
                {wall.a.x + h * nx, wall.a.y + h * ny}}};
  p.top = wall.height;
  p.kind = kind;
  return {{p}, false, {}};
}

// An opening on the x axis, hosted by wall 1 as wall_with builds it. from > to draws it against
// the wall's direction. The default id 20 is the name the tests look for on its pieces.
Item opening(Kind kind, double from, double to, double sill, std::uint32_t id = 20) {
  Item it{.a = {from, 0},
          .b = {to, 0},
          .thick = 0.24,
          .height = kind == Kind::door ? 2.1 : 1.4,
          .sill = sill,
          .id = id,
          .host = 1,
          .kind = kind};
  return it;
}

// The default length of 50 m leaves room for the 40 m window below. hosted points into openings,
// which outlives the call that reads it.
SceneSource wall_with(const std::vector<Item>& openings, Marking marking = {}, double length = 50) {
  Item wall = fixtures::wall(1, {0, 0}, {length, 0}, 3.0);
  std::vector<const Item*> hosted;
  for (const Item& o : openings) hosted.push_back(&o);
  SceneSource s;
  add_wall_to_scene(s, wall, hosted, 0, 0, marking, single_layer(wall));
  return s;
}

TEST(WallScene, LayersFootprintAndSpanOnlyWithOpenings) {
  SceneSource bare = wall_with({});
  ASSERT_EQ(bare.blocks.size(), 1u);
  EXPECT_TRUE(bare.blocks[0].plain);
  // The colour of a layer of kind 2, the default of single_layer.
  EXPECT_EQ(bare.blocks[0].colour, (Rgb{164, 180, 189}));
  EXPECT_EQ(bare.blocks[0].name, 1u);
  EXPECT_EQ(bare.ground_areas.size(), 1u);
  EXPECT_TRUE(bare.wall_spans.empty());

  SceneSource with = wall_with({opening(Kind::window, 2, 3.5, 0.9)});
  ASSERT_EQ(with.wall_spans.size(), 1u);
  const WallSpan& span = with.wall_spans[0];
  // The ranges of a span are half open: each end is the index after the last piece. One window
  // gives one pane and one opening, so both ends are 1.
  EXPECT_EQ(span.first_block, 0u);
  EXPECT_EQ(span.end_block, with.blocks.size());
  EXPECT_EQ(span.end_pane, 1u);
  EXPECT_EQ(span.end_opening, 1u);
  EXPECT_EQ(span.wall, 1u);
}

// The smallest window has four blocks: two jambs, the head and the sill bar. A sill of 0.05 adds
// the board, and every division of the glass adds one bar, so n panes bring n - 1 bars.
TEST(WallScene, WindowPartsBySillAndWidth) {
  struct Case {
    double from, to, sill;
    std::size_t blocks;  // jambs, head, sill bar, board, glazing bars
  } cases[] = {
      {2, 3.2, 0.03, 4},     // one pane, no board
      {2, 3.2, 0.05, 5},     // board
      {2, 4.7, 0.9, 5 + 2},  // 2.7 m: three panes, two bars
      {0, 40, 0.9, 5 + 19},  // wider than 26 m still at most 20 panes
  };
  for (const Case& c : cases) {
    SceneSource s = wall_with({opening(Kind::window, c.from, c.to, c.sill)});
    // Block 0 is the wall's own layer piece and is taken off the count; the opening's blocks
    // follow it from index 1.
    EXPECT_EQ(s.blocks.size() - 1, c.blocks) << c.from << " … " << c.to << " sill " << c.sill;
    // However many bars divide it, the glass remains a single pane item.
    ASSERT_EQ(s.panes.size(), 1u);
    EXPECT_EQ(s.panes[0].name, 20u);
    for (std::size_t i = 1; i < s.blocks.size(); ++i) EXPECT_EQ(s.blocks[i].name, 20u);
    EXPECT_EQ(s.blocks[1].colour, colours::window_frame);
  }
}

TEST(WallScene, DoorLatchAndReversedShapeKey) {
  SceneSource forward = wall_with({opening(Kind::door, 2, 3, 0)});
  SceneSource reversed = wall_with({opening(Kind::door, 3, 2, 0)});
  ASSERT_EQ(forward.openings.size(), 1u);
  ASSERT_EQ(reversed.openings.size(), 1u);
  // Adding 2^63 modulo 2^64 flips just the top bit. The two keys therefore agree in their other 63
  // bits: same shape, only the drawing direction differs.
  EXPECT_EQ(forward.openings[0].shape - reversed.openings[0].shape, 0x8000000000000000ull);
  // Leaf lines: four per face.
  EXPECT_EQ(forward.lines.size(), 8u);
  EXPECT_EQ(forward.lines[0].colour, lerp_colour(colours::door_leaf, colours::shade_target, 0.17));
  // The knob is the first handle block; its along position tells the latch side.
  auto knob_x = [](const SceneSource& s) {
    // Corners 0 and 1 are the two ends along the wall, so their mean is the block's middle in x.
    for (const auto& b : s.blocks)
      if (b.colour == colours::handle) return (b.corners[0].x + b.corners[1].x) / 2;
    return -1.0f;
  };
  // The door spans 2 … 3 with its middle at 2.5. The knob sits towards the point b of the door: x
  // = 3 for the forward door, x = 2 for the reversed one.
  EXPECT_GT(knob_x(forward), 2.5f);
  EXPECT_LT(knob_x(reversed), 2.5f);
}

TEST(WallScene, MarkedWindowStaysOutOfFamilies) {
  // The marking names the window's id 20. A marked window still gets its blocks and its pane, but
  // no entry in openings, the list that carries the shape keys.
  SceneSource s = wall_with({opening(Kind::window, 2, 3.5, 0.9)}, Marking{true, 20});
  EXPECT_TRUE(s.openings.empty());
  ASSERT_EQ(s.panes.size(), 1u);
  EXPECT_TRUE(s.panes[0].marked);
  EXPECT_EQ(s.blocks[1].colour, colours::mark);
  SceneSource wall_marked = wall_with({}, Marking{true, 1});
  // A marked wall is not painted over: its layer colour is moved 64 % of the way to the mark
  // colour, while the marked window's frame takes that colour in full.
  EXPECT_EQ(wall_marked.blocks[0].colour, lerp_colour({164, 180, 189}, colours::mark, 0.64));
}

TEST(WallScene, ShapeKeysOfEqualOpeningsAgree) {
  // a and b are both 1.5 m wide but lie 4 m apart and have different ids, so neither position nor
  // id may enter the key. The third window is 1.6 m wide and needs its own.
  Item a = opening(Kind::window, 2, 3.5, 0.9), b = opening(Kind::window, 6, 7.5, 0.9, 21);
  Item wider = opening(Kind::window, 6, 7.6, 0.9, 22);
  EXPECT_EQ(opening_shape_key(a, 0.12, std::nullopt), opening_shape_key(b, 0.12, std::nullopt));
  EXPECT_NE(opening_shape_key(a, 0.12, std::nullopt), opening_shape_key(wider, 0.12, std::nullopt));
  // Even a default OpeningDetail counts as detail and gives another key than none at all.
  EXPECT_NE(opening_shape_key(a, 0.12, std::nullopt), opening_shape_key(a, 0.12, OpeningDetail{}));
}

TEST(WallScene, DegenerateWallAndOpeningAddNothing) {
  // The wall is 0.05 mm long, too short to have a direction worth using; not even its footprint is
  // added.
  Item wall = fixtures::wall(1, {0, 0}, {0.00005, 0}, 3.0);
  SceneSource s;
  add_wall_to_scene(s, wall, {}, 0, 0, {}, {});
  EXPECT_TRUE(s.ground_areas.empty());
  // The window 9.5 … 12 on a 10 m wall is shortened to 9.5 … 10 and keeps its pane. The next one
  // starts at 10.5, beyond the end, so nothing of it remains.
  SceneSource cut = wall_with({opening(Kind::window, 9.5, 12, 0.9)}, {}, 10);  // cut at the wall end
  ASSERT_EQ(cut.panes.size(), 1u);
  EXPECT_LE(cut.panes[0].corners[1].x, 10.0f);
  SceneSource none = wall_with({opening(Kind::window, 10.5, 12, 0.9)}, {}, 10);
  EXPECT_TRUE(none.panes.empty());
}

TEST(QuickScene, WallBodyCutOpenAroundItsOpeningsInWallOrder) {
  // Given out of order, one reversed and one sticking out over the wall start.
  gebaeude::Items items{fixtures::wall(1, {0, 0}, {10, 0}),
                        fixtures::window(11, {7.5, 0}, {6, 0}, 1),
                        fixtures::door(12, {2, 0}, {3, 0}, 1),
                        fixtures::window(13, {-1, 0}, {0.8, 0}, 1)};
  SceneSource s;
  build_quick_storey_items(s, items, SceneOptions{}, 0, 0, projekt::Book{});
  // Sorted by the end nearer to the wall start, not by place in the list: window 13 starts before
  // the wall and counts as 0, door 12 has 2, and window 11, drawn from 7.5 to 6, has 6.
  std::vector<std::uint32_t> order;
  for (const OpeningRef& o : s.openings) order.push_back(o.name);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{13, 12, 11}));
  double volume = 0;
  for (const BlockItem& b : s.blocks) {
    // Name 1 is the wall itself; jambs, frames and leaves carry the id of their opening and do not
    // count towards the body.
    if (b.name != 1) continue;
    EXPECT_EQ(b.colour, colours::plaster);
    const double dx = std::abs(b.corners[1].x - b.corners[0].x),
                 dy = std::abs(b.corners[3].y - b.corners[0].y);
    volume += dx * dy * (b.top - b.corners[0].z);
  }
  // The openings are left open and nothing of the body is doubled.
  const double t = items[0].thick;
  // The face of 10 · 2.5 = 25 m² loses 1.5 · 1.4 = 2.1 for window 11, 1.0 · 2.1 = 2.1 for the door
  // and 0.8 · 1.4 = 1.12 for window 13, of which only 0 … 0.8 lies on the wall. 19.68 m² times the
  // thickness remain; overlapping pieces would give more.
  EXPECT_NEAR(volume, t * (10 * 2.5 - 1.5 * 1.4 - 1.0 * 2.1 - 0.8 * 1.4), 1e-4);
  ASSERT_EQ(s.wall_spans.size(), 1u);
  // The two windows; a door has no pane.
  EXPECT_EQ(s.panes.size(), 2u);

  const Item& wall = items[0];
  struct Case {
    Item opening;
    double key;
  } cases[] = {
      {fixtures::window(20, {7.5, 0}, {6, 0}, 1), 6},   // the nearer end
      {fixtures::window(21, {-2, 1}, {-1, 1}, 1), 0},   // before the start
      {fixtures::window(22, {11, 0}, {12, 0}, 1), 10},  // beyond the end
  };
  // The key is the distance of the nearer end from the wall start, held between 0 and the wall
  // length.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(opening_order_key(wall, c.opening), c.key) << c.opening.id;
  // A coordinate that is not a number is passed on as NaN. NaN compares false with everything, so
  // code that sorts by this key has to treat it separately.
  EXPECT_TRUE(std::isnan(opening_order_key(wall, fixtures::window(23, {NAN, 0}, {1, 0}, 1))));
}

TEST(HouseScene, SampleHouseStoreysSlabsAndNames) {
  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample) << sample.error().text;
  const projekt::Book& model = sample->model;
  ASSERT_TRUE(model.house);
  SceneOptions options;
  options.roof = true;
  SceneSource s = build_model_scene(sample->working, model, options, storey_scene_content);
  std::size_t walls = 0, windows = 0, doors = 0;
  for (std::size_t n = 0; n < model.house->levels.size(); ++n) {
    const auto* items = gebaeude::storey_items_of(*model.house, sample->working, n);
    for (const Item& it : *items) {
      // Each comparison adds 0 or 1, so an item raises at most one of the three counts.
      walls += it.kind == Kind::wall;
      windows += it.kind == Kind::window;
      doors += it.kind == Kind::door;
    }
  }
  EXPECT_EQ(s.ground_areas.size(), walls);
  EXPECT_EQ(s.panes.size(), windows);
  // A lower bound only: at least one block per wall, four per window and seven per door. Boards
  // and glazing bars come on top.
  EXPECT_GE(s.blocks.size(), walls + 4 * windows + 7 * doors);
  // Nothing is marked here, so every window and door has its entry.
  EXPECT_EQ(s.openings.size(), windows + doors);
  // One slab per storey, and one for the roof if its outline has the three points an area needs.
  EXPECT_EQ(s.slabs.size(), model.house->levels.size() + (model.house->roof.outline.size() >= 3 ? 1 : 0));
  EXPECT_EQ(std::count_if(s.slabs.begin(), s.slabs.end(), [](const SlabItem& x) { return x.accent; }), 1);
  // Stair blocks come from no drawing item; every other block names its item.
  std::size_t stair_blocks = 0;
  // A stair of n rises has n - 1 treads, n - 1 riser plates and the last riser: 16 rises give 2 ·
  // 15 + 1 = 31. This holds for stairs that are drawn; one with a single rise brings no blocks at
  // all.
  for (const auto& st : model.house->stairs) stair_blocks += 2 * (st.rises - 1) + 1;
  EXPECT_EQ(std::size_t(std::count_if(
                s.blocks.begin(), s.blocks.end(), [](const BlockItem& b) { return b.name == 0; })),
            stair_blocks);
  for (const auto& sl : s.slabs) EXPECT_FALSE(sl.triangles.empty());
  // The storeys are built apart and joined: every recorded range still points at its own pieces.
  for (const OpeningRef& o : s.openings) {
    // first and end are indices into the blocks of the joined scene. When a storey is appended
    // they must be moved on by the number of blocks already there, or they would point at pieces
    // of an earlier storey. The names reveal that.
    ASSERT_LE(o.end, s.blocks.size());
    for (std::uint32_t i = o.first; i < o.end; ++i) EXPECT_EQ(s.blocks[i].name, o.name);
  }
  ASSERT_FALSE(s.wall_spans.empty());
  for (const WallSpan& w : s.wall_spans) {
    ASSERT_LE(w.end_block, s.blocks.size());
    ASSERT_LE(w.end_pane, s.panes.size());
    ASSERT_LE(w.end_opening, s.openings.size());
    // Checked before the access below; a span always holds at least one block, and its first
    // belongs to the wall itself.
    ASSERT_LT(w.first_block, w.end_block);
    EXPECT_EQ(s.blocks[w.first_block].name, w.wall);
    for (std::uint32_t i = w.first_opening; i < w.end_opening; ++i)
      EXPECT_GE(s.openings[i].first, w.first_block);
  }
  // Whole-metre origin; every storey above the first stands higher.
  EXPECT_EQ(s.origin_x, std::round(s.origin_x));
  EXPECT_EQ(s.origin_y, std::round(s.origin_y));
  // The slabs of the storeys come first and in storey order, so index i is storey i.
  float lowest = s.slabs[0].top;
  for (std::size_t i = 1; i < model.house->levels.size(); ++i) EXPECT_GT(s.slabs[i].top, lowest);
}

// A straight stair on the lower of two storeys: its treads, riser plates, nosing lines and last riser, and
// the void it cuts into the upper slab, which is cut even where the stair itself cannot be drawn.
TEST(HouseScene, StairElementsAndTheirVoid) {
  struct Case {
    const char* what;
    std::size_t rises;
    gebaeude::Pt end;
    bool upper_lies_lower;
    std::size_t blocks, nosings;
  };
  // The counts follow from the rises: 16 give 31 blocks and 15 nosings, 2 give 3 and 1. The other
  // three stairs cannot be drawn, and neither blocks nor nosings of them may appear.
  const Case cases[] = {
      {"16 rises", 16, {6.5, 2}, false, 31, 15},
      {"2 rises: one tread, one riser plate, the last riser", 2, {2.3, 2}, false, 3, 1},
      {"1 rise", 1, {2.3, 2}, false, 0, 0},
      {"a run under 1 mm", 16, {2.0005, 2}, false, 0, 0},
      {"the storey above lies lower", 16, {6.5, 2}, true, 0, 0},
  };
  for (const Case& c : cases) {
    auto f = fixtures::house_of(2);
    // The negative clear height brings storey 1 below storey 0, so the stair has no height to
    // climb.
    if (c.upper_lies_lower) f.model.house->levels[0].clear = -3;
    f.model.house->stairs = {{.lower = 0,
                              .start = {2, 2},
                              .end = c.end,
                              .width = 1.0,
                              .rises = c.rises,
                              .covered = 3,
                              .margin = 0.05}};
    SceneSource s = build_model_scene(f.working, f.model, SceneOptions{}, storey_scene_content);
    EXPECT_EQ(std::size_t(std::count_if(
                  s.blocks.begin(), s.blocks.end(), [](const BlockItem& b) { return b.name == 0; })),
              c.blocks)
        << c.what;
    // The nosing lines are recognised by their width alone; the exact comparison works because the
    // same float value is meant on both sides.
    EXPECT_EQ(std::size_t(std::count_if(
                  s.lines.begin(), s.lines.end(), [](const LineItem& l) { return l.width == 0.91f; })),
              c.nosings)
        << c.what;
    ASSERT_EQ(s.slabs.size(), 2u) << c.what;
    EXPECT_EQ(s.slabs[0].opening_present, 0u) << c.what;
    EXPECT_EQ(s.slabs[1].opening_present, 1u) << c.what;
    EXPECT_FALSE(s.slabs[1].triangles.empty()) << c.what;
  }
  // The 16-rise stair: the first tread from one riser height down by its thickness, the first riser plate
  // from the floor up to that tread, and the last riser reaching the upper floor.
  auto f = fixtures::house_of(2);
  f.model.house->stairs = {{.lower = 0,
                            .start = {2, 2},
                            .end = {6.5, 2},
                            .width = 1.0,
                            .rises = 16,
                            .covered = 3,
                            .margin = 0.05}};
  SceneSource s = build_model_scene(f.working, f.model, SceneOptions{}, storey_scene_content);
  const double H = bezug::storey_elevation(*f.model.house, 1) - bezug::storey_elevation(*f.model.house, 0);
  // r is the height of one riser and tau the thickness of a tread, at most 4 cm. For H = 2.72, r
  // is 0.17 and 0.48 · r = 0.0816, so tau is 0.04: the first tread reaches from 0.13 to 0.17 and
  // the first riser plate from 0 to 0.13. Below r = 0.0833 the share of 0.48 decides.
  const double r = H / 16, tau = std::min(0.48 * r, 0.04);
  float highest = 0;
  bool first_tread = false, first_riser = false;
  for (const auto& b : s.blocks)
    if (b.name == 0) {
      highest = std::max(highest, b.top);
      first_tread =
          first_tread || (std::abs(b.top - r) < 1e-5 && std::abs(b.corners[0].z - (r - tau)) < 1e-5);
      first_riser = first_riser || (std::abs(b.top - (r - tau)) < 1e-5 && std::abs(b.corners[0].z) < 1e-5);
    }
  EXPECT_NEAR(highest, H, 1e-5);
  EXPECT_TRUE(first_tread);
  EXPECT_TRUE(first_riser);
}

// Building bodies enter the scene as faces relative to the origin, roof bodies only with the roof shown.
TEST(HouseScene, BuildingBodiesAsFaces) {
  auto f = fixtures::house_of(2);
  // Two bodies with the same ring: a slab that is shown in both runs and a roof that depends on
  // options.roof. The ring lies at x = 20 … 24.
  baukoerper::Body slab;
  slab.id = "K-1";
  slab.kind = baukoerper::BodyKind::slab;
  slab.depth = 0.2;
  slab.ring = {{20, 0}, {24, 0}, {24, 3}, {20, 3}};
  baukoerper::Body roof = slab;
  roof.id = "K-2";
  roof.kind = baukoerper::BodyKind::roof;
  roof.pitch = 30;
  roof.ridge = 0.5;
  f.model.volumes.bodies = {slab, roof};
  const std::size_t per_body = baukoerper::body_triangles(slab, 0).size();
  ASSERT_GT(per_body, 0u);
  for (bool with_roof : {false, true}) {
    SceneOptions o;
    o.roof = with_roof;
    // The gap is set so that a body lifted by mistake would show in the height check below.
    o.spread = 2;
    SceneSource s = build_model_scene(f.working, f.model, o, storey_scene_content);
    const std::size_t roof_faces = with_roof ? baukoerper::body_triangles(roof, 0).size() : 0;
    ASSERT_EQ(s.triangles.size(), per_body + roof_faces) << with_roof;
    float min_x = 1e9f, max_z = -1e9f;
    // The slab stands first in the list of bodies, so its faces are the first per_body triangles
    // of the scene, with or without the roof.
    for (std::size_t i = 0; i < per_body; ++i)
      for (const Vec3& v : {s.triangles[i].a, s.triangles[i].b, s.triangles[i].c}) {
        min_x = std::min(min_x, v.x);
        max_z = std::max(max_z, v.z);
      }
    EXPECT_FLOAT_EQ(min_x, float(20 - s.origin_x));
    EXPECT_NEAR(max_z, 0.0, 1e-6);  // top at project zero: no storey, no lift
  }
}

// The site's terrain and free-form reference mesh enter the scene exactly while they are switched on for the
// 3D model ("Gelände im 3D-Modell", "Referenz im 3D-Modell").
TEST(HouseScene, SiteReferenceWhereShown) {
  projekt::Book model;
  model.site.free = gelaende::sample_roof_free();
  const std::size_t mesh = model.site.free->triangles.size();
  ASSERT_GT(mesh, 0u);
  // Builds the scene anew on each call and reads the model by reference, so the switches set
  // between the calls take effect.
  auto triangles = [&] {
    return build_model_scene({}, model, SceneOptions{}, storey_scene_content).triangles.size();
  };
  EXPECT_EQ(triangles(), 0u);
  model.site.show_free = true;
  EXPECT_EQ(triangles(), mesh);
  // Four points and one area A-B-C-D. The quadrilateral becomes two triangles, hence mesh + 2
  // further down.
  model.site.land =
      gelaende::parse_terrain_csv("P;A;0;0;1\nP;B;10;0;1\nP;C;10;8;2\nP;D;0;8;2\nG;A;B;C;D\n", "t").value();
  model.site.datum = 1;
  // Terrain that is loaded but not switched on changes nothing.
  EXPECT_EQ(triangles(), mesh);
  model.site.show_land = true;
  SceneSource s = build_model_scene({}, model, SceneOptions{}, storey_scene_content);
  ASSERT_EQ(s.triangles.size(), mesh + 2);
  float min_z = 1e9f;
  for (const auto& t : s.triangles)
    if (t.colour.r != 88) min_z = std::min({min_z, t.a.z, t.b.z, t.c.z});
  EXPECT_NEAR(min_z, 0.0, 1e-6) << "terrain heights relative to the site datum";
}

// Storeys at elevation + index × gap, the builder's output lifted with them, plain walls of the storeys not
// being worked on in the spread colour, and the roof a further gap above the top storey.
TEST(HouseScene, StoreyLevelsGapOriginAndRoof) {
  auto f = fixtures::house_of(3);
  // Without an outline on storey 0 the origin comes from storey 1: its first point (12.4, -3.6)
  // leads to the whole metres 12 and -4.
  f.model.house->levels[0].plate.outline.clear();
  f.model.house->levels[1].plate.outline = {{12.4, -3.6}, {22, -3.6}, {22, 6}, {12.4, 6}};
  const gebaeude::House& house = *f.model.house;
  SceneOptions o;
  o.spread = 2;
  o.roof = true;
  const Rgb red{200, 0, 0};
  // Ignores the items and adds two unit cubes from 0 to 1, the same for each storey. Every
  // difference in height or colour found below therefore comes from build_model_scene.
  auto builder = [&](SceneSource& part,
                     const gebaeude::Items&,
                     const SceneOptions&,
                     double,
                     double,
                     const projekt::Book&) {
    add_block(part, {0, 0}, {1, 0}, {0, 1}, 0, 1, 0, 1, 0, 1, colours::plaster);
    // Same place, other colour: shows that only plaster is exchanged for the spread colour.
    add_block(part, {0, 0}, {1, 0}, {0, 1}, 0, 1, 0, 1, 0, 1, red);
  };
  SceneSource s = build_model_scene(f.working, f.model, o, builder);
  EXPECT_EQ(s.origin_x, 12);
  EXPECT_EQ(s.origin_y, -4);
  ASSERT_EQ(s.blocks.size(), 6u);
  for (std::size_t n = 0; n < 3; ++n) {
    // With a gap of 2, storey 0 stays where it is, storey 1 rises by 2 and storey 2 by 4.
    const float z = float(bezug::storey_elevation(house, n) + 2.0 * double(n));
    EXPECT_FLOAT_EQ(s.blocks[2 * n].corners[0].z, z) << n;
    EXPECT_FLOAT_EQ(s.blocks[2 * n].top, z + 1) << n;
    EXPECT_EQ(s.blocks[2 * n].colour, n == house.active ? colours::plaster : colours::plaster_spread) << n;
    EXPECT_EQ(s.blocks[2 * n + 1].colour, red) << n;
  }
  // Storey 0 has no outline and no slab; then storeys 1, 2 and the roof.
  ASSERT_EQ(s.slabs.size(), 3u);
  // Index 1 is storey 2, since storey 0 has no slab: 2 gaps of 2 make the 4.
  EXPECT_FLOAT_EQ(s.slabs[1].top, float(bezug::storey_elevation(house, 2) + 4));
  EXPECT_FALSE(s.slabs[1].accent);
  // The roof starts at the top of the clear height of storey 2, moved up by three gaps, one more
  // than the storey below it.
  const double roof = bezug::storey_elevation(house, 2) + house.levels[2].clear + 3 * 2.0;
  EXPECT_FLOAT_EQ(s.slabs[2].bottom, float(roof));
  EXPECT_TRUE(s.slabs[2].muted);
  // Without the gap the same walls keep their own colour.
  o.spread = 0;
  s = build_model_scene(f.working, f.model, o, builder);
  for (std::size_t n = 0; n < 3; ++n) EXPECT_EQ(s.blocks[2 * n].colour, colours::plaster) << n;
}

TEST(HouseScene, StoreySlabHeightsAndVoid) {
  const gebaeude::Plate plate{{{0, 0}, {10, 0}, {10, 8}, {0, 8}}, 0.2, 0.08, 0, 0};
  // A storey slab is built downwards from its upper face: 3.0 - 0.08 = 2.92 is the middle, and
  // 2.92 - 0.2 = 2.72 the underside.
  auto storey = add_storey_slab(plate, 1, 2, 3.0, true, false, bezug::Box{2, 2, 4, 5});
  ASSERT_TRUE(storey);
  EXPECT_FLOAT_EQ(storey->top, 3.0f);
  EXPECT_FLOAT_EQ(storey->middle, 2.92f);
  EXPECT_FLOAT_EQ(storey->bottom, 2.72f);
  EXPECT_TRUE(storey->accent);
  EXPECT_EQ(storey->opening_present, 1u);
  // Plan coordinates are taken relative to the origin (1, 2): the void's corner (2, 2) becomes (1,
  // 0), the outline's corner (0, 0) becomes (-1, -2).
  EXPECT_EQ(storey->opening[0], (Vec3{1, 0, 0}));
  EXPECT_EQ(storey->outline[0], (Vec3{-1, -2, 0}));
  double area = 0;
  // Half the cross product of two edges is the area of a triangle. The sum must be 10 · 8 less the
  // void of 2 · 3, that is 74; a void that is only recorded but not cut would leave 80.
  for (const auto& t : storey->triangles)
    area += std::abs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) / 2;
  EXPECT_NEAR(area, 80 - 6, 1e-4);
  // A roof slab is built upwards from its underside instead: 6.0, then + 0.2 = 6.2, then + 0.08 =
  // 6.28.
  auto roof = add_storey_slab(plate, 0, 0, 6.0, false, true);
  ASSERT_TRUE(roof);
  EXPECT_FLOAT_EQ(roof->bottom, 6.0f);
  EXPECT_FLOAT_EQ(roof->middle, 6.2f);
  EXPECT_FLOAT_EQ(roof->top, 6.28f);
  EXPECT_TRUE(roof->muted);
  EXPECT_EQ(roof->opening_present, 0u);
  // Two points enclose no area, so there is no slab.
  EXPECT_FALSE(add_storey_slab(gebaeude::Plate{{{0, 0}, {1, 0}}, 0.2, 0, 0, 0}, 0, 0, 0, false, false));
}

// The bare list: origin from its first item that is not a dimension; a house without storeys draws the list
// alone too, while a model with more than the list keeps its solids.
TEST(HouseScene, PlanSceneOfTheListAlone) {
  // The dimension comes first but is passed over. The line's start (-2.5, 7.4) gives the origin
  // (-3, 7), and relative to it the line begins at x = -2.5 + 3 = 0.5.
  gebaeude::Items items{Item{.a = {5.5, 2.5}, .b = {6, 2.5}, .id = 1, .kind = Kind::dim},
                        Item{.a = {-2.5, 7.4}, .b = {2, 7.4}, .id = 2, .kind = Kind::line}};
  SceneSource plain = build_plan_scene(items, SceneOptions{});
  EXPECT_EQ(plain.origin_x, -3);
  EXPECT_EQ(plain.origin_y, 7);
  ASSERT_EQ(plain.lines.size(), 1u);
  EXPECT_FLOAT_EQ(plain.lines[0].start.x, 0.5f);
  // Without items there is nothing to take an origin from, and it stays 0.
  EXPECT_EQ(build_plan_scene({}, SceneOptions{}).origin_x, 0);
  projekt::Book model;
  EXPECT_TRUE(model_holds_only_items(model));
  // Compares whole scenes, so the way through the model must add nothing and move nothing.
  EXPECT_EQ(build_model_scene(items, model, SceneOptions{}, storey_scene_content), plain);
  model.house = gebaeude::House{};
  EXPECT_EQ(build_model_scene(items, model, SceneOptions{}, storey_scene_content), plain);
  projekt::Book with_body;
  baukoerper::Body slab;
  slab.id = "K-1";
  slab.kind = baukoerper::BodyKind::slab;
  slab.depth = 0.2;
  slab.ring = {{20, 0}, {24, 0}, {24, 3}, {20, 3}};
  with_body.volumes.bodies = {slab};
  EXPECT_FALSE(model_holds_only_items(with_body));
  SceneSource solid = build_model_scene(items, with_body, SceneOptions{}, storey_scene_content);
  // The lines are stored relative to the origin; their being equal means that the body at x = 20
  // has not shifted it.
  EXPECT_EQ(solid.lines, plain.lines);
  EXPECT_FALSE(solid.triangles.empty());
}

TEST(HouseScene, SmallGeometryOperations) {
  const Triangle3 t{Vec3{0, 0, 1}, Vec3{1, 0, 2}, Vec3{0, 1, 3}};
  EXPECT_EQ(lift_triangle(t, 0.5f)[2].z, 3.5f);
  EXPECT_EQ(lower_triangle(t, 1.0f)[0].z, 0.0f);
  const Rotation3 quarter{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
  // The result stays relative to the pivot: (3, 1, 2) less (1, 1, 0) is (2, 0, 2), and the quarter
  // turn makes it (0, 2, 2). A caller who wants the point in place has to add the pivot again.
  const Vec3 r = rotate_about({3, 1, 2}, {1, 1, 0}, quarter);
  EXPECT_NEAR(r.x, 0, 1e-6);
  EXPECT_NEAR(r.y, 2, 1e-6);
  EXPECT_NEAR(r.z, 2, 1e-6);
  // The first segment is 5 long in plan and climbs 12, which gives 13; the second is level and 2
  // long. Together 15.
  EXPECT_DOUBLE_EQ(segments_length_3d({{{0, 0}, {3, 4}, 0, 12}, {{1, 1}, {1, 3}, 5, 5}}), 15.0);
  EXPECT_EQ(segments_length_3d({}), 0.0);
}

TEST(HouseScene, StoreyLinesCirclesAndSymbols) {
  projekt::Book model;
  gebaeude::Items items{
      fixtures::wall(1, {0, 0}, {4, 0}, 2.8),
      Item{.a = {0, 1}, .b = {2, 1}, .id = 2, .kind = Kind::line},
      Item{.a = {1, 1}, .b = {2, 1}, .id = 3, .kind = Kind::circle},
      Item{.a = {1, 2}, .b = {1, 2}, .id = 4, .kind = Kind::light},
      Item{.a = {2, 2}, .b = {2, 2}, .id = 5, .kind = Kind::air},
  };
  // Marks the item with id 2, the line.
  SceneOptions options{.selection_kind = 1, .selected_id = 2};
  SceneSource s = build_model_scene(items, model, options, storey_scene_content);
  // One segment for the line and 192 for the circle; the wall brings none.
  ASSERT_EQ(s.lines.size(), 1u + 192u);
  EXPECT_EQ(s.lines[0].width, 3.0f);  // marked
  EXPECT_EQ(s.lines[1].width, 1.65f);
  EXPECT_FLOAT_EQ(s.lines[0].start.z, 0.008f);
  ASSERT_EQ(s.symbols.size(), 2u);
  // The marker hangs 0.08 below the top of the 2.8 m wall.
  EXPECT_FLOAT_EQ(s.symbols[0].position.z, 2.72f);
  // Names and symbols run in parallel: entry i names symbol i. An index past the end gives 0, the
  // name of no item.
  EXPECT_EQ(s.point_names, (std::vector<std::uint32_t>{4, 5}));
  EXPECT_EQ(symbol_name(s, 2), 0u);
}

// A wall without layer solids (no height) brings neither a body nor its window's frame; markers then sit at
// the lowest height.
TEST(HouseScene, StoreyWithoutWallSolids) {
  projekt::Book model;
  Item flat = fixtures::wall(1, {0, 0}, {4, 0}, 0.0);
  gebaeude::Items items{
      flat, opening(Kind::window, 1, 2, 0.9), Item{.a = {1, 2}, .b = {1, 2}, .id = 4, .kind = Kind::light}};
  // The window's frame depends on its wall's body, so no opening may be recorded that would refer
  // to missing blocks.
  SceneSource s = build_model_scene(items, model, SceneOptions{}, storey_scene_content);
  EXPECT_TRUE(s.blocks.empty());
  EXPECT_TRUE(s.openings.empty());
  ASSERT_EQ(s.symbols.size(), 1u);
  EXPECT_FLOAT_EQ(s.symbols[0].position.z, 0.06f);
}

TEST(NavigationScene, ExtremePointsLinesAndLayerMerge) {
  SceneSource s;
  // At 0.99 this line is just below the width of 1.0 from which the navigation scene keeps a line.
  s.lines.push_back({1, {0, 0, 0}, {1, 0, 0}, 0.99f, {}});
  s.lines.push_back({2, {0, 1, 0}, {5, 1, 0}, 1.0f, {}});
  s.lines.push_back({3, {2, 1, 0}, {3, 1, 0}, 1.0f, {}});  // between the ends of line 2
  // Without the second argument no lines are kept; the ends of the kept kind go into the preview
  // as points, and only the outermost ones, since points between them cannot widen the view.
  NavigationScene gpu = derive_navigation_scene(s, false);
  EXPECT_TRUE(gpu.lines.empty());
  NavigationScene nav = derive_navigation_scene(s, true);
  ASSERT_EQ(nav.lines.size(), 2u);
  EXPECT_EQ(nav.lines[0].name, 2u);
  // Exact comparison is enough, as the points are taken over without any calculation.
  auto has = [&](Vec3 p) {
    return std::any_of(gpu.preview.symbols.begin(), gpu.preview.symbols.end(), [&](const SymbolItem& q) {
      return q.position == p;
    });
  };
  EXPECT_TRUE(has({0, 1, 0}));
  EXPECT_TRUE(has({5, 1, 0}));
  EXPECT_FALSE(has({2, 1, 0}));
  EXPECT_FALSE(has({3, 1, 0}));

  // A layer block behind a plaster block with equal top merges in navigation mode only.
  SceneSource layers;
  // Two layers of the same wall: the plaster from y = 0 to 0.02, the core from there to 0.2. They
  // share the face at 0.02 and have the same base and top.
  BlockItem plaster{
      {Vec3{0, 0, 0}, Vec3{4, 0, 0}, Vec3{4, 0.02f, 0}, Vec3{0, 0.02f, 0}}, 1, 3, 0, colours::plaster, true};
  BlockItem core{{Vec3{0, 0.02f, 0}, Vec3{4, 0.02f, 0}, Vec3{4, 0.2f, 0}, Vec3{0, 0.2f, 0}},
                 1,
                 3,
                 0,
                 {230, 199, 139},
                 true};
  layers.blocks = {plaster, core};
  EXPECT_EQ(derive_navigation_scene(layers, false).blocks.size(), 2u);
  NavigationScene merged = derive_navigation_scene(layers, true);
  ASSERT_EQ(merged.blocks.size(), 1u);
  // The merged block reaches to the far corner of the core at y = 0.2 but keeps the colour of the
  // plaster in front.
  EXPECT_EQ(merged.blocks[0].block.corners[2], core.corners[2]);
  EXPECT_EQ(merged.blocks[0].block.colour, colours::plaster);
}

TEST(NavigationScene, GroupsEndAtThirtyTwoBlocks) {
  SceneSource s;
  // 33 blocks are one more than a group holds. The ends are exclusive: the first group covers the
  // blocks 0 … 31, the second only block 32.
  for (int i = 0; i < 33; ++i) {
    float x = float(i) * 0.1f;
    s.blocks.push_back({{Vec3{x, 0, 0}, Vec3{x + 0.1f, 0, 0}, Vec3{x + 0.1f, 0.1f, 0}, Vec3{x, 0.1f, 0}},
                        1,
                        1,
                        0,
                        {},
                        false});
  }
  NavigationScene nav = derive_navigation_scene(s, false);
  ASSERT_EQ(nav.groups.size(), 2u);
  EXPECT_EQ(nav.groups[0].end, 32u);
  EXPECT_EQ(nav.groups[1].end, 33u);
}

TEST(ViewFit, EmptySceneSinglePointAndPlanView) {
  // With nothing to measure, the scale falls back to 68 and the centre to the middle of the 800 ×
  // 600 window.
  OrthoView empty = fit_view_bounds(SceneSource{}, 0.3f, 0.7f, 800, 600);
  EXPECT_FLOAT_EQ(empty.scale, 68);
  EXPECT_FLOAT_EQ(empty.cx, 400);
  EXPECT_FLOAT_EQ(empty.cy, 300);

  SceneSource point;
  point.symbols.push_back({{2, 3, 1}, 6, false});
  OrthoView one = fit_view_bounds(point, 0.4f, 0.8f, 400, 300);
  // A single point has no extent to divide by, so the scale ends at a finite limit: 850 times the
  // 300 of this window.
  EXPECT_FLOAT_EQ(one.scale, 850 * 300);
  const Vec3 p = point.symbols[0].position;
  // Projects the point on the view's right axis; it must land in the middle of the width of 400.
  EXPECT_NEAR((one.right.x * p.x + one.right.y * p.y + one.right.z * p.z) * one.scale + one.cx, 200, 0.5);

  // The angle 2.0 is beyond the vertical (π/2 ≈ 1.571) and is held there. Left as it is, it would
  // give sin 2.0 ≈ 0.909 where the checks expect 1.
  OrthoView plan = fit_view_bounds(point, 0, 2.0f, 100, 100);
  EXPECT_FLOAT_EQ(plan.right.x, 1);
  EXPECT_NEAR(plan.down.y, 1, 1e-6);
  EXPECT_NEAR(plan.depth.z, 1, 1e-6);

  OrthoView zoomed = empty;
  // Zoom 2 doubles the scale from 68 to 136. The pan is a share of the window size and is not
  // multiplied by the zoom: 400 + 0.25 · 800 = 600.
  apply_view_zoom_pan(zoomed, 800, 600, 2, 0.25f, 0);
  EXPECT_FLOAT_EQ(zoomed.scale, 136);
  EXPECT_FLOAT_EQ(zoomed.cx, 600);
}

}  // namespace
