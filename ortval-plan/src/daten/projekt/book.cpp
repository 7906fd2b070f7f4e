/*
 * Gives the project document its copying, JSON and outline functions in one translation unit. Text
 * goes in and out through the JSON library's generic calls, while a Reader or Writer already
 * positioned inside a larger text uses the two record functions. The specialisations at the end
 * lead the library's own handling of a Book to those same two functions, so a nested document gets
 * the same form as a standalone one. The outline function flattens storeys, stairs and drawing
 * items into the plain lists from which identity slots are numbered.
 */
#include "ortval-plan/src/daten/projekt/book.hpp"

namespace ortval::projekt {

ausgabe::Meta missing_meta() {
  ausgabe::Meta m = ausgabe::sample_project_header();
  m.uid.clear();
  return m;
}

Book::Book() = default;
Book::Book(const Book&) = default;
Book::Book(Book&&) noexcept = default;
Book& Book::operator=(const Book&) = default;
Book& Book::operator=(Book&&) noexcept = default;
Book::~Book() = default;

Book default_book() {
  return Book{};
}

std::size_t active_storey(const Book& book) {
  return book.house ? std::size_t(book.house->active) : 0;
}

bool read_project_book(grundlage::json::Reader& r, Book& out) {
  // The record form is read directly: the specialised detail::read for a Book calls this function,
  // so going through it here would recurse without end. The writer below follows the same rule.
  return grundlage::json::read_record(r, out);
}

bool write_project_book(grundlage::json::Writer& w, const Book& book) {
  return grundlage::json::write_record(w, book);
}

grundlage::Result<Book> read_project_book(std::string_view text) {
  return grundlage::json::read<Book>(text);
}

grundlage::Result<void> write_project_book(const Book& book, std::string& out) {
  return grundlage::json::write_into(out, book, false);
}

grundlage::Result<void> write_project_book_indented(const Book& book, std::string& out) {
  return grundlage::json::write_into(out, book, true);
}

grundlage::Result<void> write_type_records(const typen::TypeBook& types, std::string& out) {
  return grundlage::json::write_into(out, types, false);
}
grundlage::Result<void> write_type_records(const typen::Definition& definition, std::string& out) {
  return grundlage::json::write_into(out, definition, false);
}
grundlage::Result<void> write_type_records(const typen::Link& link, std::string& out) {
  return grundlage::json::write_into(out, link, false);
}
grundlage::Result<void> write_type_records(const serie::Profile& profile, std::string& out) {
  return grundlage::json::write_into(out, profile, false);
}
grundlage::Result<void> write_type_records(const detail::Spec& spec, std::string& out) {
  return grundlage::json::write_into(out, spec, false);
}

identitaet::ModelOutline model_outline(const Book& book, std::span<const gebaeude::Item> working) {
  identitaet::ModelOutline out;
  auto add = [&](std::span<const gebaeude::Item> items) {
    for (const auto& it : items) out.items.push_back({it.id, it.kind});
  };
  // The working list comes first, then the stored plans in storey order. Nothing is deduplicated
  // here, so an item present in both is listed twice.
  add(working);
  if (const auto& h = book.house) {
    out.house = true;
    for (const auto& f : h->levels) {
      // One entry per storey, with or without a plan, so that the position in floor_finish stays
      // the storey's index.
      out.floor_finish.push_back(f.plate.finish > 0);
      if (f.plan) add(f.plan->items);
    }
    for (const auto& s : h->stairs) out.stairs.push_back(s.lower);
  }
  return out;
}

}  // namespace ortval::projekt

namespace grundlage::json::detail {
template <>
bool read<ortval::projekt::Book>(Reader& r, ortval::projekt::Book& out) {
  return ortval::projekt::read_project_book(r, out);
}
template <>
bool write<ortval::projekt::Book>(Writer& w, const ortval::projekt::Book& book) {
  return ortval::projekt::write_project_book(w, book);
}
// These definitions answer the extern template declarations in the header; without them, users of
// a Book's comparison, value form or debug text would fail to link.
template Value to_value<ortval::projekt::Book>(const ortval::projekt::Book&);
template bool equal<ortval::projekt::Book>(const ortval::projekt::Book&, const ortval::projekt::Book&);
template void debug<ortval::projekt::Book>(std::string&, const ortval::projekt::Book&);
}  // namespace grundlage::json::detail
