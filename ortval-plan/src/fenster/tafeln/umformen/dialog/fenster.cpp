/*
 * Draws the "Umformen" dialog and moves a change through its stages, with TransformWindowState as
 * the one state the functions share. show_transform_window runs per frame: it checks the plan,
 * collects worker and dictation results, draws header, panel, drawing and footer, and at the very
 * end frees the window if a close was requested. An order text becomes an order proposal, then
 * form values, then a checked proposal, which adopt_change hands to the editor. A typed form joins
 * at the third stage. Actions set flags and messages that later parts of the same frame, or the
 * next frame, read.
 */
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/text_field.hpp"

#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/editor_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/row_height.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/vorschau.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/umformen/start.hpp"
#include "ortval-plan/src/zustand/umformen/uebersicht.hpp"

namespace ortval::umformen {
namespace {

using grundlage::fail;

const ImVec4 accent = look::vec4(look::teal);
const ImVec4 muted = look::vec4(look::muted);
const ImVec4 error_colour = look::vec4(look::warning_red);

// The casts to unsigned char are needed because std::isspace is undefined for negative values,
// which the bytes of umlauts can be where char is signed. Inner spaces stay: "  a b " gives "a b",
// and a blank text gives an empty string.
std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Decides two things: whether a new window starts on split, and whether the last two operation
// buttons are enabled.
bool single_line_item(const TransformSnapshot& s) {
  return static_cast<bool>(single_wall_or_line(s));
}

// At most `limit` characters (code points, not bytes) are typed; a longer text stays as it is until edited.
template <std::size_t limit>
bool text_field(const char* label, std::string& text, bool multiline = false) {
  if (!multiline) return plattform::gui::text_field(label, text, "", 0, 0, limit);
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 8);
  return plattform::gui::text_field(
      label, text, "", ImGuiInputTextFlags_Multiline, 5 * ImGui::GetTextLineHeightWithSpacing(), limit);
}

// The caption above a 31 px field `width` px wide (the whole column when 0); an unreadable text is red.
void transform_value_field(TransformWindowState& w, std::size_t index, const char* caption, float width = 0) {
  // The group makes caption and field one item, so the SameLine in value_pair_columns sets the
  // second column beside the pair and not beside the field alone.
  ImGui::BeginGroup();
  rahmen::text(caption, 12.5f, rahmen::kSlate);
  // Read before the field is drawn, so the colour follows an edit one frame later.
  const bool bad = !read_form_value(w.form.texts, index);
  ImGui::PushStyleColor(ImGuiCol_Text, bad ? error_colour : look::vec4(look::text_navy));
  // The padding fills the field up to 31 px: a 15 px font gets 8 px above and below. The lower
  // bound of 0 applies to fonts taller than 31 px.
  ImGui::PushStyleVar(
      ImGuiStyleVar_FramePadding,
      ImVec2(ImGui::GetStyle().FramePadding.x, std::max(0.f, (31 - ImGui::GetFontSize()) / 2)));
  ImGui::SetNextItemWidth(width > 0 ? width : ImGui::GetContentRegionAvail().x);
  // The id comes from the index, not the caption, because captions vary: field 0 is an angle of
  // rotation or the direction of an axis. Two fields with the same index must not be drawn in one
  // frame.
  const std::string id = "##feld" + std::to_string(index);
  text_field<38>(id.c_str(), w.form.texts[index]);
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
  // Has to follow the field directly and precede EndGroup, since afterwards the last item would be
  // the whole group, caption included.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", form_unit_hint(index));
  ImGui::EndGroup();
}

// Fields `first` and `first + 1` in two equal columns.
void value_pair_columns(TransformWindowState& w, std::size_t first, const char* caption1,
                        const char* caption2) {
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  // With 368 px available and a gap of 8, both columns get 180 px. In a very tight panel they stop
  // shrinking at 40 px.
  const float half = std::max((ImGui::GetContentRegionAvail().x - gap) / 2, 40.f);
  transform_value_field(w, first, caption1, half);
  ImGui::SameLine(0, gap);
  transform_value_field(w, first + 1, caption2, half);
}

// Values set by program re-fit the field and end a handle drag.
void refit(TransformWindowState& w) {
  w.view.view_fitted = false;
  w.view.view_drag.reset();
}

constexpr rahmen::Ink kErrorInk = look::rgb_as<rahmen::Ink>(look::warning_red);

// The panel's small lines: 13 px, wrapped.
void small_line(const std::string& text, rahmen::Ink colour) {
  rahmen::text(text, 13, colour);
}

void hint_label(const std::string& text) {
  small_line(text, rahmen::kSlate);
}

rahmen::Ink line_ink(LineTone t) {
  switch (t) {
    case LineTone::accent:
    case LineTone::lead:
      return rahmen::kTeal;
    case LineTone::secondary:
      return rahmen::kSlate;
    case LineTone::error:
      return kErrorInk;
    case LineTone::heading:
    case LineTone::title:
    case LineTone::plain:
      break;
  }
  // The remaining tones take the current style's text colour. Its channels run from 0 to 1, and
  // adding 0.5 rounds instead of truncating: 0.5 becomes 127.5 + 0.5 = 128.
  const ImVec4 c = ImGui::GetStyleColorVec4(ImGuiCol_Text);
  return {static_cast<std::uint8_t>(c.x * 255 + 0.5f),
          static_cast<std::uint8_t>(c.y * 255 + 0.5f),
          static_cast<std::uint8_t>(c.z * 255 + 0.5f)};
}

// Headings 15 px and item titles 14 px, each after a separator; the described operation 14 px; every
// other line 13 px.
void draw_lines(const PanelLines& lines) {
  for (const PanelLine& l : lines) {
    if (l.tone == LineTone::heading || l.tone == LineTone::title) {
      ImGui::Separator();
      rahmen::text(l.text, l.tone == LineTone::heading ? 15 : 14, rahmen::kInk);
    } else {
      rahmen::text(l.text, l.tone == LineTone::lead ? 14 : 13, line_ink(l.tone));
    }
  }
}

void show_change_summary(const TransformResult& result) {
  draw_lines(change_summary_lines(result));
}

// The preview's summary, or its message in the error colour.
void show_preview_summary(const TransformWindowState& w) {
  // The error may be read only when no result is there, so both cases hang on this one test.
  if (w.preview)
    show_change_summary(*w.preview);
  else
    small_line(w.preview.error().text, kErrorInk);
}

// Looks at the selected ids alone; an id that is absent from the snapshot's items is passed over
// instead of failing.
bool selection_holds_wall(const TransformSnapshot& s) {
  return std::any_of(s.selected.begin(), s.selected.end(), [&](std::uint32_t id) {
    auto i = s.items.find(id);
    return i != s.items.end() && i->second.kind == Kind::wall;
  });
}

// The button's position is the argument for choose_pivot: 0 for A, 1 for the middle, 2 for B. The
// comma ties refit to the click, so the view is not refitted in frames without one.
void pivot_choice_row(TransformWindowState& w, const Item& item) {
  static constexpr const char* pivots[] = {"Punkt A", "Mitte", "Punkt B"};
  for (int k = 0; k < 3; ++k) {
    if (k) ImGui::SameLine();
    if (look::button(pivots[k])) choose_pivot(w.form, item, k), refit(w);
  }
}

// The choices depend on the operation, and a click writes into text 0, the angle field that rotate
// and mirror share.
void angle_choice_row(TransformWindowState& w) {
  bool first = true;
  for (const AngleChoice& c : angle_choices(w.form.operation)) {
    if (!first) ImGui::SameLine();
    first = false;
    if (look::button(c.label)) write_form_value(w.form.texts, 0, c.degrees), refit(w);
  }
}

// The loop bound 3 has to match the table. The fraction goes to choose_split_fraction as a number,
// so a third is passed as 1.0 / 3 and not as a rounded length.
void split_choice_row(TransformWindowState& w, const Item& item) {
  static constexpr std::pair<const char*, double> parts[] = {
      {"Drittel", 1.0 / 3}, {"Mitte", 0.5}, {"Zwei Drittel", 2.0 / 3}};
  for (std::size_t k = 0; k < 3; ++k) {
    if (k) ImGui::SameLine();
    if (look::button(parts[k].first)) choose_split_fraction(w.form, item, parts[k].second), refit(w);
  }
}

// Two radio buttons over one flag: "Ende B" is simply at_end_a being false, so one of the two is
// marked at any time.
void end_choice_row(TransformWindowState& w) {
  if (look::radio_button("Ende A", w.form.at_end_a)) w.form.at_end_a = true;
  ImGui::SameLine();
  if (look::radio_button("Ende B", !w.form.at_end_a)) w.form.at_end_a = false;
}

// The length is the straight distance from A to B: offsets of 3000 and 4000 give 5000.
void item_line(const TransformSnapshot& s, const Item& item) {
  rahmen::text(item_label(item) + " · " + format_mm(std::hypot(item.b.x - item.a.x, item.b.y - item.a.y)),
               15,
               rahmen::kInk);
  hint_label("A   " + format_point_m(item.a.x, item.a.y) + " m");
  hint_label("B   " + format_point_m(item.b.x, item.b.y) + " m");
  (void)s;
}

// The operations share one set of texts by index: 0 is the angle, 1 and 2 the pivot or axis point,
// 1 to 4 the two corners of the stretch frame, 5 and 6 its offset, 7 the split distance or the
// added length. A changed index here must also be changed in the code that reads and fills the
// form.
void draw_values(TransformWindowState& w, const app::Document& editor) {
  switch (w.form.operation) {
    case OperationKind::rotate:
    case OperationKind::mirror:
      rahmen::text(w.form.operation == OperationKind::rotate ? "Drehpunkt" : "Punkt auf der Spiegelachse",
                   15,
                   rahmen::kInk);
      value_pair_columns(w, 1, "X · mm", "Y · mm");
      transform_value_field(
          w, 0, w.form.operation == OperationKind::rotate ? "Drehwinkel · °" : "Richtung der Achse · °");
      if (const Item* item = first_selected_item(w.selection)) pivot_choice_row(w, *item);
      angle_choice_row(w);
      look::checkbox("Als Kopie anlegen", &w.form.as_copy);
      if (w.form.as_copy)
        hint_label(
            "Die Kopie erhält neue Kennungen, Typen und Schichten. Messbelege und Bindungen verbleiben am "
            "Original.");
      else if (w.form.operation == OperationKind::mirror)
        hint_label("Wandaußenseite und Bandpunkt werden mitgespiegelt.");
      break;
    case OperationKind::stretch:
      rahmen::text("Streckrahmen", 15, rahmen::kInk);
      value_pair_columns(w, 1, "X1 · mm", "Y1 · mm");
      value_pair_columns(w, 3, "X2 · mm", "Y2 · mm");
      ImGui::Dummy(ImVec2(0, 4));
      rahmen::text("Versatz", 15, rahmen::kInk);
      value_pair_columns(w, 5, "ΔX · mm", "ΔY · mm");
      hint_label("Öffnungen vollständig einschließen oder freilassen. Ihre Breiten bleiben erhalten.");
      break;
    case OperationKind::split:
      // Without a found item there is no line to measure along, so the panel then shows no split
      // field at all.
      if (const Item* item = first_selected_item(w.selection)) {
        item_line(w.selection, *item);
        transform_value_field(w, 7, "Teilpunkt ab A · mm");
        split_choice_row(w, *item);
        for (const std::string& line : split_hint_lines(w.form, w.selection, *item)) hint_label(line);
        if (item->kind == Kind::wall)
          hint_label(
              "Beide Stücke behalten Wandtyp und Schichten. Die bestehende Referenz zeigt auf Stück A.");
      }
      break;
    case OperationKind::extend:
      if (const Item* item = first_selected_item(w.selection)) item_line(w.selection, *item);
      end_choice_row(w);
      transform_value_field(w, 7, "Mehrlänge · mm");
      hint_label("Negative Werte kürzen. Öffnungen bleiben am Ort.");
      if (const Item* item = first_selected_item(w.selection))
        if (auto line = extend_length_line(w.form, *item)) hint_label(*line);
      break;
  }
  // Scans all items of the snapshot, whereas selection_holds_wall counts only the selected ones.
  const bool any_wall = std::any_of(w.selection.items.begin(), w.selection.items.end(), [](const auto& e) {
    return e.second.kind == Kind::wall;
  });
  // The choice is hidden for copies, for split and for snapshots without a wall. Hiding it leaves
  // the flag's value as it was, so it is back unchanged when the box reappears.
  if (!w.form.as_copy && w.form.operation != OperationKind::split && any_wall)
    look::checkbox("Direkte Anschlüsse mitführen", &w.form.carry_connections);
  // The order stays known after it has filled the form, so its values can be put back after manual
  // edits.
  if (w.taken_order) {
    ImGui::Separator();
    hint_label("Auftrag · " + describe_transform(w.taken_order->operation));
    if (look::button("Werte des Auftrags einsetzen")) {
      fill_form_from_operation(w.form, w.taken_order->operation);
      refit(w);
    }
  }
  // The preview was computed before this panel was drawn. A value edited above therefore shows its
  // effect in the next frame, which run_transform_window asks for at once.
  show_preview_summary(w);
  if (selection_holds_wall(w.selection) && holds_free_contours(editor.model))
    hint_label("Freie Platten und Dachkonturen bleiben an ihrem bisherigen Ort.");
}

// "Beispieltext" and "Diktieren".
void order_example_row(TransformWindowState& w, app::EditorState& editor, const app::WindowCalls& calls) {
  // The finished dictation is appended to the order text, so the text must not be swapped for the
  // example while listening.
  if (w.listening) ImGui::BeginDisabled();
  if (look::button("Beispieltext")) {
    w.order_text = "Spiegeln als Kopie · X 18 m · Y 4,25 m · Winkel 87°";
    w.message.clear();
  }
  if (w.listening) ImGui::EndDisabled();
  ImGui::SameLine();
  // Kept in a local because the click below can start a dictation. Testing the session again for
  // EndDisabled could then give another answer than for BeginDisabled and leave the pair
  // unbalanced. The test covers a dictation started elsewhere in the session too.
  const bool dictation_free = !editor.session.dictation;
  if (!dictation_free) ImGui::BeginDisabled();
  // ImGui builds the id from the part after ###, so the button stays the same widget while its
  // label changes.
  if (look::button(w.listening ? "Hört zu …###diktat" : "Diktieren###diktat"))
    start_transform_dictation(w, editor, calls);
  if (!dictation_free) ImGui::EndDisabled();
}

void show_order_assignment(const TransformOrder& order) {
  draw_lines(order_assignment_lines(order));
}

// Has two faces. With a proposal it shows the assigned measures and returns; otherwise it offers
// the text field and the ways to fill and evaluate it.
void draw_order(TransformWindowState& w, app::EditorState& editor, const app::WindowCalls& calls) {
  if (w.order_proposal) {
    rahmen::text("Vorgeschlagene Lage", 15, rahmen::kInk);
    rahmen::text(describe_transform(w.order_proposal->operation), 14, rahmen::kTeal);
    ImGui::Separator();
    show_order_assignment(*w.order_proposal);
    // A failed preview prints nothing here, because the status line shows that error for a waiting
    // proposal.
    if (w.preview) show_change_summary(*w.preview);
    return;
  }
  rahmen::text("Was soll sich ändern?", 15, rahmen::kInk);
  // The text is locked while a request runs, because apply_transform_order_measures refuses an
  // answer whose text differs from the current one. It is locked while listening because the
  // dictation will be appended to it.
  const bool locked = w.listening || w.pending_request;
  if (locked) ImGui::BeginDisabled();
  if (text_field<1024>("##auftrag", w.order_text, true)) w.message.clear();
  if (locked) ImGui::EndDisabled();
  // EndDisabled adds no item, so the item queries here still refer to the text field. The hint is
  // painted over it and disappears as soon as the field is active or holds text.
  if (w.order_text.empty() && !ImGui::IsItemActive()) {  // the toolkit's multi-line field has no hint text
    const ImVec2 pad = ImGui::GetStyle().FramePadding, at = ImGui::GetItemRectMin();
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + pad.x, at.y + pad.y),
                                        ImGui::GetColorU32(ImGuiCol_TextDisabled),
                                        "Zum Beispiel „Teilen bei 750 mm ab A“");
  }
  if (w.pending_request) {
    // Whole seconds are cut off, not rounded: 2.9 s shows as 2. The count advances because
    // poll_transform_order requests repaints while the job runs.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                          w.pending_request->started);
    hint_label("Die lokale KI ordnet die Maße zu · " + std::to_string(seconds.count()) + " s");
    // Ends the page here, so the button that starts a request is absent while one is pending.
    return;
  }
  order_example_row(w, editor, calls);
  // Only the buttons wait for a dictation; the hints keep their colours.
  hint_label(
      "Drehen, Spiegeln, Strecken, Teilen oder Verlängern. Werte mit Einheit eingeben. Die Auswahl bleibt "
      "fest.");
  ImGui::Separator();
  rahmen::text("Freier Auftrag", 15, rahmen::kInk);
  if (w.listening) ImGui::BeginDisabled();
  if (look::button("Freies Beispiel")) {
    w.order_text =
        "Bitte spiegle meine Auswahl als Kopie. Die Achse soll 87 Grad haben. Der Bezugspunkt liegt auf der "
        "Waagrechten bei 18 m und auf der Senkrechten bei 4,25 m.";
    w.message.clear();
  }
  if (w.listening) ImGui::EndDisabled();
  hint_label(
      "Das lokale Modell erhält nur diesen Text. Es ordnet die vorhandenen Maße zu. Die Geometrie rechnet "
      "der CAD-Kern.");
  if (w.listening) ImGui::BeginDisabled();
  if (look::button("Lokale KI beauftragen"))
    if (auto started = start_order_request(w, editor); !started) w.message = started.error().text;
  if (w.listening) ImGui::EndDisabled();
}

