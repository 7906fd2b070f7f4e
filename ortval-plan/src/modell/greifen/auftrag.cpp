/*
 * Turns the text of an opening order into a new size for the opening. parse_opening_order takes
 * the fixed phrases out first, then collects up to four measures, each with the words before it.
 * assign_positions_directly picks a field for each measure from those words; a model's answer can
 * supply the same Numbers instead. Both ways end in apply_opening_positions, which parses the text
 * again, checks the numbers against the words and computes the size. No parse result is kept
 * between calls, so task text, Numbers and prior size are enough to derive an order again.
 */
#include "ortval-plan/src/modell/greifen/auftrag.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "Grundlage/text/plain_text.hpp"
#include "ortval-plan/src/modell/greifen/lage.hpp"
#include "ortval-plan/src/modell/greifen/zeichen.hpp"

namespace ortval::greifen {
namespace {

using grundlage::fail;

constexpr std::string_view general =
    "Absolute Maße mit mm, cm oder m verwenden. Beispiel „Brüstung 1050 mm, Breite 2600 mm, Sturz fest“.";
constexpr std::string_view bad_length = "Maß in mm, cm oder m angeben.";

// Also decides what may follow a unit: a comma or blank after „mm“ ends the measure, a letter
// refuses the order.
bool is_separator(char32_t c) {
  return is_space(c) || c == ',' || c == '.' || c == ':' || c == ';';
}

std::string normalise(std::string_view text) {
  return normalise_order_text(text);
}

bool is_one_of(std::string_view w, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

// One of these words refuses the whole order, because measures are read as absolute: without „um“
// in the list, „Breite um 50 mm“ would set the width to 50 mm. Words are compared whole, so an
// inflected form needs its own entry. The units stand here to catch one that has no number before
// it.
const std::initializer_list<std::string_view> rejected = {
    "m",           "mm",         "cm",        "um",       "non",        "neu",        "kein",
    "oder",        "mehr",       "plus",      "più",      "meno",       "alle",       "neue",
    "nicht",       "keine",      "senza",     "invia",    "minus",      "circa",      "kopie",
    "senden",      "delete",     "höher",     "tiefer",   "andere",     "lösche",     "rimuovi",
    "weniger",     "kürzer",     "breiter",   "weitere",  "löschen",    "cancella",   "schmaler",
    "erhöhen",     "entfernen",  "abreißen",  "ungefähr", "verschiebe", "reduzieren", "übernehmen",
    "verschieben", "hinzufügen", "vergrößern"};

// k counts from 1 and must not be 0, which means "not given" in Numbers; callers test that first.
double number_of(const std::vector<double>& values, std::uint8_t k) {
  return values[k - 1];
}

}  // namespace

// Counts bytes, not letters, so the result fits substr: „höhe“ gives 5 in UTF-8. 0 means that no
// word starts here.
std::size_t word_length(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto [c, n] = decode(text, i);
    if (!is_letter(c)) break;
    i += n;
  }
  return i;
}

// Replaces every occurrence, so a phrase repeated word for word counts once. The blank keeps the
// words on either side from fusing into one.
std::string blank_out_phrase(std::string_view text, std::string_view phrase) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t hit; (hit = text.find(phrase, at)) != std::string_view::npos; at = hit + phrase.size()) {
    out.append(text.substr(at, hit - at));
    out += ' ';
  }
  out.append(text.substr(at));
  return out;
}

// True for an empty list, which lets an order end right after its last unit. A naming word behind
// the last measure, as in „2600 mm breit“, is no filler and gets the order refused.
bool only_filler_words(const std::vector<std::string>& words) {
  return std::all_of(words.begin(), words.end(), [](const std::string& w) {
    return is_one_of(w, {"und", "per", "sein", "bitte", "setzen", "liegen", "favore", "betragen"});
  });
}

