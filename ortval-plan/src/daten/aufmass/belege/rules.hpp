#pragma once
// The rules of a basis and of a value against its property, as the entry check applies them; kept apart
// from entry.hpp, which the project document includes everywhere.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/belege/entry.hpp"

namespace ortval::aufmass::belege {

// A length fits every property but net, core and fibre (sill may be 0), a material only core, an insulation
// kind only fibre, an area only net with sound openings and a net area not below zero.
bool value_fits_property(const Value& value, Property field);
// Subject, property for the kind, value, location, and the observation a length rests on.
grundlage::Result<void> validate_basis(const Basis& basis);

}  // namespace ortval::aufmass::belege
