#pragma once
// Variants of a study: a full copy of a case under the next variant name, and a new study whose starting
// point is a worked-out proposal.
#include <cstdint>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::study {

inline constexpr const char* text_variant = "Variante";

// Appends a copy of case `index` named by the number of cases before it ("B" … "Z", then "V27", "V28" …) and
// returns its index; "Variante" for an index past the list, which stays unchanged.
grundlage::Result<std::uint64_t> duplicate_case(records::Rows<records::Case>& cases, std::uint64_t index);

// A study starting from the selected case: cases A and B both equal to it, a new identity, the name and
// source naming where it came from, no plan link, no results, B selected. The selected case must exist.
records::Study derive_baseline_study(const records::Study& s);

}  // namespace studie::study
