// Photos of the test field read for a calibration: decoded, searched at full size or on a reduced working
// image, their grid found or the hint kept; a capture over 64 MiB refused before it is read.
#include "ortval-plan/src/dienste/aufnahme/transfer/calibration_photo.hpp"

#include <gtest/gtest.h>

#include "Grundlage/hashing/sha256.hpp"
#include "Plattform/bild/png.hpp"

namespace {
using namespace ortval::aufnahme;

// A frontal sheet: white, the 48 marks as black discs of radius 20 px, 150 px apart.
std::string sheet_png(int w, int h, bool marks) {
  plattform::bild::Image image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 255)};
  if (marks)
    for (int i = 0; i < 48; ++i) {
      const double cx = 200 + 150 * (i % 8), cy = 150 + 150 * (i / 8);
      for (int y = static_cast<int>(cy) - 21; y <= cy + 21; ++y)
        for (int x = static_cast<int>(cx) - 21; x <= cx + 21; ++x)
          if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= 20)
            for (int c = 0; c < 3; ++c) image.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + c] = 20;
    }
  auto png = plattform::bild::encode_png(image);
  EXPECT_TRUE(png);
  return std::string(png->begin(), png->end());
}

TEST(CalibrationPhotos, DecodedSearchedAndOrdered) {
  const std::string bytes = sheet_png(1600, 1200, true);
  auto photo = decode_calibration_photo(bytes, grundlage::new_cancel_flag());
  ASSERT_TRUE(photo) << photo.error().text;
  EXPECT_EQ(photo->digest, grundlage::hashing::sha256_hex(bytes));
  EXPECT_EQ(photo->working.width, 1600);  // searched at full size
  EXPECT_EQ(photo->display->width, 1120);
  EXPECT_EQ(photo->display->height, 840);
  EXPECT_EQ(photo->marks.size(), 48u);
  ASSERT_TRUE(photo->grid) << photo->hint;
  // A frontal grid may be read in either half-turn; its corner marks are corners of the sheet.
  const auto& first = (*photo->grid)[0];
  EXPECT_TRUE((std::abs(first[0] - 200) < 0.5 && std::abs(first[1] - 150) < 0.5) ||
              (std::abs(first[0] - 1250) < 0.5 && std::abs(first[1] - 900) < 0.5));

  // A large photo is searched on a reduced working image; without marks it keeps the hint, not a failure.
  auto large = decode_calibration_photo(sheet_png(2560, 1920, false), {});
  ASSERT_TRUE(large) << large.error().text;
  EXPECT_EQ(large->working.width, 2048);
  EXPECT_EQ(large->working.height, 1536);
  EXPECT_FALSE(large->grid);
  EXPECT_EQ(large->hint, "Nur 0 mögliche Marken für 48 Punkte. Das ganze Feld mit weißem Rand aufnehmen.");

  auto stop = grundlage::new_cancel_flag();
  stop->cancel();
  EXPECT_EQ(decode_calibration_photo(bytes, stop).error().text, "Vorgang abgebrochen.");
}

TEST(CalibrationPhotos, CaptureOverTheLimit) {
  Capture capture;
  capture.bytes = max_calibration_photo_bytes + 1;
  EXPECT_EQ(load_capture_photo("/nicht/da.oplan", capture, std::string(64, 'a'), {}).error().text,
            "Foto über 64 MiB.");
  capture.bytes = max_calibration_photo_bytes;  // read, and refused only by the missing depot
  EXPECT_NE(load_capture_photo("/nicht/da.oplan", capture, std::string(64, 'a'), {}).error().text,
            "Foto über 64 MiB.");
}

}  // namespace
