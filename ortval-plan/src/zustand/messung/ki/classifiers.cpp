/*
 * Decides for a free-text order in German or Italian whether it belongs to a certain feature. Some
 * tests compare whole words, some look only at the start of the text or search for substrings, and
 * others hand the text to the feature's own parser. The functions keep no state of their own, so
 * they can be called in any order; where several could accept a text, the caller's order decides.
 */
#include "ortval-plan/src/zustand/messung/ki/classifiers.hpp"

#include <algorithm>
#include <initializer_list>

#include "Grundlage/text/order_words.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/gelaende/order.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/daten/profilbau/auftrag/auftrag.hpp"
#include "ortval-plan/src/modell/greifen/auftrag.hpp"
#include "ortval-plan/src/modell/greifen/zeichen.hpp"
#include "ortval-plan/src/zustand/journal/versatz/sprache/order.hpp"
#include "ortval-plan/src/zustand/umformen/auftrag.hpp"

namespace ortval::kontrolle {
namespace {

bool any_of(std::string_view w, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

// Finds parts of words too, unlike any_of: "ansicht" is also found inside "vorderansicht".
bool contains_any(std::string_view text, std::initializer_list<std::string_view> list) {
  return std::any_of(list.begin(), list.end(), [&](std::string_view w) { return text.find(w) != text.npos; });
}

// Expects a lower-cased whole word: "Tür" has to pass through letter_words first, and "türen" does
// not match.
bool is_opening_word(std::string_view w) {
  return any_of(w,
                {"tür",
                 "sturz",
                 "porta",
                 "soglia",
                 "fenster",
                 "schwelle",
                 "finestra",
                 "öffnung",
                 "brüstung",
                 "bruestung",
                 "parapetto"});
}

std::string trimmed_lower(std::string_view text) {
  return grundlage::text::full_lower(grundlage::text::trim_white_space(text));
}

// The first piece of the text split at white space, lower-cased.
std::string first_word(std::string_view text) {
  std::string_view t = grundlage::text::trim_white_space(text);
  std::size_t end = 0;
  while (end < t.size()) {
    char32_t c{};
    std::size_t n = grundlage::text::decode_utf8(t, end, c);
    // A decoded length of 0 must end the loop, as `end` would otherwise stop advancing.
    if (n == 0 || grundlage::text::is_white_space(c)) break;
    end += n;
  }
  return grundlage::text::full_lower(t.substr(0, end));
}

}  // namespace

// "Tür 90cm" gives "tür" and "cm": digits and blanks only separate and never form a word, so no
// entry is empty.
std::vector<std::string> letter_words(std::string_view text) {
  const std::string lower = grundlage::text::full_lower(text);
  std::vector<std::string> words;
  std::string current;
  for (std::size_t i = 0; i < lower.size();) {
    auto [c, n] = greifen::decode(lower, i);
    // Unicode's alphabetic property: a symbol, emoji or digit of another script separates words.
    if (grundlage::text::is_order_letter(c)) {
      current.append(lower, i, n);
    } else if (!current.empty()) {
      words.push_back(std::move(current));
      // A moved-from string has an unspecified value; clear() makes it empty again for the next
      // word.
      current.clear();
    }
    i += n;
  }
  // A word that reaches the end of the text has no separator after it and is added here.
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

// The two words may stand in any order and at any distance. The first measure word settles the
// answer, since a further one would lead to the same search.
bool is_opening_measure_order(std::string_view text) {
  const std::vector<std::string> words = letter_words(text);
  for (const std::string& w : words)
    if (greifen::classify_measure_word(w, false)) return std::ranges::any_of(words, is_opening_word);
  return false;
}

// The first transform verb decides. The excluded words are searched in the whole text and inside
// longer words, so "projektion" also rules the order out through "projekt".
bool is_transform_order(std::string_view text) {
  for (const std::string& w : letter_words(text))
    if (umformen::classify_order_verb(w))
      return !contains_any(grundlage::text::full_lower(text),
                           {"profil",
                            "kamera",
                            "ansicht",
                            "schnittbox",
                            "videocamera",
                            "vista",
                            "sichtfeld",
                            "grundriss",
                            "bildschirm",
                            "planblatt",
                            "datei",
                            "projekt"});
  return false;
}

bool is_grading_order(std::string_view text) {
  return gelaende::is_earthworks_order(text);
}

bool is_profile_body_order(std::string_view text) {
  return profilbau::profile_body_form_word(first_word(text)).has_value();
}

// The blank after "rechteck" keeps "rechtecke" out, and the placement needs blanks on both sides:
// " ab x 2" counts, " ab x2" does not.
bool is_profile_sketch_order(std::string_view text) {
  const std::string t = trimmed_lower(text);
  bool head =
      profil::is_extension_command(text) || t.starts_with("rechteck ") || t.starts_with("rettangolo ");
  return head && contains_any(t, {" ab x ", " da x "});
}

// The limit counts bytes, not characters, so an "ü" in UTF-8 uses two. It is tested first, which
// keeps the parser away from longer texts.
bool is_opening_move_order_checked(std::string_view text) {
  return text.size() <= journal::max_order_bytes && journal::is_opening_move_order(text);
}

}  // namespace ortval::kontrolle
