// The section line tool: raster and 90° lock, the two clicks of a new line, grabbing and dragging, and
// placing a line as one model step with its refusals.
#include "ortval-plan/src/zustand/schnitt/ui/logik/linie.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::schnitt_ui;
using gebaeude::Axis;
using gebaeude::Pt;

// Snapped coordinates are multiples of 0.05, which binary doubles cannot hold exactly, so points
// are compared within 1e-12 instead of with ==.
void expect_near(Pt p, Pt q) {
  EXPECT_NEAR(p.x, q.x, 1e-12);
  EXPECT_NEAR(p.y, q.y, 1e-12);
}

TEST(SectionLineTool, NewLineByTwoClicks) {
  SectionViewState view;
  // The first click returns no line; it only stores its snapped point, here (0, 0), in the view
  // for the next click to build on.
  EXPECT_FALSE(click_new_line(view, {0.01, -0.02}, false));
  ASSERT_TRUE(view.first_point);
  expect_near(*view.first_point, {0, 0});
  EXPECT_FALSE(click_new_line(view, {0.02, 0.01}, false)) << "closer than 5 cm: ignored";
  const auto line = click_new_line(view, {5.0, 0.3}, true);  // Shift locks to 90°
  ASSERT_TRUE(line);
  // The step from (0, 0) is 5.0 across and 0.3 up; the lock keeps the larger part and drops the
  // other.
  expect_near(line->b, {5, 0});
  // A finished line clears the stored point, so the next click starts afresh.
  EXPECT_FALSE(view.first_point);
  expect_near(snap_to_raster({2.37, 1.12}), {2.35, 1.10});
}

TEST(SectionLineTool, GripAndDrag) {
  struct Case {
    Pt pointer;
    // The reach of an end depends on this width: a pointer 14 px short of the end grips the end at
    // 800 but the whole line at 500.
    float width;
    LineGrip grip;
  };
  // Line from (100, 100) to (300, 100) in pixels.
  for (const Case& c : {Case{{110, 108}, 800, LineGrip::start},
                        Case{{286, 100}, 800, LineGrip::end},
                        Case{{286, 100}, 500, LineGrip::whole},
                        Case{{200, 107}, 800, LineGrip::whole},
                        Case{{200, 110}, 800, LineGrip::none}})
    EXPECT_EQ(grip_section_line({100, 100}, {300, 100}, c.pointer, c.width), c.grip) << c.pointer.x;
  const Axis line{{0, 0}, {4, 0}};
  // The point argument is an offset, not a target: 4 + (-4) puts b on a, and no line comes back.
  EXPECT_FALSE(drag_section_line(line, LineGrip::end, {-4, 0}, false)) << "an end onto the other";
  const auto moved = drag_section_line(line, LineGrip::whole, {1.02, 0.31}, true);
  ASSERT_TRUE(moved);
  expect_near(moved->a, {1.0, 0});
  // The lock works on the line from its fixed end, not on the offset. The end goes to (4.3, 2.04),
  // mostly horizontal seen from (0, 0), so y falls back to 0 although the pointer moved mainly
  // upwards.
  const auto end = drag_section_line(line, LineGrip::end, {0.3, 2.04}, true);
  ASSERT_TRUE(end);
  expect_near(end->b, {4.3, 0});
}

TEST(SectionLineTool, PlaceAndRefuse) {
  app::EditorState state;
  state.document.items = fixtures::four_walls(1);
  SectionViewState view;
  // Values other than the defaults, so that the resets after placing show.
  view.zoom = 3;
  view.line_editing = view.new_line = true;
  const std::size_t steps = state.document.history.undo.size();
  ASSERT_TRUE(place_section_line(state, view, {{1, 2}, {8, 2}}));
  EXPECT_EQ(state.document.model.section, (Axis{{1, 2}, {8, 2}}));
  EXPECT_EQ(state.document.history.undo.size(), steps + 1);
  EXPECT_EQ(view.zoom, 1);
  EXPECT_FALSE(view.line_editing || view.new_line);
  // The first line is only 4 cm long; the second is long enough and is refused for its far
  // coordinate, with the same message.
  for (const Axis& bad : {Axis{{0, 0}, {0.04, 0}}, Axis{{400000, 0}, {1, 0}}}) {
    auto refused = place_section_line(state, view, bad);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "Zwei Punkte mit mindestens 5 cm Abstand setzen.");
    EXPECT_EQ(state.project_view.status_notice->text, "Zwei Punkte mit mindestens 5 cm Abstand setzen.");
    EXPECT_EQ(state.document.model.section, (Axis{{1, 2}, {8, 2}}));
  }
  // Two raster points 5 cm apart, as the pane snaps them; in binary 0.25 − 0.2 lies a hair below 0.05.
  for (const auto& [from, to] : {std::pair{2.3, 2.35}, std::pair{0.2, 0.25}}) {
    const Axis shortest{snap_to_raster({from, 0}), snap_to_raster({to, 0})};
    ASSERT_TRUE(place_section_line(state, view, shortest)) << from;
    EXPECT_EQ(state.document.model.section, shortest) << from;
    EXPECT_TRUE(modellkern::abbild::section_line_valid(shortest)) << from;  // the store takes it too
  }
}

}  // namespace
