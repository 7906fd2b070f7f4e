/*
 * Draws the window that lists a building part's values with the evidence behind them and leads a
 * new statement from form to adoption. Each frame runs header, table and detail column, then the
 * status line with the footer. The parts share one SourcesWindow: its selected row, form, preview
 * and history flag decide what the detail column shows and which buttons the footer offers. A
 * statement goes from open form to checked preview to commit, and can step back for correction or
 * be discarded after a second press. Failures of these steps end up in the window's status text.
 */
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/draw.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/layouts.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/panel_rows.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/table_pieces.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/sketch.hpp"
#include "ortval-plan/src/modell/anschlussserie/gueltigkeit/proposal.hpp"
#include "ortval-plan/src/modell/detail/belege/adoption.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"
#include "ortval-plan/src/zustand/aufmass/belege/bericht/report.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::aufnahme {
namespace {

// The look palette converted once to the sketch's colour type, so texts, table cells and the
// status line pass the same values around.
constexpr SketchColour warning = look::rgb_as<SketchColour>(look::warning_red),
                       teal = look::rgb_as<SketchColour>(look::teal),
                       muted = look::rgb_as<SketchColour>(look::muted),
                       dark = look::rgb_as<SketchColour>(look::text_navy),
                       amber = look::rgb_as<SketchColour>(look::amber),
                       violet = look::rgb_as<SketchColour>(look::violet);

// Bytes from 0 to 255 become ImGui's floats from 0 to 1, with full opacity.
ImVec4 rgb(const SketchColour& c) {
  return ImVec4(c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, 1.f);
}

// Falls back to ImGui's current font when the platform has no body font loaded, so the result can
// be used without a test.
ImFont* body_font() {
  ImFont* f = plattform::gui::fonts().body;
  return f ? f : ImGui::GetFont();
}

// Wrapped text of a size and colour at the cursor.
void text(std::string_view s, float size, const SketchColour& colour) {
  // Scales the current font to the wanted size: 13 on a 20 px font is a factor of 0.65. The end
  // resets the factor to 1 and not to an earlier value, so a caller's own window scale does not
  // survive this call.
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, rgb(colour));
  ImGui::PushTextWrapPos(0);
  // Passing the end pointer lets the view be drawn without a closing zero.
  ImGui::TextUnformatted(s.data(), s.data() + s.size());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
}

// Table rows and the detail column both take their evidence from here, so they judge a value by
// the same entry.
const aufmass::belege::Entry* newest(const app::Document& editor, const aufmass::belege::Basis& row) {
  return aufmass::belege::latest_evidence_for(editor.model.sources, row);
}

// Needs a valid selected row, which draw_sources_window ensures by clamping the index. The note on
// an open proposal appears when the host supplies proposals and one of them differs from this
// row's value.
void draw_value_state(const SourcesWindow& w, const app::EditorState& editor, const SourcesWindowHost& host) {
  const aufmass::belege::Basis& row = w.rows[w.selected];
  const aufmass::belege::ValueStatus status =
      aufmass::belege::evaluate_value_status(row, newest(editor.document, row));
  text(aufmass::belege::value_state_label(status.state),
       14,
       aufmass::belege::value_state_colour(status.state));
  if (!status.notes.empty()) text(status.notes, 13, warning);
  ImGui::Dummy({0, 5});
  text(aufmass::belege::describe_value_sources(status), 13, dark);
  if (host.detail_proposals)
    if (auto note = open_detail_proposal_note(row, editor.document, *host.detail_proposals)) {
      ImGui::Dummy({0, 6});
      text(*note, 13, violet);
    }
  ImGui::Dummy({0, 6});
  // Five texts come back: the first four are the two coordinates of A and then of B, the fifth is
  // the lower edge.
  const auto axes = aufmass::belege::format_axes_m(row.location);
  text("Dauerhafter Bezug   " + row.subject.key, 12, muted);
  text("Projektachsen in m\nA   " + axes[0] + " / " + axes[1] + "      B   " + axes[2] + " / " + axes[3] +
           "\nUnterkante   " + axes[4] + " m",
       12,
       muted);
  if (row.field == aufmass::belege::Property::net && row.subject.kind == gebaeude::Kind::wall)
    text("Achsfläche abzüglich der Öffnungen. Materialmengen enthalten zusätzlich die Anschlussgeometrie.",
         12,
         muted);
}

