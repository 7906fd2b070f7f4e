#include "ortval-plan/src/fenster/bausatz/bloecke/blocks.hpp"

#include <imgui.h>

#include <algorithm>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/rows.hpp"
#include "ortval-plan/src/fenster/bausatz/typfelder/fields.hpp"

namespace ortval::bloecke {
namespace {

using gebaeude::Kind;

const ImVec4 text_colour = look::vec4(look::text_navy);
const ImVec4 error_red = look::vec4(look::warning_red);
const ImVec4 accent = look::vec4(look::teal);
const ImVec4 secondary = look::vec4(look::muted);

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
  return phasen::phase_row_title(row);
}

bool phase_change_row(bool selected, const phasen::PhaseRow& row) {
  ImGui::SetWindowFontScale(12.0f / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, state_colour(row));
  // The line is as high as the framed amount beside it (13 points and 6 of padding above and below), its
  // text centred in that height, so the whole row takes the click.
  ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0, 0.5f));
  const bool clicked = look::selectable(
      phase_change_text(row).c_str(), selected, ImGuiSelectableFlags_AllowItemOverlap, ImVec2(0, 13 + 2 * 6));
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1.0f);
  ImGui::SameLine();
  // Wall work counts in m³ as a wall does; the entry's amount stands in a framed group.
  rahmen::conversion_amount_cell(row.item.kind == Kind::wall ? 0 : 1, row.wall_work, row.volume, true);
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
    const bool clicked = phase_change_row(is_selected, row);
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
  typfelder::flow_or_power_field(group->value, flow, table_width);
  ImGui::PopID();
}

}  // namespace ortval::bloecke
