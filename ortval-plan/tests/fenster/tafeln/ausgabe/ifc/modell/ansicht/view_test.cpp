// The reference model view in headless frames: rendered once per change, a click picks a body or clears the
// selection, a double click resets the camera without picking, drags turn and pan, the wheel zooms within
// its limits; the picture sizes and the pick pixel at the edges.
#include "ortval-plan/src/fenster/tafeln/ausgabe/ifc/modell/ansicht/view.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "Grundlage/jobs/runner.hpp"

#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/referenzen/beispiel/self_check.hpp"

namespace {
using namespace ortval::ifc;
using namespace ortval::ausgabe;

IfcModel one_box() {
  IfcModel m;
  IfcBody b;
  b.class_ = "IFCWALL";
  const Corner lo{0, 0, 0}, hi{4, 1, 3};
  auto c = [&](int i) { return Corner{i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]}; };
  const int faces[6][4] = {
      {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    b.triangles.push_back({c(f[0]), c(f[1]), c(f[2])});
    b.triangles.push_back({c(f[0]), c(f[2]), c(f[3])});
  }
  b.min = lo;
  b.max = hi;
  m.bodies = {b};
  return m;
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(800, 600), "Ausgabeprüfung", ImVec2(700, 500), 0};
  ReferenceViewState state;
  ImVec2 origin;
  void frame() {
    headless.frame([&] {
      origin = ImGui::GetCursorScreenPos();
      lay_out_reference_view_row(660, 200, 400, state, [] { ImGui::TextUnformatted("Körperliste"); });
    });
  }
  void move(float x, float y) {
    ImGui::GetIO().MousePos = ImVec2(origin.x + x, origin.y + y);
    frame();
  }
  void button(int b, bool down) {
    ImGui::GetIO().MouseDown[b] = down;
    frame();
  }
  void click(float x, float y) {
    move(x, y);
    button(0, true);
    button(0, false);
  }
  void drag(int b, float dx, float dy) {
    button(b, true);
    const ImVec2 p = ImGui::GetIO().MousePos;
    ImGui::GetIO().MousePos = ImVec2(p.x + dx, p.y + dy);
    frame();
    button(b, false);
  }
};

TEST(ReferenceView, RendersOnChangePicksAndNavigates) {
  Frames f;
  f.state.model = one_box();
  f.state.camera.yaw = 0;
  f.state.camera.pitch = 1.56;
  f.frame();
  ASSERT_TRUE(f.state.cache);
  EXPECT_EQ(f.state.drawn_count, 1u);
  // 660 − 200 − spacing points wide, 1.6 pixels per point.
  const float width = reference_view_width(660, 200);
  EXPECT_EQ(f.state.cache->width, std::size_t(width * 1.6f));
  const std::int32_t* picture = f.state.cache->index.data();
  const std::uint64_t repaints = plattform::fenster::repaint_requests();
  f.frame();
  EXPECT_EQ(f.state.cache->index.data(), picture);              // nothing changed, nothing rendered
  EXPECT_EQ(plattform::fenster::repaint_requests(), repaints);  // nor asked for another frame

  // A pick asks for the next frame, whose picture shows the selection.
  f.click(width / 2, 200);
  EXPECT_EQ(f.state.camera.selected, std::optional<std::size_t>(0));
  EXPECT_GT(plattform::fenster::repaint_requests(), repaints);
  f.state.adoption_confirm = true;
  f.click(5, 5);
  EXPECT_EQ(f.state.camera.selected, std::nullopt);
  EXPECT_FALSE(f.state.adoption_confirm);

  // Turning and panning follow the pointer; pitch stays within its limits.
  f.move(100, 100);
  f.drag(0, 40, 0);
  EXPECT_NEAR(f.state.camera.yaw, 0.009 * 40, 1e-9);
  f.drag(0, 0, 400);
  EXPECT_DOUBLE_EQ(f.state.camera.pitch, 1.56);
  f.move(100, 100);
  f.drag(1, 46, 40);
  EXPECT_NEAR(f.state.camera.pan_x, 46 / width, 1e-6);
  EXPECT_NEAR(f.state.camera.pan_y, 40 / 400.0, 1e-6);
  EXPECT_EQ(f.state.camera.selected, std::nullopt);  // a drag never picks

  // The wheel zooms, never beyond 8 or below 0.25.
  for (int k = 0; k < 40; ++k) {
    ImGui::GetIO().MouseWheel = 5;
    f.frame();
  }
  EXPECT_DOUBLE_EQ(f.state.camera.zoom, 8.0);
  for (int k = 0; k < 40; ++k) {
    ImGui::GetIO().MouseWheel = -5;
    f.frame();
  }
  EXPECT_DOUBLE_EQ(f.state.camera.zoom, 0.25);

  // A double click resets the camera and picks nothing.
  f.click(width / 2, 200);
  f.button(0, true);
  f.button(0, false);
  EXPECT_DOUBLE_EQ(f.state.camera.yaw, -0.62);
  EXPECT_DOUBLE_EQ(f.state.camera.pitch, 0.51);
  EXPECT_DOUBLE_EQ(f.state.camera.zoom, 1.0);
  EXPECT_EQ(f.state.camera.pan_x, 0.0f);

  reset_reference_view(f.state);
  EXPECT_FALSE(f.state.cache);
  EXPECT_TRUE(f.state.model);
}

