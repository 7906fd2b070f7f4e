/*
 * Draws the measurement control window anew each frame and turns its clicks into a ControlResult
 * for the caller; confirmations and reports are only prepared here, not carried out. A
 * ControlDialog carries all state between frames: the built view with one state per role, the
 * chosen role, the selected row, the filter, the confirmation form and the message line. The
 * dialog starts from a freshly built view, and the window then draws the status bar first and
 * below it either the lists or the confirmation form. Once a request has been carried out,
 * finish_control_action takes its outcome and rebuilds the view, so the rows match the document
 * again.
 */
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/window.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <ctime>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/texts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/control.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::aufnahme {
namespace {

namespace pieces = stuecke;
// The columns of the window, left to right. The scale role has no column; code that meets it falls
// back to building.
constexpr aufmass::ObservationRole kRoles[3] = {aufmass::ObservationRole::building,
                                                aufmass::ObservationRole::detail,
                                                aufmass::ObservationRole::fabrication};

// Position of a role's state in `view.states`. Roles other than detail and fabrication, scale
// included, share index 0 with building.
std::size_t role_index(aufmass::ObservationRole role) {
  return role == aufmass::ObservationRole::detail ? 1 : role == aufmass::ObservationRole::fabrication ? 2 : 0;
}

// The local calendar date in the form the date field asks for. Its ten characters and the
// terminator fit the buffer, and the same ten are the limit of that field.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

void clear_message(ControlDialog& d) {
  d.message.clear();
  d.message_is_error = false;
}

// The limit counts code points, not bytes, so an umlaut counts once and is not cut in half.
// Trimming happens only after an edit: a longer text set from elsewhere stays until the user
// changes it. The result is true even if the trimmed text equals the previous one.
bool limited_field(const char* id, std::string& text, std::size_t limit, const char* hint) {
  ImGui::SetNextItemWidth(-1);
  const bool changed = plattform::gui::text_field(id, text, hint);
  if (changed && grundlage::text::code_points(text) > limit)
    text = std::string(grundlage::text::prefix_code_points(text, limit));
  return changed;
}

// A confirmed state gets the accent colour. A stored confirmation that does not make the state
// confirmed warns, whatever the counts say; without one, the state warns as soon as a single
// measure is not ready or above its limit.
pieces::Rgb state_colour(const aufmass::kontrollstand::ControlState& s) {
  if (aufmass::kontrollstand::is_confirmed(s)) return stuecke::kAccent;
  if (s.last) return stuecke::kWarning;
  return s.count.not_ready + s.count.above > 0 ? stuecke::kWarning : stuecke::kSecondary;
}

// Turns a prepared request into the window's result. If the preparation failed, its text goes to
// the message line and a default result is returned, so the caller gets nothing to carry out and
// the user's entries stay.
ControlResult carry_out(ControlDialog& d, grundlage::Result<aufmass::kontrollstand::ControlRequest> request) {
  if (!request) {
    set_control_dialog_error(d, request.error().text);
    return {};
  }
  ControlResult r;
  r.kind = ControlResult::Kind::carry_out;
  r.request = std::move(*request);
  return r;
}

// A font that was not loaded is null here, so the current ImGui font steps in; the painter uses
// the pointer without further checks.
const ImFont* row_font(bool semibold) {
  const plattform::gui::Fonts& f = plattform::gui::fonts();
  const ImFont* font = semibold ? f.semi : f.body;
  return font ? font : ImGui::GetFont();
}

float row_text_width(const ImFont* font, float size, const std::string& text) {
  return font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str()).x;
}

// One row of the list: location and evidence on the left, deviation and status word on the right.
void control_row_painter(ControlDialog& d, const aufmass::kontrollstand::ControlEntry& row, int i) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 lo = ImGui::GetCursorScreenPos();
  const float w = ImGui::GetContentRegionAvail().x - 10;
  // All rows use the same button label, so the row index must be pushed to give each its own id;
  // otherwise clicks and hovering would mix between rows.
  ImGui::PushID(i);
  // ImGui asserts on a button of zero size, hence the lower bound of 1. The height of 46 is also
  // used by the clipper in control_list_pane, and both must change together.
  const bool clicked = ImGui::InvisibleButton("##zeile", ImVec2(std::max(w, 1.f), 46));
  const bool hovered = ImGui::IsItemHovered();
  ImGui::PopID();
  const bool chosen = std::size_t(i) == d.selected;
  const ImVec2 hi(lo.x + w, lo.y + 46);
  if (hovered || chosen) dl->AddRectFilled(lo, hi, look::col32(look::pale_teal));
  if (chosen) dl->AddRectFilled(lo, ImVec2(lo.x + 3, hi.y), look::col32(look::teal));
  const ImFont* semi = row_font(true);
  const ImFont* body = row_font(false);
  // Location and evidence end 125 pixels before the right edge, so long texts do not run under the
  // deviation and the status word.
  dl->PushClipRect(lo, ImVec2(hi.x - 125, hi.y), true);
  dl->AddText(
      semi, 13, ImVec2(lo.x + 10, lo.y + 6), look::col32(look::text_navy), row.observation.location.c_str());
  dl->AddText(
      body, 12, ImVec2(lo.x + 10, hi.y - 5 - 12), look::col32(look::muted), row.observation.evidence.c_str());
  dl->PopClipRect();
  const std::string deviation = aufmass::kontrollstand::format_mm_or_dash(row.error),
                    word = row_status_short(row);
  const ImU32 colour = is_open_row(row) ? look::col32(look::warning_red) : look::col32(look::teal);
  dl->AddText(
      semi, 13, ImVec2(hi.x - 7 - row_text_width(semi, 13, deviation), lo.y + 6), colour, deviation.c_str());
  dl->AddText(body,
              12,
              ImVec2(hi.x - 7 - row_text_width(body, 12, word), hi.y - 5 - 12),
              look::col32(look::muted),
              word.c_str());
  // The tooltip gives the full location and the full status word, both of which the row may have
  // shortened. The text goes through "%s" because it comes from the data and may hold percent
  // signs.
  if (hovered)
    ImGui::SetTooltip("%s", (row.observation.location + "    ·    " + row_status_word(row)).c_str());
  if (clicked) {
    // `selected` is an index into the full row list of the role. This also holds under the filter,
    // because open rows are a prefix of that list. Setting `view_mode` switches a narrow window to
    // the detail pane.
    d.selected = std::size_t(i);
    d.view_mode = true;
  }
}

