// The calibration window's state: the example set loaded and a profile computed on the worker thread, a
// stopped job that changes nothing, a second job ignored, the labels after a new photo set, the profile
// each tab offers; photo files imported with skipped and duplicate files; the image view's corner
// assignment and control deviation.
#include "ortval-plan/src/fenster/tafeln/kamera/dialog/state.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"

namespace {
using namespace ortval::kamera;

void settle(CalibrationDialog& d) {
  while (d.task) {
    grundlage::job_runner().take_finished();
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
      d, {}, ComputeProfile{photos_in_use(d), d.camera_label, d.spacing_mm, ProfileOrigin::example});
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
  EXPECT_EQ(candidate_profile(d)->origin, ProfileOrigin::manual);
  EXPECT_EQ(candidate_profile(d)->lens.size, (std::array<std::uint32_t, 2>{1280, 960}));
  d.tab = CalibrationTab::project;
  EXPECT_FALSE(candidate_profile(d));

  // A new own photo set clears the result; a typed label stays, an example label goes back.
  install_photo_set(d, {}, {"Bild 2 · a.jpg · Datei fehlt."}, ProfileOrigin::measured);
  EXPECT_FALSE(d.computed);
  EXPECT_EQ(d.camera_label, "  Handy · 2×  ");
  EXPECT_EQ(d.message, "1 Dateien übersprungen. Einzelheiten unter „Bildsatz“.");
  EXPECT_TRUE(d.error);
  d.camera_label = "Beispiel · 1280 × 960";
  install_photo_set(d, {}, {}, ProfileOrigin::measured);
  EXPECT_EQ(d.camera_label, "Hauptkamera · 1×");
}

TEST(CalibrationDialogState, StoppedJobKeepsTheInputs) {
  CalibrationDialog d;
  auto photos = load_example_photos({});
  ASSERT_TRUE(photos);
  install_photo_set(d, *photos, {}, ProfileOrigin::example);
  start_calibration_job(d, {}, ComputeProfile{photos_in_use(d), d.camera_label, 25, ProfileOrigin::example});
  d.task->job.cancel();
  settle(d);
  EXPECT_FALSE(d.computed);
  EXPECT_EQ(d.message, "Gestoppt. Bisherige Eingaben bleiben erhalten.");
  EXPECT_FALSE(d.error);
  EXPECT_EQ(d.photos.size(), 8u);

  // Too few photos: the adjustment's message, shown as an error.
  start_calibration_job(d, {}, ComputeProfile{{}, "K", 25, ProfileOrigin::measured});
  settle(d);
  EXPECT_EQ(d.message, "Fünf bis 24 Aufnahmen desselben Messfelds wählen.");
  EXPECT_TRUE(d.error);
}

}  // namespace

