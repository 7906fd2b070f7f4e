// Painting checked on the draw list: grid spacing and dots, the label box kept inside the field, item
// states and their colours, corner extensions, face fills, the lite forms of large plans, dimension texts,
// the trapezoid fill, and the field's layers (greeting, storey outline, proposal highlights).
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "ortval-plan/src/fenster/bausatz/plan/pfeil.hpp"
#include "ortval-plan/src/fenster/bausatz/raumstempel/stamps.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/fenster/studio/feld/painter.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::plan {
namespace {

using fixtures::Painter;
using gebaeude::Kind;

constexpr std::uint32_t wall_normal = rgba(38, 56, 72), wall_hovered = rgba(42, 104, 121);
constexpr std::uint32_t white = rgba(255, 255, 255);

Item item(std::uint32_t id, Kind kind, gebaeude::Pt a, gebaeude::Pt b, double thick = 0.2) {
  return Item{.a = a, .b = b, .thick = thick, .height = 2.5, .id = id, .kind = kind};
}

TEST(MoveArrow, HeadStrokesAQuarterLongAt36Degrees) {
  // A quarter of the shaft, 36° either side back from the tip, in any direction.
  const float c = std::cos(0.2f * std::numbers::pi_v<float>), s = std::sin(0.2f * std::numbers::pi_v<float>);
  auto ends = plan::arrow_head_ends(10, 20, 40, 0);
  EXPECT_NEAR(ends[0].x, 50 - 10 * c, 1e-4);
  EXPECT_NEAR(ends[0].y, 20 - 10 * s, 1e-4);
  EXPECT_NEAR(ends[1].x, 50 - 10 * c, 1e-4);
  EXPECT_NEAR(ends[1].y, 20 + 10 * s, 1e-4);
  ends = plan::arrow_head_ends(0, 0, 0, -8);
  EXPECT_NEAR(ends[0].y, -8 + 2 * c, 1e-4);
  EXPECT_NEAR(std::abs(ends[0].x), 2 * s, 1e-4);
  EXPECT_NEAR(ends[0].x, -ends[1].x, 1e-4);
  ends = plan::arrow_head_ends(3, 4, 0, 0);
  for (const ImVec2& end : ends) EXPECT_TRUE(end.x == 3 && end.y == 4);
}

TEST(PlanGrid, SpacingGrowsUntilTenPoints) {
  EXPECT_FLOAT_EQ(grid_spacing(0.1, 64), 12.8f);
  EXPECT_FLOAT_EQ(grid_spacing(0.1, 1), 12.5f);
  EXPECT_FLOAT_EQ(grid_spacing(1, 10), 10);
  EXPECT_EQ(grid_spacing(0, 64), 0);
}

TEST(PlanGrid, DotsFromTheOriginWithEveryFifthDarker) {
  Painter p;
  // Spacing 12.8 from the origin at (10, 10): columns and rows 0 … 7 lie in the field.
  paint_plan_grid(p.get(), Rect{0, 0, 100, 100}, 10, 10, 64, 0.1);
  EXPECT_EQ(p.count(rgba(179, 198, 211)), 4u * 4);   // (0, 0), (5, 0), (0, 5), (5, 5)
  EXPECT_EQ(p.count(rgba(213, 222, 230)), 60u * 4);  // the other 60 crossings
  Rect major = p.box(rgba(179, 198, 211));
  EXPECT_FLOAT_EQ(major.min_x, 10 - 0.9f);
  EXPECT_FLOAT_EQ(major.max_x, 10 + 5 * 12.8f + 0.9f);
  EXPECT_EQ(p.count(accent_teal), 8u);  // the origin cross, two lines
}

TEST(LabelBox, KeptInsideTheField) {
  Painter p;
  const Rect field{0, 0, 200, 100};
  const std::uint32_t fill = rgba(0, 120, 140);
  paint_label_box(p.get(), field, 190, 50, "W-09", fill);
  EXPECT_FLOAT_EQ(p.box(fill).max_x, 195);
  paint_label_box(p.get(), field, -40, -40, "W-09", rgba(1, 2, 3));
  EXPECT_FLOAT_EQ(p.box(rgba(1, 2, 3)).min_x, 3);
  EXPECT_FLOAT_EQ(p.box(rgba(1, 2, 3)).min_y, 3);
}

TEST(PlanImage, StatesGiveTheirColours) {
  struct Row {
    const char* name;
    std::optional<std::uint32_t> active;
    std::vector<std::uint32_t> selected;
    std::optional<std::uint32_t> hovered;
    std::uint32_t body;
  };
  const Row rows[] = {
      {"normal", {}, {}, {}, wall_normal},
      {"hovered", {}, {}, 1, wall_hovered},
      {"selected wins over hovered", {}, {1}, 1, accent_teal},
      {"active", 1, {}, {}, accent_teal},
  };
  const Items items{item(1, Kind::wall, {0, 0}, {4, 0})};
  for (const Row& r : rows) {
    Painter p;
    paint_plan_without_model(p.get(), items, 100, 100, 50, r.active, r.selected, r.hovered);
    EXPECT_GT(p.count(r.body), 0u) << r.name;
    for (std::uint32_t other : {wall_normal, wall_hovered, accent_teal}) {
      if (other != r.body) {
        EXPECT_EQ(p.count(other), 0u) << r.name;
      }
    }
  }
}

TEST(PlanImage, ActiveItemGetsHandlesEvenWhenCulled) {
  const Items items{item(1, Kind::line, {50, 50}, {60, 50}),
                    item(2, Kind::circle, {50, 50}, {51, 50}),
                    item(3, Kind::light, {50, 50}, {50, 50})};
  for (std::uint32_t id : {1u, 2u, 3u}) {
    Painter p(Rect{0, 0, 100, 100});
    paint_plan_without_model(p.get(), items, 0, 0, 10, id, {}, {});
    // Handle outlines are the only teal shapes of culled items: two handles, one, none.
    EXPECT_EQ(p.count(accent_teal) > 0, id != 3) << id;
  }
}

TEST(PlanImage, BadInputDrawsNothing) {
  const Items items{item(1, Kind::wall, {0, 0}, {4, 0})};
  for (float scale : {0.0f, -1.0f, std::nanf(""), INFINITY}) {
    Painter p;
    paint_plan_without_model(p.get(), items, 100, 100, scale, {}, {}, {});
    EXPECT_EQ(p->VtxBuffer.Size, 0) << scale;
  }
  Painter p;
  paint_plan_without_model(p.get(), {}, 100, 100, 50, {}, {}, {});
  EXPECT_EQ(p->VtxBuffer.Size, 0);
}

// Walls without a height have no layer geometry and are drawn as bodies.
Item body_wall(std::uint32_t id, gebaeude::Pt a, gebaeude::Pt b) {
  Item w = item(id, Kind::wall, a, b);
  w.height = 0;
  return w;
}

TEST(PlanImage, RightAngledCornerIsClosedByTheOtherHalfWidth) {
  Painter p;
  // Wall 1 runs right from the corner at (100, 100), wall 2 down from it; 0.2 m at 100 points per metre.
  const std::uint32_t first[] = {1};
  const Items l{body_wall(1, {0, 0}, {1, 0}), body_wall(2, {0, 0}, {0, 1})};
  paint_plan_without_model(p.get(), l, 100, 100, 100, {}, first, {});
  Rect selected = p.box(accent_teal);
  EXPECT_FLOAT_EQ(selected.min_x, 90);
  EXPECT_FLOAT_EQ(selected.max_x, 200);
  Painter q;
  const Items slanted{body_wall(1, {0, 0}, {1, 0}), body_wall(2, {0, 0}, {1, 1})};
  paint_plan_without_model(q.get(), slanted, 100, 100, 100, {}, first, {});
  EXPECT_FLOAT_EQ(q.box(accent_teal).min_x, 100);
}

TEST(PlanImage, ClosedWallAxesGetAWhiteFace) {
  auto white_count = [](const Items& items) {
    Painter p;
    paint_plan_without_model(p.get(), items, 100, 100, 20, {}, {}, {});
    return p.count(white);
  };
  Items square = fixtures::four_walls(1);
  EXPECT_GT(white_count(square), 0u);
  square.pop_back();
  EXPECT_EQ(white_count(square), 0u);
  Items split = fixtures::four_walls(1);
  split.push_back(fixtures::wall(9, {5, 0}, {5, 10}));
  // Two rooms, and the outer boundary stays unfilled: the filled area is the square's.
  Painter p;
  paint_plan_without_model(p.get(), split, 100, 100, 20, {}, {}, {});
  Rect face = p.box(white);
  EXPECT_FLOAT_EQ(face.min_x, 100);
  EXPECT_FLOAT_EQ(face.max_x, 300);
}

TEST(PlanImage, LargePlansAtSmallScalesUseTheLiteForms) {
  auto vertices = [](std::size_t n, float scale) {
    Items items;
    for (std::uint32_t i = 0; i < n; ++i)
      items.push_back(body_wall(
          i + 1, {double(i % 40) * 2, double(i / 40) * 2}, {double(i % 40) * 2 + 1, double(i / 40) * 2}));
    Painter p;
    paint_plan_without_model(p.get(), items, 10, 10, scale, {}, {}, {});
    return p.count(wall_normal);
  };
  EXPECT_EQ(vertices(1001, 8), 1001u * 4);  // one segment per wall
  EXPECT_EQ(vertices(1001, 9), 1001u * 8);  // band and the segment of a thin wall
  EXPECT_EQ(vertices(1000, 8), 1000u * 8);
}

// Layered walls are painted as their layer spans: colours by layer, the structural layer in the state
// colour when highlighted with a translucent halo, and walls thin on screen in the state colour only.
TEST(PlanImage, LayeredWallsShowTheirLayerSpans) {
  constexpr std::uint32_t render = rgba(219, 214, 199), insulation = rgba(232, 211, 162),
                          core = rgba(70, 87, 101), plaster = rgba(230, 232, 231);
  const Items items{item(1, Kind::wall, {0, 0}, {4, 0}, 0.36)};
  Painter normal;
  paint_plan_without_model(normal.get(), items, 100, 100, 50, {}, {}, {});
  for (std::uint32_t c : {render, insulation, core, plaster}) EXPECT_GT(normal.count(c), 0u) << c;
  EXPECT_GT(normal.count(wall_normal), 0u) << "outlines";

  const std::uint32_t chosen[] = {1};
  Painter selected;
  paint_plan_without_model(selected.get(), items, 100, 100, 50, {}, chosen, {});
  EXPECT_EQ(selected.count(core), 0u);
  EXPECT_GT(selected.count(render), 0u);
  EXPECT_GT(selected.count(accent_teal), 0u);
  EXPECT_EQ(selected.count(wall_normal), 0u);

  Painter thin;  // 0.36 m at 10 points per metre: 1.8 points each side
  paint_plan_without_model(thin.get(), items, 100, 100, 10, {}, {}, {});
  EXPECT_GT(thin.count(wall_normal), 0u);
  for (std::uint32_t c : {render, insulation, core, plaster}) EXPECT_EQ(thin.count(c), 0u) << c;
}

// A window in a layered wall sits in the layers as a frame, placed by the wall's own frame fit; without a
// host it keeps its own symbol.
TEST(PlanImage, WindowsInLayeredWallsAreFramed) {
  constexpr std::uint32_t frame_fill = rgba(222, 239, 247);
  Items items{item(1, Kind::wall, {0, 0}, {6, 0}, 0.36)};
  Item w = item(2, Kind::window, {2, 0}, {3.5, 0}, 0.36);
  w.host = 1;
  w.sill = 0.9;
  w.height = 1.3;
  items.push_back(w);
  Painter framed;
  paint_plan_without_model(framed.get(), items, 100, 100, 50, {}, {}, {});
  ASSERT_GT(framed.count(frame_fill), 0u);
  // The frame's box lies inside the wall's band and inside the opening's span.
  Rect box = framed.box(frame_fill);
  EXPECT_GT(box.min_x, 100 + 2 * 50 - 1);
  EXPECT_LT(box.max_x, 100 + 3.5f * 50 + 1);
  EXPECT_GE(box.min_y, 100 - 0.18f * 50 - 1);
  EXPECT_LE(box.max_y, 100 + 0.18f * 50 + 1);

  // Reversed against its wall the frame lands on the same side of the axis.
  items[1].a = {3.5, 0}, items[1].b = {2, 0};
  Painter reversed;
  paint_plan_without_model(reversed.get(), items, 100, 100, 50, {}, {}, {});
  Rect back = reversed.box(frame_fill);
  EXPECT_NEAR(back.min_y, box.min_y, 0.01);
  EXPECT_NEAR(back.max_y, box.max_y, 0.01);
}

// After a wall moves, the walls near it are evaluated again and the rest keep their layers: the picture
// equals one built from scratch.
TEST(PlanImage, LayersAfterAMoveEqualAFreshBuild) {
  auto picture = [](const Items& items) {
    Painter p(Rect{0, 0, 2000, 1200});
    paint_plan_without_model(p.get(), items, 50, 50, 40, {}, {}, {});
    std::vector<std::pair<ImVec2, std::uint32_t>> out;
    for (const ImDrawVert& v : p->VtxBuffer) out.emplace_back(v.pos, v.col);
    return out;
  };
  Items rooms = fixtures::four_walls(1);
  for (Item& w : fixtures::four_walls(11)) {
    w.a.x += 20, w.b.x += 20;
    rooms.push_back(w);
  }
  Item window = item(30, Kind::window, {23, 0}, {24.5, 0}, 0.36);
  window.host = 11;
  rooms.push_back(window);
  picture(rooms);  // builds the cache the next picture starts from
  Items moved = rooms;
  moved[0].b.x = 12;  // the first room's top wall, lengthened
  moved[8].sill = 0.5;
  const auto after_move = picture(moved);
  picture(Items{item(99, Kind::line, {0, 0}, {1, 0})});  // no walls to keep
  const auto fresh = picture(moved);
  ASSERT_EQ(after_move.size(), fresh.size());
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    EXPECT_EQ(after_move[i].first.x, fresh[i].first.x) << i;
    EXPECT_EQ(after_move[i].first.y, fresh[i].first.y) << i;
    EXPECT_EQ(after_move[i].second, fresh[i].second) << i;
  }
}