void order_assignment_section(const TransformOrder& order) {
  if (look::collapsing_header("Auftrag und Maßzuordnung")) show_order_assignment(order);
}

// Needs w.proposal to be set, since it is dereferenced without a test; draw_transform_form calls
// it only in that case.
void draw_review(const TransformWindowState& w, const app::Document& editor) {
  rahmen::text("Übernahme prüfen", 15, rahmen::kInk);
  // The operation kept by check_change is preferred; the request inside the proposal stands in
  // when there is none.
  draw_lines(review_head_lines(w.proposal_operation.value_or(w.proposal->request), w.taken_order));
  if (w.taken_order) order_assignment_section(*w.taken_order);
  draw_lines(review_body_lines(*w.proposal, editor.items, holds_free_contours(editor.model)));
}

ImVec4 tone_colour(StatusTone t) {
  switch (t) {
    case StatusTone::error:
      return error_colour;
    case StatusTone::accent:
      return accent;
    case StatusTone::secondary:
      break;
  }
  return muted;
}

// The face with the typed measures. A waiting order proposal needs no test of its own: it is
// stored together with order_tab = true and removed before the tab is left.
bool values_face(const TransformWindowState& w) {
  return !w.proposal && !w.order_tab;
}

// In the narrow layout the drawing has to be brought to the front, or the fitted view would stay
// hidden behind the form.
void fit_view(TransformWindowState& w) {
  w.show_form_page = false;
  refit(w);
}