// Comma and point both serve as decimal sign, so „1,05 m“ and „1050“ both give 1.05. A second one,
// as in „1.250,5“, ends the number early and is refused.
grundlage::Result<double> parse_length_m(std::string_view raw) {
  // Only the minus sign is mapped: a middle dot or a broken byte is no part of a length, not a blank.
  std::string signs;
  for (std::size_t i = 0; i < raw.size();) {
    auto [c, n] = decode(raw, i);
    i += n;
    encode(signs, c == 0x2212 ? U'-' : c);
  }
  std::string text;
  for (char c : grundlage::text::full_lower(signs)) text += c == ',' ? '.' : c;
  std::string_view s = text;
  auto trim = [](std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || (v.front() >= 9 && v.front() <= 13))) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || (v.back() >= 9 && v.back() <= 13))) v.remove_suffix(1);
    return v;
  };
  s = trim(s);
  double factor = 0.001;
  // „mm“ and „cm“ must be tested before „m“, since both end in it; otherwise a stray letter would
  // stay behind and fail the character test.
  if (s.ends_with("mm")) {
    s.remove_suffix(2);
  } else if (s.ends_with("cm")) {
    factor = 0.01;
    s.remove_suffix(2);
  } else if (s.ends_with("m")) {
    factor = 1;
    s.remove_suffix(1);
  }
  s = trim(s);
  // Keeps out „inf“ and „nan“, which from_chars would accept, and blanks inside the number.
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
      }))
    return fail(std::string(bad_length));
  std::string_view digits = s;
  // from_chars reads a leading minus but no plus. „+-5“ keeps its plus and so fails there.
  if (digits.starts_with('+') && !digits.starts_with("+-")) digits.remove_prefix(1);  // one sign at most
  double v{};
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::fixed);
  if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size())
    return fail(std::string(bad_length));
  const double metres = v * factor;
  // The bound applies to metres, after the factor, and to both signs. Negative lengths pass.
  if (!std::isfinite(metres) || std::abs(metres) > 200000) return fail(std::string(bad_length));
  return metres;
}

