// The as-built drawings: fit and grid, what a witness point and a gap rect show, the wall view's click
// margin, the run plan's area text, clicks in the drawn run plan, wall view and position plan, and the
// check page's opening rectangles with their click.
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/zeichnung/zeichnung.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/zeichnung/bereich.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/laserscan/modell/kontur.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/daten/laserscan/scanned_room.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;
namespace bestand = duzurazoruz::bestand;

// The pure rules behind the drawings, checked without a window. grid_step takes the scale in
// pixels per metre and gives no step for NaN or for a scale as small as 1e-9, so callers must
// handle the empty result.
TEST(AsBuiltDrawingRules, GridFitAndCaptions) {
  EXPECT_EQ(grid_step(100), 0.5);
  EXPECT_EQ(grid_step(0.001), 10000.0);
  EXPECT_FALSE(grid_step(std::nan("")));
  EXPECT_FALSE(grid_step(1e-9));
  // Steps of 0.1 from 0 to 100 would make 1001 lines; the list is cut at 96 so that a fine grid
  // cannot flood the drawing.
  EXPECT_EQ(grid_positions(0, 100, 0.1).size(), 96u);
  // Positions are multiples of the step inside the range and do not start at its lower end: from
  // -0.25 to 0.6 with step 0.5 that leaves 0 and 0.5.
  EXPECT_EQ(grid_positions(-0.25, 0.6, 0.5), (std::vector<double>{0.0, 0.5}));

  ViewFrame f;
  // A NaN drops only its own coordinate, not the whole point: x still spans 0 to 4 and y 0 to 2,
  // which puts the centre at (2, 1). The 78 px are taken once from each dimension, leaving 400 by
  // 206.
  fit_view(f, {{0, 0}, {std::nan(""), 2}, {4, std::nan("")}}, 478, 284, 78);
  EXPECT_EQ(f.cx, 2);
  EXPECT_EQ(f.cy, 1);
  EXPECT_EQ(f.scale, 100);  // min(400 / 4, 206 / 2 = 103)
  // Filling the view would need 922 / 0.001 = 922000 pixels per metre; the scale stops at 1800, so
  // a tiny or pointlike box does not blow up.
  fit_view(f, {{0, 0}, {0.001, 0.001}}, 1000, 1000, 78);
  EXPECT_EQ(f.scale, 1800);

  // Both sizes count. At a height of 30 px, a width of 63 has room for the width text, 60 only for
  // the marker and 22 for nothing; at a height of 24 even 63 px get no caption.
  EXPECT_EQ(gap_caption(60, 30), GapCaption::marker);
  EXPECT_EQ(gap_caption(63, 30), GapCaption::width);
  EXPECT_EQ(gap_caption(63, 24), GapCaption::none);
  EXPECT_EQ(gap_caption(22, 30), GapCaption::none);

  // Each rect gives x0, x1, y0, y1, label and selected. A point contradicts when it lies strictly
  // inside an unblocked gap or above the wall height, here 2.501 against 2.5.
  const std::vector<GapRect> rects{{1, 2, 0.9, 2.1, 1, false}, {3, 4, 0, 2, 3, false}};
  EXPECT_FALSE(point_contradicts(1, 1.5, rects, 2.5)) << "on the edge";
  EXPECT_TRUE(point_contradicts(1.5, 1.5, rects, 2.5));
  EXPECT_FALSE(point_contradicts(3.5, 1, rects, 2.5)) << "a blocked gap may hold points";
  EXPECT_TRUE(point_contradicts(0.5, 2.501, rects, 2.5));
}

