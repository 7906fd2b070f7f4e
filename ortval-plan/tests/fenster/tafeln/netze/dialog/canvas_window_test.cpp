// The network canvas: the fitted field, picking by distance, drawing points and segments through clicks
// in a headless frame, refusals that leave the network as it was, and the isometric and riser marks.
#include "ortval-plan/src/fenster/tafeln/netze/dialog/canvas.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/netze/kinds.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::netze;

constexpr float W = 800, H = 600;

struct Canvas {
  plattform::testing::HeadlessWindow headless{ImVec2(W, H)};
  void frame(NetworkEditor& e, const gebaeude::Items& working, const projekt::Book& model) {
    const NetworkCheck check = validate_network(e.network, working, model);
    headless.bare([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(W, H));
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
      ImGui::Begin(
          "Netzplan",
          nullptr,
          ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings);
      show_network_canvas(e, H, working, model, check);
      ImGui::End();
      ImGui::PopStyleVar();
    });
  }
  // A primary click at the screen position, as the user makes it.
  void click(NetworkEditor& e, const gebaeude::Items& working, const projekt::Book& model, ScreenPt at) {
    ImGui::GetIO().MousePos = ImVec2(at.x, at.y);
    frame(e, working, model);
    ImGui::GetIO().MouseDown[0] = true;
    frame(e, working, model);
    ImGui::GetIO().MouseDown[0] = false;
    frame(e, working, model);
  }
};

CanvasLayout layout_of(const NetworkEditor& e, const gebaeude::Items& working, const projekt::Book& model) {
  return network_canvas_layout(e, {0, 0}, W, H, working, model, validate_network(e.network, working, model));
}

ScreenPt screen_of(const CanvasLayout& l, double x, double y) {
  return {static_cast<float>(x * l.scale + l.ox), static_cast<float>(y * l.scale + l.oy)};
}

TEST(NetworkCanvas, DrawingALineByClicksInAnEmptyProject) {
  Canvas canvas;
  const projekt::Book model;
  NetworkEditor e;
  e.drawing = true;
  e.connect_from_selected = true;
  e.current_role = PointRole::source;
  CanvasLayout l = layout_of(e, {}, model);
  EXPECT_EQ(l.header, "EG  ·  1 cm Raster");
  EXPECT_NEAR(l.scale, std::min((H - 54) / 9.0, (W - 58) / 13.0), 1e-9) << "the 12 m × 8 m field";

  canvas.click(e, {}, model, screen_of(l, 2.0, 2.0));
  ASSERT_EQ(e.network.points.size(), 1u);
  EXPECT_EQ(e.network.points.at(1).role, PointRole::source);
  EXPECT_EQ(e.current_role, PointRole::junction);
  EXPECT_EQ(e.selection, 1u);
  EXPECT_EQ(e.status, "Punkt 1 gewählt. Weiterzeichnen oder „Auswahl“ wählen.");

  // Centimetre rounding of the pointer (the toolkit floors its mouse to whole pixels, so the click is
  // handed over directly), and the segment from the earlier point to the new one.
  l = layout_of(e, {}, model);
  network_canvas_click(e, l, screen_of(l, 6.3449, 2.0), model);
  ASSERT_EQ(e.network.points.size(), 2u);
  EXPECT_EQ(e.network.points.at(2).p.x, 6.34);
  ASSERT_EQ(e.network.links.size(), 1u);
  EXPECT_EQ(e.network.links.begin()->second.a, 1u);
  EXPECT_EQ(e.network.links.begin()->second.b, 2u);
  l = layout_of(e, {}, model);
  e.selection.reset();
  network_canvas_click(e, l, screen_of(l, 6.3461, 5.0), model);
  EXPECT_EQ(e.network.points.at(4).p.x, 6.35);
  EXPECT_EQ(e.network.links.size(), 1u) << "a new line starts without a connection";

  // Clicking the selected point itself adds and connects nothing.
  const Network before = e.network;
  l = layout_of(e, {}, model);
  canvas.click(e, {}, model, l.points.back().at);
  EXPECT_EQ(e.network, before);
  EXPECT_EQ(e.selection, 4u);
  EXPECT_EQ(e.status, "Punkt 4 gewählt. Weiterzeichnen oder „Auswahl“ wählen.");

  // A point of another strand is refused; network, selection and fields stay.
  push_network_node(e.network, Medium::power, 2, PointRole::junction, 0, model, 9, 7, 0);
  const Network two = e.network;
  l = layout_of(e, {}, model);
  canvas.click(e, {}, model, l.points.back().at);
  EXPECT_EQ(e.network, two);
  EXPECT_EQ(e.selection, 4u);
  EXPECT_EQ(e.current_strand, 1);
  EXPECT_EQ(e.status, "Zwei Anschlüsse im selben Strang wählen.");

  // A failed integrity check drops the change as well.
  e.network.counter = 1000000000;
  const Network full = e.network;
  e.selection.reset();
  l = layout_of(e, {}, model);
  canvas.click(e, {}, model, screen_of(l, 1, 7));
  EXPECT_EQ(e.network, full);
  EXPECT_EQ(e.status, "Netz zu groß.");

  // Drawing off: an empty spot clears the selection, a point selects it and takes its fields.
  e.drawing = false;
  e.selection = 1;
  canvas.click(e, {}, model, screen_of(l, 1, 7));
  EXPECT_FALSE(e.selection);
  canvas.click(e, {}, model, l.points.back().at);
  EXPECT_EQ(e.selection, l.points.back().id);
  EXPECT_EQ(e.current_strand, 2);
}

