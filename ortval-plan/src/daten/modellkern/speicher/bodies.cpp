#include <optional>
#include <string_view>

#include "ortval-plan/src/daten/modellkern/speicher/object_row.hpp"
#include "ortval-plan/src/daten/modellkern/speicher/project_row.hpp"

namespace ortval::modellkern::speicher {
namespace {

// Partial envelopes: only the house of the project body and only the item of an object body are read.
struct HouseOnly {
  std::optional<gebaeude::House> house;
};
constexpr auto json_record(const HouseOnly*) {
  namespace json = grundlage::json;
  return json::fields(
      "Book", json::skip_unknown, json::field("house", &HouseOnly::house, json::empty_default));
}
struct BookOnly {
  HouseOnly book;
};
constexpr auto json_record(const BookOnly*) {
  namespace json = grundlage::json;
  return json::fields("Header", json::skip_unknown, json::field("book", &BookOnly::book));
}
struct ItemOnly {
  gebaeude::Item item;
};
constexpr auto json_record(const ItemOnly*) {
  namespace json = grundlage::json;
  return json::fields("Object", json::skip_unknown, json::field("item", &ItemOnly::item));
}

}  // namespace

grundlage::Result<std::optional<gebaeude::House>> read_body_house(std::string_view body) {
  auto read = grundlage::json::read<BookOnly>(body);
  if (!read) return std::unexpected(read.error());
  return std::move(read->book.house);
}

grundlage::Result<gebaeude::Item> read_body_item(std::string_view body) {
  auto read = grundlage::json::read<ItemOnly>(body);
  if (!read) return std::unexpected(read.error());
  return read->item;
}

}  // namespace ortval::modellkern::speicher
