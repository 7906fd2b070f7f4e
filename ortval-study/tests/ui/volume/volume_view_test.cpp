// The 3D volume view: the turn by dragging, the faces drawn for a cut, the values of both field sources, the
// hover label and the pointer picks.
#include "ortval-study/src/ui/volume/volume_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "Plattform/gui/headless.hpp"
#include "ortval-study/src/ui/style/style.hpp"

namespace studie::ui {
namespace {

// nx × ny × nz cells, each valued by its index.
VolumeGrid numbered(std::size_t nx, std::size_t ny, std::size_t nz) {
  VolumeGrid g;
  for (int a = 0; a < 3; ++a) {
    const std::size_t n = a == 0 ? nx : a == 1 ? ny : nz;
    for (std::size_t i = 0; i <= n; ++i) g.nodes[a].push_back(0.1 * double(i) * (a + 1));
  }
  for (std::size_t j = 0; j < nx * ny * nz; ++j) g.values.push_back(double(j));
  return g;
}

TEST(VolumeView, DraggingTurnsAndWrapsTheAngle) {
  const double turn = 2 * std::numbers::pi;
  const std::tuple<double, float, double> cases[] = {{0.58, 100, 1.58},
                                                     {0.58, 0, 0.58},
                                                     {6.2, 100, 7.2 - turn},
                                                     {0.2, -100, 0.2 - 1 + turn},
                                                     {0, 628.3185307f, 0}};
  for (const auto& [yaw, dx, want] : cases) {
    const double got = orbit_yaw(yaw, dx);
    EXPECT_NEAR(got, want, 1e-5) << yaw << " " << dx;
    EXPECT_GE(got, 0);
    EXPECT_LT(got, turn);
  }
}

TEST(VolumeView, FacesOfTheCutLayersOnlyWithTheSidesTowardsTheViewer) {
  const VolumeGrid g = numbered(3, 2, 10);
  const ImVec2 lo(0, 0), hi(800, 500);
  const auto faces = volume_faces(lo, hi, g, 1, default_volume_yaw);
  ASSERT_EQ(faces.size(), 3u * 2 + 2u * 2 + 3u * 2);  // nx(k + 1) + ny(k + 1) + nx·ny
  for (std::size_t f = 0; f < faces.size(); ++f) {
    EXPECT_LT(faces[f].cell, 12u) << "layers 2 … 9 are cut away";
    EXPECT_EQ(faces[f].pickable, f >= 10);
    EXPECT_FLOAT_EQ(faces[f].opacity, f < 6 ? 0.9f : f < 10 ? 0.78f : 1.0f);
  }
  // Seen at 0.58 rad the last Y row and the last X column face the viewer; turned by π the first ones.
  EXPECT_EQ(faces[0].cell, 3u);   // (0, 1, 0)
  EXPECT_EQ(faces[6].cell, 2u);   // (2, 0, 0)
  EXPECT_EQ(faces[10].cell, 6u);  // top of layer 1: (0, 0, 1)
  const auto turned = volume_faces(lo, hi, g, 1, default_volume_yaw + std::numbers::pi);
  EXPECT_EQ(turned[0].cell, 0u);
  EXPECT_EQ(turned[6].cell, 0u);
  // The top layer shows the whole box; a layer beyond it counts as the top.
  EXPECT_EQ(volume_faces(lo, hi, g, 99, 0.58).size(), 3u * 10 + 2u * 10 + 6);
  // Higher cells are drawn higher on the screen.
  const auto low = volume_faces(lo, hi, g, 0, 0.58), high = volume_faces(lo, hi, g, 9, 0.58);
  EXPECT_LT(high.back().quad[0].y, low.back().quad[0].y);
  EXPECT_TRUE(volume_faces(lo, hi, VolumeGrid{}, 0, 0.58).empty());
}

TEST(VolumeView, ValuesOfBothSourcesAndTheHoverLabel) {
  records::Field3 f;
  f.axes = {std::vector<double>{0, 0.1, 0.3}, {0, 1}, {0, 1}};
  f.t = {20, 10};
  f.conductivity = {0.5, 2};
  records::Fabric fabric;
  fabric.inside = 20, fabric.outside = 0, fabric.rsi = 0.13, fabric.rse = 0.04;
  EXPECT_EQ(*field_volume_grid(f, fabric, 0).values[1], 10);
  EXPECT_EQ(*field_volume_grid(f, fabric, 1).values[1], 2);
  const VolumeGrid flux = field_volume_grid(f, fabric, 2);
  ASSERT_EQ(flux.values.size(), 2u);
  EXPECT_TRUE(flux.values[0].has_value());
  f.t.pop_back();  // values that do not fit the grid: nothing to draw
  EXPECT_EQ(field_volume_grid(f, fabric, 0).cells(0), 0u);

  records::Frame frame;
  frame.fields = {records::Field{21, 60, 1.5}, std::nullopt, records::Field{19, 80, 3}};
  const std::array<std::vector<double>, 3> nodes = {std::vector<double>{0, 1, 2, 3}, {0, 1}, {0, 1}};
  const VolumeGrid rh = hygro_volume_grid(nodes, frame, 1);
  EXPECT_EQ(rh.values, (std::vector<std::optional<double>>{60.0, std::nullopt, 80.0}));
  EXPECT_EQ(*hygro_volume_grid(nodes, frame, 2).values[2], 3);
  EXPECT_FALSE(hygro_volume_grid(nodes, frame, 3).values[0]);

  EXPECT_EQ(volume_hover_text(0, 0, 0, 20.54, 1, "°C"), "X 1 · Y 1 · Z 1   20,5 °C");
  EXPECT_EQ(volume_hover_text(2, 1, 3, std::nullopt, 1, "%"), "X 3 · Y 2 · Z 4   – %");
}

TEST(VolumeView, PointerTurnsPicksAndHovers) {
  plattform::gui::HeadlessGui gui{1000, 800};
  VolumeGrid g = numbered(4, 3, 5);
  g.values[4 * 3 * 2 + 5].reset();  // a void cell in layer 2
  std::uint64_t layer = 2, cell = 99;
  double yaw = default_volume_yaw;
  std::optional<VolumeHover> hover;
  bool void_drawn = false;
  const ImVec2 lo(20, 20), hi(820, 620);
  ImGuiIO& io = ImGui::GetIO();
  const auto frame = [&](std::chrono::duration<double> step = std::chrono::milliseconds(16)) {
    gui.begin_frame(step);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1000, 800));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
    paint_volume(lo, hi, g, layer, cell, hover, yaw, "Temperatur", "°C", 1);
    const ImDrawList* list = ImGui::GetWindowDrawList();
    void_drawn = std::any_of(list->VtxBuffer.begin(), list->VtxBuffer.end(), [](const ImDrawVert& v) {
      return v.col == rgb(235, 240, 245);
    });
    ImGui::End();
    gui.end_frame();
  };
  io.MousePos = ImVec2(5, 790);
  frame();
  EXPECT_EQ(cell, 11u);  // clamped to the layer's last cell
  EXPECT_TRUE(void_drawn);
  EXPECT_FALSE(hover);

