/*
 * Draws the area list, the mark list and the two input steps of the transitions window, and
 * carries out what the user clicked there. While drawing, the input steps write straight into
 * `d.form`, whereas changes to the draft leave the draw functions as an InputAction, which holds
 * the last click of the frame. `apply_input_action` turns that action into an edit of the draft, a
 * change of step, a confirmation question or a read job. The queries in between work out
 * candidates, status words and button states afresh from the draft, its bindings and the sources,
 * so they follow an edit at once. `draft.nodes` and `draft.bindings` are read with the same index
 * and must stay equally long.
 */
#include "ortval-plan/src/fenster/tafeln/uebergaenge/dialog/eingabe.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "Duzurazoruz/src/uebergang/areas.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/fields.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/entries.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/panel_rows.hpp"

namespace ortval::uebergaenge {

namespace {

namespace pieces = stuecke;
using Kind = InputAction::Kind;

// The number passes through an `int` in the drag field, so the limit has to stay below
// 2,147,483,647 for the casts to hold.
constexpr std::uint32_t kMaxNumber = 2'000'000'000;

// Changes A to Z alone. Bytes of multi-byte UTF-8 characters fall outside that range and pass
// unchanged, so "Ä" and "ä" still count as different when codes are compared.
std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Same ASCII limit as `lower_ascii`: "t01ü" becomes "T01ü". Mark codes go through this when they
// are stored.
std::string upper_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Unicode white space too: the point list trims its cells so, and a label must read back as written.
std::string trimmed(const std::string& s) {
  return std::string(grundlage::text::trim_white_space(s));
}

// True for bindings whose coordinates are typed by hand. The other bindings, photo and scan, take
// their points from a source under a number.
bool own_points(const Binding& b) {
  return std::holds_alternative<Project>(b) || std::holds_alternative<std::string>(b) ||
         std::holds_alternative<Example>(b);
}

// Compares the photo id or the scan hash and ignores whatever else the binding holds. A photo
// never matches a scan, and two bindings with hand-typed points give false even when they are
// equal.
bool same_capture(const Binding& a, const Binding& b) {
  if (const auto* pa = std::get_if<Photo>(&a))
    if (const auto* pb = std::get_if<Photo>(&b)) return pa->id == pb->id;
  if (const auto* sa = std::get_if<Scan>(&a))
    if (const auto* sb = std::get_if<Scan>(&b)) return sa->hash == sb->hash;
  return false;
}

// A text field over a std::string with a character limit.
bool text_field(const char* id, const char* hint, std::string& text, std::size_t limit, float width) {
  std::string buffer = text;
  // A UTF-8 character takes up to four bytes, plus one for the terminator: a limit of 64 gives 257
  // bytes.
  buffer.resize(limit * 4 + 1, '\0');
  ImGui::SetNextItemWidth(width);
  if (!look::input_text_with_hint(id, hint, buffer.data(), buffer.size())) return false;
  std::string typed(buffer.c_str());
  // The limit counts characters, not bytes.
  std::size_t chars = 0, end = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted, so the loop stops at the
  // first byte of the character after the limit and never cuts one in half. With a limit of 2,
  // "aäb" is the bytes a, C3, A4, b: the count reaches 2 at C3, A4 is skipped, and b stops the
  // loop at `end` = 3, which leaves "aä".
  for (; end < typed.size(); ++end) {
    if ((static_cast<unsigned char>(typed[end]) & 0xC0) != 0x80 && chars++ == limit) break;
  }
  typed.resize(end);
  text = std::move(typed);
  return true;
}

// `min_width` is a lower bound: a label that needs more room with the current font and padding
// widens the button.
bool primary_button(const char* label, bool enabled, float min_width) {
  const float width =
      std::max(min_width, ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x);
  return pieces::highlighted_apply_button(label, enabled, width);
}

// The click is kept in a variable because `EndDisabled` has to run before the return, whatever the
// button reported.
bool button_enabled(const char* label, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::button(label);
  ImGui::EndDisabled();
  return clicked && enabled;
}

// Pads to at least two places and does not cut longer numbers: 7 gives "07", 123 gives "123".
std::string two_digits(std::size_t n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02zu", n);
  return buf;
}

// Moves the cursor so that an item of this width ends at the right edge of the content. It never
// moves left: with the edge at 700 and a width of 171 a cursor at 300 goes to 529, but one at 600
// stays there, so the item does not cover what was already drawn in the row.
void right_align(float width) {
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - width));
}

