#pragma once
// One line of text of the series window's panels: its text, colour, size and the space above it.
#include <cstdint>
#include <optional>
#include <string>

namespace ortval::bildserie {

struct CheckLine {
  enum class Tone : std::uint8_t { ink, grey, teal, red };
  std::string text;
  Tone tone{Tone::grey};
  float size{12};
  float space_before{0};
  // A line that stands for a table, drawn in its place.
  enum class Table : std::uint8_t { none, comparison, residuals };
  Table table{};
  std::optional<std::uint64_t> reading{};  // the header of this reading's entry, drawn with its buttons
  friend bool operator==(const CheckLine&, const CheckLine&) = default;
};

}  // namespace ortval::bildserie
