#pragma once
// The cost list of the quantities workspace: its two files, and the totals per currency the view shows.
#include <map>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/raeume/kosten/billing.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::raeume::kosten {

struct NamedFile {
  std::string name;
  std::string bytes;
};

inline constexpr const char* cost_list_folder = "Kosten";

// "Kosten.csv" (UTF-8 with byte-order mark, ";", CRLF, 16 columns) and "Mengenansatz.txt", or the message
// of the cost check; storeys named through the model.
grundlage::Result<std::vector<NamedFile>> export_cost_list(const std::vector<Quantity>& quantities,
                                                           const Costs& costs, const projekt::Book& model);

// The priced sums of one group by currency and the number of positions without an amount.
struct CostTotals {
  std::map<std::string, double> sums;
  std::size_t open{};
};
CostTotals cost_totals(const std::vector<Quantity>& quantities, const Costs& costs, QuantityGroup group);

// Each currency's total as "1234.50 EUR", in ascending byte order of the currency texts.
std::vector<std::string> format_currency_totals(const std::map<std::string, double>& totals);
// The totals of format_currency_totals joined into one line: "12.50 EUR   ·   3.00 CHF".
std::string format_cost_sums(const CostTotals& totals);

}  // namespace ortval::raeume::kosten
