// The sketch tool on a draft: drawing and closing contours, circles, holes, handle moves, the summary and
// prompt, the shaping operations, and the texts of numbers, edges and kernel faults.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "ortval-plan/src/daten/profil/skizze/werkzeug.hpp"

namespace {
using namespace ortval::profil::skizze;
using geometriekern::Arc;
using geometriekern::Cubic;
using geometriekern::EdgeRef;
using geometriekern::Line;
using geometriekern::ProfileError;
using geometriekern::ProfileErrorCode;

// Success becomes the empty string, so one comparison covers both the refusal and its exact
// wording.
std::string error_of(const grundlage::Result<void>& r) {
  return r ? std::string() : r.error().text;
}

// Builds a draft the way a user would, point by point through add_sketch_point. The tool is set
// directly, without the checks of set_sketch_tool. A refused point is recorded as a failure, but
// the remaining points are still tried, so the returned draft may be shorter than the list.
ProfileDraft drawn(SketchTool tool, std::initializer_list<Point> points) {
  ProfileDraft d;
  d.tool = tool;
  for (Point p : points) {
    auto r = add_sketch_point(d, p.x, p.y);
    EXPECT_TRUE(r) << error_of(r);
  }
  return d;
}

// A 4 by 3 contour with area 12. The fifth point repeats the first and closes it, which leaves
// four edges: 0 along the bottom, 1 on the right, 2 on top and 3 on the left. The draft comes back
// with the Select tool active, so a test that wants to draw on must change the tool first.
ProfileDraft rectangle() {
  return drawn(SketchTool::Line, {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}});
}

// An open or failed summary gives NAN, which fails equality, nearness and greater-than
// expectations alike. A draft that did not close therefore cannot pass an area check by accident.
double area_of(const ProfileDraft& d) {
  const auto s = summarize_draft(d);
  const auto* closed = std::get_if<ClosedSummary>(&s);
  return closed ? closed->properties.area : NAN;
}

TEST(ProfileTexts, NumbersEdgesAndFaults) {
  struct Case {
    double value;
    unsigned n;
    const char* text;
  };
  // The second number is the most decimals shown, not a fixed count: 1.5 with three stays 1,5.
  // Trimming stops at the comma, so 100 and 10 keep their zeros. Small negative values that round
  // to zero lose their sign, as -0.0004 does at three decimals.
  for (const Case& c : {Case{1.5, 3, "1,5"},
                        Case{2, 3, "2"},
                        Case{-0.0004, 3, "0"},
                        Case{1234.5678, 3, "1234,568"},
                        Case{0.1 * 1000, 3, "100"},
                        Case{-0.0001, 3, "0"},
                        Case{100, 0, "100"},
                        Case{-0.4, 0, "0"},
                        Case{0.05, 1, "0,1"},
                        Case{10, 2, "10"}})
    EXPECT_EQ(format_trimmed_decimal(c.value, c.n), c.text) << c.value << " " << c.n;
  // The input is in metres, so 2.5 becomes 2500 and 0.0125 becomes 12,5.
  EXPECT_EQ(format_mm(2.5), "2500");
  EXPECT_EQ(format_mm(0.0125), "12,5");
  // Indices count from 0 but edges are shown from 1, so edge 2 reads as Kante 3. Contour 0 is the
  // outside, which leaves holes numbered from 1 with no shift.
  EXPECT_EQ(edge_label(0, 2), "Außenrand · Kante 3");
  EXPECT_EQ(edge_label(2, 0), "Öffnung 2 · Kante 1");
  // A fault may carry no location, one edge or two. Without a location the text stands alone, and
  // two different edges are joined by "und".
  EXPECT_EQ(describe_profile_error({std::nullopt, std::nullopt, ProfileErrorCode::NoEdge}),
            "Zuerst einen Startpunkt und die erste Kante setzen.");
  EXPECT_EQ(describe_profile_error({EdgeRef{0, 1}, std::nullopt, ProfileErrorCode::TooShort}),
            "Außenrand · Kante 2. Die Kante ist zu kurz. Endpunkt versetzen.");
  EXPECT_EQ(describe_profile_error({EdgeRef{0, 1}, EdgeRef{1, 0}, ProfileErrorCode::Crossing}),
            "Außenrand · Kante 2 und Öffnung 1 · Kante 1. Kanten schneiden sich. Die Kontur muss sich ohne "
            "Kreuzung schließen.");
  // When both locations name the same edge, it is mentioned once.
  EXPECT_EQ(describe_profile_error({EdgeRef{1, 0}, EdgeRef{1, 0}, ProfileErrorCode::NoArea}),
            "Öffnung 1 · Kante 1. Geschlossene Kontur ohne ausreichende Fläche.");
}