TEST(AsBuiltDrawingRules, WallViewClickMarginAndAreaText) {
  ViewFrame f;
  f.rect = {0, 0, 400, 300};
  f.cx = 2;
  // Heights enter the frame negated because screen y grows downwards, so the middle of a 2.5 m
  // wall is -1.25. A click at y 150 hits that middle and reads as height 1.25.
  f.cy = -1.25;
  f.scale = 100;  // the wall 0..4 m spans x 0..400, heights 0..2.5 m span y 275..25
  const auto inside = wall_view_click(f, 100, 150, 4, 2.5);
  ASSERT_TRUE(inside);
  EXPECT_NEAR((*inside)[0], 1, 1e-9);
  EXPECT_NEAR((*inside)[1], 1.25, 1e-9);
  // Unclamped this would be x 4.09 and height -0.09. A click in the margin is pulled onto the
  // wall's corner, so callers get only positions on the wall; at 11 px outside, as in the next two
  // checks, there is no position at all.
  const auto near = wall_view_click(f, 409, 284, 4, 2.5);
  ASSERT_TRUE(near) << "9 px outside is accepted";
  EXPECT_EQ((*near)[0], 4);
  EXPECT_EQ((*near)[1], 0);
  EXPECT_FALSE(wall_view_click(f, 411, 150, 4, 2.5));
  EXPECT_FALSE(wall_view_click(f, 100, 14, 4, 2.5));

  bestand::Room room;
  // Four walls joined end to end into a rectangle of 4 by 5 m, which gives the 20 m² expected
  // below.
  for (auto [a, b] : {std::pair<bestand::Vec2, bestand::Vec2>{{0, 0}, {4, 0}},
                      {{4, 0}, {4, 5}},
                      {{4, 5}, {0, 5}},
                      {{0, 5}, {0, 0}}}) {
    bestand::Wall w;
    w.a = a;
    w.b = b;
    room.walls.push_back(w);
  }
  room.closed = true;
  EXPECT_EQ(run_plan_area_text(room, 1), "20,00 m²   ·   innen");
  // The scale acts on lengths, so the area changes with its square: 20 * 0.5 * 0.5 = 5.
  EXPECT_EQ(run_plan_area_text(room, 0.5), "5,00 m²   ·   innen");
  room.closed = false;
  EXPECT_EQ(run_plan_area_text(room, 1), "Wandzug offen");
}

// Runs a drawing function inside a headless ImGui window and feeds it mouse input, so the tests
// can check what the draw functions return for real clicks.
struct Drawn {
  // NoMove keeps a press on the drawing from dragging the window, which would shift the origin the
  // click positions are computed from.
  plattform::testing::HeadlessWindow headless{
      ImVec2(1000, 800), "Zeichnung", ImVec2(900, 700), ImGuiWindowFlags_NoMove};
  ImVec2 origin;
  template <class Body>
  auto frame(Body body) {
    return headless.frame([&] {
      // Taken before the body draws, so it is the drawing's top left corner on screen. It is valid
      // only after a first frame has run.
      origin = ImGui::GetCursorScreenPos();
      return body();
    });
  }
  // The result of the frame in which the pointer at (x, y) is pressed and released.
  template <class Body>
  auto click(Body body, ImVec2 at) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = at;
    // One frame with the pointer in place but the button up, so the next frame sees a fresh press
    // at a settled position.
    frame(body);
    io.MouseDown[0] = true;
    auto r = frame(body);
    io.MouseDown[0] = false;
    // The release needs a frame of its own; without it the button would still count as held and a
    // following click would not register as a new press. Then the pointer is parked outside so
    // that later frames hover nothing.
    frame(body);
    io.MousePos = ImVec2(-100, -100);
    return r;
  }
};

// Bundle and recipe are held by value and rebuilt for each test, so a test may change the recipe
// freely. The project is empty, so the default recipe is not influenced by earlier adoptions.
class ScannedRoomDrawings : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& scanned = raumprobe::scanned_room();
    app::install_project(state, {}, projekt::default_book(), "Bestand");
    bundle = derive_scan_model(scanned.finding, {}, scanned.link).value();
    recipe = default_scan_recipe(state.document.model, state.document.items, bundle).value();
    auto points = verify_scan_original_for_element(bundle, scanned.scan.source, nullptr).value();
    witnesses = group_witness_points(points, check_scan_bundle(bundle).value());
  }
  app::EditorState state;
  Bundle bundle;
  Recipe recipe;
  FaceMap witnesses;
};

