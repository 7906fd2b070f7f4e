/*
 * Lays out the survey, photo series, scan station and scan model dialogs and decides the steps
 * between them. The survey reference goes through two steps: a passed check sets `confirm_step`,
 * and the footer then offers the button that raises `apply`. The photo and scan footers either
 * leave directly or ask for confirmation first. The functions change only the dialog state and
 * flags handed to them; acting on a raised flag is left to the host.
 */
#include "ortval-plan/src/fenster/bausatz/stuecke/survey.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/cloud_body.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::stuecke {

bool survey_holds_change(const SurveyDialog& d) {
  return d.open && (d.removal || d.typed_list != d.stored_list || d.system_differs);
}

// A removal needs no readable list, so it goes straight to the confirm step. Otherwise `normalize`
// runs only after the list was read, and the first failure shows its message and leaves
// `confirm_step` as it was. A missing callback is skipped.
void check_survey_reference(SurveyDialog& d,
                            const std::function<grundlage::Result<void>(const std::string&)>& read_list,
                            const std::function<grundlage::Result<void>()>& normalize) {
  if (!d.removal) {
    grundlage::Result<void> ok = read_list ? read_list(d.typed_list) : grundlage::Result<void>{};
    if (ok && normalize) ok = normalize();
    if (!ok) {
      d.message = ok.error().text;
      d.message_shown = true;
      return;
    }
  }
  d.confirm_step = true;
  d.message.clear();
  d.message_shown = false;
}

void survey_dialog_heading(const Body& report_row) {
  heading("Vermessung", 21);
  framed_group(report_row);
}

void survey_reference_actions(SurveyDialog& d, bool& apply,
                              const std::function<grundlage::Result<void>(const std::string&)>& read_list,
                              const std::function<grundlage::Result<void>()>& normalize) {
  // The confirm button takes the place of the check button, so one click cannot both check and
  // apply.
  if (d.confirm_step) {
    raise(apply,
          look::semi_choice_button(0, d.removal ? "Bezug entfernen" : "Bezug übernehmen", true).clicked);
    return;
  }
  if (knoepfe::closure_button(knoepfe::ClosureButton::survey_reference, survey_holds_change(d)))
    check_survey_reference(d, read_list, normalize);
}

void survey_dialog_footer(SurveyDialog& d, bool& close, bool& apply,
                          const std::function<grundlage::Result<void>(const std::string&)>& read_list,
                          const std::function<grundlage::Result<void>()>& normalize) {
  if (d.confirm_step) {
    if (plain_choice_button("Zurück")) {
      // Going back also withdraws a removal but keeps the typed list. The rest of the footer
      // already sees the new state in the same frame: if the removal was the only change,
      // survey_holds_change is now false.
      d.removal = false;
      d.message.clear();
      d.message_shown = false;
      d.confirm_step = false;
    }
    same_line();
  }
  raise(close, close_or_discard_button(survey_holds_change(d)));
  same_line();
  framed_group([&] { survey_reference_actions(d, apply, read_list, normalize); });
}

void photo_series_view_columns(float width, float height, const Body& photo_image_list,
                               const Body& photo_image_details) {
  ImGui::BeginChild("##bildliste", ImVec2(width, height));
  if (photo_image_list) photo_image_list();
  // ImGui requires EndChild after every BeginChild, whatever that call returned.
  ImGui::EndChild();
  same_line();
  framed_group(photo_image_details);
}

// The order of the tests matters: pending work asks even without a match, while a differing choice
// counts only once there is a match.
Leave photo_leave_decision(const PhotoAdoption& d) {
  if (!d.editing) return Leave::leave;
  if (d.job_result_pending || d.busy || d.match_step_pending) return Leave::ask;
  if (!d.has_match) return Leave::leave;
  return d.choice_differs ? Leave::ask : Leave::leave;
}