// Lists the chain of statements for the selected value in the order evidence_chain gives them,
// then the field book's present measurement for comparison. The measurement kept inside a
// statement is the one from the time it was made, so the two can differ.
void draw_value_history(const SourcesWindow& w, const app::Document& editor) {
  const aufmass::belege::Basis& row = w.rows[w.selected];
  const auto chain = aufmass::belege::evidence_chain(editor.model.sources, row);
  for (const aufmass::belege::Entry* e : chain) {
    text("Beleg " + std::to_string(e->seq) + "   ·   " +
             std::string(aufmass::belege::evidence_label(e->action)),
         13,
         dark);
    // The statement keeps the basis it was made on. If that no longer equals the present row, the
    // part or its value has changed since, and the entry is marked as an earlier state.
    if (e->basis != row) text("Früherer Stand", 12, warning);
    text(e->note, 13, dark);
    text(aufmass::belege::describe_evidence(*e), 13, dark);
    text("Planwert bei der Prüfung   " + aufmass::belege::format_basis_value(e->basis.value), 12, muted);
    if (const auto& o = e->basis.observation)
      text(o->id + " · " + aufmass::belege::format_decimal_comma(o->measured_mm, 3) + " ± " +
               aufmass::belege::format_decimal_comma(o->sigma_mm, 3) + " mm · " + o->evidence,
           12,
           muted);
    // The label doubles as the ImGui id; the sequence number in it lets each checksum open and
    // close on its own.
    const std::string header = "Prüfsumme Beleg " + std::to_string(e->seq);
    if (look::collapsing_header(header.c_str())) text(e->digest, 12, muted);
    ImGui::Dummy({0, 6});
  }
  if (chain.empty()) text("Keine manuell oder im Detailauftrag ergänzten Belege zu diesem Wert.", 12, muted);
  if (const auto& o = row.observation)
    text("Feldbuch heute   " + o->id + " · " + aufmass::belege::format_decimal_comma(o->measured_mm, 3) +
             " ± " + aufmass::belege::format_decimal_comma(o->sigma_mm, 3) + " mm\n" + o->evidence,
         12,
         muted);
}

// A millimetre value of a statement: no range of its own (the step's check judges it), shown and typed with
// a decimal comma.
void show_evidence_value_field(const char* id, double& value, float width) {
  plattform::gui::decimal_drag_field(
      id, value, -DBL_MAX, DBL_MAX, 0.1, aufmass::belege::format_decimal_comma(value, 3), width, 27, true);
}

