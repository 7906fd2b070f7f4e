// The colour scale of field maps and sections through a heat-bridge field.
#include "ortval-study/src/ui/plots/field_map.hpp"

#include <gtest/gtest.h>

namespace studie::ui {
namespace {

TEST(FieldMap, ColourScaleStopsAndBetween) {
  const struct {
    double t;
    ImU32 colour;
  } cases[] = {{0, IM_COL32(29, 60, 108, 255)},
               {1, IM_COL32(167, 56, 42, 255)},
               {0.3, IM_COL32(54, 159, 172, 255)},
               {0.5, IM_COL32(165, 205, 164, 255)},
               {-2, IM_COL32(29, 60, 108, 255)},
               {7, IM_COL32(167, 56, 42, 255)}};
  for (const auto& c : cases) EXPECT_EQ(field_map_colour(c.t), c.colour) << c.t;
}

// A 2 × 3 × 4 field whose temperature is its own cell index.
records::Field3 numbered_field() {
  records::Field3 f;
  f.axes = {std::vector<double>{0, 0.1, 0.3}, {0, 1, 2, 3}, {0, 0.5, 1, 1.5, 2}};
  for (std::size_t j = 0; j < 24; ++j) {
    f.t.push_back(double(j));
    f.conductivity.push_back(0.5);
  }
  return f;
}

TEST(FieldMap, SectionsCutAlongEachPlaneAndMoveOutOfRangeIndicesToTheMiddle) {
  const records::Field3 f = numbered_field();
  records::Fabric fabric;
  const struct {
    int plane;
    std::size_t columns, rows, slices;
    char axis;
    std::uint64_t slice;
    std::vector<double> first_cells;  // in-plane cells 0, 1 and columns
  } cases[] = {
      {0, 2, 3, 4, 'Z', 1, {6, 7, 8}},   // z = 1: cells (ny·1 + j)·nx + i
      {1, 2, 4, 3, 'Y', 2, {4, 5, 10}},  // y = 2: rows run along z
      {2, 3, 4, 2, 'X', 1, {1, 3, 7}},   // x = 1: columns run along y
      {9, 2, 3, 4, 'Z', 1, {6, 7, 8}},   // unknown planes are XY
  };
  for (const auto& c : cases) {
    std::uint64_t slice = c.slice, cell = 0;
    const FieldSlice s = bridge_field_slice(f, fabric, BridgeQuantity::temperature, c.plane, slice, cell);
    EXPECT_EQ(s.columns, c.columns) << c.plane;
    EXPECT_EQ(s.rows, c.rows) << c.plane;
    EXPECT_EQ(s.slices, c.slices) << c.plane;
    EXPECT_EQ(s.axis, c.axis);
    ASSERT_EQ(s.cells.size(), c.columns * c.rows);
    EXPECT_EQ(*s.cells[0], c.first_cells[0]) << c.plane;
    EXPECT_EQ(*s.cells[1], c.first_cells[1]) << c.plane;
    EXPECT_EQ(*s.cells[c.columns], c.first_cells[2]) << c.plane;
  }
  std::uint64_t slice = 40, cell = 99;
  const FieldSlice middle = bridge_field_slice(f, fabric, BridgeQuantity::conductivity, 0, slice, cell);
  EXPECT_EQ(slice, 2u);
  EXPECT_EQ(cell, 3u);
  EXPECT_EQ(*middle.cells[0], 0.5);
  EXPECT_EQ(middle.geometry.x, f.axes[0]);
}

TEST(FieldIsolines, LevelsCrossAGradientWhereItHasTheirValueAndSkipEdgesWithoutValues) {
  // Values rise by 7 per column: level m lies at m, a seventh of the way per unit between the centres.
  const std::vector<double> x{0, 1, 2}, y{0, 1, 2, 3};
  const ImVec2 lo(0, 0), hi(200, 300);
  std::vector<std::optional<double>> cells;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) cells.push_back(7.0 * c);
  const auto segments = isotherm_segments(lo, hi, cells, x, y);
  ASSERT_EQ(segments.size(), 12u);  // six levels, two squares each
  for (const auto& seg : segments) {
    const float at = 50 + 100.f * float(seg.level) / 7;
    EXPECT_NEAR(seg.a.x, at, 1e-3);
    EXPECT_NEAR(seg.b.x, at, 1e-3);
    EXPECT_NE(seg.a.y, seg.b.y);
  }
  // The lower square loses a corner: its one remaining crossing makes no segment.
  cells[0].reset();
  EXPECT_EQ(isotherm_segments(lo, hi, cells, x, y).size(), 6u);
  // Three corners whose two edges with values both cross still draw; a flat field draws nothing.
  const std::vector<std::optional<double>> corner{0.0, 7.0, std::nullopt, 0.0};
  EXPECT_EQ(isotherm_segments(lo, hi, corner, {0, 1, 2}, {0, 1, 2}).size(), 6u);
  EXPECT_TRUE(isotherm_segments(lo, hi, std::vector<std::optional<double>>(6, 1.0), x, y).empty());
  EXPECT_TRUE(isotherm_segments(lo, hi, cells, {0}, y).empty());

  // Centres on uneven nodes, Y upwards.
  const ImVec2 c = cell_centre_on_screen(ImVec2(10, 20), ImVec2(110, 220), {0, 1, 4}, {0, 2}, 1, 0);
  EXPECT_FLOAT_EQ(c.x, 72.5f);
  EXPECT_FLOAT_EQ(c.y, 120.f);
}

}  // namespace
}  // namespace studie::ui