void photo_series_adoption_footer(PhotoAdoption& d, bool& leave, bool& confirm, const Body& adoption_row,
                                  const Body& matching_row) {
  if (d.sub_view) {
    // The adoption row is still drawn in the frame of the click; the selection follows with the
    // next call.
    if (plain_choice_button("Zur Auswahl", 104)) d.sub_view = false;
    same_line();
    framed_group(adoption_row);
    return;
  }
  if (plain_choice_button("Zum Aufmaß", 112)) {
    if (photo_leave_decision(d) == Leave::ask)
      confirm = true;
    else
      leave = true;
  }
  if (!matching_row) return;  // no selection buttons, no empty frame beside "Zum Aufmaß"
  same_line();
  framed_group(matching_row);
}

void scan_station_columns(float width, float side_width, float height,
                          const std::function<void(float, float)>& scan_station_view,
                          const Body& scan_station_side_pane) {
  // Read before the columns are placed, since the cursor then stands beyond the view.
  const float left = ImGui::GetCursorPosX();
  show_cloud_view_column(width, side_width, std::max(height, 1.0f), scan_station_view);
  same_line();
  // The frame's padding (8 points each side) lies within the row's width, so the pane ends at its edge.
  const float rest = left + width - ImGui::GetCursorPosX() - 16;
  // With width 900, left edge 0 and the cursor at 600, 284 points remain, so a side width of 300
  // is cut to 284. `side_width` must be at least 1 for the clamp to be valid.
  framed_group([&] { show_side_panel_column(std::clamp(rest, 1.0f, side_width), scan_station_side_pane); });
}

void scan_station_footer(std::uint8_t mode, bool& sub_step, bool unsaved_inputs, bool& confirm, bool& leave,
                         const Body& scan_adoption_row, const Body& scan_fit_row) {
  if (mode != 2) return;
  if (sub_step) {
    if (plain_choice_button("Zurück")) sub_step = false;
    same_line();
    framed_group(scan_adoption_row);
    return;
  }
  if (plain_choice_button("Zum Aufmaß")) {
    if (unsaved_inputs)
      confirm = true;
    else
      leave = true;
  }
  same_line();
  framed_group(scan_fit_row);
}

bool scan_model_narrow(float available_width) {
  return available_width < 874;
}

void choose_scan_model_view(ScanModelView& v, std::uint8_t view) {
  // Clicking the open tab again keeps the plane, wall and selection; only a real change of view
  // drops them and returns to "Bild".
  if (view == v.view) return;
  v.view = view;
  v.plane.reset();
  v.wall.reset();
  v.display = 0;
  v.selection = 0;
}

void scan_model_view_tabs(ScanModelView& v, bool narrow) {
  heading("Bestand", 19);
  // The wide row keeps 6 points of space before the tabs; no line parts them from the heading.
  if (!narrow) {
    same_line();
    ImGui::Dummy(ImVec2(6, 0));
  }
  const char* tabs[] = {"Grundriss", "Wandansicht", "Lage"};
  // The loop index is the stored view number, so reordering the labels would change what a stored
  // view means.
  for (std::uint8_t i = 0; i < 3; ++i) {
    same_line();
    if (plain_tab(tabs[i], v.view == i)) choose_scan_model_view(v, i);
  }
  if (narrow)
    framed_group([&] {
      // The explicit size keeps the entry as wide as its text; by default it would fill the row
      // and leave no room for "Bild" beside it.
      if (look::selectable("Maße", v.display == 1, 0, ImGui::CalcTextSize("Maße"))) v.display = 1;
      same_line();
      if (look::selectable("Bild", v.display == 0, 0, ImGui::CalcTextSize("Bild"))) v.display = 0;
    });
}

void scan_model_tool_row(const std::string& title, const Body& scan_tool_row_content) {
  ImGui::TextUnformatted(title.c_str());
  framed_group(scan_tool_row_content);
}

}  // namespace ortval::stuecke