// Edits the form in place, frame by frame, and checks nothing itself; that happens when the
// footer's check button is pressed. The offered actions depend on the form's basis and the earlier
// evidence, and the measuring fields appear just for the two actions that carry a measured value.
void draw_action_form(aufmass::belege::ActionForm& form) {
  const auto actions = offered_actions(form.basis, form.prior);
  ImGui::SetNextItemWidth(std::min(300.f, ImGui::GetContentRegionAvail().x));
  const std::string id = "##Aktion" + std::to_string(form.basis.subject.id);
  // The label is copied into a string because ImGui needs a closing zero, which a view does not
  // promise. The copy lives until the call has returned.
  if (look::begin_combo(id.c_str(), std::string(aufmass::belege::form_action_label(form.action)).c_str())) {
    for (aufmass::belege::FormAction a : actions)
      if (look::selectable(std::string(aufmass::belege::form_action_label(a)).c_str(), a == form.action))
        set_form_action(form, a);
    ImGui::EndCombo();
  }
  if (form.action == aufmass::belege::FormAction::measure ||
      form.action == aufmass::belege::FormAction::adapt) {
    if (look::radio_button("Laserdistanz", form.how == aufmass::belege::Instrument::laser))
      form.how = aufmass::belege::Instrument::laser;
    ImGui::SameLine();
    if (look::radio_button("Bandmaß", form.how == aufmass::belege::Instrument::tape))
      form.how = aufmass::belege::Instrument::tape;
    // Two equal columns after the gap between them is taken off: 408 px with a gap of 8 gives 200
    // each.
    const float column = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
    // Grouping label and field makes them one item to the layout, so SameLine puts the second pair
    // beside the first pair and not beside its field alone.
    ImGui::BeginGroup();
    text("Messwert in mm", 13, dark);
    show_evidence_value_field("##um", form.um, column);
    ImGui::EndGroup();
    ImGui::SameLine();
    ImGui::BeginGroup();
    text("Unsicherheit ± mm", 13, dark);
    show_evidence_value_field("##sigma", form.sigma, column);
    ImGui::EndGroup();
  }
  ImGui::Dummy({0, 5});
  text(note_label(form.action), 13, dark);
  // The note stays one line; a buffer of 400 code points of four bytes at most.
  char buffer[1601] = {};
  // The buffer starts zeroed and the copy stops at 1600 bytes, so the text is closed by a zero
  // whatever the note's length.
  form.note.copy(buffer, std::min(form.note.size(), sizeof buffer - 1));
  if (ImGui::InputTextMultiline(
          "##Beleg", buffer, sizeof buffer, ImVec2(400, ImGui::GetTextLineHeight() * 2 + 8)))
    form.note = buffer;
  // The example text is painted over the field and is not part of the note. It goes away as soon
  // as the field is active or holds text.
  if (form.note.empty() && !ImGui::IsItemActive()) {
    const ImVec2 lo = ImGui::GetItemRectMin();
    ImGui::GetWindowDrawList()->AddText(ImVec2(lo.x + 6, lo.y + 4),
                                        ImGui::GetColorU32(rgb(muted)),
                                        "z. B. Raum 03 · Maßblatt 2 · Strecke A–B");
  }
  // Done in each frame the form is drawn, so a typed or pasted line break is gone before the
  // footer's check can read the note.
  form.note = gelaende::replace_line_breaks(form.note, {'\n', '\r'});
  text(action_explanation(form), 12, muted);
}

// Shows the prepared statement before it is committed: the evidence, then the parts whose geometry
// would change, or a line saying that none does.
void draw_step_preview(const aufmass::belege::StepPreview& p) {
  text(aufmass::belege::evidence_label(p.entry.action), 14, teal);
  text(p.entry.note, 12, muted);
  text(aufmass::belege::describe_evidence(p.entry), 13, dark);
  ImGui::Dummy({0, 6});
  if (!p.changes.empty()) {
    text("Betroffene Bauteile   " + std::to_string(p.changes.size()), 14, dark);
    for (const aufmass::belege::ItemChange& c : p.changes) {
      text(format_item_change(c), 13, dark);
      ImGui::Dummy({0, 4});
    }
  } else {
    text("Geometrie unverändert", 14, dark);
  }
  if (p.entry.basis.observation) {
    text("Das ursprüngliche Maß im Feldbuch bleibt erhalten.", 12, muted);
    // Adopting or rejecting a measurement uses it up as an independent control, so these two
    // actions get the warning; other actions on a measured value get just the line that the field
    // book is kept.
    if (std::holds_alternative<aufmass::belege::Adopt>(p.entry.action) ||
        std::holds_alternative<aufmass::belege::Reject>(p.entry.action))
      text(
          "Diese Strecke zählt danach nicht mehr als unabhängige Kontrolle. Für die erneute Prüfung einen "
          "eigenen "
          "Beleg aufnehmen.",
          13,
          warning);
  }
}

}  // namespace