// Width of a row of buttons with the style's spacing between them. The list needs at least one
// label, because the number of gaps is `size() - 1`.
float buttons_width(std::initializer_list<const char*> labels) {
  float w = 0;
  for (const char* l : labels) w += ImGui::CalcTextSize(l).x + 2 * ImGui::GetStyle().FramePadding.x;
  return w + ImGui::GetStyle().ItemSpacing.x * static_cast<float>(labels.size() - 1);
}

}  // namespace

// Collects the codes of the other areas that the selected area does not have yet, with the role
// and the area they came from, sorted by code. If area 0 holds T01 as an anchor and area 1 holds
// it as a check, area 2 is offered T01 once, as (anchor, 0). Empty when the selection is out of
// range.
std::map<std::string, std::pair<TieRole, std::size_t>> mark_candidates(const TransitionDialog& d) {
  std::map<std::string, std::pair<TieRole, std::size_t>> out;
  if (d.selected >= d.draft.nodes.size()) return out;
  std::vector<std::string> own;
  const auto& ties = d.draft.nodes[d.selected].ties;
  // The mark being edited does not count as taken; otherwise its own code would vanish from the
  // candidates while its form is open.
  for (std::size_t j = 0; j < ties.size(); ++j)
    if (!(d.form.editing && j == d.form.mark_index)) own.push_back(lower_ascii(ties[j].code));
  for (std::size_t i = 0; i < d.draft.nodes.size(); ++i) {
    if (i == d.selected) continue;
    for (const Tie& t : d.draft.nodes[i].ties) {
      if (std::find(own.begin(), own.end(), lower_ascii(t.code)) != own.end()) continue;
      // `try_emplace` keeps an existing entry, so the area with the lowest index decides the role.
      out.try_emplace(t.code, t.role, i);
    }
  }
  return out;
}

// Checks the whole draft against the sources on every call and picks out one flag. An index past
// the end counts as not verified.
bool area_verified(const TransitionDialog& d, std::size_t area) {
  const auto flags = verify_transition_areas(d.draft, d.sources);
  return area < flags.size() && flags[area];
}

// The word for an area and whether it is a warning. The order matters: a source that fails
// verification hides the position, and a missing position hides the unit.
std::pair<std::string, bool> area_status_word(const TransitionDialog& d, std::size_t area) {
  if (!area_verified(d, area)) return {"Quelle prüfen", true};
  using duzurazoruz::uebergang::AreaState;
  // No network, or one with fewer transforms than areas, counts as no position. The size test must
  // come before the access to `transforms[area]`.
  if (!d.network || area >= d.network->transforms.size() ||
      d.network->transforms[area].state == AreaState::open)
    return {"Ohne Lage", true};
  return {d.draft.nodes[area].relative ? "Relativ" : "Metrisch", false};
}

// True when any area of the draft, the selected one included, is bound to the same capture. The
// area form uses it to lock entries, so a capture can be picked for one area at a time.
bool source_in_use(const TransitionDialog& d, std::size_t source) {
  if (source >= d.sources.size()) return false;
  return std::any_of(d.draft.bindings.begin(), d.draft.bindings.end(), [&](const Binding& b) {
    return same_capture(b, d.sources[source].key);
  });
}

// Looks for the source whose key equals the whole binding, which is stricter than `same_capture`.
// Null means either hand-typed points or a binding that has no equal among the current sources.
// The pointer leads into `d.sources` and is good only until that vector changes.
const PointSource* selected_area_source(const TransitionDialog& d) {
  if (d.selected >= d.draft.bindings.size()) return nullptr;
  const Binding& b = d.draft.bindings[d.selected];
  if (own_points(b)) return nullptr;
  for (const PointSource& s : d.sources)
    if (s.key == b) return &s;
  return nullptr;
}

