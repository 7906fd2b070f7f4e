#pragma once
// The input fingerprint of a calculation: SHA-256 over the kind, its engine version, a fixed version text and
// exactly the inputs the kind's engine reads, so that editing an input another kind ignores leaves its
// results current.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ortval-study/src/records/study.hpp"

namespace studie::store {

// Changing it makes every stored result stale at once.
inline constexpr const char* fingerprint_version = "0.6.0-alpha.1";

// The kind's name as JSON writes it.
std::string_view kind_name(records::CalculationKind k);

// U of a build-up with its parallel path weighted by area, f·U′ + (1 − f)·U₀, as the envelope transmission
// and the fingerprints compute it.
double envelope_u(const records::Fabric& f);

// The length of the linear thermal bridges: `psi_length`, or with `edge_auto` the edges of the windows in the
// exterior faces, 2 · (width + height) each.
double psi_edge_length(const records::Case& c);

// The empty text for a case index outside the case list. The zone counts only for Light and Sound, the solver
// digest only for Hygro. Hygro without a given solver digest has no fingerprint yet and gives the empty
// text, which no stored result matches.
std::string calculation_input_fingerprint(records::CalculationKind kind, const records::Project& p,
                                          std::uint64_t case_index, std::uint64_t zone,
                                          std::optional<std::string_view> solver = {});

}  // namespace studie::store
