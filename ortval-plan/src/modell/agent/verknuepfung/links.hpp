#pragma once
// The model-wide rules every set of Boolean links between profile bodies must keep: their number, the form
// of their keys, bodies that exist and one link per target body.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/profil/koerper.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::agent {

inline constexpr std::size_t max_body_links = 128;

// The profile body with that key, or the message that it is missing.
grundlage::Result<const profil::Body*> find_profile_body(const projekt::Book& model, const std::string& key);

// The links of `model.cuts` in key order; the first broken rule ends the check: their number, their keys,
// every tool and target found, and no target used by two links.
grundlage::Result<void> validate_links(const projekt::Book& model);

}  // namespace ortval::agent