TEST(ReferenceView, PictureSizeAndPickPixel) {
  using Size = std::pair<std::size_t, std::size_t>;
  EXPECT_EQ(reference_picture_size(500, 400, false), (Size{800, 640}));
  EXPECT_EQ(reference_picture_size(500, 400, true), (Size{360, 288}));
  EXPECT_EQ(reference_picture_size(2000, 2000, false), (Size{1024, 1024}));
  EXPECT_EQ(reference_picture_size(1, 1, false), (Size{2, 2}));
  EXPECT_EQ(reference_pick_pixel(500, 400, 100, 0, 400, 400, 640, 640), (Size{639, 639}));  // the far edges
  EXPECT_EQ(reference_pick_pixel(50, -3, 100, 0, 400, 400, 640, 640), (Size{0, 0}));
  EXPECT_EQ(reference_pick_pixel(300, 200, 100, 0, 400, 400, 640, 640), (Size{320, 320}));
  plattform::testing::HeadlessWindow gui({300, 200});
  EXPECT_EQ(reference_view_width(150, 100), 100.0f);
}

// The loader of the view: a new file resets the view and reads on the runner; a file of spaces alone shows
// the spaces; a message becomes the error; a job without a result and "Entfernen" leave no model.
TEST(ReferenceView, LoadsResetAndRemoval) {
  auto finish = [](ReferenceViewState& s) {
    while (!poll_ifc_preview_load(s)) {
      grundlage::job_runner().take_finished();
      std::this_thread::yield();
    }
  };
  ReferenceViewState s;
  s.camera.yaw = 1;
  s.camera.selected = 3;
  s.camera.filter = 2;
  s.error = "alt";
  start_ifc_preview_load(grundlage::job_runner(), s, ortval::referenzen::geometry_fixture_a());
  EXPECT_EQ(s.camera, ReferenceCamera{});
  EXPECT_EQ(s.error, "");
  const auto first = s.load.cancel_flag();
  ASSERT_TRUE(first);
  start_ifc_preview_load(
      grundlage::job_runner(), s, ortval::referenzen::geometry_fixture_a());  // replaces the running load
  EXPECT_TRUE(first->cancelled);
  ASSERT_TRUE(s.load);
  EXPECT_FALSE(s.load.cancel_flag()->cancelled);
  finish(s);
  ASSERT_TRUE(s.model) << s.error;
  EXPECT_EQ(s.model->bodies.size(), 7u);  // four walls, slab, window and space
  EXPECT_EQ(s.camera.filter, 0u);

  // Only the space: every line of the walls, slab, opening and window and their containment left out.
  std::string spaces;
  std::istringstream lines(ortval::referenzen::geometry_fixture_a());
  for (std::string line; std::getline(lines, line);) {
    const bool dropped = line.size() > 3 && line[0] == '#' &&
                         std::isdigit(static_cast<unsigned char>(line[1])) &&
                         std::stoi(line.substr(1)) >= 18 && std::stoi(line.substr(1)) <= 88;
    if (!dropped) spaces += line + "\n";
  }
  start_ifc_preview_load(grundlage::job_runner(), s, spaces);
  EXPECT_FALSE(s.model);
  finish(s);
  ASSERT_TRUE(s.model) << s.error;
  EXPECT_EQ(s.camera.filter, 3u);

  start_ifc_preview_load(grundlage::job_runner(), s, "kein IFC");
  finish(s);
  EXPECT_FALSE(s.model);
  EXPECT_NE(s.error, "");

  // A job that ended by an exception and left nothing.
  auto thrown = grundlage::job_runner().start(
      "IFC-Geometrie", []() -> IfcModelOutcome { throw std::runtime_error("kein Ergebnis"); });
  ASSERT_TRUE(thrown);
  s.load = std::move(*thrown);
  finish(s);
  EXPECT_EQ(s.error, "3D-Ladevorgang abgebrochen.");
  EXPECT_FALSE(s.load);

  start_ifc_preview_load(grundlage::job_runner(), s, ortval::referenzen::geometry_fixture_a());
  finish(s);
  ASSERT_TRUE(s.model);
  s.camera.zoom = 4;
  remove_reference_model(s);
  EXPECT_FALSE(s.model);
  EXPECT_EQ(s.camera, ReferenceCamera{});
  start_ifc_preview_load(grundlage::job_runner(), s, ortval::referenzen::geometry_fixture_a());
  const auto running = s.load.cancel_flag();
  ASSERT_TRUE(running);
  remove_reference_model(s);  // while it reads
  EXPECT_TRUE(running->cancelled);
  EXPECT_FALSE(s.load);
  EXPECT_TRUE(grundlage::job_runner().stop(std::chrono::seconds(30)));  // the replaced loads have run out
}

}  // namespace
