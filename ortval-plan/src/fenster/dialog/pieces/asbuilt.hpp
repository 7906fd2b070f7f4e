#pragma once
// Pieces of the as-built edit step: a labelled field that shows a stored value scaled for display (metres
// as millimetres), the wall choices of a derived area and the button "Änderungen prüfen".
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Duzurazoruz/src/bestand/elements.hpp"

namespace ortval::dialog_pieces {

// Factor 1: three decimals with a decimal comma, a magnitude below 0.0005 as 0,000; any other factor: the
// shortest exact decimal with a point.
std::string format_scaled_value(double factor, double shown);
// The stored value edited in model units; true when it changed.
bool show_measure_row(std::string_view label, double& value, double min, double max, double factor,
                      std::string_view suffix);
// "Wand {n}   ·   {length} m" and "   ·   Lücke" for a wall with gaps.
std::string wall_choice_text(std::size_t index, const duzurazoruz::bestand::Wall& wall);
void show_wall_choices(const std::vector<duzurazoruz::bestand::Wall>& walls, std::size_t& chosen);
void show_check_changes_button(bool& request);

}  // namespace ortval::dialog_pieces
