#pragma once
// Three small choice widgets drawn inside dialogs of other subsystems: the raster entries of the
// floor-plan tool bar, the filter chips of the reference comparison and the footer of the series dialog.
#include <cstdint>
#include <span>
#include <string>

#include "ortval-plan/src/daten/projekt/book_fwd.hpp"

namespace ortval::zeilen {

// "Aus" for 0, else the value in centimetres in its shortest form and " cm".
std::string raster_choice_label(double metres);
// The seven raster entries; a click on one that is not selected stores it. True when changed.
bool raster_choice_list(double& raster);

// Rows whose change flags pass the mask (every row for mask 0).
std::size_t filter_chip_count(std::uint8_t mask, std::span<const std::uint8_t> rows);
// "Alle", "Geändert", "Neu", "Entfallen", "Lage", "Form", "Typ", "Werte", each with its count; a chip that
// no longer fits the row starts the next one.
bool comparison_filter_chips(std::uint8_t& filter, std::span<const std::uint8_t> rows);

// "Schließen" and, with more than one storey, "Alle Geschosse" or the active storey.
void series_dialog_footer(bool& close, const projekt::Book& model, bool& all_storeys);

}  // namespace ortval::zeilen