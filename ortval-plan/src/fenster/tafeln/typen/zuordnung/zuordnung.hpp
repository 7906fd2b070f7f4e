#pragma once
// The controls of a component type edit: the "Zuordnung" group of bulk choices over the candidate list,
// and the button that applies or dissolves the type.
#include <cstdint>
#include <vector>

#include "ortval-plan/src/modell/gebaeude/modell/types.hpp"

namespace ortval::typen {

enum class AssignmentChoice { none, same_measures, active_storey, all, reset };

// "Zuordnung", then "+ Gleiche Maße", "+ Aktives Geschoss", "Alle" and "Zurücksetzen"; a click applies its
// choice to the whole list. Gives the button clicked, so that a host holding its own rows can follow.
AssignmentChoice show_type_assignment_buttons(std::vector<gebaeude::TypeCandidate>& candidates,
                                              const Definition& definition, const projekt::Book& model,
                                              std::uint32_t type_id);

// "Typ auflösen" or "Typ übernehmen", inactive unless enabled; true when clicked.
bool type_apply_button(bool enabled, bool dissolve);

}  // namespace ortval::typen
