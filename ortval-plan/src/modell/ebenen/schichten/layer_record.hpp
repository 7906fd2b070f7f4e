#pragma once
// The four layer thicknesses of one wall and the classes that colour its layer bands in the plan field.
#include <array>
#include <cstdint>
#include <optional>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::schichten {

struct WallLayerRecord {
  std::array<float, 4> thickness_mm{};  // outside render, insulation, core, inside plaster: face to face
  bool insulation_variant{};            // wood fibre instead of mineral wool
  std::uint8_t core_class{};            // 0 … 4 the core system, 5 a concrete core without one
  bool core_from_system{};              // the core class comes from an explicit core system
};

// The wall's own build-up from the model, else the standard one for its thickness; none for an item that is
// not a wall. The record is not checked against the thickness: the painter does that.
std::optional<WallLayerRecord> wall_layer_record(const gebaeude::Item& wall, const projekt::Book& model);

}  // namespace ortval::schichten
