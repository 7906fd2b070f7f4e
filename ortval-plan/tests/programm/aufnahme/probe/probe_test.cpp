// The capture self-test pieces on a capture from the independent writer: imported into a saved plan as one
// project, checked at once, and the plan file path required for both.
#include "ortval-plan/src/programm/aufnahme/probe/probe.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/freigabe/release.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/programm/aufnahme/probe/selbsttest.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval;
using namespace ortval::aufnahme;

// One capture of a single picture from the independent writer in the empty folder; its path, empty on
// failure.
std::string write_probe_capture(const fs::path& dir) {
  ortval::test_files::write_new_file(dir / "IMG_1.jpg", "\xFF\xD8\xFF Küche Nordwand");
  const std::string file = (dir / "Probe.oaufnahme").string();
  const std::string cmd = "/usr/bin/python3 '" CAPTURE_WRITER "' '" + file + "' '" +
                          probe_capture_password() + "' '" + (dir / "IMG_1.jpg").string() + "'";
  return std::system(cmd.c_str()) == 0 ? file : std::string();
}

TEST(CaptureProbe, ImportAndCheckNeedAPlanFile) {
  EXPECT_EQ(reference_capture_path("/basis", "Raum.oaufnahme"),
            fs::path("/basis/Test/AUF-02/Referenz/Raum.oaufnahme"));

  const ortval::test_files::TempFolder folder("ortval-aufnahmeprobe");
  const fs::path dir = folder.path();
  const std::string file = write_probe_capture(dir);
  ASSERT_FALSE(file.empty());

  app::EditorState editor;
  editor.document.items = beispiel::build_example_plan();
  editor.document.saved_items = editor.document.items;
  CaptureDialogState dialog;
  EXPECT_EQ(import_probe_capture(editor, file).error().text, "Dateiziel fehlt.");
  EXPECT_EQ(check_evidence_now(editor, dialog).error().text, "Dateiziel fehlt.");
  EXPECT_FALSE(import_probe_capture(editor, (dir / "fehlt.oaufnahme").string()));
  EXPECT_TRUE(editor.document.model.media.empty());

  editor.document.current_file = app::CurrentFile{(dir / "Haus.oplan").string(), "Haus", {}};
  auto imported = import_probe_capture(editor, file);
  ASSERT_TRUE(imported) << imported.error().text;
  EXPECT_EQ(*imported, 0u);
  ASSERT_EQ(editor.document.model.media.size(), 1u);
  auto checked = check_evidence_now(editor, dialog);
  EXPECT_TRUE(checked) << checked.error().text;
  ASSERT_TRUE(dialog.check_report);
  EXPECT_NE(stored_report_if_current(dialog, editor), nullptr);

  fs::remove_all(dir);
}

// Saved under another name, the plan takes its originals along; when one is missing, the copy fails and
// leaves neither a plan nor a depot behind, and the editor stays on its file.
TEST(CaptureProbe, SaveAsCarriesTheOriginals) {
  const ortval::test_files::TempFolder folder("ortval-aufnahmekopie");
  const fs::path dir = folder.path();
  const std::string file = write_probe_capture(dir);
  ASSERT_FALSE(file.empty());
  app::EditorState editor;
  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample);
  app::install_project(editor, sample->working, sample->model, "Wohnhaus mit Anbau");
  ASSERT_TRUE(
      dateien::save_project_copy(editor, ortval::app::WindowCalls{}, (dir / "Haus.oplan").string(), "oplan"));
  auto imported = import_probe_capture(editor, file);
  ASSERT_TRUE(imported) << imported.error().text;
  const std::string digest = editor.document.model.media.front()->hashes.begin()->second;

  auto copied =
      dateien::save_project_copy(editor, ortval::app::WindowCalls{}, (dir / "Kopie.oplan").string(), "oplan");
  ASSERT_TRUE(copied) << copied.error().text;
  EXPECT_TRUE(fs::is_regular_file(*original_path_for_digest((dir / "Kopie.oplan").string(), digest)));
  fs::remove(*original_path_for_digest((dir / "Kopie.oplan").string(), digest));
  EXPECT_FALSE(dateien::save_project_copy(
      editor, ortval::app::WindowCalls{}, (dir / "Kopie2.oplan").string(), "oplan"));
  EXPECT_FALSE(fs::exists(dir / "Kopie2.oplan"));
  EXPECT_FALSE(fs::exists(dir / "Kopie2.oplan.Daten"));
  EXPECT_EQ(fs::path(editor.document.current_file->path).filename(), "Kopie.oplan");
  fs::remove_all(dir);
}