// The walls' screen geometry is kept from one painting to the next: other walls or another view in the
// same place are painted as such, and coming back to a view gives its first picture again.
TEST(PlanImage, RepaintingFollowsTheWallsAndTheView) {
  auto picture = [](const Items& items, float origin_x) {
    Painter p(Rect{0, 0, 2000, 1200});
    p->Flags |= ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AntiAliasedLines |
                ImDrawListFlags_AntiAliasedLinesUseTex;
    paint_plan_without_model(p.get(), items, origin_x, 50, 40, {}, {}, {});
    std::vector<std::pair<ImVec2, std::uint32_t>> out;
    for (const ImDrawVert& v : p->VtxBuffer) out.emplace_back(v.pos, v.col);
    return out;
  };
  auto same = [](const auto& a, const auto& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
             return x.first.x == y.first.x && x.first.y == y.first.y && x.second == y.second;
           });
  };
  const Items rooms = fixtures::four_walls(1);
  Items moved = rooms;
  for (Item& w : moved) w.a.y += 2, w.b.y += 2;
  const auto first = picture(rooms, 50);
  const auto other_walls = picture(moved, 50);
  EXPECT_FALSE(same(first, other_walls));
  EXPECT_TRUE(same(other_walls, picture(moved, 50)));
  const auto panned = picture(moved, 130);
  EXPECT_FALSE(same(panned, other_walls));
  picture(Items{item(99, Kind::line, {0, 0}, {1, 0})}, 50);
  EXPECT_TRUE(same(picture(moved, 50), other_walls));
  EXPECT_TRUE(same(picture(rooms, 50), first));
}

