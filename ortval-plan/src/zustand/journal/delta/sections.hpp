#pragma once
// The 28 document sections that a journal step keeps whole: each changed one with its value before and
// after. The survey material of stock, images and media stays shared with the model.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/zustand/journal/delta/storey.hpp"

namespace ortval::journal {

using projekt::Book;

// The sections in their document order; the kind of a section is its index here.
inline constexpr auto section_members =
    std::tuple(&Book::coordinates, &Book::cameras, &Book::scans, &Book::stock, &Book::images, &Book::bridges,
               &Book::survey, &Book::sources, &Book::results, &Book::inspections, &Book::media,
               &Book::structure, &Book::types, &Book::rooms, &Book::constraints, &Book::field,
               &Book::analysis, &Book::office, &Book::costs, &Book::site, &Book::sheets, &Book::network,
               &Book::volumes, &Book::phases, &Book::references, &Book::tech, &Book::meta, &Book::section);

inline constexpr std::size_t section_kind_count = std::tuple_size_v<decltype(section_members)>;
static_assert(section_kind_count == 28);

using SectionKind = std::uint8_t;
inline constexpr SectionKind kind_costs = 18;
inline constexpr SectionKind kind_volumes = 22;

template <std::size_t K>
using SectionType = std::remove_cvref_t<decltype(std::declval<Book&>().*std::get<K>(section_members))>;

namespace sections_impl {
template <class S>
struct SectionVariant;
template <std::size_t... K>
struct SectionVariant<std::index_sequence<K...>> {
  using type = std::variant<SectionType<K>...>;
};
}  // namespace sections_impl

// One section's value, its alternative index being its kind.
using SectionValue = sections_impl::SectionVariant<std::make_index_sequence<section_kind_count>>::type;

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
