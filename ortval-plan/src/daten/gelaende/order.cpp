/*
 * Turns a typed German or Italian earthworks order into a plane and a flag for equal cut and fill,
 * and reads the single number fields of the same window. The order is trimmed, lowered and
 * normalised into a list of words; one cursor then runs through that list, first past a head
 * phrase, then past two slope clauses. The result starts as a copy of the checked starting plane,
 * and the words replace its height and slopes. Orders and fields share one number reader, so they
 * accept the same decimal forms. The recognition test looks at the first words only, so an order
 * can pass it and still be refused by the parser.
 */
#include "ortval-plan/src/daten/gelaende/order.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/gelaende/work.hpp"

namespace ortval::gelaende {
namespace {
namespace text = grundlage::text;
using grundlage::fail;
using Words = std::vector<std::string>;

constexpr const char* kForm =
    "Zielhöhe in Metern oder gleiche Erdmengen und beide Neigungen X und Y in Prozent angeben.";

// An undecodable byte becomes U+FFFD and counts as one byte, so the position advances on any input
// and the loop ends.
std::vector<char32_t> code_points_of(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t cp;
    std::size_t n = text::decode_utf8(s, pos, cp);
    if (n == 0) {
      cp = 0xFFFD;
      n = 1;
    }
    out.push_back(cp);
    pos += n;
  }
  return out;
}

// Trimmed of white space at both ends.
std::string_view trimmed(std::string_view s) {
  // The bounds start crossed, so text of white space alone yields an empty view. For " ab " they
  // end at a = 1 and b = 3. Undecodable bytes count as content and stay in the result.
  std::size_t a = s.size(), b = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t cp;
    std::size_t n = text::decode_utf8(s, pos, cp);
    if (n == 0 || !text::is_white_space(cp)) {
      a = std::min(a, pos);
      b = pos + std::max<std::size_t>(n, 1);
    }
    pos += std::max<std::size_t>(n, 1);
  }
  return a < b ? s.substr(a, b - a) : std::string_view{};
}

// Tab to carriage return and U+0085 are let through, so an order may span several lines; other
// control characters are refused.
bool order_characters_allowed(std::string_view s) {
  for (char32_t cp : code_points_of(s))
    if (text::is_control_character(cp) && !(cp >= 0x09 && cp <= 0x0D) && cp != 0x85) return false;
  // Needed besides the loop, which sees a broken byte only as U+FFFD and would let it pass.
  return text::valid_utf8(s);
}

// A copy of the text with both characters replaced by a blank.
std::string blank_separators(std::string_view s, char a, char b) {
  std::string out(s);
  for (char& c : out)
    if (c == a || c == b) c = ' ';
  return out;
}

// The next word from `pos` on, split at white space, trailing commas cut; words that become empty are
// skipped. None at the end of the text.
std::optional<std::string> next_order_token(std::string_view s, std::size_t& pos) {
  while (pos < s.size()) {
    std::string word;
    for (; pos < s.size();) {
      char32_t cp;
      std::size_t n = text::decode_utf8(s, pos, cp);
      if (n == 0) cp = 0xFFFD, n = 1;
      if (text::is_white_space(cp)) {
        pos += n;
        // White space before a word is skipped; after at least one character it ends the word,
        // with the position already past it.
        if (word.empty()) continue;
        break;
      }
      word.append(s.substr(pos, n));
      pos += n;
    }
    while (!word.empty() && word.back() == ',') word.pop_back();
    // A word made of commas alone is empty by now, so the outer loop goes on: "x , 2" gives "x"
    // and "2".
    if (!word.empty()) return word;
  }
  return std::nullopt;
}