TEST(SketchTool, LinesCloseOnTheStartPointAndSelectTheLastEdge) {
  // Three points make two edges; the first point sets only the start.
  ProfileDraft d = drawn(SketchTool::Line, {{0, 0}, {4, 0}, {4, 3}});
  EXPECT_EQ(sketch_prompt(d), "Nächsten Eckpunkt setzen");
  EXPECT_TRUE(std::holds_alternative<OpenSummary>(summarize_draft(d)));
  // The open trace measures 4 + 3 = 7.
  EXPECT_DOUBLE_EQ(std::get<OpenSummary>(summarize_draft(d)).trace.length, 7);
  ASSERT_TRUE(add_sketch_point(d, 0, 3));
  // Hitting the start point again adds the fourth edge, index 3, selects it and puts the drawing
  // tool away.
  ASSERT_TRUE(add_sketch_point(d, 0, 0));
  EXPECT_EQ(d.tool, SketchTool::Select);
  EXPECT_EQ(d.selection, (EdgeSelection{0, 3}));
  EXPECT_DOUBLE_EQ(area_of(d), 12);
  // The tool is written directly because set_sketch_tool refuses Line on a closed contour. This
  // way add_sketch_point has to show that it refuses the point by itself.
  d.tool = SketchTool::Line;
  EXPECT_EQ(sketch_prompt(d), "Rand geschlossen. Kante wählen oder Öffnung ergänzen");
  EXPECT_EQ(error_of(add_sketch_point(d, 9, 9)), "Rand bereits geschlossen.");
}

TEST(SketchTool, RefusalsOfPoints) {
  ProfileDraft select;
  select.tool = SketchTool::Select;
  EXPECT_EQ(error_of(add_sketch_point(select, 0, 0)), "Zuerst ein Zeichenwerkzeug wählen.");

  // A coordinate of exactly 1,000,000 is still accepted, as the draft built here shows; 0.1 more
  // is refused, and so is NAN.
  ProfileDraft limits = drawn(SketchTool::Line, {{1'000'000.0, 0}});
  EXPECT_EQ(error_of(add_sketch_point(limits, 1'000'000.1, 0)), "Punkt liegt außerhalb des Zeichenbereichs.");
  EXPECT_EQ(error_of(add_sketch_point(limits, NAN, 0)), "Punkt liegt außerhalb des Zeichenbereichs.");

  ProfileDraft arc = drawn(SketchTool::Arc, {{0, 0}});
  // A second arc point this close to the start is turned down before it is stored, so the next
  // attempt begins from the same state.
  EXPECT_EQ(error_of(add_sketch_point(arc, 0.5e-6, 0)), "Zweiten Punkt weiter entfernt setzen.");
  EXPECT_TRUE(arc.pending_points.empty());
  ProfileDraft line = drawn(SketchTool::Line, {{0, 0}});
  // The line tool reports the same tiny distance as a too short edge. The draft keeps its start
  // point and gains no edge.
  EXPECT_EQ(error_of(add_sketch_point(line, 0.5e-6, 0)), "Die Kante ist zu kurz. Endpunkt versetzen.");
  EXPECT_TRUE(line.outside->edges.empty());

  ProfileDraft many = drawn(SketchTool::Line, {{0, 0}});
  // Exactly 4096 edges fit in one contour, and the next point is refused. The points run along the
  // x axis in steps of 0.01 and do not return to the start, so the contour stays open the whole
  // time.
  for (int i = 1; i <= 4096; ++i) ASSERT_TRUE(add_sketch_point(many, 0.01 * i, 0));
  EXPECT_EQ(error_of(add_sketch_point(many, 100, 100)), "Zu viele Kanten.");
}

