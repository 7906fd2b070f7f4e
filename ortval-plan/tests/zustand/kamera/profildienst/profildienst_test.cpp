// Camera profiles adopted into the project as one undoable step, local photo files read within their limits,
// and a profile's lens matched to an image size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/kamera/profildienst/profildienst.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval::kamera;

// Entered by hand: a measured profile would need its calibration samples to pass the catalogue's check.
Profile profile(std::string label, double fx, ProfileOrigin origin = ProfileOrigin::manual) {
  Profile p;
  p.label = std::move(label);
  p.lens = {{1280, 960}, fx, fx, 640, 480, 0, 0, 0, 0};
  p.origin = origin;
  return p;
}

TEST(CameraProfileServices, AdoptionReplacesBySameLabelAndIsOneUndoableStep) {
  ortval::app::EditorState s;
  s.document.items = ortval::beispiel::build_example_plan();
  s.document.saved_items = s.document.items;
  const auto items = s.document.items;
  ASSERT_TRUE(apply_camera_profile(s, {}, profile("Handy Hauptkamera", 1000)));
  ASSERT_TRUE(apply_camera_profile(s, s.document.model.cameras, profile("Tablet", 900)));
  const Catalog two = s.document.model.cameras;
  EXPECT_EQ(two.active, 1u);

  // The same label in other letter case replaces the entry, keeps the count and becomes active.
  ASSERT_TRUE(apply_camera_profile(s, two, profile("HANDY hauptkamera", 1010)));
  ASSERT_EQ(s.document.model.cameras.items.size(), 2u);
  EXPECT_EQ(s.document.model.cameras.active, 0u);
  EXPECT_EQ(s.document.model.cameras.items[0].lens.fx, 1010);
  EXPECT_EQ(s.document.items, items);
  const Catalog replaced = s.document.model.cameras;

  // A window that saw the catalogue before the replacement is refused, nothing changes.
  EXPECT_EQ(apply_camera_profile(s, two, profile("Drohne", 700)).error().text,
            "Kamerastand geändert oder Planungsauftrag offen. Vor der Übernahme erneut prüfen.");
  EXPECT_EQ(s.document.model.cameras, replaced);

  ortval::journal::step_journal(s, false);
  EXPECT_EQ(s.document.model.cameras, two);
  ortval::journal::step_journal(s, true);
  EXPECT_EQ(s.document.model.cameras, replaced);
}

TEST(CameraProfileServices, LocalImageFileLimits) {
  const ortval::test_files::TempFolder dir_folder("ortval-profildienst");
  const fs::path dir = dir_folder / "ortval-profildienst";
  fs::create_directories(dir / "ordner.jpg");
  auto sized = [&](const std::string& name, std::uintmax_t size) {
    std::ofstream(dir / name) << "";
    fs::resize_file(dir / name, size);
    return (dir / name).string();
  };
  const std::string exact = sized("genau.jpg", kLocalImageLimit);
  const std::string over = sized("zu-gross.jpg", kLocalImageLimit + 1);
  fs::create_symlink(dir / "genau.jpg", dir / "verweis.jpg");
  const std::string too_large = "Lokale Bilddatei bis 64 MiB wählen.";
  const struct {
    std::string path, message;
  } refused[] = {
      {(dir / "ordner.jpg").string(), too_large},
      {(dir / "verweis.jpg").string(), too_large},
      {over, too_large},
      {(dir / "bild\xff.jpg").string(), "Bildname nicht lesbar."},
      {(dir / "").string(), "Bildname nicht lesbar."},
  };
  for (const auto& c : refused) {
    auto r = read_local_image_file(c.path, nullptr);
    ASSERT_FALSE(r) << c.path;
    EXPECT_EQ(r.error().text, c.message) << c.path;
  }
  // A missing file gives the system's text, not one of the photo messages.
  auto missing = read_local_image_file((dir / "fehlt.jpg").string(), nullptr);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().text, too_large);

  auto cancel = grundlage::new_cancel_flag();
  cancel->cancel();
  EXPECT_EQ(read_local_image_file(exact, cancel).error().text, grundlage::kCancelledText);
  // A file of exactly 64 MiB is read and handed to the decoder, which refuses its zero bytes as no picture.
  auto read = read_local_image_file(exact, nullptr);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().text, "Eine JPEG-, PNG- oder HEIC-Aufnahme wählen.");
  fs::remove_all(dir);
}

TEST(CameraProfileServices, LensForImage) {
  const Profile manual = profile("Handy", 1000);
  auto lens = lens_for_image(manual, 1280, 960);
  ASSERT_TRUE(lens);
  EXPECT_EQ(*lens, manual.lens);
  EXPECT_EQ(lens_for_image(manual, 960, 1280).error().text,
            "Die Aufnahme hat eine andere Bildgröße als das Kameraprofil.");
  // The profile's own rule comes first: a measured profile without its evidence, an unnamed one.
  Profile practice = profile("Übung", 1000, ProfileOrigin::example);
  practice.spacing_mm = 25;
  EXPECT_EQ(lens_for_image(practice, 1280, 960).error().text,
            "Fünf bis 24 Aufnahmen aus unterschiedlichen Perspektiven verwenden.");
  EXPECT_EQ(lens_for_image(profile("Handy", 1000, ProfileOrigin::measured), 1280, 960).error().text,
            "Kameraprofil und Nachweis passen nicht zusammen.");
  EXPECT_EQ(lens_for_image(profile(" Handy", 1000), 1280, 960).error().text,
            "Dem Kameraprofil eine Bezeichnung geben.");
}

}  // namespace
