/*
 * Draws the controls for entering control distances between two model points, lists the stored
 * readings and turns button presses into requests. The reconstruction comes in as const: edits go
 * straight into the form in MeasureState, while storing, removing, refining and adjusting leave as
 * a ScalePanelRequest for the caller to carry out. That request is a single optional, so a later
 * press in the same frame replaces an earlier one. Point numbers in the form count from 1 with 0
 * for unset, whereas the selected point of the view counts from 0, so every crossing between them
 * adds or subtracts one.
 */
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/ausgleich.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Duzurazoruz/src/raumlage/camera.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/bildserie/raum/raumtiefe.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/survey_panes.hpp"

namespace ortval::bildserie {
namespace {

constexpr const char* kTrackHover =
    "Ab dem dritten Bild direkt mit der ersten Beobachtung vergleichen. Beide Richtungen müssen "
    "übereinstimmen.";
constexpr std::size_t kLabelLimit = 96;  // code points

using Kind = ScalePanelRequest::Kind;

void text(const std::string& t, Tone tone, float size, bool semibold = false) {
  draw_panel_text(t, tone, semibold, size);
}

// A button whose hover text shows even while it is disabled.
bool button_with_hover(const std::string& label, bool enabled, const std::string& hover) {
  // The disabled scope closes before the hover test, which still refers to the button as the last
  // item. Without AllowWhenDisabled ImGui reports no hover for a disabled item, and the reason why
  // it is disabled would stay hidden.
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::button(label.c_str());
  ImGui::EndDisabled();
  if (!hover.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", hover.c_str());
  return clicked && enabled;
}

// Point numbers start at 1, so with 5 points 1 to 5 pass, while 0 (unset) and 6 fail. Callers test
// this before they subtract one to get an index.
bool end_in_list(std::uint64_t number, std::size_t count) {
  return number != 0 && number <= count;
}

// Draws the A and B buttons and, when both ends lie in the point list, their distance. A press
// asks for the relative view even if the end is unset; the selection then stays as it was.
void show_evidence_end_points(const Reconstruction& r, MeasureState& state, RelativePositionView& view,
                              std::optional<ScalePanelRequest>& request) {
  const auto& points = r.model.points;
  for (int k = 0; k < 2; ++k) {
    if (k == 1) ImGui::SameLine();
    const std::uint64_t number = state.form.ends[k];
    ImGui::PushID(k);
    if (button_with_hover(end_point_label(k == 0 ? 'A' : 'B', number, "wählen"),
                          true,
                          "Punkt und Bildbelege in der Raumtiefe prüfen oder ersetzen")) {
      if (end_in_list(number, points.size())) {
        // End 7 selects index 6. The sight goes back to the first because the old sight index
        // belonged to the previously selected point.
        view.selected_point = number - 1;
        view.selected_sight = 0;
      }
      request = ScalePanelRequest{Kind::relative_view};
    }
    ImGui::PopID();
  }
  if (auto distance =
          model_distance_text(points, state.form.ends, state.scale ? state.scale->scale : std::nullopt))
    text(*distance, Tone::grey, 12);
}

// The form's control-distance rows; the reading takes back what they changed.
void show_evidence_form_grid(MeasureState& state) {
  Reading& f = state.form;
  // The purpose crosses to the rows and back as a bare number through casts, so reordering the
  // enum must stop the build instead of swapping roles silently.
  static_assert(std::uint8_t(Purpose::scale) == 0 && std::uint8_t(Purpose::building) == 1 &&
                std::uint8_t(Purpose::detail) == 2);
  // The rows edit this copy. Role, instrument, length and uncertainty are written back below; the
  // synthetic flag is passed in and not taken back.
  rahmen::ControlDistance d{
      static_cast<std::uint8_t>(f.purpose), std::uint8_t(f.laser ? 1 : 0), f.synthetic, f.mm, f.sigma};
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(5, 3));  // 10 × 6 between cells
  rahmen::show_control_distance_rows(d);
  ImGui::PopStyleVar();
  f.purpose = static_cast<Purpose>(d.role);
  f.laser = d.instrument == 1;
  f.mm = d.length_mm;
  f.sigma = d.uncertainty_mm;
}

void show_evidence_label(MeasureState& state) {
  // A UTF-8 code point takes at most 4 bytes, so 96 of them need 384 bytes plus the terminating
  // zero. The buffer starts zeroed and the copy stops one byte short, which keeps it terminated.
  char buffer[kLabelLimit * 4 + 1] = {};
  const std::string_view shown = grundlage::text::prefix_code_points(state.form.evidence, kLabelLimit);
  std::copy_n(shown.data(), std::min(shown.size(), sizeof buffer - 1), buffer);
  ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 12, 40.f));
  // The buffer could hold 384 ASCII characters, so the edited text is cut to 96 code points again.
  // A longer stored label is shown cut but stays whole in the form until the field reports an
  // edit.
  if (look::input_text_with_hint("##beleg", "Eindeutiger Beleg, z. B. Bandmaß EG 3", buffer, sizeof buffer))
    state.form.evidence = std::string(grundlage::text::prefix_code_points(buffer, kLabelLimit));
}

