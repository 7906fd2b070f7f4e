// The layer bands of thick walls, the section marker's length limit, and the stair
// footprints on the storey a stair leaves and the one it arrives on.
#include "ortval-plan/src/fenster/bausatz/plan/baender.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/tests/fenster/studio/feld/painter.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::plan {
namespace {

using fixtures::Painter;

TEST(WallLayerBands, ThresholdRecordAndGaps) {
  // A 0.36 m wall along x from 0 to 5 m with the standard 10 / 160 / 175 / 15 mm build-up of its own.
  Item wall{.a = {0, 0}, .b = {5, 0}, .thick = 0.36, .height = 2.5, .id = 1, .kind = gebaeude::Kind::wall};
  projekt::Book model;
  model.walls[1] = detail::Spec{};
  Item door{.a = {2, 0},
            .b = {3, 0},
            .thick = 0.36,
            .height = 2.1,
            .id = 2,
            .host = 1,
            .kind = gebaeude::Kind::door};

  // Painted: the core of masonry, wood-fibre insulation, and nothing with the display below the threshold.
  model.walls[1].wood = true;
  Painter p;
  paint_wall_layer_bands(p.get(), model, {wall, door}, 100, 100, 64);
  EXPECT_GT(p.count(rgba(199, 159, 136)), 0u);
  EXPECT_GT(p.count(rgba(220, 193, 145)), 0u);
  EXPECT_EQ(p.count(rgba(233, 219, 169)), 0u);
  const auto core = p.box(rgba(199, 159, 136));
  EXPECT_GE(core.min_x, 100 + 7 - 0.01f);
  EXPECT_LE(core.max_x, 100 + 313 + 0.01f);
  Painter q;
  paint_wall_layer_bands(q.get(), model, {wall}, 100, 100, 63);
  EXPECT_EQ(q->VtxBuffer.Size, 0);
}

TEST(SectionMarker, LongLinesAreLeftOut) {
  Painter p;
  EXPECT_TRUE(
      paint_section_marker_within_limit(p.get(), Rect{0, 0, 800, 600}, {10, 10}, {300, 10}, true, 255));
  EXPECT_GT(p.count(error_red), 0u);
  Painter q;
  EXPECT_FALSE(
      paint_section_marker_within_limit(q.get(), Rect{0, 0, 800, 600}, {10, 10}, {20011, 10}, true, 255));
  EXPECT_EQ(q->VtxBuffer.Size, 0);
}

TEST(StoreySketches, OnlyTheActiveStoreysAreOutlined) {
  auto house = fixtures::house_of(2);
  projekt::Book model = std::move(house.model);
  const auto token = [&](std::uint64_t n) {
    return identitaet::identity_token_u64(model.identities, "storey", n);
  };
  profil::Drawing here;
  here.floor = token(0);
  here.shape.outside = {
      {0, 0}, {geometriekern::Line{{4, 0}}, geometriekern::Line{{4, 2}}, geometriekern::Line{{0, 0}}}};
  profil::Drawing above = here;
  above.floor = token(1);
  above.shape.outside.start = {10, 10};
  above.shape.outside.edges = {geometriekern::Line{{14, 10}}, geometriekern::Line{{10, 10}}};
  model.sketches["K-1"] = here;
  model.sketches["K-2"] = above;
  Painter p;
  paint_storey_sketches(p.get(), model, 100, 100, 50);
  const auto box = p.box(accent_teal);
  EXPECT_GT(p.count(accent_teal), 0u);
  EXPECT_LE(box.max_x, 100 + 4 * 50 + 2) << "the other storey's sketch at x 10 … 14 m is left out";
  EXPECT_GE(box.min_x, 100 - 2);

  // With the plan image under the sketches: the same outline, over the storey's walls.
  Painter q;
  paint_plan_with_sketches(q.get(), house.working, model, 100, 100, 50, std::nullopt, {}, std::nullopt);
  EXPECT_EQ(q.count(accent_teal), p.count(accent_teal));
  EXPECT_GT(q->VtxBuffer.Size, p->VtxBuffer.Size);
}

TEST(MeasuringRunPlans, FixedAndFittedScales) {
  EXPECT_EQ(office_park_zoom(true, 4, 6), 36);
  EXPECT_FLOAT_EQ(office_park_zoom(false, 4, 6), float(840 / 77.5));     // rows: 3 × 21 + 14.5
  EXPECT_FLOAT_EQ(office_park_zoom(false, 2, 40), float(1380 / 180.0));  // columns: 4.5 × 40
}

TEST(StairHits, FootprintsOnBothStoreys) {
  // From (0, 0) to (4, 0), 16 rises (tread 4/15 m), 9 treads under the upper floor, width 1, landing 0.1.
  auto house = fixtures::house_of(3);
  house.model.house->stairs = {
      stufen::Stair{
          .lower = 0, .start = {0, 0}, .end = {4, 0}, .width = 1, .rises = 16, .covered = 9, .margin = 0.1},
      stufen::Stair{
          .lower = 2, .start = {0, 0}, .end = {4, 0}, .width = 1, .rises = 16, .covered = 9, .margin = 0.1}};
  struct Row {
    std::size_t active;
    double x, y;
    std::optional<std::size_t> found;
  };
  const Row rows[] = {
      {0, 2, 0.45, 0},
      {0, 2, 0.55, std::nullopt},  // leaving: the run widened by half its width
      {1, 1.7, 0, std::nullopt},
      {1, 2.5, 0.55, 0},  // arriving: 2.4 … 4 m, widened by 0.6 m
      {1, 4.65, 0, std::nullopt},
      {2, 2, 0, std::nullopt},  // the stair of the top storey is never found
  };
  for (const Row& r : rows) {
    house.model.house->active = r.active;
    EXPECT_EQ(stair_at_point(house.model, r.x, r.y), r.found) << r.active << " " << r.x << " " << r.y;
  }
}

}  // namespace
}  // namespace ortval::plan
