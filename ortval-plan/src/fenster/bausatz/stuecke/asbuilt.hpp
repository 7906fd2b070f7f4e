#pragma once
// Pieces of the as-built edit step: a labelled field that shows a stored value scaled for display (metres
// as millimetres), the wall choices of a derived area and the button "Änderungen prüfen".
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Duzurazoruz/src/bestand/elements.hpp"

namespace ortval::stuecke {

// Factor 1: three decimals with a decimal comma, a magnitude below 0.0005 as 0,000; any other factor: the
// shortest exact decimal with a point.
std::string format_scaled_value(double factor, double shown);
// A 122 x 27 drag field showing value x factor within [min, max] (display units); a finite change v stores
// v / factor. True when the stored value changed.
bool show_scaled_field(double& value, double factor, double min, double max, std::string_view suffix);
// The label (14 points, slate) and then the scaled field, side by side.
bool show_labelled_field(std::string_view label, double& value, double factor, double min, double max,
                         std::string_view suffix);
// One row of the available width holding the labelled field; the stored value edited in model units.
bool show_measure_row(std::string_view label, double& value, double min, double max, double factor,
                      std::string_view suffix);
// "Wand {n}   ·   {length} m" and "   ·   Lücke" for a wall with gaps.
std::string wall_choice_text(std::size_t index, const duzurazoruz::bestand::Wall& wall);
void show_wall_choices(const std::vector<duzurazoruz::bestand::Wall>& walls, std::size_t& chosen);
void show_check_changes_button(bool& request);

}  // namespace ortval::stuecke