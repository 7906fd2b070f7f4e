/*
 * Draws choice widgets in immediate mode and writes the user's choice straight into the caller's
 * variables. The raster list and the filter chips return true just for a click that changes the
 * value, so a click on the selected entry reports nothing. The chips compute their counts anew in
 * each frame from the rows' flag bytes, and the footer takes its storeys from the project model.
 */
#include "ortval-plan/src/fenster/bausatz/zeilen/auswahl.hpp"

#include <imgui.h>

#include <array>
#include <charconv>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::zeilen {
namespace {

// In metres. The stored raster is compared with these by ==, so a value that is not exactly one of
// them leaves the list without a selected entry.
constexpr std::array<double, 7> rasters{0, 0.01, 0.05, 0.1, 0.25, 0.5, 1.0};
struct Chip {
  const char* name;
  std::uint8_t mask;
};
// The masks select bits of a row's change flags; 60 is 4 + 8 + 16 + 32, so "Geändert" covers what
// the four chips from "Lage" to "Werte" cover singly.
constexpr std::array<Chip, 8> chips{{{"Alle", 0},
                                     {"Geändert", 60},
                                     {"Neu", 1},
                                     {"Entfallen", 2},
                                     {"Lage", 4},
                                     {"Form", 8},
                                     {"Typ", 16},
                                     {"Werte", 32}}};

}  // namespace

std::string raster_choice_label(double metres) {
  if (metres == 0) return "Aus";
  return grundlage::text::shortest_comma(metres * 100) + " cm";
}

bool raster_choice_list(double& raster) {
  bool changed = false;
  for (double x : rasters)
    if (look::selectable(raster_choice_label(x).c_str(), raster == x) && raster != x) {
      raster = x;
      changed = true;
    }
  return changed;
}

std::size_t filter_chip_count(std::uint8_t mask, std::span<const std::uint8_t> rows) {
  if (mask == 0) return rows.size();
  std::size_t n = 0;
  // One matching bit is enough and a row counts once per mask: flags 12 (4 + 8) add one to "Lage",
  // to "Form" and to "Geändert", so the chip counts need not add up to the total.
  for (std::uint8_t flags : rows)
    if (flags & mask) ++n;
  return n;
}

bool comparison_filter_chips(std::uint8_t& filter, std::span<const std::uint8_t> rows) {
  bool changed = false;
  for (std::size_t i = 0; i < chips.size(); ++i) {
    const std::string label =
        std::string(chips[i].name) + " " + std::to_string(filter_chip_count(chips[i].mask, rows));
    const ImVec2 size = ImGui::CalcTextSize(label.c_str());
    // A chip that would pass the right edge starts a new row, so a narrow column keeps every chip.
    if (i) {
      // GetWindowContentRegionMax is relative to the window, so the window position is added to
      // compare it with the screen coordinates of GetItemRectMax.
      const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
      if (ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + size.x <= right) ImGui::SameLine();
    }
    if (look::selectable(label.c_str(), filter == chips[i].mask, 0, size) && filter != chips[i].mask) {
      filter = chips[i].mask;
      changed = true;
    }
  }
  return changed;
}

void series_dialog_footer(bool& close, const projekt::Book& model, bool& all_storeys) {
  if (look::button("Schließen")) close = true;
  const auto& house = model.house;
  // With no storeys to choose between, `all_storeys` keeps the value it came with.
  if (!house || house->levels.size() <= 1) return;
  ImGui::SameLine(0, 8);
  if (look::selectable("Alle Geschosse", all_storeys, 0, ImGui::CalcTextSize("Alle Geschosse")))
    all_storeys = true;
  ImGui::SameLine();
  const std::string active = gebaeude::storey_label(model, house->active);
  if (look::selectable(active.c_str(), !all_storeys, 0, ImGui::CalcTextSize(active.c_str())))
    all_storeys = false;
}

}  // namespace ortval::zeilen
