#include "ortval-plan/src/fenster/studio/leiste/palette.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/feld/field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/studio/inspektor/tafel.hpp"
#include "ortval-plan/src/fenster/studio/koerpervorschlag/comparison.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::studio {
namespace {

using gebaeude::Kind;

struct ToolText {
  std::string_view name, hint;
};

constexpr std::string_view opening_hint =
    "Breite tippen (z. B. 90 cm), Enter drücken und auf eine Wand klicken.";
constexpr std::string_view place_hint = "Klicke im Grundriss auf die gewünschte Position.";

// Indexed by tool code; code 9 is never a tool.
constexpr std::array<ToolText, 12> tools{{
    {"Wand", "Setze den ersten Punkt und dann das Ende der Wand."},
    {"Linie", "Klicke auf Start- und Endpunkt der Linie."},
    {"Kreis", "Setze den Mittelpunkt und danach einen Punkt auf dem Kreis."},
    {"Tür", opening_hint},
    {"Fenster", opening_hint},
    {"Maß", "Klicke die beiden Punkte an, deren Abstand du bemaßen möchtest."},
    {"Leuchte", place_hint},
    {"Luftauslass", place_hint},
    {"Auswahl",
     "Klick zum Bearbeiten, Umschalt+Klick für mehrere Objekte. Ziehe einen Rahmen nach rechts für ganze "
     "Objekte oder nach links auch für angeschnittene."},
    {"", ""},
    {"Wandzug", "Klicke zwei gegenüberliegende Ecken an, um vier Wände zu zeichnen."},
    {"Verschieben", "Ziehe die Zeichenfläche mit gedrückter Maustaste."},
}};

// Each example input, a run of spaces and its meaning.
constexpr const char* length_examples =
    "3,25"
    "       "
    "Länge\n"
    "6;4"
    "          "
    "Versatz X und Y\n"
    "5<30"
    "      "
    "Länge und Winkel";

const ImVec4 muted = look::vec4(look::muted);
const ImVec4 teal_text = look::vec4(look::teal);
const ImVec4 navy = look::vec4(look::text_navy);

void sized_text(float size, std::string_view text, const ImVec4& colour, ImFont* font = nullptr) {
  if (font) ImGui::PushFont(font);
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
  if (font) ImGui::PopFont();
}

bool review_button(const char* label, float width, bool enabled) {
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 5);
  ImGui::PushStyleColor(ImGuiCol_Text, navy);
  ImGui::PushStyleColor(ImGuiCol_Button, look::vec4(look::border_grey));
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::button(label, ImVec2(width, 32));
  ImGui::EndDisabled();
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar();
  if (semi) ImGui::PopFont();
  return clicked && enabled;
}

PaletteAction show_review_strip(const app::ProjectView& s) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  ImGui::GetWindowDrawList()->AddRectFilled(
      ImVec2(at.x - 3, at.y - 3), ImVec2(at.x + width + 3, at.y + 36 + 3), look::col32(look::white));
  const float column = (width - ImGui::GetStyle().ItemSpacing.x) / 2;
  PaletteAction action = PaletteAction::none;
  if (review_button("Verwerfen", column, true)) action = PaletteAction::discard_proposal;
  ImGui::SameLine();
  if (review_button("Übernehmen", column, !s.show_before)) action = PaletteAction::accept_proposal;
  // The strip keeps its 36 points whatever the region's item spacing: the buttons stand at its top.
  ImGui::SetCursorScreenPos(at);
  ImGui::Dummy(ImVec2(width, 36));
  return action;
}

}  // namespace

std::string_view tool_name(std::uint8_t tool) {
  return tool < tools.size() ? tools[tool].name : std::string_view{};
}

std::string_view tool_hint(std::uint8_t tool) {
  return tool < tools.size() ? tools[tool].hint : std::string_view{};
}