// Storing goes out as a request, while resetting clears the form at once. Whether the request adds
// or corrects is not part of it; that follows from the correction position in the state.
void show_evidence_form_buttons(MeasureState& state, std::optional<ScalePanelRequest>& request) {
  if (look::semi_choice_button(156, state.correction ? "Korrektur prüfen" : "Strecke prüfen", true).clicked)
    request = ScalePanelRequest{Kind::store};
  ImGui::SameLine();
  if (look::button("Zurücksetzen")) reset_reading_form(state);
  text("A und B im Raumbild wählen. Eine unabhängige Kontrollstrecke darf nicht auch den Maßstab festlegen.",
       Tone::grey,
       13);
  text("Die Übernahme aktualisiert das Feldbuch. Keine Fertigungsfreigabe.", Tone::grey, 13);
}

void show_evidence_editor(const Reconstruction& r, MeasureState& state, RelativePositionView& view,
                          std::optional<ScalePanelRequest>& request) {
  text(state.correction ? "Beleg korrigieren" : "Eine Strecke belegen", Tone::ink, 15, true);
  show_evidence_end_points(r, state, view, request);
  show_evidence_form_grid(state);
  show_evidence_label(state);
  show_evidence_form_buttons(state, request);
}

// A reading's header line: "{role} · {A}–{B}" with "Lösen" and "Ändern" at the right; "Lösen" waits until
// every entry is drawn.
void show_evidence_header(const Reconstruction& r, MeasureState& state, const CheckLine& header,
                          std::optional<std::uint64_t>& removal) {
  // The caller must have checked that the line carries a reading, since the optional is
  // dereferenced without a test.
  const std::uint64_t position = *header.reading;
  if (position >= r.measures.size()) return;
  const Reading& m = r.measures[position];
  rahmen::scale_entry_row(static_cast<std::uint8_t>(m.purpose), m.ends[0], m.ends[1], [&] {
    if (look::small_button("Lösen")) removal = position;
    ImGui::SameLine();
    // Takes effect immediately: the form, including any entry not yet stored, is overwritten with
    // this reading.
    if (look::small_button("Ändern")) correct_reading(state, r.measures, position);
  });
}

// One reading of the overview in its own identity scope: separator and header; its further lines follow as
// ordinary overview lines.
void show_evidence_entry(const Reconstruction& r, MeasureState& state, const CheckLine& header,
                         std::optional<std::uint64_t>& removal) {
  // The button labels repeat from entry to entry; the reading's position in the ID scope keeps
  // their ImGui identities apart.
  ImGui::PushID(static_cast<int>(*header.reading));
  ImGui::Dummy(ImVec2(0, 6));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 6));
  show_evidence_header(r, state, header, removal);
  ImGui::PopID();
}

// Lines with a reading position open a new entry, the others are drawn as plain lines below it. A
// removal noted during the loop becomes the request at the end, with the position in the list as
// drawn.
void show_overview(const Reconstruction& r, MeasureState& state, std::optional<ScalePanelRequest>& request) {
  std::optional<std::uint64_t> removal;
  for (const CheckLine& l : scale_overview_lines(r, state)) {
    if (l.reading) {
      show_evidence_entry(r, state, l, removal);
    } else {
      show_overview_line(r, state, l);
    }
  }
  if (removal) request = ScalePanelRequest{Kind::remove, false, *removal};
}

}  // namespace