void control_list_pane(ControlDialog& d, float width, float height) {
  const aufmass::kontrollstand::ControlState& s = chosen_control_state(d);
  stuecke::heading(control_role_label(d.role), 15);
  ImGui::SameLine(std::max(0.f, width - 150));
  // Changing the filter goes back to the first row, since the old selection may lie outside the
  // shorter list.
  if (look::checkbox("Nur offene Maße", &d.only_open)) d.selected = 0;
  // Fabrication measures are judged one by one, so the list shows how many lack valid evidence
  // instead of percentile and maximum.
  if (d.role == aufmass::ObservationRole::fabrication)
    stuecke::coloured_text(std::to_string(s.count.not_ready + s.count.retired) + " ohne gültigen Nachweis",
                           12,
                           stuecke::kSecondary);
  else
    stuecke::coloured_text("P95    " + aufmass::kontrollstand::format_mm_or_dash(s.count.p95) +
                               "    ·    Maximum    " +
                               aufmass::kontrollstand::format_mm_or_dash(s.count.largest) + "    ·    " +
                               std::to_string(s.scales.size()) + " zur Skalierung",
                           12,
                           stuecke::kSecondary);
  // The number of rows to show, counted from the front of `s.rows`; both list variants therefore
  // read the same rows at the same indices.
  const std::size_t n = visible_control_rows(s, d.only_open);
  if (n == 0) {
    stuecke::add_hint_text(d.only_open ? "Keine offenen Maße." : "Für diese Gruppe fehlen die Kontrollmaße.");
    return;
  }
  // Role and filter are part of the id, so each combination keeps its own scroll position.
  const std::string id = "##zeilen" + std::to_string(role_index(d.role)) + (d.only_open ? "o" : "a");
  ImGui::BeginChild(id.c_str(), ImVec2(width, height));
  ImGuiListClipper clipper;
  // The clipper computes the visible range from a fixed row height, so only those rows are
  // painted. The height must equal the painter's 46 pixels plus the item spacing; otherwise rows
  // would shift or be missing while scrolling.
  clipper.Begin(static_cast<int>(n), 46 + ImGui::GetStyle().ItemSpacing.y);
  while (clipper.Step())
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i)
      control_row_painter(d, s.rows[std::size_t(i)], i);
  clipper.End();
  ImGui::EndChild();
}

