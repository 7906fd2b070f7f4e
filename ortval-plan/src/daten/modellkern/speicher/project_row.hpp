#pragma once
// The body of the project store's single project row: the whole document, the storey structure of the
// drawing items and the identity entries the store keeps beside the object rows. Written compact.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/identitaet/entry.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

namespace ortval::modellkern::speicher {

struct Header {
  projekt::Book book;
  std::vector<std::vector<std::uint32_t>> levels;  // per storey, the ids of its items in drawing order
  std::vector<identitaet::Entry> other;
  friend bool operator==(const Header&, const Header&) = default;
};
constexpr auto json_record(const Header*) {
  namespace json = grundlage::json;
  return json::fields("Header",
                      json::field("book", &Header::book),
                      json::field("levels", &Header::levels),
                      json::field("other", &Header::other));
}

// The house alone from a project body: every other key at both levels is skipped; none when the body has
// no house. Fails when the text is no such object. The background open's preview reads only this.
grundlage::Result<std::optional<gebaeude::House>> read_body_house(std::string_view body);

}  // namespace ortval::modellkern::speicher
