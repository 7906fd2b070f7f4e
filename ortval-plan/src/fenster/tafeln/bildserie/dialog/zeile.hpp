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
  // A line that stands for a table or for the scale status label, drawn in its place; the status line keeps
  // its text and tone for reading.
  enum class Table : std::uint8_t { none, comparison, residuals, scale_status };
  Table table{};
  std::optional<std::uint64_t> reading{};  // the header of this reading's entry, drawn with its buttons
  std::string hover{};                     // shown while the pointer rests on the line
  bool semibold{false};                    // headings and result lines in the semibold face
  friend bool operator==(const CheckLine&, const CheckLine&) = default;
};

}  // namespace ortval::bildserie