// The lines of the values table, one per property row, below the header.
void draw_value_rows(SourcesWindow& w, const app::EditorState& editor, const std::array<float, 4>& columns) {
  // The row's width is the sum of the columns, so the click area and the background span the whole
  // line, and a hidden column of width 0 adds nothing.
  const float width = columns[0] + columns[1] + columns[2] + columns[3];
  ImFont* semi = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : body_font();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (std::size_t i = 0; i < w.rows.size(); ++i) {
    const aufmass::belege::Basis& row = w.rows[i];
    const aufmass::belege::ValueStatus status =
        aufmass::belege::evaluate_value_status(row, newest(editor.document, row));
    const ImVec2 lo = ImGui::GetCursorScreenPos();
    ImGui::PushID(static_cast<int>(i));
    // The button stands first in the condition, so it is laid out and can show hover even while a
    // form is open. The form test then ignores the click, since a form belongs to the row it was
    // opened on.
    const bool clicked = ImGui::InvisibleButton("##Wert", ImVec2(width, 30)) && !w.form;
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    // Selecting comes before the highlight is worked out, so the clicked row is painted as
    // selected in the same frame.
    if (clicked) select_value_row(w, i);
    const bool selected = w.selected == i;
    const ImVec2 hi(lo.x + width, lo.y + 30);
    dl->AddRectFilled(lo,
                      hi,
                      selected  ? look::col32(look::pale_teal)
                      : hovered ? look::col32(look::card_hover_fill)
                                : look::col32(look::white),
                      3);
    if (selected || hovered) dl->AddRectFilled(lo, ImVec2(lo.x + 3, hi.y), look::col32(look::teal), 2);
    const std::string cells[] = {std::string(aufmass::belege::property_label(row.field, row.subject.kind)),
                                 aufmass::belege::format_basis_value(row.value),
                                 status.origin,
                                 value_row_state_text(status)};
    // Staleness outranks the state's own colour: an outdated value shows amber even if its state
    // would be drawn in another colour.
    const SketchColour state_colour =
        status.stale ? amber : aufmass::belege::value_state_colour(status.state);
    ImFont* font = selected ? semi : body_font();
    float cx = lo.x;
    for (int c = 0; c < 4; ++c) {
      // A column without width is hidden; skipping it leaves the x position alone, so the next
      // column moves up.
      if (columns[c] <= 0) continue;
      const float room = columns[c] - 6;
      // The text is measured at 12.5 px and the size is then fitted to the column less 6 px of
      // margin, so a 126 px column offers 120. The clip rectangle cuts what still reaches past the
      // column's edge.
      const float natural = font->CalcTextSizeA(12.5f, FLT_MAX, 0, cells[c].c_str()).x;
      const float size = fitted_text_size(natural, room);
      const ImVec4 clip(cx + 6, lo.y, cx + columns[c], hi.y);
      dl->AddText(font,
                  size,
                  ImVec2(cx + 6, lo.y + (30 - size) / 2),
                  ImGui::GetColorU32(rgb(c == 3 ? state_colour : dark)),
                  cells[c].c_str(),
                  nullptr,
                  0,
                  &clip);
      cx += columns[c];
    }
    // Repeats the row's texts at normal size, as cells may be shrunk or cut, and adds the status
    // notes that have no column.
    if (hovered) {
      ImGui::BeginTooltip();
      zeilen::tooltip_body(cells[0] + " · " + cells[1] + " · " + cells[3] + "\n" + status.origin + "\n" +
                           status.notes);
      ImGui::EndTooltip();
    }
  }
}

