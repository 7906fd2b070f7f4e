/*
 * Draws the tool row above the plan and the text row below it. Small functions that draw nothing
 * turn the row width and the editor state into button sizes, hints and counts; show_tool_bar and
 * show_hint_line measure their row once and place what these return. The tool table ties the upper
 * row together: its order fixes where the separators fall, and its length is the divisor in the
 * button width. The callbacks handed in draw into the same rows and may be empty.
 */
#include "ortval-plan/src/fenster/studio/leisten/bars.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/werkzeug/palette_button.hpp"
#include "ortval-plan/src/fenster/studio/leiste/palette.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::studio {

namespace {

// These codes share one byte with the EditorTool values. full_hint lists both sets in one switch,
// so an overlap between the codes listed there would not compile.
constexpr std::uint8_t wall = 0, line = 1, circle = 2, door = 3, window = 4, dim = 5, light = 6, air = 7;

void separator_cell() {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(9, 25));
  ImGui::GetWindowDrawList()->AddLine(
      ImVec2(at.x + 4.5f, at.y), ImVec2(at.x + 4.5f, at.y + 25), look::col32(look::border_grey), 1);
}

// Passes an end pointer because a string_view need not end in a zero. The text is not read as a
// format string either, so a percent sign prints as it is.
void small_text(std::string_view text, float size, ImU32 colour) {
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
}

}  // namespace

// Built on the first call and kept for the whole run, so the returned reference stays valid.
// Adding or moving a tool also affects the array size in the header, the divisor in
// tool_bar_layout and the indexes in separator_before.
const std::array<BarTool, 11>& bar_tools() {
  static const std::array<BarTool, 11> tools{{
      {"select", "Auswahl", app::EditorTool::Select, "Bauteil wählen oder ziehen", 'V'},
      {"wall", "Wand", wall, "Wandzug zeichnen", 'W'},
      {"rect", "Raum", app::EditorTool::WallRectangle, "Vier Wände über zwei Ecken", 'R'},
      {"door", "Tür", door, "Tür in eine Wand setzen", 'T'},
      {"window", "Fenster", window, "Fenster in eine Wand setzen", 'F'},
      {"line", "Linie", line, "Linienzug zeichnen", 'L'},
      {"circle", "Kreis", circle, "Mittelpunkt und Radius", 'K'},
      {"dim", "Maß", dim, "Abstand zwischen zwei Punkten", 'M'},
      {"light", "Leuchte", light, "Leuchte platzieren", 'E'},
      {"air", "Luft", air, "Luftauslass platzieren", 'A'},
      {"pan", "Hand", app::EditorTool::Pan, "Ausschnitt verschieben", 'H'},
  }};
  return tools;
}

ToolBarLayout tool_bar_layout(float available_width) {
  const bool narrow = available_width < 790;
  // The eleven buttons share what is left after 176 or 252 points are held back: a width of 1000
  // gives (1000 - 252) / 11 = 68, and 780 gives about 54.9. Below 561 points the buttons stay at
  // 35 and shrink no further; from 1044 they stay at 72.
  return {narrow, std::clamp((available_width - (narrow ? 176.0f : 252.0f)) / 11, 35.0f, 72.0f)};
}

bool separator_before(std::size_t i, bool narrow) {
  return !narrow && (i == 1 || i == 5 || i == 8 || i == 10);
}

std::string_view full_hint(const app::EditorState& s) {
  if (s.project_view.open_proposal) return "Vorschlag rechts prüfen";
  if (s.view.three_d_mode) return "Ziehen dreht das Gebäude";
  if (s.project_view.chain_start) return "Nächster Punkt oder Maß   ·   Esc beendet";
  // The tool byte also holds the Kind codes, which are no enumerators.
  switch (std::uint8_t(s.view.tool)) {
    case app::EditorTool::Select:
      return "Ziehen zum Verschieben   ·   Mausrad zum Zoomen";
    case wall:
    case line:
    case circle:
    case dim:
    case app::EditorTool::WallRectangle:
      return "Ersten Punkt setzen   ·   Umschalt für Achsen";
    case door:
    case window:
    case light:
    case air:
      return "Position anklicken   ·   Esc beendet";
    case app::EditorTool::Pan:
      return "Zeichnung mit der Maus verschieben";
    default:
      return {};
  }
}

