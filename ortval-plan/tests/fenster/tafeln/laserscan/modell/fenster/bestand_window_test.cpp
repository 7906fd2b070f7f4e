// The "Bestand aus Laserscan" window of the scanned room in a real window under a virtual display: the
// derivation page with its run plan and then the wall view, each captured as a picture and found painted.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>

#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/seiten.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/daten/laserscan/scanned_room.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;
namespace fenster = plattform::fenster;

[[maybe_unused]] const bool gl_driver_kept = (plattform::testing::keep_gl_driver_loaded(), true);
std::filesystem::path output_folder;

struct Seen {
  std::optional<plattform::bild::Image> plan, wall;
  int frames = 0;
};

class AsBuiltProbe : public fenster::App {
 public:
  AsBuiltProbe(Seen& seen, AsBuiltWindow& window, app::EditorState& state)
      : s_(seen), w_(window), state_(state) {}
  void update(ImGuiContext*) override {
    ++s_.frames;
    fenster::request_repaint_after(std::chrono::milliseconds(0));
    if (s_.frames == 6) w_.tool.page = ToolPage::wall;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1000, 720));
    ImGui::Begin("Bestand aus Laserscan", nullptr, ImGuiWindowFlags_NoDecoration);
    show_asbuilt_window(w_, 980, 560, state_, host_);
    ImGui::End();
    if (s_.frames > 200) fenster::request_close();
  }
  void after_render() override {
    if (s_.frames == 4) s_.plan = fenster::capture_framebuffer();
    if (s_.frames == 9) {
      s_.wall = fenster::capture_framebuffer();
      fenster::request_close();
    }
  }

 private:
  Seen& s_;
  AsBuiltWindow& w_;
  app::EditorState& state_;
  AsBuiltHost host_;
};

// Pixels of a colour, within `tolerance` steps of it.
std::size_t count_colour(const plattform::bild::Image& img, std::array<int, 3> c, int tolerance = 6) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4)
    if (std::abs(img.rgba[i] - c[0]) < tolerance && std::abs(img.rgba[i + 1] - c[1]) < tolerance &&
        std::abs(img.rgba[i + 2] - c[2]) < tolerance)
      ++n;
  return n;
}

TEST(AsBuiltWindowOnScreen, DerivationPageAndWallViewArePainted) {
  const auto& scanned = raumprobe::scanned_room();
  app::EditorState state;
  app::install_project(state, {}, projekt::default_book(), "Bestand");
  auto bundle = std::make_shared<const Bundle>(derive_scan_model(scanned.finding, {}, scanned.link).value());
  auto points = verify_scan_original_for_element(*bundle, scanned.scan.source, nullptr).value();
  auto witnesses =
      std::make_shared<const WitnessMap>(group_witness_points(points, check_scan_bundle(*bundle).value()));
  AsBuiltWindow window;
  window.derivation =
      std::make_unique<Derivation>(begin_derivation(state.document, scanned.link, bundle, witnesses).value());

  Seen seen;
  fenster::WindowOptions options;
  options.title = "Bestand aus Laserscan";
  options.width = 1000;
  options.height = 720;
  auto ok = fenster::run_native_window(
      options, [&](const fenster::CreationContext&) -> grundlage::Result<std::unique_ptr<fenster::App>> {
        return std::make_unique<AsBuiltProbe>(seen, window, state);
      });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_TRUE(seen.plan);
  ASSERT_TRUE(seen.wall);
  if (!output_folder.empty()) {
    std::filesystem::create_directories(output_folder);
    ASSERT_TRUE(plattform::bild::write_png(output_folder / "Bestand_Grundriss.png", *seen.plan));
    ASSERT_TRUE(plattform::bild::write_png(output_folder / "Bestand_Wandansicht.png", *seen.wall));
  }
  // The dark drawing fills most of the page; the run plan shows cyan inner edges, the wall view grey-blue
  // witness points and its white outline.
  for (const auto* img : {&*seen.plan, &*seen.wall})
    EXPECT_GT(count_colour(*img, {16, 27, 44}), std::size_t(img->width * img->height) / 5);
  // The thin inner edges are blended at fractional positions beside the tool panel.
  EXPECT_GT(count_colour(*seen.plan, {67, 213, 230}, 20), 300u);
  EXPECT_GT(count_colour(*seen.wall, {120, 153, 177}), 2000u);
  EXPECT_GT(count_colour(*seen.wall, {255, 255, 255}), 500u);
  EXPECT_LT(count_colour(*seen.plan, {120, 153, 177}) * 4, count_colour(*seen.wall, {120, 153, 177}));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) output_folder = argv[1];
  return RUN_ALL_TESTS();
}
