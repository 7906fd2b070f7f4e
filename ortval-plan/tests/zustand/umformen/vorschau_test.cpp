// The preview field's arithmetic: its fit and zoom limits, the snapped pointer point, what clicks and drags
// write into the form, the grid step, and the form's quick choices and hint lines.
#include "ortval-plan/src/zustand/umformen/vorschau.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/tests/support/house_items.hpp"

namespace {

using namespace ortval::umformen;

using ortval::fixtures::door;
using ortval::fixtures::wall;

const PreviewField field{100, 50, 600, 400};

TransformSnapshot snapshot_of(const Items& items) {
  TransformSnapshot s;
  std::uint32_t top = 0;
  for (const Item& it : items) top = std::max(top, it.id);
  for (const Item& it : items) {
    s.items[it.id] = it, s.ids.insert(it.id), s.selected.insert(it.id), s.reserved[it.id] = ++top;
  }
  return s;
}

TransformForm form_for(OperationKind kind, FormTexts texts = {}) {
  TransformForm f;
  f.operation = kind;
  f.texts = std::move(texts);
  return f;
}

// A view of 100 px per metre centred on the plan origin.
PreviewView hundred() {
  PreviewView v;
  v.view_scale = 100;
  v.view_fitted = true;
  return v;
}

Pt screen_of(Pt plan) {
  return to_screen(hundred(), field, plan);
}

TEST(TransformPreview, FitLeavesItsMarginsAndKeepsItsScaleLimits) {
  struct Case {
    Item item;
    double scale;
  } cases[] = {
      {wall(1, {0, 0}, {4, 0}), 490.0 / 4},  // the width decides; a flat extent counts as 0.1 m high
      {wall(1, {0, 0}, {0, 3}), 288.0 / 3},  // the height decides
      {wall(1, {0, 0}, {1e-6, 0}), 2880.0},  // both extents at 0.1 m
      {wall(1, {0, 0}, {1e12, 0}), 1e-5},    // never below the smallest scale
  };
  for (const Case& c : cases) {
    PreviewView v;
    fit_preview_view(v, field, snapshot_of({c.item}), nullptr, form_for(OperationKind::split));
    EXPECT_TRUE(v.view_fitted);
    EXPECT_NEAR(v.view_scale, c.scale, c.scale * 1e-12);
    EXPECT_NEAR(v.view_centre.x, (c.item.a.x + c.item.b.x) / 2, 1e-9);
  }
  PreviewView v;
  fit_preview_view(v, field, snapshot_of({wall(1, {0, 0}, {4, 0})}), nullptr, form_for(OperationKind::split));
  EXPECT_NEAR(to_screen(v, field, {0, 0}).x, field.left + 55, 1e-9);
  EXPECT_NEAR(to_screen(v, field, {4, 0}).x, field.left + field.width - 55, 1e-9);

  // A rotate pivot off the wall and a door's open leaf are fitted too; the split distance is not a point.
  TransformSnapshot s = snapshot_of({wall(1, {0, 0}, {4, 0}), door(2, {1, 0}, {2, 0}, 1)});
  fit_preview_view(v, field, s, nullptr, form_for(OperationKind::rotate, {"90", "0", "-2000"}));
  EXPECT_NEAR(v.view_centre.y, -0.5, 1e-9);  // from y −2 (pivot) to y 1 (leaf tip)
  fit_preview_view(
      v, field, s, nullptr, form_for(OperationKind::split, {"", "0", "-2000", "", "", "", "", "1"}));
  EXPECT_NEAR(v.view_centre.y, 0.5, 1e-9);
}

TEST(TransformPreview, WheelZoomKeepsThePointUnderThePointerWithinItsLimits) {
  PreviewView v = hundred();
  const Pt pointer{250, 120};
  const Pt under = to_plan(v, field, pointer);
  zoom_preview_view(v, field, pointer, 230);
  EXPECT_NEAR(v.view_scale, 100 * std::exp(1.0), 1e-9);
  EXPECT_NEAR(to_plan(v, field, pointer).x, under.x, 1e-12);
  EXPECT_NEAR(to_plan(v, field, pointer).y, under.y, 1e-12);
  for (int i = 0; i < 20; ++i) zoom_preview_view(v, field, pointer, 2300);
  EXPECT_EQ(v.view_scale, 90000);
  for (int i = 0; i < 40; ++i) zoom_preview_view(v, field, pointer, -2300);
  EXPECT_EQ(v.view_scale, 1e-5);

  v = hundred();
  v.view_drag = PreviewDrag{};
  pan_preview_view(v, {50, -20});
  EXPECT_NEAR(v.view_centre.x, -0.5, 1e-12);
  EXPECT_NEAR(v.view_centre.y, 0.2, 1e-12);
  EXPECT_FALSE(v.view_drag);
}

TEST(TransformPreview, PointerSnapsToTheStrictlyNearestEndOrMidpoint) {
  // Wall 1 ends at (0,0); wall 2's midpoint lies at (0,0.18); the pointer sits 9 px from both.
  const Items items{wall(1, {0, 0}, {-3, 0}),
                    wall(2, {-1, 0.18}, {1, 0.18}),
                    Item{{0.5, 0.5}, {0.7, 0.5}, 0, 0, 0, 3, 0, Kind::circle}};
  struct Case {
    Pt plan;
    bool snap;
    Pt point;
    std::string label;
  } cases[] = {
      {{0, 0.09}, true, {0, 0}, "#1 · A"},        // equal distances: the earlier item wins
      {{0, 0.1}, true, {0, 0.18}, "#2 · Mitte"},  // strictly nearer
      {{0, 0.05}, false, {0, 0.05}, ""},          // Alt held or snapping off
      {{0.6, 0.45}, true, {0.6, 0.45}, ""},       // no midpoint of a circle, its ends farther than 10 px
      {{0.55, 0.47}, true, {0.5, 0.5}, "#3 · A"},
  };
  for (const Case& c : cases) {
    const PointerPoint p = preview_pointer_point(hundred(), field, items, screen_of(c.plan), c.snap);
    EXPECT_NEAR(p.point.x, c.point.x, 1e-12) << c.label;
    EXPECT_NEAR(p.point.y, c.point.y, 1e-12) << c.label;
    EXPECT_EQ(p.label, c.label);
  }
  EXPECT_EQ(round_to_mm({1.23449, -0.0005}).x, 1.234);
  EXPECT_EQ(round_to_mm({1.23449, -0.0005}).y, -0.001);
}

TEST(TransformPreview, ClicksWriteTheOperationsPoints) {
  const Item ref = wall(1, {1, 1}, {5, 1});
  TransformForm f = form_for(OperationKind::rotate, {"30", "0", "0"});
  preview_click(f, ref, {2.5, -1.25});
  EXPECT_EQ(f.texts[1], "2500");
  EXPECT_EQ(f.texts[2], "-1250");

  // Both corners empty: the first click fills corner 2, the next one elsewhere corner 1.
  f = form_for(OperationKind::stretch);
  preview_click(f, ref, {3, 4});
  EXPECT_EQ(f.texts[3], "3000");
  EXPECT_EQ(f.texts[1], "");
  preview_click(f, ref, {-1, 0});
  EXPECT_EQ(f.texts[1], "-1000");
  EXPECT_EQ(f.texts[3], "3000");

  struct Case {
    OperationKind kind;
    bool at_end_a;
    Pt click;
    std::string written;
  } cases[] = {
      {OperationKind::extend, true, {0.5, 1}, "500"},     // 0.5 m beyond end A
      {OperationKind::extend, true, {1.5, 1.3}, "-500"},  // 0.5 m inside: a shortening
      {OperationKind::extend, false, {5.25, 0}, "250"},
      {OperationKind::split, false, {2.2504, 7}, "1250"},  // whole millimetres along the item
  };
  for (const Case& c : cases) {
    f = form_for(c.kind);
    f.at_end_a = c.at_end_a;
    preview_click(f, ref, c.click);
    EXPECT_EQ(f.texts[7], c.written);
  }
}

TEST(TransformPreview, DragsTurnMoveFrameAndPush) {
  const PreviewView v = hundred();
  const Item ref = wall(1, {0, 0}, {4, 0});
  // Rotate: a quarter turn clockwise on the screen about the pivot writes 90; the next drag starts at 0.
  TransformForm f = form_for(OperationKind::rotate, {"30", "0", "0"});
  PreviewDrag d = start_preview_drag(v, field, f, screen_of({1, 0}), {1, 0});
  EXPECT_EQ(d.handle, PreviewHandle::angle);
  update_preview_drag(d, f, ref, {0, 2});
  EXPECT_EQ(f.texts[0], "90");
  d = start_preview_drag(v, field, f, screen_of({0, 1}), {0, 1});
  update_preview_drag(d, f, ref, {0, 1});
  EXPECT_EQ(f.texts[0], "0");
  update_preview_drag(d, f, ref, {0, 0});  // on the pivot: nothing
  EXPECT_EQ(f.texts[0], "0");
  // Pressed within 14 px of the pivot: the pivot moves.
  d = start_preview_drag(v, field, f, screen_of({0.1, 0.05}), {0.1, 0.05});
  EXPECT_EQ(d.handle, PreviewHandle::point_one);
  update_preview_drag(d, f, ref, {3, 2});
  EXPECT_EQ(f.texts[1], "3000");

  // Mirror: the absolute direction of the pointer seen from the axis point.
  f = form_for(OperationKind::mirror, {"0", "1000", "1000"});
  d = start_preview_drag(v, field, f, screen_of({3, 1}), {3, 1});
  update_preview_drag(d, f, ref, {1, -2});
  EXPECT_EQ(f.texts[0], "-90");

  // Stretch: inside the frame pushes the offset by the travel, outside draws a new frame.
  f = form_for(OperationKind::stretch, {"", "0", "0", "2000", "2000", "0", "0"});
  d = start_preview_drag(v, field, f, screen_of({1, 1}), {1, 1});
  EXPECT_EQ(d.handle, PreviewHandle::offset);
  update_preview_drag(d, f, ref, {1.5, 0.75});
  EXPECT_EQ(f.texts[5], "500");
  EXPECT_EQ(f.texts[6], "-250");
  d = start_preview_drag(v, field, f, screen_of({1.9, 2.05}), {1.9, 2.05});
  EXPECT_EQ(d.handle, PreviewHandle::point_two);
  d = start_preview_drag(v, field, f, screen_of({-1, -1}), {-1, -1});
  EXPECT_EQ(d.handle, PreviewHandle::new_frame);
  update_preview_drag(d, f, ref, {-3, -2});
  EXPECT_EQ(f.texts[1], "-1000");
  EXPECT_EQ(f.texts[3], "-3000");
  EXPECT_EQ(f.texts[4], "-2000");
}

TEST(TransformPreview, GridStepDashesAndRelatedItems) {
  EXPECT_NEAR(preview_grid_step(56 / 0.3), 0.5, 1e-12);
  EXPECT_EQ(preview_grid_label(preview_grid_step(56 / 0.3)), "500 mm");
  EXPECT_NEAR(preview_grid_step(56 / 1.5), 2, 1e-12);
  EXPECT_EQ(preview_grid_label(preview_grid_step(56 / 1.5)), "2 m");
  EXPECT_NEAR(preview_grid_step(56), 1, 1e-12);

  EXPECT_TRUE(dash_pieces(0.4, 0, 100).empty());
  EXPECT_TRUE(dash_pieces(std::nan(""), 0, 100).empty());
  const auto short_line = dash_pieces(25, 0, 1000);
  ASSERT_EQ(short_line.size(), 3u);
  EXPECT_EQ(short_line.back(), std::make_pair(20.0, 25.0));  // cut at the segment's end
  EXPECT_EQ(dash_pieces(1e9, 5e8, 1e7).size(), 850u);
  EXPECT_EQ(dash_pieces(1e6, 5e5, 100).front().first, 5e5 - 100);

  Items items{wall(1, {0, 0}, {1, 0}),
              door(2, {0.2, 0}, {0.8, 0}, 1),
              wall(3, {5, 5}, {6, 5}),
              wall(4, {1, 0}, {1, 1})};
  TransformResult r;
  r.next[1] = wall(1, {0, 0}, {0, 1});
  keep_related_items(items, r, {1, 4});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, 2u);  // hosted by a changed item
  EXPECT_EQ(items[1].id, 4u);
}

