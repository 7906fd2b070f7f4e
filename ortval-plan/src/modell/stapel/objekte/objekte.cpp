/*
 * Fills in the empty tokens of reference members from the identities, looked up by the member's
 * initial id; a token already set stays.
 */
#include "ortval-plan/src/modell/stapel/objekte/objekte.hpp"

namespace ortval::stapel {

void resolve_local_object(std::vector<referenzen::Imported>& links,
                          const identitaet::Identities& identities) {
  for (referenzen::Imported& link : links)
    for (referenzen::Assignment& member : link.members)
      if (member.token.empty())
        member.token = identitaet::identity_token_u32(identities, "item", member.initial.id);
}

}  // namespace ortval::stapel
