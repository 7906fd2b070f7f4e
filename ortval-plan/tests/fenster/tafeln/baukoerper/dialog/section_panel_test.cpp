// The section A–A under the body preview: the line it starts on, with and without a roof, and a slab's
// piece fitted into the panel with the zero line below it.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/tafeln/baukoerper/dialog/section_panel.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::baukoerper;

TEST(BodySectionPanel, DefaultLine) {
  const auto empty = default_section_line({}, {});
  EXPECT_EQ(empty.first, (Pt{-0.8, 3}));
  EXPECT_EQ(empty.second, (Pt{8.8, 3}));

  const projekt::Book none;
  Body slab = new_body(BodyKind::slab, {{0, 0}, {10, 0}, {10, 4}, {0, 4}}, none);
  const gebaeude::Items items{fixtures::wall(1, {-2, 1}, {12, std::nan("")})};
  const auto plain = default_section_line({slab}, items);
  EXPECT_EQ(plain.first, (Pt{-2.8, 2}));
  EXPECT_EQ(plain.second, (Pt{12.8, 2}));
  Body roof = new_body(BodyKind::roof, slab.ring, none);
  const auto across = default_section_line({slab, roof}, {});
  EXPECT_NEAR(across.first.x, -0.8, 1e-6);
  EXPECT_NEAR(across.first.y, 4.25, 1e-6);
  EXPECT_NEAR(across.second.x, 10.8, 1e-6);
  EXPECT_NEAR(across.second.y, 2 - 0.13 * 4, 1e-6);
}

TEST(BodySectionPanel, SlabPieceFittedIntoThePanel) {
  const projekt::Book none;
  Body slab = new_body(BodyKind::slab, {{0, 0}, {10, 0}, {10, 4}, {0, 4}}, none);
  slab.level.reset();
  slab.z = 3;
  slab.depth = 0.25;
  slab.cuts.clear();
  const std::pair<Pt, Pt> line{{-1, 2}, {11, 2}};
  const BodySectionPanel p = layout_body_section({slab}, none, line, 0, 0, 666, 333);
  ASSERT_EQ(p.quads.size(), 1u);
  const SectionQuad& q = p.quads[0];
  EXPECT_EQ(q.kind, BodyKind::slab);
  // 12 m across 600 points give 50 points per metre; the 3 m of height would allow 100.
  EXPECT_NEAR(q.corners[1][0] - q.corners[0][0], 500, 1e-3);
  EXPECT_NEAR(q.corners[0][0] - p.zero_from[0], 50, 1e-3);
  EXPECT_NEAR(p.zero_to[0] - p.zero_from[0], 600, 1e-3);
  EXPECT_NEAR(p.zero_from[1] - q.corners[0][1], 150, 1e-3) << "the top lies 3 m above height 0";
  EXPECT_NEAR(q.corners[3][1] - q.corners[0][1], 12.5, 1e-3) << "the slab is 0.25 m thick";
  // A line of zero length is scaled as 0.5 m long and gives no piece.
  const BodySectionPanel dot = layout_body_section({slab}, none, {{5, 2}, {5, 2}}, 0, 0, 666, 333);
  EXPECT_TRUE(dot.quads.empty());

  // Painted: background, zero line and the hint without bodies; the piece instead of the hint with them.
  plattform::testing::HeadlessWindow gui({800, 600});
  gui.bare([&] {
    auto vertices = [&](const std::vector<Body>& bodies) {
      ImDrawList list(ImGui::GetDrawListSharedData());
      list._ResetForNewFrame();
      list.PushClipRectFullScreen();
      list.PushTextureID(ImGui::GetIO().Fonts->TexID);
      paint_body_section_panel(&list, bodies, none, line, 0, 0, 666, 333);
      return list.VtxBuffer.Size;
    };
    const int hint = vertices({});
    EXPECT_GT(hint, 0);
    EXPECT_GT(vertices({slab}), 0);
    EXPECT_NE(vertices({slab}), hint);
  });
}

}  // namespace
