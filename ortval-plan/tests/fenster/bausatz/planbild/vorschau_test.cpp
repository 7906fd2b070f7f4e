// Plan thumbnails and the plan image's helpers: the fit of a flat drawing, the band test, crossing pairs
// in stable sum order, junction entries by angle, the perpendicular extent, and thumbnails in frames.
#include "ortval-plan/src/fenster/bausatz/planbild/vorschau.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::planbild;

// Scale and origin are checked together: the scale comes from the tighter of the two directions,
// and the origin then has to centre the drawing in the panel.
TEST(PlanThumbnail, FitOfAFlatDrawing) {
  // A single wall has a box height of 0, which counts as 1 m.
  const gebaeude::Items wall{fixtures::wall(1, {0, 0}, {5, 0})};
  auto fit = thumbnail_fit(wall, 10, 20, 336, 134);
  ASSERT_TRUE(fit);
  EXPECT_FLOAT_EQ(fit->scale, 60);  // min(134 − 34, (336 − 36) / 5)
  // The wall's middle at 2.5 m must land on the panel's middle, so origin_x is 178 − 2.5 · 60 =
  // 28.
  EXPECT_FLOAT_EQ(fit->origin_x + 2.5f * fit->scale, 10 + 168);
  EXPECT_FLOAT_EQ(fit->origin_y, 20 + 67);
  // An empty list has no box to fit and gives no value, so a caller must test the result before
  // reading it.
  EXPECT_FALSE(thumbnail_fit({}, 0, 0, 100, 100));
  EXPECT_FLOAT_EQ(thumbnail_fit(wall, 0, 0, 10, 10)->scale, 1e-5f)
      << "a panel too small keeps a positive scale";
}

TEST(PlanThumbnail, BandTestAndOrderings) {
  EXPECT_FALSE(edge_in_band({3, 10}, {7, 10}, 0, 20)) << "horizontal";
  // The edge comes back whole, not cut to the band, and with its upper end first, whichever way it
  // was drawn.
  EXPECT_EQ(edge_in_band({0, 10}, {0, 0}, 5, 6), (BandEdge{0, 0, 0, 10}));
  EXPECT_FALSE(edge_in_band({0, 0}, {0, 10}, 10, 12)) << "touching counts as outside";
  EXPECT_FALSE(edge_in_band({0, 0}, {0, 10}, -3, 0));
  const std::vector<ScreenPoint> line{{0, 0}, {4, 8}, {9, 8}, {2, 30}};
  // The middle edge lies inside the band at y = 8 but is horizontal and drops out. The polyline
  // stays open: a closing edge from (2, 30) to (0, 0) would cross the band as a third entry.
  const std::vector<BandEdge> expected{{0, 0, 4, 8}, {9, 8, 2, 30}};
  EXPECT_EQ(edges_in_band(line, 5, 9), expected);
  std::vector<BandEdge> walked;
  // A polyline of a single point has no edge, and the edges of the others arrive line by line in
  // input order.
  const std::vector<std::vector<ScreenPoint>> lines{line, {{1, 1}}, line};
  edges_in_band_of_polylines(lines, 5, 9, [&](const BandEdge& e) { walked.push_back(e); });
  EXPECT_EQ(walked, (std::vector<BandEdge>{expected[0], expected[1], expected[0], expected[1]}));

  // The sums are 10, 4 and 4; the two equal pairs must keep their input order.
  std::vector<CrossingPair> pairs{{4, 6}, {1, 3}, {2, 2}};
  sort_crossing_pairs(pairs);
  EXPECT_EQ(pairs, (std::vector<CrossingPair>{{1, 3}, {2, 2}, {4, 6}}));
  std::vector<CrossingPair> many;
  for (int k = 30; k > 0; --k) many.push_back({float(k % 7), float(k)});
  sort_crossing_pairs(many);
  EXPECT_TRUE(std::is_sorted(many.begin(), many.end(), [](const CrossingPair& a, const CrossingPair& b) {
    return a.x0 + a.x1 < b.x0 + b.x1;
  }));

  const std::vector<JunctionEntry> entries{{0, 1, 1}, {-1, 0, 2}, {1, 0, 3}, {0, -1, 4}};
  // Only the indices are sorted; the entries stay in place. The direction (−1, 0) counts as π, not
  // −π, and so comes last.
  std::vector<std::size_t> order{0, 1, 2, 3};
  sort_junction_entries_by_angle(order, entries);
  EXPECT_EQ(order, (std::vector<std::size_t>{3, 2, 0, 1}));  // −π/2, 0, π/2, π
}

TEST(PlanThumbnail, PerpendicularExtent) {
  // Seen along (1, 0), the entry with 9 runs parallel and adds nothing, and the NAN entry is
  // ignored, which leaves 6. The last argument is the lower bound, returned when it is larger or
  // when there is no junction.
  const std::vector<JunctionEntry> junction{{0, 1, 6}, {1, 0, 9}, {0, -1, NAN}};
  EXPECT_EQ(max_perpendicular_extent(&junction, 1, 0, 0), 6);
  EXPECT_EQ(max_perpendicular_extent(&junction, 1, 0, 7), 7);
  EXPECT_EQ(max_perpendicular_extent(nullptr, 1, 0, 2.5f), 2.5f);
}

TEST(PlanThumbnail, Frames) {
  plattform::testing::HeadlessWindow gui({600, 400}, "Vorschau", {400, 300});
  gebaeude::Items items = fixtures::four_walls(1);
  items.push_back(fixtures::window(7, {2, 0}, {3, 0}, 1));
  const std::uint32_t ids[] = {2};
  for (auto [list, mode, id] : {std::tuple{items, 1, 7u},
                                std::tuple{gebaeude::Items{}, 1, 7u},
                                std::tuple{items, 1, 99u},
                                std::tuple{items, 0, 7u}}) {
    const int drawn = gui.frame([&] {
      ImDrawList* draw = ImGui::GetWindowDrawList();
      // The window's draw list can already hold vertices, so only the growth during the call is
      // counted.
      const int before = draw->VtxBuffer.Size;
      show_plan_thumbnail(list, std::uint8_t(mode), id, ids, 180);
      const int drawn = draw->VtxBuffer.Size - before;
      return drawn;
    });
    if (list.empty())
      EXPECT_LT(drawn, 40) << "only the background";
    else
      EXPECT_GT(drawn, 40);
  }
}

}  // namespace