// Lower case, minus signs and percent signs normalised, ";" and ":" blanked, split into words.
Words words_of(std::string_view task) {
  while (!task.empty() && (task.back() == '.' || task.back() == '!')) task.remove_suffix(1);
  std::string spaced;
  for (char32_t cp : code_points_of(text::full_lower(task))) {
    // The typographic minus U+2212 becomes the ASCII sign that number_of accepts, and a percent
    // sign is set apart as a word of its own. "X: 2%, Y: −1%" thus ends as x, 2, %, y, -1, %.
    if (cp == 0x2212)
      spaced += '-';
    else if (cp == '%')
      spaced += " % ";
    else
      text::append_utf8(spaced, cp);
  }
  const std::string blanked = blank_separators(spaced, ';', ':');
  Words out;
  std::size_t pos = 0;
  while (auto word = next_order_token(blanked, pos)) out.push_back(std::move(*word));
  return out;
}

grundlage::Result<double> number_of(const std::string& w) {
  // Checked ahead of the conversion to give its own message; it also keeps out exponents and words
  // such as "inf" and "nan", which from_chars could otherwise meet.
  for (char c : w)
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ','))
      return fail("Dezimalzahl ohne Tausendertrennzeichen eingeben.");
  // Comma and point both serve as the decimal mark. "235,4" gives 235.4, while "1.234,5" becomes
  // "1.234.5" and fails below because the conversion stops at the second point.
  std::string s = w;
  for (char& c : s)
    if (c == ',') c = '.';
  // std::from_chars takes a leading minus but no plus, so a single plus is cut off first.
  std::string_view digits = s;
  // One sign at most: "+-5" is no number, though a plus taken off in front of it would leave one.
  if (digits.starts_with('+') && !digits.starts_with("+-")) digits.remove_prefix(1);
  double v = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::fixed);
  // The conversion must use up the whole word, so "5-" is refused although it starts with a
  // number. The limit of 100000 is inclusive on both sides.
  if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size() ||
      !(std::fabs(v) <= 100000))
    return fail("Wert und Einheit prüfen.");
  return v;
}

bool is_one_of(const std::string& w, std::initializer_list<std::string_view> list) {
  for (std::string_view x : list)
    if (w == x) return true;
  return false;
}

// The phrase's words at the cursor, compared word by word: the cursor moves past them on a match and stays
// where it was otherwise.
bool match_phrase(const Words& w, std::size_t& cursor, std::string_view phrase) {
  // Works on a copy of the cursor, so a phrase that fails halfway leaves the caller's position
  // alone and the next phrase can be tried from the same word.
  std::size_t k = cursor;
  while (!phrase.empty()) {
    std::size_t space = phrase.find(' ');
    std::string_view part = phrase.substr(0, space);
    if (k >= w.size() || w[k] != part) return false;
    ++k;
    phrase = space == std::string_view::npos ? std::string_view{} : phrase.substr(space + 1);
  }
  cursor = k;
  return true;
}

}  // namespace