namespace {

void draw_values_table(SourcesWindow& w, const app::EditorState& editor, bool show_statement) {
  // The rows scroll under the header in the height left below the part's sketch.
  zeilen::show_values_header(
      true, show_statement, ImGui::GetContentRegionAvail().y, w.part_id, [&](const std::vector<float>& c) {
        // The header decides the column widths and hands them over; the rows use these four, so
        // the two stay aligned.
        draw_value_rows(w, editor, {c[0], c[1], c[2], c[3]});
      });
}

// One view at a time, in fixed precedence: preview, form, history, state. A preview keeps its form
// open underneath, so it has to be tested before the form.
void draw_property_detail(SourcesWindow& w, const app::EditorState& editor, const SourcesWindowHost& host) {
  const aufmass::belege::Basis& row = w.rows[w.selected];
  // Ten px are left free at the right, and fields never get narrower than 60 px: 300 available
  // gives 290, 50 gives 60.
  ImGui::PushItemWidth(std::max(ImGui::GetContentRegionAvail().x - 10, 60.f));
  text(std::string(aufmass::belege::property_label(row.field, row.subject.kind)) + "   ·   " +
           aufmass::belege::format_basis_value(row.value),
       17,
       dark);
  if (w.preview)
    draw_step_preview(*w.preview);
  else if (w.form)
    draw_action_form(*w.form);
  else if (!w.history)
    draw_value_state(w, editor, host);
  else
    draw_value_history(w, editor.document);
  ImGui::PopItemWidth();
}

std::string storey_text(const SourcesWindow& w, const app::Document& editor) {
  return gebaeude::storey_label(editor.model,
                                aufmass::belege::part_storey(editor.model, editor.items, w.part_id));
}

bool primary(std::string_view label, float width) {
  return look::semi_choice_button(width, label, true).clicked;
}

// Title, the part choice and the storey that holds the part.
void draw_sources_header(SourcesWindow& w, const app::EditorState& editor, bool narrow) {
  text(narrow ? "Quellen" : "Quellen am Bauteil", 19, dark);
  if (!narrow) ImGui::Dummy({0, 6});
  std::vector<rahmen::SurveyObject> objects;
  for (const SourcesPart& p : w.parts) objects.push_back({p.id, p.label});
  std::uint32_t chosen = w.part_id;
  // The picker is told whether there are two or more parts and no open form. Choosing another part
  // replaces the window's whole state, which would take an unfinished form with it.
  rahmen::show_survey_object_pick(w.parts.size() >= 2 && !w.form, chosen, objects);
  if (chosen != w.part_id) {
    // The new window is built completely before it takes over. If that fails, the old part stays
    // on display and the reason goes into its status.
    if (auto fresh = open_sources_window(editor, chosen))
      w = std::move(*fresh);
    else
      set_sources_error(w, fresh.error().text);
  }
  text(storey_text(w, editor.document), 13, dark);
}

// "Verlauf", and in the narrow layout "Alle Werte" back to the table.
void draw_view_toggles(SourcesWindow& w, bool narrow) {
  // History and form share the detail column, so the toggle is locked while a form is open.
  ImGui::BeginDisabled(w.form.has_value());
  if (look::selectable("Verlauf", w.history, 0, ImVec2(ImGui::CalcTextSize("Verlauf").x, 0))) {
    w.history = !w.history;
    // Set when the history is switched off as well, so the narrow layout stays on the detail and
    // does not jump back to the table.
    w.detail_focus = true;
    w.status.clear();
  }
  ImGui::EndDisabled();
  if (narrow && w.detail_focus) {
    ImGui::SameLine();
    if (stuecke::plain_choice_button("Alle Werte")) {
      // Returning to the table also ends the history, so the next visit to the detail starts with
      // the value's state.
      w.detail_focus = w.history = false;
      w.status.clear();
    }
  }
}

// "Beleg ergänzen", and "Maß übernehmen" for the properties a measurement can set.
void draw_row_actions(SourcesWindow& w, const app::Document& editor) {
  // Both buttons open the same form and differ in the action it starts with: one preselected for
  // this property, the other adopting a measurement.
  const aufmass::belege::Property field = w.rows[w.selected].field;
  if (primary("Beleg ergänzen", 141)) open_action_form(w, editor, preselected_action(field));
  if (offers_adoption(field)) {
    ImGui::SameLine();
    if (stuecke::plain_choice_button("Maß übernehmen", 153))
      open_action_form(w, editor, aufmass::belege::FormAction::adapt);
  }
}

// "Beleg prüfen" on the form; with a preview "Beleg übernehmen" and "Korrigieren".
void draw_form_actions(SourcesWindow& w, app::EditorState& editor) {
  // Until a preview exists the one step is the check; commit and correction then take its place.
  // The early return keeps both stages out of the same frame.
  if (!w.preview) {
    if (primary("Beleg prüfen", 155)) check_sources_form(w, editor);
    return;
  }
  if (primary("Beleg übernehmen", 179))
    if (auto ok = commit_sources_step(w, editor); !ok) set_sources_error(w, ok.error().text);
  ImGui::SameLine();
  // The preview is tested again because the commit just above is handed the window and may have
  // ended the preview in this very frame.
  if (w.preview && stuecke::plain_choice_button("Korrigieren", 122)) correct_sources_preview(w);
}

// What the status line reads of the window: a preview is the prepared change, an open form the evidence to
// compare before adoption.
rahmen::SourcesStatus status_of(const SourcesWindow& w) {
  // Filled by position, so the order must match the fields of SourcesStatus. The open form fills
  // the last two, once as a form and once as evidence to compare; a preview is reported separately
  // before them.
  return {w.confirm_discard,
          w.status,
          w.status_is_error,
          w.preview.has_value(),
          w.form.has_value(),
          w.form.has_value()};
}

}  // namespace