// Keeps `at` and `point` in step with the chosen number for photo sources. A number without a
// track clears `at`, which locks storing, while `point` keeps its old value. Scans are left alone,
// since their point has to be read by a job first.
void follow_photo_number(TransitionForm& form, const PointSource& source) {
  if (source.kind != SourceKind::photo) return;
  const auto found = source.tracks.find(form.number);
  if (found == source.tracks.end()) {
    form.at.reset();
    return;
  }
  form.at = form.number;
  form.point = found->second;
}

// The next track strictly above the current number. With tracks 3, 7 and 12, number 5 gives 7, 7
// gives 12 and 12 gives nothing. A track above `kMaxNumber` ends the search too, because the
// number field could not hold it.
std::optional<std::uint32_t> next_available_track(const TransitionForm& form, const PointSource& source) {
  const auto next = source.tracks.upper_bound(form.number);
  if (next == source.tracks.end() || next->first > kMaxNumber) return std::nullopt;
  return static_cast<std::uint32_t>(next->first);
}

// Hand-typed points can be stored at any time. For a photo or scan, `at` must match the number
// shown, so that a point read for number 7 is not stored under number 8.
bool can_store_mark(const TransitionDialog& d) {
  if (d.selected >= d.draft.bindings.size()) return false;
  if (own_points(d.draft.bindings[d.selected])) return true;
  return d.form.at && *d.form.at == d.form.number;
}

// Fills the form for editing an existing mark. The caller guarantees that `d.selected` and `mark`
// are valid. A mark without `at` starts with number 1, the form's default.
TransitionForm form_from_mark(const TransitionDialog& d, std::size_t mark) {
  TransitionForm form;
  const Tie& t = d.draft.nodes[d.selected].ties[mark];
  form.code = t.code;
  form.point = t.point;
  form.role = t.role == TieRole::anchor ? 0 : 1;
  form.at = t.at;
  form.number = t.at.value_or(1);
  form.editing = true;
  form.mark_index = mark;
  return form;
}

// Shows the point in the area's own axes, before any transition is applied; `relative` selects
// only the unit shown.
std::string mark_coordinate_line(const Tie& tie, bool relative) {
  return "X " + format_decimal_comma(tie.point[0], 5) + "   Y " + format_decimal_comma(tie.point[1], 5) +
         "   Z " + format_decimal_comma(tie.point[2], 5) + "   " + (relative ? "rel." : "m");
}

// One row per area with its status, its buttons and, if asked, the removal question. The first
// area gets no remove button.
InputAction draw_area_list(TransitionDialog& d) {
  InputAction action;
  if (primary_button("Bereich hinzufügen", true, 171)) action = {Kind::add_area, 0};
  pieces::add_hint_text("Jede Aufnahme hat eigene Achsen.", 12);
  // Keeps 45 units free under the list, but the list does not shrink below 100; in a very low
  // window what follows moves down instead.
  const float height = std::max(ImGui::GetContentRegionAvail().y - 45, 100.0f);
  ImGui::BeginChild("##bereiche", ImVec2(0, height));
  for (std::size_t i = 0; i < d.draft.nodes.size(); ++i) {
    const Station& area = d.draft.nodes[i];
    // The rows repeat the same button labels. Without the index in the ID stack, ImGui could not
    // tell the buttons of different rows apart.
    ImGui::PushID(static_cast<int>(i));
    pieces::coloured_text(
        two_digits(i) + "   " + std::to_string(area.ties.size()) + " Punkte", 13, pieces::kInk);
    pieces::same_line();
    const auto [word, warning] = area_status_word(d, i);
    pieces::coloured_text(word, 12, warning ? pieces::kWarning : pieces::kAccent);
    pieces::same_line();
    right_align(i == 0 ? buttons_width({"Marken bearbeiten"})
                       : buttons_width({"Entfernen", "Marken bearbeiten"}));
    if (i != 0) {
      if (look::button("Entfernen")) action = {Kind::ask_remove, i};
      pieces::same_line();
    }
    if (look::button("Marken bearbeiten")) action = {Kind::edit_marks, i};
    pieces::heading(area.label, 15);
    pieces::add_hint_text(describe_binding(d.draft.bindings[i]), 12);
    if (!area_verified(d, i))
      pieces::add_hint_text(
          "Die alte Zuordnung bleibt lesbar. Den Bereich mit den aktuellen Belegen neu anlegen.", 12);
    // `confirm` holds a bare row index, which the mark list uses as well; `apply_input_action`
    // tells the two apart by the step.
    if (d.confirm && *d.confirm == i) {
      pieces::coloured_text("Diesen Bereich mit allen Zuordnungen entfernen?", 12, pieces::kWarning);
      if (look::button("Ja, entfernen")) action = {Kind::remove, i};
      pieces::same_line();
      if (look::button("Behalten")) action = {Kind::keep, i};
    }
    ImGui::Separator();
    ImGui::PopID();
  }
  ImGui::EndChild();
  return action;
}