// Places the next item so that `width` px end at `right`.
void align_right(float right, float width) {
  // The argument is a position in the row, not a gap: right 840 and width 150 start the item at
  // 690. The cursor's x is the lower bound, so a width larger than `right` cannot give a negative
  // position.
  ImGui::SameLine(std::max(right - width, ImGui::GetCursorPosX()));
}

// From the right edge: the narrow layout's page pair, then "Auftrag eingeben" to its left.
void title_row_switches(TransformWindowState& w, const TransformWindowLayout& l) {
  float right = l.width;
  if (l.narrow) {
    const char* form_page = w.proposal ? "Freigabe" : w.order_tab ? "Auftrag" : "Maße";
    align_right(right, 150);
    if (look::selectable(form_page, w.show_form_page, 0, ImVec2(65, 0))) w.show_form_page = true;
    ImGui::SameLine();
    if (look::selectable("Zeichnung", !w.show_form_page, 0, ImVec2(75, 0))) w.show_form_page = false;
    // Moves the right edge past the page pair and a gap of 8: at a width of 840 the pair starts at
    // 690 and the order button ends at 682.
    right -= 150 + 8;
  }
  if (values_face(w)) {
    const char* label = l.narrow ? "Auftrag" : "Auftrag eingeben";
    const float width = ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x;
    align_right(right, width);
    if (look::button(label)) {
      w.order_tab = true;
      // Brings the form page forward too, because in the narrow layout the order field would
      // otherwise lie behind the drawing.
      w.show_form_page = true;
      w.message.clear();
      w.show_before = false;
    }
  }
}

