/*
 * Issues type numbers and proposes names for new types. Asking for a number reserves nothing; it
 * counts as issued once the save is noted.
 */
#include "ortval-plan/src/daten/typen/type_book.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "ortval-plan/src/daten/gebaeude/names.hpp"

namespace ortval::typen {

namespace {

// The map is sorted by number, so its last key is the largest; 0 for an empty book makes the first
// number 1.
std::uint32_t largest_number(const TypeBook& book) {
  return book.definitions.empty() ? 0 : book.definitions.rbegin()->first;
}

std::uint32_t one_past(std::uint32_t n) {
  return n == std::numeric_limits<std::uint32_t>::max() ? n : n + 1;
}

}  // namespace

std::uint32_t new_type_number(const TypeBook& book) {
  if (book.last) return one_past(*book.last);
  return one_past(largest_number(book));
}

void note_saved_type_number(TypeBook& book, std::uint32_t number) {
  const std::uint32_t previous = book.last ? *book.last : largest_number(book);
  // Never lowers the mark: with `last` at 5, saving type 3 again leaves 5.
  book.last = std::max(previous, number);
}

std::string default_type_name(const TypeBook& book, gebaeude::Kind kind) {
  const std::string_view word = gebaeude::kind_word(kind);
  // Gaps are filled: with "Wand 01" and "Wand 03" taken, the result is "Wand 02".
  for (std::uint64_t n = 1;; ++n) {
    char number[24];
    std::snprintf(number, sizeof number, " %02llu", static_cast<unsigned long long>(n));
    const std::string name = std::string(word) + number;
    bool taken = false;
    for (const auto& [number, d] : book.definitions) taken = taken || (d.kind == kind && d.name == name);
    if (!taken) return name;
  }
}

}  // namespace ortval::typen
