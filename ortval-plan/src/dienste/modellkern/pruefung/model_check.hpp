#pragma once
// The whole-model check the store runs whenever it maps a model to or from its stored form: the check of
// every Book section in one fixed order, the first failure's message passed through unchanged. Each
// subsystem adds its section's check as one row of the table in model_check.cpp.
#include <cstddef>
#include <span>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::modellkern::pruefung {

using SectionCheck = grundlage::Result<void> (*)(const gebaeude::Items& working, const projekt::Book& model);

struct CheckStep {
  std::size_t step;          // position in the fixed order, 1 … 33
  std::string_view section;  // the Book section(s) it reads
  SectionCheck check;        // none while its subsystem has not added it
};

grundlage::Result<void> check_model(const gebaeude::Items& working, const projekt::Book& model);

inline constexpr std::size_t max_detail_revisions = 300;

}  // namespace ortval::modellkern::pruefung
