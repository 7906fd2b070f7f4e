#include "ortval-plan/src/modell/planblatt/plan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::planblatt {
namespace {

using gebaeude::Item;
using gebaeude::Kind;
using papier::SheetPath;
using papier::SheetText;

std::vector<const SheetPath*> paths(const DrawingList& list, std::uint32_t colour, float width) {
  std::vector<const SheetPath*> out;
  for (const auto& item : list)
    if (const auto* p = std::get_if<SheetPath>(&item); p && p->colour == colour && p->width == width)
      out.push_back(p);
  return out;
}

std::vector<const SheetText*> texts(const DrawingList& list) {
  std::vector<const SheetText*> out;
  for (const auto& item : list)
    if (const auto* t = std::get_if<SheetText>(&item)) out.push_back(t);
  return out;
}

Item wall(std::uint32_t id, gebaeude::Pt a, gebaeude::Pt b, double thick = 0.24) {
  Item w = fixtures::wall(id, a, b);
  w.thick = thick;
  return w;
}

Item item(Kind kind, gebaeude::Pt a, gebaeude::Pt b) {
  return Item{.a = a, .b = b, .thick = 0.1, .id = 90, .kind = kind};
}

const SheetTransform at_50{0, 0, 20};

double quad_area(const WallShape& s) {
  double twice = 0;
  for (std::size_t k = 0; k < 4; ++k)
    twice += s.corners[k].x * s.corners[(k + 1) % 4].y - s.corners[(k + 1) % 4].x * s.corners[k].y;
  return std::abs(twice) / 2;
}

// One shape per wall, ends joined at any angle: the shapes of a closed run add up to thickness × axis
// length (each corner mitred, nothing missing, nothing twice), a T joint's wall stops at the face it meets.
TEST(PlanItems, WallsJoinAtEveryAngle) {
  struct Case {
    const char* name;
    gebaeude::Items items;
    double area;
  };
  const double hypotenuse = std::sqrt(85.0);
  const Case cases[] = {
      {"square", fixtures::four_walls(1), 0.24 * 40},
      {"angled",
       {wall(1, {1, 1}, {8, 1}, 0.36), wall(2, {8, 1}, {1, 7}, 0.36), wall(3, {1, 7}, {1, 1}, 0.36)},
       0.36 * (13 + hypotenuse)},
      {"tee", {wall(1, {0, 0}, {10, 0}), wall(2, {5, 0}, {5, 5})}, 0.24 * (10 + 5 - 0.12)},
      {"straight", {wall(1, {0, 0}, {5, 0}), wall(2, {5, 0}, {10, 0})}, 0.24 * 10},
  };
  for (const Case& c : cases) {
    const std::vector<WallShape> shapes = wall_plan_shapes(c.items);
    ASSERT_EQ(shapes.size(), c.items.size()) << c.name;
    double area = 0;
    for (const WallShape& s : shapes) area += quad_area(s);
    EXPECT_NEAR(area, c.area, 1e-9) << c.name;
    DrawingList list;
    draw_plan_items(list, c.items, at_50, {});
    EXPECT_EQ(paths(list, papier::ink, 0).size(), c.items.size()) << c.name;
  }
  // The angled run's outer corner at (8, 1): both walls reach the same mitre point.
  const auto shapes = wall_plan_shapes(cases[1].items);
  const gebaeude::Pt first = shapes[0].corners[2], second = shapes[1].corners[3];
  EXPECT_NEAR(first.x, second.x, 1e-9);
  EXPECT_NEAR(first.y, second.y, 1e-9);
}

TEST(PlanItems, OpeningsAndSymbols) {
  struct Case {
    double width;
    std::size_t mullions;
  } windows[] = {{2.7, 2}, {1.2, 0}, {1.3, 0}, {40.0, 19}};
  for (const Case& c : windows) {
    DrawingList list;
    draw_plan_items(
        list, {wall(1, {0, 0}, {50, 0}), fixtures::window(2, {1, 0}, {1 + c.width, 0}, 1)}, at_50, {});
    EXPECT_EQ(paths(list, papier::ink, 0.32f).size(), c.mullions) << c.width;
  }

  // A door takes the half thickness of its host wall (0.365 m at 1:50: 3.65 mm), not its own.
  DrawingList door;
  Item d = fixtures::door(2, {1, 0}, {2, 0}, 1);
  d.thick = 0.1;
  const OccupiedBoxes boxes = draw_plan_items(door, {wall(1, {0, 0}, {6, 0}, 0.365), d}, at_50, {});
  const auto jambs = paths(door, papier::ink, 0.26f);
  ASSERT_EQ(jambs.size(), 2u);
  EXPECT_NEAR(std::abs(jambs[0]->points[1].y - jambs[0]->points[0].y), 7.3f, 1e-4);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], (papier::SheetBox{20, 0, 40, 20}));  // door and leaf, not widened
  d.back_swing = true;
  DrawingList back;
  draw_plan_items(back, {wall(1, {0, 0}, {6, 0}, 0.365), d}, at_50, {});
  EXPECT_NEAR(paths(back, papier::ink, 0.52f)[0]->points[1].y, -20, 1e-4);

  // A light fitting at 1:200 would be 0.6 mm wide and is drawn at 1.05 mm; an air outlet at 1:50 at 3 mm.
  DrawingList symbols;
  const OccupiedBoxes lit =
      draw_plan_items(symbols, {item(Kind::light, {2, 2}, {2, 2})}, SheetTransform{0, 0, 5}, {});
  EXPECT_NEAR(lit[0].x1 - lit[0].x0, 2.1f, 1e-5);
  const OccupiedBoxes air = draw_plan_items(symbols, {item(Kind::air, {2, 2}, {2, 2})}, at_50, {});
  EXPECT_NEAR(air[0].x1 - air[0].x0, 6.0f, 1e-5);

  // A drawn dimension shows its model length and occupies its line widened by 3 mm.
  DrawingList dim;
  const OccupiedBoxes dim_box = draw_plan_items(dim, {item(Kind::dim, {0, 1}, {4.25, 1})}, at_50, {});
  EXPECT_EQ(texts(dim).at(0)->text, "4,25");
  EXPECT_EQ(dim_box[0], (papier::SheetBox{-3, 17, 88, 23}));
}

