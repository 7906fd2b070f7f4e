// The measure dialog's form, the measure panel's list and details, and the control cards, as drawn.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/number_field.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/texts.hpp"
#include "ortval-plan/src/daten/aufnahme/zuordnung/mobile.hpp"
#include "ortval-plan/src/daten/gliederung/rules.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/field_book_list.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/dialog/measure.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::aufnahme {
namespace {

namespace pieces = stuecke;
using aufmass::kontrollstand::format_optional_mm;
using grundlage::text::decimal_comma;

// Order of the entries in the "Quelle" list. A source left out here cannot be picked, but one
// already stored in the form still shows its label in the closed box.
constexpr aufmass::Source kSources[] = {aufmass::Source::laser,
                                        aufmass::Source::tape,
                                        aufmass::Source::scan,
                                        aufmass::Source::photo,
                                        aufmass::Source::video};
// Order of the entries in the "Aufgabe" list; show_measure_dialog leaves out the scale role while
// the form has a reference.
constexpr aufmass::ObservationRole kRoles[] = {aufmass::ObservationRole::building,
                                               aufmass::ObservationRole::detail,
                                               aufmass::ObservationRole::fabrication,
                                               aufmass::ObservationRole::scale};

// A drag field without limits, the value with exactly `decimals` decimals and a decimal comma.
bool decimal_field(const char* id, double& value, int decimals, double speed) {
  // Infinite bounds switch off clamping, so coordinates and differences may be negative. The shown
  // text is built anew from the value in each frame, and the field takes the free width up to 180
  // units.
  const double inf = std::numeric_limits<double>::infinity();
  return plattform::gui::decimal_drag_field(id,
                                            value,
                                            -inf,
                                            inf,
                                            speed,
                                            decimal_comma(value, decimals),
                                            std::min(ImGui::GetContentRegionAvail().x, 180.f),
                                            29,
                                            false,
                                            decimals);
}

// Draws the caption above a field that fills the rest of the row. The widget name "##feld" is the
// same for each field, so the caption serves as the ImGui ID scope; two fields with the same
// caption in one window scope would share their input state.
bool labelled_field(const char* caption, std::string& text, const char* hint = "") {
  pieces::coloured_text(caption, 12, pieces::kSecondary);
  ImGui::SetNextItemWidth(-1);
  ImGui::PushID(caption);
  const bool changed = plattform::gui::text_field("##feld", text, hint);
  ImGui::PopID();
  return changed;
}

// Sets the role and the values that depend on it. A scale distance is measured in reconstruction
// units, so its points cannot stay metric, and it leaves the default group "Projekt" for "Aufnahme
// 01"; a group with another name is kept. Switching back to another role restores neither value.
void choose_role(MeasureForm& f, aufmass::ObservationRole role) {
  f.role = role;
  if (role == aufmass::ObservationRole::scale) {
    f.metric = false;
    if (f.group == "Projekt") f.group = "Aufnahme 01";
  }
}

}  // namespace

// Draws one evaluated measurement: status, model value with difference, and the group's scale
// factor. The form's preview and the details both use it, so a change here shows in both.
void show_control_row(const aufmass::ControlRow& row) {
  pieces::coloured_text(aufmass::control_status_label(row.status),
                        15,
                        needs_attention(row.status) ? pieces::kWarning : pieces::kAccent);
  // The has_ flags decide whether a number counts. A row without a model value still carries a
  // number, such as the 0 that analyse_control_with_media writes, so passing model_mm on unchecked
  // would show a measured zero.
  pieces::coloured_text(
      "Modell    " +
          aufmass::kontrollstand::format_optional_mm(row.has_model ? std::optional(row.model_mm)
                                                                   : std::nullopt) +
          "      ·      Differenz    " +
          format_optional_mm(row.has_difference ? std::optional(row.difference_mm) : std::nullopt),
      12,
      pieces::kSecondary);
  // A factor within 1e-10 of 1 counts as no scaling and gets no line. A factor of 1.025 is shown
  // as "× 1,0250000", while exactly 1 shows nothing.
  if (row.has_factor && std::abs(row.factor - 1) > 0.0000000001)
    pieces::coloured_text(
        "Maßstab in dieser Gruppe   × " + decimal_comma(row.factor, 7), 12, pieces::kSecondary);
}

