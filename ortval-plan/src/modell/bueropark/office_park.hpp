#pragma once
// The large synthetic sample project "Büropark · Modellversuch": rows of identical office buildings, each
// with single offices on both sides of a central corridor, stacked over several storeys. Deterministic, so
// that timings and counts measured on it compare between runs.
#include <cstdint>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::bueropark {

struct OfficeParkSize {
  std::uint64_t bays{}, rows{}, storeys{};
};

inline constexpr OfficeParkSize gross_park{40, 12, 8};
inline constexpr OfficeParkSize xxl_park{80, 12, 8};
inline constexpr OfficeParkSize komplex_park{89, 16, 25};

// The named sizes "klein", "mittel", "gross", "xxl" and "komplex"; any other name is refused with
// "Modellgröße unbekannt".
grundlage::Result<OfficeParkSize> parse_park_size(std::string_view name);

struct OfficePark {
  gebaeude::Items working;  // storey 0, the active storey
  projekt::Book model;
};

// (14 × bays + 4) × rows items per storey, ids counted from 1 over all storeys; the house check's message
// when it refuses the house.
grundlage::Result<OfficePark> build_office_park_model(const OfficeParkSize& size);

}  // namespace ortval::bueropark
