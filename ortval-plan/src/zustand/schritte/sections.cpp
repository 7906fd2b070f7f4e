/*
 * Compares, copies and writes back sections of a Book whose kind is known only at run time. The
 * templates take the section index at compile time, and one function table per operation, built
 * over all indexes, leads from the run-time kind to the matching instance. record_section_changes
 * walks the kinds, skips equal sections and copies both sides of the others; write_section puts
 * such a copy back. Table position, variant index, display name and place in section_members must
 * be the same number.
 */
#include "ortval-plan/src/zustand/schritte/sections.hpp"

#include <array>
#include <utility>

#include "Grundlage/json/json.hpp"

namespace ortval::journal {
namespace {

namespace json = grundlage::json;

template <std::size_t K>
bool same_section(const SectionType<K>& x, const SectionType<K>& y) {
  // Index 3 is stock in section_members. If the members are reordered, this number has to move
  // with stock, or the shortcut for shared records is lost.
  if constexpr (K == 3) {
    // The very same shared record is equal without a look inside.
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (x[i] != y[i] && !json::equal(x[i], y[i])) return false;
    return true;
  } else {
    return json::equal(x, y);
  }
}

template <std::size_t K>
bool equal_at(const Book& a, const Book& b) {
  return same_section<K>(a.*std::get<K>(section_members), b.*std::get<K>(section_members));
}

template <std::size_t K>
bool match_at(const SectionValue& v, const Book& b) {
  return same_section<K>(std::get<K>(v.alternatives()), b.*std::get<K>(section_members));
}
template <std::size_t... K>
constexpr auto make_match_table(std::index_sequence<K...>) {
  return std::array<bool (*)(const SectionValue&, const Book&), sizeof...(K)>{&match_at<K>...};
}
constexpr auto match_table = make_match_table(std::make_index_sequence<section_kind_count>{});

template <std::size_t... K>
constexpr auto make_equal_table(std::index_sequence<K...>) {
  return std::array<bool (*)(const Book&, const Book&), sizeof...(K)>{&equal_at<K>...};
}
constexpr auto equal_table = make_equal_table(std::make_index_sequence<section_kind_count>{});

template <std::size_t K>
SectionValue value_at(const Book& b) {
  // The alternative is chosen by index and not by type, which stays unambiguous even where two
  // sections have the same type.
  return SectionValue(SectionAlternatives(std::in_place_index<K>, b.*std::get<K>(section_members)));
}
template <std::size_t... K>
constexpr auto make_value_table(std::index_sequence<K...>) {
  return std::array<SectionValue (*)(const Book&), sizeof...(K)>{&value_at<K>...};
}
constexpr auto value_table = make_value_table(std::make_index_sequence<section_kind_count>{});

// Follows the order of section_members: entry 3 names stock, entry 27 section. A forgotten entry
// would still compile, shift the names behind it and leave the last one empty.
constexpr std::array<std::string_view, section_kind_count> names = {
    "Vermessung",        "Kameraprofile", "Scanstandorte", "Bestandsnachweise",
    "Bildfolgen",        "Übergänge",     "Feldbuch",      "Bauteilquellen",
    "Berechnungsstände", "Maßkontrollen", "Aufnahmen",     "Projektstruktur",
    "Bauteiltypen",      "Raumbuch",      "Maßbindungen",  "Baustelle",
    "Analyse",           "Bürostandard",  "Kosten",        "Gelände",
    "Planblätter",       "Leitungsnetz",  "Baukörper",     "Bauphasen",
    "Referenzmodelle",   "Technik",       "Projektdaten",  "Schnitt"};

}  // namespace

SectionValue::SectionValue(SectionAlternatives value)
    : value_(std::make_unique<SectionAlternatives>(std::move(value))) {}
// Copies the section itself, so two values do not share one. A moved-from value holds null, and
// its copy is then empty as well.
SectionValue::SectionValue(const SectionValue& other)
    : value_(other.value_ ? std::make_unique<SectionAlternatives>(*other.value_) : nullptr) {}
SectionValue::SectionValue(SectionValue&& other) noexcept = default;
SectionValue& SectionValue::operator=(const SectionValue& other) {
  if (this != &other) value_ = other.value_ ? std::make_unique<SectionAlternatives>(*other.value_) : nullptr;
  return *this;
}
SectionValue& SectionValue::operator=(SectionValue&& other) noexcept = default;
SectionValue::~SectionValue() = default;

std::string_view section_display_name(SectionKind kind) {
  return kind < names.size() ? names[kind] : std::string_view{};
}

// `kind` must be below section_kind_count: it indexes the table directly, while
// section_display_name answers a larger kind with an empty name.
bool section_equal(SectionKind kind, const Book& a, const Book& b) {
  return equal_table[kind](a, b);
}

bool section_matches(const SectionValue& value, const Book& book) {
  return match_table[value.alternatives().index()](value, book);
}

std::vector<SectionChange> record_section_changes(const Book& before, const Book& after) {
  std::vector<SectionChange> out;
  for (std::size_t k = 0; k < section_kind_count; ++k) {
    if (section_equal(static_cast<SectionKind>(k), before, after)) continue;
    out.push_back(
        SectionChange{static_cast<SectionKind>(k), {value_table[k](before), value_table[k](after)}});
  }
  return out;
}

void write_section(const SectionValue& value, Book& book) {
  const SectionAlternatives& v = value.alternatives();
  // The fold tests all indexes, but only the one equal to v.index() assigns; std::get with another
  // index would throw. The section is copied, so `value` can be written again.
  [&]<std::size_t... K>(std::index_sequence<K...>) {
    ((v.index() == K ? (void)(book.*std::get<K>(section_members) = std::get<K>(v)) : void()), ...);
  }
  (std::make_index_sequence<section_kind_count>{});
}

}  // namespace ortval::journal
