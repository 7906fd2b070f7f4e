// Hit boxes of construction-detail texts, measured with the editor's fonts in a headless context.
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/detail_text.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>

#include "Plattform/tests/support/headless_window.hpp"

namespace ortval::detail {
namespace {

TEST(DetailTextHitBox, PlacesTheMeasuredTextByAlignmentWithItsMargin) {
  plattform::testing::HeadlessWindow gui({400, 300});
  gui.bare([&] {
    const plattform::gui::Fonts& fonts = plattform::gui::fonts();
    const auto width_at = [&](ImFont* font, float size, const char* text) {
      if (!font) font = ImGui::GetFont();
      return font->CalcTextSizeA(size, FLT_MAX, 0, text);
    };
    struct Case {
      std::int8_t align;
      bool semibold;
      float size;   // picture size; the scale is 2
      float shift;  // of the left edge, in text widths
    };
    for (const Case& c :
         {Case{-1, false, 7, 0}, Case{0, true, 7, 0.5f}, Case{1, false, 7, 1}, Case{-1, true, 1, 0}}) {
      const detail_ui::Text text{"Dämmung 120", 100, 50, c.size, 0x172B3B, c.semibold, c.align};
      const auto box = detail_text_hit_box(text, 2, {10, 20}, fonts);
      ASSERT_TRUE(box);
      const ImVec2 m =
          width_at(c.semibold ? fonts.semi : fonts.body, std::max(c.size * 2, 6.0f), "Dämmung 120");
      EXPECT_NEAR(box->x0, 210 - c.shift * m.x - 3, 1e-3f) << int(c.align);
      EXPECT_NEAR(box->x1 - box->x0, m.x + 6, 1e-3f);
      EXPECT_NEAR(box->y0, 120 - m.y / 2 - 2, 1e-3f);
      EXPECT_NEAR(box->y1 - box->y0, m.y + 4, 1e-3f);
    }
    // Small texts are measured at 6 points at least; lines and shapes have no box.
    const detail_ui::Text tiny{"x", 0, 0, 1, 0, false, -1};
    EXPECT_NEAR(detail_text_hit_box(tiny, 1, {}, fonts)->y1 - detail_text_hit_box(tiny, 1, {}, fonts)->y0,
                width_at(fonts.body, 6, "x").y + 4,
                1e-3f);
    EXPECT_FALSE(detail_text_hit_box(detail_ui::Line{{0, 0}, {5, 5}, 1, 0}, 1, {}, fonts));
    EXPECT_FALSE(detail_text_hit_box(detail_ui::Circle{{0, 0}, 3, 0, 0, 1}, 1, {}, fonts));
  });
}

}  // namespace
}  // namespace ortval::detail