grundlage::Result<ParsedOpeningOrder> parse_opening_order(std::string_view raw) {
  const auto general_fail = [] { return fail(std::string(general)); };
  if (raw.size() > 2048) return general_fail();
  bool content = false;
  for (std::size_t i = 0; i < raw.size();) {
    auto [c, n] = decode(raw, i);
    i += n;
    // Tabs and line breaks count as blanks; other control characters refuse the order before any
    // parsing.
    const bool white_control = (c >= 0x09 && c <= 0x0D) || c == 0x85;
    if ((c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) && !white_control) return general_fail();
    if (!is_space(c)) content = true;
  }
  if (!content) return general_fail();
  std::string text = normalise(raw);
  ParsedOpeningOrder order;
  // Must run before the phrases are blanked, because „die oberkante des fensters soll bleiben“
  // contains these words and would take them away.
  if (text.find("des fensters") != std::string::npos) order.kind = OrderKind::window;

  // Finds each phrase of a list, removes it from the text and records its meaning. Removal
  // matters: in „Sturz fest, Brüstung 1050 mm“ a remaining „sturz“ would stand before the measure
  // and make its role ambiguous. Two different phrases for the same setting are refused with the
  // message in twice, even if they agree.
  auto phrases = [&](const std::vector<std::string_view>& list,
                     auto&& taken,
                     auto&& take,
                     const char* twice) -> grundlage::Result<void> {
    for (std::string_view phrase : list) {
      if (text.find(phrase) == std::string::npos) continue;
      if (taken()) return fail(twice);
      text = blank_out_phrase(text, phrase);
      take();
    }
    return {};
  };
  if (auto ok = phrases(
          {"oberkante halten",
           "sturz fest",
           "sturz beibehalten",
           "oberkante beibehalten",
           "sturz halten",
           "oberkante fest",
           "die oberkante des fensters soll bleiben",
           "architrave fisso"},
          [&] { return order.hold.has_value(); },
          [&] { order.hold = Hold::head; },
          "Einen Höhenbezug wählen.");
      !ok)
    return std::unexpected(ok.error());
  // Shares order.hold with the list above, so „sturz fest“ together with „höhe fest“ is refused as
  // well.
  if (auto ok = phrases(
          {"höhe fest", "höhe beibehalten", "höhe halten", "altezza fissa"},
          [&] { return order.hold.has_value(); },
          [&] { order.hold = Hold::height; },
          "Einen Höhenbezug wählen.");
      !ok)
    return std::unexpected(ok.error());
  // A vector, not an initializer list: the pairs must own their phrase lists.
  const std::pair<Anchor, std::vector<std::string_view>> stations[] = {
      {Anchor::start, {"anfang halten", "anfang fest", "linke kante fest", "inizio fisso"}},
      {Anchor::center, {"mitte halten", "mitte fest", "halte die mitte", "mittig", "centro fisso"}},
      {Anchor::end, {"ende halten", "ende fest", "rechte kante fest", "fine fissa"}}};
  for (const auto& [anchor, list] : stations)
    if (auto ok = phrases(
            list,
            [&] { return order.station.has_value(); },
            [&, a = anchor] { order.station = a; },
            "Nur einen waagrechten Bezug wählen.");
        !ok)
      return std::unexpected(ok.error());

  // Words gather here until a measure closes the group, so a naming word has to stand before its
  // number.
  std::vector<std::string> current;
  const std::string_view s = text;
  std::size_t i = 0;
  while (true) {
    while (i < s.size()) {
      auto [c, n] = decode(s, i);
      if (!is_separator(c)) break;
      i += n;
    }
    if (i >= s.size()) break;
    if (std::size_t len = word_length(s.substr(i)); len > 0) {
      std::string word(s.substr(i, len));
      i += len;
      if (is_one_of(word, rejected)) return general_fail();
      std::optional<OrderKind> named;
      if (is_one_of(word, {"tür", "tuer", "porta", "soglia", "schwelle"})) named = OrderKind::door;
      if (is_one_of(word, {"fenster", "finestra", "brüstung", "bruestung", "parapetto"}))
        named = OrderKind::window;
      // Sill words name a kind too: „brüstung“ means window, „schwelle“ door. Naming both kinds
      // refuses the order, whichever came first.
      if (named) {
        if (order.kind && *order.kind != *named) return fail("Tür und Fenster getrennt beauftragen.");
        order.kind = named;
      }
      current.push_back(std::move(word));
      continue;
    }
    // What is neither separator, word nor digit ends the parse, and that includes a minus sign:
    // measures in an order cannot be negative.
    if (s[i] < '0' || s[i] > '9') return general_fail();
    const std::size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    // Comma or point belongs to the number only if a digit follows. In „1050. mm“ the point stays
    // outside, no unit is found behind the digits, and the order is refused.
    if (i + 1 < s.size() && (s[i] == ',' || s[i] == '.') && s[i + 1] >= '0' && s[i + 1] <= '9') {
      ++i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    }
    const std::string number(s.substr(start, i - start));
    while (i < s.size()) {
      auto [c, n] = decode(s, i);
      if (!is_space(c)) break;
      i += n;
    }
    const std::string_view rest = s.substr(i);
    std::string_view unit, reduced;
    // The first match wins, so the long names come before the short ones and „m“ comes last; tried
    // earlier, it would match the start of „mm“ and „meter“.
    auto try_unit = [&](std::string_view u, std::string_view r, std::size_t need) {
      if (unit.empty() && rest.size() >= need && rest.starts_with(u)) {
        unit = u;
        reduced = r;
      }
    };
    try_unit("millimeter", "mm", 10);
    try_unit("millimetri", "mm", 10);
    try_unit("zentimeter", "cm", 10);
    try_unit("centimetri", "cm", 10);
    try_unit("meter", "m", 5);
    try_unit("metri", "m", 5);
    try_unit("cm", "cm", 2);
    try_unit("mm", "mm", 2);
    try_unit("m", "m", 1);
    if (unit.empty()) return general_fail();
    i += unit.size();
    if (i < s.size() && !is_separator(decode(s, i).first)) return general_fail();
    // Four is the most an order can use: of the five roles, oberkante and hoehe exclude each
    // other.
    if (order.values.size() == 4) return general_fail();
    auto value = parse_length_m(number + " " + std::string(reduced));
    if (!value) return std::unexpected(value.error());
    // values and words grow together, so words[k - 1] are always the words of measure k.
    order.values.push_back(*value);
    order.words.push_back(std::move(current));
    current.clear();
  }
  if (order.values.empty() || !only_filler_words(current)) return general_fail();
  return order;
}

