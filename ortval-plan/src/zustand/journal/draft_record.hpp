#pragma once
// Equality of the output panel's draft records, as a parked output order compares them with the panel.
#include <optional>

#include "ortval-plan/src/daten/ausgabe/meta.hpp"

namespace ortval::journal {

// Both absent, or both present and equal field by field: the record's own comparison holds only texts
// (compared byte by byte) and whole numbers (compared exactly), so no tolerance can creep in.
inline bool draft_record_eq(const std::optional<ausgabe::Meta>& a, const std::optional<ausgabe::Meta>& b) {
  return a == b;
}

}  // namespace ortval::journal
