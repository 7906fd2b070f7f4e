// The measurement control window on the sample house: opening at an observation, the refusal while the
// workspace has changes, the row words and explanations, open rows first, the confirmation view and its
// discard question, a confirmation carried out and reported back, and headless frames of both views.
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/window.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string_view>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/control.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using namespace ortval::aufmass;
using namespace ortval::aufmass::kontrollstand;
using namespace ortval::aufnahme;

// Everything but the length, role and fixed sigma follows from k, so a test can name an
// observation: k = 30 gives id "b130" and a segment from x = 60 to x = 61. Consecutive k leave a
// gap of one unit, so no two stretches coincide.
SurveyObservation stretch(int k, double measured_mm, ObservationRole role = ObservationRole::building) {
  SurveyObservation o;
  o.id = "b" + std::to_string(100 + k);
  o.role = role;
  o.source = Source::laser;
  o.evidence = "Laser " + std::to_string(k);
  o.location = "Küche " + std::to_string(k);
  o.frame = "Laser";
  o.segment = Points{{2.0 * k, 0, 0}, {2.0 * k + 1, 0, 0}, true};
  o.measured_mm = measured_mm;
  o.sigma_mm = 2;
  return o;
}

// Twenty building stretches b100 to b119 plus one detail stretch, b130. The first `outside` of
// them measure 1100 instead of 1001: with 2, b100 and b101 lie off target and the other eighteen
// within it.
app::EditorState measured_house(int outside) {
  app::EditorState editor;
  auto sample = wohnhaus::build_sample_house();
  EXPECT_TRUE(sample) << sample.error().text;
  sample->model.survey.observations.clear();  // these cases keep a field book of their own
  app::install_project(editor, sample->working, sample->model, "Wohnhaus");
  // The observations go into a clone, which then replaces the model through the regular commit,
  // while the items are handed over unchanged.
  projekt::Book measured = gebaeude::clone_model(editor.document.model);
  for (int k = 0; k < 20; ++k) measured.survey.observations.push_back(stretch(k, k < outside ? 1100 : 1001));
  measured.survey.observations.push_back(stretch(30, 1001, ObservationRole::detail));
  EXPECT_TRUE(app::commit_model_change(editor, editor.document.items, std::move(measured), false));
  return editor;
}

// The order matters: each refusal is provoked on the same editor and its cause taken away again
// before the next opening.
TEST(ControlWindow, OpeningRowsAndTexts) {
  app::EditorState editor = measured_house(2);
  // The last argument alone causes this refusal; the same call with false succeeds further down.
  EXPECT_EQ(open_measurement_control(editor, std::nullopt, true).error().text,
            "Bitte zuerst die aktuelle Bearbeitung abschließen.");
  // The links to mobile captures are checked with the field book: a mobile measure without its link.
  editor.document.model.survey.observations[0].source = Source::mobile;
  EXPECT_EQ(open_measurement_control(editor, std::nullopt, false).error().text, "Mobiler Beleg fehlt.");
  // Put back, since the mobile source without its link would refuse the openings below as well.
  editor.document.model.survey.observations[0].source = Source::laser;
  // The id decides the role too: b130 is the only detail observation, so the window must open on
  // detail with that row selected.
  auto d = open_measurement_control(editor, "b130", false);
  ASSERT_TRUE(d) << d.error().text;
  EXPECT_EQ(d->role, ObservationRole::detail);
  // The date is filled in on opening, ten characters long as in "2026-12-27".
  EXPECT_EQ(d->date.size(), 10u);
  ASSERT_TRUE(selected_control_row(*d));
  EXPECT_EQ(selected_control_row(*d)->observation.id, "b130");

  // Without an id the window starts on the building role. Its state holds the 20 building rows;
  // b130 is not among them.
  d = open_measurement_control(editor, std::nullopt, false);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->role, ObservationRole::building);
  const ControlState& s = chosen_control_state(*d);
  // Fatal on a mismatch, because rows 0 and 2 are indexed below.
  ASSERT_EQ(s.rows.size(), 20u);
  EXPECT_EQ(visible_control_rows(s, true), 2u);  // the two outside the target come first
  // With two rows open and sorted to the front, index 2 is the first row that is not open.
  EXPECT_TRUE(is_open_row(s.rows[0]));
  EXPECT_FALSE(is_open_row(s.rows[2]));
  // The selection counts within the visible rows: only two remain under the filter, so index 5
  // selects nothing although the state still holds 20 rows.
  d->only_open = true;
  d->selected = 5;
  EXPECT_FALSE(selected_control_row(*d));

  ControlEntry row;
  // One row state with both of its wordings: `full` for row_status_word, `shown` for
  // row_status_short.
  struct Case {
    ControlStatus status;
    bool moved, duplicate;
    const char* full;
    const char* shown;
  };
  // The cases fix the precedence: a duplicate wins over a moved stretch, and a move replaces the
  // in-target word but not that of rejected evidence. The short form folds several states into
  // "Prüfen" and keeps the others in full.
  const Case words[] = {
      {ControlStatus::documented_on_site, false, false, "Vor Ort dokumentiert", "Prüfen"},
      {ControlStatus::check_uncertainty, false, false, "Unsicherheit prüfen", "Unsicherheit prüfen"},
      {ControlStatus::evidence_rejected, true, false, "Beleg zurückgewiesen", "Prüfen"},
      {ControlStatus::in_target, true, true, "Strecke doppelt", "Strecke doppelt"},
      {ControlStatus::in_target, true, false, "Lage prüfen", "Lage prüfen"},
  };
  // All three inputs are written on each pass, so nothing carries over from the case before.
  for (const Case& c : words) {
    row.status = c.status;
    row.moved = c.moved;
    row.duplicate = c.duplicate;
    EXPECT_EQ(row_status_word(row), c.full);
    EXPECT_EQ(row_status_short(row), c.shown);
  }
  row = {};
  row.status = ControlStatus::evidence_rejected;
  row.moved = true;
  // Copied after `moved` is set, so the two rows differ in status alone and must still be
  // explained alike.
  ControlEntry used = row;
  used.status = ControlStatus::used_for_adjustment;
  EXPECT_EQ(status_explanation(row), status_explanation(used));
  // The row is still marked as moved; only with the in-target status does the explanation speak of
  // the changed position.
  row.status = ControlStatus::in_target;
  EXPECT_EQ(status_explanation(row),
            "Die Strecke hat ihre Lage geändert. Erneut messen und im Feldbuch die neue Lage bestätigen.");
}