void show_transform_title_row(TransformWindowState& w, const app::Document& editor,
                              const TransformWindowLayout& l) {
  ImGui::BeginGroup();
  stuecke::row_at_least(32);
  rahmen::text("Umformen", 20, rahmen::kInk);
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  rahmen::text(transform_subtitle(w, editor, l.width), 13, rahmen::kSlate);
  title_row_switches(w, l);
  ImGui::EndGroup();
}

void show_operation_row(TransformWindowState& w, const TransformWindowLayout& l) {
  stuecke::row_at_least(28);
  // With a proposal waiting, the operation buttons give way to the before and after switch, so the
  // operation cannot be changed from this row under a proposal.
  if (w.order_proposal || w.proposal) {
    // Choosing a state also leaves the form page, since the difference is to be seen in the
    // drawing.
    if (look::radio_button("Bisher", w.show_before)) w.show_before = true, w.show_form_page = false;
    ImGui::SameLine();
    if (look::radio_button("Vorschlag", !w.show_before)) w.show_before = false, w.show_form_page = false;
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    rahmen::text(w.order_proposal ? "Maße zugeordnet" : "Änderung prüfen", 14, rahmen::kTeal);
  } else if (w.order_tab) {
    ImGui::AlignTextToFramePadding();
    rahmen::text("Auftrag für die Auswahl", 15, rahmen::kInk);
  } else {
    static constexpr const char* names[] = {"Drehen", "Spiegeln", "Strecken", "Teilen", "Verlängern"};
    const bool one = single_line_item(w.selection);
    for (int k = 0; k < 5; ++k) {
      if (k) ImGui::SameLine();
      // The loop index is cast to the operation, so the order of the names has to follow the
      // numeric values of OperationKind.
      const auto kind = static_cast<OperationKind>(k);
      // The last two operations work along one wall or line and are disabled for other selections.
      const bool disabled = k >= 3 && !one;
      if (disabled) ImGui::BeginDisabled();
      const bool current = w.form.operation == kind;
      ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6);
      ImGui::PushStyleColor(ImGuiCol_Text, current ? accent : look::vec4(look::text_navy));
      ImGui::PushStyleColor(ImGuiCol_Button, look::vec4(current ? look::pale_teal : look::white));
      // Scales the text to 13 px whatever the font: a 16 px font gets 0.8125. The scale belongs to
      // the window and not to the button, so it must be set back to 1 afterwards.
      ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
      const bool chosen = look::button(names[k]);
      ImGui::SetWindowFontScale(1);
      ImGui::PopStyleColor(2);
      ImGui::PopStyleVar();
      if (chosen) choose_transform_operation(w, kind);
      if (disabled) {
        ImGui::EndDisabled();
        // A disabled item does not report hovering without this flag, and the tooltip is there to
        // explain exactly that state.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
          ImGui::SetTooltip("Eine einzelne Wand oder Linie wählen.");
      }
    }
  }
  const float fit = ImGui::CalcTextSize("Einpassen").x + 2 * ImGui::GetStyle().FramePadding.x;
  align_right(l.width, fit);
  if (look::button("Einpassen")) fit_view(w);
}

void show_transform_header(TransformWindowState& w, const app::EditorState& editor,
                           const TransformWindowLayout& l) {
  show_transform_title_row(w, editor.document, l);
  ImGui::Separator();
  show_operation_row(w, l);
}

void draw_transform_form(TransformWindowState& w, app::EditorState& editor, const app::WindowCalls& calls,
                         float width) {
  ImGui::PushItemWidth(std::max(width - 18, 230.f));
  // The proposal is tested first: it can come from the form or from a taken order, and while it
  // stands its review replaces the inputs.
  if (w.proposal)
    draw_review(w, editor.document);
  else if (w.order_tab)
    draw_order(w, editor, calls);
  else
    draw_values(w, editor.document);
  ImGui::PopItemWidth();
}

// The form page's scroll position starts afresh for another operation or face.
std::uint64_t transform_form_page_key(const TransformWindowState& w) {
  // The operation takes the low bits and the three faces bits 8 to 10, so combinations do not
  // collide while operation values stay below 256. Operation 1 on the order page gives 1 + 256 =
  // 257, and with a waiting order proposal 257 + 512 = 769.
  return std::uint64_t(w.form.operation) | std::uint64_t(w.order_tab) << 8 |
         std::uint64_t(w.order_proposal.has_value()) << 9 | std::uint64_t(w.proposal.has_value()) << 10;
}