PaletteContent palette_content(const app::EditorState& s) {
  PaletteContent c;
  if (s.project_view.open_proposal) {
    c.review_strip = true;
    c.accept_enabled = !s.project_view.show_before;
    return c;
  }
  const bool select = s.view.tool == app::EditorTool::Select;
  const std::optional<app::Item>& picked = s.project_view.selection.copy;
  const bool open_element = s.project_view.selection.item.has_value();
  c.join_button = select && !s.view.three_d_mode &&
                  (!open_element || (picked && (picked->kind == Kind::wall || picked->kind == Kind::line)));
  if (select && open_element) {
    c.inspector = true;
    return c;
  }
  c.heading = tool_name(s.view.tool);
  c.hint = tool_hint(s.view.tool);
  // The tool byte also holds the Kind codes, which are no enumerators.
  switch (std::uint8_t(s.view.tool)) {
    case std::uint8_t(Kind::wall):
    case app::EditorTool::WallRectangle:
      c.values = ToolValues::wall;
      break;
    case std::uint8_t(Kind::door):
      c.values = ToolValues::door;
      break;
    case std::uint8_t(Kind::window):
      c.values = ToolValues::window;
      break;
    default:
      break;
  }
  c.typed_length_help = s.view.tool == std::uint8_t(Kind::wall) || s.view.tool == std::uint8_t(Kind::line) ||
                        s.view.tool == std::uint8_t(Kind::circle) || s.view.tool == std::uint8_t(Kind::dim) ||
                        s.view.tool == app::EditorTool::WallRectangle;
  c.escape_line = !select && !c.heading.empty();
  return c;
}

PaletteAction show_drawing_tool_palette(app::EditorState& s, const app::WindowCalls& calls,
                                        const studio::InspectorWindows& windows) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 8));
  const PaletteContent c = palette_content(s);
  PaletteAction action = PaletteAction::none;
  ImFont* semi = plattform::gui::fonts().semi;
  if (c.review_strip) {
    action = show_review_strip(s.project_view);
    // An inspector edit not yet taken would be lost with the accepted proposal; a refusal keeps it open.
    const bool clicked = action != PaletteAction::none;
    if (action == PaletteAction::accept_proposal && !studio::prepare_proposal_accept(s))
      action = PaletteAction::none;
    // The comparison draws the inspector under its selected line itself.
    if (!clicked) studio::show_proposal_comparison(s, calls);
    ImGui::PopStyleVar();
    return action;
  }
  if (c.join_button) {
    const auto r =
        look::semi_choice_button(ImGui::GetContentRegionAvail().x, "Trimmen und verbinden · Z", false);
    if (r.hovered) ImGui::SetTooltip("Zwei Bauteile wählen und als Ecke, T-Stoß oder Kreuz verbinden.");
    if (r.clicked) action = PaletteAction::open_join_tool;
  }
  if (c.inspector) {
    studio::show_object_inspector(s, &windows, false);
    ImGui::PopStyleVar();
    return action;
  }
  const float row_start = ImGui::GetCursorPosX(), width = ImGui::GetContentRegionAvail().x;
  sized_text(17, c.heading, navy, semi);
  ImGui::SameLine();
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  const float caption = ImGui::CalcTextSize("Werkzeug").x;
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), row_start + width - caption));
  ImGui::TextColored(muted, "Werkzeug");
  ImGui::SetWindowFontScale(1);
  ImGui::Dummy(ImVec2(0, 3));
  switch (c.values) {
    case ToolValues::wall:
      if (ImGui::BeginTable("##werte", 2)) {
        ImGui::TableNextColumn();
        ImGui::PushItemWidth(-1);
        feld::inspector_number_field("Stärke", s.view.default_wall_thickness, 0.001, 20);
        ImGui::TableNextColumn();
        feld::inspector_number_field("Höhe", s.view.default_wall_height, 0.001, 1000);
        ImGui::PopItemWidth();
        ImGui::EndTable();
      }
      break;
    case ToolValues::door:
      feld::inspector_number_field("Breite", s.view.default_door_width, 0.001, 1000);
      break;
    case ToolValues::window:
      feld::inspector_number_field("Breite", s.view.default_window_width, 0.001, 1000);
      break;
    case ToolValues::none:
      break;
  }
  ImGui::Dummy(ImVec2(0, 3));
  sized_text(13, c.hint, muted);
  if (c.typed_length_help) {
    sized_text(13, "Maße direkt eintippen", navy, semi);
    sized_text(12,
               "Nach dem ersten Klick mit der Maus die Richtung zeigen, Länge tippen und Enter drücken. Ohne "
               "Einheit gelten Meter. Auch 90 cm oder 900 mm sind möglich.",
               muted);
    sized_text(12, length_examples, muted);
  }
  if (c.escape_line) sized_text(12, "Mit Esc beendest du den aktuellen Schritt.", muted);
  ImGui::PopStyleVar();
  return action;
}

}  // namespace ortval::studio
