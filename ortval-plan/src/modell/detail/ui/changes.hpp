#pragma once
// The names of a build-up's materials and the readable list of what differs between two build-ups, as the
// detail editor, the change journal and the proposal corrections show it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/detail/spec.hpp"

namespace ortval::detail_ui {

// `system` when set, else 1 for a concrete core and 0 for masonry.
std::uint8_t core_material_code(const detail::Spec& spec);
std::string_view core_material_name(std::uint8_t code);

// Material lines first ("Holzfaser → Mineralwolle"), then one line per differing measure in field order
// ("Außenputz   10 → 15 mm"); a NaN measure always gives its line. Values in their shortest decimal form,
// with a decimal comma ("Neigung   5 → 7,5 °").
std::vector<std::string> describe_spec_changes(const detail::Spec& a, const detail::Spec& b);

}  // namespace ortval::detail_ui
