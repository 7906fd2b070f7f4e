#pragma once
// The rules of the project's opening template list, run by the series before it saves a template and by
// the whole-model check.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/serie/profile.hpp"

namespace ortval::serie {

// The project's opening templates are the `profiles` section; sizes in millimetres, `hold` keeps the head.
using OpeningTemplate = Profile;

inline constexpr std::size_t max_opening_templates = 100;

// The first failure of the list in list order, or none.
std::optional<std::string> validate_opening_templates(const std::vector<OpeningTemplate>& templates);

}  // namespace ortval::serie