// Runs one dialog through layout, discard question and confirmation. Later steps build on the
// state left by earlier ones, the note above all.
TEST(ControlWindow, ConfirmationAndFrames) {
  app::EditorState editor = measured_house(0);
  auto d = open_measurement_control(editor, std::nullopt, false);
  ASSERT_TRUE(d);
  // The second member marks a text that needs attention; it is false here and true for the discard
  // question below.
  EXPECT_FALSE(control_status_text(*d).second);

  plattform::testing::HeadlessWindow gui({1300, 900});
  ControlWindowHost host;
  // Draws one frame at the given width and hands back what the window reported. The dialog is
  // captured by reference, so changes made between calls show in the next frame.
  auto frame = [&](float width) {
    const ControlResult r = gui.bare([&] {
      // Must come before Begin, as it applies to the next window begun.
      ImGui::SetNextWindowSize({width, 880});
      ImGui::Begin("Bestandskontrolle");
      const ControlResult r = measurement_control_window(*d, editor, host);
      ImGui::End();
      return r;
    });
    return r;
  };
  // Wide, the list and the detail side by side; narrow, the list until a row is opened, then the detail.
  const auto shown = [&](std::string_view part) {
    // ImGui keeps windows of earlier frames in this list, so only Active tells what the last frame
    // drew. The name is searched for a part because a child's name also carries its parent's.
    for (ImGuiWindow* w : gui.context()->Windows)
      if (w->Active && std::string_view(w->Name).find(part) != std::string_view::npos) return true;
    return false;
  };
  frame(1290);
  EXPECT_TRUE(shown("/list_detail.list_") && shown("/list_detail.detail_"));
  frame(700);  // the narrow layout
  EXPECT_TRUE(shown("/list_detail.list_") && !shown("/list_detail.detail_"));
  // Stands in for opening a row: at the same narrow width the detail now takes the place of the
  // list.
  d->view_mode = true;
  frame(700);
  EXPECT_TRUE(!shown("/list_detail.list_") && shown("/list_detail.detail_"));
  d->view_mode = false;

  d->confirming = true;
  // A note of nothing but spaces counts as empty, so leaving needs no question.
  d->note = "   ";
  leave_control_confirmation(*d);
  EXPECT_FALSE(d->confirming);
  d->confirming = true;
  d->note = "Stichprobe geprüft";
  // With a real note the first request is turned down and raises the question; the second is
  // turned down too but takes the question back. The calls change state, so their order counts.
  EXPECT_FALSE(control_close_request(*d));
  EXPECT_EQ(control_status_text(*d), (std::pair<std::string, bool>{"Prüfvermerk verwerfen?", true}));
  EXPECT_FALSE(control_close_request(*d));
  EXPECT_FALSE(d->discard_pending);
  frame(1290);

  // The note typed above has survived both close requests and goes into this request. The fixed
  // date keeps the expected text independent of the day of the run.
  d->name = "A. Muster";
  d->date = "2026-12-27";
  auto request = prepare_control_request(d->view, d->role, d->name, d->date, d->note, std::nullopt);
  ASSERT_TRUE(request) << request.error().text;
  // The request is prepared from the dialog's view, applied to the editor, and only then is the
  // reply handed to the dialog, which leaves the confirmation and empties the note.
  auto reply = apply_control_request(*request, editor);
  ASSERT_TRUE(reply) << reply.error().text;
  finish_control_action(*d, editor, *reply, false);
  EXPECT_FALSE(d->confirming);
  EXPECT_TRUE(d->note.empty());
  EXPECT_EQ(d->message, *reply);
  EXPECT_TRUE(is_confirmed(chosen_control_state(*d)));
  // Cleared so that the status text comes from the confirmed state and not from the reply.
  d->message.clear();
  EXPECT_EQ(control_status_text(*d).first,
            "Bestätigt    ·    2026-12-27    ·    A. Muster    ·    Stichprobe geprüft");
  // A frame without any input must not report an action.
  EXPECT_EQ(frame(1290).kind, ControlResult::Kind::none);
}

}  // namespace
