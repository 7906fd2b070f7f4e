// The shaping tools prepared from the selected edge and the typed values: corner rounding with its next
// edge, splitting by length, turning and mirroring about the right pivot, stretching an end, their
// refusals, and the edge picker's entries.
#include "ortval-plan/src/zustand/profil/bearbeitung/ausformung.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace ortval;
using namespace ortval::profil::bearbeitung;
using geometriekern::Point;
namespace skizze = ortval::profil::skizze;

// Checks how a selected edge and two typed texts become a geometric operation. Small helpers draw
// an outline through the editor's own point action and then set the tool, selection and edge panel
// directly. Preparing only computes the operation and its preview values, while accepting prepares
// and applies it to the draft as one undo step. Geometry is in metres throughout, whereas typed
// lengths without a unit are millimetres, so most expected values differ from the typed ones by a
// factor of 1000.
ProfileEditor drawn(std::initializer_list<Point> points) {
  ProfileEditor e;
  for (Point p : points) EXPECT_TRUE(place_point_action(e, p));
  return e;
}

// 6 x 5 m, closed by repeating the first point. The edges run round from the origin: 0 along the
// bottom, 1 up the right side, 2 back along the top, 3 down to the origin. The expected points
// below rely on this order.
ProfileEditor rectangle() {
  return drawn({{0, 0}, {6, 0}, {6, 5}, {0, 5}, {0, 0}});
}

// Puts the editor in the state a user reaches by picking an edge and typing values. The first 0 in
// the selection is the outside contour; holes count from 1. The editor comes in by value, so each
// case works on its own copy.
ProfileEditor with_tool(ProfileEditor e, std::uint32_t edge, ShapingKind kind, std::string first,
                        std::string second = "0") {
  e.draft.tool = SketchTool::Select;
  e.draft.selection = skizze::EdgeSelection{0, edge};
  e.edge_edit = {true, kind, std::move(first), std::move(second)};
  return e;
}

// Success gives the empty string, so an accepted case can be compared like a refused one.
std::string error_of(const grundlage::Result<PreparedShaping>& r) {
  return r ? std::string() : r.error().text;
}

// The tolerance is a billionth of a metre, enough for rounding in the trigonometry but far below
// any typed length.
bool near(Point a, Point b) {
  return std::hypot(a.x - b.x, a.y - b.y) < 1e-9;
}

TEST(ShapingTools, Refusals) {
  constexpr const char* kRadius =
      "Der Radius passt nicht zwischen diese beiden Kanten. Einen kleineren positiven Wert wählen.";
  ProfileEditor line_tool = with_tool(rectangle(), 0, ShapingKind::RoundCorner, "350");
  // Overrides the Select tool set by the helper. The edge stays selected, so the tool alone causes
  // the refusal.
  line_tool.draft.tool = SketchTool::Line;
  // The second edge continues the first in a straight line, so there is no corner for an arc to
  // touch.
  ProfileEditor collinear = with_tool(drawn({{0, 0}, {2, 0}, {4, 0}}), 0, ShapingKind::RoundCorner, "100");
  struct Case {
    const char* name;
    ProfileEditor editor;
    std::string message;
  };
  const Case cases[] = {
      {"line tool", line_tool, "Eine Kante wählen."},
      {"open end",
       with_tool(drawn({{0, 0}, {2, 0}, {2, 1}}), 1, ShapingKind::RoundCorner, "100"),
       "Am freien Ende fehlt die nächste Kante."},
      {"radius too large", with_tool(rectangle(), 1, ShapingKind::RoundCorner, "5 m"), kRadius},
      {"collinear", collinear, kRadius},
      {"radius text",
       with_tool(rectangle(), 1, ShapingKind::RoundCorner, "3 km"),
       "Längen in mm, cm oder m angeben."},
      {"split at 0",
       with_tool(rectangle(), 0, ShapingKind::SplitByLength, "0"),
       "Abstand ab Start größer als 0 und kleiner als 6000 mm wählen."},
      {"split at the end",
       with_tool(rectangle(), 0, ShapingKind::SplitByLength, "6 m"),
       "Abstand ab Start größer als 0 und kleiner als 6000 mm wählen."},
      {"no stretch",
       with_tool(rectangle(), 0, ShapingKind::ExtendEnd, "0", "0"),
       "Eine Strecke größer als null angeben."},
      {"angle text",
       with_tool(rectangle(), 0, ShapingKind::RotateProfile, "15 m"),
       "Winkel in °, gon oder rad angeben."},
  };
  // The editors in the table were built beforehand, so one refusal cannot influence the next.
  for (const Case& c : cases) EXPECT_EQ(error_of(prepare_shaping_operation(c.editor)), c.message) << c.name;
  // Counterpart to the refused 5 m radius: at a right angle the arc starts one radius away from
  // the corner, so 3 m still fits on the 5 m edge.
  EXPECT_EQ(error_of(prepare_shaping_operation(with_tool(rectangle(), 1, ShapingKind::RoundCorner, "3 m"))),
            "");
}

