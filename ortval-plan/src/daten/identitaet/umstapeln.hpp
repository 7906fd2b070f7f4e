#pragma once
// Re-stacking the identities of a large model without writing its item slots out as text.
#include <optional>
#include <vector>

#include "ortval-plan/src/daten/identitaet/identity.hpp"

namespace ortval::identitaet {

// The same against two model outlines, with the item slots kept as numbers: the same map (generated tokens
// aside) and, for a map the check refuses, the same message.
grundlage::Result<Identities> restack_identity_entries(
    const Identities& old_map, const ModelOutline& old_model, const ModelOutline& new_model,
    const std::vector<std::optional<std::size_t>>& storey_mapping);

}  // namespace ortval::identitaet