// Responsible person and date of the check note.
void control_confirmation_form(ControlDialog& d) {
  stuecke::coloured_text("Verantwortliche Person", 12, stuecke::kSecondary);
  limited_field("##name", d.name, 96, "Name");
  stuecke::coloured_text("Prüfdatum", 12, stuecke::kSecondary);
  limited_field("##datum", d.date, 10, "JJJJ-MM-TT");
}

// Replaces the lists while a confirmation is being written. It shows what the confirmation will
// cover, the form, and the data state it refers to; the buttons that send or leave it are in
// control_status_bar.
void control_confirmation_view(ControlDialog& d) {
  const aufmass::kontrollstand::ControlState& s = chosen_control_state(d);
  ImGui::BeginChild("##bestaetigung", ImVec2(ImGui::GetContentRegionAvail().x - 12, 0));
  if (s.synthetic)
    stuecke::coloured_text("Übungsdaten    ·    keine Prüfung eines realen Gebäudes", 14, stuecke::kWarning);
  stuecke::coloured_text(aufmass::kontrollstand::control_coverage_text(s.count), 15, stuecke::kInk);
  stuecke::coloured_text(aufmass::kontrollstand::control_hint_text(s, d.role) + "    ·    " +
                             std::to_string(s.scales.size()) + " zur Skalierung    ·    P95 " +
                             aufmass::kontrollstand::format_mm_or_dash(s.count.p95),
                         12,
                         stuecke::kSecondary);
  // An earlier confirmation is shown with the counts stored with it, so they can be compared with
  // the current coverage above.
  if (s.last)
    stuecke::coloured_text("Bisher    " + s.last->name + " vom " + s.last->date + "    ·    " +
                               aufmass::kontrollstand::control_coverage_text(s.last->count) + "    ·    " +
                               s.last->note,
                           12,
                           stuecke::kSecondary);
  const std::string what = s.rows.size() == 1 ? "ein Maß" : std::to_string(s.rows.size()) + " Maße";
  stuecke::coloured_text(
      "Prüfvermerk für " + what + " speichern. Die Geometrie bleibt unverändert. Kein Auftrag zur Fertigung.",
      13,
      stuecke::kInk);
  control_confirmation_form(d);
  stuecke::coloured_text("Vermerk zum Prüfumfang und zu verbleibenden Abweichungen", 12, stuecke::kSecondary);
  limited_field("##vermerk", d.note, 240, "");
  ImGui::Dummy(ImVec2(0, 5));
  stuecke::coloured_text("Datenstand    " + s.fingerprint, 12, stuecke::kSecondary);
  stuecke::spaced_separator(6);
  stuecke::heading("Einbezogene Maße", 14);
  // This list has no clipper, so the number of rows drawn in each frame is capped. With 250
  // measures the first 100 appear and the hint below explains the rest; the confirmation still
  // speaks of all 250.
  for (std::size_t i = 0; i < s.rows.size() && i < 100; ++i) {
    const aufmass::kontrollstand::ControlEntry& row = s.rows[i];
    stuecke::coloured_text(row.observation.location + "    ·    " + row.observation.evidence + "    ·    " +
                               row_status_word(row) + "    ·    Δ " +
                               aufmass::kontrollstand::format_mm_or_dash(row.error),
                           12,
                           is_open_row(row) ? stuecke::kWarning : stuecke::kInk);
  }
  if (s.rows.size() > 100)
    stuecke::add_hint_text(
        "Die ersten 100 Maße sind hier sichtbar. Die Liste und der Kontrollbericht enthalten alle Maße.");
  ImGui::EndChild();
}

}  // namespace

// The default branch gives the scale role the building label, in line with role_index.
std::string control_role_label(aufmass::ObservationRole role) {
  switch (role) {
    case aufmass::ObservationRole::detail:
      return "Detail    ±5 mm";
    case aufmass::ObservationRole::fabrication:
      return "Fertigung    einzeln";
    default:
      return "Gebäude    ±20 mm";
  }
}

// The reference points into `d.view`. Do not keep using it after reload_control_view, which
// replaces the view.
const aufmass::kontrollstand::ControlState& chosen_control_state(const ControlDialog& d) {
  return d.view.states[role_index(d.role)];
}

