// The capture file detail: its labels and texts, the proposed name of a copy and the viewer's height; an
// original usable only while the current check found it intact and its depot file is untouched since; and
// the detail drawn blocked and usable in headless frames.
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/file_detail.hpp"
#include "ortval-plan/src/daten/aufnahme/check.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval;
using namespace ortval::aufnahme;

// The first two tests feed hand-made captures and measures to functions that only return texts,
// numbers or a match. The last one works on a real file: it derives the depot path from the plan
// path and a digest, gives the dialog a check report, and then spoils one condition at a time. The
// editor's current file, its media and the report must agree with each other for the original to
// count as confirmed.
TEST(CaptureFileDetail, LabelsNamesAndSizes) {
  Capture c;
  c.id = "0123456789abcdef0123456789abcdef";
  c.ext = "png";
  // The proposed name uses the first ten characters of the id and the stored extension.
  EXPECT_EQ(proposed_original_name(c), "Beleg-0123456789.png");
  EXPECT_TRUE(is_image_capture(c));
  c.ext = "JPG";
  // The extension is compared with its case, so "JPG" does not count as an image here.
  EXPECT_FALSE(is_image_capture(c));
  struct Case {
    CaptureSource source;
    std::optional<double> sharpness;
    const char* text;
  };
  // The sharpness limit is 45: 44.9 brings the warning, 45.0 does not. A recovered recording keeps
  // its own text even at 10.0, and a missing sharpness brings no warning.
  const Case cases[] = {{CaptureSource::camera, 44.9, "Wenig Kontur · Bild prüfen"},
                        {CaptureSource::camera, 45.0, "Kamera"},
                        {CaptureSource::recovered, 10.0, "Unterbrochen · Wiedergabe prüfen"},
                        {CaptureSource::picker, std::nullopt, "Systemkamera"}};
  for (const Case& k : cases) {
    c.source = k.source;
    c.sharpness = k.sharpness;
    EXPECT_EQ(capture_status_text(c), k.text);
  }
  EXPECT_EQ(capture_side_label(CaptureSide::unknown), "Richtung offen");
  EXPECT_EQ(viewer_height_limit(300), 105);
  EXPECT_EQ(viewer_height_limit(500), 255);
  // From 300 to 500 the limit grows by 150, three quarters of the added height. Continued down to
  // 100 that would give -45, so a lower bound of 95 applies.
  EXPECT_EQ(viewer_height_limit(100), 95);
  EXPECT_EQ(grouped_digest(std::string(32, 'a') + std::string(16, 'b')),
            std::string(16, 'a') + "  " + std::string(16, 'a') + "  " + std::string(16, 'b'));
}

// A row matches by its own texts or by the path of its place, case folded; an empty filter keeps every row.
TEST(CaptureFileDetail, RowFilter) {
  Manifest m;
  // "Küche" lies inside "Haus", so the file in p2 is found by "küche", while the measure in p1 has
  // only "Haus" in its path.
  m.areas = {{"p1", "Haus", PlaceKind{}, std::nullopt, std::nullopt},
             {"p2", "Küche", PlaceKind{}, "p1", std::nullopt}};
  Capture c;
  c.area = "p2";
  c.name = "IMG_0042  Flur.jpg";
  c.side = CaptureSide::north;
  m.captures = {c};
  Measure r;
  r.area = "p1";
  r.a = "Ecke A";
  r.b = "Ecke B";
  r.evidence = "Laser Fenster";
  r.role = ortval::aufnahme::MeasureRole::detail;
  m.controls = {r};
  struct Case {
    const char* filter;
    bool files;
    bool matches;
  };
  // The filter is matched as one connected text, not word by word. "img_0042 flur" fails because
  // the name has two spaces there, and "kontrolle detail" fails although "detail" alone matches.
  const Case cases[] = {{"", true, true},
                        {"img_0042", true, true},
                        {"img_0042 flur", true, false},
                        {"nord", true, true},
                        {"küche", true, true},
                        {"ecke b", true, false},
                        {"ecke b", false, true},
                        {"detail", false, true},
                        {"haus", false, true},
                        {"küche", false, false},
                        {"anschlussdetail", false, true},
                        {"kontrolle detail", false, false}};
  for (const Case& k : cases)
    EXPECT_EQ(row_matches_filter(fold_name(k.filter), k.files, m, 0), k.matches)
        << k.filter << " " << k.files;
}

TEST(CaptureFileDetail, UsableOnlyWhileCheckedAndUntouched) {
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-detail");
  const std::string plan = (dir / "Haus.oplan").string();
  // The digest only names the depot file and is not computed from its content. Confirmation
  // succeeds below all the same, so it does not hash the file again.
  const std::string digest(64, 'd');
  fs::create_directories(depot_folder_for_plan(plan));
  const std::string original = *original_path_for_digest(plan, digest);
  // The temporary stream closes at the end of this statement, so the content is written before the
  // stamp is taken. The folder had to exist first, since a stream creates none.
  std::ofstream(original, std::ios::binary) << "Bildinhalt";

  Study study;
  study.data.id = std::string(32, 'e');
  study.data.captures.resize(1);
  study.data.captures[0].id = "c-1";
  study.data.captures[0].name = "IMG_1.jpg";
  study.data.captures[0].ext = "jpg";
  study.hashes["c-1"] = digest;
  app::EditorState editor;
  editor.document.current_file = app::CurrentFile{plan, "Haus", {}};
  editor.document.model.media = {std::make_shared<const Study>(study)};

  CaptureDialogState dialog;
  EXPECT_FALSE(report_confirms_original(dialog, editor, digest));  // no check yet
  EvidenceCheckReport report;
  report.plan_path = plan;
  report.projects = editor.document.model.media;
  // An empty result means the check found no fault; a text in its place is the fault.
  report.report.results[digest] = std::nullopt;
  report.report.verified[digest] = *original_stamp(plan, digest);
  dialog.check_report = report;
  EXPECT_TRUE(report_confirms_original(dialog, editor, digest));

  plattform::testing::HeadlessWindow gui({1300, 900});
  // The frames carry no expectations of their own. They run the drawing code once for each state,
  // usable and blocked.
  auto frame = [&] {
    gui.bare([&] {
      ImGui::Begin("Dateien");
      show_capture_file_detail(dialog, editor, study.data, editor.document.model.media[0].get(), 400, {});
      ImGui::End();
    });
  };
  frame();

  // Touched after the check: blocked, though its content is the same.
  fs::last_write_time(original, fs::last_write_time(original) + std::chrono::seconds(5));
  EXPECT_FALSE(report_confirms_original(dialog, editor, digest));
  frame();
  // Renewing the stamp removes the earlier reason for the refusal, so that only the fault text set
  // next can cause it.
  dialog.check_report->report.verified[digest] = *original_stamp(plan, digest);
  dialog.check_report->report.results[digest] = "Prüfwert von „IMG_1.jpg“ stimmt nicht.";
  EXPECT_FALSE(report_confirms_original(dialog, editor, digest));
  frame();
  fs::remove_all(dir);
}

}  // namespace