// Draws the form and edits only dialog.form and, through its two buttons, the dialog. Fields come
// first, then the preview computed from them, then the buttons, so the preview in a frame already
// contains that frame's input.
void show_measure_dialog(MeasureDialog& dialog, app::EditorState& editor) {
  MeasureForm& f = dialog.form;
  // The stored index can lie outside the list, so it is checked before the old values are read.
  // The heading depends only on whether an index is set.
  const bool existing = dialog.existing && *dialog.existing < dialog.observations.size();
  pieces::heading(!dialog.existing   ? "Neue Messung"
                  : dialog.remeasure ? "Neu messen · eigener Beleg"
                                     : "Messung korrigieren",
                  16);
  if (existing) {
    const aufmass::SurveyObservation& stored = dialog.observations[*dialog.existing];
    pieces::coloured_text("Bisher    " + aufmass::kontrollstand::format_optional_mm(stored.measured_mm) +
                              " ± " + format_optional_mm(stored.sigma_mm) + "    ·    " + stored.evidence,
                          12,
                          pieces::kSecondary);
    if (stored.verification)
      pieces::coloured_text(
          "Bei einer Korrektur das Fertigungsmaß neu prüfen und dokumentieren.", 12, pieces::kWarning);
  }
  labelled_field("Ort oder Bauteil", f.location, "EG · Südseite");
  // Four cells in two columns: group and evidence in the first row, source and role in the second.
  // TableNextColumn starts the new row by itself, so an added cell shifts those after it.
  if (ImGui::BeginTable("##gruppe", 2, ImGuiTableFlags_SizingStretchSame)) {
    ImGui::TableNextColumn();
    labelled_field("Messgruppe", f.group);
    ImGui::TableNextColumn();
    labelled_field("Beleg", f.evidence, "z. B. M-01");
    ImGui::TableNextColumn();
    pieces::coloured_text("Quelle", 12, pieces::kSecondary);
    ImGui::SetNextItemWidth(-1);
    if (look::begin_combo("##quelle", std::string(aufmass::source_label(f.source)).c_str())) {
      for (aufmass::Source s : kSources)
        if (look::selectable(std::string(aufmass::source_label(s)).c_str(), s == f.source)) f.source = s;
      ImGui::EndCombo();
    }
    ImGui::TableNextColumn();
    pieces::coloured_text("Aufgabe", 12, pieces::kSecondary);
    ImGui::SetNextItemWidth(-1);
    if (look::begin_combo("##aufgabe", std::string(aufmass::role_label(f.role)).c_str())) {
      for (aufmass::ObservationRole r : kRoles) {
        // A measurement tied to a reference cannot be made a scale distance here; the user first
        // has to drop the reference with the button below.
        if (r == aufmass::ObservationRole::scale && f.reference) continue;
        if (look::selectable(std::string(aufmass::role_label(r)).c_str(), r == f.role)) choose_role(f, r);
      }
      ImGui::EndCombo();
    }
    ImGui::EndTable();
  }
  // A reference to a building element replaces the point entry. Without a reference, or with one
  // made of points, the coordinates of start and end are shown instead.
  if (f.reference && std::holds_alternative<aufmass::Element>(*f.reference)) {
    const aufmass::Element& e = std::get<aufmass::Element>(*f.reference);
    pieces::coloured_text("Planbezug   #" + std::to_string(e.id) + "    ·    " +
                              aufmass::kontrollstand::format_optional_mm(e.initial_mm),
                          13,
                          pieces::kAccent);
    // The reset destroys the element that e refers to, so e must not be read after this line. The
    // point fields appear in the next frame.
    if (pieces::plain_choice_button("Stattdessen zwei Punkte erfassen")) f.reference.reset();
  } else {
    pieces::coloured_text("Strecke   ·   Start und Ende jeweils X, Y, Z", 12, pieces::kSecondary);
    // choose_role has already cleared metric for a scale distance; the disabled checkbox keeps the
    // user from setting it again.
    ImGui::BeginDisabled(f.role == aufmass::ObservationRole::scale);
    look::checkbox("Punkte bereits metrisch", &f.metric);
    ImGui::EndDisabled();
    ImGui::SameLine();
    pieces::coloured_text(f.metric ? "Meter" : "Rekonstruktionseinheiten", 12, pieces::kSecondary);
    for (auto* point : {&f.start, &f.end}) {
      // The six fields are all called "##koordinate". The address of the point and the axis index
      // k together give each its own ID; without them, dragging one coordinate would act on the
      // others too.
      ImGui::PushID(point);
      for (int k = 0; k < 3; ++k) {
        if (k) ImGui::SameLine();
        ImGui::PushID(k);
        ImGui::BeginGroup();
        ImGui::PushItemWidth(120);
        decimal_field("##koordinate", (*point)[k], 4, 0.01);
        ImGui::PopItemWidth();
        ImGui::EndGroup();
        ImGui::PopID();
      }
      ImGui::PopID();
    }
  }
  if (ImGui::BeginTable("##wert", 2, ImGuiTableFlags_SizingStretchSame)) {
    ImGui::TableNextColumn();
    pieces::coloured_text("Gemessen (mm)", 12, pieces::kSecondary);
    decimal_field("##gemessen", f.measured_mm, 2, 1);
    ImGui::TableNextColumn();
    pieces::coloured_text("Unsicherheit (mm)", 12, pieces::kSecondary);
    decimal_field("##sigma", f.sigma_mm, 2, 0.1);
    ImGui::EndTable();
  }
  // Hiding the note field does not clear f.note, so text typed earlier is still in the form when
  // the field comes back.
  if (note_applies(f))
    labelled_field("Separater Vor-Ort-Vermerk, falls geprüft", f.note, "Datum und Prüfbeleg");
  ImGui::Dummy(ImVec2(0, 5));
  std::optional<aufmass::Element> current;
  // Without a preview row neither the status nor the button is drawn. The preview may also fill in
  // the element as it stands now; the button puts that element into the form as its reference,
  // which the fields above show from the next frame on.
  if (const auto row = measure_preview(dialog, editor.document, &current)) {
    show_control_row(*row);
    if (current && pieces::plain_choice_button("Aktuelle Bauteillage nach Neuaufmaß setzen"))
      f.reference = aufmass::Segment(*current);
  }
  // A new measurement can be marked straight away. With an existing one, corrected or measured
  // again, the form must first differ from its state at opening, so an untouched form adds no
  // change.
  const bool enabled = !dialog.existing || !(dialog.form == dialog.form_at_open);
  // The click is only stored here and acted on after "Zurück" has been drawn, so both buttons are
  // drawn before either one changes the dialog. If both should report a click, going back wins.
  const bool mark = knoepfe::enabled_choice_button(enabled, knoepfe::ClosureButton::survey_mark).clicked;
  ImGui::SameLine();
  if (pieces::plain_choice_button("Zurück"))
    leave_measurement_form(dialog);
  else if (mark && enabled)
    (void)mark_measurement(dialog);
}