TEST(SketchTool, ClosingRules) {
  struct Case {
    const char* name;
    ProfileDraft draft;
    const char* refusal;  // empty when closing succeeds
  };
  // A spline edge takes two handles and then its end. Closing can supply the end but not a handle,
  // so one handle is too few.
  ProfileDraft spline_one = drawn(SketchTool::Line, {{0, 0}, {2, 0}});
  spline_one.tool = SketchTool::Spline;
  ASSERT_TRUE(add_sketch_point(spline_one, 2, 2));
  // The arc tool is chosen, but no point has been set with it. The two lines already drawn are
  // enough to close a triangle.
  ProfileDraft arc_nothing_pending = drawn(SketchTool::Line, {{0, 0}, {2, 0}, {2, 2}});
  arc_nothing_pending.tool = SketchTool::Arc;
  // A single line cannot be closed, since the way back would retrace it and enclose nothing. A
  // single arc can, because its curve and the way back have an area between them.
  const Case cases[] = {
      {"no contour", ProfileDraft{}, "Startpunkt fehlt."},
      {"closed", rectangle(), "Die Kontur ist bereits geschlossen."},
      {"one line", drawn(SketchTool::Line, {{0, 0}, {2, 0}}), "Mindestens eine weitere Kante zeichnen."},
      {"one arc", drawn(SketchTool::Arc, {{0, 0}, {1, 1}, {2, 0}}), ""},
      {"arc tool, nothing pending", arc_nothing_pending, ""},
      {"spline one handle", spline_one, "Zuerst die fehlenden Griffe setzen."},
      {"arc handle set", drawn(SketchTool::Arc, {{0, 0}, {2, 0}, {3, 1}}), ""},
  };
  for (const Case& c : cases) {
    // Closing changes the draft, so it works on a copy and the table stays as written.
    ProfileDraft d = c.draft;
    EXPECT_EQ(error_of(close_active_contour(d)), c.refusal) << c.name;
    // A refused draft has no closed contour, and the checks below would read edges that may not
    // exist.
    if (*c.refusal) continue;
    EXPECT_EQ(d.tool, SketchTool::Select) << c.name;
    // The equality is exact, without tolerance: the last edge must end on the very coordinates of
    // the start.
    EXPECT_EQ(geometriekern::edge_end(d.outside->edges.back()), d.outside->start) << c.name;
    EXPECT_GT(area_of(d), 0) << c.name;
  }
}

// The first point is the centre and the second lies on the rim, which becomes the contour's start.
// The circle is stored as two half arcs, since an arc that ends where it starts is not fixed by
// one point between. With radius 2 they run from (2, 0) through (0, 2) to (-2, 0) and through (0,
// -2) back.
TEST(SketchTool, CircleFromCentreAndRim) {
  ProfileDraft d;
  d.tool = SketchTool::Circle;
  EXPECT_EQ(sketch_prompt(d), "Kreismittelpunkt setzen");
  ASSERT_TRUE(add_sketch_point(d, 0, 0));
  EXPECT_EQ(sketch_prompt(d), "Punkt auf dem Kreis setzen");
  ASSERT_TRUE(add_sketch_point(d, 2, 0));
  ASSERT_TRUE(d.outside);
  EXPECT_EQ(d.outside->start, (Point{2, 0}));
  ASSERT_EQ(d.outside->edges.size(), 2u);
  EXPECT_EQ(std::get<Arc>(d.outside->edges[0]), (Arc{{0, 2}, {-2, 0}}));
  EXPECT_EQ(std::get<Arc>(d.outside->edges[1]), (Arc{{0, -2}, {2, 0}}));
  EXPECT_EQ(d.tool, SketchTool::Select);
  EXPECT_EQ(d.selection, (EdgeSelection{0, 0}));
  EXPECT_NEAR(area_of(d), 4 * M_PI, 1e-9);

  // A rim point equal to the centre gives radius 0. The point is refused and no outside is
  // created.
  ProfileDraft zero;
  zero.tool = SketchTool::Circle;
  ASSERT_TRUE(add_sketch_point(zero, 1, 1));
  EXPECT_FALSE(add_sketch_point(zero, 1, 1));
  EXPECT_FALSE(zero.outside);
}

