#pragma once
// Input rows other dialogs draw: labelled text and number fields, a search list and the source fields of
// office rules. Each works on the values its dialog hands over and keeps nothing of its own.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ortval::eingabezeilen {

// A one-line field of at most `limit` characters (code points; more typed ones are cut off). True when the
// text changed.
bool limited_text_field(const char* id, const char* hint, std::string& text, std::size_t limit, float width);

// Unit price 0 … 100,000,000 by 0.1 per point of drag, " je " and the position's unit, then the currency in
// a field 46 wide (3 characters). True when either changed.
bool price_row(double& price, std::string_view unit, std::string& currency);

// The label of the first field of the profile sketch edge command in a mode 0 … 4; mode 4 has a second field.
std::string_view edge_value_label(int mode);
// Label above a 90 × 26 field of at most 36 characters each; any edit empties the message.
void edge_value_fields(int mode, std::string& first, std::string& second, std::string& message);

struct NumberEntry {
  std::uint32_t number{};
  std::string label;
};
// The entries whose lower-case label contains the trimmed lower-case search, in list order, at most 200.
std::vector<std::size_t> search_matches(const std::vector<NumberEntry>& entries, std::string_view search);
// Search field, matching rows (a click makes the number current) and the limit hint over 200 entries.
void number_search_list(std::string& search, const std::vector<NumberEntry>& entries, std::uint32_t& current);

// Scope, source, licence, edition, valid from, valid until, exceptions, reviewer role.
using RuleSource = std::array<std::string, 8>;
std::string_view rule_source_label(std::size_t field, bool italian);
std::string_view rule_source_hint(std::size_t field, bool italian);
std::size_t rule_source_limit(std::size_t field);
// The eight fields as grid rows: the muted label beside a 234-point field with its hint and limit.
void rule_source_form(RuleSource& fields, bool italian);

void date_row(std::string& date);
void source_version_row(std::string& source, std::string& version);

// The label, then a 27-point field of the row width in the "Semi" font at 13 points in ink.
bool app_text_field(const char* label, std::string& text, const char* hint, float width);
// The label in 12-point muted grey, then a one-line field of `width` that keeps at most `limit`
// characters; true when the text changed this frame.
bool labelled_text_field(const char* label, std::string& text, const char* hint, float width,
                         std::size_t limit);

}  // namespace ortval::eingabezeilen