void show_transform_dialog(TransformWindowState& w, app::EditorState& editor, const app::WindowCalls& calls,
                           float width, float height) {
  ImGui::BeginChild("##formular", ImVec2(width, height));
  draw_transform_form(w, editor, calls, width);
  ImGui::EndChild();
}

void show_transform_form_page(TransformWindowState& w, app::EditorState& editor,
                              const app::WindowCalls& calls, float width, float height) {
  rahmen::transform_panel_host(
      transform_form_page_key(w), width, height, [&] { draw_transform_form(w, editor, calls, width); });
}

// One button carries the dialog forward through its stages. Label, width and action test the
// stages in the same order, proposal first, and must stay in step, or the button would do
// something other than its label says.
void primary_button(TransformWindowState& w, app::EditorState& editor, const app::WindowCalls& calls,
                    float right) {
  // While the local model assigns the order's measures there is nothing to check yet.
  if (!w.proposal && !w.order_proposal && w.order_tab && w.pending_request) return;
  const bool enabled = !w.plan_changed && !w.listening;
  // Default-constructed as success, so a frame without a click leaves the message alone.
  grundlage::Result<void> done;
  const char* label = w.proposal         ? "Änderung übernehmen"
                      : w.order_proposal ? "In den Entwurf"
                      : w.order_tab      ? "Auftrag prüfen"
                                         : "Änderung prüfen";
  const float width = w.proposal ? 206 : w.order_proposal ? 174 : w.order_tab ? 157 : 167;
  // Measures typed into the form need a valid preview before they can be checked. The order stages
  // do not, as an order text has yet to be evaluated. Fixed before the click, so BeginDisabled and
  // EndDisabled match even if the action changes the state.
  const bool ready =
      enabled && (w.proposal || w.order_proposal || w.order_tab || static_cast<bool>(w.preview));
  align_right(right, width);
  if (!ready) ImGui::BeginDisabled();
  if (look::button(label, ImVec2(width, 0))) {
    if (w.proposal)
      done = adopt_change(w, editor, calls);
    else if (w.order_proposal)
      done = take_order_into_form(w);
    else if (w.order_tab)
      done = evaluate_order(w);
    else
      done = check_change(w, editor);
  }
  if (!ready) ImGui::EndDisabled();
  if (!done) w.message = done.error().text;
}

// "Entwurf verwerfen", always enabled; a click sets the caller's discard request.
void discard_draft_button(bool& discard_requested) {
  if (look::semi_choice_button(190, "Entwurf verwerfen", false).clicked) discard_requested = true;
}

// While the discard question is open, its two answers replace the usual buttons, so nothing can be
// checked or adopted until it is answered.
void show_transform_footer(TransformWindowState& w, app::EditorState& editor, const app::WindowCalls& calls,
                           float right) {
  stuecke::row_at_least(35);
  if (w.confirm_discard) {
    if (look::semi_choice_button(155, "Weiterarbeiten", false).clicked) w.confirm_discard = false;
    align_right(right, 190);
    // The click goes straight to the close request, without step_back_transform_window, which
    // would only take the question back.
    discard_draft_button(w.close_requested);
    return;
  }
  if (look::semi_choice_button(130, transform_back_label(w), false).clicked) step_back_transform_window(w);
  // Offered when the form differs from the state it was opened with and the plan still matches.
  if (values_face(w) && !w.plan_changed && !(w.form == w.form_snapshot)) {
    ImGui::SameLine();
    if (look::button("Zurücksetzen")) clear_transform_inputs(w);
  }
  primary_button(w, editor, calls, right);
}

void show_transform_status_line(TransformWindowState& w, app::EditorState& editor,
                                const app::WindowCalls& calls, float width) {
  const StatusLine line = transform_status_line(w);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Cuts long messages off at the line's area, so they do not run across the window's edge.
  ImGui::PushClipRect(at, ImVec2(at.x + width - 5, at.y + 18), true);
  ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
  ImGui::TextColored(tone_colour(line.tone), "%s", line.text.c_str());
  ImGui::SetWindowFontScale(1);
  ImGui::PopClipRect();
  // The line keeps its area of the width less 5 by 18 points whatever the text's own height.
  ImGui::SetCursorScreenPos(at);
  ImGui::Dummy(ImVec2(std::max(width - 5, 1.0f), 18));
  // Tests the placeholder and not the text, so hovering anywhere on the line shows the message in
  // full, even where it is clipped.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", line.text.c_str());
  show_transform_footer(w, editor, calls, width);
}

}  // namespace

// A single wall or line opens on split, other selections on rotate. The form's first state is kept
// as the baseline for "Zurücksetzen" and for detecting changes. The snapshot is moved last because
// the defaults are read from it.
TransformWindowState new_transform_window(const app::EditorView& editor, TransformSnapshot snapshot) {
  TransformWindowState w;
  const OperationKind kind = single_line_item(snapshot) ? OperationKind::split : OperationKind::rotate;
  w.form = default_transform_form(snapshot, editor.keep_wall_joints, kind);
  w.form_snapshot = w.form;
  w.selection = std::move(snapshot);
  return w;
}

// Both ways of reading an order, direct and by the local model, end here. The order must carry
// exactly the window's current text, so measures from an older wording are refused and the state
// stays untouched.
grundlage::Result<void> apply_transform_order_measures(TransformWindowState& w, TransformOrder order) {
  if (order.text != w.order_text) return fail("Der Auftrag hat sich geändert. Nochmals auswerten.");
  w.order_proposal = std::move(order);
  w.order_tab = true;
  // Shows the drawing first in the narrow layout, so the proposed position is seen before it is
  // taken over.
  w.show_form_page = false;
  refit(w);
  w.show_before = false;
  w.message.clear();
  return {};
}

// Reads the order at once and without the local model. On failure the window is left as it was and
// the caller shows the error.
grundlage::Result<void> evaluate_order(TransformWindowState& w) {
  auto order = direct_transform_order(w.order_text);
  if (!order) return std::unexpected(order.error());
  return apply_transform_order_measures(w, std::move(*order));
}

