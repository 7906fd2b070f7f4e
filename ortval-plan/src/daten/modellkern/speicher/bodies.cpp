#include <optional>
#include <string_view>

#include "Grundlage/json/partial.hpp"
#include "ortval-plan/src/daten/modellkern/speicher/object_row.hpp"
#include "ortval-plan/src/daten/modellkern/speicher/project_row.hpp"
#include "ortval-plan/src/daten/projekt/envelope.hpp"

namespace ortval::modellkern::speicher {
namespace {

// Partial envelopes: only the house of the project body and only the item of an object body are read.
struct BookOnly {
  projekt::Part book;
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
}  // namespace ortval::modellkern::speicher

// The array form of a project body is [book, levels, other]: the document is its first element.
template <>
struct grundlage::json::codec<ortval::modellkern::speicher::BookOnly> {
  static bool read(Reader& r, ortval::modellkern::speicher::BookOnly& out) {
    constexpr std::size_t size = record<ortval::modellkern::speicher::Header>.size;
    r.skip_ws();
    if (r.p == r.end || *r.p != '[') return read_record(r, out);
    return read_element_at(
        r, size, 0, true, Expect::record("Header", size), [&] { return read_value(r, out.book); });
  }
  static bool write(Writer& w, const ortval::modellkern::speicher::BookOnly& v) { return write_record(w, v); }
};

namespace ortval::modellkern::speicher {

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
