/*
 * Turns registration marks into selectable list rows and offers the button for the second station.
 * Text and colour of a row are settled first, from the mark and an optional report, and only then
 * drawn. Clicks leave through references the caller owns: the index of the picked mark and a
 * request flag.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/rows.hpp"

#include <imgui.h>

#include <cstdio>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::laserscan {
namespace {

using duzurazoruz::passung::Role;

// Maps channels of 0 to 255 onto ImGui's 0 to 1, fully opaque: (255, 0, 51) becomes (1, 0, 0.2).
ImVec4 colour_of(const std::array<int, 3>& c) {
  return ImVec4(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f);
}

using duzurazoruz::passung::final_pose;

}  // namespace

MarkRowLook mark_row_look(const duzurazoruz::passung::Mark& mark,
                          const std::optional<duzurazoruz::passung::Report>& report) {
  const std::array<int, 3> role_colour = mark.role == Role::check
                                             ? look::rgb_as<std::array<int, 3>>(look::teal)
                                             : look::rgb_as<std::array<int, 3>>(look::text_navy);
  if (!report) return {mark.role == Role::check ? "Kontrolle" : "Pass", role_colour};
  const double mm = duzurazoruz::passung::mark_residual_mm(mark, final_pose(*report));
  char text[64];
  std::snprintf(text, sizeof text, "%s mm", grundlage::text::decimal_comma(mm, 1).c_str());
  // The limit sits a hair above 20 so that rounding noise on an exact 20 mm stays in the role
  // colour. The unrounded distance is compared, so 20.04 is red although one decimal shows it as
  // 20.
  return {text, mm > 20.000001 ? look::rgb_as<std::array<int, 3>>(look::warning_red) : role_colour};
}

void show_mark_rows(const std::vector<duzurazoruz::passung::Mark>& marks,
                    std::optional<std::size_t>& selection,
                    const std::optional<duzurazoruz::passung::Report>& report) {
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const MarkRowLook look = mark_row_look(marks[i], report);
    // ImGui derives a widget's identity from its label; the index keeps rows with equal text
    // apart. Both pushes need their pops in every pass.
    ImGui::PushID(static_cast<int>(i));
    ImGui::PushStyleColor(ImGuiCol_Text, colour_of(look.colour));
    const std::string label = marks[i].id + "  " + look.text;
    // An empty selection equals no index, so no row is highlighted then.
    if (look::selectable(label.c_str(), selection == i)) selection = i;
    ImGui::PopStyleColor();
    ImGui::PopID();
  }
}

std::string second_station_label(const std::optional<LoadedScan>& b) {
  return b ? "Stationen und Werte" : "Zweite Station öffnen";
}

std::string station_summary_line(const duzurazoruz::passung::Report& report) {
  const auto stats = duzurazoruz::passung::final_check_statistics(report);
  char text[96];
  std::snprintf(text,
                sizeof text,
                "%llu Kontrollen · max. %s mm",
                static_cast<unsigned long long>(stats.count),
                grundlage::text::decimal_comma(stats.max_mm, 2).c_str());
  return text;
}

void second_station_button(const std::optional<LoadedScan>& b,
                           const std::optional<duzurazoruz::passung::Report>& report, bool& requested) {
  // The flag is only ever raised here; a frame without a click leaves an earlier request standing.
  if (look::button(second_station_label(b).c_str())) requested = true;
  if (report) ImGui::TextColored(look::vec4(look::muted), "%s", station_summary_line(*report).c_str());
}

}  // namespace ortval::laserscan
