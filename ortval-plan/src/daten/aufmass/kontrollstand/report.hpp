#pragma once
// The report of one measurement control state: "Messpunkte.csv", "Pruefstand.json" and "Kontrolle.md",
// built in memory; the caller writes them as the package "Masskontrolle".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/state.hpp"

namespace ortval::aufmass::kontrollstand {

struct ReportFile {
  std::string name;
  std::string text;
};

grundlage::Result<std::vector<ReportFile>> write_control_report(const ControlState& state);

// Eight decimals with a decimal comma, or the empty text.
std::string format_optional_number(const std::optional<double>& value);
// Markdown's marking characters escaped, &, < and > as entities, control characters as blanks.
std::string markdown_escape(std::string_view text);

}  // namespace ortval::aufmass::kontrollstand
