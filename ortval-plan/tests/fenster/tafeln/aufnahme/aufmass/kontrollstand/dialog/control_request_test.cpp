// The control window's requests carried out on the sample house: a confirmation as one undoable model
// change, a stale request refused, and the report package written for a state that is not confirmable.
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/control.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/aufnahme/zuordnung/mobile.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval;
using namespace ortval::aufmass;
using namespace ortval::aufmass::kontrollstand;
using namespace ortval::aufnahme;

// Builds one laser measure of a 1 m stretch. The number keeps ids, evidence and positions apart: k
// = 3 gives "b103", "Laser 3" and x from 6 to 7, with a gap of 1 m to the next stretch. A reading
// of 1001 is thus 1 mm over the drawn length.
SurveyObservation stretch(int k, double measured_mm) {
  SurveyObservation o;
  o.id = "b" + std::to_string(100 + k);
  o.role = ObservationRole::building;
  o.source = Source::laser;
  o.evidence = "Laser " + std::to_string(k);
  o.location = "Küche";
  o.frame = "Laser";
  o.segment = Points{{2.0 * k, 0, 0}, {2.0 * k + 1, 0, 0}, true};
  o.measured_mm = measured_mm;
  o.sigma_mm = 2;
  return o;
}

// Follows the order a request needs: build a view of the document, prepare the request from it,
// then apply it to an editor whose state still matches.
TEST(ControlRequests, ConfirmUndoAndReport) {
  app::EditorState editor;
  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample) << sample.error().text;
  sample->model.survey.observations.clear();  // these cases keep a field book of their own
  app::install_project(editor, sample->working, sample->model, "Wohnhaus mit Anbau");
  // The change is made on a clone and moved in through the commit, so it enters the history like
  // any other model change.
  projekt::Book measured = gebaeude::clone_model(editor.document.model);
  for (int k = 0; k < 20; ++k) measured.survey.observations.push_back(stretch(k, 1001));
  ASSERT_TRUE(app::commit_model_change(editor, editor.document.items, std::move(measured), false));

  auto view = build_project_control_view(editor.document, std::nullopt);
  ASSERT_TRUE(view) << view.error().text;
  // Preparing only reads the view; the editor changes when the request is applied.
  auto request = prepare_control_request(
      *view, ObservationRole::building, "A. Muster", "2026-12-27", "Stichprobe geprüft", {});
  ASSERT_TRUE(request) << request.error().text;

  // Edited in between: the request no longer fits.
  app::EditorState edited = editor;
  // Works on a copy of the editor, so the original stays in the state the request was prepared
  // for. One of twenty readings moving from 1001 to 1002 is enough to make it stale.
  projekt::Book changed = gebaeude::clone_model(edited.document.model);
  changed.survey.observations[3].measured_mm = 1002;
  ASSERT_TRUE(app::commit_model_change(edited, edited.document.items, std::move(changed), false));
  EXPECT_EQ(apply_control_request(*request, edited).error().text,
            "Stand, Belege oder Kontrollumfang haben sich geändert. Bitte neu prüfen.");
  // The refusal must come before anything is stored.
  EXPECT_TRUE(edited.document.model.inspections.empty());

  // Taken before applying, so that the later comparison proves exactly one undo step for the whole
  // confirmation.
  const std::size_t steps = editor.document.history.undo.size();
  auto note = apply_control_request(*request, editor);
  ASSERT_TRUE(note) << note.error().text;
  EXPECT_EQ(*note, "Gebäude · Alle Messgruppen intern bestätigt. Strg+Z im Plan nimmt den Schritt zurück.");
  ASSERT_EQ(editor.document.model.inspections.size(), 1u);
  EXPECT_EQ(editor.document.history.undo.size(), steps + 1);
  // A view describes the document at the time it was built, so a new one is needed to see the
  // confirmation.
  EXPECT_TRUE(is_confirmed(build_project_control_view(editor.document, std::nullopt)->states[0]));
  journal::undo_redo_command(editor, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(editor.document.model.inspections.empty());

  // The detail state has no measures, yet its report is written.
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-control-report");
  auto report_view = build_project_control_view(editor.document, std::nullopt);
  // The folder as last argument makes this a report request; the empty one above led to a
  // confirmation. Name, date and note may stay empty here.
  auto report = prepare_control_request(*report_view, ObservationRole::detail, "", "", "", dir.string());
  ASSERT_TRUE(report);
  auto written = apply_control_request(*report, editor);
  ASSERT_TRUE(written) << written.error().text;
  // The package goes into a subfolder of the chosen folder, and the note names that subfolder.
  EXPECT_EQ(*written, "Kontrollbericht in " + (dir / "Masskontrolle").string());
  for (const char* file : {"Messpunkte.csv", "Pruefstand.json", "Kontrolle.md"})
    EXPECT_TRUE(fs::exists(dir / "Masskontrolle" / file)) << file;
  fs::remove_all(dir);
}