// Writes the choice into `selected`, which the caller passes as a copy, so the dialog's selection
// changes through the returned action alone.
bool transition_area_entries(const TransitionDialog& d, std::size_t& selected) {
  return pieces::drop_down_entries(
      d.draft.nodes.size(),
      [&d](std::size_t i) { return std::string_view(d.draft.nodes[i].label); },
      selected);
}

// The marks of the selected area. In an area that is not verified, adding and editing are locked,
// but marks can still be removed and another area chosen.
InputAction draw_mark_list(TransitionDialog& d) {
  InputAction action;
  if (d.selected >= d.draft.nodes.size()) return action;
  const Station& area = d.draft.nodes[d.selected];
  const bool verified = area_verified(d, d.selected);
  ImGui::SetNextItemWidth(std::min(0.52f * ImGui::GetContentRegionAvail().x, 388.0f));
  if (look::begin_combo("##bereich", area.label.c_str())) {
    std::size_t chosen = d.selected;
    if (transition_area_entries(d, chosen)) action = {Kind::choose_area, chosen};
    ImGui::EndCombo();
  }
  pieces::same_line();
  // Uses the same minimum of 144 as the button below, so the reserved width and the drawn width
  // agree.
  right_align(std::max(144.0f, buttons_width({"Marke hinzufügen"})));
  if (primary_button("Marke hinzufügen", verified, 144)) action = {Kind::add_mark, 0};
  pieces::add_hint_text(describe_binding(d.draft.bindings[d.selected]), 12);
  const float height = std::max(ImGui::GetContentRegionAvail().y - 62, 89.0f);
  ImGui::PushID(static_cast<int>(d.selected));  // each area keeps its own scroll position
  ImGui::BeginChild("##marken", ImVec2(0, height));
  if (area.ties.empty())
    pieces::add_hint_text(
        "Für einen Übergang mindestens drei gleich bezeichnete Passpunkte eingeben. Geprüft wird an anderen "
        "Marken.",
        12);
  for (std::size_t j = 0; j < area.ties.size(); ++j) {
    const Tie& t = area.ties[j];
    ImGui::PushID(static_cast<int>(j));
    pieces::heading(t.code, 14, t.role == TieRole::anchor ? pieces::kAccent : pieces::kInk);
    pieces::same_line();
    pieces::coloured_text(t.role == TieRole::anchor ? "Passpunkt" : "Kontrolle", 13, pieces::kSecondary);
    if (t.at) {
      pieces::same_line();
      pieces::coloured_text("#" + std::to_string(*t.at), 12, pieces::kSecondary);
    }
    pieces::same_line();
    right_align(buttons_width({"Entfernen", "Bearbeiten"}));
    if (look::button("Entfernen")) action = {Kind::ask_remove, j};
    pieces::same_line();
    if (button_enabled("Bearbeiten", verified)) action = {Kind::edit_mark, j};
    pieces::coloured_text(mark_coordinate_line(t, area.relative), 12, pieces::kSecondary);
    // From the second area on, the row also shows the point carried over into the project through
    // the network. Without a network, or if the transition yields no point, a warning stands there
    // instead.
    if (d.selected != 0) {
      const auto p =
          d.network ? duzurazoruz::uebergang::apply_transition(d.network->transforms, d.selected, t.point)
                    : std::nullopt;
      if (p)
        pieces::coloured_text("Im Projekt   " + format_decimal_comma((*p)[0], 4) + " / " +
                                  format_decimal_comma((*p)[1], 4) + " / " +
                                  format_decimal_comma((*p)[2], 4) + " m",
                              12,
                              pieces::kSecondary);
      else
        pieces::coloured_text("Noch ohne Projektbezug", 12, pieces::kWarning);
    }
    if (d.confirm && *d.confirm == j) {
      pieces::coloured_text("Diese Marke lösen?", 12, pieces::kWarning);
      if (look::button("Ja, lösen")) action = {Kind::remove, j};
      pieces::same_line();
      if (look::button("Behalten")) action = {Kind::keep, j};
    }
    ImGui::Separator();
    ImGui::PopID();
  }
  ImGui::EndChild();
  ImGui::PopID();
  return action;
}

