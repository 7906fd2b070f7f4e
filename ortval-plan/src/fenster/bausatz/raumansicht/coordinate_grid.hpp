#pragma once
// One reference point entered twice, in project axes and in national survey coordinates: the rows of the
// survey coordinate-system dialog's grid "Derselbe Punkt in beiden Systemen".
#include <array>
#include <functional>

namespace ortval::raumansicht {

// A number field of the dialog: four decimals, a drag step of 0.01 and no limits; true when edited.
using CoordinateField = std::function<bool(const char* id, double& value)>;
// A plain drag field with a decimal point, for dialogs without a number field of their own.
bool plain_coordinate_field(const char* id, double& value);

// Sets up the four columns of the table the caller opened and draws three rows, each value in `field`;
// `changed` is or-ed with every field's edit.
void show_coordinate_pair_grid(std::array<double, 3>& project, std::array<double, 3>& national, bool& changed,
                               const CoordinateField& field = plain_coordinate_field);

}  // namespace ortval::raumansicht