// The window tour in the program itself under a virtual display, at a pixel density of 1.5: the window is
// held at 1440 × 900 points, and every capture measures 2160 × 1350 pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "Plattform/bild/png.hpp"
#include "ortval-plan/tests/support/window_run.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ortval::fixtures::window_run;

const fs::path scaled_folder = fs::path(ORTVAL_BASE_DIR) / "Test" / "Fenster" / "0.9.9" / "1440-150";

// From the start station 130 the tour captures Einstieg and the eleven facade stations, which all
// wait for the 3D view, and closes the window.
TEST(ScaledWindowTour, CapturesAtThePixelSizeOfTheScale) {
  const std::vector<std::string> names = {"Einstieg",
                                          "Putz",
                                          "PutzGeteilt",
                                          "PutzFenster",
                                          "PutzFensterGeteilt",
                                          "Schraeg",
                                          "SchraegGeteilt",
                                          "Versprung",
                                          "Garten",
                                          "Hof",
                                          "Sued",
                                          "Westecke"};
  // Files of an earlier run must not count for this one.
  for (const std::string& name : names) fs::remove(scaled_folder / (name + ".png"));
  fs::remove(scaled_folder / "Fehler.txt");

  const Outcome o = run_program("--fensterprobe=1440-150 --pruefab=130");
  ASSERT_EQ(o.exit_code, 0) << o.output << file_text(scaled_folder / "Fehler.txt");
  EXPECT_FALSE(fs::exists(scaled_folder / "Fehler.txt"));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string bytes = file_text(scaled_folder / (name + ".png"));
    auto image = plattform::bild::decode_png(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(image) << (image ? "" : image.error().text);
    ASSERT_EQ(image->width, 2160);
    ASSERT_EQ(image->height, 1350);
    // The GUI covers the whole framebuffer: no pixel outside the first 1440 × 900 shows the window's clear
    // colour, as it would where the frame were drawn for fewer pixels than the framebuffer has.
    std::size_t bare = 0;
    for (int y = 0; y < image->height; ++y)
      for (int x = y < 900 ? 1440 : 0; x < image->width; ++x) {
        const std::uint8_t* p =
            &image->rgba[(std::size_t(y) * std::size_t(image->width) + std::size_t(x)) * 4];
        bare += p[0] == 115 && p[1] == 140 && p[2] == 153;
      }
    EXPECT_EQ(bare, 0u);
  }
}

}  // namespace