TEST(PlanImage, PreviewOfAnItem) {
  constexpr std::uint32_t preview = rgba(6, 142, 161);
  const Item wall = item(1, Kind::wall, {0, 0}, {2, 0});
  for (float scale : {0.0f, -2.0f, std::nanf("")}) {
    Painter p;
    paint_item_preview(p.get(), wall, 10, 10, scale);
    EXPECT_EQ(p->VtxBuffer.Size, 0) << scale;
  }
  Painter p;
  paint_item_preview(p.get(), wall, 10, 10, 50);
  EXPECT_GT(p.count(preview), 0u);
  EXPECT_EQ(p.count(wall_normal), 0u);
  // The translucent body (5 px each side) lies on a halo 3 px wider in the same colour.
  const app::Rect halo = p.box(look::col32(look::halo_cyan, 70));
  EXPECT_FLOAT_EQ(halo.min_y, 2);
  EXPECT_FLOAT_EQ(halo.max_y, 18);
}

TEST(OpeningSymbol, BackSwingTurnsTheLeafToTheOtherSide) {
  constexpr std::uint32_t arc = rgba(118, 141, 159);
  for (bool flip : {false, true}) {
    Painter p;
    paint_opening_symbol(p.get(), {100, 100}, {140, 100}, 6, false, flip, ItemState::normal, std::nullopt);
    Rect swing = p.box(arc);
    // The quarter circle reaches 40 points across the wall on the leaf's side only.
    EXPECT_NEAR(flip ? 100 - swing.min_y : swing.max_y - 100, 40.5, 1) << flip;
    EXPECT_LT(flip ? swing.max_y - 100 : 100 - swing.min_y, 2) << flip;
  }
}

