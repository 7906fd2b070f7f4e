#pragma once
// A changed document section of a journal step: its kind and its value before and after. The value is held
// boxed, so a step can be kept, copied and dropped without compiling every section's record; reading a
// value's record needs sections.hpp.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/zustand/schritte/storey.hpp"

namespace ortval::journal {

using projekt::Book;

inline constexpr std::size_t section_kind_count = 28;

using SectionKind = std::uint8_t;
inline constexpr SectionKind kind_costs = 18;
inline constexpr SectionKind kind_volumes = 22;

// The variant over the 28 sections' records, defined in sections.hpp.
struct SectionAlternatives;

// One section's value, its alternative index being its kind.
class SectionValue {
 public:
  explicit SectionValue(SectionAlternatives value);
  SectionValue(const SectionValue& other);
  SectionValue(SectionValue&& other) noexcept;
  SectionValue& operator=(const SectionValue& other);
  SectionValue& operator=(SectionValue&& other) noexcept;
  ~SectionValue();

  const SectionAlternatives& alternatives() const { return *value_; }

 private:
  std::unique_ptr<SectionAlternatives> value_;
};

struct SectionChange {
  SectionKind kind{};
  Sides<SectionValue> values;
};

// "Vermessung", "Kameraprofile", … in kind order.
std::string_view section_display_name(SectionKind kind);

// Exact, field by field; elements of stock that are the very same shared record are equal unread.
bool section_equal(SectionKind kind, const Book& a, const Book& b);
bool section_matches(const SectionValue& value, const Book& book);

// Changed sections in ascending kind order.
std::vector<SectionChange> record_section_changes(const Book& before, const Book& after);

// Replaces the book's section of the value's kind by a copy of it.
void write_section(const SectionValue& value, Book& book);

}  // namespace ortval::journal
