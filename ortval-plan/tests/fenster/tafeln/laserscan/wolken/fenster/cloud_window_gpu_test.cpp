// The point-cloud window as a user meets it, on Mesa's software adapter: a scan imported into point tiles,
// drawn on the GPU through the 3D view's shared GPU state, two points picked with the pointer, their
// distance shown, and the picture saved.
#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/fenster/fenster.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan;
namespace fenster = plattform::fenster;
namespace fs = std::filesystem;

// Runs the point-cloud window in a native window and operates it by a script counted in frames.
// The test imports a small generated scan and hands a Seen record to the probe, whose update draws
// the window and moves and presses the pointer, and whose after_render takes the picture and
// closes. The assertions run once the window loop has returned, on what Seen still holds. The GL
// driver call must come before any window, so it runs in this constant's initialiser, where the
// comma operator supplies the value.
[[maybe_unused]] const bool gl_driver_kept = (plattform::testing::keep_gl_driver_loaded(), true);
fs::path output_folder;

// Owned by the test and only referenced by the probe, so the window state, picture and counters
// outlive the app.
struct Seen {
  std::unique_ptr<CloudWindowState> window;
  std::optional<plattform::bild::Image> picture;
  int frames = 0, shown_at = -1, step = 0;
  bool gpu = false;
  ImVec2 scale{1, 1};
  std::uint64_t painted = 0, uploads = 0;
};

class CloudProbe : public fenster::App {
 public:
  explicit CloudProbe(Seen& s) : s_(s) {}
  void update(ImGuiContext* gui) override {
    ++s_.frames;
    // The script advances one step per frame, so frames must keep coming without any input.
    fenster::request_repaint_after(std::chrono::milliseconds(0));
    s_.gpu = gpu::load_shared_gpu_state(gui).has_value();
    s_.scale = ImGui::GetIO().DisplayFramebufferScale;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(900, 700));
    ImGui::Begin("Punktwolke", nullptr, ImGuiWindowFlags_NoDecoration);
    CloudWindowState& w = *s_.window;
    grundlage::job_runner().take_finished();  // the editor frame's round before drawing
    show_point_cloud_window(w, 860, 600);
    ImGui::End();
    // Ends a run whose import never finishes; the picture then stays empty and the test fails
    // instead of hanging.
    if (s_.frames > 3000) return fenster::request_close();
    // The first frame with a view only notes its number; step 0 falls on the next one, so the
    // projection used for aiming comes from a window drawn with its view.
    if (!w.view || s_.shown_at < 0) {
      if (w.view) s_.shown_at = s_.frames;
      return;
    }
    // The pointer goes to a point, presses, waits a frame for the release, then the second point.
    auto at = [&](const std::array<double, 3>& p) {
      const auto [x, y] = cloud_point_to_screen(w.last_projection, p);
      fenster::move_pointer(x + 1, y + 1);
    };
    switch (s_.step++) {
      case 2:
        at({0.8, 0.8, 0.08});
        break;
      case 4:
        fenster::press_primary();
        break;
      case 8:
        at({3.2, 2.4, 0.28});
        break;
      case 10:
        fenster::press_primary();
        break;
      // Counters are read one frame before the capture: this frame leaves step at 17, the next
      // raises it to 18, which after_render waits for.
      case 16:
        s_.painted = w.view->stats->painted_frames.load();
        s_.uploads = w.view->stats->tile_uploads.load();
        break;
      default:
        break;
    }
  }
  void after_render() override {
    if (s_.step == 18) {
      s_.picture = fenster::capture_framebuffer();
      fenster::request_close();
    }
  }

 private:
  Seen& s_;
};

TEST(CloudWindowGpu, ImportedDrawnPickedAndSaved) {
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-wolke-gpu");
  std::ostringstream xyz;
  // A tilted grid of 41 × 31 points. Both picked positions are grid points: i = 32, j = 24 gives
  // 3.2, 2.4 and 56 * 0.005 = 0.28.
  for (int i = 0; i <= 40; ++i)
    for (int j = 0; j <= 30; ++j)
      xyz << i * 0.1 << ' ' << j * 0.1 << ' ' << (i + j) * 0.005 << " 210 40 30\n";
  auto scan = open_scan_source(memory_scan_source("Platte.xyz", xyz.str()),
                               duzurazoruz::wolke::PointUnit::metre,
                               grundlage::new_cancel_flag());
  ASSERT_TRUE(scan) << scan.error().text;
  Seen seen;
  seen.window = open_scan_cloud_window(*scan, 0, dir.string(), false);
  fenster::WindowOptions options;
  options.title = "Punktwolke";
  options.width = 960;
  options.height = 740;
  auto ok = fenster::run_native_window(
      options, [&](const fenster::CreationContext& c) -> grundlage::Result<std::unique_ptr<fenster::App>> {
        // Stored before the probe exists, because its update looks the state up in the same GUI
        // context; without a GPU, seen.gpu stays false.
        if (c.gpu)
          gpu::store_shared_gpu_state(
              c.gui, raum::SharedGpuState{raum::gpu::default_max_buffer_size, false, c.gpu->software});
        return std::make_unique<CloudProbe>(seen);
      });
  ASSERT_TRUE(ok) << ok.error().text;
  const CloudWindowState& w = *seen.window;
  ASSERT_TRUE(w.view) << w.message.value_or("");
  EXPECT_TRUE(seen.gpu);
  EXPECT_FALSE(point_gpu_failure()) << *point_gpu_failure();
  ASSERT_TRUE(w.measuring.a && w.measuring.b) << w.measuring.status;
  // The pointer stood one unit off, so exact coordinates show that the pick returns the scan's
  // point, not the pointer's position.
  EXPECT_DOUBLE_EQ(w.measuring.a->x, 0.8);
  EXPECT_DOUBLE_EQ(w.measuring.b->y, 2.4);
  EXPECT_GT(seen.painted, 10u);
  EXPECT_GE(seen.uploads, 1u);
  ASSERT_TRUE(seen.picture);
  if (!output_folder.empty()) {
    fs::create_directories(output_folder);
    ASSERT_TRUE(plattform::bild::write_png(output_folder / "Punktwolke_GPU.png", *seen.picture));
  }
  // The scan's red points fill a good part of the view.
  const auto& img = *seen.picture;
  std::size_t red = 0;
  for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4)
    red += img.rgba[i] > 170 && img.rgba[i + 1] < 80 && img.rgba[i + 2] < 80;
  EXPECT_GT(red, 5000u);
  // The window state goes before the folder it was opened on is deleted.
  seen.window.reset();
  fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already removed its own flags, so the first argument left is the picture
  // folder; without one no file is written.
  if (argc > 1) output_folder = argv[1];
  return RUN_ALL_TESTS();
}
