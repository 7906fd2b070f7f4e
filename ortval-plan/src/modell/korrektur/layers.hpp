#pragma once
// The build-up rules of an opening's host wall: its own layer build-up must add up to its thickness, and
// its details and those of its windows must fit as the detail editor lays them out.
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::korrektur {

// "W-03" when the basis describes the wall itself, else "F-03": the asked id with at least two digits.
std::string object_label(const detail::Basis& basis);

// `items` is the list of the opening's storey. Tolerance 0.01 mm between the four layers and the thickness;
// the corrected window and every window with a detail of its own are checked in their openings.
grundlage::Result<void> check_layer_thickness(const gebaeude::Items& items, const projekt::Book& model,
                                              const gebaeude::Item& opening);

}  // namespace ortval::korrektur
