#pragma once
// Two pieces of the station forms: the rows of the control-point pairs with their roles or distances, and
// the second-station button with the check summary.
#include <optional>
#include <string>
#include <vector>

#include "Duzurazoruz/src/passung/report.hpp"
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"

namespace ortval::laserscan {

// The value a mark row shows, and its colour (r, g, b): the role without a report, else the mark's distance
// under the final transform, red above 20 mm.
struct MarkRowLook {
  std::string text;
  std::array<int, 3> colour{};
};
MarkRowLook mark_row_look(const duzurazoruz::passung::Mark& mark,
                          const std::optional<duzurazoruz::passung::Report>& report);
// One selectable row per mark; a click stores its index as the selection.
void show_mark_rows(const std::vector<duzurazoruz::passung::Mark>& marks,
                    std::optional<std::size_t>& selection,
                    const std::optional<duzurazoruz::passung::Report>& report);

std::string second_station_label(const std::optional<LoadedScan>& b);
// "{n} Kontrollen · max. {m} mm" of the check marks under the final transform.
std::string station_summary_line(const duzurazoruz::passung::Report& report);
void second_station_button(const std::optional<LoadedScan>& b,
                           const std::optional<duzurazoruz::passung::Report>& report, bool& requested);

}  // namespace ortval::laserscan