// A mobile measure with a photo is judged only while the current depot check shows its original intact;
// one without a photo is not touched by the check.
TEST(ControlMedia, PhotoMeasureNeedsIntactOriginal) {
  // Only m1 names an image, and `hashes` leads from that image to the key under which the depot
  // reports on the original.
  aufnahme::Study study;
  study.data.id = "cap1";
  study.data.revision = 3;
  aufnahme::Measure with_photo;
  with_photo.id = "m1";
  with_photo.image = "c1";
  aufnahme::Measure without_photo;
  without_photo.id = "m2";
  study.data.controls = {with_photo, without_photo};
  study.hashes = {{"c1", std::string(64, 'a')}};
  const aufnahme::Study studies[] = {study};
  EXPECT_EQ(find_mobile_photo({"cap1", 3, "m1"}, studies), std::string(64, 'a'));
  EXPECT_EQ(find_mobile_photo({"cap1", 3, "m2"}, studies), std::nullopt);
  // The link must match the revision exactly: the study is at 3, so a link to 4 finds nothing even
  // though capture and measure exist.
  EXPECT_EQ(find_mobile_photo({"cap1", 4, "m1"}, studies), std::nullopt);

  app::EditorState editor;
  editor.document.model.media = {std::make_shared<const aufnahme::Study>(study)};
  // Both stretches have the same 1 mm deviation, so a difference in their status can only come
  // from the photo.
  SurveyObservation photo = stretch(0, 1001), plain = stretch(1, 1001);
  photo.mobile = Link{"cap1", 3, "m1"};
  plain.mobile = Link{"cap1", 3, "m2"};
  editor.document.model.survey.observations = {photo, plain};

  aufnahme::DepotReport intact, damaged;
  // An entry without text means the original is intact; a text states what is wrong with it.
  intact.results[std::string(64, 'a')] = std::nullopt;
  damaged.results[std::string(64, 'a')] = "Die Originaldatei wurde verändert.";
  struct Case {
    const char* name;
    const aufnahme::DepotReport* check;
    ControlStatus photo;
  };
  // No check at all counts the same as a damaged original: the evidence is open until a check has
  // shown it intact.
  const Case cases[] = {{"no_check", nullptr, ControlStatus::check_evidence},
                        {"damaged", &damaged, ControlStatus::check_evidence},
                        {"intact", &intact, ControlStatus::in_target}};
  for (const Case& c : cases) {
    // Rows come in the order of the observations: 0 is the measure with the photo, 1 the one
    // without.
    auto rows = analyse_control_with_media(editor.document, c.check);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].status, c.photo) << c.name;
    // Without an intact original the comparison with the model is withheld, while the factor
    // checked next stays available.
    EXPECT_EQ(rows[0].has_model, c.photo == ControlStatus::in_target) << c.name;
    EXPECT_TRUE(rows[0].has_factor) << c.name;
    EXPECT_EQ(rows[1].status, ControlStatus::in_target) << c.name;
  }
}

}  // namespace
