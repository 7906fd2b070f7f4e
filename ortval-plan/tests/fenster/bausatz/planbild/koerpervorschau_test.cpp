// The building-body dialog's preview: the default frame and section line, the wheel zoom about the snapped
// pointer within its limits, corner drags on the 5 cm grid and cut-out picks, the drawing modes' clicks
// with the apply operation's refusals, and both panels in headless frames.
#include "ortval-plan/src/fenster/bausatz/planbild/koerpervorschau.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::planbild;

// The dialog's fields, with a square slab 0 … 4 m and one cut-out 1 … 2 m.
struct Dialog {
  std::vector<Body> bodies;
  std::size_t selected_body = 0, selected_corner = 0;
  std::optional<std::size_t> dragged_corner, selected_cut;
  std::optional<std::pair<Pt, Pt>> section_line;
  PlanPreviewView view;
  float zoom = 1;
  std::uint8_t draw_mode = 0;
  std::vector<Pt> draft_points;
  std::string message;
  Dialog() {
    Body b;
    b.ring = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    b.cuts = {{"A-1", {1, 1}, {2, 2}}};
    bodies.push_back(b);
  }
  BodyPreviewFields fields() {
    return {bodies,
            selected_body,
            selected_corner,
            dragged_corner,
            selected_cut,
            section_line,
            view,
            zoom,
            draw_mode,
            draft_points,
            message};
  }
};

// A panel of 482 × 444 points at the origin over the box 0 … 4 m: 100 points per metre, (0, 0) at (41, 22).
PreviewMapping mapping(Dialog& d) {
  d.view.view_centre = Pt{2, 2};
  d.view.view_extent = {4, 4};
  return preview_mapping(d.view, d.zoom, 0, 0, 482, 444);
}

TEST(BodyPreview, DefaultFrameAndSectionLine) {
  const PreviewBox none = body_preview_box({}, {});
  EXPECT_EQ(none.x1, 8);
  EXPECT_EQ(none.y1, 6);
  const auto line = preview_section_line(none, false);
  EXPECT_EQ(line.first.y, 3);
  EXPECT_DOUBLE_EQ(line.first.x, -0.8);
  EXPECT_DOUBLE_EQ(line.second.x, 8.8);
  // A coordinate that is not a number is passed over; an infinite one leaves no finite box.
  const gebaeude::Items items{fixtures::wall(1, {NAN, 1}, {3, 2})};
  const PreviewBox b = body_preview_box({}, items);
  EXPECT_EQ(b.x0, 3);
  EXPECT_EQ(b.y0, 1);
  EXPECT_EQ(body_preview_box({}, {fixtures::wall(1, {INFINITY, 1}, {3, 2})}).x1, 8);
  const auto roof = preview_section_line({0, 0, 10, 10}, true);
  EXPECT_NEAR(roof.first.y, 10.25, 1e-6);
  EXPECT_NEAR(roof.second.y, 5 - 1.3, 1e-6);
}

TEST(BodyPreview, WheelZoomKeepsTheSnappedPointAndItsLimits) {
  Dialog d;
  PreviewMapping m = mapping(d);
  EXPECT_FLOAT_EQ(m.scale, 100);
  BodyPreviewFields f = d.fields();
  const Pt pointer{1.234, 3.01};
  const Pt q = snap_to_grid(pointer);
  const auto before = m.to_screen(q);
  zoom_body_preview(f, 120, pointer);
  m = preview_mapping(d.view, d.zoom, 0, 0, 482, 444);
  const auto after = m.to_screen(q);
  EXPECT_NEAR(after[0], before[0], 1e-3);
  EXPECT_NEAR(after[1], before[1], 1e-3);
  EXPECT_NEAR(d.zoom, std::exp(0.72f), 1e-5);
  for (float turn : {1e6f, -1e6f}) {
    zoom_body_preview(f, turn, pointer);
    EXPECT_EQ(d.zoom, turn > 0 ? 12.0f : 0.12f);
  }
}

TEST(BodyPreview, CornerDragsSnapAndCutOutsArePicked) {
  Dialog d;
  const PreviewMapping m = mapping(d);
  BodyPreviewFields f = d.fields();
  // A press 9 points from corner 2 at (441, 422) drags it to the grid.
  press_body_preview(f, m, 441 - 9, 422);
  ASSERT_EQ(d.dragged_corner, 2u);
  EXPECT_EQ(d.selected_corner, 2u);
  const auto to = m.to_screen({1.234, 2.226});
  drag_body_preview(f, m, to[0], to[1], 3, 3);
  EXPECT_NEAR(d.bodies[0].ring[2].x, 1.25, 1e-9);
  EXPECT_NEAR(d.bodies[0].ring[2].y, 2.25, 1e-9);
  EXPECT_EQ(d.view.view_centre->x, 2) << "a corner drag does not pan";

  // Inside the cut-out (edges included): picked; then a press on empty slab keeps it; a drag pans.
  press_body_preview(f, m, 41 + 200, 22 + 150);
  EXPECT_FALSE(d.dragged_corner);
  EXPECT_EQ(d.selected_cut, 0u);
  press_body_preview(f, m, 41 + 350, 22 + 350);
  EXPECT_EQ(d.selected_cut, 0u);
  drag_body_preview(f, m, 0, 0, 50, -20);
  EXPECT_NEAR(d.view.view_centre->x, 1.5, 1e-6);
  EXPECT_NEAR(d.view.view_centre->y, 2.2, 1e-6);
  // Without a selected body nothing moves.
  d.selected_body = 5;
  drag_body_preview(f, m, 0, 0, 50, -20);
  EXPECT_NEAR(d.view.view_centre->x, 1.5, 1e-6);
}

