#pragma once
// The parts of the reference settings check that need no plan: the settings proper (tolerance, property
// names, source slots), and the small tests the editor shares with it.
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"

namespace ortval::referenzen {

// A code point below U+0020 or from U+007F to U+009F; malformed UTF-8 counts as one.
bool has_control_character(std::string_view text);

// Same rules element by element and same trials.
bool requirements_equal(const Requirements& a, const Requirements& b);

// Tolerance 0,01 to 500 mm, at most 32 property names without control characters, and each filled source
// slot with a local path, a fingerprint, an exact unit and a sound alignment.
grundlage::Result<void> check_reference_settings(const References& references);

}  // namespace ortval::referenzen
