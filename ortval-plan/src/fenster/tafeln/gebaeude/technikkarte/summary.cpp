/*
 * Adds up the services entries, counts the fixtures of the house and shows both as a small card
 * with an export button. The totals are worked out again on every call, so the card follows the
 * passed entries without a cache. The button only raises a flag for the caller; no file is written
 * here.
 */
#include "ortval-plan/src/fenster/tafeln/gebaeude/technikkarte/summary.hpp"

#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/symbole/icons.hpp"
#include "ortval-plan/src/fenster/bausatz/typfelder/fields.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"

namespace ortval::gebaeude {
namespace {

const ImVec4 secondary = look::vec4(look::muted);

void sized(float size, const std::string& text, const ImVec4& colour) {
  // The font's own size is used here, not the scaled one, so the result does not depend on the
  // scale set before. The reset to 1 keeps later widgets at their normal size.
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::TextColored(colour, "%s", text.c_str());
  ImGui::SetWindowFontScale(1.0f);
}

}  // namespace

ServicesTotals services_totals(const std::vector<technik::Node>& entries, const projekt::Book& model,
                               const std::vector<Item>& working) {
  ServicesTotals t;
  // The conditional yields the field itself, so each value goes into exactly one sum: electric 60
  // and 40 with air 120 give 100 and 120.
  for (const technik::Node& e : entries) (e.air ? t.air : t.electric) += e.value;
  t.entries = entries.size();
  t.fixtures = count_fixtures(0, model, working, 0, storey_count(model));
  return t;
}

std::string format_power(double watts) {
  // The flag picks the unit: false for power, true for airflow.
  return typfelder::flow_or_power_text(watts, false);
}
std::string format_airflow(double m3h) {
  return typfelder::flow_or_power_text(m3h, true);
}

void services_export_button(bool& export_clicked, bool draft_open, std::size_t fixtures) {
  const bool enabled = !draft_open && fixtures > 0;
  ImGui::BeginDisabled(!enabled);
  // Taken before the button, which moves the cursor on; the icon is placed relative to the
  // button's top left corner, in the room left by the label's leading spaces.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  if (look::button("      CSV-Liste", ImVec2(112, 31))) export_clicked = true;
  // Painted inside the disabled block, so the text colour carries the reduced alpha and the icon
  // fades with its button.
  symbole::paint_icon(
      ImGui::GetWindowDrawList(), at.x + 16, at.y + 15.5f, "export", ImGui::GetColorU32(ImGuiCol_Text));
  ImGui::EndDisabled();
  // Still asks about the button, since painting the icon adds no item. The flag lets the tooltip
  // appear on the disabled button too, where it gives the reason.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s",
                      enabled ? "Technik aller Geschosse als CSV speichern"
                              : "Nur den übernommenen Planstand exportieren.");
}

void show_services_summary(const std::vector<technik::Node>& entries, const projekt::Book& model,
                           const std::vector<Item>& working, bool draft_open, bool& export_clicked) {
  const ServicesTotals t = services_totals(entries, model, working);
  const float width = ImGui::GetContentRegionAvail().x;
  sized(12, "Alle Ebenen", look::vec4(look::text_navy));
  sized(13, "Elektro   " + format_power(t.electric), look::vec4(look::teal));
  sized(13, "Luft   " + format_airflow(t.air), look::vec4(look::air_orange));
  sized(13, std::to_string(t.entries) + " / " + std::to_string(t.fixtures) + " zugeordnet", secondary);
  services_export_button(export_clicked, draft_open, t.fixtures);
  // Dropped in a narrow card of 190 points or less.
  if (width > 190) sized(12, "Entwurfswerte im Grundriss", secondary);
}

}  // namespace ortval::gebaeude