  // The centre of the top face of cell (1, 2) in layer 2.
  const auto faces = volume_faces(lo, hi, g, layer, yaw);
  const auto face = std::find_if(
      faces.begin(), faces.end(), [](const VolumeFace& f) { return f.pickable && f.cell == 24 + 9; });
  ASSERT_NE(face, faces.end());
  const ImVec2 at((face->quad[0].x + face->quad[2].x) / 2, (face->quad[0].y + face->quad[2].y) / 2);
  io.MousePos = at;
  frame();
  frame();
  ASSERT_TRUE(hover);
  EXPECT_EQ(hover->cell, 9u);
  EXPECT_EQ(hover->value, 33.0);
  io.MouseDown[0] = true;
  frame();
  io.MouseDown[0] = false;
  frame();
  EXPECT_EQ(cell, 9u);
  EXPECT_NEAR(yaw, default_volume_yaw, 1e-12);

  // A drag of 100 points turns the box by 1 rad and picks nothing.
  frame(std::chrono::seconds(1));  // not a double click
  io.MouseDown[0] = true;
  frame();
  for (int step = 0; step < 4; ++step) {
    io.MousePos.x += 25;
    frame();
  }
  io.MouseDown[0] = false;
  frame();
  EXPECT_NEAR(yaw, default_volume_yaw + 1, 1e-5);
  EXPECT_EQ(cell, 9u);

  // A double click turns it back.
  frame(std::chrono::seconds(1));
  for (int click = 0; click < 2; ++click) {
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
  }
  EXPECT_NEAR(yaw, default_volume_yaw, 1e-12);

  layer = 40;
  frame();
  EXPECT_EQ(layer, 4u);
}

}  // namespace
}  // namespace studie::ui