TEST(TransformForm, QuickChoicesAndHintLines) {
  const Item w = wall(7, {1, 2}, {5, 2});
  TransformForm f = form_for(OperationKind::rotate);
  choose_pivot(f, w, 1);
  EXPECT_EQ(f.texts[1], "3000");
  EXPECT_EQ(f.texts[2], "2000");
  choose_pivot(f, w, 2);
  EXPECT_EQ(f.texts[1], "5000");
  EXPECT_EQ(angle_choices(OperationKind::rotate).front().degrees, -90);
  EXPECT_EQ(std::string(angle_choices(OperationKind::mirror).front().label), "Waagrecht");
  EXPECT_EQ(angle_choices(OperationKind::mirror).front().degrees, 0);

  const TransformSnapshot s = snapshot_of({w});
  f = form_for(OperationKind::split);
  choose_split_fraction(f, w, 1.0 / 3);
  EXPECT_NEAR(read_form_value(f.texts, 7).value(), 4.0 / 3, 1e-12);
  struct Split {
    std::string text;
    std::vector<std::string> lines;
  } splits[] = {
      {"2000", {"Ab A bleibt #7 · 2000 mm", "Zu B neu #8 · 2000 mm"}},
      {"0", {}},
      {"-5", {}},
      {"4000", {}},
      {"x", {}},
  };
  for (const Split& c : splits) {
    f.texts[7] = c.text;
    EXPECT_EQ(split_hint_lines(f, s, w), c.lines) << c.text;
  }
  f = form_for(OperationKind::extend);
  f.texts[7] = "-4000";
  EXPECT_FALSE(extend_length_line(f, w));
  f.texts[7] = "-3999";
  EXPECT_EQ(extend_length_line(f, w), "Neue Länge 1 mm");
}

}  // namespace