grundlage::Result<void> take_order_into_form(TransformWindowState& w) {
  if (!w.order_proposal) return fail("Bitte den Auftrag zuerst auswerten.");
  TransformOrder order = std::move(*w.order_proposal);
  // The proposal is gone before the text is compared. If the comparison fails, the order page is
  // still open and shows the text field again, ready for another evaluation.
  w.order_proposal.reset();
  if (order.text != w.order_text) return fail("Der Auftrag wurde geändert.");
  fill_form_from_operation(w.form, order.operation);
  refit(w);
  // Moved only after the form has been filled from its operation.
  w.taken_order = std::move(order);
  w.order_tab = false;
  if (w.narrow) w.show_form_page = true;
  w.show_before = false;
  w.message.clear();
  return {};
}

// Turns the typed form into a proposal for review. The form is read afresh and the summary is made
// against the editor's present state; the cached preview is not reused. On failure no proposal is
// stored.
grundlage::Result<void> check_change(TransformWindowState& w, const app::EditorState& editor) {
  if (w.order_tab || w.listening || w.pending_request || w.order_proposal)
    return fail("Zuerst den Vorschlag prüfen oder verwerfen.");
  auto op = read_transform_form(w.form);
  if (!op) return std::unexpected(op.error());
  auto proposal = transform_proposal_summary(editor, w.selection, *op);
  if (!proposal) return std::unexpected(proposal.error());
  w.proposal = std::move(*proposal);
  w.proposal_operation = *op;
  refit(w);
  w.show_before = false;
  if (w.narrow) w.show_form_page = true;
  w.message.clear();
  return {};
}

// The last stage. Until apply_transform_result has succeeded, each early return leaves the window
// open and the proposal in place, so the user can correct or try again.
grundlage::Result<void> adopt_change(TransformWindowState& w, app::EditorState& editor,
                                     const app::WindowCalls& calls) {
  if (!w.proposal) return fail("Bitte zuerst die Änderung prüfen.");
  auto op = read_transform_form(w.form);
  if (!op) return std::unexpected(op.error());
  auto created = apply_transform_result(*w.proposal, editor, calls, w.selection, *op);
  if (!created) return std::unexpected(created.error());
  // The new parts become the selection. If none were created, the selection is not touched here.
  if (created->size() == 1)
    auswahl::select_plan_element(editor, created->front());
  else if (!created->empty())
    auswahl::select_plan_elements(editor, calls, *created);
  // Clears the assistant's order field only if it still holds the order just carried out, ignoring
  // spaces at the ends. An order typed there in the meantime is kept.
  if (w.taken_order &&
      trimmed(w.taken_order->text) == trimmed(editor.project_view.assistant_fields.floor_plan_order))
    editor.project_view.assistant_fields.floor_plan_order.clear();
  w.adopted = true;
  // Only a request: the window is still being drawn, and show_transform_window frees it at the end
  // of the frame.
  w.close_requested = true;
  return {};
}

// Keeps w.preview in step with the form, or with a waiting order. The form itself is not altered,
// because the order's values go into a copy.
void refresh_transform_preview(TransformWindowState& w, const app::Document& editor) {
  // A waiting order's operation is shown as it would be taken into the form.
  TransformForm shown = w.form;
  shown.texts = copy_form_texts(w.form);
  if (w.order_proposal) fill_form_from_operation(shown, w.order_proposal->operation);
  auto op = read_transform_form(shown);
  if (!op) {
    w.preview = std::unexpected(op.error());
    // Forgetting the operation makes the next readable form compute again, even if it equals the
    // one before the error. Otherwise the error would stay in place of the result.
    w.preview_operation.reset();
    return;
  }
  // Spares the computation in frames where nothing changed. An empty optional is unequal to any
  // operation, so the first call computes.
  if (w.preview_operation == *op) return;
  w.preview = compute_transform_result(editor.items, w.selection, *op);
  w.preview_operation = *op;
}

// On a 1280 by 800 screen the width is 1220, the body 588, the form column about 368 and the
// drawing about 827. Below a width of 916, that is a screen narrower than 976, form and drawing
// become two pages that both take the full width. The limits keep 551 even on smaller screens.
TransformWindowLayout transform_window_layout(float screen_width, float screen_height) {
  TransformWindowLayout l;
  l.width = std::clamp(screen_width - 60, 551.f, 1510.f);
  l.body = std::clamp(screen_height - 212, 170.f, 930.f);
  l.narrow = l.width < 916;
  l.form_column = l.narrow ? l.width : std::clamp(0.302f * l.width, 349.f, 415.f);
  // The 25 is the gap that run_transform_window puts between the two columns; both numbers have to
  // change together.
  l.drawing = l.narrow ? l.width : l.width - l.form_column - 25;
  return l;
}

// Exactly one selected and found item is named by its label, anything else by its count, as in "3
// Objekte". Below a width of 750 storey and state are left out.
std::string transform_subtitle(const TransformWindowState& w, const app::Document& editor, float width) {
  const Item* one = w.selection.selected.size() == 1 ? first_selected_item(w.selection) : nullptr;
  const std::string selection =
      one ? item_label(*one) : std::to_string(w.selection.selected.size()) + " Objekte";
  if (width < 750) return selection;
  const std::size_t active = projekt::active_storey(editor.model);
  return gebaeude::storey_label(editor.model, active) + " · " + selection + " · Stand " +
         std::to_string(editor.stamp.state);
}

// The first case that applies wins, so the order is the ranking: the discard question, a changed
// plan, a message, then the stage's own hint.
StatusLine transform_status_line(const TransformWindowState& w) {
  using enum StatusTone;
  if (w.confirm_discard) return {"Änderung verwerfen? Das Modell bleibt wie bisher.", error};
  if (w.plan_changed) return {"Der Plan hat sich geändert. Umformen neu starten.", error};
  if (!w.message.empty()) return {w.message, error};
  if (w.proposal) return {"Übernahme als ein Schritt. Strg+Z macht ihn rückgängig.", accent};
  // Stands before the preview's error, because on the order page the preview still belongs to the
  // hidden form and its error would mislead.
  if (w.order_tab && !w.order_proposal) return {"Nur der Auftragstext wird lokal verarbeitet.", secondary};
  if (!w.preview) return {w.preview.error().text, error};
  // Comes after the preview's error, so an order that cannot be carried out is not announced as a
  // ready draft.
  if (w.order_proposal)
    return {"Der Entwurf ist korrigierbar. Der Plan bleibt bis zur Übernahme unverändert.", accent};
  if (w.narrow && w.show_form_page)
    return {"Eingaben in mm oder mit Einheit. Einpassen zeigt die Lage.", secondary};
  switch (w.form.operation) {
    case OperationKind::rotate:
      return {"Klick setzt den Drehpunkt · Ziehen dreht · Umschalt verschiebt die Ansicht", secondary};
    case OperationKind::mirror:
      return {"Klick setzt einen Achspunkt · Ziehen richtet aus · Rad zoomt", secondary};
    case OperationKind::stretch:
      return {"Rahmen aufziehen · Innen ziehen für Versatz · Griffe ändern die Ecken", secondary};
    case OperationKind::split:
      return {"In der Zeichnung den Teilpunkt setzen · Alt setzt ohne Fang", secondary};
    case OperationKind::extend:
      break;
  }
  return {"Mit Klick das gewählte Ende festlegen · Negative Längen kürzen", secondary};
}

