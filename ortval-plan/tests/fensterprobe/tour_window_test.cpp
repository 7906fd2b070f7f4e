// The window tour in the program itself under a virtual display, at a pixel density of 1.5: the window is
// held at 1440 × 900 points, and every capture measures 2160 × 1350 pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "Plattform/bild/png.hpp"
#include "ortval-plan/tests/kontrolle/window_run.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ortval::fixtures::window_run;

const fs::path scaled_folder = fs::path(ORTVAL_BASE_DIR) / "Test" / "Fenster" / "0.9.9" / "1440-150";

// From the start station 130 the tour captures the start page and the eleven facade stations, which all
// wait for the 3D view, and closes the window.
TEST(ScaledWindowTour, CapturesAtThePixelSizeOfTheScale) {
  const std::vector<std::string> names = {"Einstieg", "Putz", "PutzGeteilt", "PutzFenster", "PutzFensterGeteilt",
                                          "Schraeg", "SchraegGeteilt", "Versprung", "Garten", "Hof", "Sued",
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
    auto image = plattform::bild::decode_png(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(image) << (image ? "" : image.error().text);
    EXPECT_EQ(image->width, 2160);
    EXPECT_EQ(image->height, 1350);
  }
}

}  // namespace
