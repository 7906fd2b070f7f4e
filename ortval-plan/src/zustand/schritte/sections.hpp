#pragma once
// The 28 document sections that a journal step keeps whole: each changed one with its value before and
// after. The survey material of stock, images and media stays shared with the model.
#include <cstddef>
#include <tuple>
#include <variant>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/zustand/schritte/section_change.hpp"

namespace ortval::journal {

// The sections in their document order; the kind of a section is its index here.
inline constexpr auto section_members =
    std::tuple(&Book::coordinates, &Book::cameras, &Book::scans, &Book::stock, &Book::images, &Book::bridges,
               &Book::survey, &Book::sources, &Book::results, &Book::inspections, &Book::media,
               &Book::structure, &Book::types, &Book::rooms, &Book::constraints, &Book::field,
               &Book::analysis, &Book::office, &Book::costs, &Book::site, &Book::sheets, &Book::network,
               &Book::volumes, &Book::phases, &Book::references, &Book::tech, &Book::meta, &Book::section);

static_assert(std::tuple_size_v<decltype(section_members)> == section_kind_count);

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

// std::get and index() read it as the variant it is.
struct SectionAlternatives
    : sections_impl::SectionVariant<std::make_index_sequence<section_kind_count>>::type {
  using variant::variant;
};

}  // namespace ortval::journal