// Names what step_back_transform_window will do in the same state. With nothing to take back the
// label is "Schließen"; with unsaved inputs it is "Abbrechen", and the click first raises the
// discard question.
const char* transform_back_label(const TransformWindowState& w) {
  if (w.pending_request) return "Abbrechen";
  if (w.order_proposal) return "Verwerfen";
  if (w.proposal) return "Korrigieren";
  if (w.order_tab) return "Zurück";
  return transform_window_has_changes(w) ? "Abbrechen" : "Schließen";
}

void choose_transform_operation(TransformWindowState& w, OperationKind kind) {
  if (w.form.operation == kind) return;
  TransformForm next = default_transform_form(w.selection, w.form.carry_connections, kind);
  const auto turn = [](OperationKind k) { return k == OperationKind::rotate || k == OperationKind::mirror; };
  // Rotate and mirror use texts 1 and 2 for the same kind of point, so it survives the switch
  // between them, as does the copy flag; the angle starts from its default. For stretch the same
  // texts are a frame corner, so there the defaults are used.
  if (turn(kind) && turn(w.form.operation)) {
    next.texts[1] = w.form.texts[1];
    next.texts[2] = w.form.texts[2];
    next.as_copy = w.form.as_copy;
  }
  w.form = std::move(next);
  w.message.clear();
  w.show_form_page = false;
  w.show_before = false;
  refit(w);
}

// Goes back to the form as the window was opened, operation included: a window opened on split
// returns to split. The taken order is dropped too, as its values are no longer in the form.
void clear_transform_inputs(TransformWindowState& w) {
  w.form = w.form_snapshot;
  w.taken_order.reset();
  w.message.clear();
  refit(w);
}

void run_transform_window(TransformWindowState& w, app::EditorState& editor, const app::WindowCalls& calls) {
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  const TransformWindowLayout l = transform_window_layout(screen.x, screen.y);
  w.narrow = l.narrow;
  // Header, panel and drawing can all change the form, so one copy taken up front detects an edit
  // from any of them.
  const TransformForm before = w.form;
  show_transform_header(w, editor, l);
  ImGui::Separator();
  // Stands after the header, which can change the operation, and before the panes that show the
  // result. If the plan has changed, the last preview is kept and not recomputed against other
  // items.
  if (!w.plan_changed) refresh_transform_preview(w, editor.document);
  if (l.narrow) {
    if (w.show_form_page)
      show_transform_form_page(w, editor, calls, l.width, l.body);
    else
      show_transform_preview_pane(w, editor, l.width, l.body);
  } else {
    show_transform_dialog(w, editor, calls, l.form_column, l.body);
    ImGui::SameLine(0, 25);
    show_transform_preview_pane(w, editor, l.drawing, l.body);
  }
  // A message about the old values no longer applies. The repaint is needed because this frame's
  // preview was computed before the edit. The footer is drawn later, so an error raised there is
  // not cleared by this.
  if (!(w.form == before)) {
    w.message.clear();
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
  }
  ImGui::Separator();
  show_transform_status_line(w, editor, calls, l.width);
}

grundlage::Result<void> start_order_request(TransformWindowState& w, const app::EditorState& editor) {
  // A trial run of the text alone: an order that fails here is reported at once and no job is
  // started.
  if (auto request = assign_measure_positions(w.order_text, "local"); !request)
    return std::unexpected(request.error());
  if (auto valid = check_transform_still_valid(w.selection, editor); !valid)
    return std::unexpected(valid.error());
  // The job captures its own copies of service and text and does not touch the window, which may
  // change or be closed while the job runs.
  auto answer = grundlage::job_runner().start("Umformen · lokale Maßzuordnung",
                                              [service = editor.session.local_model, text = w.order_text](
                                                  const grundlage::CancelFlag& abandon) mutable {
                                                return run_transform_order(std::move(service), text, abandon);
                                              });
  if (!answer) return std::unexpected(answer.error());
  // The earlier request is dropped only once the new job has started, so a failed start leaves it
  // running.
  drop_order_request(w);
  // The form is kept with the request so that poll_transform_order can tell whether it was edited
  // in the meantime.
  w.pending_request = PendingOrderRequest{std::move(*answer), std::chrono::steady_clock::now(), w.form};
  return {};
}

void drop_order_request(TransformWindowState& w) {
  w.pending_request.reset();  // the dropped handle sets the worker's abandon flag
}

// Two failures are told apart: an empty result means the job ended without an answer, while an
// answer holding an error means the order could not be assigned.
void poll_transform_order(TransformWindowState& w, app::Session& editor) {
  if (!w.pending_request) return;
  std::optional<TransformModelResult> got;
  if (w.pending_request->answer.poll(got) == grundlage::JobPoll::running) {
    // Without input ImGui would have no reason to draw another frame, so the wait keeps itself
    // going with a repaint every 150 ms.
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(150));
    return;
  }
  // Must be worked out before the reset below, which destroys the form it compares with.
  const bool changed = w.plan_changed || !(w.form == w.pending_request->form);
  w.pending_request.reset();
  if (!got) {
    w.message = "Der lokale Auftrag wurde unterbrochen.";
    return;
  }
  // The service stays for the next order even when this answer is dropped: starting it again takes long.
  if (*got) editor.local_model = (*got)->service;
  // A failure says what went wrong whether or not the form changed meanwhile.
  if (!*got) {
    w.message = got->error().text;
  } else if (changed) {
    w.message = "Lage oder Modell wurde inzwischen geändert. Die Antwort wurde verworfen.";
  } else if (auto stored = apply_transform_order_measures(w, std::move((*got)->order)); !stored) {
    w.message = stored.error().text;
  }
}