// Gives the same text and tone that the window draws, but as plain values without ImGui calls.
// Tones other than red and teal come out muted.
std::pair<std::string, SketchColour> sources_status_line(const SourcesWindow& w) {
  const rahmen::SourcesStatus status = status_of(w);
  const rahmen::SourcesStatusLine line = rahmen::sources_status(status);
  using Tone = rahmen::StatusTone;
  return {std::string(line.text), line.tone == Tone::red ? warning : line.tone == Tone::teal ? teal : muted};
}

// Three steps: build the report's files, move them into a package, publish that under the chosen
// folder. The first failure ends the call with its text as the window's error. The success message
// is set last, so it appears just when publishing has gone through.
void write_sources_report(SourcesWindow& w, const app::EditorState& editor, const std::string& folder) {
  auto files = aufmass::belege::build_sources_report(editor, w.part_id);
  if (!files) return set_sources_error(w, files.error().text);
  std::vector<studio::paket::PackageFile> package;
  for (aufmass::belege::SourcesFile& f : *files) package.push_back({std::move(f.name), std::move(f.text)});
  auto written =
      studio::paket::publish_file_package(folder, aufmass::belege::sources_report_folder(w.part_id), package);
  if (!written) return set_sources_error(w, written.error().text);
  w.status = "Gespeichert in " + *written;
  w.status_is_error = false;
}

// The footer bar: leave, report, new statement or adoption; with a form: discard, check, commit or correct.
void sources_window_footer(SourcesWindow& w, app::EditorState& editor, bool& leave,
                           const SourcesWindowHost& host) {
  if (!w.form) {
    // The button sets the flag and changes nothing in the window; the caller of
    // draw_sources_window acts on it after the frame.
    if (stuecke::plain_choice_button(w.view_flag ? "Zum Aufmaß" : "Zum Plan")) leave = true;
    ImGui::SameLine();
    // The button is drawn even when the host offers no folder choice; the press then has no
    // effect. An empty choice, such as a cancelled one, writes nothing either.
    if (stuecke::plain_choice_button("Bericht …") && host.choose_report_folder)
      if (auto folder = host.choose_report_folder()) write_sources_report(w, editor, *folder);
    ImGui::SameLine();
    draw_row_actions(w, editor.document);
  } else {
    if (!w.confirm_discard) {
      // Discarding takes two presses. The first raises the flag, and from the next frame on the
      // confirm and keep-working buttons stand in its place.
      if (stuecke::plain_choice_button("Abbrechen")) w.confirm_discard = true;
    } else {
      if (stuecke::plain_choice_button("Ja, verwerfen")) {
        // Returns at once, because the check and commit buttons below belong to an open form and
        // this one has just been discarded.
        discard_sources_form(w);
        return;
      }
      ImGui::SameLine();
      if (stuecke::plain_choice_button("Weiterarbeiten")) w.confirm_discard = false;
    }
    ImGui::SameLine();
    draw_form_actions(w, editor);
  }
}

