#pragma once
// The counter check of the exchange specimen "01-Raum-m.ifc": its ten known dimensions and how one entry
// of a trial compares with them. evaluate_trial counts over the same rows.
#include <array>
#include <cstddef>
#include <optional>

#include "ortval-plan/src/daten/referenzen/references.hpp"

namespace ortval::referenzen {

struct SpecimenDimension {
  const char* label;
  double known_mm;
};
inline constexpr std::array<SpecimenDimension, 10> specimen_dimensions{{{"Süd · Länge", 6000},
                                                                        {"Süd · Stärke", 200},
                                                                        {"Süd · Höhe", 2800},
                                                                        {"West · Länge", 3600},
                                                                        {"Platte · Tiefe", 4000},
                                                                        {"Platte · Stärke", 180},
                                                                        {"Fenster · Breite", 1600},
                                                                        {"Fenster · Höhe", 1300},
                                                                        {"Brüstung", 900},
                                                                        {"Raum · Lichtmaß X", 5600}}};

// The entry of `row` (comma or point as decimal mark) minus the known value, in millimetres; none when the
// entry is not a finite number above zero.
std::optional<double> trial_deviation_mm(const Trial& trial, std::size_t row);

// "Manuell erfasst": all ten values filled, and version and notes not blank.
bool trial_complete(const Trial& trial, int filled);

}  // namespace ortval::referenzen
