/*
 * Draws the strip as one row in immediate mode, choosing its content anew on each call from the
 * state. Clicks that only concern the strip, such as the comparison chips or the example button,
 * change the state directly; everything else is noted in the requests for the caller. The small
 * text functions supply the labels, hints and order text, so that the tooltip, the example button
 * and an order sent without input all draw on the same table entry.
 */
#include "ortval-plan/src/fenster/bausatz/rahmen/detail_strip.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/view_buttons.hpp"
#include "ortval-plan/src/fenster/bausatz/symbole/icons.hpp"

namespace ortval::rahmen {

namespace {

struct Part {
  std::string_view hint, example;
};
// The position in the table is the part number, so the order of the entries must not change.
constexpr Part kParts[] = {
    {"Fensterbank, Rahmen und Fuge detaillieren …",
     "Plane die Fensterbank mit 60 mm Überstand und 6° Neigung. Schlage auch eine passende Rahmenlage vor. "
     "Wanddicke beibehalten."},
    {"Laibung, Überdämmung und Montagefuge ausarbeiten …",
     "Arbeite die Fensterlaibung mit 35 mm Überdämmung und 15 mm Montagefuge aus. Behalte die Wanddicke "
     "bei."},
    {"Fensterkopf und Anschluss an den Sturz detaillieren …",
     "Detailliere den Fensterkopf mit 30 mm Überdämmung und 14 mm Montagefuge. Prüfe die Rahmenlage als "
     "Entwurf. "
     "Wanddicke beibehalten."},
    {"Sockel und Bodenaufbau detaillieren …",
     "Detailliere den Wandfuß. Wähle eine Variante für Perimeterdämmung, Estrich und Bodenbelag. Wanddicke "
     "beibehalten."},
    {"Deckenrand und Fußbodenaufbau detaillieren …",
     "Ändere den Bodenaufbau am Deckenrand auf 40 mm Trittschall und 65 mm Estrich. Platte und Wand "
     "beibehalten."},
};

const Part& part_of(std::uint8_t part) {
  // Part numbers beyond the table fall back to the last entry, so 9 reads entry 4. The limit has
  // to move along when an entry is added.
  return kParts[std::min<std::uint8_t>(part, 4)];
}

std::string two_digits(std::uint32_t n) {
  char buf[16];
  // Pads to at least two digits without cutting longer numbers: 3 becomes "03", 123 stays "123".
  std::snprintf(buf, sizeof buf, "%02u", n);
  return buf;
}

bool wall_junction(const DetailJunction& j) {
  // A wall junction has no target of its own and names its host wall twice.
  return j.target == j.host_wall;
}

}  // namespace

std::string_view detail_part_hint(std::uint8_t part) {
  return part_of(part).hint;
}
std::string_view detail_part_example(std::uint8_t part) {
  return part_of(part).example;
}

std::string junction_code(const DetailJunction& j) {
  return std::string(wall_junction(j) ? "W-" : "F-") + two_digits(j.target);
}

std::string junction_title(const DetailJunction& j) {
  return wall_junction(j) ? "Wand " + two_digits(j.host_wall) : "Fenster " + two_digits(j.target);
}

// The order of the tests is the precedence: a running order hides a dictation, and both hide a
// finished proposal. The running case of the strip relies on this mode being returned only while
// `running` holds a value.
DetailStripMode detail_strip_mode(const DetailStripState& s) {
  if (s.running) return DetailStripMode::running;
  if (s.dictation_running) return DetailStripMode::dictation;
  if (s.result_for_junction) return DetailStripMode::proposal;
  return DetailStripMode::new_order;
}

std::string running_order_label(const RunningDetailOrder& r, std::chrono::steady_clock::time_point now) {
  // Whole seconds, cut off rather than rounded, so 59.9 s shows as 59. A start later than `now`
  // shows 0 instead of a negative time.
  const auto seconds =
      std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(now - r.started).count());
  return junction_title(r.junction) + "   ·   " + std::to_string(seconds) + " s";
}

std::string detail_order_to_submit(const DetailStripState& s) {
  // Trimming serves only the test; the typed text is handed on with its outer white space.
  if (!grundlage::text::trim_white_space(s.order_text).empty()) return s.order_text;
  return std::string(detail_part_example(s.part));
}

