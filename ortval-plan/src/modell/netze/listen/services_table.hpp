#pragma once
// The services table: every drawn light and air outlet of every storey with its group, sequence, value and
// route section, open points last per kind. The list is handed to the plan-language CSV writer.
#include <string>
#include <vector>

#include "ortval-plan/src/daten/technik/systems.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::netze {

struct ListTable {
  std::string title;
  std::string note;
  std::vector<std::vector<std::string>> rows;  // the first row is the header
  friend bool operator==(const ListTable&, const ListTable&) = default;
};

// Numbers with a decimal point in English (`lang` 2 of the project data), a decimal comma otherwise.
ListTable build_services_table(const technik::Systems& systems, const gebaeude::Items& working,
                               const projekt::Book& model);

}  // namespace ortval::netze
