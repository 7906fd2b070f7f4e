#pragma once
// The whole reference settings as the reference window adopts them: the record's own limits, and each
// adopted wall's items as first made, which must still form a sound storey list of their own.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"

namespace ortval::referenzen {

// Review topics, requirements, adopted walls with their items, then tolerance, properties and sources; the
// first failure's text.
grundlage::Result<void> validate_references(const References& references);

}  // namespace ortval::referenzen
