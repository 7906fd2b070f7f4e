/*
 * Draws a detail's build-up values as drag fields in a table row the caller has already opened,
 * and key and value lines for text lists. Both specs are read through the same member pointer of
 * the parameter table: the model spec feeds the colour and the hover text, the working spec holds
 * the number being edited. The slope index decides unit, step and rounding throughout.
 */
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/rows.hpp"

#include <imgui.h>

#include <charconv>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"

namespace ortval::detail {
namespace {

const ImU32 kSlate = look::col32(look::muted);

std::string shortest(float v) {
  return grundlage::text::shortest_comma(v);
}

std::string_view unit_of(std::size_t index) {
  return index == detail::slope_field ? "°" : " mm";
}

}  // namespace

bool buildup_value_changed(float model, float working) {
  // The comparison is exact, without a tolerance, so a deviation of any size counts as a change.
  return std::isnan(model) || std::isnan(working) || model != working;
}

std::string buildup_value_hint(std::size_t index, float model) {
  return "Modellwert " + shortest(model) + std::string(unit_of(index)) +
         "  ·  Ziehen oder klicken und tippen";
}

std::vector<std::vector<std::size_t>> buildup_row_lines(std::span<const std::size_t> indices) {
  std::vector<std::vector<std::size_t>> out;
  // The end is capped for an odd count: five indices give lines of 2, 2 and 1; an empty span gives
  // no lines.
  for (std::size_t i = 0; i < indices.size(); i += 2)
    out.emplace_back(indices.begin() + std::ptrdiff_t(i),
                     indices.begin() + std::ptrdiff_t(std::min(i + 2, indices.size())));
  return out;
}

void buildup_value_rows(std::span<const std::size_t> indices, const detail::Spec& model,
                        detail::Spec& working) {
  for (std::size_t col = 0; col < indices.size(); ++col) {
    const std::size_t index = indices[col];
    if (index >= detail::detail_parameters.size()) continue;
    // False means the column is not visible. Leaving before the pushes below keeps the ID and
    // style stacks balanced.
    if (!ImGui::TableSetColumnIndex(int(col))) continue;
    const detail::DetailParameter& row = detail::detail_parameters[index];
    ImGui::PushID(int(index));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 3});
    const float m = model.*row.member;
    float& w = working.*row.member;
    const bool changed = buildup_value_changed(m, w);
    look::show_rich_text(
        {std::string(row.label), changed ? "Semi" : "", 12, changed ? look::teal : look::muted});
    const bool slope = index == detail::slope_field;
    double value = w;
    const std::string shown =
        grundlage::text::decimal_comma(value, slope ? 1 : 0, grundlage::text::Zeros::trim) +
        std::string(unit_of(index));
    // Rounding happens only on an edit: a slope of 5.26 becomes 5.3, a thickness of 12.4 becomes
    // 12, while an untouched 12.5 stays 12.5.
    if (plattform::gui::decimal_drag_field(
            "wert", value, row.min, row.max, slope ? 0.1 : 0.5, shown, ImGui::GetContentRegionAvail().x, 27))
      w = static_cast<float>(slope ? std::round(value * 10) / 10 : std::round(value));
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", buildup_value_hint(index, m).c_str());
    ImGui::PopStyleVar();
    ImGui::PopID();
  }
}

void key_value_row(std::string_view key, std::string_view value) {
  ImGui::Dummy({0, 3});
  look::show_rich_text({std::string(key), "Semi", 14, look::text_navy});
  const float width = ImGui::CalcTextSize(value.data(), value.data() + value.size()).x;
  // An offset of 0 makes SameLine continue right after the key, which is where a value wider than
  // the region ends up.
  ImGui::SameLine(std::max(ImGui::GetContentRegionMax().x - width, 0.0f));
  ImGui::PushStyleColor(ImGuiCol_Text, kSlate);
  ImGui::TextUnformatted(value.data(), value.data() + value.size());
  ImGui::PopStyleColor();
}

}  // namespace ortval::detail
