#pragma once
// CSV cells: quoted, quotes doubled, and a leading formula character neutralised for spreadsheets.
#include <string>
#include <string_view>
#include <vector>

namespace grundlage::csv {

// The complete cell including its enclosing quotes.
std::string escape_csv_field(std::string_view text);

std::vector<std::string> escape_csv_fields(const std::vector<std::string>& texts);

}  // namespace grundlage::csv