// The group the view was built for, empty for all groups. It is read from the chosen state and is
// a reference into the view as well.
const std::optional<std::string>& chosen_control_group(const ControlDialog& d) {
  return chosen_control_state(d).part.group;
}

// Builds the view before a dialog exists, so a failure reaches the caller as an error and no
// half-filled dialog appears. Name and note start empty, the date with today.
grundlage::Result<ControlDialog> new_control_dialog(const app::EditorState& editor,
                                                    const std::optional<std::string>& group,
                                                    aufmass::ObservationRole role,
                                                    const aufnahme::DepotReport* media_check) {
  auto view = build_project_control_view(editor.document, group, media_check);
  if (!view) return std::unexpected(view.error());
  ControlDialog d;
  d.view = std::move(*view);
  d.date = today();
  // The view has no state of its own for scale measures, so their dialog opens on building.
  d.role = role == aufmass::ObservationRole::scale ? aufmass::ObservationRole::building : role;
  return d;
}

// Opens the dialog on the row the user came from: the given observation or, without one, the first
// observation linked to the selected plan item. It refuses while a proposal, an assistant order or
// pending workspace work is open.
grundlage::Result<ControlDialog> open_measurement_control(const app::EditorState& editor,
                                                          const std::optional<std::string>& observation,
                                                          bool workspace_pending,
                                                          const aufnahme::DepotReport* media_check) {
  if (editor.project_view.open_proposal || editor.project_view.assistant_order || workspace_pending)
    return grundlage::fail("Bitte zuerst die aktuelle Bearbeitung abschließen.");
  const auto& observations = editor.document.model.survey.observations;
  const aufmass::SurveyObservation* found = nullptr;
  for (const aufmass::SurveyObservation& o : observations) {
    const auto* e = std::get_if<aufmass::Element>(&o.segment);
    // A given id is decisive: if no observation carries it, the selected item is not tried
    // instead. Without an id, the first observation of that item in field-book order wins.
    if (observation
            ? o.id == *observation
            : (editor.project_view.selection.item && e && e->id == *editor.project_view.selection.item)) {
      found = &o;
      break;
    }
  }
  // The view is built for all groups, so a group filter cannot hide the row being looked for.
  auto d = new_control_dialog(
      editor, std::nullopt, found ? found->role : aufmass::ObservationRole::building, media_check);
  if (!d) return d;
  if (found) {
    const auto& rows = chosen_control_state(*d).rows;
    const auto at =
        std::find_if(rows.begin(), rows.end(), [&](const aufmass::kontrollstand::ControlEntry& r) {
          return r.observation.id == found->id;
        });
    // The row may be absent from the shown state, for instance when a scale measure opened the
    // building role. The selection then starts at the first row.
    d->selected = at == rows.end() ? 0 : std::size_t(at - rows.begin());
  }
  return d;
}

// Compares the status by its numeric value, so the order of the ControlStatus enumerators matters:
// inserting or moving one changes which rows count as open. The filter, the colours and the sketch
// all depend on this answer.
bool is_open_row(const aufmass::kontrollstand::ControlEntry& row) {
  const int n = static_cast<int>(row.status);
  return row.moved || row.duplicate || (n >= 2 && n <= 11);
}

// Picks one word when several findings apply. A duplicate distance comes first, then the three
// evidence and adjustment states, then a moved position, and last the plain status label. A moved
// row with rejected evidence therefore shows the evidence state.
std::string row_status_word(const aufmass::kontrollstand::ControlEntry& row) {
  if (row.duplicate) return "Strecke doppelt";
  const aufmass::ControlStatus s = row.status;
  if (s == aufmass::ControlStatus::check_evidence || s == aufmass::ControlStatus::used_for_adjustment ||
      s == aufmass::ControlStatus::evidence_rejected)
    return std::string(aufmass::control_status_label(s));
  if (row.moved) return "Lage prüfen";
  return std::string(aufmass::control_status_label(s));
}

// The list has little room beside the location. A word of 19 code points is still shown in full;
// from 20 on the general word replaces it, and the tooltip keeps the full one.
std::string row_status_short(const aufmass::kontrollstand::ControlEntry& row) {
  std::string word = row_status_word(row);
  return grundlage::text::code_points(word) > 19 ? "Prüfen" : word;
}

