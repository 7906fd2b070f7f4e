/*
 * Turns a short German or Italian order text into changed measures of a profile body's form. The
 * text is scanned into numbered measures, each with the words before it; an assignment then names,
 * for each measure key, the number of the measure that sets it, and applying it writes the values
 * into a copy of the form. The assignment comes from key words here or is supplied with an origin
 * that names a model. Both kinds pass the same verification, which replays the text against the
 * stored original form and compares the outcome.
 */
#include "ortval-plan/src/daten/profilbau/auftrag/auftrag.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"

namespace ortval::profilbau {
namespace {

using grundlage::fail;

// M1 answers text that cannot be read, M2 a limit on count or size, M3 a refused word, M4 a stored
// origin that its own text does not reproduce.
constexpr const char* M1 = "Maße mit mm und Winkel in Grad angeben. Der Beispieltext zeigt die Reihenfolge.";
constexpr const char* M2 = "Zu viele oder zu große Maßangaben.";
constexpr const char* M3 =
    "Nur positive oder mit Vorzeichen bezifferte Maße eingeben. Andere Aufgaben getrennt bearbeiten.";
constexpr const char* M4 = "Der Auftrag stimmt nicht mit den gespeicherten Maßen überein.";

// One of these words anywhere outside a unit position refuses the whole order. Spelled-out signs
// are here because "minus 50 mm" would otherwise be read as +50. Entries must be lower case, since
// the text is lowered before the lookup.
constexpr std::string_view kRefused[] = {"m",        "mm",       "cm",        "non",      "nein",
                                         "meno",     "plus",     "più",       "grad",     "nicht",
                                         "invia",    "minus",    "gradi",     "senden",   "delete",
                                         "lösche",   "abbruch",  "rimuovi",   "löschen",  "loeschen",
                                         "entferne", "cancella", "entfernen", "abreißen", "verschicken"};
// The only words allowed after the last measure, as in "Höhe 300 mm setzen".
constexpr std::string_view kClosing[] = {
    "sein", "hoch", "bitte", "liegen", "setzen", "betragen", "spostare", "verschieben"};
// Dropped before the key word lookup, so "Achse x 50 mm" still leaves the single word "x".
constexpr std::string_view kFillers[] = {"e", "mit", "und", "con", "asse", "achse"};

struct KeyWord {
  std::string_view word;
  std::size_t key;
};
// The index is the position in an assignment, the column of kAccepts and the key field_of takes;
// all three must stay in step. Keys 5 and 6 are the angles.
constexpr KeyWord kKeyWords[] = {{"uk", 0},
                                 {"base", 0},
                                 {"quota", 0},
                                 {"unterkante", 0},
                                 {"höhe", 1},
                                 {"hoehe", 1},
                                 {"altezza", 1},
                                 {"x", 2},
                                 {"y", 3},
                                 {"raggio", 4},
                                 {"innenradius", 4},
                                 {"start", 5},
                                 {"inizio", 5},
                                 {"startwinkel", 5},
                                 {"winkel", 6},
                                 {"angolo", 6},
                                 {"drehwinkel", 6},
                                 {"scarto", 7},
                                 {"versatz", 7}};
struct KindWord {
  std::string_view word;
  std::size_t kind;
};
// The kind is compared with the index of the form's motion variant, so these numbers must follow
// the order of its alternatives.
constexpr KindWord kKindWords[] = {{"extrusion", 0},
                                   {"estrusione", 0},
                                   {"drehung", 1},
                                   {"rotazione", 1},
                                   {"profilführung", 2},
                                   {"guida", 2}};

// Keys each kind accepts, by key index.
constexpr bool kAccepts[3][8] = {
    {true, true, true, true, false, false, false, false},
    {true, false, true, true, true, true, true, false},
    {true, false, false, false, false, false, false, true},
};

template <std::size_t N>
bool among(const std::string_view (&list)[N], std::string_view w) {
  return std::ranges::find(list, w) != std::end(list);
}

std::optional<std::size_t> key_of(std::string_view w) {
  for (const auto& k : kKeyWords)
    if (k.word == w) return k.key;
  return std::nullopt;
}

// Comma and dot inside a number never get here: the number scan takes them when a digit follows.
bool is_separator(char32_t cp) {
  return cp == ',' || cp == '.' || cp == ':' || cp == ';' || grundlage::text::is_white_space(cp);
}

// Tab to carriage return (9 to 13) and next line (133) pass, as they count as white space.
bool refused_control(char32_t cp) {
  return cp <= 8 || (cp >= 14 && cp <= 31) || (cp >= 127 && cp <= 159 && cp != 133);
}

// Points into the given form, so the result holds only while its motion keeps the same
// alternative. A key the motion does not have gives null; kAccepts must therefore allow no more
// than is handled here.
double* field_of(geometriekern::Form& f, std::size_t key) {
  if (key == 0) return &f.base;
  if (auto* e = std::get_if<geometriekern::Extrude>(&f.motion)) {
    if (key == 1) return &e->height;
    if (key == 2) return &e->offset.x;
    if (key == 3) return &e->offset.y;
  }
  if (auto* r = std::get_if<geometriekern::Revolve>(&f.motion)) {
    if (key == 2) return &r->axis.x;
    if (key == 3) return &r->axis.y;
    if (key == 4) return &r->inner;
    if (key == 5) return &r->start;
    if (key == 6) return &r->angle;
  }
  if (auto* s = std::get_if<geometriekern::Sweep>(&f.motion))
    if (key == 7) return &s->offset;
  return nullptr;
}

}  // namespace

grundlage::Result<std::vector<OrderMeasure>> extract_numbered_measures(std::string_view raw) {
  namespace text = grundlage::text;
  // The limit counts bytes, not characters, and the encoding is checked before anything is
  // decoded.
  if (raw.size() > 2048 || text::trim_white_space(raw).empty() || !text::valid_utf8(raw)) return fail(M1);
  for (std::size_t pos = 0; pos < raw.size();) {
    char32_t cp{};
    const std::size_t n = text::decode_utf8(raw, pos, cp);
    if (n == 0 || refused_control(cp)) return fail(M1);
    pos += n;
  }
  std::string s = text::full_lower(raw);
  // The typographic minus takes three bytes in UTF-8; as a plain hyphen it is read by the sign
  // check and by from_chars.
  for (std::size_t at; (at = s.find("\u2212")) != std::string::npos;) s.replace(at, 3, "-");

  std::vector<OrderMeasure> out;
  // Words seen since the last measure; they belong to the next one.
  std::vector<std::string> pending;
  std::size_t pos = 0;
  auto peek = [&](std::size_t p, char32_t& cp) { return p < s.size() ? text::decode_utf8(s, p, cp) : 0; };
  while (pos < s.size()) {
    char32_t cp{};
    std::size_t n = peek(pos, cp);
    if (is_separator(cp)) {
      pos += n;
      continue;
    }
    if (is_order_letter(cp)) {
      const std::size_t begin = pos;
      while (pos < s.size() && (n = peek(pos, cp)) && is_order_letter(cp)) pos += n;
      std::string word = s.substr(begin, pos - begin);
      if (among(kRefused, word)) return fail(M3);
      pending.push_back(std::move(word));
      continue;
    }
    // Whatever is neither separator nor letter must start a number. A sign has to touch its
    // digits, so "- 5 mm" is refused.
    const std::size_t begin = pos;
    if (s[pos] == '+' || s[pos] == '-') ++pos;
    auto digit = [&](std::size_t p) { return p < s.size() && s[p] >= '0' && s[p] <= '9'; };
    if (!digit(pos)) return fail(M1);
    while (digit(pos)) ++pos;
    // Comma and dot are both decimal marks and there is no digit grouping: "250,5" gives 250.5 and
    // "1.500" gives 1.5. A mark without a digit after it is left in place and then fails the unit
    // check.
    if (pos < s.size() && (s[pos] == '.' || s[pos] == ',') && digit(pos + 1)) {
      ++pos;
      while (digit(pos)) ++pos;
    }
    std::string number = s.substr(begin, pos - begin);
    std::ranges::replace(number, ',', '.');
    // from_chars accepts a leading minus but no plus, so the plus is skipped.
    const char* first = number.data() + (number[0] == '+' ? 1 : 0);
    double value{};
    const auto [end, ec] = std::from_chars(first, number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) return fail(M2);
    if (ec != std::errc{} || end != number.data() + number.size()) return fail(M1);
    if (!std::isfinite(value) || std::abs(value) > 1e9 || out.size() >= kMaxOrderMeasures) return fail(M2);
    while (pos < s.size() && (n = peek(pos, cp)) && text::is_white_space(cp)) pos += n;
    const std::string_view rest = std::string_view(s).substr(pos);
    std::size_t unit = 0;
    bool angle = false;
    // The unit is compulsory, and its length is in bytes, hence 2 for the degree sign. "gradi"
    // must be tested before "grad", or its last letter would be left over and refuse the measure.
    if (rest.size() >= 10 && (rest.starts_with("millimeter") || rest.starts_with("millimetri"))) {
      unit = 10;
    } else if (rest.starts_with("mm")) {
      unit = 2;
    } else if (rest.starts_with("gradi")) {
      unit = 5, angle = true;
    } else if (rest.starts_with("grad")) {
      unit = 4, angle = true;
    } else if (rest.starts_with("\u00b0")) {
      unit = 2, angle = true;
    } else {
      return fail(M1);
    }
    pos += unit;
    // The unit must end at a separator or the end of the text, so "5 mmx" is refused.
    if (pos < s.size() && (!peek(pos, cp) || !is_separator(cp))) return fail(M1);
    out.push_back({std::move(pending), value, angle});
    // The words were moved out; clearing gives the next measure a defined empty list.
    pending.clear();
  }
  if (out.empty()) return fail(M1);
  for (const auto& w : pending)
    if (!among(kClosing, w)) return fail(M1);
  return out;
}

std::optional<std::size_t> profile_body_form_word(std::string_view word) {
  for (const auto& k : kKindWords)
    if (k.word == word) return k.kind;
  return std::nullopt;
}

// Each measure must be left with exactly one key word. For kind 0, "Extrusion Höhe 300 mm, x -50
// mm" gives key 1 the number 1 and key 2 the number 2, with 0 in the other places.
grundlage::Result<Assignment> assign_measures_by_keywords(std::string_view text, std::size_t kind) {
  auto measures = extract_numbered_measures(text);
  if (!measures) return std::unexpected(measures.error());
  Assignment numbers{};
  for (std::size_t i = 0; i < measures->size(); ++i) {
    std::vector<std::string> words = (*measures)[i].words;
    // The kind word is optional and counts only as the very first word; later it would be an
    // unknown word and fail the order.
    if (i == 0 && !words.empty())
      for (const auto& k : kKindWords)
        if (k.word == words.front()) {
          if (k.kind != kind) return fail("Zuerst das Verfahren aus dem Auftrag auswählen.");
          words.erase(words.begin());
          break;
        }
    std::erase_if(words, [](const std::string& w) { return among(kFillers, w); });
    const auto key = words.size() == 1 ? key_of(words.front()) : std::nullopt;
    if (!key) return fail(M1);
    if (numbers[*key] != 0) return fail("Jedes Maß nur einmal angeben.");
    numbers[*key] = static_cast<std::uint8_t>(i + 1);
  }
  return numbers;
}

grundlage::Result<geometriekern::Form> apply_measure_assignment(const geometriekern::Form& form,
                                                                std::string_view text,
                                                                const Assignment& numbers) {
  auto measures = extract_numbered_measures(text);
  if (!measures) return std::unexpected(measures.error());
  const std::size_t kind = form.motion.index();
  std::vector<bool> used(measures->size(), false);
  geometriekern::Form out = form;
  for (std::size_t key = 0; key < kMeasureKeys.size(); ++key) {
    // Numbers count from 1; 0 leaves the form's value as it is.
    const std::size_t p = numbers[key];
    if (p == 0) continue;
    if (p > measures->size() || !kAccepts[kind][key] || used[p - 1])
      return fail("Unvollständige oder doppelte Zuordnung der Maße.");
    used[p - 1] = true;
    const OrderMeasure& m = (*measures)[p - 1];
    if (m.angle != (key == 5 || key == 6))
      return fail("Die Einheiten des Auftrags stimmen nicht zum Verfahren.");
    std::optional<std::size_t> named;
    std::size_t named_count = 0;
    for (const auto& w : m.words)
      if (auto k = key_of(w)) named = k, ++named_count;
    // With exactly one key word before the measure, the assignment has to agree with it. With none
    // or several the text does not decide, and the assignment stands.
    if (named_count == 1 && *named != key) return fail("Die Zuordnung widerspricht einem benannten Maß.");
    *field_of(out, key) = m.angle ? m.value * 0.017453292519943295 : m.value / 1000;
  }
  // A measure that no key uses refuses the order, so nothing in the text is silently ignored.
  if (std::ranges::find(used, false) != used.end()) return fail("Mindestens ein Maß wurde ausgelassen.");
  if (out == form) return fail("Der Auftrag ändert kein Maß.");
  return out;
}

grundlage::Result<void> verify_body_origin(const profil::koerper::Origin& origin) {
  if (origin.model) {
    const std::string_view m = *origin.model;
    bool bad = grundlage::text::trim_white_space(m).empty() || m.size() > 200;
    for (unsigned char c : m) bad = bad || c < 32 || c == 127;
    bad = bad || !grundlage::text::is_plain_text(m, 200);
    if (bad) return fail("Modellkennung ungültig.");
  }
  Assignment numbers = origin.numbers;
  // When the key words can be read, they bind even an origin with a model. Only if they cannot
  // does a model's assignment count; without a model the origin is refused.
  if (auto typed = assign_measures_by_keywords(origin.task, origin.original.motion.index())) {
    if (*typed != origin.numbers) return fail(M4);
  } else if (!origin.model) {
    return fail(M4);
  }
  auto request = apply_measure_assignment(origin.original, origin.task, numbers);
  if (!request) return std::unexpected(request.error());
  // The replay must match the stored request exactly, without tolerance, so a change to the unit
  // conversion would refuse origins stored before it.
  if (!(*request == origin.request)) return fail(M4);
  return {};
}

grundlage::Result<profil::koerper::Origin> propose_body_from_keywords(std::string_view text,
                                                                      const geometriekern::Form& form) {
  auto numbers = assign_measures_by_keywords(text, form.motion.index());
  if (!numbers) return std::unexpected(numbers.error());
  auto request = apply_measure_assignment(form, text, *numbers);
  if (!request) return std::unexpected(request.error());
  profil::koerper::Origin origin{std::string(text), std::nullopt, form, *request, *numbers};
  // Runs the check for stored origins on the new one, so no proposal leaves here that it would
  // refuse.
  if (auto ok = verify_body_origin(origin); !ok) return std::unexpected(ok.error());
  return origin;
}

std::vector<std::string> number_measures_for_prompt(const std::vector<OrderMeasure>& measures) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < measures.size(); ++i) {
    char buf[64];
    // Fixed notation without a precision writes the shortest digits that read back to the same
    // value: 300 gives "1 = 300 mm".
    const auto r = std::to_chars(buf, buf + sizeof buf, measures[i].value, std::chars_format::fixed);
    out.push_back(std::to_string(i + 1) + " = " + std::string(buf, r.ptr) +
                  (measures[i].angle ? " Grad" : " mm"));
  }
  return out;
}

// Numbering continues after `start`: with 2, the first measure listed is "Nummer 3".
std::vector<std::string> list_link_measure_numbers(const std::vector<OrderMeasure>& measures,
                                                   std::size_t start) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < measures.size(); ++i)
    out.push_back("Nummer " + std::to_string(start + i + 1) + " = " +
                  profil::skizze::format_trimmed_decimal(measures[i].value, 6) + " mm");
  return out;
}

}  // namespace ortval::profilbau