TEST(SketchTool, ToolSwitchAndHoles) {
  // A circle is a complete contour of its own and cannot continue a chain already begun.
  ProfileDraft open = drawn(SketchTool::Line, {{0, 0}, {4, 0}, {4, 3}});
  EXPECT_EQ(error_of(set_sketch_tool(open, SketchTool::Circle)),
            "Ein Kreis braucht einen neuen Rand. Erst die begonnene Kante abschließen.");
  // The fault is located at the last edge drawn, index 1, shown as Kante 2.
  EXPECT_EQ(
      error_of(begin_hole(open)),
      "Außenrand · Kante 2. Die Kontur ist offen. Zum Anfang weiterzeichnen oder mit einer Linie schließen.");
  ProfileDraft empty;
  EXPECT_EQ(error_of(begin_hole(empty)), "Erst die Außenkontur zeichnen.");

  ProfileDraft d = rectangle();
  EXPECT_EQ(error_of(set_sketch_tool(d, SketchTool::Line)),
            "Rand bereits geschlossen. Eine Öffnung beginnen oder einen bestehenden Rand bearbeiten.");
  // Starting a hole makes it the active contour, switches to the line tool and drops the
  // selection. Until it is closed, no second one can be started.
  ASSERT_TRUE(begin_hole(d));
  EXPECT_EQ(d.active_contour, 1u);
  EXPECT_EQ(d.tool, SketchTool::Line);
  EXPECT_FALSE(d.selection);
  EXPECT_EQ(error_of(begin_hole(d)), "Erst die begonnene Kontur abschließen.");
  EXPECT_EQ(sketch_prompt(d), "Anfang setzen");
  // The circle tool is allowed here because the new contour holds no points yet.
  ASSERT_TRUE(set_sketch_tool(d, SketchTool::Circle));
  ASSERT_TRUE(add_sketch_point(d, 2, 1.5));
  // The rim point lies 0.5 from the centre, so the hole takes 0.25 π off the area of 12.
  ASSERT_TRUE(add_sketch_point(d, 2.5, 1.5));
  EXPECT_EQ(d.selection, (EdgeSelection{1, 0}));
  EXPECT_NEAR(area_of(d), 12 - 0.25 * M_PI, 1e-9);

  // Removing the hole makes the outside active again. The outside itself cannot be removed this
  // way, so a second call is refused.
  ASSERT_TRUE(remove_active_hole(d));
  EXPECT_TRUE(d.holes.empty());
  EXPECT_EQ(d.active_contour, 0u);
  EXPECT_EQ(error_of(remove_active_hole(d)), "Zuerst die innere Kontur auswählen.");

  ProfileDraft full = rectangle();
  // 127 holes are the limit. The triangles are 0.01 wide and start 0.03 apart, the last at x =
  // 3.80, so they stay inside the width of 4 without touching. The count is thus the one reason
  // for the refusal.
  for (int k = 0; k < 127; ++k) {
    const double x = 0.02 + 0.03 * k;
    full.holes.push_back(*geometriekern::profil::make_polygon_path(
        std::vector<Point>{{x, 0.1}, {x + 0.01, 0.1}, {x + 0.01, 0.2}}));
  }
  EXPECT_EQ(error_of(begin_hole(full)), "Zu viele Öffnungen in einem Profil.");

  ProfileDraft crossing = rectangle();
  // The triangle reaches x = 5 and so cuts the right side at x = 4. begin_hole checks the contours
  // already there before adding another, and the refusal leaves the outside active.
  crossing.holes.push_back(
      *geometriekern::profil::make_polygon_path(std::vector<Point>{{3, 1}, {5, 1}, {5, 2}}));
  EXPECT_NE(error_of(begin_hole(crossing)).find(". "), std::string::npos);  // located kernel fault
  EXPECT_EQ(crossing.active_contour, 0u);
}