// Counts the open rows by binary search, so the rows must be ordered with all open ones before the
// others. With 7 rows of which the first 3 are open the result is 3. In any other order the count
// would be wrong without notice.
std::size_t visible_control_rows(const aufmass::kontrollstand::ControlState& s, bool only_open) {
  if (!only_open) return s.rows.size();
  return std::size_t(std::partition_point(s.rows.begin(), s.rows.end(), is_open_row) - s.rows.begin());
}

// Returns null when the index lies past the end, which includes an empty list, or when the filter
// hides the row. The detail pane and the buttons both ask here, so they agree on the row they act
// on.
const aufmass::kontrollstand::ControlEntry* selected_control_row(const ControlDialog& d) {
  const aufmass::kontrollstand::ControlState& s = chosen_control_state(d);
  if (d.selected >= s.rows.size()) return nullptr;
  const aufmass::kontrollstand::ControlEntry& row = s.rows[d.selected];
  if (d.only_open && !is_open_row(row)) return nullptr;
  return &row;
}

void set_control_dialog_error(ControlDialog& d, std::string text) {
  d.message = std::move(text);
  d.message_is_error = true;
}

// Rebuilds the view from the document. On failure the old view, selection and filter stay and only
// the message changes. On success filter and selection start over, because old indices may mean
// other rows; role, name and date are kept.
void reload_control_view(ControlDialog& d, const app::EditorState& editor,
                         const std::optional<std::string>& group, const aufnahme::DepotReport* media_check) {
  auto view = build_project_control_view(editor.document, group, media_check);
  if (!view) return set_control_dialog_error(d, view.error().text);
  d.view = std::move(*view);
  clear_message(d);
  d.view_mode = false;
  d.only_open = false;
  d.selected = 0;
}

// Takes the outcome of a request that was carried out. After an error the form stays open with its
// note, so the user can correct it and try again.
void finish_control_action(ControlDialog& d, const app::EditorState& editor, std::string message, bool error,
                           const aufnahme::DepotReport* media_check) {
  if (error) return set_control_dialog_error(d, std::move(message));
  d.confirming = false;
  d.note.clear();
  const std::optional<std::string> group = chosen_control_group(d);
  // The reload clears the message, so the success text can only be set afterwards. If the reload
  // itself fails, its error stays visible and the success text is dropped.
  reload_control_view(d, editor, group, media_check);
  if (d.message_is_error) return;
  d.message = std::move(message);
}

// Each role has its own row list, so the selection and the filter of the previous one must not
// carry over.
void choose_control_role(ControlDialog& d, aufmass::ObservationRole role) {
  d.role = role;
  d.view_mode = false;
  d.only_open = false;
  clear_message(d);
  d.selected = 0;
}

// The text of the message line and whether it is a warning. The discard question goes before a
// pending message, that before the stored confirmation, and the general hint comes last. `s.last`
// is read unchecked in the confirmed case, so is_confirmed may hold only when it is set.
std::pair<std::string, bool> control_status_text(const ControlDialog& d) {
  if (d.discard_pending) return {"Prüfvermerk verwerfen?", true};
  if (!d.message.empty()) return {d.message, d.message_is_error};
  const aufmass::kontrollstand::ControlState& s = chosen_control_state(d);
  if (aufmass::kontrollstand::is_confirmed(s))
    return {"Bestätigt    ·    " + s.last->date + "    ·    " + s.last->name + "    ·    " + s.last->note,
            false};
  return {aufmass::kontrollstand::control_hint_text(s, d.role), false};
}

// Asks before a written note is lost. A note of white space alone counts as empty, and changes to
// name or date do not raise the question.
void leave_control_confirmation(ControlDialog& d) {
  if (!grundlage::text::trim_white_space(d.note).empty()) {
    d.discard_pending = true;
    return;
  }
  d.confirming = false;
  d.message.clear();
}

// Returns true when the window may close. While a confirmation is open the request toggles the
// discard question instead, even with an empty note: the first request asks, the second withdraws
// the question.
bool control_close_request(ControlDialog& d) {
  if (!d.confirming) return true;
  d.discard_pending = !d.discard_pending;
  return false;
}

// A report needs no person, date or note, so these are passed empty. The folder marks the
// difference to a confirmation, which passes none.
ControlResult request_control_report(ControlDialog& d, const std::string& folder) {
  return carry_out(d, aufmass::kontrollstand::prepare_control_request(d.view, d.role, "", "", "", folder));
}

