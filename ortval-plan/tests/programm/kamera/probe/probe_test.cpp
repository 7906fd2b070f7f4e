// The camera self-test as "--kamera-test" runs it: refused on the first photo without the folder
// "Messfeld", then on ten photos of the test field (a JPEG among them) a report with its check figures,
// the practice profile, the raster of 221 pixels and the saved project.
#include "ortval-plan/src/programm/kamera/probe/probe.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/fenster/tafeln/kamera/dialog/state.hpp"

namespace {
namespace fs = std::filesystem;
namespace json = grundlage::json;
using namespace ortval::kamera;

std::string example_png(int k, std::uint8_t corner = 120) {
  auto grey = example_picture(k);
  grey.grey[0] = corner;  // the table's grey; another value makes other bytes of the same view
  plattform::bild::Image image{grey.width, grey.height, {}};
  for (std::uint8_t v : grey.grey) image.rgba.insert(image.rgba.end(), {v, v, v, 255});
  auto png = plattform::bild::encode_png(image);
  EXPECT_TRUE(png);
  return std::string(png->begin(), png->end());
}

const json::Value& at(const json::Value& v, const char* key) {
  return std::get<json::Object>(v.data).find(key)->second;
}

TEST(CameraSelfTest, TenPhotosToReport) {
  const fs::path base = ortval::test_files::make_temp_folder("ortval-kamera-test");
  struct Cleanup {
    fs::path dir;
    ~Cleanup() { fs::remove_all(dir); }
  } cleanup{base};

  auto missing = run_camera_test(base);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().text.starts_with("Feld-01.png · ")) << missing.error().text;

  const fs::path field = base / "Messfeld";
  fs::create_directories(field);
  for (int k = 0; k < 8; ++k)
    std::ofstream(field / ("Feld-0" + std::to_string(k + 1) + ".png"), std::ios::binary) << example_png(k);
  std::ofstream(field / "Ansicht.png", std::ios::binary) << example_png(3);
  const std::string jpeg = "ffmpeg -loglevel error -y -i '" + (field / "Ansicht.png").string() +
                           "' -q:v 2 '" + (field / "Feld-09.jpg").string() + "'";
  ASSERT_EQ(std::system(jpeg.c_str()), 0);
  // No HEIC encoder here: the decoder reads the photo by its content, so PNG bytes stand in.
  std::ofstream(field / "Feld-10.heic", std::ios::binary) << example_png(5, 121);

  auto run = run_camera_test(base);
  ASSERT_TRUE(run) << run.error().text;
  const fs::path folder = base / "0.9.9-01";
  EXPECT_TRUE(fs::exists(folder / "Kalibrierung.oplan"));
  std::ifstream in(folder / "Pruefung.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto report = json::parse_value(text.str());
  ASSERT_TRUE(report) << report.error().text;
  EXPECT_EQ(json::write_pretty(*report), text.str()) << "two-space indentation, keys in order";

  EXPECT_EQ(at(*report, "angepasst"), json::Value(std::uint64_t{370}));
  EXPECT_EQ(at(*report, "kontrollen"), json::Value(std::uint64_t{110}));
  EXPECT_EQ(at(*report, "massstab_gebaeude"), json::Value(nullptr));
  EXPECT_EQ(at(*report, "nutzung_am_bestand"), json::Value(false));
  EXPECT_EQ(at(*report, "version"), json::Value("0.9.9"));
  EXPECT_LT(std::get<double>(at(*report, "rms_px").data), 0.5);
  EXPECT_EQ(at(at(*report, "profil"), "label"), json::Value("Prüffeld • 1280 × 960"));
  EXPECT_EQ(at(at(*report, "profil"), "origin"), json::Value("Example"));
  const auto& raster = std::get<json::Array>(at(*report, "raster").data);
  ASSERT_EQ(raster.size(), 221u);
  EXPECT_EQ(at(raster[0], "pixel"), (json::Value(json::Array{0.0, 0.0})));
  EXPECT_EQ(at(raster[16], "pixel"), (json::Value(json::Array{1280.0, 0.0})));
  EXPECT_EQ(at(raster[220], "pixel"), (json::Value(json::Array{1280.0, 960.0})));
  for (const auto& cell : raster) EXPECT_LT(std::get<double>(at(cell, "rueckfehler").data), 1e-6);
}

}  // namespace