std::vector<std::string> numbered_measure_lines(const std::vector<double>& values) {
  std::vector<std::string> lines;
  for (std::size_t n = 0; n < values.size(); ++n)
    lines.push_back("Nummer " + std::to_string(n + 1) + " = " + format_mm_text(values[n]));
  return lines;
}

// strict admits only the plain nouns, enough to assign a measure without a model. The wider list
// serves to check an assignment already made.
std::optional<Role> classify_measure_word(std::string_view w, bool strict) {
  if (is_one_of(w, {"breite", "larghezza", "öffnungsbreite"})) return Role::breite;
  if (is_one_of(w, {"lage", "abstand", "achsmaß", "distanza", "posizione"})) return Role::lage;
  if (is_one_of(w, {"soglia", "schwelle", "brüstung", "bruestung", "parapetto", "brüstungshöhe"}))
    return Role::unterkante;
  if (is_one_of(w, {"sturz", "oberkante", "architrave", "sturzunterkante"})) return Role::oberkante;
  if (is_one_of(w, {"höhe", "hoehe", "altezza", "öffnungshöhe"})) return Role::hoehe;
  if (strict) return std::nullopt;
  if (is_one_of(w, {"breit", "ampiezza", "waagrechte", "lichtebreite", "öffnungsweite"})) return Role::breite;
  if (is_one_of(w, {"unterkante", "davanzale", "fensterbank", "sottofinestra"})) return Role::unterkante;
  if (is_one_of(w, {"oberer", "hochpunkt"})) return Role::oberkante;
  if (is_one_of(w, {"hoch", "lichthöhe"})) return Role::hoehe;
  return std::nullopt;
}

// Words without a role are skipped, and two words for the same role agree. An empty optional means
// that no word names a role, which is not an error here.
grundlage::Result<std::optional<Role>> role_of_measure_words(const std::vector<std::string>& words,
                                                             bool strict) {
  std::optional<Role> role;
  for (const std::string& w : words) {
    auto r = classify_measure_word(w, strict);
    if (!r) continue;
    if (role && *role != *r) return fail("Die Zuordnung eines Maßes ist mehrdeutig.");
    role = r;
  }
  return role;
}

grundlage::Result<OpeningOrder> apply_opening_positions(const std::string& task,
                                                        std::optional<std::string> source, const Size& prior,
                                                        Anchor anchor, Hold hold, const Numbers& numbers) {
  auto parsed = parse_opening_order(task);
  if (!parsed) return std::unexpected(parsed.error());
  std::set<std::uint8_t> taken;
  for (std::size_t field = 0; field < role_count; ++field) {
    const std::uint8_t k = numbers[field];
    if (k == 0) continue;
    // Comes before the access to words[k - 1], since the number may be from a model's answer.
    if (k > parsed->values.size()) return fail("Das angeführte Maß fehlt.");
    if (!taken.insert(k).second) return fail("Die Maßzuordnung widerspricht dem Auftrag.");
    auto role = role_of_measure_words(parsed->words[k - 1], false);
    if (!role) return std::unexpected(role.error());
    // Only a contradiction is refused. A measure whose words name no role may go to any field.
    if (*role && static_cast<std::size_t>(**role) != field)
      return fail("Die Maßzuordnung widerspricht dem Auftrag.");
  }
  const auto given = [&](Role r) { return numbers[static_cast<std::size_t>(r)]; };
  // Each number in taken is distinct and within range, so equal counts mean that no measure of the
  // text was left out.
  if (taken.size() != parsed->values.size() || (given(Role::oberkante) && given(Role::hoehe)))
    return fail("Alle Maße einmal verwenden. Höhe oder Sturz wählen.");
  // Applies to holds written in the text only; a hold passed in by the caller gives way to a new
  // head or height.
  if (parsed->hold && (given(Role::oberkante) || given(Role::hoehe)))
    return fail("Der Auftrag fixiert und ändert den Höhenbezug zugleich.");
  const Anchor station = parsed->station.value_or(anchor);
  const Hold kept = parsed->hold.value_or(hold);
  const double f = anchor_fraction(station);
  Size s = prior;
  // Keeps the anchor point in place while the width changes. With left 1.0, width 2.0 and a centre
  // anchor (f = 0.5), a new width of 2.6 gives left 1.0 + 1.0 - 1.3 = 0.7.
  if (auto k = given(Role::breite)) {
    const double w = number_of(parsed->values, k);
    s.left = s.left + f * s.width - f * w;
    s.width = w;
  }
  // The measure is the place of the anchor point, not of the left edge, so this needs the new
  // width: 3.0 at the centre of a 2.6 wide opening gives left 1.7.
  if (auto k = given(Role::lage)) s.left = number_of(parsed->values, k) - f * s.width;
  if (auto k = given(Role::unterkante)) {
    const double sill = number_of(parsed->values, k);
    // Uses the old sill, so it must run before the sill is set. Sill 0.9 and height 1.2 put the
    // head at 2.1; a new sill of 1.05 leaves height 1.05. Without the head hold the height stays
    // and the head moves along.
    if (kept == Hold::head) s.height = s.sill + s.height - sill;
    s.sill = sill;
  }
  // Measured from the new sill, hence after the sill step, and it replaces a height computed
  // there.
  if (auto k = given(Role::oberkante)) s.height = number_of(parsed->values, k) - s.sill;
  if (auto k = given(Role::hoehe)) s.height = number_of(parsed->values, k);
  OpeningOrder order;
  order.task = task;
  order.source = std::move(source);
  order.prior = prior;
  order.station = station;
  order.hold = kept;
  order.numbers = numbers;
  order.size = s;
  return order;
}

