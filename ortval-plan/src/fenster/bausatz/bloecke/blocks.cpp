#include "ortval-plan/src/fenster/bausatz/bloecke/blocks.hpp"

#include <imgui.h>

#include <algorithm>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::bloecke {
namespace {

using gebaeude::Kind;

const ImVec4 text_colour = studio::vec4(studio::text_navy);
const ImVec4 error_red = studio::vec4(studio::warning_red);
const ImVec4 accent = studio::vec4(studio::teal);
const ImVec4 secondary = studio::vec4(studio::muted);

// Removed parts in the error colour, new ones in the accent colour, the rest in the text colour.
const ImVec4& state_colour(const phasen::PhaseRow& row) {
  if (row.action == "entfällt" || row.action == "entfernt") return error_red;
  if (row.action == "neu" || row.action == "Durchbruch" || row.action == "Schließung") return accent;
  return text_colour;
}

void note(const char* text) {
  ImGui::SetWindowFontScale(12.0f / ImGui::GetFont()->FontSize);
  ImGui::TextColored(secondary, "%s", text);
  ImGui::SetWindowFontScale(1.0f);
}

}  // namespace

std::string phase_change_text(const phasen::PhaseRow& row) {
  if (row.wall_work)
    return row.action + " · W" + std::to_string(row.wall) + " / Nr. " + std::to_string(row.item.id);
  return std::string(gebaeude::kind_word(row.item.kind)) + " " + std::to_string(row.item.id) + " · " +
         row.action;
}

std::string phase_change_quantity(const phasen::PhaseRow& row) {
  if (row.wall_work || row.item.kind == Kind::wall)
    return grundlage::text::decimal_comma(row.volume, 3) + " m³";
  return "1 Stk.";
}

bool show_phase_change_row(bool selected, const phasen::PhaseRow& row) {
  const std::string quantity = phase_change_quantity(row);
  ImGui::SetWindowFontScale(12.0f / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, state_colour(row));
  const bool clicked =
      ImGui::Selectable(phase_change_text(row).c_str(), selected, ImGuiSelectableFlags_AllowItemOverlap);
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1.0f);
  ImGui::SameLine();
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  ImGui::SetWindowFontScale(13.0f / ImGui::GetFont()->FontSize);
  const float w = ImGui::CalcTextSize(quantity.c_str()).x;
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - w));
  ImGui::TextUnformatted(quantity.c_str());
  ImGui::SetWindowFontScale(1.0f);
  if (semi) ImGui::PopFont();
  return clicked;
}

void show_phase_changes(const std::vector<phasen::PhaseRow>& rows, std::optional<std::string>& selected) {
  if (rows.empty()) {
    note("Für diese Phase gibt es hier keine Änderungen.");
    return;
  }
  // Rows are told apart by their place: two rows may share a key, and the list may be rebuilt every frame.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const phasen::PhaseRow& row = rows[i];
    const bool is_selected = selected && *selected == row.token;
    ImGui::PushID(static_cast<int>(i));
    const bool clicked = show_phase_change_row(is_selected, row);
    ImGui::PopID();
    if (clicked) {
      if (is_selected)
        selected.reset();
      else
        selected = row.token;
    }
  }
}

float group_column_min_width(float table_width) {
  return std::max(table_width - 130.0f, 95.0f);
}

void show_group_value_field(double& value, bool flow, float column_width) {
  const std::string shown =
      grundlage::text::decimal_comma(value, 2, grundlage::text::Zeros::trim) + (flow ? " m³/h" : " W");
  plattform::gui::decimal_drag_field(
      "wert", value, 0, 1000000, 0.5, shown, std::max(column_width - 135, 90.0f), 28);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Zum Ändern ziehen oder den Wert anklicken und eingeben.");
}

void show_group_value_column(float table_width, bool flow, std::optional<std::uint32_t> selected,
                             std::vector<GroupValue>& groups) {
  const float width = group_column_min_width(table_width);
  ImGui::Dummy(ImVec2(width, 0));
  note(flow ? "Volumenstrom" : "Leistung");
  auto group =
      selected
          ? std::find_if(groups.begin(), groups.end(), [&](const GroupValue& g) { return g.id == *selected; })
          : groups.end();
  if (group == groups.end()) {
    note("Gruppe wählen");
    return;
  }
  ImGui::PushID(static_cast<int>(group->id));
  show_group_value_field(group->value, flow, width);
  ImGui::PopID();
}

}  // namespace ortval::bloecke