// Returns whether this window is now listening. A dictation already running in the session is left
// alone, so its text does not end up in this order.
bool start_transform_dictation(TransformWindowState& w, app::EditorState& editor,
                               const app::WindowCalls& calls) {
  if (w.listening || editor.session.dictation) return false;
  app::start_dictation(editor, calls, false);
  // Read back from the session, since the call itself reports nothing here: if no dictation came
  // into being, the window does not wait for one.
  w.listening = editor.session.dictation != nullptr;
  return w.listening;
}

void take_transform_dictation(TransformWindowState& w, app::Session& editor) {
  if (!w.listening) return;
  auto message = app::take_asked_dictation(editor);
  // No result yet leaves the window listening; the next frame asks again.
  if (!message) return;
  w.listening = false;
  if (!*message) {
    w.message = message->error().text;
    return;
  }
  if (!w.order_text.empty()) w.order_text += ' ';
  w.order_text += **message;
  // Cuts by code points, the same limit of 1024 as the text field, so an umlaut is not split. A
  // text of 1020 characters plus a space and 10 dictated ones makes 1031 and loses the last 7.
  w.order_text = std::string(grundlage::text::prefix_code_points(w.order_text, 1024));
  w.message.clear();
}

// Covers the form, both kinds of proposal, a running request or dictation and a taken order. Text
// merely typed on the order page does not count.
bool transform_window_has_changes(const TransformWindowState& w) {
  return !(w.form == w.form_snapshot) || w.proposal || w.order_proposal || w.pending_request || w.listening ||
         w.taken_order;
}

// Takes back one layer per call, newest first. With a proposal made from a taken order, the first
// call drops the proposal, the second raises the discard question and the third withdraws that
// question. Closing with changes therefore needs the discard button.
void step_back_transform_window(TransformWindowState& w) {
  w.message.clear();
  // A running order and a dictation are stopped or named before the layers they may still change.
  if (w.confirm_discard) {
    w.confirm_discard = false;
  } else if (w.pending_request) {
    drop_order_request(w);
  } else if (w.listening) {
    w.message = "Bitte das Diktat abschließen.";
  } else if (w.proposal) {
    w.proposal.reset();
    w.proposal_operation.reset();
    w.show_form_page = false;
    w.show_before = false;
  } else if (w.order_proposal) {
    w.order_proposal.reset();
    // Returns to the order text, so that its wording can be corrected in the narrow layout as
    // well.
    w.show_form_page = true;
    w.show_before = false;
    refit(w);
  } else if (w.order_tab) {
    w.order_tab = false;
    w.show_form_page = false;
    refit(w);
  } else if (transform_window_has_changes(w)) {
    w.confirm_discard = true;
  } else {
    w.close_requested = true;
  }
}

// The checks run from the outside in, and the slot is replaced only after a snapshot has been
// made. If an edit is running, the plan is empty or the snapshot fails, a window already in the
// slot stays as it is.
void start_transform_order(app::EditorState& editor,
                           std::optional<std::shared_ptr<TransformWindowState>>& slot,
                           const std::string& order_text, const TransformPickCalls* pick) {
  // A running edit is named before the empty plan: finishing it may be what fills the plan.
  if (auto idle = no_edit_in_progress(editor); !idle) {
    app::show_status_notice(editor, idle.error().text, 1);
    return;
  }
  if (editor.document.items.empty()) {
    app::show_status_notice(editor, "Zuerst eine Wand oder Linie zeichnen.", 0);
    return;
  }
  // Nothing to transform yet: the pick window keeps the order text until the parts are chosen.
  if (pick && pick->open_on && current_selection_ids(editor.project_view).empty()) {
    slot.reset();
    editor.project_view.dialogs.transform_open = false;
    pick->open_on(order_text);
    return;
  }
  auto snapshot = start_transform(editor);
  if (!snapshot) {
    app::show_status_notice(editor, snapshot.error().text, 1);
    return;
  }
  auto window =
      std::make_shared<TransformWindowState>(new_transform_window(editor.view, std::move(*snapshot)));
  if (!order_text.empty()) {
    window->order_text = order_text;
    window->order_tab = true;
    // A failed evaluation still opens the window, with the order text in its field and the reason
    // as its message.
    if (auto ok = evaluate_order(*window); !ok) window->message = ok.error().text;
  }
  if (pick && pick->close) pick->close();
  slot = std::move(window);
  editor.project_view.dialogs.transform_open = true;
}

void show_transform_window(app::EditorState& editor, const app::WindowCalls& calls,
                           std::optional<std::shared_ptr<TransformWindowState>>& slot,
                           const TransformPickCalls* pick) {
  if (!slot || !*slot) return;
  if (pick && pick->is_open && pick->is_open()) return;
  TransformWindowState& w = **slot;
  // Set before the polling, which reads it to decide whether a model answer still fits.
  w.plan_changed = !check_transform_still_valid(w.selection, editor);
  poll_transform_order(w, editor.session);
  take_transform_dictation(w, editor.session);
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  const TransformWindowLayout l = transform_window_layout(screen.x, screen.y);
  const ImGuiStyle& style = ImGui::GetStyle();
  // Content and window width are both fixed from the layout; a height of 0 lets the window fit its
  // content.
  ImGui::SetNextWindowContentSize(ImVec2(l.width, 0));
  ImGui::SetNextWindowSize(ImVec2(l.width + 2 * style.WindowPadding.x, 0), ImGuiCond_Always);
  rahmen::keep_next_window_inside("Umformen");
  bool open = true;
  if (ImGui::Begin("Umformen", &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoTitleBar)) {
    run_transform_window(w, editor, calls);
    // Escape is left to a text field while one is being edited. Key repeat is off, so a held key
    // steps back by one layer and does not run through them all.
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && !ImGui::GetIO().WantTextInput &&
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
      step_back_transform_window(w);
  }
  // ImGui requires End even when Begin has returned false, so it stands outside the condition.
  ImGui::End();
  if (!open) step_back_transform_window(w);
  if (w.close_requested) {
    // The worker is told to give up before the window goes.
    drop_order_request(w);
    // Resets the pointer inside the optional, not the optional itself, which is why the test at
    // the top checks both. If this was the last owner, `w` refers to a destroyed object from here
    // on and must not be used.
    slot->reset();
    editor.project_view.dialogs.transform_open = false;
  }
}

}  // namespace ortval::umformen