namespace {

// The header row, the three role columns and the list and detail panes.
void control_window_body(ControlDialog& d, const app::EditorState& editor, const ControlWindowHost& host,
                         float width, float height) {
  // Below 846 pixels there is room for one pane only. Two switches for detail and list then take
  // the place of the button that checks again.
  const bool narrow = width < 846;
  stuecke::heading("Maßkontrolle", 19);
  ImGui::SameLine();
  // A copy on purpose: the reload further down replaces the view this value comes from, and the
  // comparison with the chosen group still follows.
  const std::optional<std::string> group = chosen_control_group(d);
  ImGui::SetNextItemWidth(narrow ? 171 : 239);
  // The outer optional says whether an entry was picked in this frame, the inner one which group
  // it was, with empty meaning all groups.
  std::optional<std::optional<std::string>> chosen;
  if (look::begin_combo("##Kontrollgruppe", group ? group->c_str() : "Alle Messgruppen")) {
    chosen = measure_group_choices(d.view.groups, group);
    ImGui::EndCombo();
  }
  ImGui::SameLine(std::max(0.f, width - (narrow ? 150 : 130)));
  if (narrow) {
    if (look::selectable("Messort", d.view_mode, 0, ImGui::CalcTextSize("Messort"))) d.view_mode = true;
    ImGui::SameLine();
    if (look::selectable("Liste", !d.view_mode, 0, ImGui::CalcTextSize("Liste"))) d.view_mode = false;
  } else if (stuecke::plain_choice_button("Erneut prüfen")) {
    reload_control_view(d, editor, group, host.media_check);
  }
  // Picking the group already shown does not reload, so selection and filter survive it.
  if (chosen && *chosen != group) reload_control_view(d, editor, *chosen, host.media_check);
  stuecke::spaced_separator(6);
  if (ImGui::BeginTable("##rollen", 3, ImGuiTableFlags_SizingStretchSame)) {
    for (aufmass::ObservationRole role : kRoles) {
      ImGui::TableNextColumn();
      const aufmass::kontrollstand::ControlState& s = d.view.states[role_index(role)];
      ImGui::PushStyleColor(ImGuiCol_Text,
                            role == d.role ? look::col32(look::teal) : look::col32(look::text_navy));
      const std::string label = control_role_label(role);
      // Scales the window font to 13 pixels for the role label. It must be set back to 1 right
      // after, or the rest of the window would be drawn at this scale.
      ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
      const bool picked = look::selectable(label.c_str(), role == d.role);
      ImGui::SetWindowFontScale(1);
      ImGui::PopStyleColor();
      // The pick applies at once to everything drawn after it, including the panes below. Columns
      // already drawn change their colour in the next frame.
      if (picked) choose_control_role(d, role);
      stuecke::coloured_text(aufmass::kontrollstand::control_coverage_text(s.count), 12, stuecke::kInk);
      stuecke::coloured_text(aufmass::kontrollstand::control_state_label(s), 12, state_colour(s));
    }
    ImGui::EndTable();
  }
  stuecke::spaced_separator(6);
  // The list's rows and the detail fill the panes the layout gives them (size 0: the rest of the pane).
  netz::show_check_list_detail(
      narrow,
      d.view_mode,
      narrow ? width : std::max(0.46f * width, 382.f),
      height,
      [&] { control_list_pane(d, ImGui::GetContentRegionAvail().x, 0); },
      [&] { control_detail_pane(selected_control_row(d), editor, 0, 0); });
}

// The message line and the buttons below it: the discard question, the confirmation or the normal row.
ControlResult control_status_bar(ControlDialog& d, const ControlWindowHost& host, float width) {
  ControlResult result;
  stuecke::spaced_separator(6);
  // The pair is held by value, so the text stays valid while the buttons below change the message.
  const auto [text, alert] = control_status_text(d);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - 5);
  stuecke::coloured_text(text, 12, alert ? stuecke::kWarning : stuecke::kSecondary);
  ImGui::PopTextWrapPos();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text.c_str());
  const aufmass::kontrollstand::ControlState& s = chosen_control_state(d);
  // The pending question comes before the confirmation row, since `confirming` is still set while
  // it is open.
  if (d.discard_pending) {
    if (stuecke::plain_choice_button("Vermerk behalten")) d.discard_pending = false;
    ImGui::SameLine();
    // Discarding clears the note and leaves the form; name and date stay for the next attempt.
    if (stuecke::highlighted_apply_button("Ja, verwerfen", true)) {
      d.discard_pending = false;
      d.confirming = false;
      d.note.clear();
      d.message.clear();
    }
  } else if (d.confirming) {
    if (stuecke::plain_choice_button("Zurück")) leave_control_confirmation(d);
    ImGui::SameLine(std::max(0.f, width - 200));
    // `confirming` stays set here. The form closes only when finish_control_action reports
    // success, so a rejected request loses no input.
    if (stuecke::highlighted_apply_button("Prüfstand bestätigen", true, 200))
      result = carry_out(d,
                         aufmass::kontrollstand::prepare_control_request(
                             d.view, d.role, d.name, d.date, d.note, std::nullopt));
  } else {
    if (stuecke::plain_choice_button("Zum Plan")) result.kind = ControlResult::Kind::close;
    ImGui::SameLine();
    // The report needs a folder from the host. Without a chooser, or when the chooser returns no
    // folder, the click has no effect.
    if (stuecke::plain_choice_button("Bericht …") && host.choose_report_folder)
      if (auto folder = host.choose_report_folder()) result = request_control_report(d, *folder);
    const aufmass::kontrollstand::ControlEntry* row = selected_control_row(d);
    // The button to show an element appears only for a row that is linked to one and whose
    // reference still exists.
    if (row && row->status != aufmass::ControlStatus::reference_missing)
      if (const auto* e = std::get_if<aufmass::Element>(&row->observation.segment)) {
        ImGui::SameLine();
        if (stuecke::plain_choice_button("Zeigen #" + std::to_string(e->id))) {
          result.kind = ControlResult::Kind::show_element;
          result.element = e->id;
        }
      }
    ImGui::SameLine(std::max(0.f, width - 260));
    if (stuecke::plain_choice_button("Feldbuch", 110)) {
      result.kind = ControlResult::Kind::open_field_book;
      // With a visible selection the field book receives its observation id; otherwise it is
      // opened without one.
      if (row) result.observation = row->observation.id;
    }
    ImGui::SameLine();
    // A state that is already confirmed cannot be confirmed a second time while it holds.
    const bool can_check =
        aufmass::kontrollstand::is_confirmable(s) && !aufmass::kontrollstand::is_confirmed(s);
    if (stuecke::highlighted_apply_button("Stand prüfen", can_check, 140)) {
      // The bar runs before the body, so the form already appears in this frame.
      d.confirming = true;
      clear_message(d);
    }
    // ImGui does not report disabled items as hovered by default. The flag is needed to explain
    // the greyed button.
    if (!can_check && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", "Ziel, unabhängige Maße und Vor-Ort-Nachweise einzeln prüfen.");
  }
  return result;
}

}  // namespace

