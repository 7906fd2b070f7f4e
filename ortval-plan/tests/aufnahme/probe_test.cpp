// The capture self-test pieces on a capture from the independent writer: imported into a saved plan as one
// project, checked at once, and the plan file path required for both.
#include "ortval-plan/src/aufnahme_probe/probe.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ortval-plan/src/aufnahme_dialog_freigabe/release.hpp"
#include "ortval-plan/src/beispiel/example_plan.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval;
using namespace ortval::aufnahme;

// Has the writer script produce real capture files and runs the probe functions on them. The first
// test calls import and check without a plan file, where both are refused, and again once
// current_file is set, where both succeed. The second test walks through stations 10, 11 and 12
// with one editor, one dialog and one workspace, so each station starts from what the one before
// left, and their order matters.
TEST(CaptureProbe, ImportAndCheckNeedAPlanFile) {
  // The path is only put together from its parts; nothing has to exist under /basis.
  EXPECT_EQ(reference_capture_path("/basis", "Raum.oaufnahme"), fs::path("/basis/Test/AUF-02/Referenz/Raum.oaufnahme"));

  const fs::path dir = fs::temp_directory_path() / ("ortval-aufnahmeprobe-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The stream is a temporary, so the file is closed and complete at the end of this statement,
  // before the writer script reads it.
  std::ofstream(dir / "IMG_1.jpg", std::ios::binary) << "\xFF\xD8\xFF Küche Nordwand";
  const std::string file = (dir / "Probe.oaufnahme").string();
  // CAPTURE_WRITER has to be defined as a string literal, since it is joined to its neighbours at
  // compile time. The single quotes keep a path with spaces together as one shell argument.
  const std::string cmd = "/usr/bin/python3 '" CAPTURE_WRITER "' '" + file + "' '" +
                          probe_capture_password() + "' '" + (dir / "IMG_1.jpg").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  app::EditorState editor;
  editor.items = beispiel::build_example_plan();
  editor.saved_items = editor.items;
  CaptureDialogState dialog;
  // The capture file itself is valid here, so the refusal comes from the missing plan file alone.
  EXPECT_EQ(import_probe_capture(editor, file).error().text, "Dateiziel fehlt.");
  EXPECT_EQ(check_evidence_now(editor, dialog).error().text, "Dateiziel fehlt.");
  EXPECT_FALSE(import_probe_capture(editor, (dir / "fehlt.oaufnahme").string()));
  // None of the failed attempts may leave a medium in the model.
  EXPECT_TRUE(editor.model.media.empty());

  // Only the path has to be set; no Haus.oplan has been written to the folder at this point.
  editor.current_file = app::CurrentFile{(dir / "Haus.oplan").string(), "Haus", {}};
  auto imported = import_probe_capture(editor, file);
  ASSERT_TRUE(imported) << imported.error().text;
  // The returned 0 is not the number of media, for the model holds one afterwards.
  EXPECT_EQ(*imported, 0u);
  ASSERT_EQ(editor.model.media.size(), 1u);
  auto checked = check_evidence_now(editor, dialog);
  EXPECT_TRUE(checked) << checked.error().text;
  ASSERT_TRUE(dialog.check_report);
  // Nothing has changed since the check, so its report still counts for this editor.
  EXPECT_NE(stored_report_if_current(dialog, editor), nullptr);
  fs::remove_all(dir);
}

// The tour's capture stations on references from the independent writer: the preview, the import into the
// saved sample house with the first capture's picture on the files tab, the measures tab; a missing
// reference ends the first station with the opening's message and leaves no preview.
TEST(CaptureProbe, TourStationsOnTheReferences) {
  const fs::path base = fs::temp_directory_path() / ("ortval-aufnahmerundgang-" + std::to_string(::getpid()));
  fs::remove_all(base);
  // The name x is a placeholder that parent_path cuts off again, leaving the folder of the
  // references.
  const fs::path references = reference_capture_path(base, "x").parent_path();
  fs::create_directories(references);
  // The space after the last escape is needed: without it the F and e of the word would be read as
  // further hex digits of that escape.
  std::ofstream(base / "Fenster.jpg", std::ios::binary) << "\xFF\xD8\xFF Fensterlaibung";
  std::ofstream(base / "Wand.jpg", std::ios::binary) << "\xFF\xD8\xFF Ostwand";
  // Counted up in the command below, so Chromium-Probe gets revision 1 and Raum revision 2.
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
    // Three bytes per pixel make 640 × 480 × 3 = 921,600 bytes, all of the same grey; the buffer
    // has to match the stated size.
    return DecodedImage{640, 480, std::vector<std::uint8_t>(640 * 480 * 3, 128)};
  };

  app::EditorState editor;
  CaptureDialogState dialog;
  std::unique_ptr<aufmass::MeasureDialog> workspace;
  ASSERT_TRUE(run_capture_tour_station(editor, dialog, workspace, 10, base, decode));
  EXPECT_TRUE(dialog.open && dialog.preview);
  ASSERT_TRUE(workspace);
  // The station creates the workspace but leaves it closed and not in editing.
  EXPECT_FALSE(workspace->editing || workspace->open);

  auto imported = run_capture_tour_station(editor, dialog, workspace, 11, base, decode);
  ASSERT_TRUE(imported) << imported.error().text;
  ASSERT_TRUE(editor.current_file);
  EXPECT_EQ(fs::path(editor.current_file->path).filename(), "Fenster.oplan");
  // The plan lies one folder below target, as base/target/<folder>/Fenster.oplan, hence
  // parent_path twice.
  EXPECT_EQ(fs::path(editor.current_file->path).parent_path().parent_path(), base / "target");
  EXPECT_FALSE(editor.model.media.empty());
  EXPECT_TRUE(check_evidence_release(dialog, editor)) << "the originals were checked";
  EXPECT_EQ(dialog.tab, CaptureTab::files);
  EXPECT_EQ(dialog.item_input, "124");
  ASSERT_TRUE(dialog.viewer);
  EXPECT_EQ(dialog.viewer->picture.width, 640);
  EXPECT_EQ(dialog.viewer->picture.height, 480);

  ASSERT_TRUE(run_capture_tour_station(editor, dialog, workspace, 12, base, decode));
  EXPECT_EQ(dialog.tab, CaptureTab::measures);
  EXPECT_EQ(dialog.selected_row, 2u);
  // 13 is no station, and an unknown number is answered with an error.
  EXPECT_EQ(run_capture_tour_station(editor, dialog, workspace, 13, base, decode).error().text,
            "Unbekannte Ansicht.");

  // A fresh dialog, so that the preview of the earlier stations can't be taken for one made here.
  // The folder leer is never created.
  CaptureDialogState missing;
  EXPECT_FALSE(run_capture_tour_station(editor, missing, workspace, 10, base / "leer", decode));
  EXPECT_FALSE(missing.preview);
  fs::remove_all(base);
}

}  // namespace
