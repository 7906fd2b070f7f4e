// The capture self-test pieces on a capture from the independent writer: imported into a saved plan as one
// project, checked at once, and the plan file path required for both.
#include "ortval-plan/src/aufnahme_probe/probe.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ortval-plan/src/beispiel/example_plan.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval;
using namespace ortval::aufnahme;

TEST(CaptureProbe, ImportAndCheckNeedAPlanFile) {
  EXPECT_EQ(reference_capture_path("/basis", "Raum.oaufnahme"), fs::path("/basis/Test/AUF-02/Referenz/Raum.oaufnahme"));

  const fs::path dir = fs::temp_directory_path() / ("ortval-aufnahmeprobe-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "IMG_1.jpg", std::ios::binary) << "\xFF\xD8\xFF Küche Nordwand";
  const std::string file = (dir / "Probe.oaufnahme").string();
  const std::string cmd = "/usr/bin/python3 '" CAPTURE_WRITER "' '" + file + "' '" +
                          probe_capture_password() + "' '" + (dir / "IMG_1.jpg").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  app::EditorState editor;
  editor.items = beispiel::build_example_plan();
  editor.saved_items = editor.items;
  CaptureDialogState dialog;
  EXPECT_EQ(import_probe_capture(editor, file).error().text, "Dateiziel fehlt.");
  EXPECT_EQ(check_evidence_now(editor, dialog).error().text, "Dateiziel fehlt.");
  EXPECT_FALSE(import_probe_capture(editor, (dir / "fehlt.oaufnahme").string()));
  EXPECT_TRUE(editor.model.media.empty());

  editor.current_file = app::CurrentFile{(dir / "Haus.oplan").string(), "Haus", {}};
  auto imported = import_probe_capture(editor, file);
  ASSERT_TRUE(imported) << imported.error().text;
  EXPECT_EQ(*imported, 0u);
  ASSERT_EQ(editor.model.media.size(), 1u);
  auto checked = check_evidence_now(editor, dialog);
  EXPECT_TRUE(checked) << checked.error().text;
  ASSERT_TRUE(dialog.check_report);
  EXPECT_NE(stored_report_if_current(dialog, editor), nullptr);
  fs::remove_all(dir);
}

}  // namespace