namespace {
namespace fs = std::filesystem;

// A folder below the temporary folder, removed with the fixture.
struct Scratch {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-kamera");
  Scratch() {}
  ~Scratch() { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }
};

std::string example_png(int k) {
  const auto grey = example_picture(k);
  plattform::bild::Image image{grey.width, grey.height, {}};
  for (std::uint8_t v : grey.grey) image.rgba.insert(image.rgba.end(), {v, v, v, 255});
  auto png = plattform::bild::encode_png(image);
  EXPECT_TRUE(png);
  return std::string(png->begin(), png->end());
}

TEST(CalibrationImport, FilesReadSkippedAndDuplicates) {
  Scratch s;
  const std::string a = s.write("Feld-A.png", example_png(0));
  const std::string broken = s.write("kaputt.png", "kein Bild");
  const std::string again = s.write("Feld-B.png", example_png(0));
  CalibrationDialog d;
  auto example = load_example_photos({});
  ASSERT_TRUE(example);
  install_photo_set(d, *example, {}, ProfileOrigin::example);

  // 25 files fail as a whole and leave the set in place; so does a stop.
  start_calibration_job(d, {}, ImportFiles{std::vector<std::string>(25, a)});
  EXPECT_EQ(d.task->total, 25u);
  settle(d);
  EXPECT_EQ(d.message, "Bitte zunächst eine bis 24 Aufnahmen auswählen.");
  EXPECT_TRUE(d.error);
  EXPECT_EQ(d.photos.size(), 8u);
  std::atomic<std::uint64_t> progress{0};
  auto stop = grundlage::new_cancel_flag();
  stop->cancel();
  EXPECT_EQ(read_photo_files({a}, stop, progress).error().text, "Gestoppt.");

  start_calibration_job(d, {}, ImportFiles{{a, broken, again}});
  EXPECT_EQ(d.task->total, 3u);
  settle(d);
  ASSERT_EQ(d.photos.size(), 2u) << d.message;
  EXPECT_EQ(d.task, std::nullopt);
  EXPECT_FALSE(d.example);
  EXPECT_EQ(d.camera_label, "Hauptkamera · 1×");
  ASSERT_EQ(d.skipped.size(), 1u);
  EXPECT_TRUE(d.skipped[0].starts_with("Bild 2 · kaputt.png · ")) << d.skipped[0];
  EXPECT_EQ(d.message, "1 Dateien übersprungen. Einzelheiten unter „Bildsatz“.");
  EXPECT_TRUE(d.error);
  const CalibrationPhoto& first = d.photos[0];
  EXPECT_EQ(first.photo.name, "Feld-A.png");
  // The example set is its built-in PNG files read like chosen ones: the same file, the same digest.
  EXPECT_EQ(first.photo.digest, (*example)[0].photo.digest);
  EXPECT_EQ(first.photo.size, (std::array<std::uint32_t, 2>{1280, 960}));
  EXPECT_EQ(first.photo.centers.size(), 48u);
  EXPECT_TRUE(first.in_use()) << first.note;
  ASSERT_TRUE(first.image);
  EXPECT_EQ(first.image->width, 1120);
  EXPECT_EQ(d.photos[1].note, "Ein identisches Foto ist bereits vorhanden.");
  EXPECT_FALSE(d.photos[1].in_use());
  EXPECT_EQ(count_in_use(d), 1u);

  // A project photo whose original is not in the depot is skipped with the depot's message.
  ProjectPhoto entry;
  entry.capture.name = "IMG_7.jpg";
  entry.capture.bytes = 10;
  entry.digest = std::string(64, 'a');
  progress = 0;
  auto project = read_project_photos({entry}, (s.dir / "Haus.oplan").string(), {}, progress);
  ASSERT_TRUE(project) << project.error().text;
  EXPECT_TRUE(project->photos.empty());
  ASSERT_EQ(project->skipped.size(), 1u);
  EXPECT_TRUE(project->skipped[0].starts_with("Bild 1 · IMG_7.jpg · ")) << project->skipped[0];
  EXPECT_EQ(progress, 1u);
}

TEST(CalibrationImageView, CornerAssignmentAndControlDeviation) {
  CalibrationDialog d;
  auto example = load_example_photos({});
  ASSERT_TRUE(example);
  install_photo_set(d, *example, {}, ProfileOrigin::example);
  const std::vector<Pixel> marks = d.photos[2].photo.centers;
  show_calibration_photo(d, 2);
  d.photos[2].photo.centers.clear();
  d.photos[2].note = "Raster nicht eindeutig.";
  start_corner_assignment(d);
  ASSERT_TRUE(d.picks);

  struct Click {
    Pixel at;
    const char* message;
    std::size_t picks;
  };
  const Click clicks[] = {
      {{marks[0][0] + 3, marks[0][1] - 2}, "", 1},
      {{marks[0][0], marks[0][1]}, "Diese Ecke ist schon gewählt.", 1},
      {{2, 2}, "Etwas näher an die Mitte des Eckpunkts klicken.", 1},
      {marks[7], "", 2},
      {marks[47], "", 3},
  };
  for (const Click& c : clicks) {
    pick_photo_corner(d, c.at);
    EXPECT_EQ(d.message, c.message);
    ASSERT_TRUE(d.picks);
    EXPECT_EQ(d.picks->size(), c.picks) << c.message;
  }
  pick_photo_corner(d, marks[7]);
  EXPECT_EQ(d.message, "Diese Ecke ist schon gewählt.");
  pick_photo_corner(d, marks[40]);
  ASSERT_EQ(d.message, "Alle 48 Marken zugeordnet. Zuordnung im Bild prüfen.");
  EXPECT_FALSE(d.picks);
  EXPECT_TRUE(d.photos[2].in_use());
  for (int k = 0; k < 48; ++k) EXPECT_NEAR(d.photos[2].photo.centers[k][0], marks[k][0], 1e-9) << k;

  // Corners in a crossed order do not give a grid: the assignment starts again.
  start_corner_assignment(d);
  for (int k : {0, 47, 7, 40}) pick_photo_corner(d, marks[k]);
  EXPECT_TRUE(d.error) << d.message;
  ASSERT_TRUE(d.picks);
  EXPECT_TRUE(d.picks->empty());
  show_calibration_photo(d, 3);
  EXPECT_FALSE(d.picks);

  // The control deviation of a photo in the computed profile, and none before.
  EXPECT_FALSE(control_deviation(d));
  start_calibration_job(d, {}, ComputeProfile{photos_in_use(d), d.camera_label, 25, ProfileOrigin::example});
  settle(d);
  ASSERT_TRUE(d.computed) << d.message;
  const auto deviation = control_deviation(d);
  ASSERT_TRUE(deviation);
  EXPECT_LT(*deviation, 1.0);
  set_photo_use(d, false);
  EXPECT_FALSE(d.computed);
  EXPECT_EQ(count_in_use(d), 7u);
}

}  // namespace