// Needs a strict naming word before each measure. The numbers then pass the wider word check too,
// so „breite hoch 1000 mm“ is accepted here as breite but refused there as ambiguous.
grundlage::Result<OpeningOrder> assign_positions_directly(const std::string& task, const Size& prior,
                                                          Anchor anchor, Hold hold) {
  auto parsed = parse_opening_order(task);
  if (!parsed) return std::unexpected(parsed.error());
  Numbers numbers{};
  for (std::size_t k = 0; k < parsed->values.size(); ++k) {
    auto role = role_of_measure_words(parsed->words[k], true);
    if (!role) return std::unexpected(role.error());
    if (!*role) return fail("Maß mit Bezeichnung angeben oder die KI beauftragen.");
    auto& slot = numbers[static_cast<std::size_t>(**role)];
    // 0 marks a free slot, so a second measure for the same role is caught here rather than
    // overwriting the first.
    if (slot != 0) return fail("Nur ein Wert pro Maß angeben.");
    slot = static_cast<std::uint8_t>(k + 1);
  }
  return apply_opening_positions(task, std::nullopt, prior, anchor, hold, numbers);
}

// Runs the same computation on the stored inputs and compares the whole order exactly, without
// tolerance. That works because station and hold are stored as resolved and resolve to themselves
// again.
grundlage::Result<void> recheck_opening_order(const OpeningOrder& order) {
  auto again = apply_opening_positions(
      order.task, order.source, order.prior, order.station, order.hold, order.numbers);
  if (!again) return std::unexpected(again.error());
  if (!(*again == order)) return fail("Die Werte weichen vom Auftrag ab.");
  return {};
}

grundlage::Result<void> check_order_opening_kind(const OpeningOrder& order, bool door) {
  auto parsed = parse_opening_order(order.task);
  if (!parsed) return std::unexpected(parsed.error());
  // An order that names no kind fits both doors and windows.
  if (parsed->kind && (*parsed->kind == OrderKind::door) != door)
    return fail("Der Auftrag nennt eine andere Art von Öffnung.");
  return {};
}

// Shows the measures as written in the text, not the resulting size. A text that no longer parses
// gives no lines.
std::vector<std::string> opening_order_lines(const OpeningOrder& order) {
  auto parsed = parse_opening_order(order.task);
  if (!parsed) return {};
  // In the order of Role, since the field index picks the label.
  static constexpr const char* labels[] = {"Breite", "Lage", "Unterkante", "Oberkante", "Höhe"};
  std::vector<std::string> lines;
  for (std::size_t field = 0; field < role_count; ++field) {
    const std::uint8_t k = order.numbers[field];
    if (k == 0 || k > parsed->values.size()) continue;
    lines.push_back(std::string(labels[field]) + " · Angabe " + std::to_string(k) + " → " +
                    format_mm_text(parsed->values[k - 1]));
  }
  return lines;
}

}  // namespace ortval::greifen
