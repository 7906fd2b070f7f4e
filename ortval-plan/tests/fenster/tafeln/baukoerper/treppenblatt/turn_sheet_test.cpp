// The landing-stair sheet: the pivot grid of a click, the plan's openings and landing label, the missing
// host, the unrolled length and clash mark, the railing, and the sheet drawn headless with a click.
#include "ortval-plan/src/fenster/tafeln/baukoerper/treppenblatt/sheet.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"

namespace {
using namespace ortval;
using namespace ortval::baukoerper;

// A 4 × 3 m slab with the stair's own opening and one other; two treads, the landing, one tread.
struct Fixture {
  std::vector<Body> bodies;
  Turn turn;
  TurnBody layout;
};
// The layout is entered by hand instead of computed, so its values have to agree with the turn's:
// first = 3 puts the landing at tread index 2, each going is 0.25 m, and four rises of 0.2 m give
// the top at 0.8 m. The numbers expected below are derived from these, so a change here moves
// them.
Fixture fixture() {
  Fixture f;
  Body host;
  host.id = "platte";
  host.depth = 0.2;
  host.ring = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  // The turn names its opening by the id "treppe"; that cut measures 2 × 1 m, which the plan
  // prints as 2,000 m². The second cut is not the turn's and may appear only as an outline.
  host.cuts = {{"treppe", {1, 1}, {3, 2}}, {"schacht", {3.2, 0.2}, {3.6, 0.6}}};
  f.bodies = {host};
  f.turn.host = "platte";
  f.turn.cut = "treppe";
  f.turn.count = 4;
  f.turn.first = 3;
  f.turn.going = 0.25;
  f.turn.landing = 1.0;
  f.turn.head = 2.0;
  f.turn.guard = {"g", 0.9, true};
  f.layout.opening = host.cuts[0];
  f.layout.bottom = 0;
  f.layout.top = 0.8;
  f.layout.rise = 0.2;
  // A tread holds two opposite corners, its height and whether it is the landing. The run ends at
  // x = 2.75, a quarter metre short of the opening's edge at 3.
  f.layout.treads = {{{1, 1}, {1.25, 2}, 0.2, false},
                     {{1.25, 1}, {1.5, 2}, 0.4, false},
                     {{1.5, 1}, {2.5, 2}, 0.6, true},
                     {{2.5, 1}, {2.75, 2}, 0.8, false}};
  f.layout.foot = {1, 1.5};
  f.layout.landing_in = {1.5, 1.5};
  f.layout.landing_out = {2.5, 1.5};
  f.layout.exit = {2.75, 1.5};
  return f;
}

// Copies the matching shapes in their drawn order, so the result stays valid when the argument is
// a temporary, as in the railing count.
std::vector<SheetShape> of(SheetKind kind, const std::vector<SheetShape>& shapes) {
  std::vector<SheetShape> out;
  for (const SheetShape& s : shapes)
    if (s.kind == kind) out.push_back(s);
  return out;
}
// Compares whole strings, line breaks included: a "Podest" inside a longer text would not count.
bool has_text(const std::vector<SheetShape>& shapes, std::string_view text) {
  for (const SheetShape& t : of(SheetKind::text, shapes))
    if (t.text == text) return true;
  return false;
}

TEST(TurnSheet, ClickGivesThePivotOnTheFiveCentimetreGrid) {
  const TurnPlanMap map{80, 300, 120};
  struct Case {
    double x, y, want_x, want_y;
  };
  // The pixel is built by the map's forward formula, metres × scale + offset, which the function
  // has to invert. 1.236 × 20 = 24.72 rounds to 25 steps, so 1.25 m; 0.075 lies halfway between
  // two steps and goes to 0.1. The pixel passes through float, whose error is far above 1e-12, so
  // only a properly snapped value passes.
  for (const Case c :
       {Case{1.224, 3.31, 1.2, 3.3}, Case{1.236, -0.024, 1.25, 0.0}, Case{-1.226, 0.075, -1.25, 0.1}}) {
    const Pt p = turn_pivot_from_click(map, {float(c.x * 80 + 300), float(c.y * 80 + 120)});
    EXPECT_NEAR(p.x, c.want_x, 1e-12) << c.x;
    EXPECT_NEAR(p.y, c.want_y, 1e-12) << c.y;
  }
  // −0.0 and 0.0 compare equal, so the loop above cannot tell them apart; the sign bit does.
  EXPECT_TRUE(std::signbit(round_to_five_centimetres(-0.024))) << "rounds to −0.0";
}

TEST(TurnSheet, PlanFillsOnlyItsOwnOpeningAndLabelsAWideLanding) {
  const Fixture f = fixture();
  const TurnPlanPaint wide = compute_turn_plan(f.bodies, f.turn, f.layout, std::nullopt, {0, 0, 700, 400});
  const auto rects = of(SheetKind::rect, wide.shapes);
  int opening_fills = 0, red_outlines = 0;
  for (const SheetShape& r : rects) {
    opening_fills += r.filled && r.colour == kSheetOpening;
    red_outlines += !r.filled && r.colour == kSheetRed;
  }
  EXPECT_EQ(opening_fills, 1);
  EXPECT_EQ(red_outlines, 1) << "the other opening is a red outline";
  EXPECT_TRUE(has_text(wide.shapes, "Podest"));
  EXPECT_TRUE(has_text(wide.shapes, "Öffnung\n2,000 m²"));
  EXPECT_TRUE(has_text(wide.shapes, "2,000 × 1,000 m"));
  // Scale from the tighter axis: min((700 − 95) / 4, (400 − 26) / 3); the bounds' centre on the area's.
  EXPECT_DOUBLE_EQ(wide.map.scale, 374.0 / 3);
  // x = 2 is the middle of the 4 m slab and 350 the middle of the 700 px area.
  EXPECT_DOUBLE_EQ(wide.map.offset_x + 2 * wide.map.scale, 350);

  // A landing of 1 m at 50 px per metre is 50 px wide: no label.
  const TurnPlanPaint narrow = compute_turn_plan(f.bodies, f.turn, f.layout, std::nullopt, {0, 0, 295, 176});
  // Both axes agree here: (295 − 95) / 4 and (176 − 26) / 3 are each 50. At the wide plan's scale
  // the same landing spans about 125 px and gets its label.
  EXPECT_DOUBLE_EQ(narrow.map.scale, 50);
  EXPECT_FALSE(has_text(narrow.shapes, "Podest"));

  // No body carries this id. The map then keeps scale 0, from which no point can be recovered; the
  // last test checks that a click gives none.
  Turn lost = f.turn;
  lost.host = "fehlt";
  const TurnPlanPaint none = compute_turn_plan(f.bodies, lost, f.layout, std::nullopt, {0, 0, 700, 400});
  EXPECT_EQ(none.shapes.size(), 1u) << "only the background";
  EXPECT_EQ(none.map.scale, 0);
}

TEST(TurnSheet, ClashMarksTheStepInBothDrawings) {
  const Fixture f = fixture();
  // The 2.3 is a height above level 0 and sets the mark's y in the development; the final 2 is the
  // tread index, here the landing.
  const HeadroomClash clash{"", {2, 1.5}, 2.3, 2};  // on the landing: index first − 1
  const TurnPlanPaint plan = compute_turn_plan(f.bodies, f.turn, f.layout, clash, {0, 0, 700, 400});
  int clash_fills = 0;
  for (const SheetShape& r : of(SheetKind::rect, plan.shapes))
    clash_fills += r.filled && r.colour == kSheetClashPlan;
  EXPECT_EQ(clash_fills, 1);
  EXPECT_TRUE(has_text(plan.shapes, "!"));

  const SheetArea area{0, 0, 615, 392};
  const auto dev = compute_turn_development(f.turn, f.layout, f.bodies[0], clash, area);
  // L = (0 + 2) × 0.25 + 1 = 1.5, V = 0.8 + 2 + 0.25 = 3.05; q = min(350 / 3.05, 500 / 1.5).
  const double L = 1.5, q = std::min(350 / 3.05, 500 / 1.5);
  // The height governs the scale: 350 / 3.05 ≈ 114.75 is less than 500 / 1.5 ≈ 333.33. The mark at
  // 0.625 m lies 0.125 m left of the middle of L, so it falls near x = 293.2.
  const auto dots = of(SheetKind::dot, dev);
  ASSERT_EQ(dots.size(), 1u);
  // The landing starts after two goings; the mark stands half a going into it.
  EXPECT_NEAR(dots[0].points[0].x, 307.5 + (0.625 - L / 2) * q, 1e-3);
  // Height 0 sits 14 px above the area's bottom edge, at y = 378, and screen y grows downwards, so
  // 2.3 m up is subtracted.
  EXPECT_NEAR(dots[0].points[0].y, 392 - 14 - 2.3 * q, 1e-3);
  int clash_spaces = 0;
  for (const SheetShape& r : of(SheetKind::rect, dev)) clash_spaces += r.colour == kSheetClashSpace;
  EXPECT_EQ(clash_spaces, 1);
}

TEST(TurnSheet, UnrolledLengthSaturatesBothFlights) {
  struct Case {
    unsigned count, first;
    double length;
  };
  // The flights contribute first − 1 and count − first − 1 goings, each held at 0 from below. For
  // 3 / 3 that is 2 + 0: the second term would be −1, which in unsigned arithmetic wraps to a huge
  // number. For 1 / 0 the first term would wrap the same way, and only the landing's 1 m remains.
  for (const Case c : {Case{18, 9, 16 * 0.25 + 1},
                       Case{4, 3, 2 * 0.25 + 1},
                       Case{3, 3, 2 * 0.25 + 1},
                       Case{5, 1, 3 * 0.25 + 1},
                       Case{1, 0, 1}}) {
    Turn t;
    t.count = c.count;
    t.first = c.first;
    t.going = 0.25;
    t.landing = 1;
    EXPECT_DOUBLE_EQ(turn_development_length(t), c.length) << c.count << " / " << c.first;
  }
}

TEST(TurnSheet, RailingOnlyWithAGuard) {
  Fixture f = fixture();
  // Recomputes the drawing on each call, and f is captured by reference, so a change to the guard
  // shows in the next count. The railing is recognised by colour and stroke width together.
  auto railings = [&] {
    int n = 0;
    for (const SheetShape& p :
         of(SheetKind::polyline,
            compute_turn_development(f.turn, f.layout, f.bodies[0], std::nullopt, {0, 0, 615, 392})))
      n += p.colour == kSheetSlate && p.stroke == 1.8f;
    return n;
  };
  // Has to be taken before the guard is switched off, as it is the reference for the rect count
  // below.
  const auto with = compute_turn_development(f.turn, f.layout, f.bodies[0], std::nullopt, {0, 0, 615, 392});
  EXPECT_EQ(railings(), 1);
  f.turn.guard.enabled = false;
  const auto without =
      compute_turn_development(f.turn, f.layout, f.bodies[0], std::nullopt, {0, 0, 615, 392});
  EXPECT_EQ(railings(), 0);
  EXPECT_EQ(of(SheetKind::rect, with).size(), of(SheetKind::rect, without).size())
      << "blocks and spaces unchanged";
  EXPECT_TRUE(has_text(without, "±0,000 m"));
  EXPECT_TRUE(has_text(without, "+0,800 m"));
  // Nothing to unroll: the title alone, no shape at an infinite scale.
  f.turn.landing = 0;
  // With one riser both flights add no going, and the landing is 0, so the unrolled length is 0
  // and a scale divided by it would be infinite.
  f.turn.count = f.turn.first = 1;
  EXPECT_EQ(compute_turn_development(f.turn, f.layout, f.bodies[0], std::nullopt, {0, 0, 615, 392}).size(),
            2u);
}

TEST(TurnSheet, DrawnHeadlessAClickReturnsTheRoundedPivot) {
  plattform::testing::HeadlessWindow gui(
      {900, 700}, "Treppe", {800, 600}, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoDecoration);
  const Fixture f = fixture();
  // Runs three frames: pointer in place, button down, button up. The first lets ImGui see the
  // pointer over the window before the press, the last leaves the button released for the next
  // call. A pivot from any of the three is kept.
  auto frame = [&](const Turn& turn, std::optional<ImVec2> click) {
    std::optional<Pt> out;
    for (int step = 0; step < 3; ++step) {
      ImGuiIO& io = ImGui::GetIO();
      if (click) io.MousePos = *click;
      io.MouseDown[0] = click && step == 1;
      gui.frame([&] {
        if (auto p = draw_turn_sheet(f.bodies, turn, f.layout, std::nullopt, 500)) out = p;
      });
    }
    return out;
  };
  EXPECT_FALSE(frame(f.turn, std::nullopt));
  const auto p = frame(f.turn, ImVec2(400, 150));
  ASSERT_TRUE(p);
  // A multiple of 0.05 m times 20 is a whole number. The range for x is a loose bracket around the
  // slab's middle at 2 m, so the check does not hang on exact margins.
  EXPECT_NEAR(p->x * 20, std::round(p->x * 20), 1e-9);
  EXPECT_NEAR(p->y * 20, std::round(p->y * 20), 1e-9);
  EXPECT_GT(p->x, 0.5);
  EXPECT_LT(p->x, 3.5);
  Turn lost = f.turn;
  lost.host = "fehlt";
  EXPECT_FALSE(frame(lost, ImVec2(400, 150))) << "no host, no point";
}

}  // namespace