TEST_F(ScannedRoomDrawings, ClicksSelectWallsPositionsAndAreas) {
  Drawn d;
  ASSERT_EQ(bundle.rooms.size(), 1u);
  const auto& room = bundle.rooms[0];
  ASSERT_EQ(room.walls.size(), 4u);

  // Run plan: a click on the inner edge's midpoint selects that wall.
  auto run = [&] { return draw_run_plan(600, 400, recipe, bundle, witnesses, 0, 0); };
  // Besides showing that nothing is returned without a click, this frame sets d.origin, on which
  // the view frame below depends.
  EXPECT_FALSE(d.frame(run));
  ViewFrame f;
  f.rect = {d.origin.x, d.origin.y, d.origin.x + 600, d.origin.y + 400};
  // Rebuilds the view the run plan fits for itself: wall end points plus the axes of the area
  // contour, in 600 by 400 with a margin of 78. If the drawing fits other points or another
  // margin, this copy must follow, or the clicks land beside the walls.
  std::vector<std::array<double, 2>> box = wall_end_points({room}, recipe.transform);
  auto contour = area_plan_contour(recipe.rooms[0], room, recipe.transform).value();
  for (const auto& s : contour.axes) {
    box.push_back(std::array<double, 2>{s.a.x, s.a.y});
    box.push_back(std::array<double, 2>{s.b.x, s.b.y});
  }
  fit_view(f, box, 600, 400, 78);
  for (std::size_t k = 0; k < 4; ++k) {
    const Pt a = place_scan_point(recipe.transform, room.walls[k].a[0], room.walls[k].a[1]);
    const Pt b = place_scan_point(recipe.transform, room.walls[k].b[0], room.walls[k].b[1]);
    // A quarter along the edge, away from the label that sits beside its midpoint.
    const auto q = f.to_screen(a.x + (b.x - a.x) / 4, a.y + (b.y - a.y) / 4);
    EXPECT_EQ(d.click(run, ImVec2(q[0], q[1])), k) << k;
  }
  // The fit leaves at least 39 px free on each side, so a click 5 px from the corner is clear of
  // every wall.
  EXPECT_FALSE(d.click(run, ImVec2(d.origin.x + 5, d.origin.y + 5)));

  // Wall view: a click inside the wall gives a position on it.
  const auto* plane = &witnesses.at(room.walls[0].plane.face);
  auto view = [&] {
    return draw_wall_view(600,
                          400,
                          room,
                          0,
                          plane,
                          recipe.transform.scale,
                          {{0.5, 1.5, 0.9, 2.1, 1, true}},
                          recipe.rooms[0].height,
                          std::nullopt,
                          true);
  };
  EXPECT_FALSE(d.frame(view));
  auto pos = d.click(view, ImVec2(d.origin.x + 300, d.origin.y + 200));
  ASSERT_TRUE(pos);
  EXPECT_GE((*pos)[0], 0);
  EXPECT_GE((*pos)[1], 0);
  EXPECT_LE((*pos)[1], recipe.rooms[0].height);

  // Position plan: a click inside the closed room, far from its lines, selects it.
  auto plan = [&] { return draw_position_plan(600, 400, recipe, bundle, state.document, 1); };
  d.frame(plan);
  ViewFrame p;
  p.rect = {d.origin.x, d.origin.y, d.origin.x + 600, d.origin.y + 400};
  // The position plan is fitted to the wall end points alone and with a margin of 76, unlike the
  // run plan, so its frame is computed separately.
  fit_view(p, wall_end_points(bundle.rooms, recipe.transform), 600, 400, 76);
  const auto centre = p.to_screen(p.cx + 0.3, p.cy + 0.4);
  EXPECT_EQ(d.click(plan, ImVec2(centre[0], centre[1])), 0u);
}

}  // namespace