// Decides which buttons appear, without drawing. A width of 0 means an ordinary button, any other
// value a choice button of that width. The flag in the adjust and refine requests is true for
// releasing and false for computing: with refined tracks but no adjustment the row is "Zur
// Raumtiefe", "Spuren lösen", "Jetzt ausgleichen".
std::vector<ToolbarButton> adjustment_toolbar_buttons(bool has_adjustment, bool has_refined, bool example,
                                                      std::size_t readings) {
  std::vector<ToolbarButton> out{{"Zur Raumtiefe", 0, false, {}, {Kind::relative_view}}};
  if (has_adjustment) {
    out.push_back({"Ausgleich lösen", 180, false, {}, {Kind::adjust, true}});
  } else {
    out.push_back({has_refined ? "Spuren lösen" : "Spuren verfeinern",
                   0,
                   false,
                   kTrackHover,
                   {Kind::refine, has_refined}});
    out.push_back({"Jetzt ausgleichen", 179, true, {}, {Kind::adjust, false}});
  }
  if (example && readings == 0) out.push_back({"Testmaße laden", 0, false, {}, {Kind::test_readings}});
  return out;
}

// Both numbers must lie between 1 and the point count. A 0 would wrap around in the unsigned
// subtraction and index far outside the list.
std::array<duzurazoruz::raumlage::Vec3, 2> point_pair_coordinates(
    const std::vector<duzurazoruz::raumlage::Track>& points, std::uint64_t a, std::uint64_t b) {
  return {points[a - 1].xyz, points[b - 1].xyz};
}

// Gives nothing while either end is unset or beyond the list. Points at (0, 0, 0) and (3, 4, 0)
// are 5 apart: with scale 0.5 that is 5 × 0.5 × 1000 = 2500 mm, without a scale it is shown as 5
// relative units with four decimals.
std::optional<std::string> model_distance_text(const std::vector<duzurazoruz::raumlage::Track>& points,
                                               const std::array<std::uint64_t, 2>& ends,
                                               std::optional<double> scale) {
  if (!end_in_list(ends[0], points.size()) || !end_in_list(ends[1], points.size())) return std::nullopt;
  const auto [a, b] = point_pair_coordinates(points, ends[0], ends[1]);
  const double d = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
  if (scale) return grundlage::text::decimal_comma(d * *scale * 1000, 1) + " mm im Modell";
  return grundlage::text::decimal_comma(d, 4) + " relativ";
}

// Number 7 gives "A · 7"; number 0 gives the letter with the unset word, such as "A wählen".
std::string end_point_label(char letter, std::uint64_t number, const char* unset) {
  if (number != 0) return std::string(1, letter) + " · " + std::to_string(number);
  return std::string(1, letter) + " " + unset;
}

void correct_reading(MeasureState& state, const std::vector<Reading>& readings, std::uint64_t position) {
  if (position >= readings.size()) return;
  state.form = readings[position];
  // This position makes readings_with_form replace the reading instead of appending the form. An
  // out-of-range position has already returned, leaving form and correction untouched.
  state.correction = position;
}

void reset_reading_form(MeasureState& state) {
  state.form = empty_reading_form();
  state.correction.reset();
}

// Builds the list as it would look with the form applied and leaves the given one unchanged. With
// three readings, correction 1 replaces the second; with no correction, or one past the end, the
// form becomes the fourth.
std::vector<Reading> readings_with_form(const std::vector<Reading>& readings, const MeasureState& state) {
  std::vector<Reading> out = readings;
  if (state.correction && *state.correction < out.size())
    out[*state.correction] = state.form;
  else
    out.push_back(state.form);
  return out;
}

PairBarEnd pair_bar_end(const std::vector<Visibility>& visibility, std::uint64_t selected,
                        const std::array<std::uint64_t, 2>& ends, int which) {
  const char letter = which == 0 ? 'A' : 'B';
  PairBarEnd out{end_point_label(letter, ends[which], "setzen"), {}, false};
  const std::uint64_t number = selected + 1;
  // The bounds test must come first, as it guards the access to the visibility list. An end may be
  // set again to its own point but not to the other end's: with index 4 selected and ends 5 and 0,
  // A stays enabled and B is disabled.
  out.enabled = selected < visibility.size() && !point_warning_class(visibility[selected]).warns &&
                ends[1 - which] != number;
  out.hover = out.enabled ? "Punkt " + std::to_string(number) + " als " + letter + " zuordnen"
                          : "Zwei verschiedene Punkte ohne Sichtwarnung wählen.";
  return out;
}

// Bars up to 860 wide leave the text out. The unscaled base is 1, so the scale itself is its
// length: 0.25 reads as 250 mm.
std::optional<std::string> pair_bar_base_text(std::optional<double> scale, float bar_width) {
  if (bar_width <= 860) return std::nullopt;
  if (scale) return "Basis " + grundlage::text::decimal_comma(*scale * 1000, 1) + " mm";
  return "Ohne Maßstab · Basis = 1";
}