// Edits the form in place; the draft stays untouched until the create action is carried out.
InputAction draw_area_input(TransitionDialog& d) {
  InputAction action;
  TransitionForm& f = d.form;
  pieces::heading("Wo wurde die Aufnahme gemacht?", 16);
  text_field("##name", "z. B. Treppenhaus · Erdgeschoss", f.label, 64, 406);
  pieces::heading("Punktquelle", 14);
  // A source index past the end is treated as hand-measured points. `create_area` makes the same
  // test, so what is shown here is also what gets created.
  const bool chosen = f.source_kind == 1 && f.source_index < d.sources.size();
  const std::string shown = chosen ? d.sources[f.source_index].label : "Manuell gemessene Punkte";
  ImGui::SetNextItemWidth(std::min(406.0f, ImGui::GetContentRegionAvail().x));
  if (look::begin_combo("##quelle", shown.c_str())) {
    if (look::selectable("Manuell gemessene Punkte", !chosen)) f.source_kind = 0;
    for (std::size_t i = 0; i < d.sources.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));
      ImGui::BeginDisabled(source_in_use(d, i));
      if (look::selectable(d.sources[i].label.c_str(), chosen && f.source_index == i) &&
          !source_in_use(d, i)) {
        f.source_kind = 1;
        f.source_index = i;
      }
      ImGui::EndDisabled();
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  // Tests the form again instead of using `chosen`, because the list above may have changed the
  // selection in this same frame.
  if (f.source_kind == 1 && f.source_index < d.sources.size()) {
    const PointSource& s = d.sources[f.source_index];
    pieces::coloured_text(describe_binding(s.key), 12, pieces::kSecondary);
    pieces::add_hint_text(s.relative
                              ? "Aus der relativen Kamerabahn wird ein gemeinsamer Maßstab ermittelt. Die "
                                "Beobachtungen bleiben an die Bildspuren gebunden."
                              : "Die Aufnahme behält ihren Maßstab in Metern.",
                          12);
  } else {
    pieces::heading("Beleg", 14);
    text_field("##beleg", "Messprotokoll oder Kennung der Aufnahme", f.note, 64, 406);
    if (look::radio_button("Meter", !f.relative)) f.relative = false;
    pieces::same_line();
    if (look::radio_button("Relative Kameraeinheiten", f.relative)) f.relative = true;
    if (d.sources.empty())
      pieces::add_hint_text(
          "Für automatisch gelesene Koordinaten zuerst eine Bildfolge mit Raumtiefe oder einen "
          "Laserscan in das Projekt übernehmen.",
          12);
  }
  // Stays enabled even with empty fields: the check happens when the area is added, and a refusal
  // appears in the status.
  if (primary_button("Bereich anlegen", true, 168)) action = {Kind::create_area, 0};
  return action;
}