namespace {

TEST(AsBuiltDrawingArea, TwoCornersMakeAGapWithinTheLimits) {
  // Two corners in metres along the wall and above the floor, and the gap they should make; an
  // empty cut means the pair is refused.
  struct Case {
    std::array<double, 2> first, second;
    std::optional<std::array<double, 4>> cut;  // start, width, sill, height
  };
  const std::string too_close = "Für eine Öffnung die beiden Ecken weiter auseinander setzen.";
  // Corners may come in any order: 1.05 and 1.0 give start 1.0 and width 0.05, which is just
  // enough, while 0.04 is refused. A lower edge at 0.02 drops to the floor, one at 0.04 stays.
  // That is why 0.01 to 0.07 makes a gap 0.07 high, but 0.04 to 0.08 is only 0.04 high and fails.
  const Case cases[] = {
      {{1.0, 0.5}, {1.04, 1.5}, std::nullopt},
      {{1.05, 0.5}, {1.0, 1.5}, std::array<double, 4>{1.0, 0.05, 0.5, 1.0}},
      {{0.5, 0.02}, {1.5, 2.1}, std::array<double, 4>{0.5, 1.0, 0, 2.1}},
      {{0.5, 2.1}, {1.5, 0.04}, std::array<double, 4>{0.5, 1.0, 0.04, 2.06}},
      {{0.5, 0.01}, {1.5, 0.07}, std::array<double, 4>{0.5, 1.0, 0, 0.07}},
      {{0.5, 0.04}, {1.5, 0.08}, std::nullopt},
  };
  for (const Case& c : cases) {
    ToolState t;
    t.drawing = true;
    Shape shape;
    apply_wall_view_click(t, shape, {}, c.first, false);
    ASSERT_TRUE(t.first_corner);
    apply_wall_view_click(t, shape, {}, c.second, true);
    EXPECT_FALSE(t.first_corner);
    if (!c.cut) {
      EXPECT_EQ(t.message, too_close);
      EXPECT_TRUE(shape.cuts.empty());
      EXPECT_TRUE(t.drawing) << "the user sets two new corners right away";
      continue;
    }
    ASSERT_EQ(shape.cuts.size(), 1u) << t.message;
    const Cut& cut = shape.cuts[0];
    EXPECT_NEAR(cut.start, (*c.cut)[0], 1e-12);
    EXPECT_NEAR(cut.width, (*c.cut)[1], 1e-12);
    EXPECT_NEAR(cut.sill, (*c.cut)[2], 1e-12);
    EXPECT_NEAR(cut.height, (*c.cut)[3], 1e-12);
    EXPECT_EQ(cut.label, GapLabel::open);
    // A gap drawn by hand refers to neither a scan source nor a picture.
    EXPECT_FALSE(cut.source || cut.picture);
    EXPECT_FALSE(t.drawing);
    EXPECT_EQ(t.pane, 1) << "narrow: the panel shows the new gap";
  }

  ToolState t;
  t.drawing = true;
  Shape full;
  full.cuts.resize(kMaxWallCuts);
  apply_wall_view_click(t, full, {}, {0.5, 0.5}, false);
  apply_wall_view_click(t, full, {}, {1.5, 1.5}, false);
  EXPECT_EQ(t.message, "Für diese Wand sind höchstens 200 Lücken möglich.");
  EXPECT_EQ(full.cuts.size(), kMaxWallCuts);
  // One place is free again. `drawing` is not set anew, so this also shows that the refusal left
  // drawing mode on; otherwise the two clicks would be taken as a selection and the count would
  // stay at 199.
  full.cuts.pop_back();
  apply_wall_view_click(t, full, {}, {0.5, 0.5}, false);
  apply_wall_view_click(t, full, {}, {1.5, 1.5}, false);
  EXPECT_EQ(full.cuts.size(), kMaxWallCuts);
}

TEST(AsBuiltDrawingArea, ClicksPickGapsWallsAndAreas) {
  const std::vector<GapRect> rects{{1, 2, 0, 2, 1, false}, {1.5, 2.5, 0, 2, 2, false}};
  ToolState t;
  Shape shape;
  // 7 matches neither rect, so an unchanged value proves that the click selected nothing.
  t.cut = 7;
  apply_wall_view_click(t, shape, rects, {0.96, 1}, false);
  EXPECT_EQ(t.cut, 0u) << "40 mm left of the rect";
  t.cut = 7;
  apply_wall_view_click(t, shape, rects, {0.94, 1}, false);
  EXPECT_EQ(t.cut, 7u) << "60 mm left selects nothing";
  apply_wall_view_click(t, shape, rects, {1.7, 1}, false);
  EXPECT_EQ(t.cut, 0u) << "of two overlapping rects the lower index wins";
  apply_wall_view_click(t, shape, rects, {2.4, 1}, false);
  EXPECT_EQ(t.cut, 1u);

  ToolState wide;
  wide.wall = 2;
  // On a wide window the first hit only selects the wall and stays on the plan; a hit on the wall
  // already selected opens its page. On a narrow one the first hit opens it at once and drops a
  // half-drawn gap, whose corner belonged to the previous wall.
  apply_run_plan_hit(wide, 3, false);
  EXPECT_EQ(wide.wall, 3u);
  EXPECT_EQ(wide.page, ToolPage::plan);
  apply_run_plan_hit(wide, 3, false);
  EXPECT_EQ(wide.page, ToolPage::wall);
  ToolState narrow;
  narrow.wall = 2;
  narrow.drawing = true;
  narrow.first_corner = std::array<double, 2>{1, 1};
  apply_run_plan_hit(narrow, 3, true);
  EXPECT_EQ(narrow.page, ToolPage::wall);
  EXPECT_FALSE(narrow.drawing || narrow.first_corner);

  ToolState lage;
  lage.page = ToolPage::position;
  lage.wall = 3;
  lage.cut = 2;
  apply_position_plan_hit(lage, 1);
  EXPECT_EQ(lage.area, 1u);
  // Wall and cut are indices within an area, so choosing another area sets both back to 0.
  EXPECT_EQ(lage.wall + lage.cut, 0u);
  EXPECT_EQ(lage.page, ToolPage::position);
}

TEST_F(ScannedRoomDrawings, DrawnGapLiesWhereItWasDrawn) {
  // The derived wall and the corrected one start at the same corner and the floor is the storey's: a cut
  // shows in the wall view where its corners were set.
  Cut cut{std::nullopt, GapLabel::window, 0.8, 1.2, 0.9, 1.3, std::nullopt};
  recipe.rooms[0].walls[0].cuts = {cut};
  // Passing the room's floor plus the transform's z as the reference height cancels the vertical
  // offset, so y0 is the sill, 0.9, and y1 is sill plus height, 0.9 + 1.3 = 2.2.
  const auto rects = wall_gap_rects(recipe, bundle, 0, 0, 0, bundle.rooms[0].floor + recipe.transform.z);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_TRUE(rects[0].selected);
  EXPECT_EQ(rects[0].label, 1);
  EXPECT_NEAR(rects[0].x1 - rects[0].x0, 1.2, 1e-6);
  EXPECT_NEAR(rects[0].y0, 0.9, 1e-9);
  EXPECT_NEAR(rects[0].y1, 2.2, 1e-9);
}

TEST(AsBuiltCheckWallView, OpeningRectanglesOfTheSelectedWall) {
  bestand::Room room;
  room.floor = 0.1;
  room.walls.resize(2);
  room.walls[0].a = {0, 0};
  room.walls[0].b = {4, 0};
  room.walls[1].a = {4, 0};
  room.walls[1].b = {4, 3};
  // Scale 1, no shift and no rotation, so plan x equals the position along the first wall. Only
  // the height moves: room floor 0.1 plus z 0.05 puts the wall's base at 0.15.
  const Transform t{1, {0, 0}, {0, 0}, 0, 0.05, false};
  auto line = [](std::uint64_t wall, std::optional<std::uint64_t> cut, bool exists, gebaeude::Item item) {
    ComparisonLine l;
    l.wall = wall, l.cut = cut, l.exists = exists, l.installed = item, l.floor = 0;
    return l;
  };
  const gebaeude::Item window{{1, 0.1}, {2.2, 0.1}, 0.24, 1.2, 0.9, 7, 3, gebaeude::Kind::window, false};
  // Runs against the wall's direction, from 3.5 back to 2.6; the rectangle still has to come out
  // with x0 below x1.
  const gebaeude::Item door{{3.5, 0.1}, {2.6, 0.1}, 0.24, 2.0, 0, 8, 3, gebaeude::Kind::door, false};
  std::vector<ComparisonLine> lines = {
      line(0, std::nullopt, true, {}),  // the wall itself
      line(0, 0, true, window),
      line(0, 1, true, door),
      line(1, 0, true, window),   // another wall
      line(0, 2, false, window),  // its element is gone
  };
  lines[2].now = door;
  // The installed element still says 3.5, so an x1 of 3.6 below can only come from `now`.
  lines[2].now->a.x = 3.6;  // the current element counts
  // The last argument is an index into the lines and picks both the wall and the selected opening.
  // Index 1 is the window on wall 0, so the line of wall 1 drops out; index 9 is past the five
  // lines and gives no rectangles.
  const auto rects = check_opening_rects(lines, room, t, 1);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_NEAR(rects[0].x0, 1.0, 1e-12);
  EXPECT_NEAR(rects[0].x1, 2.2, 1e-12);
  EXPECT_NEAR(rects[0].y0, 0.75, 1e-12);  // storey floor + sill − (room floor + z)
  EXPECT_NEAR(rects[0].y1, 1.95, 1e-12);
  EXPECT_EQ(rects[0].label, 1);
  EXPECT_TRUE(rects[0].selected);
  EXPECT_NEAR(rects[1].x0, 2.6, 1e-12);  // drawn from right to left
  EXPECT_NEAR(rects[1].x1, 3.6, 1e-12);
  EXPECT_EQ(rects[1].label, 2);
  EXPECT_FALSE(rects[1].selected);
  EXPECT_TRUE(check_opening_rects(lines, room, t, 9).empty());

  EXPECT_EQ(check_rect_hit(rects, {0.975, 1.0}), std::optional<std::size_t>(0));  // within 0.03 m of its edge
  EXPECT_EQ(check_rect_hit(rects, {0.96, 1.0}), std::nullopt);
  // The door's rectangle reaches from 0 - 0.15 = -0.15 up to 1.85, so height 0 lies inside it and
  // 2.5 is well above.
  EXPECT_EQ(check_rect_hit(rects, {3.0, 0.0}), std::optional<std::size_t>(1));
  EXPECT_EQ(check_rect_hit(rects, {3.0, 2.5}), std::nullopt);
}

}  // namespace
