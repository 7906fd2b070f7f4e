// The detail pane's view arithmetic: zoom limits around the pointer, the kept pan, hit boxes with the
// smallest winning, dragged values within their ranges, the popup's place, chip and footer.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/modell/detail/ui/pane.hpp"
#include "ortval-plan/src/modell/detail/ui/wall_drawing.hpp"

namespace {
using namespace ortval;
using namespace ortval::detail_ui;

const PaneRect kPane{0, 0, 1000, 660};

TEST(DetailView, ZoomAndPan) {
  DetailView v;
  zoom_detail_view(v, kPane, 100, CanvasPt{700, 330});
  EXPECT_NEAR(v.zoom, std::exp(0.45f), 1e-5);
  // The point under the pointer stays: drawing x of screen 700 before and after.
  EXPECT_NEAR(v.pan_x, 200 - 200 * std::exp(0.45f), 1e-3);
  for (int i = 0; i < 20; ++i) zoom_detail_view(v, kPane, 500, std::nullopt);
  EXPECT_EQ(v.zoom, 5.0f);
  for (int i = 0; i < 40; ++i) zoom_detail_view(v, kPane, -500, std::nullopt);
  EXPECT_EQ(v.zoom, 0.5f);
  v = {};
  v.pan_x = 5000;
  const PaneRect d = detail_drawing_rect(v, kPane);
  EXPECT_FLOAT_EQ(v.pan_x, 550);
  EXPECT_FLOAT_EQ(d.width(), 1000);
  EXPECT_FLOAT_EQ((d.x0 + d.x1) / 2, 500 + 550);
}

TEST(DetailView, HitBoxesOfTheLinkedDimensions) {
  DetailPicture sill;
  draw_wall_detail(sill, 0, detail::Spec{}, detail::Basis{});
  // Every link of the sill points at a text; items without a box drop out.
  const auto text_box = [](const PictureItem& item) -> std::optional<PaneRect> {
    if (std::holds_alternative<Text>(item)) return PaneRect{0, 0, 1, 1};
    return std::nullopt;
  };
  EXPECT_EQ(detail_hit_boxes(sill, text_box).size(), sill.links.size());
  EXPECT_TRUE(detail_hit_boxes(sill, [](const PictureItem&) { return std::optional<PaneRect>(); }).empty());
  const std::vector<HitBox> nested{{1, {0, 0, 100, 100}}, {2, {10, 10, 20, 20}}, {3, {10, 10, 20, 20}}};
  EXPECT_EQ(hit_detail_box(nested, {15, 15}), 1u);
  EXPECT_EQ(hit_detail_box(nested, {100, 100}), 0u);  // the edge counts
  EXPECT_FALSE(hit_detail_box(nested, {101, 5}));
}

TEST(DetailView, DraggedValues) {
  EXPECT_FLOAT_EQ(dragged_detail_value(1, 160, 40), 180);  // "Dämmung": 2 points per millimetre
  EXPECT_FLOAT_EQ(dragged_detail_value(10, 5, 9), 5.3f);   // "Neigung": 3 points per 0.1°
  EXPECT_FLOAT_EQ(dragged_detail_value(1, 45, -100), 40);  // stays at the minimum
}

TEST(DetailView, PopupChipAndFooter) {
  const CanvasPt p = detail_popup_position(kPane, CanvasPt{990, 650});
  EXPECT_FLOAT_EQ(p.x, 768);
  EXPECT_FLOAT_EQ(p.y, 558);
  const CanvasPt q = detail_popup_position(kPane, CanvasPt{10, 10});
  EXPECT_FLOAT_EQ(q.x, 5);
  EXPECT_FLOAT_EQ(q.y, 28);
  detail::Spec spec;  // 175 + 160 + 15 + 10 = 360
  detail::Basis basis;
  basis.thickness = 360;
  EXPECT_STREQ(detail_state_chip(true, false, spec, basis, true).text, "Vorschau");
  EXPECT_STREQ(detail_state_chip(false, false, spec, basis, true).text, "Modellstand");
  EXPECT_STREQ(detail_state_chip(false, false, spec, basis, false).text, "Vorlage");
  basis.thickness = 365;
  EXPECT_TRUE(detail_state_chip(true, true, spec, basis, true).warning);
  basis.sill = 900;
  basis.wall_height = 2750;
  EXPECT_EQ(detail_footer_left(1, basis), "Horizontalschnitt   ·   BRH 900   ·   Maße in mm");
  EXPECT_EQ(detail_footer_left(3, basis), "Vertikalschnitt   ·   H 2750   ·   Maße in mm");
  basis.sill = 912.5f;
  EXPECT_EQ(detail_footer_left(2, basis), "Vertikalschnitt   ·   BRH 912,5   ·   Maße in mm");
  EXPECT_EQ(detail_footer_right(700), "Entwurfsstudie   /   ohne festen Maßstab");
}

}  // namespace