bool small_toggle_chip(std::string_view caption, bool selected) {
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  // The scale is taken from the font just pushed, so it has to follow PushFont: a font of size 16
  // gets 0.75 and appears at 12 points.
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, selected ? look::col32(look::teal) : look::col32(look::muted));
  const ImU32 fill = selected ? look::col32(look::pale_teal) : look::col32(look::pale_grey_blue);
  ImGui::PushStyleColor(ImGuiCol_Button, fill);
  // Hovered and pressed use the same fill as the resting chip, so that only the selection changes
  // its colour.
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 5);
  const std::string label(caption);
  const bool clicked = look::button(label.c_str());
  ImGui::PopStyleVar();
  // Four colours were pushed above: the text and the three button states.
  ImGui::PopStyleColor(4);
  // Sets the window's scale to 1, not to an earlier value; a caller with a scale of its own must
  // set it again.
  ImGui::SetWindowFontScale(1);
  if (semi) ImGui::PopFont();
  return clicked;
}

// Request flags are only ever set here, never cleared, so the caller has to start with fresh
// requests or reset them once carried out.
void show_detail_assistant_strip(DetailStripState& s, const DetailJunction& junction, DetailStripRequests& r,
                                 std::chrono::steady_clock::time_point now) {
  const ImVec2 icon_at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(26, 30));
  symbole::paint_icon(
      ImGui::GetWindowDrawList(), icon_at.x + 13, icon_at.y + 15, "ai", look::col32(look::teal));
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  text("Detail-KI", 14, kInk, true);
  ImGui::SameLine(0, ImGui::GetStyle().ItemSpacing.x + 5);
  switch (detail_strip_mode(s)) {
    case DetailStripMode::running: {
      text(running_order_label(*s.running, now), 13, kTeal, true);
      ImGui::SameLine();
      // Keeps 270 points free for the two buttons to the right; the child clips a long status text
      // so that it cannot push them out of the strip.
      const float box = std::max(1.0f, ImGui::GetContentRegionAvail().x - 270);
      ImGui::BeginChild("##auftragsstand", ImVec2(box, 30), false, ImGuiWindowFlags_NoScrollbar);
      text(s.running->status, 12, kSlate);
      ImGui::EndChild();
      ImGui::SameLine();
      if (look::semi_choice_button(143, "Weiterzeichnen", true).clicked) r.leave_view = true;
      ImGui::SameLine();
      if (look::button("Abbrechen")) r.cancel_order = true;
      break;
    }
    case DetailStripMode::dictation:
      text("Diktat läuft   ·   Der Text erscheint zur Prüfung im Eingabefeld.", 13, kTeal, true);
      break;
    case DetailStripMode::proposal:
      // Both chips show and write the same flag, so one of them is always selected, and clicking
      // the selected one changes nothing.
      if (small_toggle_chip("Vorschlag", !s.show_unchanged)) s.show_unchanged = false;
      ImGui::SameLine();
      if (small_toggle_chip("Original", s.show_unchanged)) s.show_unchanged = true;
      ImGui::SameLine(0, ImGui::GetStyle().ItemSpacing.x + 7);
      ImGui::AlignTextToFramePadding();
      text("Vergleiche beide Stände. Du kannst im Grundriss weiterarbeiten.", 12, kSlate);
      ImGui::SameLine();
      stuecke::back_to_floor_plan_button(r.leave_view);
      break;
    case DetailStripMode::new_order: {
      ImGui::AlignTextToFramePadding();
      text(junction_code(junction), 12, kTeal, true);
      ImGui::SameLine();
      if (look::tool_button(67, 33, {}, "Diktat", false, false).clicked) r.start_dictation = true;
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("Maximal acht Sekunden lokal diktieren");
      ImGui::SameLine();
      ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(10, 9));
      // The field takes what is left after 290 points for the example and submit buttons.
      ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x - 290));
      const std::string hint(detail_part_hint(s.part));
      // 38 points high, the text 9 points below the top edge and 10 in from the left.
      plattform::gui::text_field("##detailauftrag", s.order_text, hint.c_str(), 0, 38);
      // Refers to the item drawn last and so must directly follow the field. Leaving the field by
      // a click elsewhere also deactivates it; the key test lets only Enter submit.
      const bool entered =
          ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
      ImGui::PopStyleVar();
      ImGui::SameLine();
      // Replaces whatever has been typed, but submits nothing yet; the text can still be edited.
      if (look::tool_button(76, 34, {}, "Beispiel", false, false).clicked)
        s.order_text = std::string(detail_part_example(s.part));
      ImGui::SameLine();
      const bool parallel = look::semi_choice_button(183, "Parallel ausarbeiten", true).clicked;
      if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Ohne Eingabe gilt dieser Auftrag\n%s",
                          std::string(detail_part_example(s.part)).c_str());
      // Button and Enter take the same path, so Enter in an empty field sends the part's example
      // as well.
      if (parallel || entered) r.submit = detail_order_to_submit(s);
      break;
    }
  }
}

}  // namespace ortval::rahmen