// The form for one mark. With a source, the user picks a number and the point comes from the
// capture; without one, the three coordinates are typed.
InputAction draw_mark_input(TransitionDialog& d) {
  InputAction action;
  if (d.selected >= d.draft.nodes.size()) return action;
  TransitionForm& f = d.form;
  const Station& area = d.draft.nodes[d.selected];
  pieces::heading(area.label, 16);
  pieces::add_hint_text(describe_binding(d.draft.bindings[d.selected]), 12);
  pieces::heading("Marke", 14);
  text_field("##marke", "z. B. T01", f.code, 40, 155);
  const auto candidates = mark_candidates(d);
  if (!candidates.empty()) {
    pieces::same_line();
    ImGui::SetNextItemWidth(176);
    if (look::begin_combo("##andere", "Andere Bereiche")) {
      for (const auto& [code, where] : candidates) {
        const std::string entry = code + " · " + d.draft.nodes[where.second].label;
        if (look::selectable(entry.c_str(), code == f.code)) {
          f.code = code;
          // Taking over a code also takes over the role the mark has in the other area; the radio
          // buttons below can still change it.
          f.role = where.first == TieRole::anchor ? 0 : 1;
        }
      }
      ImGui::EndCombo();
    }
  }
  if (look::radio_button("Passpunkt", f.role == 0)) f.role = 0;
  pieces::same_line();
  if (look::radio_button("Kontrolle", f.role == 1)) f.role = 1;
  if (f.role == 1)
    pieces::add_hint_text("Unabhängige Kontrolle. Hat keinen Einfluss auf Drehung, Versatz oder Maßstab.",
                          12);

  if (const PointSource* source = selected_area_source(d)) {
    const bool photo = source->kind == SourceKind::photo;
    pieces::heading(photo ? "Raumpunkt" : "Originalzeile", 14);
    int number = static_cast<int>(f.number);
    if (look::drag_int("##nummer", &number, 0.25f, 1, static_cast<int>(kMaxNumber))) {
      // The field's limits may not hold for typed input, so the value is clamped in a wider signed
      // type before the conversion. Otherwise -1 would turn into 4294967295; here it becomes 1.
      const auto typed = static_cast<std::uint32_t>(std::clamp<long long>(number, 1, kMaxNumber));
      if (typed != f.number) {
        // The point belonged to the old number, and so did the reason for a failed read.
        f.at.reset();
        d.row_error.clear();
      }
      f.number = typed;
    }
    if (photo) {
      // Runs in every frame, so a photo number needs no separate read: the point is there as soon
      // as the number has a track.
      follow_photo_number(f, *source);
      if (const auto next = next_available_track(f, *source)) {
        pieces::same_line();
        if (look::button("Nächster verfügbarer")) {
          f.number = *next;
          // The lookup for this frame has already run. Clearing `at` keeps the old point from
          // being shown or stored under the new number until the next frame looks it up.
          f.at.reset();
        }
      }
    } else {
      pieces::same_line();
      // After a failed read its reason stands in the button's place; a click on it reads again.
      const bool failed = !d.row_error.empty();
      if (zeilen::message_or_button_cell(failed, failed ? d.row_error : "Zeile aus Scan lesen"))
        action = {Kind::read_scan_row, 0};
    }
    if (f.at) {
      pieces::coloured_text("#" + std::to_string(*f.at) + "   X " + format_decimal_comma(f.point[0], 6) +
                                "   Y " + format_decimal_comma(f.point[1], 6) + "   Z " +
                                format_decimal_comma(f.point[2], 6) + "   " + (area.relative ? "rel." : "m"),
                            12,
                            pieces::kSecondary);
    } else {
      pieces::add_hint_text(
          photo ? "Gültige Nummer aus der Raumtiefe wählen. Bei Sichtwarnungen ist der Punkt gesperrt."
                : "Die Nummer des gewählten Punkts in der Punktwolke verwenden. Gelesen wird die "
                  "Originalaufnahme.",
          12);
    }
  } else {
    pieces::heading(area.relative ? "Lokale Werte in Kameraeinheiten" : "Koordinaten in Metern", 14);
    static const char* const axes[] = {"X", "Y", "Z"};
    for (int k = 0; k < 3; ++k) {
      ImGui::PushID(k);
      pieces::coloured_text(axes[k], 13, pieces::kSecondary);
      pieces::same_line();
      knoepfe::coordinate_field("##wert", f.point[static_cast<std::size_t>(k)], 182);
      ImGui::PopID();
    }
  }
  if (primary_button("Marke vormerken", can_store_mark(d), 184)) action = {Kind::store_mark, 0};
  return action;
}

