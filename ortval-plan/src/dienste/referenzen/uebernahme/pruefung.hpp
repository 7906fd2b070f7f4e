#pragma once
// The whole reference settings as the reference window adopts them: the record's own limits, and each
// adopted wall's items as first made, which must still form a sound storey list of their own.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"

namespace ortval::referenzen {

// The record's own rules (check_references: review topics, requirements, adopted walls, tolerance,
// properties and sources), each adopted wall's items checked right after its members; the first failure's
// text. The window adopts
// its settings and the whole-model check takes a stored project through this one check.
grundlage::Result<void> validate_references(const References& references);

}  // namespace ortval::referenzen