// Draws only the entries, so the caller must have the combo open around it. The result is empty if
// nothing was picked in this frame.
std::optional<std::optional<std::string>> measure_group_choices(
    const std::vector<aufmass::kontrollstand::ControlGroup>& groups,
    const std::optional<std::string>& filter) {
  std::optional<std::optional<std::string>> chosen;
  // Assigning an empty inner optional keeps the outer one set, which means all groups. Assigning
  // std::nullopt here would instead read as no choice made.
  if (look::selectable("Alle Messgruppen", !filter)) chosen = std::optional<std::string>();
  for (const aufmass::kontrollstand::ControlGroup& g : groups)
    if (look::selectable(g.text.c_str(), filter == g.text)) chosen = std::optional<std::string>(g.text);
  return chosen;
}

ControlResult measurement_control_window(ControlDialog& d, const app::EditorState& editor,
                                         const ControlWindowHost& host) {
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  // Body size from the free area minus fixed margins, kept within bounds: 1000 by 600 gives 928 by
  // 316. In a smaller area the lower bounds win and the content can exceed it.
  const float width = std::clamp(avail.x - 72, 530.f, 1070.f);
  const float height = std::clamp(avail.y - 284, 146.f, 535.f);
  // The message line and its buttons come first, above the body they act on.
  const ControlResult result = control_status_bar(d, host, width);
  // While the discard question is open, the body is shown but takes no input. The bar was drawn
  // before this call, so its two answers remain usable.
  ImGui::BeginDisabled(d.discard_pending);
  if (!d.confirming)
    control_window_body(d, editor, host, width, height);
  else
    control_confirmation_view(d);
  ImGui::EndDisabled();
  return result;
}

}  // namespace ortval::aufnahme