// Looks for the part's order, rules out orders that do not concern it, then compares the proposed
// value with the present one. Each missing piece ends in an empty result, so a note means there is
// a real difference to look at.
std::optional<std::string> open_detail_proposal_note(const aufmass::belege::Basis& row,
                                                     const app::Document& editor,
                                                     const DetailProposals& proposals) {
  const auto item = std::find_if(editor.items.begin(), editor.items.end(), [&](const gebaeude::Item& i) {
    return i.id == row.subject.id;
  });
  if (item == editor.items.end()) return std::nullopt;
  auto order = proposals.find(item->id);
  const bool opening = item->kind == gebaeude::Kind::door || item->kind == gebaeude::Kind::window;
  // An opening without an order of its own falls back to its host's. For window 7 in wall 2 the
  // lookup tries 7 first and then 2.
  if (order == proposals.end() && opening) order = proposals.find(item->host);
  if (order == proposals.end()) return std::nullopt;
  const detail_ui::DetailOrder& o = order->second;
  // A cancelled order's proposal is withdrawn.
  if (!o.ai || o.status == ortval::detail::OrderStatus::cancelled) return std::nullopt;
  // The order found must be about this very item or about an opening in this wall. An order that
  // reached a window through its host but has neither id on its basis is not reported.
  if (o.source.basis.id != item->id && o.source.basis.wall != item->id) return std::nullopt;
  const auto context = gebaeude::property_context(*item, editor.items, editor.model, 0);
  if (!context) return std::nullopt;
  // Until a hand edit the draft itself is the proposal; after one the proposal is kept apart.
  const auto proposed = gebaeude::detail_property_value(o.suggested.value_or(o.spec), row.field);
  const auto present = gebaeude::detail_property_value(context->detail, row.field);
  // A property that the detail does not carry has no value on one side, and equal values leave
  // nothing to decide; both cases give no note.
  if (!proposed || !present || grundlage::json::equal(*proposed, *present)) return std::nullopt;
  // An outdated proposal is still shown, but labelled as such, so the reader is not sent to the
  // detail to check it.
  const bool current = kontrolle::detail_proposal_is_current(
      detail_ui::order_draft(o, editor.model), editor.items, editor.model);
  return "Offener KI-Vorschlag   " + aufmass::belege::format_basis_value(*proposed) + " · " +
         (current ? "im Detail prüfen" : "inzwischen veraltet") + "\n" + o.request + "\n" + o.reason;
}

// Returns true in the frame in which the user asks to leave. A closed window or one without rows
// draws nothing and returns false.
bool draw_sources_window(SourcesWindow& w, app::EditorState& editor, const SourcesWindowHost& host) {
  if (!w.open || w.rows.empty()) return false;
  // The test above ensures at least one row, so the subtraction cannot wrap. With 3 rows an index
  // of 5 becomes 2.
  w.selected = std::min(w.selected, w.rows.size() - 1);
  const auto header = [&](bool compact) {
    draw_sources_header(w, editor, compact);
    draw_view_toggles(w, compact);
    ImGui::Dummy({0, 6});
  };
  const auto sources_dialog_panes = [&](bool compact, float left) {
    // Holds back 90 px for what follows below the panes, with a floor of 120: 400 px left gives
    // 310, 200 gives 120.
    const float height = std::max(ImGui::GetContentRegionAvail().y - 90, 120.f);
    const auto values = [&] {
      netz::show_preview_and_detail(
          0,
          0,
          [&](float sketch_height) {
            // With a preview the sketch receives its changes, so the part is painted with the
            // pending step; otherwise it gets null.
            paint_part_sketch(w.items, w.part_id, sketch_height, w.preview ? &w.preview->changes : nullptr);
          },
          [&](bool two_columns) { draw_values_table(w, editor, two_columns); });
    };
    const auto detail = [&] {
      // A new id restarts the scroll position whenever what the column shows changes.
      const std::string id = "##Quellen · Detail " + std::to_string(w.part_id) + "/" +
                             std::to_string(w.selected) + (w.history ? "h" : "") + (w.form ? "f" : "") +
                             (w.preview ? "p" : "");
      ImGui::BeginChild(id.c_str(), ImVec2(0, 0));
      draw_property_detail(w, editor, host);
      ImGui::EndChild();
    };
    netz::show_evidence_list_detail(compact, w.detail_focus, left, height, values, detail);
  };
  rahmen::sources_dialog_layout(ImGui::GetContentRegionAvail().x, header, sources_dialog_panes);

  // 6 points of space above the status line; the line is drawn before the footer's buttons can change the
  // window.
  ImGui::Dummy({0, 6});
  bool leave = false;
  // The footer runs inside this call and writes its wish to leave through the reference, so the
  // flag is read after the call has returned.
  rahmen::sources_status_line(status_of(w), [&] { sources_window_footer(w, editor, leave, host); });
  return leave;
}

}  // namespace ortval::aufnahme