TEST(PlanStairs, OwnAndArrivingRuns) {
  fixtures::HouseFixture f = fixtures::house_of(2);
  f.model.house->stairs.push_back(stufen::Stair{
      .lower = 0, .start = {1, 1}, .end = {1, 5}, .width = 1.0, .rises = 16, .covered = 10, .margin = 0.1});
  DrawingList lower, upper;
  OccupiedBoxes lower_boxes, upper_boxes;
  draw_stairs_on_sheet(lower, f.model, 0, at_50, lower_boxes);
  draw_stairs_on_sheet(upper, f.model, 1, at_50, upper_boxes);
  EXPECT_EQ(paths(lower, papier::tread, 0.17f).size(), 16u);
  EXPECT_EQ(paths(upper, papier::grey, 0.17f).size(), 6u);
  ASSERT_EQ(lower_boxes.size(), 1u);
  EXPECT_EQ(lower_boxes[0], (papier::SheetBox{10, 20, 30, 100}));
  EXPECT_NEAR(upper_boxes[0].y0, (1 + 10 * 4.0 / 15) * 20, 1e-3);
  EXPECT_NEAR(upper_boxes[0].x1 - upper_boxes[0].x0, 24, 1e-4);

  DrawingList none;
  OccupiedBoxes no_boxes;
  draw_stairs_on_sheet(none, projekt::Book{}, 0, at_50, no_boxes);
  EXPECT_TRUE(none.empty());
}

TEST(PlanStamps, PlacedInsideOrLeftOut) {
  const fixtures::HouseFixture f = fixtures::house_of(1);
  const StoreyRooms rooms = storey_rooms(f.model, f.working, 0);
  ASSERT_EQ(rooms.rooms.size(), 1u);
  DrawingList list;
  OccupiedBoxes boxes;
  std::vector<raeume::RoomEntry> named = rooms.entries;
  named[0].info.name = "Küche";
  place_room_stamps(list, {}, at_50, rooms.rooms, named, boxes);
  ASSERT_EQ(texts(list).size(), 2u);
  EXPECT_EQ(texts(list)[0]->text, "R 01 · Küche");
  EXPECT_NE(texts(list)[1]->text.find(" m²"), std::string::npos);
  EXPECT_EQ(boxes.size(), 1u);

  // An occupied anchor moves the stamp; an outline too narrow for every stamp size gets none.
  DrawingList moved;
  OccupiedBoxes taken{{90, 90, 110, 110}};
  place_room_stamps(moved, {}, at_50, rooms.rooms, rooms.entries, taken);
  ASSERT_EQ(texts(moved).size(), 2u);
  EXPECT_EQ(texts(moved)[0]->text, "R 01");  // no name: the number alone
  const SheetText& label = *texts(moved)[0];
  EXPECT_FALSE(label.x > 85 && label.x < 115 && label.y > 85 && label.y < 115);

  std::vector<raeume::DetectedRoom> narrow = rooms.rooms;
  narrow[0].outline = {{0, 0}, {10, 0}, {10, 0.1}, {0, 0.1}};
  narrow[0].label = {5, 0.05};
  DrawingList left_out;
  OccupiedBoxes none;
  place_room_stamps(left_out, {}, at_50, narrow, rooms.entries, none);
  EXPECT_TRUE(left_out.empty());
}

TEST(PlanStamps, SearchRules) {
  const std::vector<papier::SheetPoint> square{{0, 0}, {20, 0}, {20, 20}, {0, 20}};
  const std::vector<papier::SheetPoint> candidates{{1, 1}, {10, 10}};
  EXPECT_EQ(find_stamp_position(candidates, {4, 4}, square, {}), (papier::SheetPoint{10, 10}));
  // Touching an occupied box counts as overlap.
  EXPECT_EQ(find_stamp_position({{10, 10}}, {4, 4}, square, {{12.5f, 0, 15, 20}}), std::nullopt);
  EXPECT_EQ(find_stamp_position({{10, 10}}, {4, 4}, square, {{12.6f, 0, 15, 20}}),
            (papier::SheetPoint{10, 10}));
  // A vertex of the outline inside the box refuses it.
  const std::vector<papier::SheetPoint> notch{{0, 0}, {20, 0}, {20, 20}, {10, 11}, {0, 20}};
  EXPECT_EQ(find_stamp_position({{10, 10}}, {4, 4}, notch, {}), std::nullopt);
}