TEST(NetworkCanvas, PickingDistancesAndArrows) {
  CanvasLayout l;
  l.segments.push_back({7, {100, 100}, {300, 100}, 0, true, {}});
  l.points.push_back({1, {200, 111}, 0, false});
  l.points.push_back({2, {400, 400}, 0, false});
  const struct {
    ScreenPt at;
    std::optional<std::uint32_t> hit;
  } cases[] = {
      {{200, 100}, 1u},     // 11 px from the point, on the segment: the point wins
      {{150, 112.5f}, 7u},  // 12.5 px from the segment, far from the points
      {{150, 113.5f}, std::nullopt},
      {{80, 100}, std::nullopt},  // beyond the segment's end
      {{411.9f, 400}, 2u},
      {{412.1f, 400}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(network_canvas_hit(l, c.at), c.hit) << c.at.x << " " << c.at.y;
  EXPECT_FALSE(segment_has_arrow({0, 0}, {40, 0}));
  EXPECT_TRUE(segment_has_arrow({0, 0}, {46, 0}));
}

TEST(NetworkCanvas, IsometricViewRisersAndFindings) {
  const auto f = fixtures::house_of(2);
  NetworkEditor e;
  Network& n = e.network;
  push_network_node(n, Medium::supply, 1, PointRole::source, 0, f.model, 2, 2, 2.5);
  push_network_node(n, Medium::supply, 1, PointRole::riser, 0, f.model, 5, 2, 2.5);
  push_network_node(n, Medium::supply, 1, PointRole::open, 1, f.model, 5, 2, 0.3);
  ASSERT_TRUE(connect_network_points(n, 1, 2, f.model));
  ASSERT_TRUE(connect_network_points(n, 2, 3, f.model));

  CanvasLayout plan = layout_of(e, f.working, f.model);
  EXPECT_EQ(plan.walls.size(), 4u);
  EXPECT_EQ(plan.points.size(), 2u);
  ASSERT_EQ(plan.segments.size(), 2u);
  EXPECT_TRUE(plan.segments[0].line);
  EXPECT_FALSE(plan.segments[1].line) << "the riser is a ring around its lower end";
  EXPECT_EQ(plan.segments[1].other_storey, gebaeude::storey_label(f.model, 1));
  EXPECT_EQ(plan.segments[1].a.x, plan.points[1].at.x);
  // Point 3 is an open end: its finding paints it red, whatever its medium.
  e.current_storey = 1;
  CanvasLayout upper = layout_of(e, f.working, f.model);
  ASSERT_EQ(upper.points.size(), 1u);
  EXPECT_EQ(upper.points[0].colour, 0xAE3622u);
  EXPECT_EQ(plan.points[0].colour, medium_colour(Medium::supply));

  e.view = 1;
  e.current_storey = 0;
  CanvasLayout iso = layout_of(e, f.working, f.model);
  EXPECT_EQ(iso.header, "Isometrie · alle Geschosse");
  EXPECT_EQ(iso.walls.size(), 8u);
  EXPECT_EQ(iso.points.size(), 3u);
  for (const auto& s : iso.segments) EXPECT_TRUE(s.line);
  EXPECT_LT(iso.points[2].at.y, iso.points[1].at.y) << "the upper storey stands higher on the screen";

  // Clicks in 3D select but never add, even while drawing.
  Canvas canvas;
  e.drawing = true;
  canvas.click(e, f.working, f.model, {5, 5});
  EXPECT_EQ(e.network.points.size(), 3u);
  EXPECT_FALSE(e.selection);
  canvas.click(e, f.working, f.model, iso.points[2].at);
  EXPECT_EQ(e.selection, 3u);
  EXPECT_EQ(e.current_storey, 1u);
}

}  // namespace
