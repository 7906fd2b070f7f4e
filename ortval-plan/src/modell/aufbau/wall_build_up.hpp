#pragma once
// The shared wall build-up of a component type, the build-up of one wall, and whether a wall still
// agrees with the library wall it was taken from. Thicknesses in millimetres as 32-bit floats.
#include <string>

#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/typen/aufbau/assembly.hpp"

namespace ortval::detail {

using typen::aufbau::Assembly;

// Writes the shared build-up into a wall's build-up record; its other fields stay.
void apply_assembly_to_spec(const Assembly& assembly, Spec& spec);
Spec spec_from_assembly(const Assembly& assembly);
// The shared build-up a wall's record corresponds to; its library wall only while the layers still match.
Assembly assembly_from_spec(const Spec& spec);

// insulation + (core + (inside + outside)), in single precision.
double assembly_thickness(const Assembly& assembly);

// The library role a core layer must have for the given core construction.
std::string_view core_role(CoreSystem system);

// The build-up's library wall while its layers still match it exactly, else none.
const ::bibliothek::Entry* match_library_entry(const Spec& spec);

// "Mauerwerk · 360 mm".
std::string describe_spec(const Spec& spec);

// Three decimals, trailing zeros and point dropped, decimal comma: 12.5 gives "12,5".
std::string format_millimetres(double value);

}  // namespace ortval::detail