TEST(SketchTool, HandlesAndVertexMoves) {
  // The finished contour alternates line, cubic, line, cubic. The cubics are edge 1, from (4, 0)
  // to (4, 3), and edge 3, from (0, 3) back to the start.
  ProfileDraft d = drawn(SketchTool::Line, {{0, 0}, {4, 0}});
  d.tool = SketchTool::Spline;
  ASSERT_TRUE(add_sketch_point(d, 5, 1));
  ASSERT_TRUE(add_sketch_point(d, 5, 2));
  EXPECT_EQ(sketch_prompt(d), "Ende des Splines setzen");
  ASSERT_TRUE(add_sketch_point(d, 4, 3));
  d.tool = SketchTool::Line;
  ASSERT_TRUE(add_sketch_point(d, 0, 3));
  d.tool = SketchTool::Spline;
  ASSERT_TRUE(add_sketch_point(d, -1, 2));
  ASSERT_TRUE(add_sketch_point(d, -1, 1));
  ASSERT_TRUE(close_active_contour(d));  // a cubic ends on the start

  // Reduces the handles of one edge of the outside to their kinds, in the order delivered. A line
  // offers its two ends; a cubic also offers its two tangent handles between them.
  const auto kinds = [&](std::uint32_t e) {
    std::vector<HandleKind> out;
    for (const auto& h : edge_handles(d, 0, e)) out.push_back(h.kind);
    return out;
  };
  EXPECT_EQ(kinds(1), (std::vector{HandleKind::Start, HandleKind::First, HandleKind::Last, HandleKind::End}));
  EXPECT_EQ(kinds(0), (std::vector{HandleKind::Start, HandleKind::End}));
  // An edge or contour that does not exist gives an empty list instead of an error.
  EXPECT_TRUE(edge_handles(d, 0, 9).empty());
  EXPECT_TRUE(edge_handles(d, 3, 0).empty());

  // The start vertex of the closed contour: start and the closing cubic's end move together, both cubic
  // tangent handles beside it keep their offset.
  ASSERT_TRUE(move_sketch_handle(d, 0, 0, HandleKind::Start, 0.5, -0.5));
  EXPECT_EQ(d.outside->start, (Point{0.5, -0.5}));
  const auto& closing = std::get<Cubic>(d.outside->edges[3]);
  EXPECT_EQ(closing.end, (Point{0.5, -0.5}));
  // The vertex moved by (0.5, -0.5), so the tangent handle went from (-1, 1) to (-0.5, 0.5).
  EXPECT_EQ(closing.last, (Point{-0.5, 0.5}));
  // The vertex between the line and the first cubic.
  ASSERT_TRUE(move_sketch_handle(d, 0, 0, HandleKind::End, 4, 1));
  // The vertex rises from (4, 0) to (4, 1), and the handle follows from (5, 1) to (5, 2).
  EXPECT_EQ(std::get<Cubic>(d.outside->edges[1]).first, (Point{5, 2}));

  // Through belongs to arcs, while edge 0 is a line. The next calls fail on an edge index past the
  // end, on a coordinate beyond the drawing range, and on a contour that does not exist.
  EXPECT_EQ(error_of(move_sketch_handle(d, 0, 0, HandleKind::Through, 1, 1)), "Griff passt nicht zur Kante.");
  EXPECT_EQ(error_of(move_sketch_handle(d, 0, 4, HandleKind::End, 1, 1)), "Punkt ungültig.");
  EXPECT_EQ(error_of(move_sketch_handle(d, 0, 0, HandleKind::End, 2e6, 1)), "Punkt ungültig.");
  EXPECT_EQ(error_of(move_sketch_handle(d, 2, 0, HandleKind::End, 1, 1)), "Keine Kante gewählt.");
}