// Both limits are exclusive: exactly 660 gives the short text and exactly 380 gives none. At 500
// points a chain in progress shows just the tool name, as the chain hint exists only in the full
// form.
std::optional<std::string> hint_cell_text(const app::EditorState& s, float w) {
  if (!s.project_view.typed_length.empty()) return s.project_view.typed_length + "   Enter";
  if (w > 660) return std::string(full_hint(s));
  if (w <= 380) return std::nullopt;
  if (s.project_view.open_proposal) return "Vorschau";
  if (s.view.three_d_mode) return "3D";
  return std::string(studio::tool_name(s.view.tool));
}

std::string pointer_text(const gebaeude::Pt& p) {
  char buf[96];
  // Both temporary strings live until the call ends, so their c_str pointers hold. The fixed
  // characters take 14 of the 95 usable ones; very long numbers are cut and do not overrun the
  // buffer.
  std::snprintf(buf,
                sizeof buf,
                "X  %s     Y  %s  m",
                grundlage::text::decimal_comma(p.x, 3).c_str(),
                grundlage::text::decimal_comma(p.y, 3).c_str());
  return buf;
}

std::optional<std::string> object_count_text(const app::EditorState& s, float w) {
  if (w < 890) return std::nullopt;
  return std::to_string(app::shown_items(s).size()) + " Objekte";
}

void show_tool_bar(app::EditorState& s, const app::WindowCalls& calls, bool editing_enabled,
                   const std::function<void()>& undo_redo, const std::function<void()>& shell_buttons) {
  const ToolBarLayout layout = tool_bar_layout(ImGui::GetContentRegionAvail().x);
  // Changes only the horizontal gap and stays in force for the callbacks' buttons too, until the
  // pop at the end.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3, ImGui::GetStyle().ItemSpacing.y));
  ImGui::PushID("werkzeugleiste");
  const auto& tools = bar_tools();
  for (std::size_t i = 0; i < tools.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    if (separator_before(i, layout.narrow)) {
      separator_cell();
      ImGui::SameLine();
    }
    const BarTool& t = tools[i];
    werkzeug::show_tool_palette_button(s,
                                       calls,
                                       {editing_enabled || t.tool == app::EditorTool::Select,
                                        layout.button_width,
                                        layout.narrow,
                                        t.icon,
                                        t.label,
                                        t.tool,
                                        t.tooltip,
                                        t.key});
  }
  ImGui::SameLine();
  separator_cell();
  ImGui::SameLine();
  // Only the undo and redo callback is greyed here. shell_buttons runs after EndDisabled and has
  // to disable its own controls where needed.
  ImGui::BeginDisabled(!editing_enabled);
  if (undo_redo) undo_redo();
  ImGui::EndDisabled();
  if (shell_buttons) {
    ImGui::SameLine();
    shell_buttons();
  }
  ImGui::PopID();
  ImGui::PopStyleVar();
}

void show_hint_line(const app::EditorState& s, const std::function<void()>& shell_controls) {
  // Taken once at the start, so the width limits refer to the full row and not to what is left
  // after the count.
  const float w = ImGui::GetContentRegionAvail().x;
  constexpr ImU32 slate = look::col32(look::muted);
  if (auto count = object_count_text(s, w)) {
    small_text(*count, 12, slate);
    ImGui::SameLine();
    separator_cell();
    ImGui::SameLine();
  }
  small_text(pointer_text(s.view.pointer_model), 12, slate);
  ImGui::SameLine();
  separator_cell();
  if (auto hint = hint_cell_text(s, w)) {
    ImGui::SameLine();
    small_text(*hint,
               s.project_view.typed_length.empty() ? 12 : 13,
               s.project_view.typed_length.empty() ? slate : look::col32(look::text_navy));
  }
  if (shell_controls) {
    ImGui::SameLine();
    shell_controls();
  }
}

}  // namespace ortval::studio
