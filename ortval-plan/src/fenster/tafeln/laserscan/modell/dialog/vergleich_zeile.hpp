#pragma once
// The control row of the as-built comparison page: back, check again, the report export and the button
// that shows the compared element in the plan. The row keeps no state; it writes into the page's fields,
// which the window reads in the same frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ortval-plan/src/zustand/laserscan/modell/vergleich/vergleich.hpp"

namespace ortval::laserscan::modell {

// 0 nothing, 1 close the check, 2 show `element` in the plan, 3 open the survey evidence of `element`.
struct AsBuiltAction {
  std::uint8_t kind{};
  std::uint32_t element{};
  friend bool operator==(const AsBuiltAction&, const AsBuiltAction&) = default;
};

struct ComparisonPage {
  AsBuiltAction action;
  bool opened_for_element{};
  std::uint32_t element{};
  bool recheck{};
  std::string status_text;  // teal, under the drawing
  std::string notice;       // red
  std::optional<std::uint32_t> marked;
  std::optional<ScanComparison> comparison;
  std::shared_ptr<const Receipt> receipt;
};

// A folder chooser titled "Lokaler Scanvergleich"; none when the user cancelled.
using ChooseFolder = std::function<std::optional<std::string>(const std::string& title)>;

void show_scan_comparison_controls(ComparisonPage& page, const ChooseFolder& choose);
void show_marked_element_button(const std::optional<std::uint32_t>& marked, AsBuiltAction& action);

// "Bericht …": the comparison files published as the package "Scanvergleich" in the chosen folder.
void export_scan_comparison_report(ComparisonPage& page, const ChooseFolder& choose);

}  // namespace ortval::laserscan::modell
