/*
 * Lower-cases a text, then makes one replacement pass per table row, each over the result of the
 * pass before.
 */
#include "ortval-plan/src/daten/einstieg/suche.hpp"

#include <array>
#include <utility>

#include "Grundlage/text/plain_text.hpp"

namespace ortval::einstieg {

std::string normalize_search_text(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> swaps{
      {{"strg", "ctrl"}, {"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"}, {"ß", "ss"}, {"+", ""}}};
  // The table holds lower-case forms only, so lowering comes first; "STRG" would otherwise pass
  // through without becoming "ctrl".
  std::string s = grundlage::text::full_lower(text);
  for (const auto& [from, to] : swaps) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
      if (std::string_view(s).substr(i, from.size()) == from) {
        out += to;
        i += from.size();
      } else {
        out += s[i++];
      }
    }
    s = std::move(out);
  }
  return s;
}

}  // namespace ortval::einstieg