void adjustment_toolbar(std::optional<ScalePanelRequest>& request, bool has_adjustment, bool has_refined,
                        bool example, std::size_t readings) {
  bool first = true;
  for (const ToolbarButton& b : adjustment_toolbar_buttons(has_adjustment, has_refined, example, readings)) {
    if (!first) ImGui::SameLine();
    first = false;
    // Both kinds of button report a click the same way; without one, the request keeps whatever it
    // held before.
    const bool clicked = b.width > 0 ? look::semi_choice_button(b.width, b.label, b.selected).clicked
                                     : look::button(b.label.c_str());
    if (!b.hover.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", b.hover.c_str());
    if (clicked) request = b.request;
  }
}

void show_scale_panel(const Reconstruction& r, MeasureState& state, RelativePositionView& view,
                      std::optional<ScalePanelRequest>& request, bool editor) {
  if (editor)
    show_evidence_editor(r, state, view, request);
  else
    show_overview(r, state, request);
}

void adjustment_columns(const Reconstruction& r, MeasureState& state, RelativePositionView& view,
                        std::optional<ScalePanelRequest>& request, float width, float height) {
  // From 756 upwards the panels stand side by side; below that, both share one scrolled column
  // with the overview on top.
  if (width >= 756) {
    // Two equal columns, each scrolled on its own: the overview, then the reading editor.
    if (ImGui::BeginTable("##ausgleich", 2, ImGuiTableFlags_SizingStretchSame, ImVec2(width, 0))) {
      // The column index also picks the panel: 0 is the overview, 1 the editor. EndTable may be
      // called only when BeginTable returned true, whereas EndChild below is due in either case.
      for (const std::size_t column : {0u, 1u}) {
        ImGui::TableNextColumn();
        rahmen::scale_columns_panes(
            column, height, [&] { show_scale_panel(r, state, view, request, column == 1); });
      }
      ImGui::EndTable();
    }
    return;
  }
  ImGui::BeginChild("ausgleich_spalte", ImVec2(width, height), false);
  show_scale_panel(r, state, view, request, false);
  ImGui::Dummy(ImVec2(0, 6));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 6));
  show_scale_panel(r, state, view, request, true);
  ImGui::EndChild();
}

void show_scale_pair_bar(PairBarRequest& request, MeasureState& state, const RelativePositionView& view,
                         float width) {
  if (look::button("Flächen")) request.page = 5;
  ImGui::SameLine();
  if (look::button("Ausgleich & Maße")) request.page = 4;
  for (int k = 0; k < 2; ++k) {
    ImGui::SameLine();
    // Worked out afresh for each end, so an A set in this frame already disables B for the same
    // point.
    const PairBarEnd end = pair_bar_end(view.visibility, view.selected_point, state.form.ends, k);
    ImGui::PushID(k);
    if (button_with_hover(end.label, end.enabled, end.hover)) {
      state.form.ends[k] = view.selected_point + 1;
      // The page changes once both ends are set. With 0 and 0, choosing index 6 as A gives 7 and 0
      // and stays; index 8 as B then gives 7 and 9 and opens page 4.
      if (state.form.ends[0] != 0 && state.form.ends[1] != 0) request.page = 4;
    }
    ImGui::PopID();
  }
  if (auto base = pair_bar_base_text(state.scale ? state.scale->scale : std::nullopt, width)) {
    ImGui::SameLine();
    text(*base, Tone::grey, 12);
  }
  show_remove_room_depth_button(request, width);
}

void show_remove_room_depth_button(PairBarRequest& request, float width) {
  // At the right of the bar.
  const char* remove = "Raumtiefe entfernen";
  // The button is its text plus the frame padding on both sides. A text 130 wide with padding 8
  // makes 146, so in a bar 900 wide it starts at 754.
  const float button = ImGui::CalcTextSize(remove).x + 2 * ImGui::GetStyle().FramePadding.x;
  ImGui::SameLine(std::max(width - button, ImGui::GetCursorPosX()));
  if (button_with_hover(remove,
                        true,
                        "Nur die berechnete Raumtiefe aus der Arbeitskopie entfernen. Bilder und "
                        "Bildpaare bleiben erhalten."))
    request.remove_depth = true;
}

}  // namespace ortval::bildserie