// The tour's capture stations on references from the independent writer: the preview, the import into the
// saved sample house with the first capture's picture on the files tab, the measures tab; a missing
// reference ends the first station with the opening's message and leaves no preview.
TEST(CaptureProbe, TourStationsOnTheReferences) {
  const ortval::test_files::TempFolder base_folder("ortval-aufnahmerundgang");
  const fs::path base = base_folder / "ortval-aufnahmerundgang";
  const fs::path references = reference_capture_path(base, "x").parent_path();
  fs::create_directories(references);
  std::ofstream(base / "Fenster.jpg", std::ios::binary) << "\xFF\xD8\xFF Fensterlaibung";
  std::ofstream(base / "Wand.jpg", std::ios::binary) << "\xFF\xD8\xFF Ostwand";
  int revision = 1;
  for (const char* name : {"Chromium-Probe.oaufnahme", "Raum.oaufnahme"}) {
    const std::string cmd = "/usr/bin/python3 '" CAPTURE_WRITER "' '" + (references / name).string() + "' '" +
                            probe_capture_password() + "' --revision " + std::to_string(revision++) + " '" +
                            (base / "Fenster.jpg").string() + "' '" + (base / "Wand.jpg").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // The photo series' decoder stands behind this in the editor; here every original is a 640 × 480 picture.
  const MediaDecoder decode = [](std::string_view,
                                 const grundlage::CancelFlag&) -> grundlage::Result<DecodedImage> {
    return DecodedImage{640, 480, std::vector<std::uint8_t>(640 * 480 * 3, 128)};
  };

  app::EditorState editor;
  CaptureDialogState dialog;
  std::unique_ptr<aufnahme::MeasureDialog> workspace;
  ASSERT_TRUE(run_capture_tour_station(editor, dialog, workspace, 10, base, decode));
  EXPECT_TRUE(dialog.open && dialog.preview);
  ASSERT_TRUE(workspace);
  EXPECT_FALSE(workspace->editing || workspace->open);

  auto imported = run_capture_tour_station(editor, dialog, workspace, 11, base, decode);
  ASSERT_TRUE(imported) << imported.error().text;
  ASSERT_TRUE(editor.document.current_file);
  EXPECT_EQ(fs::path(editor.document.current_file->path).filename(), "Fenster.oplan");
  EXPECT_EQ(fs::path(editor.document.current_file->path).parent_path().parent_path(), base / "target");
  EXPECT_FALSE(editor.document.model.media.empty());
  EXPECT_TRUE(studio::check_evidence_release(dialog, editor)) << "the originals were checked";
  EXPECT_EQ(dialog.tab, CaptureTab::files);
  EXPECT_EQ(dialog.item_input, "124");
  ASSERT_TRUE(dialog.viewer);
  EXPECT_EQ(dialog.viewer->picture.width, 640);
  EXPECT_EQ(dialog.viewer->picture.height, 480);

  ASSERT_TRUE(run_capture_tour_station(editor, dialog, workspace, 12, base, decode));
  EXPECT_EQ(dialog.tab, CaptureTab::measures);
  EXPECT_EQ(dialog.selected_row, 2u);
  EXPECT_EQ(run_capture_tour_station(editor, dialog, workspace, 13, base, decode).error().text,
            "Unbekannte Ansicht.");

  CaptureDialogState missing;
  EXPECT_FALSE(run_capture_tour_station(editor, missing, workspace, 10, base / "leer", decode));
  EXPECT_FALSE(missing.preview);
  fs::remove_all(base);
}

// The whole capture self-test on the shipped references: every check passes, the result names the
// sample's numbers, and the run folder holds the plans and the CSV.
TEST(CaptureProbe, SelfTestRunsOnTheReferences) {
  const ortval::test_files::TempFolder base_folder("ortval-aufnahmetest");
  const fs::path base = base_folder / "ortval-aufnahmetest";
  const std::string cmd = "/usr/bin/python3 '" REFERENCE_WRITER "' '" + base.string() + "' '" +
                          std::string(default_probe_capture_password) + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const MediaDecoder png = [](std::string_view bytes,
                              const grundlage::CancelFlag&) -> grundlage::Result<DecodedImage> {
    auto image = plattform::bild::decode_png(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!image) return std::unexpected(image.error());
    DecodedImage out{image->width, image->height, {}};
    for (std::size_t i = 0; i + 3 < image->rgba.size(); i += 4)
      out.rgb.insert(out.rgb.end(),
                     image->rgba.begin() + std::ptrdiff_t(i),
                     image->rgba.begin() + std::ptrdiff_t(i + 3));
    return out;
  };

  const fs::path run = base / "Lauf";
  fs::create_directories(run);
  auto result = run_capture_test(run, base, png);
  ASSERT_TRUE(result) << result.error().text;
  for (const char* name : {"Wohnhaus.oplan", "Kopie.oplan", "Feldbuch.csv"})
    EXPECT_TRUE(fs::is_regular_file(run / name)) << name;
  const std::string text = grundlage::json::write(grundlage::json::Value(*result));
  const grundlage::json::Object* object = &*result;
  auto field = [&](const char* key) {
    return object->count(key) ? object->at(key) : grundlage::json::Value();
  };
  ASSERT_TRUE(field("bild_px").get<grundlage::json::Array>());
  EXPECT_EQ(field("bild_px"), grundlage::json::Value(grundlage::json::Array{640, 480}));
  EXPECT_EQ(field("aufnahmestaende"), grundlage::json::Value(2));
  EXPECT_EQ(field("sql_geometriezeilen_gelesen"), grundlage::json::Value(0));
  EXPECT_EQ(field("satz_wiederverwendet"), grundlage::json::Value(true));
  EXPECT_EQ(field("version"), grundlage::json::Value("0.9.9"));
  ASSERT_TRUE(field("pruefungen").get<grundlage::json::Array>());
  EXPECT_EQ(field("pruefungen").get<grundlage::json::Array>()->size(), 12u);
  ASSERT_TRUE(field("scan_bytes").get<std::uint64_t>());
  EXPECT_GT(*field("scan_bytes").get<std::uint64_t>(), 1048576u) << "the room scan spans several blocks";

  // The store trial's reference capture: decrypted beside another plan, its originals checked there.
  auto attached = attach_reference_capture(base, (base / "Bueropark.oplan").string());
  ASSERT_TRUE(attached) << attached.error().text;
  ASSERT_EQ(attached->size(), 1u);
  for (const auto& [id, digest] : attached->front()->hashes)
    EXPECT_TRUE(fs::is_regular_file(*original_path_for_digest((base / "Bueropark.oplan").string(), digest)));

  // A missing reference ends the run with its opening's message.
  fs::remove(reference_capture_path(base, "Chromium-Probe.oaufnahme"));
  fs::remove_all(base / "Lauf2");
  fs::create_directories(base / "Lauf2");
  EXPECT_FALSE(run_capture_test(base / "Lauf2", base, png));
  fs::remove_all(base);
}

}  // namespace
