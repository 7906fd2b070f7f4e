// The survey workspace: the change summary of the working copy, what counts as pending, the close button's
// three states, taking the copy over as one model change, and the frame's requests in headless frames.
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/dialog/workspace.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdio>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace {
using namespace ortval;
using namespace ortval::aufmass;
using namespace ortval::aufnahme;

app::EditorState sample_editor() {
  app::EditorState editor;
  auto sample = wohnhaus::build_sample_house();
  EXPECT_TRUE(sample) << sample.error().text;
  sample->model.survey.observations.clear();  // these cases keep a field book of their own
  app::install_project(editor, sample->working, sample->model, "Wohnhaus");
  return editor;
}

void mark_free(MeasureDialog& d, const app::EditorState& editor, const std::string& evidence,
               double length_m) {
  open_new_measurement(d, editor);
  d.form.start = {0, 0, 0};
  d.form.end = {length_m, 0, 0};
  d.form.measured_mm = length_m * 1000;
  d.form.evidence = evidence;
  ASSERT_TRUE(mark_measurement(d)) << d.message;
}

TEST(SurveyWorkspace, SummaryPendingAndClose) {
  app::EditorState editor = sample_editor();
  MeasureDialog d = open_survey_workspace(editor.document);
  mark_free(d, editor, "M-01", 2.5);
  mark_free(d, editor, "M-02", 3.5);
  d.observations_at_open = d.observations;  // as if both were in the project

  EXPECT_FALSE(workspace_pending(d));
  EXPECT_EQ(workspace_close_label(d), "Schließen");
  select_observation_by_name(d, d.observations[1].id);
  EXPECT_EQ(d.selected, d.observations[1].id);
  select_observation_by_name(d, "K-unbekannt");
  EXPECT_EQ(d.selected, d.observations[1].id) << "a name the copy does not list keeps the selection";
  mark_free(d, editor, "M-03", 4.5);
  EXPECT_EQ(change_summary_text(summarize_field_book_changes(d)), "+1   ·   \u22120   ·   0 korrigiert");
  d.observations.pop_back();
  d.observations.erase(d.observations.begin());
  const auto removed = summarize_field_book_changes(d);
  EXPECT_EQ(removed.added + removed.changed, 0u);
  EXPECT_EQ(removed.removed, 1u);
  d.observations = d.observations_at_open;
  d.observations[1].measured_mm = 3501;
  EXPECT_EQ(summarize_field_book_changes(d).changed, 1u);
  d.observations[1].measured_mm = 3500;  // restored by hand: nothing to take over
  EXPECT_FALSE(field_book_list_changed(d));

  // An edited open form alone is pending; a not-a-number never equals itself.
  open_measurement(d, 0);
  EXPECT_FALSE(measure_form_changed(d));
  d.form.sigma_mm = std::nan("");
  d.form_at_open.sigma_mm = d.form.sigma_mm;
  EXPECT_TRUE(measure_form_changed(d));
  EXPECT_EQ(workspace_close_label(d), "Verwerfen");
  EXPECT_FALSE(press_workspace_close(d));
  EXPECT_EQ(workspace_close_label(d), "Ja, verwerfen");
  EXPECT_TRUE(press_workspace_close(d));
}

TEST(SurveyWorkspace, TakeOverAndFrames) {
  app::EditorState editor = sample_editor();
  MeasureDialog d = open_survey_workspace(editor.document);
  mark_free(d, editor, "M-01", 2.5);

  plattform::testing::HeadlessWindow gui({1300, 900});
  WorkspaceRequests requests;
  auto frame = [&] {
    gui.bare([&] {
      ImGui::SetNextWindowSize({1290, 890});
      ImGui::Begin("Aufmaß##fenster");
      show_survey_workspace(d, editor, requests);
      ImGui::End();
    });
  };
  frame();
  gui.bare([&] {
    ImGui::ActivateItem(ImHashStr("Übernehmen", 0, ImGui::FindWindowByName("Aufmaß##fenster")->ID));
  });
  frame();
  ASSERT_TRUE(requests.take_over);

  ASSERT_TRUE(take_over_field_book(d, editor));
  ASSERT_EQ(editor.document.model.survey.observations.size(), 1u);
  EXPECT_FALSE(workspace_pending(d));
  // A second copy that started before the take-over is refused.
  MeasureDialog stale;
  stale.observations = {};
  const auto refused = take_over_field_book(stale, editor);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Der Aufmaßstand hat sich geändert. Bitte erneut öffnen.");
  // So is a copy taken over while a drawing proposal waits over the plan.
  MeasureDialog current;
  current.observations_at_open = current.observations = editor.document.model.survey.observations;
  editor.project_view.open_proposal = app::PlanProposal{};
  EXPECT_FALSE(take_over_field_book(current, editor));
  editor.project_view.open_proposal.reset();
  journal::undo_redo_command(editor, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(editor.document.model.survey.observations.empty());
}

// The child window of the scroll area `id` drawn in the last frame, or null.
ImGuiWindow* scroll_window(std::uint32_t id) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "/%08X", id);
  for (ImGuiWindow* w : GImGui->Windows)
    if (w->Active && std::string_view(w->Name).ends_with(suffix)) return w;
  return nullptr;
}

// The right column is the field book's scroll area, one per selected measurement and form: the details of
// the selected measurement show there, and "Messung korrigieren …" pressed in it opens the form in an area
// of its own.
TEST(SurveyWorkspace, DetailsColumnScrollsPerMeasurementAndForm) {
  app::EditorState editor = sample_editor();
  MeasureDialog d = open_survey_workspace(editor.document);
  mark_free(d, editor, "M-01", 2.5);
  leave_measurement_form(d);
  ASSERT_FALSE(d.open);
  ASSERT_EQ(d.observations.size(), 1u);
  d.selected = d.observations[0].id;

  plattform::testing::HeadlessWindow gui({1300, 900});
  WorkspaceRequests requests;
  auto frame = [&] {
    gui.bare([&] {
      ImGui::SetNextWindowSize({1290, 890});
      ImGui::Begin("Aufmaß##fenster");
      show_survey_workspace(d, editor, requests);
      ImGui::End();
    });
  };
  const std::uint64_t key = std::hash<std::string>{}(*d.selected) | 1u;
  const std::uint32_t details = rahmen::scroll_id("Feldbuch", key * 257 + 0),
                      correction = rahmen::scroll_id("Feldbuch", key * 257 + 2);
  frame();
  frame();
  ImGuiWindow* area = scroll_window(details);
  ASSERT_TRUE(area);
  EXPECT_FALSE(scroll_window(correction));
  gui.bare([&] { ImGui::ActivateItem(area->GetID("Messung korrigieren …")); });
  frame();
  frame();
  EXPECT_TRUE(d.open);
  EXPECT_TRUE(scroll_window(correction));
  EXPECT_FALSE(scroll_window(details));
}

}  // namespace
