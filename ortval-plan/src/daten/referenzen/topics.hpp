#pragma once
// The checks of review topics and requirement rules under their exchange names. check_references ends with
// validate_issues, so the whole-model check applies it too.
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"

namespace ortval::referenzen {

// At most 100 topics and 12 MiB of snapshots; each topic and note in form and within its limits; topic ids
// unique. An empty list is valid.
grundlage::Result<void> validate_issues(const std::vector<Issue>& issues);

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in hexadecimal digits of either case.
bool is_guid_form(std::string_view text);

inline grundlage::Result<void> validate_requirements(const Requirements& requirements) {
  return check_requirements(requirements);
}

}  // namespace ortval::referenzen