// The written quads hold the toolkit's own vertices, indices and draw commands, whatever the winding,
// the draw list's flags, the outline's width or where the list's 16-bit vertex offsets roll over.
TEST(DashedSegment, DrawnOnlyAcrossTheGrownClip) {
  Painter p(Rect{0, 0, 100, 100});
  paint_dashed_segment(p.get(), {-50, 50}, {150, 50}, rgba(1, 2, 3));
  Rect dashes = p.box(rgba(1, 2, 3));
  EXPECT_NEAR(dashes.min_x, -4 + 0.5, 1e-3);  // the toolkit draws lines half a point off
  EXPECT_LE(dashes.max_x, 104 + 0.5 + 1e-3);
  EXPECT_GT(dashes.max_x, 100);
  Painter q(Rect{0, 0, 100, 100});
  paint_dashed_segment(q.get(), {-50, 200}, {150, 200}, rgba(1, 2, 3));
  EXPECT_EQ(q->VtxBuffer.Size, 0);
}

TEST(PlanImage, DimensionTexts) {
  EXPECT_EQ(dimension_label(3.25), "3,25 m");
  EXPECT_EQ(dimension_label(3.255), "3,255 m");
  EXPECT_EQ(dimension_label(4), "4,00 m");
}

TEST(PlanImage, DimensionLabelOutsideTheFieldIsNotDrawn) {
  Painter p(Rect{0, 0, 400, 300});
  const Items dims{item(1, Kind::dim, {1, 1}, {4, 1}), item(2, Kind::dim, {1, 1}, {4, 1})};
  paint_plan_without_model(p.get(), dims, 0, 0, 50, {}, {}, {});
  std::size_t both = p.count(rgba(249, 249, 249, 241));
  EXPECT_GT(both, 0u);
  Painter q(Rect{0, 0, 400, 300});
  paint_plan_without_model(q.get(), {dims[0]}, 0, 0, 50, {}, {}, {});
  EXPECT_EQ(both, 2 * q.count(rgba(249, 249, 249, 241)));  // the second label found a free slot
  Painter far(Rect{0, 0, 400, 300});
  paint_plan_without_model(far.get(), {item(1, Kind::dim, {1, 7.5}, {4, 7.5})}, 0, -14, 50, {}, {}, {});
  EXPECT_EQ(far.count(rgba(249, 249, 249, 241)), 0u);
}

