#pragma once
// A site variant as a rectangular house of one or more storeys, so that variants compare as buildings.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::gebaeude {

struct VariantHouse {
  House house;
  Items working;  // the first storey's list, outside the house while it is active
};
// Four walls 0.24 m thick around the variant's rectangle, 0.33 m lower than its storey height, copied
// onto every further storey; the house is validated. The variant check comes first.
grundlage::Result<VariantHouse> variant_house(const gelaende::Variant& variant);

}  // namespace ortval::gebaeude
