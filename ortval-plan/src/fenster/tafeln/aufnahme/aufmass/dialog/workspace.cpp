/*
 * Runs the survey window on a working copy of the field book, kept next to the state it had when
 * opened. Comparing the two tells what is pending, what the summary counts and whether closing has
 * to ask first. In each frame the window computes the control rows once and hands them to cards,
 * list and details, then draws the footer from the state those widgets left behind. Clicks that
 * concern the editor are only noted in the requests. The project itself changes in
 * take_over_field_book, which checks the copy and commits it as one model change.
 */
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/dialog/workspace.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/card_scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/bildserie/uebernahme/uebernahme.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::aufnahme {
namespace {

namespace pieces = stuecke;

// NaN is unequal even to itself, so a form holding one counts as changed and is not dropped
// without asking.
bool same_number(double a, double b) {
  return !std::isnan(a) && !std::isnan(b) && a == b;
}

}  // namespace

MeasureDialog open_survey_workspace(const app::Document& editor) {
  MeasureDialog d;
  d.observations_at_open = editor.model.survey.observations;
  d.observations = d.observations_at_open;
  // Cleared before the form is copied as its own baseline; the other way round, a freshly opened
  // window would already report a change.
  d.form.location.clear();
  d.form_at_open = d.form;
  d.editing = true;
  return d;
}

void select_observation_by_name(MeasureDialog& d, std::string_view name) {
  if (std::any_of(d.observations.begin(), d.observations.end(), [&](const aufmass::SurveyObservation& o) {
        return o.id == name;
      }))
    d.selected = std::string(name);
}

// Compares position by position, so a different order counts as a change too. The size check comes
// first and keeps the index within both lists.
bool field_book_list_changed(const MeasureDialog& d) {
  if (d.observations.size() != d.observations_at_open.size()) return true;
  for (std::size_t i = 0; i < d.observations.size(); ++i)
    if (!aufmass::survey_observation_eq(d.observations[i], d.observations_at_open[i])) return true;
  return false;
}

// Lists the fields by hand. A field added to MeasureForm must be added here too, or input in it is
// lost on closing without a question.
bool measure_form_changed(const MeasureDialog& d) {
  const MeasureForm &a = d.form, &b = d.form_at_open;
  const bool numbers = same_number(a.measured_mm, b.measured_mm) && same_number(a.sigma_mm, b.sigma_mm) &&
                       std::equal(a.start.begin(), a.start.end(), b.start.begin(), same_number) &&
                       std::equal(a.end.begin(), a.end.end(), b.end.begin(), same_number);
  return !numbers || a.location != b.location || a.group != b.group || a.evidence != b.evidence ||
         a.note != b.note || a.reference != b.reference || a.metric != b.metric || a.role != b.role ||
         a.source != b.source;
}

// Covers both marked changes in the list and input in the form that has not been marked yet.
bool workspace_pending(const MeasureDialog& d) {
  return d.editing && (field_book_list_changed(d) || measure_form_changed(d));
}

// Matches observations by ID: an unknown ID counts as added, a known one with other content as
// changed. A mere change of order gives three zeros.
ChangeSummary summarize_field_book_changes(const MeasureDialog& d) {
  std::map<std::string, const aufmass::SurveyObservation*> before;
  for (const aufmass::SurveyObservation& o : d.observations_at_open) before[o.id] = &o;
  ChangeSummary s;
  for (const aufmass::SurveyObservation& o : d.observations) {
    const auto it = before.find(o.id);
    if (it == before.end())
      ++s.added;
    else if (!aufmass::survey_observation_eq(*it->second, o))
      ++s.changed;
  }
  // Observations still present are the current ones minus the added ones; the rest of the old list
  // was removed. With 5 at opening, 2 added and 6 now, that is 2 + 5 - 6 = 1. Adding first keeps
  // the unsigned result from wrapping below zero.
  s.removed = s.added + d.observations_at_open.size() - d.observations.size();
  return s;
}

std::string change_summary_text(const ChangeSummary& s) {
  return "+" + std::to_string(s.added) + "   ·   \u2212" + std::to_string(s.removed) + "   ·   " +
         std::to_string(s.changed) + " korrigiert";
}

std::string workspace_close_label(const MeasureDialog& d) {
  if (!workspace_pending(d)) return "Schließen";
  return d.discard_pending ? "Ja, verwerfen" : "Verwerfen";
}

// The first press with pending changes only arms the question and returns false; the second
// returns true. Nothing is discarded here, the caller has to close the window.
bool press_workspace_close(MeasureDialog& d) {
  if (!workspace_pending(d) || d.discard_pending) return true;
  d.discard_pending = true;
  return false;
}

grundlage::Result<void> take_over_field_book(MeasureDialog& d, app::EditorState& editor) {
  // A field book changed elsewhere (an undo) or a proposal waiting over the plan would be overwritten unseen.
  if (!(editor.document.model.survey.observations == d.observations_at_open) ||
      editor.project_view.open_proposal || editor.project_view.assistant_order)
    return grundlage::fail("Der Aufmaßstand hat sich geändert. Bitte erneut öffnen.");
  // Only the marked observations go in; input still in the form is not part of the survey.
  aufmass::Survey survey{d.observations};
  if (auto ok = aufmass::check_field_book(survey); !ok) return ok;
  // Everything below works on a clone, so a failing step leaves the project as it was.
  projekt::Book changed = gebaeude::clone_model(editor.document.model);
  changed.survey = std::move(survey);
  // Runs before the commit so that the updated image measures belong to the same model change as
  // the field book.
  if (auto ok = bildserie::update_image_measures(changed); !ok) return ok;
  if (auto ok = app::commit_model_change(editor, editor.document.items, std::move(changed), false); !ok)
    return ok;
  // The baseline moves only after a successful commit; after a failure the changes stay pending
  // and can be taken over again.
  d.observations_at_open = d.observations;
  return {};
}

// Only ever sets requests to true, so the caller has to reset them between frames.
void show_survey_workspace(MeasureDialog& d, app::EditorState& editor, WorkspaceRequests& requests,
                           const std::function<void()>& header_buttons) {
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  // With 1200 units free the width is 1128, clamped to 1010; with 900 it is 828, which counts as
  // narrow. The height gives up 32 more units when narrow, for the extra toolbar row.
  const float width = std::clamp(avail.x - 72, 530.f, 1010.f);
  const bool narrow = width < 900;
  const float height = std::clamp(avail.y - (narrow ? 320 : 288), 210.f, 565.f);
  pieces::heading("Aufmaß", 21);
  // Wide, the source buttons follow the heading; narrow, they take a row of their own.
  if (!narrow) {
    ImGui::SameLine();
    rahmen::show_survey_toolbar(workspace_pending(d), requests.survey_sources);
  }
  if (header_buttons) {
    ImGui::SameLine(std::max(0.f, width - 230));
    header_buttons();
  }
  if (narrow) rahmen::show_survey_toolbar(workspace_pending(d), requests.survey_sources);
  pieces::spaced_separator(6);

  const std::vector<aufmass::ControlRow> rows = working_control_rows(d, editor.document);
  ImGui::Columns(3, "##karten", false);
  show_control_cards(d.observations, rows);
  ImGui::Columns(1);
  pieces::spaced_separator(6);

  const float left = 0.36f * width;
  ImGui::BeginChild("##liste", ImVec2(left, height));
  measure_search_field(d, rows, left - 8);
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
  ImGui::SameLine();
  // One scroll position per measurement and per form (picker, new, correction); the area with its 30 points
  // above the card stays within the row.
  const std::uint8_t mode = !d.open ? 0 : d.existing ? 2 : 1;
  rahmen::field_book_scroll(
      d.selected, mode, std::max(height - 30, 1.0f), [&] { measure_panel_content(d, editor, rows); });
  pieces::spaced_separator(6);

  if (!d.message.empty()) {
    // The colour depends on the wording: a success message that does not begin with this text is
    // shown as a warning.
    const bool saved = d.message.starts_with("Gesichert in ");
    pieces::heading(d.message, 12, saved ? pieces::kAccent : pieces::kWarning);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", d.message.c_str());
  }
  // Determined again here because the list and form drawn above may have changed the dialog in
  // this frame.
  const bool pending = workspace_pending(d);
  if (d.discard_pending && pending)
    pieces::coloured_text("Vorgemerkte Messungen wirklich verwerfen?", 13, pieces::kWarning);

  const bool list_changed = field_book_list_changed(d);
  if (list_changed) {
    pieces::coloured_text(change_summary_text(summarize_field_book_changes(d)), 12, pieces::kSecondary);
  } else {
    // Reached when no list change is marked, so pending here means unmarked form input; the two
    // views cannot be opened until it is marked or dropped.
    ImGui::BeginDisabled(pending);
    if (pieces::plain_choice_button("Maßkontrolle")) requests.open_control = true;
    ImGui::SameLine();
    if (pieces::plain_choice_button("Bauteilquellen")) requests.open_sources = true;
    ImGui::EndDisabled();
  }
  // Reserves room at the right edge for the buttons, 120 more while "Zurück" is shown. At a width
  // of 1010 they start at 710, or at 590 with the question open.
  ImGui::SameLine(std::max(0.f, width - (d.discard_pending ? 420 : 300)));
  if (d.discard_pending) {
    if (pieces::plain_choice_button("Zurück", 110)) d.discard_pending = false;
    ImGui::SameLine();
  }
  ImGui::PushID("schliessen");
  // The label changes between three texts, and "###close" keeps the button's ID the same
  // throughout. The press is evaluated only after a click, as it changes the dialog.
  if (pieces::plain_choice_button(workspace_close_label(d) + "###close", 140) && press_workspace_close(d))
    requests.close = true;
  ImGui::PopID();
  ImGui::SameLine();
  // Blocked while the form holds unmarked input, since that input would not be taken over.
  if (knoepfe::closure_button(knoepfe::ClosureButton::measurement_control,
                              list_changed && !measure_form_changed(d)))
    requests.take_over = true;
}

}  // namespace ortval::aufnahme