TEST(SketchTool, SummaryStates) {
  ProfileDraft none;
  EXPECT_EQ(std::get<FailedSummary>(summarize_draft(none)).error,
            (ProfileError{std::nullopt, std::nullopt, ProfileErrorCode::NoEdge}));
  // The arc has its start and one pending point but no edge yet. The pending point makes the state
  // count as open and not as empty.
  ProfileDraft pending = drawn(SketchTool::Arc, {{0, 0}, {1, 1}});
  EXPECT_EQ(std::get<FailedSummary>(summarize_draft(pending)).error.code, ProfileErrorCode::Open);
  ProfileDraft begun = rectangle();
  ASSERT_TRUE(begin_hole(begun));
  // The new hole has no edges, yet the fault names edge 0 of contour 1. A reader of the location
  // must not index the edges with it unchecked.
  EXPECT_EQ(std::get<FailedSummary>(summarize_draft(begun)).error,
            (ProfileError{EdgeRef{1, 0}, std::nullopt, ProfileErrorCode::Open}));
}

TEST(SketchTool, ShapingOperations) {
  ProfileDraft d = rectangle();
  // The operation acts on the end of edge 0, the corner at (4, 0). Rounding a right angle with
  // radius 1 removes 1 - π/4 of area, and the new arc becomes edge 1 and is selected.
  ASSERT_TRUE(apply_shaping_operation(d, {RoundCorner{1}, 0, 0}));
  EXPECT_EQ(d.selection, (EdgeSelection{0, 1}));
  EXPECT_TRUE(std::holds_alternative<Arc>(d.outside->edges[1]));
  EXPECT_NEAR(area_of(d), 12 - (1 - M_PI / 4), 1e-9);

  ProfileDraft split = rectangle();
  // A quarter along the 4 long edge gives the new vertex (1, 0), and four edges become five.
  ASSERT_TRUE(apply_shaping_operation(split, {SplitEdge{0.25}, 0, 0}));
  EXPECT_EQ(std::get<Line>(split.outside->edges[0]).end, (Point{1, 0}));
  EXPECT_EQ(split.outside->edges.size(), 5u);

  ProfileDraft turned = rectangle();
  // A half turn about the centre (2, 1.5) takes the start's x from 0 to 4. The tolerance is needed
  // because the sine of M_PI is not exactly zero in floating point.
  ASSERT_TRUE(apply_shaping_operation(turned, {TransformProfile{false, M_PI, {2, 1.5}}, 0, 0}));
  EXPECT_NEAR(turned.outside->start.x, 4, 1e-12);
  EXPECT_NEAR(area_of(turned), 12, 1e-9);

  // A moved end that makes the contour cross itself is refused with the located fault.
  ProfileDraft crossed = rectangle();
  // The corner goes from (4, 0) to (2, 4). Edge 0 then runs from (0, 0) to (2, 4) and meets the
  // top edge at (1.5, 3).
  EXPECT_NE(error_of(apply_shaping_operation(crossed, {MoveEnd{{4, 0}, {2, 4}}, 0, 0}))
                .find("Kanten schneiden sich"),
            std::string::npos);
  ProfileDraft none;
  EXPECT_EQ(error_of(apply_shaping_operation(none, {RoundCorner{1}, 0, 0})), "Kontur fehlt.");
  ProfileDraft no_hole = rectangle();
  // Here the draft has an outside, but contour 2 does not exist, which gives a different text from
  // a draft with no contour.
  EXPECT_EQ(error_of(apply_shaping_operation(no_hole, {SplitEdge{0.5}, 2, 0})), "Rand fehlt.");
}

TEST(SketchTool, ExampleNicheIsAValidProfile) {
  const auto niche = example_niche_profile();
  ASSERT_EQ(niche.outside.edges.size(), 11u);
  ASSERT_EQ(niche.holes.size(), 1u);
  // The properties are computed only for a usable profile, so this result also shows that the 11
  // edges close and the hole fits inside.
  auto props = geometriekern::profil::compute_profile_properties(niche);
  ASSERT_TRUE(props);
  EXPECT_GT(props->area, 25);
}

}  // namespace
