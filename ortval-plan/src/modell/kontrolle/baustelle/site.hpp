#pragma once
// Helpers of the handover stages: the GlobalId of a drawing item, the same for every export of the same
// project, and the example review topic about the courtyard door.
#include <cstdint>
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"

namespace ortval::kontrolle {

// The 22-character GlobalId of item `number` as class `ifc_class` ("DOOR", "WINDOW", …): the project's
// uid, the class and the item's identity token (its number when it has none).
std::string element_guid(const projekt::Book& model, std::uint32_t number, std::string_view ifc_class);

// Appends the open topic "Tür am Hof · Anschlag klären" about `element` with fresh ids and today's date.
void add_door_check_topic(referenzen::References& references, std::string_view element);

}  // namespace ortval::kontrolle
