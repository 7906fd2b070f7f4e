// Snapping of the profile editor: ranking and de-duplication of candidates, the Shift lock, closing,
// the grid, limits, and the storey index against a plain scan of the same items.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "Geometriekern/src/profil/profil.hpp"
#include "Grundlage/tests/support/random.hpp"
#include "ortval-plan/src/daten/profil/fang/fang.hpp"
#include "ortval-plan/src/daten/profil/skizze/werkzeug.hpp"

namespace {
using namespace ortval::profil::fang;
using ortval::gebaeude::Item;
using ortval::gebaeude::Kind;
using ortval::profil::Drawing;
using ortval::profil::skizze::ProfileDraft;
using ortval::profil::skizze::SketchTool;

// The scale is in pixels per metre, so a distance of 0.05 in these tests is 5 px on screen.
constexpr double kScale = 100;  // tolerance 0.09 m, closing radius 0.12 m

// Points go through add_sketch_point, so the draft gets the state that the tool itself would
// build. EXPECT_TRUE is used because the ASSERT macros need a function returning void.
ProfileDraft drawn(SketchTool tool, std::initializer_list<Point> points) {
  ProfileDraft d;
  d.tool = tool;
  for (Point p : points) EXPECT_TRUE(ortval::profil::skizze::add_sketch_point(d, p.x, p.y));
  return d;
}

// Two edges that do not close: the contour starts at (0, 0), turns at (4, 0) and ends at (4, 3),
// which is the last point for locks and reference lines.
ProfileDraft open_corner() {
  return drawn(SketchTool::Line, {{0, 0}, {4, 0}, {4, 3}});
}

// Everything except cursor and scale keeps its default; tests switch on shift, grid, axes or
// dragging themselves.
SnapQuery at(double x, double y) {
  SnapQuery q;
  q.cursor = {x, y};
  q.scale = kScale;
  return q;
}

// Also used for directions, where the sign counts: (0, 1) and (0, -1) are not near.
bool near(Point a, Point b) {
  return std::hypot(a.x - b.x, a.y - b.y) < 1e-9;
}

TEST(ProfileSnap, EmptyDraftGivesOnlyTheCursor) {
  const SnapResult r = find_profile_snap(at(1.234, -5.6), ProfileDraft{}, nullptr);
  ASSERT_EQ(r.candidates.size(), 1u);
  EXPECT_EQ(r.candidates[0].kind, SnapKind::Free);
  EXPECT_EQ(r.candidates[0].source.tag, kSourceCursor);
  EXPECT_TRUE(near(r.candidates[0].point, {1.234, -5.6}));
  EXPECT_FALSE(r.lock.locked);
  // An empty draft without an index leaves nothing that could be cut, so the result is complete.
  EXPECT_FALSE(r.incomplete);
}

TEST(ProfileSnap, ShiftLocksToTheNearerAxisEvenWithSnappingOff) {
  // Last point (4, 3); the cursor lies mostly along +X from it: the lock is the X axis through (4, 3).
  SnapQuery q = at(5.5, 3.2);
  q.shift = true;
  q.snapping_on = false;
  // The grid stays without effect: it would round y to 3.25, while the lock below gives exactly 3.
  q.grid_step = 0.25;
  SnapResult r = find_profile_snap(q, open_corner(), nullptr);
  ASSERT_EQ(r.candidates.size(), 1u);
  EXPECT_EQ(r.candidates[0].kind, SnapKind::Guide);
  // From (4, 3) the cursor is 1.5 along X and 0.2 along Y. The larger part picks the axis, and the
  // cursor is then projected onto it.
  EXPECT_TRUE(near(r.candidates[0].point, {5.5, 3}));
  EXPECT_TRUE(r.lock.locked);
  EXPECT_TRUE(near(r.lock.direction, {1, 0}));
  // Mostly across: the perpendicular through the same origin.
  q.cursor = {4.2, 6};
  r = find_profile_snap(q, open_corner(), nullptr);
  EXPECT_TRUE(near(r.lock.direction, {0, 1}));
  EXPECT_TRUE(near(r.candidates[0].point, {4, 6}));
  // Without a last point and without axes there is no anchor and so no lock.
  r = find_profile_snap(q, ProfileDraft{}, nullptr);
  // With shift still held and snapping still off, the cursor's own point is all that remains.
  EXPECT_FALSE(r.lock.locked);
  EXPECT_EQ(r.candidates[0].kind, SnapKind::Free);
}

TEST(ProfileSnap, EndRanksBeforeNearerGuideAndEdge) {
  // The corner is 0.05 away, while the guide is only 0.03 and the upright edge 0.04 away. The end
  // still comes first, because kind ranks before distance.
  SnapQuery q = at(3.96, 0.03);  // 5 px from the corner (4, 0)
  // The axis lies exactly on the draft's first edge, so guide and edge yield the same point and
  // the merge can be seen.
  q.axes = {true, {0, 0}, {1, 0}};
  const SnapResult r = find_profile_snap(q, open_corner(), nullptr);
  ASSERT_GE(r.candidates.size(), 4u);
  EXPECT_EQ(r.candidates[0].kind, SnapKind::End);
  EXPECT_TRUE(near(r.candidates[0].point, {4, 0}));
  ASSERT_TRUE(r.candidates[0].direction);
  // Two edges meet at this corner, one along +X and one along +Y. The surviving candidate has the
  // tangent of the first.
  EXPECT_TRUE(near(*r.candidates[0].direction, {1, 0}));
  EXPECT_EQ(r.candidates[1].kind, SnapKind::Guide);
  EXPECT_TRUE(near(r.candidates[1].point, {3.96, 0}));  // the edge point there is the same: one survives
  EXPECT_EQ(r.candidates[2].kind, SnapKind::OnEdge);
  EXPECT_TRUE(near(r.candidates[2].point, {4, 0.03}));
  EXPECT_EQ(r.candidates.back().kind, SnapKind::Free);
  // The shared corner gave one candidate, not two ends and a crossing.
  for (std::size_t i = 1; i < r.candidates.size(); ++i) EXPECT_FALSE(near(r.candidates[i].point, {4, 0}));
}

// All cursors lie straight above the contour's start. Closing reaches 12 px and ordinary snapping
// 9 px, so at 10 px only closing applies. Within both radii, Close absorbs the end at the same
// point.
TEST(ProfileSnap, CloseOnlyWithTheLineToolAndNoPendingPoint) {
  struct Case {
    const char* name;
    SketchTool tool;
    bool pending;
    Point cursor;
    bool close;
    bool end;
  };
  const Case cases[] = {
      {"10 px: close only", SketchTool::Line, false, {0, 0.1}, true, false},
      {"13 px: neither", SketchTool::Line, false, {0, 0.13}, false, false},
      {"5 px: close and its end merged", SketchTool::Line, false, {0, 0.05}, true, false},
      {"arc tool", SketchTool::Arc, false, {0, 0.05}, false, true},
      {"pending point", SketchTool::Arc, true, {0, 0.05}, false, true},
  };
  for (const Case& c : cases) {
    ProfileDraft d = open_corner();
    // The tool is switched after drawing, so the contour is the same in every case and only the
    // rule for closing varies.
    d.tool = c.tool;
    if (c.pending) {
      // With the arc tool the first added point is the through point, which stays pending until
      // the arc's end is set.
      ASSERT_TRUE(ortval::profil::skizze::add_sketch_point(d, 2, 5));
    }
    const SnapResult r = find_profile_snap(at(c.cursor.x, c.cursor.y), d, nullptr);
    bool close = false, end = false;
    for (const SnapCandidate& k : r.candidates) {
      close |= k.kind == SnapKind::Close;
      // Only an end at the contour's start counts, since the draft has other ends as well.
      end |= k.kind == SnapKind::End && near(k.point, {0, 0});
    }
    EXPECT_EQ(close, c.close) << c.name;
    EXPECT_EQ(end, c.end) << c.name;
  }
}

TEST(ProfileSnap, ContourStartKeepsOneEndWithTheFirstEdgesTangent) {
  ProfileDraft d = open_corner();
  // With the line tool this cursor, under 3 px from the start, would yield Close instead of End.
  d.tool = SketchTool::Arc;
  const SnapResult r = find_profile_snap(at(0.02, 0.02), d, nullptr);
  ASSERT_EQ(r.candidates[0].kind, SnapKind::End);
  ASSERT_TRUE(r.candidates[0].direction);
  EXPECT_TRUE(near(*r.candidates[0].direction, {1, 0}));
  for (std::size_t i = 1; i < r.candidates.size(); ++i) EXPECT_FALSE(near(r.candidates[i].point, {0, 0}));
}

TEST(ProfileSnap, GridRoundsHalvesAwayFromZero) {
  // 0.375 / 0.25 is 1.5 and rounds to 2 steps, giving 0.5; the negative value mirrors this. Both
  // numbers are exact in binary, so they are true halves. 0.1 is 0.4 steps and rounds to 0.
  for (auto [x, expected] : {std::pair{0.375, 0.5}, {-0.375, -0.5}, {0.1, 0.0}}) {
    SnapQuery q = at(x, 0);
    q.grid_step = 0.25;
    const SnapResult r = find_profile_snap(q, ProfileDraft{}, nullptr);
    // The grid point takes the place of the free cursor point instead of joining it.
    ASSERT_EQ(r.candidates.size(), 1u);
    EXPECT_EQ(r.candidates[0].kind, SnapKind::Grid);
    EXPECT_DOUBLE_EQ(r.candidates[0].point.x, expected) << x;
  }
}

TEST(ProfileSnap, DraggingIgnoresTheDraftButNotAxesOrIndex) {
  // A light is a single point, here about 0.04 from the cursor and so within the tolerance.
  const std::vector<Item> items{{.a = {4, 0.05}, .b = {4, 0.05}, .id = 9, .kind = Kind::light}};
  const SnapIndex index = build_snap_index(items, {}, "storey1", std::nullopt);
  SnapQuery q = at(3.99, 0.01);
  q.dragging = true;
  // The axes' origin lies on the draft's corner (4, 0). Without dragging, the draft would offer an
  // end at that very place, so the source check below is a real one.
  q.axes = {true, {4, 0}, {1, 0}};
  const SnapResult r = find_profile_snap(q, open_corner(), &index);
  bool reference = false, item = false;
  for (const SnapCandidate& k : r.candidates) {
    EXPECT_NE(k.source.tag, kSourceDraft);
    reference |= k.kind == SnapKind::Reference;
    item |= k.source.tag == kSourceItem && snap_candidate_label(k) == "Endpunkt #9";
  }
  EXPECT_TRUE(reference);
  EXPECT_TRUE(item);
}

TEST(ProfileSnap, LimitsOfCoordinatesAndCounts) {
  // An item beyond the coordinate limit never enters the index.
  const std::vector<Item> far{{.a = {1'000'001, 0}, .b = {1'000'002, 0}, .id = 1, .kind = Kind::wall},
                              {.a = {0, 0}, .b = {1, 0}, .id = 2, .kind = Kind::wall}};
  // Only the first wall lies beyond the limit of one million; the second is kept, so one bad item
  // does not spoil the index.
  EXPECT_EQ(build_snap_index(far, {}, "s", std::nullopt).items.size(), 1u);
  // A guide point beyond the limit is dropped; the cursor's own candidate remains.
  SnapQuery q = at(1'000'001, 0.01);
  // The origin itself is within the limit but about 1 m from the cursor, too far to snap. The
  // cursor's projection onto the axis, at x = 1'000'001, is over the limit.
  q.axes = {true, {999'999.99, 0}, {1, 0}};
  SnapResult r = find_profile_snap(q, ProfileDraft{}, nullptr);
  ASSERT_EQ(r.candidates.size(), 1u);
  EXPECT_EQ(r.candidates[0].kind, SnapKind::Free);

  // Distinct points around the cursor: twelve kept at most, and then the result is incomplete.
  for (std::uint32_t count : {10u, 13u}) {
    std::vector<Item> points;
    for (std::uint32_t i = 0; i < count; ++i) {
      // Thirteen steps of 0.48 rad end at 5.76, short of a full turn, so no two points coincide
      // and merge.
      const double a = i * 0.48;
      points.push_back(
          {.a = {0.05 * std::cos(a), 0.05 * std::sin(a)}, .b = {}, .id = i + 1, .kind = Kind::light});
    }
    const SnapIndex index = build_snap_index(points, {}, "s", std::nullopt);
    r = find_profile_snap(at(0, 0), ProfileDraft{}, &index);
    // The cursor's free candidate counts too: 10 points give 11 candidates, and 13 points give 14,
    // cut to 12.
    EXPECT_EQ(r.candidates.size(), std::min<std::size_t>(count + 1, 12)) << count;
    EXPECT_EQ(r.incomplete, count + 1 > 12) << count;
  }

  // Walls through the cursor: their edge points and crossings all merge into one candidate, so only the
  // cut to sixteen near pieces can make the result incomplete.
  for (std::uint32_t count : {3u, 16u, 17u}) {
    std::vector<Item> walls;
    for (std::uint32_t i = 0; i < count; ++i) {
      // Seventeen steps of 0.18 rad stay below half a turn, so no two walls lie on the same line
      // and each pair crosses at the cursor.
      const double a = i * 0.18;
      // The wall runs from 0.5 before the cursor to 1.5 beyond it. This puts its midpoint 0.5
      // away; a symmetric wall would have its midpoint on the cursor and add another kind of
      // candidate.
      walls.push_back({.a = {-0.5 * std::cos(a), -0.5 * std::sin(a)},
                       .b = {1.5 * std::cos(a), 1.5 * std::sin(a)},
                       .id = 100 + i,
                       .kind = Kind::wall});
    }
    const SnapIndex index = build_snap_index(walls, {}, "s", std::nullopt);
    r = find_profile_snap(at(0, 0), ProfileDraft{}, &index);
    // The count covers all near pieces, including the seventeenth that the cut then leaves out.
    EXPECT_EQ(r.examined, count);
    ASSERT_EQ(r.candidates.size(), 1u) << count;
    // Edge points, crossings and the free cursor point share one place, and the crossing is the
    // one that survives.
    EXPECT_EQ(r.candidates[0].kind, SnapKind::Intersection);
    EXPECT_EQ(r.incomplete, count > 16) << count;
  }
}

TEST(ProfileSnap, IndexTakesStoreyItemsAndOtherProfilesOfTheStorey) {
  const std::vector<Item> items{
      {.a = {10, 10}, .b = {11, 10}, .id = 4, .kind = Kind::circle},      // two half arcs and the rim point
      {.a = {20, 0}, .b = {20, 0.0000001}, .id = 5, .kind = Kind::door},  // too short: a point
      {.a = {0, 0}, .b = {3, 0}, .id = 6, .kind = Kind::wall},
      {.a = {5, 5}, .b = {6, 6}, .id = 7, .kind = Kind::air},
  };
  // A unit square with its lower left corner at (x, 0), assigned to the storey being indexed.
  auto square = [](double x) {
    Drawing d;
    d.floor = "storey1";
    d.shape.outside =
        *geometriekern::profil::make_polygon_path(std::vector<Point>{{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}});
    return d;
  };
  std::map<std::string, Drawing> drawings{
      {"a", square(30)}, {"b", square(40)}, {"c", square(50)}, {"d", square(60)}};
  drawings["b"].floor = "storey2";
  // The last argument names the drawing being edited, which is left out so that it cannot snap to
  // itself.
  const SnapIndex index = build_snap_index(items, drawings, "storey1", std::string("c"));
  // 3 + 1 + 1 + 1 items, then the four edges of "a" and of "d".
  EXPECT_EQ(index.items.size(), 14u);
  std::set<std::uint32_t> profiles;
  for (const SnapItem& it : index.items)
    if (it.source.tag == kSourceProfile) profiles.insert(it.source.index);
  // Numbers follow the map's key order, starting at 1, and skipped drawings still use theirs up:
  // "b" is 2 and "c" is 3, so "d" stays 4.
  EXPECT_EQ(profiles, (std::set<std::uint32_t>{1, 4}));

  struct Case {
    Point cursor;
    const char* label;
  };
  // Each cursor is close to one feature only. The last is 0.02 from the right side of "d" at x =
  // 61, but 0.2 from that side's midpoint and 0.3 from its corner, so the label names the edge.
  const Case cases[] = {
      {{10.02, 0.01 + 10}, "Mittelpunkt #4"},
      {{11.03, 10.0}, "Endpunkt #4"},
      {{20.01, 0}, "Endpunkt #5"},
      {{1.5, 0.02}, "Halbpunkt #6"},
      {{5.01, 5.0}, "Endpunkt #7"},
      {{61.02, 0.3}, "Kante · Profil 4"},
  };
  for (const Case& c : cases) {
    const SnapResult r = find_profile_snap(at(c.cursor.x, c.cursor.y), ProfileDraft{}, &index);
    EXPECT_EQ(snap_candidate_label(r.candidates[0]), c.label);
  }
  // The profile of another storey and the one being edited give nothing.
  for (Point p : {Point{40, 0.5}, Point{50, 0.5}}) {
    // The probe lies 0.02 from the middle of the square's left side and would snap if that drawing
    // were in the index.
    const SnapResult r = find_profile_snap(at(p.x + 0.02, p.y), ProfileDraft{}, &index);
    EXPECT_EQ(r.candidates.size(), 1u);
  }
}

TEST(ProfileSnap, DiagnosticTextOfACandidate) {
  struct Case {
    SnapCandidate candidate;
    const char* text;
  };
  // The initialisers follow the struct's order (direction, source, point, distance, kind), while
  // the text has its own. Whole numbers keep ".0", tiny ones use an exponent, and a source index
  // is printed only for plan items and other drawings.
  const Case cases[] = {
      {{std::nullopt, {kSourceItem, 12}, {3, 2}, 0.0005, SnapKind::End},
       "Choice { at: Point { x: 3.0, y: 2.0 }, feature: End, tangent: None, src: Plan(12), dist: 0.0005 }"},
      {{Point{0, 1}, {kSourceProfile, 4}, {-1.25, 0}, 0.1, SnapKind::OnEdge},
       "Choice { at: Point { x: -1.25, y: 0.0 }, feature: OnEdge, tangent: Some(Point { x: 0.0, y: 1.0 }), "
       "src: "
       "Drawing(4), dist: 0.1 }"},
      {{Point{1, 0}, {kSourceAxes, 0}, {0, 0}, 0, SnapKind::Guide},
       "Choice { at: Point { x: 0.0, y: 0.0 }, feature: Guide, tangent: Some(Point { x: 1.0, y: 0.0 }), src: "
       "Axis, "
       "dist: 0.0 }"},
      {{std::nullopt, {kSourceCursor, 0}, {1e-9, 7}, 0, SnapKind::Free},
       "Choice { at: Point { x: 1e-9, y: 7.0 }, feature: Free, tangent: None, src: Cursor, dist: 0.0 }"},
      {{std::nullopt, {kSourceDraft, 0}, {2, 2}, 0.25, SnapKind::Close},
       "Choice { at: Point { x: 2.0, y: 2.0 }, feature: Close, tangent: None, src: Sketch, dist: 0.25 }"},
  };
  for (const Case& c : cases) EXPECT_EQ(snap_candidate_debug_text(c.candidate), c.text);
}

TEST(ProfileSnap, IndexAnswersLikeAPlainScan) {
  auto& rng = grundlage::testing::rng();
  std::uniform_real_distribution<double> u(0, 40);
  std::uniform_real_distribution<double> small(-0.6, 0.6);
  std::vector<Item> items;
  for (std::uint32_t i = 0; i < 3000; ++i) {
    const double x = u(rng), y = u(rng);
    const Kind kind = i % 10 == 0 ? Kind::circle : (i % 10 == 1 ? Kind::light : Kind::wall);
    items.push_back({.a = {x, y}, .b = {x + small(rng), y + small(rng)}, .id = i + 1, .kind = kind});
  }
  const SnapIndex index = build_snap_index(items, {}, "s", std::nullopt);
  SnapIndex scan = index;
  // A single leaf over all items replaces the tree, so every query visits each item. The items
  // keep the index's order, which lets ties resolve alike in both runs.
  scan.nodes.assign(1, SnapNode{index.nodes[0].box, 0, static_cast<std::uint32_t>(scan.items.size()), 0});
  ProfileDraft d = open_corner();
  for (int probe = 0; probe < 400; ++probe) {
    SnapQuery q = at(u(rng), u(rng));
    // Nine pixels at this scale are 0.45 m, five times the reach in the other tests.
    q.scale = 20;  // a wide tolerance gathers many pieces
    // Shift on every third probe and axes on every second cover all four combinations within six
    // probes.
    q.shift = probe % 3 == 0;
    q.axes.active = probe % 2 == 0;
    q.axes.origin = {q.cursor.x + 0.1, q.cursor.y};
    const SnapResult a = find_profile_snap(q, d, &index);
    const SnapResult b = find_profile_snap(q, d, &scan);
    // This must be an ASSERT, because the loop below uses one size to index both lists.
    ASSERT_EQ(a.candidates.size(), b.candidates.size()) << probe;
    EXPECT_EQ(a.examined, b.examined);
    EXPECT_EQ(a.incomplete, b.incomplete);
    for (std::size_t i = 0; i < a.candidates.size(); ++i) {
      EXPECT_EQ(a.candidates[i].kind, b.candidates[i].kind) << probe << " " << i;
      EXPECT_EQ(a.candidates[i].source, b.candidates[i].source) << probe << " " << i;
      EXPECT_TRUE(near(a.candidates[i].point, b.candidates[i].point)) << probe << " " << i;
    }
  }
}

TEST(ProfileSnap, LastPointAndReferenceLine) {
  EXPECT_FALSE(last_draft_point(ProfileDraft{}));
  EXPECT_TRUE(near(*last_draft_point(drawn(SketchTool::Line, {{1, 2}})), {1, 2}));
  EXPECT_TRUE(near(*last_draft_point(open_corner()), {4, 3}));
  ProfileDraft arc = open_corner();
  arc.tool = SketchTool::Arc;
  ASSERT_TRUE(ortval::profil::skizze::add_sketch_point(arc, 5, 4));
  EXPECT_TRUE(near(*last_draft_point(arc), {5, 4}));  // the pending through point
  // With inactive axes the line passes through the last point along +X, not along the last edge,
  // which runs up.
  auto line = current_reference_line(open_corner(), ReferenceAxes{});
  EXPECT_TRUE(near(line.origin, {4, 3}));
  EXPECT_TRUE(near(line.direction, {1, 0}));
  // Active axes take precedence over the draft's last point, and their direction keeps its sign.
  line = current_reference_line(open_corner(), ReferenceAxes{true, {1, 1}, {0, -1}});
  EXPECT_TRUE(near(line.origin, {1, 1}));
  EXPECT_TRUE(near(line.direction, {0, -1}));
}

}  // namespace
