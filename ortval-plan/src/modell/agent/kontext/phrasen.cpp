/*
 * Reads a move order in German or Italian by peeling known words off both ends of a normalised
 * copy until just a measure and a direction remain. German is tried first; when its opening verb
 * or its object does not fit, the whole normalised text goes to the Italian reader. Both languages
 * end in the same final step, which splits number, unit and direction and compares the kind named
 * with the kind selected. The views used on the way point into the normalised copy, while the
 * result holds its own strings.
 */
#include "ortval-plan/src/modell/agent/kontext/phrasen.hpp"

#include <unicode/uchar.h>

#include <array>
#include <optional>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::agent {
namespace {

using gebaeude::Kind;

// Trailing full stops and exclamation marks go, but a question mark stays for the question forms
// to remove. White space is held back as a pending gap and written as one space before the next
// character, so none is left at either end: "Schieb  dieses Fenster!" becomes "schieb dieses
// fenster".
std::string normalise(std::string_view text) {
  while (!text.empty() && (text.back() == '.' || text.back() == '!')) text.remove_suffix(1);
  // The root locale's mapping: under a Turkish default locale "DIESES" would lose its i.
  const std::string lower = grundlage::text::full_lower(text);
  std::string out;
  std::size_t i = 0;
  bool gap = false;
  while (i < lower.size()) {
    char32_t cp = 0;
    std::size_t n = grundlage::text::decode_utf8(lower, i, cp);
    // A byte that does not decode counts as one, so that the loop still moves on.
    if (n == 0) n = 1;
    if (grundlage::text::is_white_space(cp)) {
      gap = !out.empty();
    } else {
      if (gap) out += ' ';
      gap = false;
      out.append(lower, i, n);
    }
    i += n;
  }
  return out;
}

// On a mismatch the view stays as it was, so optional words can be tried one after another with
// the result ignored.
bool take_prefix(std::string_view& t, std::string_view p) {
  if (!t.starts_with(p)) return false;
  t.remove_prefix(p.size());
  return true;
}
bool take_suffix(std::string_view& t, std::string_view s) {
  if (!t.ends_with(s)) return false;
  t.remove_suffix(s.size());
  return true;
}

struct Phrase {
  std::string_view text;
  Kind kind;
};

std::optional<Kind> take_object(std::string_view& t, const Phrase* phrases, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (take_prefix(t, phrases[i].text)) return phrases[i].kind;
  return std::nullopt;
}

// Each phrase ends in a space, so it matches whole words and leaves the next word at the front.
// Entries must be lower case, since they are compared with normalised text.
constexpr std::array<Phrase, 8> german_objects{{{"dieses fenster ", Kind::window},
                                                {"das gewählte fenster ", Kind::window},
                                                {"das markierte fenster ", Kind::window},
                                                {"das ausgewählte fenster ", Kind::window},
                                                {"diese tür ", Kind::door},
                                                {"die gewählte tür ", Kind::door},
                                                {"die markierte tür ", Kind::door},
                                                {"die ausgewählte tür ", Kind::door}}};
constexpr std::array<Phrase, 6> italian_objects{{{"questa finestra ", Kind::window},
                                                 {"la finestra selezionata ", Kind::window},
                                                 {"la finestra evidenziata ", Kind::window},
                                                 {"questa porta ", Kind::door},
                                                 {"la porta selezionata ", Kind::door},
                                                 {"la porta evidenziata ", Kind::door}}};
// The matched string is handed on in the order and compared exactly with the direction table of
// the reply check, so a new phrase needs an entry there too.
constexpr std::array<std::string_view, 4> german_directions{
    "nach rechts", "nach links", "nach oben", "nach unten"};
constexpr std::array<std::string_view, 6> italian_directions{
    "verso destra", "verso sinistra", "a destra", "a sinistra", "in alto", "in basso"};

struct Unit {
  std::string_view word, unit;
};
constexpr std::array<Unit, 15> units{{{"m", "m"},
                                      {"meter", "m"},
                                      {"metern", "m"},
                                      {"metro", "m"},
                                      {"metri", "m"},
                                      {"mm", "mm"},
                                      {"millimeter", "mm"},
                                      {"millimetern", "mm"},
                                      {"millimetro", "mm"},
                                      {"millimetri", "mm"},
                                      {"cm", "cm"},
                                      {"zentimeter", "cm"},
                                      {"zentimetern", "cm"},
                                      {"centimetro", "cm"},
                                      {"centimetri", "cm"}}};

// Sets n to the byte length of the character at i whether or not it is a letter, so the caller can
// step over it. Setting bit 0x20 folds A–Z onto a–z.
bool is_letter_at(std::string_view t, std::size_t i, std::size_t& n) {
  char32_t cp = 0;
  n = grundlage::text::decode_utf8(t, i, cp);
  if (n == 0) n = 1;
  return (cp < 0x80 && ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z')) ||
         (cp >= 0x80 && u_isalpha(static_cast<UChar32>(cp)));
}

template <std::size_t N>
OpeningOrderReading measure_and_direction(std::string_view r,
                                          const std::array<std::string_view, N>& directions, Kind kind,
                                          const gebaeude::Item& selected) {
  std::string_view direction;
  for (std::string_view d : directions) {
    // The size test guards the index, and the required space keeps the match to whole words; that
    // space is cut off below together with the direction.
    if (r.size() > d.size() && r.ends_with(d) && r[r.size() - d.size() - 1] == ' ') {
      direction = d;
      break;
    }
  }
  if (direction.empty()) return NotRecognised{};
  std::string_view measure = r.substr(0, r.size() - direction.size() - 1);
  // The first letter separates number from unit, so "20cm" and "20 cm" read alike. "2,5 m nach
  // links" gives the parts "2,5 " and "m", and then the number "2.5".
  std::size_t i = 0, n = 0;
  while (i < measure.size() && !is_letter_at(measure, i, n)) i += n;
  std::string_view number_part = measure.substr(0, i), word = measure.substr(i);
  std::string_view unit;
  for (const Unit& u : units)
    if (word == u.word) unit = u.unit;
  if (unit.empty()) return NotRecognised{};
  if (number_part.ends_with(' ')) number_part.remove_suffix(1);
  std::string number(number_part);
  for (char& c : number)
    if (c == ',') c = '.';
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // A sign or a point at either end is refused here, as in "-3" or ".5".
  if (number.empty() || !digit(number.front()) || !digit(number.back())) return NotRecognised{};
  int points = 0;
  for (char c : number) {
    if (c == '.')
      ++points;
    else if (!digit(c))
      return NotRecognised{};
  }
  // "1.000,5" has become "1.000.5" by now and is refused for its two points.
  if (points > 1) return NotRecognised{};
  // Compared last, so the mismatch message is given just for an order that was otherwise read in
  // full.
  if (kind != selected.kind) return grundlage::Message{std::string(opening_mismatch_text)};
  return OpeningMoveOrder{std::string(direction), number, std::string(unit), selected.id};
}

OpeningOrderReading italian(std::string_view t, const gebaeude::Item& selected) {
  take_suffix(t, ". usa move");
  if (!take_prefix(t, "per favore, ")) take_prefix(t, "per favore ");
  if (take_prefix(t, "puoi ") || take_prefix(t, "potresti ")) {
    take_suffix(t, "?");
    if (!take_prefix(t, "spostare ") && !take_prefix(t, "per favore spostare ")) return NotRecognised{};
  } else if (!take_prefix(t, "sposta, per favore, ") && !take_prefix(t, "sposta ")) {
    return NotRecognised{};
  }
  if (!take_suffix(t, ", per favore")) take_suffix(t, " per favore");
  take_prefix(t, "per favore ");
  if (!take_prefix(t, "soltanto ")) take_prefix(t, "solo ");
  auto kind = take_object(t, italian_objects.data(), italian_objects.size());
  // The "di " before the measure is required, whereas the German reader accepts a missing "um ".
  if (!kind || !take_prefix(t, "di ")) return NotRecognised{};
  return measure_and_direction(t, italian_directions, *kind, selected);
}

OpeningOrderReading german_tail(std::string_view t, std::string_view whole, const gebaeude::Item& selected) {
  take_prefix(t, "bitte ");
  take_prefix(t, "nur ");
  auto kind = take_object(t, german_objects.data(), german_objects.size());
  if (!kind) return italian(whole, selected);
  take_prefix(t, "bitte ");
  take_prefix(t, "um ");
  return measure_and_direction(t, german_directions, *kind, selected);
}

}  // namespace

OpeningOrderReading read_opening_order(const gebaeude::Item& selected, std::string_view trimmed_order) {
  // Counted in bytes, before the text is copied and lower-cased.
  if (trimmed_order.size() > 320) return NotRecognised{};
  const std::string normal = normalise(trimmed_order);
  const std::string_view whole = normal;
  std::string_view t = whole;
  take_suffix(t, ". nutze move");
  if (t.size() > 9 && (take_prefix(t, "kannst du ") || take_prefix(t, "könntest du "))) {
    // The endings come off from the outside in: for "… nach rechts verschieben, bitte?" first the
    // question mark, then the "bitte", then the verb. In another order the inner ones would not be
    // at the end yet.
    take_suffix(t, "?");
    if (!take_suffix(t, ", bitte")) take_suffix(t, " bitte");
    if (!take_suffix(t, " verschieben") && !take_suffix(t, " schieben")) return italian(whole, selected);
    return german_tail(t, whole, selected);
  }
  // The command form: the question's suffix stays, as the command keeps no question mark.
  t = whole;
  take_suffix(t, ". nutze move");
  if (!take_prefix(t, "bitte ")) take_prefix(t, "bitte, ");
  if (!take_prefix(t, "verschiebe ") && !take_prefix(t, "schiebe ") && !take_prefix(t, "schieb "))
    return italian(whole, selected);
  return german_tail(t, whole, selected);
}

}  // namespace ortval::agent
