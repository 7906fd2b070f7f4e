#pragma once
// The control-point pair list of a station registration: the point-name rule that keeps the names safe in
// every list and report, the reader of the semicolon list, and its writer.
#include <string>
#include <string_view>
#include <vector>

#include "Duzurazoruz/src/passung/report.hpp"
#include "Grundlage/messages/message.hpp"

namespace ortval::laserscan {

inline constexpr std::string_view kMarkListHeader = "Name;Art;X_B_m;Y_B_m;Z_B_m;X_A_m;Y_A_m;Z_A_m";
inline constexpr std::size_t kMarkListBytes = 262'144;
inline constexpr std::size_t kMarkListRows = 256;

// At most 96 bytes, no white space at either end, not starting with "-", "=", "+" or "@", no control or
// bidirectional formatting character, no ";" and no double quote: a spreadsheet opens such a list safely.
bool is_valid_point_name(std::string_view name);

// The marks of the list in file order (at least one), or the first failure.
grundlage::Result<std::vector<duzurazoruz::passung::Mark>> read_control_point_pairs_csv(
    std::string_view text);

// Appends the header and one row per mark (ten decimals, CR LF).
void write_mark_list_csv(std::string& out, const std::vector<duzurazoruz::passung::Mark>& marks);

}  // namespace ortval::laserscan
