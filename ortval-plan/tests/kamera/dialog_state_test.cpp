// The calibration window's state: the example set loaded and a profile computed on the worker thread, a
// stopped job that changes nothing, a second job ignored, the labels after a new photo set, and the profile
// each tab offers.
#include "ortval-plan/src/kamera_dialog/state.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace {
using namespace ortval::kamera;

void settle(CalibrationDialog& d) {
  while (d.task) {
    poll_calibration_job(d, {});
    std::this_thread::yield();
  }
}

TEST(CalibrationDialogState, ExampleSetAndComputedProfile) {
  CalibrationDialog d;
  int repaints = 0;
  start_calibration_job(
      d, [&](int) { ++repaints; }, LoadExample{});
  ASSERT_TRUE(d.task);
  EXPECT_EQ(d.task->total, 8u);
  start_calibration_job(d, {}, ComputeProfile{});  // ignored while the first runs
  settle(d);
  ASSERT_EQ(d.photos.size(), 8u) << d.message;
  for (const auto& p : d.photos) EXPECT_TRUE(p.in_use()) << p.photo.name << ": " << p.note;
  EXPECT_TRUE(d.example);
  EXPECT_EQ(d.camera_label, "Beispiel · 1280 × 960");
  EXPECT_EQ(d.photos[7].photo.name, "Feld-08.png");

  start_calibration_job(
      d, {}, ComputeProfile{photos_in_use(d), d.camera_label, d.spacing_mm, Provenance::example});
  EXPECT_EQ(d.task->total, 0u);
  settle(d);
  ASSERT_TRUE(d.computed) << d.message;
  EXPECT_EQ(d.message, "Bildkontrolle bestanden. Vor dem Übernehmen die Werte prüfen.");
  EXPECT_FALSE(d.error);
  EXPECT_EQ(d.step, 1u);
  EXPECT_TRUE(d.changed);
  EXPECT_NEAR(d.computed->lens.fx, 1100, 11);
  EXPECT_TRUE(validate_camera_profile(*d.computed));

  // The measured tab takes the label typed at adoption.
  d.camera_label = "  Handy · 2×  ";
  EXPECT_EQ(candidate_profile(d)->label, "Handy · 2×");
  d.tab = CalibrationTab::manual;
  EXPECT_EQ(candidate_profile(d)->origin, Provenance::manual);
  EXPECT_EQ(candidate_profile(d)->lens.size, (std::array<std::uint32_t, 2>{1280, 960}));
  d.tab = CalibrationTab::project;
  EXPECT_FALSE(candidate_profile(d));

  // A new own photo set clears the result; a typed label stays, an example label goes back.
  install_photo_set(d, {}, {"Bild 2 · a.jpg · Datei fehlt."}, Provenance::measured);
  EXPECT_FALSE(d.computed);
  EXPECT_EQ(d.camera_label, "  Handy · 2×  ");
  EXPECT_EQ(d.message, "1 Dateien übersprungen. Einzelheiten unter „Bildsatz“.");
  EXPECT_TRUE(d.error);
  d.camera_label = "Beispiel · 1280 × 960";
  install_photo_set(d, {}, {}, Provenance::measured);
  EXPECT_EQ(d.camera_label, "Hauptkamera · 1×");
}

TEST(CalibrationDialogState, StoppedJobKeepsTheInputs) {
  CalibrationDialog d;
  auto photos = load_example_photos({});
  ASSERT_TRUE(photos);
  install_photo_set(d, *photos, {}, Provenance::example);
  start_calibration_job(d, {}, ComputeProfile{photos_in_use(d), d.camera_label, 25, Provenance::example});
  d.task->cancel->cancel();
  settle(d);
  EXPECT_FALSE(d.computed);
  EXPECT_EQ(d.message, "Gestoppt. Bisherige Eingaben bleiben erhalten.");
  EXPECT_FALSE(d.error);
  EXPECT_EQ(d.photos.size(), 8u);

  // Too few photos: the adjustment's message, shown as an error.
  start_calibration_job(d, {}, ComputeProfile{{}, "K", 25, Provenance::measured});
  settle(d);
  EXPECT_EQ(d.message, "Fünf bis 24 Aufnahmen desselben Messfelds wählen.");
  EXPECT_TRUE(d.error);
}

}  // namespace
