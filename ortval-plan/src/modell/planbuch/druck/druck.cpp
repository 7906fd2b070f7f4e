/*
 * Fingerprints the plan state by hashing the JSON of drawing, project book and sheets together,
 * and builds the message shown when a project cannot be reopened.
 */
#include "ortval-plan/src/modell/planbuch/druck/druck.hpp"

#include <cmath>
#include <cstdio>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

namespace ortval::planbuch {

std::optional<std::string> plan_book_state_digest(const gebaeude::Doc& drawing, const projekt::Book& book,
                                                  const Sheets& sheets) {
  auto d = grundlage::json::write(drawing);
  std::string b;
  auto written = projekt::write_project_book(book, b);
  auto s = grundlage::json::write(sheets);
  if (!d || !written || !s) return std::nullopt;
  // Brackets and commas join the three parts into one JSON array. Their order is part of the
  // digest, so swapping two would change the fingerprint of an unchanged state.
  return grundlage::hashing::sha256_hex("[" + *d + "," + b + "," + *s + "]");
}

std::string reopen_failed_message(std::string_view cause) {
  return "Projektstand lässt sich nicht erneut öffnen. " + std::string(cause);
}

}  // namespace ortval::planbuch
