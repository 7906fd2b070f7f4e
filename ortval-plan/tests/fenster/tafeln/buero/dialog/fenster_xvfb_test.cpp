// The office settings window and the keyboard help in a real window on the software adapter: one frame
// each, read back as PNG, shows the accent-coloured tabs and change lines, and the table headings.
#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/window_frames.hpp"
#include "ortval-plan/src/fenster/tafeln/buero/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/buero/hilfe/hilfe.hpp"

namespace {
using plattform::testing::Frames;
using namespace ortval;

// Pixels of the accent hue, also where text edges blend it with the white ground.
std::size_t accent_pixels(const plattform::bild::Image& shot) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < shot.rgba.size(); i += 4) {
    const int r = shot.rgba[i], g = shot.rgba[i + 1], b = shot.rgba[i + 2];
    if (b - r > 60 && g - r > 50) ++n;
  }
  return n;
}

// Draws `body` for six frames, then captures one and reads it back through a PNG file.
plattform::bild::Image shot_of(const char* name, const std::function<void()>& body) {
  std::optional<plattform::bild::Image> shot;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Büro";
  options.width = 1280;
  options.height = 800;
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<Frames>([&](int frame) {
          if (frame == 6) {
            shot = plattform::fenster::capture_framebuffer();
            return plattform::fenster::request_close();
          }
          body();
        });
      });
  EXPECT_TRUE(ok) << ok.error().text;
  if (!shot) return {};
  const ortval::test_files::TempFolder folder("ortval-buero");
  const auto path = folder / (std::string(name) + ".png");
  EXPECT_TRUE(plattform::bild::write_png(path, *shot));
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove(path);
  auto back = plattform::bild::decode_png(bytes);
  EXPECT_TRUE(back) << (back ? "" : back.error().text);
  return back ? *back : plattform::bild::Image{};
}

TEST(OfficeWindows, OfficeSettingsAndKeyHelpPainted) {
  buero::OfficeDialogState d;
  d.open = true;
  buero::apply_region_preset(d.meta, d.office, 1);  // four change lines in the accent colour
  const auto office = shot_of("buero", [&] {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({1280, 800});
    ImGui::Begin("Bürovorlagen", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    buero::show_office_templates_window(d, {});
    ImGui::End();
  });
  EXPECT_GT(accent_pixels(office), 500u);

  bool open = true;
  const auto help = shot_of("hilfe", [&] { buero::show_help_overlay(open, true); });
  EXPECT_TRUE(open);
  EXPECT_GT(accent_pixels(help), 200u);  // the two table headings
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
