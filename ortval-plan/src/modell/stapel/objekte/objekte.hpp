#pragma once
// The local object references of the storey stack: adopted reference members that name a drawing item.
#include <vector>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"

namespace ortval::stapel {

// Adopted reference members without an item token get the item's current token.
void resolve_local_object(std::vector<referenzen::Imported>& links, const identitaet::Identities& identities);

}  // namespace ortval::stapel
