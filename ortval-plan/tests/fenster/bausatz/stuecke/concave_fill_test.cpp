// The concave fill: ear clipping in either orientation with straight corners on the way, and the painter's
// choice between one convex shape and a triangle mesh.
#include "ortval-plan/src/fenster/bausatz/stuecke/concave_fill.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <vector>

#include "Plattform/tests/support/headless_window.hpp"

namespace ortval::stuecke {
namespace {

// Adds up the unsigned areas of the returned triangles, whose entries are indices into p. The
// absolute value makes the winding irrelevant. Triangles that overlap are counted twice, so in a
// full covering any overlap or spill beyond the outline lifts the sum above the ring's own area.
double covered_area(const std::vector<ImVec2>& p) {
  double sum = 0;
  for (const auto& t : stuecke::concave_triangles(p)) {
    const ImVec2 a = p[t[0]], b = p[t[1]], c = p[t[2]];
    sum += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
  }
  return sum;
}

TEST(ConcaveFill, EarClippingCoversTheAreaInEitherOrientation) {
  struct Case {
    const char* name;
    std::vector<ImVec2> ring;
    std::size_t triangles;
    double area;
    bool one_way;
  };
  // A ring of n corners yields n - 2 triangles, and straight corners count too: the eight-corner L
  // gives 6 where the plain one gives 4, both with area 4 + 3 = 7. In the even L, (1, 1) lies
  // exactly on the line from (2, 0) to (0, 2).
  const Case cases[] = {
      {"square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 2, 16, true},
      {"L", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, 4, 7, false},
      {"L with straight corners",
       {{0, 0}, {2, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 2}, {1, 4}, {0, 4}},
       6,
       7,
       false},
      // the inner corner lies on the first ear's cut: clipping past it filled outside the outline
      {"L with even arms", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 4, 3, false},
      {"U", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 6, 7, false},
  };
  for (const Case& c : cases) {
    const std::vector<ImVec2> reversed(c.ring.rbegin(), c.ring.rend());
    EXPECT_EQ(stuecke::concave_triangles(c.ring).size(), c.triangles) << c.name;
    EXPECT_NEAR(covered_area(c.ring), c.area, 1e-9) << c.name;
    EXPECT_NEAR(covered_area(reversed), c.area, 1e-9) << c.name;
    EXPECT_EQ(stuecke::turns_one_way(c.ring), c.one_way) << c.name;
    // The flag tells whether the turns agree with one another, not which way they go, so reversing
    // the ring must leave it unchanged.
    EXPECT_EQ(stuecke::turns_one_way(reversed), c.one_way) << c.name;
  }
  EXPECT_TRUE(stuecke::concave_triangles(std::vector<ImVec2>{{0, 0}, {1, 1}}).empty());
}

TEST(ConcaveFill, ConvexRingsAreOneShapeAndOthersAMesh) {
  plattform::testing::HeadlessWindow gui({400, 300});
  gui.open(false);
  const ImU32 red = IM_COL32(174, 54, 34, 255);
  auto paint = [&](const std::vector<ImVec2>& ring) {
    // A list of its own holds nothing but the polygon, so its buffer sizes can be compared
    // directly. The reset has to precede the pushes because it clears the texture and clip stacks.
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    list.Flags = ImDrawListFlags_AllowVtxOffset;  // no soft edges: one vertex per corner
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    list.PushClipRect({0, 0}, {400, 300});
    stuecke::fill_concave_polygon(&list, ring, red);
    double area = 0;
    // Three indices form one triangle; with an empty buffer the loop never runs and the area stays
    // 0.
    for (int i = 0; i + 2 < list.IdxBuffer.Size; i += 3) {
      const ImVec2 a = list.VtxBuffer[list.IdxBuffer[i]].pos, b = list.VtxBuffer[list.IdxBuffer[i + 1]].pos,
                   c = list.VtxBuffer[list.IdxBuffer[i + 2]].pos;
      area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    return std::pair{list.VtxBuffer.Size, area};
  };
  const std::vector<ImVec2> square{{10, 10}, {50, 10}, {50, 50}, {10, 50}};
  const std::vector<ImVec2> ell{{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}};
  EXPECT_EQ(paint(square), (std::pair{4, 1600.0}));
  EXPECT_EQ(paint({square.rbegin(), square.rend()}), (std::pair{4, 1600.0}));
  // 40 × 10 plus 10 × 30 gives 700, and the six corners are stored once each and shared by the
  // triangles through the indices.
  EXPECT_EQ(paint(ell), (std::pair{6, 700.0}));
  // Two points enclose nothing, so not even a vertex may be emitted.
  EXPECT_EQ(paint({{0, 0}, {10, 0}}).first, 0);
  gui.close();
}

}  // namespace
}  // namespace ortval::stuecke