TEST(AreaFill, EvenOddRingsClippedToTheRows) {
  auto area = [](const FillMesh& m) {
    double sum = 0;
    for (std::size_t v = 0; v < m.vertices.size(); v += 4) {
      const ScreenPt* q = &m.vertices[v];
      sum += 0.5 * ((q[1].x - q[0].x) + (q[2].x - q[3].x)) * (q[3].y - q[0].y);
    }
    return sum;
  };
  auto square = [](float x0, float y0, float x1, float y1) {
    return std::vector<ScreenPt>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  };
  const Rect clip{0, 0, 100, 100};
  struct Row {
    const char* name;
    std::vector<std::vector<ScreenPt>> rings;
    double area;
  };
  const Row rows[] = {
      {"square", {square(10, 10, 30, 30)}, 400},
      {"hole", {square(10, 10, 50, 50), square(20, 20, 30, 30)}, 1600 - 100},
      {"cut at the top", {square(10, -20, 30, 30)}, 600},
      {"above the field", {square(10, -50, 30, -10)}, 0},
      {"open ring", {{{10, 10}, {30, 10}, {30, 30}, {10, 30}}}, 0},
      {"none", {}, 0},
  };
  for (const Row& r : rows) {
    FillMesh m;
    fill_polygon_rings(m, r.rings, clip);
    EXPECT_NEAR(area(m), r.area, 1e-3) << r.name;
    EXPECT_EQ(m.indices.size(), m.vertices.size() / 4 * 6) << r.name;
  }
  EXPECT_FALSE(clip_edge({0, 5}, {10, 5.000001f}, clip));
  EXPECT_EQ(*clip_edge({0, 20}, {10, 5}, clip), (EdgeRecord{10, 5, 0, 20}));
}

