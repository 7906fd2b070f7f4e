#pragma once
// Opening orders without a language model: the fixed phrases, numbers with units and naming words of an
// order text, and the assignment of numbered measures to the five measures of an opening.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/greifen/pruefung.hpp"

namespace ortval::greifen {

// The five measures, in the order of the measure numbers.
enum class Role : std::uint8_t { breite, lage, unterkante, oberkante, hoehe };
inline constexpr std::size_t role_count = 5;
using Numbers = std::array<std::uint8_t, role_count>;

enum class OrderKind : std::uint8_t { window, door };

struct ParsedOpeningOrder {
  std::vector<double> values;                   // metres, in text order; measure n is values[n - 1]
  std::vector<std::vector<std::string>> words;  // the lower-case words before each measure
  std::optional<Hold> hold;
  std::optional<OrderKind> kind;
  std::optional<Anchor> station;
  friend bool operator==(const ParsedOpeningOrder&, const ParsedOpeningOrder&) = default;
};

grundlage::Result<ParsedOpeningOrder> parse_opening_order(std::string_view text);
// Millimetres unless "cm" or "m" ends the text; "Maß in mm, cm oder m angeben." otherwise.
grundlage::Result<double> parse_length_m(std::string_view text);
// "Nummer 1 = 1050 mm", one line per value.
std::vector<std::string> numbered_measure_lines(const std::vector<double>& values);
std::optional<Role> classify_measure_word(std::string_view word, bool strict);
grundlage::Result<std::optional<Role>> role_of_measure_words(const std::vector<std::string>& words,
                                                             bool strict);

std::size_t word_length(std::string_view text);
std::string blank_out_phrase(std::string_view text, std::string_view phrase);
bool only_filler_words(const std::vector<std::string>& words);

grundlage::Result<OpeningOrder> apply_opening_positions(const std::string& task,
                                                        std::optional<std::string> source, const Size& prior,
                                                        Anchor anchor, Hold hold, const Numbers& numbers);
grundlage::Result<OpeningOrder> assign_positions_directly(const std::string& task, const Size& prior,
                                                          Anchor anchor, Hold hold);
grundlage::Result<void> recheck_opening_order(const OpeningOrder& order);
grundlage::Result<void> check_order_opening_kind(const OpeningOrder& order, bool door);
std::vector<std::string> opening_order_lines(const OpeningOrder& order);

}  // namespace ortval::greifen