TEST(BodyPreview, DrawingClicksAndApplyRefusals) {
  Dialog d;
  const PreviewMapping m = mapping(d);
  BodyPreviewFields f = d.fields();
  int applied = 0;
  std::optional<std::string> refusal;
  const auto apply = [&]() -> std::optional<std::string> {
    ++applied;
    return refusal;
  };
  // Ring: 12 points from the first adds a point, 9 points with three placed closes it.
  d.draw_mode = 1;
  for (Pt p : {Pt{0, 0}, Pt{3, 0}, Pt{3, 3}}) {
    const auto s = m.to_screen(p);
    click_body_preview(f, m, s[0], s[1], apply);
  }
  const auto first = m.to_screen({0, 0});
  click_body_preview(f, m, first[0] + 12, first[1], apply);
  EXPECT_EQ(d.draft_points.size(), 4u);
  EXPECT_EQ(applied, 0);
  click_body_preview(f, m, first[0] + 9, first[1], apply);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(d.draft_points.size(), 4u) << "the apply operation empties the draft itself";

  // Section line: a refused second point is taken back, the message stays until the next click.
  d.draw_mode = 3;
  d.draft_points.clear();
  refusal = "Die Schnittlinie ist zu kurz.";
  click_body_preview(f, m, first[0], first[1], apply);
  click_body_preview(f, m, first[0] + 2, first[1], apply);
  EXPECT_EQ(d.message, "Die Schnittlinie ist zu kurz.");
  ASSERT_EQ(d.draft_points.size(), 1u);
  refusal.reset();
  click_body_preview(f, m, first[0] + 200, first[1], apply);
  EXPECT_EQ(d.message, "");
  EXPECT_EQ(applied, 3);
}

// Both panels in frames: first display fits the view and sets the line, a wheel turn over the plan zooms,
// a press on a corner drags it, and the section panel gets the rest of the height.
TEST(BodyPreview, PanelsInFrames) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Körper", {}, ImGuiWindowFlags_NoDecoration);
  Dialog d;
  int bodies_painted = 0;
  std::array<float, 4> section{};
  BodyPreviewHooks hooks;
  hooks.paint_body = [&](ImDrawList*, const Body&, float, float, float, bool) { ++bodies_painted; };
  hooks.paint_section = [&](ImDrawList*, const std::pair<Pt, Pt>&, float x0, float y0, float x1, float y1) {
    section = {x0, y0, x1, y1};
  };
  ImVec2 at;
  const auto frame = [&](ImVec2 mouse, bool down, float wheel) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    io.MouseWheel = wheel;
    gui.frame([&] {
      at = ImGui::GetCursorScreenPos();
      show_plan_preview(d.fields(), {}, hooks, 600);
    });
  };
  frame({-1, -1}, false, 0);
  ASSERT_TRUE(d.view.view_centre);
  EXPECT_EQ(d.view.view_centre->x, 2);
  EXPECT_EQ(d.view.view_extent[0], 4);
  ASSERT_TRUE(d.section_line);
  EXPECT_DOUBLE_EQ(d.section_line->first.y, 2);
  EXPECT_EQ(bodies_painted, 1);
  EXPECT_FLOAT_EQ(section[1], at.y + 0.67f * 600 + 7);
  EXPECT_FLOAT_EQ(section[3] - section[1], 0.33f * 600 - 7);

  const float width = section[2] - section[0];
  const PreviewMapping m = preview_mapping(d.view, d.zoom, at.x, at.y, width, 0.67f * 600);
  const auto corner = m.to_screen(d.bodies[0].ring[1]);
  frame({corner[0], corner[1]}, false, 0);
  frame({corner[0], corner[1]}, true, 0);
  EXPECT_EQ(d.dragged_corner, 1u);
  frame({corner[0] + 40, corner[1] + 40}, true, 0);
  frame({corner[0] + 40, corner[1] + 40}, false, 0);
  const Pt moved = d.bodies[0].ring[1];
  EXPECT_NEAR(moved.x * 20, std::round(moved.x * 20), 1e-9) << "on the 5 cm grid";
  EXPECT_GT(moved.x, 4);
  frame({corner[0], corner[1]}, false, 1);
  EXPECT_GT(d.zoom, 1);
}

}  // namespace