struct Field {
  Painter p;
  app::EditorState s;
  FieldPaint f;
  Field() {
    f.field = Rect{0, 0, 800, 600};
    f.origin_x = -1000;  // the origin cross stays out of the field
    f.origin_y = -1000;
    f.zoom = 40;
  }
  void paint() { paint_plan_field(p.get(), s, f); }
};

// Room stamps keep off the whole stair, its treads included, on the storey it leaves and where it arrives.
TEST(PlanField, RoomStampsKeepOffTheStairs) {
  fixtures::HouseFixture house = fixtures::house_of(2, 0);
  gebaeude::House& h = *house.model.house;
  h.stairs.push_back(stufen::Stair{.lower = 0, .start = {2, 5}, .end = {6, 5}, .width = 1.0, .rises = 16});
  const float scale = 50;
  const auto covered = [&](const gebaeude::Pt& p) {
    Items out;
    const Items& items = stamp_obstacle_items(house.working, &h, out);
    for (const raumstempel::StampBox& b :
         raumstempel::stamp_obstacles(items, 0, 0, scale, {-1e6, -1e6, 1e6, 1e6}))
      if (b.min_x <= p.x * scale && p.x * scale <= b.max_x && b.min_y <= p.y * scale &&
          p.y * scale <= b.max_y)
        return true;
    return false;
  };
  EXPECT_TRUE(covered({4, 5})) << "the middle of the run";
  EXPECT_FALSE(covered({4, 7}));
  h.active = 1;
  EXPECT_TRUE(covered({5.5, 5})) << "inside the slab opening above";
  h.active = 0;
  h.stairs.clear();
  Items out;
  EXPECT_EQ(&stamp_obstacle_items(house.working, &h, out), &house.working);
}

TEST(PlanField, GreetingOnAnEmptyProjectInTheSelectTool) {
  constexpr std::uint32_t navy = rgba(17, 32, 51);
  Field empty;
  empty.paint();
  EXPECT_GT(empty.p.count(navy), 0u);
  Field wall_tool;
  wall_tool.f.select_tool = false;
  wall_tool.paint();
  EXPECT_EQ(wall_tool.p.count(navy), 0u);
}

TEST(PlanField, StoreyOutlineWithoutItemsOrWhenSwitchedOn) {
  auto teal_with = [](bool items, bool outline_on) {
    Field x;
    auto h = fixtures::house_of(1);
    x.s.document.model = std::move(h.model);
    if (items) x.s.document.items = std::move(h.working);
    if (items)
      x.s.document.items.pop_back();  // an open square: no room stamp adds its accent-coloured number
    x.s.view.show_storey_outline = outline_on;
    x.f.origin_x = x.f.origin_y = 100;
    x.paint();
    return x.p.count(accent_teal);
  };
  const std::size_t cross = 8;
  EXPECT_GT(teal_with(false, false), cross);
  EXPECT_EQ(teal_with(true, false), cross);
  EXPECT_GT(teal_with(true, true), cross);
}

TEST(PlanField, ProposalHighlightsItsNewAndChangedItems) {
  Field x;
  x.s.document.items = fixtures::four_walls(1);
  app::PlanProposal proposal;
  proposal.items = x.s.document.items;
  proposal.items[1].thick = 0.3;
  x.s.project_view.open_proposal = proposal;
  x.f.origin_x = x.f.origin_y = 100;
  x.f.field.min_x = 150;  // the origin cross stays out
  x.f.zoom = 20;
  x.paint();
  Rect teal = x.p.box(accent_teal);
  // Wall 2 runs down the right side at x = 10 m: its outer face, less half of its layers' outline.
  EXPECT_NEAR(teal.min_x, 100 + 10 * 20 - 3 - 0.67f / 2, 0.01);
  EXPECT_EQ(changed_item_ids(proposal.items, x.s.document.items), (std::vector<std::uint32_t>{2}));
  proposal.items.push_back(item(9, Kind::line, {1, 1}, {2, 2}));
  EXPECT_EQ(changed_item_ids(proposal.items, x.s.document.items), (std::vector<std::uint32_t>{2, 9}));
  EXPECT_TRUE(changed_item_ids(x.s.document.items, x.s.document.items).empty());
}

}  // namespace
}  // namespace ortval::plan