// Turns the observations into plain entries for the list widget and copies the widget's state back
// into the dialog. The entries are rebuilt in each frame, so a change to the working copy shows
// without further notice.
void measurement_list(MeasureDialog& dialog, const std::vector<aufmass::ControlRow>& rows) {
  std::vector<zeilen::FieldBookEntry> entries;
  std::vector<std::uint8_t> checks;
  entries.reserve(dialog.observations.size());
  for (std::size_t i = 0; i < dialog.observations.size(); ++i) {
    const aufmass::SurveyObservation& o = dialog.observations[i];
    entries.push_back({o.id, o.location, o.evidence, o.frame, o.measured_mm});
    // Rows and observations are paired by index. If there are fewer rows than observations, the
    // rest get status value 0, which keeps checks as long as entries.
    checks.push_back(i < rows.size() ? static_cast<std::uint8_t>(rows[i].status) : 0);
  }
  // The widget learns only whether a removal is pending, not which one.
  zeilen::FieldBookListState list{
      dialog.selected, dialog.open, dialog.message, dialog.pending_removal.has_value()};
  zeilen::show_field_book_list(
      entries, checks, aufmass::normalize_key(dialog.search), dialog.form == dialog.form_at_open, list);
  dialog.selected = list.current;
  dialog.open = list.entering_new;
  dialog.message = list.message;
  // The list can withdraw a pending removal but cannot start one; that is done only by the button
  // in show_measurement_details.
  if (!list.pending) dialog.pending_removal.reset();
}

// The search text is edited before the list is drawn, so the list filters by the new text in the
// same frame. The child window's height of 0 takes all the space left, and only the list scrolls
// while the field stays in place.
void measure_search_field(MeasureDialog& dialog, const std::vector<aufmass::ControlRow>& rows, float width) {
  ImGui::SetNextItemWidth(width);
  plattform::gui::text_field("##suche", dialog.search, "Ort oder Beleg suchen");
  ImGui::BeginChild("##messungen", ImVec2(width, 0));
  measurement_list(dialog, rows);
  ImGui::EndChild();
}