// Carries out one action. The steps are 1 area list, 2 mark list, 3 area form and 4 mark form.
// When an edit of the draft is refused, the reason goes to the status and the function returns
// before any refresh, so step and form stay as they were and the user can correct the input.
void apply_input_action(TransitionDialog& d, const app::EditorState& editor, const InputAction& action) {
  switch (action.kind) {
    case Kind::none:
      return;
    case Kind::add_area:
      // An empty form, so nothing from an earlier entry is carried over.
      set_transition_form(d, {}, 3);
      return;
    case Kind::edit_marks:
      d.selected = action.index;
      set_transition_form(d, {}, 2);
      return;
    case Kind::ask_remove:
      d.confirm = action.index;
      return;
    case Kind::keep:
      d.confirm.reset();
      return;
    case Kind::remove:
      // Both lists send the same kind of action; the step says whether the index means an area or
      // a mark.
      if (d.step == 1) {
        if (auto ok = remove_transition_area(d.draft, action.index); !ok) {
          d.status = ok.error().text;
          d.status_error = true;
          return;
        }
        // After the removal the old selection could name another area or lie past the end, so it
        // goes back to the first area before the refresh.
        d.selected = 0;
        refresh_transition_dialog(d, 1);
      } else if (d.selected < d.draft.nodes.size() && action.index < d.draft.nodes[d.selected].ties.size()) {
        // Only this edit skips the model check: the refresh reports what the removal broke.
        auto& ties = d.draft.nodes[d.selected].ties;
        ties.erase(ties.begin() + static_cast<std::ptrdiff_t>(action.index));
        refresh_transition_dialog(d, 2);
      }
      return;
    case Kind::choose_area:
      d.selected = action.index;
      // The question refers to a mark index of the area just left; kept, it would appear at the
      // mark with the same index in the new one.
      d.confirm.reset();
      d.row_error.clear();
      return;
    case Kind::add_mark:
      set_transition_form(d, {}, 4);
      return;
    case Kind::edit_mark:
      set_transition_form(d, form_from_mark(d, action.index), 4);
      return;
    case Kind::create_area: {
      const TransitionForm& f = d.form;
      // The trimmed note serves as the binding of a hand-measured area. A chosen source replaces
      // it below and also sets the unit, whatever the radio buttons last said.
      Binding binding = std::string(trimmed(f.note));
      bool relative = f.relative;
      if (f.source_kind == 1 && f.source_index < d.sources.size()) {
        binding = d.sources[f.source_index].key;
        relative = d.sources[f.source_index].relative;
      }
      auto added = add_transition_area(d.draft, trimmed(f.label), binding, relative);
      if (!added) {
        d.status = added.error().text;
        d.status_error = true;
        return;
      }
      // The new area is selected first, so that the refreshed mark list opens on it.
      d.selected = *added;
      refresh_transition_dialog(d, 2);
      return;
    }
    case Kind::read_scan_row:
      // The request holds its own copy of the source, so the job does not depend on `d.sources`
      // staying unchanged.
      if (const PointSource* source = selected_area_source(d))
        start_transition_job(d, editor, ReadRowRequest{*source, d.form.number});
      return;
    case Kind::store_mark: {
      const TransitionForm& f = d.form;
      // The code is trimmed and put in upper case, so " t01" is stored as "T01".
      Tie tie{upper_ascii(trimmed(f.code)),
              f.role == 0 ? TieRole::anchor : TieRole::check,
              std::nullopt,
              f.point};
      // A number is stored only when the area has a source. The form's number defaults to 1 and
      // would mean nothing for a hand-typed point.
      if (selected_area_source(d)) tie.at = f.at;
      auto ok = set_transition_mark(d.draft, d.selected, f.editing, f.mark_index, tie);
      if (!ok) {
        d.status = ok.error().text;
        d.status_error = true;
        return;
      }
      refresh_transition_dialog(d, 2);
      return;
    }
  }
}

}  // namespace ortval::uebergaenge