// "Planum auf 235,4 m, X 2 %, Y -1 %" sets z to 235.4, sx to 2 and sy to -1; x and y stay those of
// the starting plane.
grundlage::Result<OrderPlane> parse_earthworks_order(std::string_view order, const Grade& initial) {
  if (auto ok = check_grade(initial); !ok) return std::unexpected(ok.error());
  OrderPlane out;
  out.task = std::string(trimmed(order));
  // The limit counts bytes after trimming, so an umlaut takes two of the 720.
  if (out.task.size() > 720 || !order_characters_allowed(out.task))
    return fail("Einen kurzen Geländeauftrag eingeben.");
  const Words w = words_of(out.task);
  out.plane = initial;

  std::size_t i = 0;
  // Set by the first matching head; the remaining phrases are then skipped. An equal-balance head
  // sets the flag and leaves the starting height in place.
  bool head = false;
  for (std::string_view p : {"plane gelände mit gleicher erdmenge",
                             "plane gelände mit gleichen erdmengen",
                             "gleiche erdmengen",
                             "compensa sterri e riporti",
                             "pianifica terreno in pareggio"})
    if (!head && match_phrase(w, i, p)) head = out.balance = true;
  for (std::string_view p : {"plane gelände auf", "planum auf", "pianifica terreno a"})
    if (!head && match_phrase(w, i, p)) {
      head = true;
      if (i >= w.size()) return fail(kForm);
      // The unit must be a word of its own: "235,4 m" is read, "235,4m" is refused by number_of
      // because of the letter.
      auto z = number_of(w[i++]);
      if (!z) return std::unexpected(z.error());
      if (i >= w.size() || !is_one_of(w[i++], {"m", "meter", "metri"})) return fail(kForm);
      out.plane.z = *z;
    }
  if (!head) return fail(kForm);

  // Slope clauses: an axis letter, optionally after a connector, an optional negative word, the number and
  // a percent word. Anything else ends the clauses.
  std::array<bool, 2> given{};
  int slopes = 0;
  while (i < w.size()) {
    std::string axis;
    // "e" is one letter long but is the Italian connector, so it must not be taken for an axis
    // here.
    if (w[i].size() == 1 && w[i] != "e") {
      axis = w[i++];
    } else if (is_one_of(w[i], {"mit", "und", "con", "e"})) {
      if (i + 1 >= w.size() || w[i + 1].size() != 1) break;
      axis = w[i + 1];
      i += 2;
    } else {
      break;
    }
    if (axis != "x" && axis != "y") break;
    const std::size_t a = axis == "x" ? 0 : 1;
    // The mark is set only once a clause is complete. The two axes may come in either order.
    if (given[a]) return fail("X und Y jeweils einmal angeben.");
    if (i >= w.size()) return fail(kForm);
    bool negate = false;
    if (is_one_of(w[i], {"minus", "meno"})) {
      negate = true;
      if (++i >= w.size()) return fail(kForm);
    }
    auto slope = number_of(w[i++]);
    if (!slope) return std::unexpected(slope.error());
    // A missing percent word leaves the loop and ends in the general form message below.
    if (i >= w.size() || !is_one_of(w[i], {"%", "prozent", "percento"})) break;
    ++i;
    given[a] = true;
    (a == 0 ? out.plane.sx : out.plane.sy) = negate ? -*slope : *slope;
    // The only successful way out: both slopes are read and no word is left over.
    if (++slopes == 2) {
      if (i < w.size()) return fail("Zusätzliche Anweisung unklar. Nur das Planum angeben.");
      return out;
    }
  }
  // Reached when the clauses end before both slopes are given, as in "Planum auf 235 m, X 2 %".
  return fail(kForm);
}

// The word clean-up for orders does not run here, so a percent sign, an inner blank or the
// typographic minus makes the field fail.
grundlage::Result<double> parse_decimal_value(std::string_view value) {
  const std::string_view t = trimmed(value);
  if (t.empty()) return fail("Dezimalzahl ohne Tausendertrennzeichen eingeben.");
  return number_of(std::string(t));
}

std::array<grundlage::Result<double>, 5> parse_grade_fields(const std::array<std::string_view, 5>& fields) {
  return {parse_decimal_value(fields[0]),
          parse_decimal_value(fields[1]),
          parse_decimal_value(fields[2]),
          parse_decimal_value(fields[3]),
          parse_decimal_value(fields[4])};
}

bool is_earthworks_order(std::string_view order) {
  const std::string lower = text::full_lower(trimmed(order));
  for (std::string_view head :
       {"plane gelände", "planum", "gleiche erdmengen", "pianifica terreno", "compensa sterri"}) {
    if (lower == head) return true;
    // White space must follow the head, so "planum auf" is recognised and "planumsatz" is not. The
    // size test keeps the decoding inside the text.
    if (lower.starts_with(head) && lower.size() > head.size()) {
      char32_t cp;
      if (text::decode_utf8(lower, head.size(), cp) != 0 && text::is_white_space(cp)) return true;
    }
  }
  return false;
}

}  // namespace ortval::gelaende