TEST(ShapingTools, PreparedValues) {
  // The last edge of the closed rectangle rounds towards edge 0.
  auto round = prepare_shaping_operation(with_tool(rectangle(), 3, ShapingKind::RoundCorner, "350"));
  ASSERT_TRUE(round) << round.error().text;
  ASSERT_TRUE(round->fillet);
  // The setback is radius / tan(half the corner angle). At 90° that is r / tan 45° = r, hence 0.35
  // m for a radius of 350 mm.
  EXPECT_NEAR(round->fillet->setback, 0.35, 1e-12);
  // The first tangent point lies on the selected edge 3, the second on edge 0 beyond the corner,
  // each 0.35 m from the origin.
  EXPECT_TRUE(near(round->fillet->t1, {0, 0.35}));
  EXPECT_TRUE(near(round->fillet->t2, {0.35, 0}));
  EXPECT_DOUBLE_EQ(std::get<skizze::RoundCorner>(round->operation.kind).radius, 0.35);

  auto split =
      prepare_shaping_operation(with_tool(drawn({{0, 0}, {2, 0}}), 0, ShapingKind::SplitByLength, "82 cm"));
  ASSERT_TRUE(split) << split.error().text;
  // The operation stores a fraction of the edge, not a length: 0.82 m / 2 m = 0.41. The split
  // point itself is kept apart for the preview.
  EXPECT_NEAR(std::get<skizze::SplitEdge>(split->operation.kind).parameter, 0.41, 1e-12);
  EXPECT_TRUE(near(*split->split_point, {0.82, 0}));

  // Turning about the edge's start, or about the reference origin while the axes are active.
  ProfileEditor turn = with_tool(rectangle(), 1, ShapingKind::RotateProfile, "15");
  auto about_start = prepare_shaping_operation(turn);
  ASSERT_TRUE(about_start);
  const auto& t = std::get<skizze::TransformProfile>(about_start->operation.kind);
  EXPECT_FALSE(t.mirror);
  // Edge 1 starts at 6/0. The reference axes are not active here, so that start is the pivot.
  EXPECT_TRUE(near(t.pivot, {6, 0}));
  // "15" without a unit is read as degrees and stored in radians.
  EXPECT_NEAR(t.angle, 15 * 3.141592653589793 / 180, 1e-15);
  ProfileEditor mirror = with_tool(rectangle(), 1, ShapingKind::MirrorProfile, "0");
  // Active axes with their origin at 1/1 and a direction of 30° (0.5236 rad). Both replace the
  // edge as reference.
  mirror.reference_axes = {true, {1, 1}, {std::cos(0.5235987755982988), std::sin(0.5235987755982988)}};
  auto on_axes = prepare_shaping_operation(mirror);
  ASSERT_TRUE(on_axes);
  const auto& m = std::get<skizze::TransformProfile>(on_axes->operation.kind);
  EXPECT_TRUE(m.mirror);
  EXPECT_TRUE(near(m.pivot, {1, 1}));
  // The typed angle is 0, so the whole 30° comes from the direction of the reference axis.
  EXPECT_NEAR(m.angle, 0.5235987755982988, 1e-12);

  // Only the end of edge 0 moves, from 6/0 by 250 mm in X to 6.25/0.
  auto stretch = prepare_shaping_operation(with_tool(rectangle(), 0, ShapingKind::ExtendEnd, "250", "0"));
  ASSERT_TRUE(stretch);
  const auto& move = std::get<skizze::MoveEnd>(stretch->operation.kind);
  EXPECT_TRUE(near(move.before, {6, 0}));
  EXPECT_TRUE(near(move.after, {6.25, 0}));
}