TEST(PlanView, StoreysAndLayers) {
  const fixtures::HouseFixture f = fixtures::house_of(2);
  EXPECT_EQ(draw_plan_view(f.working, f.model, {}, 2).error().text, "Das Geschoss fehlt.");
  EXPECT_EQ(draw_plan_view({}, projekt::Book{}, {}, 1).error().text, "Das Geschoss fehlt.");
  ausgabe::Meta english;
  english.lang = 2;
  EXPECT_EQ(draw_plan_view({}, projekt::Book{}, english, 0).error().text, "Der Grundriss ist leer.");
  auto view = draw_plan_view(f.working, f.model, {}, 1);  // the stored plan of the upper storey
  ASSERT_TRUE(view) << view.error().text;
  EXPECT_EQ(paths(*view, papier::ink, 0).size(), 4u);
}

TEST(PlanView, WallLayersOverTheWalls) {
  const Item solid = wall(1, {0, 0}, {6, 0}, 0.365);
  Item host = wall(2, {0, 4}, {6, 4}, 0.365);
  Item opening = fixtures::window(3, {2, 4}, {3.2, 4}, 2);
  projekt::Book model;
  const auto quads = wall_layer_quads({solid, host, opening}, model);
  ASSERT_EQ(quads.size(), 2u);
  std::set<std::uint8_t> kinds;
  std::size_t shown_solid = 0, shown_host = 0;
  for (const WallLayerQuad& q : quads.at(1)) {
    kinds.insert(q.kind);
    shown_solid += q.visible;
  }
  for (const WallLayerQuad& q : quads.at(2)) shown_host += q.visible;
  EXPECT_EQ(kinds, (std::set<std::uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(shown_solid, 4u);  // one span per layer
  EXPECT_GE(shown_host, 8u);   // the window splits every layer, and the reveals show at its jambs

  auto view = draw_plan_view({solid, host, opening}, model, {}, 0);
  ASSERT_TRUE(view) << view.error().text;
  const std::uint32_t fills[] = {0xCED2D2, 0xEFD9A5, 0x425968, 0xCFD7DB};
  std::size_t filled = 0;
  for (const std::uint32_t fill : fills) filled += paths(*view, fill, 0).size();
  EXPECT_EQ(filled, shown_solid + shown_host);
  EXPECT_EQ(paths(*view, papier::ink, 0.12f).size(), shown_solid + shown_host);
  for (const SheetPath* p : paths(*view, 0x425968, 0)) EXPECT_EQ(p->points.size(), 4u);

  // A stored build-up that does not add up to the wall is drawn as a plain wall.
  detail::Spec odd = model.walls[1];
  odd.core = 1;
  model.walls[1] = odd;
  model.walls[2] = odd;
  EXPECT_TRUE(wall_layer_quads({solid, host, opening}, model).empty());
}

// The neighbour search finds the same joins as evaluating each wall against the whole storey.
TEST(PlanView, WallLayersJoinAsOverTheWholeStorey) {
  gebaeude::Items items;
  std::uint32_t id = 1;
  for (int j = 0; j <= 3; ++j)
    for (int i = 0; i < 9; ++i) items.push_back(wall(id++, {i * 1.0, j * 3.0}, {i + 1.0, j * 3.0}, 0.365));
  for (int i = 0; i <= 3; ++i) items.push_back(wall(id++, {i * 3.0, 0}, {i * 3.0, 9}, 0.24));
  items.push_back(wall(id++, {4.5, 3}, {4.5, 6}, 0.24));  // a T-junction in the middle of a run
  items.push_back(fixtures::window(id++, {1.2, 9}, {1.8, 9}, 29));
  const projekt::Book model;
  const auto quads = wall_layer_quads(items, model);
  std::size_t walls = 0;
  for (const Item& w : items) {
    if (w.kind != Kind::wall) continue;
    std::vector<const Item*> openings;
    for (const Item& o : items)
      if (o.kind == Kind::window && o.host == w.id) openings.push_back(&o);
    auto whole = schichten::wall_layer_solids_of_item(items, model, w, openings);
    ASSERT_TRUE(whole) << w.id;
    std::vector<WallLayerQuad> expected;
    for (const auto& piece : whole->pieces)
      if (static_cast<int>(piece.kind) <= 3)
        expected.push_back({piece.corners, static_cast<std::uint8_t>(piece.kind), piece.in_plan});
    ASSERT_TRUE(quads.contains(w.id)) << w.id;
    EXPECT_EQ(quads.at(w.id), expected) << w.id;
    ++walls;
  }
  EXPECT_EQ(quads.size(), walls);
}

}  // namespace
}  // namespace ortval::planblatt
