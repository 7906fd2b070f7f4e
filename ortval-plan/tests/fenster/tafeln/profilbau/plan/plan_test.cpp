// The flat body view: plan points on screen, the scale for a rectangle (margins, zero height, tiny
// rectangles), where dimension labels go, and a painted plan with and without an axis.
#include "ortval-plan/src/fenster/tafeln/profilbau/plan/plan.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <cmath>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/tests/support/glyph_width.hpp"
#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::profilbau::plan;
using geometriekern::Line;

// The checks go from plain arithmetic to painted frames. The first two tests call the mapping,
// scale and label functions with numbers worked out by hand; the later ones paint into a headless
// ImGui window and search the draw list's vertices for exact colours. Painted keeps its frame open
// from paint() to done(), and the vertices are counted in between.
TEST(ProfilePlan, MappingAndScale) {
  // The centre (1, 2) lands in the middle of the 400 × 200 area plus the shift: (200 + 10, 100 -
  // 5). The second point lies 1 and 0.5 units further, so 100 px right and 50 px down: y is not
  // flipped.
  PlanView v{{1, 2}, 100, {0, 0, 400, 200}, {10, -5}};
  const auto pts = points_to_screen(std::array{geometriekern::Point{1, 2}, geometriekern::Point{2, 2.5}}, v);
  EXPECT_EQ(pts[0], (ScreenPoint{210, 95}));
  EXPECT_EQ(pts[1], (ScreenPoint{310, 145}));

  // The margins take 114 px of the width and 106 px of the height, which leaves 400 × 200; the
  // last argument multiplies the fitted scale.
  EXPECT_DOUBLE_EQ(profile_plan_scale({0, 0, 514, 306}, {0, 0, 4, 1}, 1), 100) << "min of 400/4 and 200/1";
  EXPECT_DOUBLE_EQ(profile_plan_scale({0, 0, 514, 306}, {0, 0, 4, 1}, 2), 200);
  EXPECT_DOUBLE_EQ(profile_plan_scale({0, 0, 514, 306}, {0, 0, 4, 0}, 1), 100)
      << "zero height: the width alone";
  EXPECT_DOUBLE_EQ(profile_plan_scale({0, 0, 10, 10}, {0, 0, 1, 1}, 1), 32)
      << "at least 56 and 32 px are assumed";
  // 32 / 1e12 would be 3.2e-11, so the lower bound takes over.
  EXPECT_DOUBLE_EQ(profile_plan_scale({0, 0, 10, 10}, {0, 0, 1e12, 1e12}, 1), 0.00001);

  const geometriekern::Path open{{0, 0}, {Line{{1, 0}}}};
  auto line = path_to_screen(open, v);
  ASSERT_TRUE(line);
  // y = 95 + (0 - 2) × 100 = -105: points above the area are kept, not clipped.
  EXPECT_EQ(line->back(), (ScreenPoint{210, -105}));
}

TEST(ProfilePlan, DimensionLabels) {
  EXPECT_FALSE(dimension_label_place({0, 0}, {40, 0}, {0, 10}, 0.4)) << "40 px apart paint nothing";
  auto beside = dimension_label_place({0, 0}, {60, 0}, {10, 0}, 0.6);
  ASSERT_TRUE(beside);
  EXPECT_TRUE(beside->left_anchored);
  // The midpoint 30 plus the sideways offset 10, then a gap of 6.6 px before the text.
  EXPECT_FLOAT_EQ(beside->anchor.x, 30 + 10 + 6.6f);
  EXPECT_EQ(beside->text, "600 mm");
  auto centred = dimension_label_place({0, 0}, {100, 0}, {0, -20}, 1.23456);
  ASSERT_TRUE(centred);
  EXPECT_FALSE(centred->left_anchored);
  EXPECT_EQ(centred->anchor, (ScreenPoint{50, -20}));
  EXPECT_EQ(centred->text, "1234,56 mm");
}

// Counts the vertices of one colour in the frame's window draw list.
struct Painted {
  plattform::testing::HeadlessWindow gui{{900, 700}, "Schnitt"};
  ImDrawList* list{};
  double scale{};
  void paint(ScreenRect r, std::optional<double> axis, bool selected) {
    gui.open();
    list = ImGui::GetWindowDrawList();
    // Drops what the window itself has drawn so far, so that the counts cover the plan alone.
    list->VtxBuffer.clear();
    const geometriekern::Profile square{{{0, 0}, {Line{{2, 0}}, Line{{2, 1}}, Line{{0, 1}}, Line{{0, 0}}}},
                                        {}};
    scale = paint_profile_plan(list, r, {0, 0, 2, 1}, std::span(&square, 1), axis, {}, 1, selected);
  }
  int count(std::uint32_t colour) const {
    int n = 0;
    for (const ImDrawVert& v : list->VtxBuffer) n += v.col == colour;
    return n;
  }
  void done() { gui.close(); }
};

// Red sits in the lowest byte and alpha is full, as in ImGui's default vertex colours: rgb(1, 2,
// 3) is 0xFF030201.
constexpr std::uint32_t rgb(unsigned r, unsigned g, unsigned b) {
  return r | (g << 8) | (b << 16) | (255u << 24);
}

TEST(ProfilePlan, PaintedPlan) {
  Painted p;
  p.paint({0, 0, 614, 406}, std::nullopt, false);
  // 500 × 300 px remain inside the margins: min(500 / 2, 300 / 1) = 250.
  EXPECT_DOUBLE_EQ(p.scale, 250);
  EXPECT_GT(p.count(rgb(185, 230, 233)), 0) << "cyan fill";
  EXPECT_GT(p.count(rgb(80, 101, 123)), 0) << "the width dimension";
  EXPECT_EQ(p.count(rgb(157, 72, 17)), 0);
  p.done();

  p.paint({0, 0, 614, 140}, std::nullopt, true);
  EXPECT_GT(p.count(rgb(248, 217, 193)), 0) << "peach fill when selected";
  EXPECT_EQ(p.count(rgb(80, 101, 123)), 0) << "140 px high: no dimension";
  p.done();

  // An axis at 0.0 is still an axis; only nullopt means none.
  p.paint({0, 0, 614, 406}, 0.0, false);
  EXPECT_GT(p.count(rgb(157, 72, 17)), 0) << "the axis and its label";
  EXPECT_EQ(p.count(rgb(80, 101, 123)), 0) << "a revolve shows no width dimension";
  p.done();
}

// A cut label is set at 12.5 points in the regular face (only the width dimension and "Achse" are semibold).
TEST(ProfilePlan, CutLabelInTheRegularFace) {
  plattform::testing::HeadlessWindow gui{{400, 300}, "Marke"};
  gui.open();
  ImDrawList* list = ImGui::GetWindowDrawList();
  list->VtxBuffer.clear();
  constexpr std::uint32_t mark = rgb(1, 2, 3);
  draw_cut_label(list, {100, 100}, Anchor::Start, Anchor::Start, "M", mark);
  int first = -1;
  for (int i = 0; i < list->VtxBuffer.Size && first < 0; ++i)
    if (list->VtxBuffer[i].col == mark) first = i;
  ASSERT_GE(first, 0);
  // ImGui writes a glyph's quad clockwise from the top left, so the vertex two further on is the
  // bottom right corner and the difference in x is the glyph's width.
  const float drawn = list->VtxBuffer[first + 2].pos.x - list->VtxBuffer[first].pos.x;
  gui.close();
  EXPECT_NEAR(drawn, plattform::testing::glyph_width(plattform::gui::fonts().body, 'M', 12.5f), 0.01f);
}

}  // namespace