// Finds the structure area of an item by going from the closest assignment to the widest: the item
// itself, then its host, then its storey. An unassigned item 12 with host 7 thus gets the area of
// 7, and the storey's area only if 7 has none. Returns nothing when the item is not found or none
// of the three is assigned.
std::optional<std::string> item_structure_area(const projekt::Book& model, const gebaeude::Items& working,
                                               std::uint32_t number) {
  const gliederung::Structure& structure = model.structure;
  // Leaves before the item search when the project has no structure at all; this runs in each
  // frame while an element measurement is shown.
  if (structure.nodes.empty() && structure.assignments.empty()) return std::nullopt;
  const std::optional<HeldItem> held = find_held_item(model, working, number);
  if (!held) return std::nullopt;
  const gebaeude::Item* item = &held->item;
  const std::size_t storey = held->storey;
  // Returns a pointer into the assignments of the model, null when there is none. It stays valid
  // because the model is not changed during the call.
  const auto assigned = [&](const std::string& ref) -> const std::string* {
    const auto found = structure.assignments.find(ref);
    return found == structure.assignments.end() ? nullptr : &found->second;
  };
  const std::string* area = assigned(identitaet::item_element_ref(model.identities, item->id));
  // A host number of 0 means that the item has no host.
  if (!area && item->host) area = assigned(identitaet::item_element_ref(model.identities, item->host));
  if (!area) area = assigned(identitaet::storey_ref(model.identities, storey));
  if (!area) return std::nullopt;
  return gliederung::structure_path_label(structure, *area);
}

// Shows the selected measurement and the actions allowed for it. Image measures get no buttons,
// mobile ones can only be removed, and others can be corrected, measured again or removed. The
// buttons change the dialog's working copy, not the project.
void show_measurement_details(MeasureDialog& dialog, const std::vector<aufmass::ControlRow>& rows,
                              app::EditorState& editor) {
  const auto at = std::find_if(dialog.observations.begin(),
                               dialog.observations.end(),
                               [&](const aufmass::SurveyObservation& o) { return dialog.selected == o.id; });
  if (at == dialog.observations.end()) {
    pieces::heading("Messung auswählen", 18);
    pieces::add_hint_text(
        "Wähle im Grundriss oder in 3D ein Bauteil für ein verbundenes Maß. Ohne Auswahl kannst du eine "
        "Strecke "
        "frei eingeben.");
    return;
  }
  // The position is taken once, since it also picks the matching row and is handed to the
  // correction and the new measurement.
  const std::size_t i = static_cast<std::size_t>(at - dialog.observations.begin());
  const aufmass::SurveyObservation v = *at;  // the actions below may change the list
  pieces::heading(v.location, 17);
  pieces::coloured_text(
      std::string(aufmass::role_label(v.role)) + "    ·    " + v.frame, 12, pieces::kSecondary);
  pieces::coloured_text(aufmass::kontrollstand::format_optional_mm(v.measured_mm) + "    ±    " +
                            aufmass::kontrollstand::format_optional_mm(v.sigma_mm),
                        18,
                        pieces::kInk);
  pieces::coloured_text(
      std::string(aufmass::source_label(v.source)) + "    ·    " + v.evidence, 12, pieces::kSecondary);
  if (v.sight)
    pieces::coloured_text(
        *v.sight + " · Endpunkte in der Bildfolge prüfen und vor Ort nachmessen.", 12, pieces::kWarning);
  pieces::spaced_separator(6);
  if (i < rows.size()) show_control_row(rows[i]);
  // The limits 20 and 5 are also written in the card titles of show_control_cards; change them
  // together.
  if (v.role == aufmass::ObservationRole::building || v.role == aufmass::ObservationRole::detail)
    pieces::coloured_text(std::string("Entwicklungsziel   ±") +
                              (v.role == aufmass::ObservationRole::building ? "20" : "5") + " mm",
                          12,
                          pieces::kSecondary);
  if (v.verification) pieces::coloured_text("Prüfvermerk    " + *v.verification, 12, pieces::kInk);
  if (const auto* p = std::get_if<aufmass::Points>(&v.segment)) {
    pieces::coloured_text("A    " + format_point(p->a), 12, pieces::kInk);
    pieces::coloured_text("B    " + format_point(p->b), 12, pieces::kInk);
    if (v.role == aufmass::ObservationRole::scale)
      pieces::add_hint_text("Nur für diese Messgruppe. Diese Strecke zählt nicht als unabhängige Kontrolle.");
  } else {
    // Whatever is not a pair of points is read as an element. A further kind of segment would need
    // its own branch, as std::get throws on a mismatch.
    const aufmass::Element& e = std::get<aufmass::Element>(v.segment);
    pieces::coloured_text(
        "Bauteil #" + std::to_string(e.id) + "    ·    Beim Erfassen " + format_optional_mm(e.initial_mm),
        12,
        pieces::kInk);
    // With a missing reference the element is not in the model, so no area is looked up for it.
    if (i >= rows.size() || rows[i].status != aufmass::ControlStatus::reference_missing)
      if (auto area = item_structure_area(editor.document.model, editor.document.items, e.id))
        pieces::coloured_text(*area, 12, pieces::kSecondary);
  }
  pieces::coloured_text("ID   " + v.id, 11, pieces::kSecondary);
  ImGui::Dummy(ImVec2(0, 12));
  if (aufmass::is_image_measure(v)) {
    pieces::add_hint_text(
        "Strecke aus der Bildfolge. Punktzuordnung, Beleg und Rolle unter Raumtiefe → Ausgleich & Maße "
        "bearbeiten.");
    return;
  }
  if (!v.mobile) {
    if (pieces::plain_choice_button("Messung korrigieren …")) open_measurement(dialog, i);
    ImGui::SameLine();
    if (pieces::plain_choice_button("Neu messen …")) start_remeasure(dialog, i, editor.document);
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip("%s",
                        "Kontrolle durch eine neue Messung mit eigener Nummer und eigenem Beleg ersetzen.");
  } else {
    // The label function gets the studies by value, so they are copied out of the pointers the
    // model keeps. This happens in each frame while a mobile measurement is selected, and each
    // pointer must be set.
    std::vector<aufnahme::Study> projects;
    projects.reserve(editor.document.model.media.size());
    for (const auto& p : editor.document.model.media) projects.push_back(*p);
    pieces::add_hint_text(aufmass::mobile_source_label(*v.mobile, projects));
    pieces::add_hint_text("Zum Ändern die Zuordnung entfernen und das korrigierte Original neu zuordnen.");
  }
  // Removal takes two clicks. The pending ID is compared with the shown one, so after selecting
  // another measurement the first button is back and a confirmation cannot hit the wrong entry.
  if (dialog.pending_removal != v.id) {
    if (pieces::plain_choice_button("Messung entfernen …")) dialog.pending_removal = v.id;
  } else {
    pieces::add_hint_text("Dieses Maß entfernen und die Messgruppe neu auswerten?");
    if (pieces::plain_choice_button("Entfernen vormerken")) remove_pending_measurement(dialog);
  }
}