TEST(ShapingTools, EdgeListAndChoiceTexts) {
  ProfileEditor e;
  load_example_into_draft(e);
  const auto entries = edge_list_entries(e.draft);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().text, "Außenrand   ·   Linie 1");
  EXPECT_EQ(entries.back().text, "Öffnung 1   ·   Bogen 2");
  // Texts count from 1, indices from 0: "Bogen 2" of "Öffnung 1" is edge 1 of contour 1, since
  // contour 0 is the outside.
  EXPECT_EQ(entries.back().edge, (skizze::EdgeSelection{1, 1}));
  EXPECT_EQ(shaping_kind_text(ShapingKind::SplitByLength), "Nach Länge teilen");
  EXPECT_EQ(shaping_kind_text(ShapingKind::ExtendEnd), "Ende strecken");
}

}  // namespace

namespace {

TEST(ShapingTools, PreviewTextsAndAcceptedStep) {
  struct Case {
    std::uint32_t edge;
    ShapingKind kind;
    const char* first;
    const char* second;
    const char* text;
    bool fits_view;  // the accepted step asks the canvas to fit the view
  };
  // The arc of the first case is a quarter circle: 300 mm x π / 2 = 471.239 mm. In the last case
  // edge 1 runs in Y, yet 250 and -100 take its end from 6000/5000 to 6250/4900, so the two values
  // are offsets in X and Y, not along and across the edge.
  const Case cases[] = {
      {0,
       ShapingKind::RoundCorner,
       "300",
       "0",
       "R 300 mm · Tangentenabstand 300 mm · Bogen 471,239 mm",
       false},
      {0, ShapingKind::SplitByLength, "80 cm", "0", "Teilpunkt 800 / 0 mm ab Projektursprung", false},
      {1, ShapingKind::ExtendEnd, "250", "-100", "Neues Ende 6250 / 4900 mm", true},
  };
  for (const Case& c : cases) {
    ProfileEditor e = with_tool(rectangle(), c.edge, c.kind, c.first, c.second);
    auto prepared = prepare_shaping_operation(e);
    ASSERT_TRUE(prepared) << error_of(prepared);
    EXPECT_EQ(describe_shaping_preview(*prepared), c.text);
    // Starts with the opposite of the expected value, so a step that left the flag untouched would
    // fail in either direction.
    e.fit_view_requested = !c.fits_view;
    ASSERT_TRUE(accept_shaping_preview(e)) << c.text << ": " << e.status_text;
    EXPECT_EQ(e.fit_view_requested, c.fits_view) << c.text;
  }
  ProfileEditor e = with_tool(rectangle(), 0, ShapingKind::SplitByLength, "80 cm");
  const std::size_t steps = e.undo_steps.size();
  ASSERT_TRUE(accept_shaping_preview(e)) << e.status_text;
  // Splitting turns one of the four edges into two, and the whole step adds a single entry to the
  // undo history.
  EXPECT_EQ(e.draft.outside->edges.size(), 5u);
  EXPECT_EQ(e.undo_steps.size(), steps + 1);
  EXPECT_FALSE(e.edge_edit.open);
  // The preview text stays as the notice once the edge panel has closed.
  EXPECT_EQ(e.notice_text, "Teilpunkt 800 / 0 mm ab Projektursprung");

  // 9 m lies beyond the 6 m edge. After the refusal the draft is unchanged and the panel stays
  // open, so the value can be corrected.
  ProfileEditor refused = with_tool(rectangle(), 0, ShapingKind::SplitByLength, "9 m");
  const skizze::ProfileDraft before = refused.draft;
  EXPECT_FALSE(accept_shaping_preview(refused));
  EXPECT_EQ(refused.draft, before);
  EXPECT_FALSE(refused.status_text.empty());
  EXPECT_TRUE(refused.edge_edit.open);
}

}  // namespace