void measure_panel_content(MeasureDialog& dialog, app::EditorState& editor,
                           const std::vector<aufmass::ControlRow>& rows) {
  if (dialog.open)
    show_measure_dialog(dialog, editor);
  else
    show_measurement_details(dialog, rows, editor);
}

// Draws three cards and ends each with NextColumn, so the caller must have opened three columns
// and must close them afterwards.
void show_control_cards(const std::vector<aufmass::SurveyObservation>& observations,
                        const std::vector<aufmass::ControlRow>& rows) {
  const std::pair<aufmass::ObservationRole, const char*> roles[] = {
      {aufmass::ObservationRole::building, "Gebäude   ±20 mm"},
      {aufmass::ObservationRole::detail, "Detail   ±5 mm"}};
  for (const auto& [role, title] : roles) {
    const aufmass::RoleSummary summary = aufmass::summarize_role(observations, rows, role);
    pieces::heading(title, 13);
    pieces::coloured_text(format_role_share(summary), 12, pieces::kSecondary);
    pieces::coloured_text("95. Perzentil   " + aufmass::kontrollstand::format_optional_mm(summary.p95) +
                              "   ·   " + std::to_string(summary.missing) + " ungeklärt",
                          12,
                          pieces::kSecondary);
    ImGui::NextColumn();
  }
  // Counts over the rows of all roles, scale distances included, so this number need not match the
  // two cards before it.
  const auto n = std::count_if(
      rows.begin(), rows.end(), [](const aufmass::ControlRow& r) { return needs_attention(r.status); });
  pieces::heading("Nachmessen oder prüfen", 13);
  pieces::heading(std::to_string(n) + " von " + std::to_string(rows.size()),
                  14,
                  n > 0 ? pieces::kWarning : pieces::kAccent);
  ImGui::NextColumn();
}

}  // namespace ortval::aufnahme
