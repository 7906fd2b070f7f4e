/*
 * Turns one sentence into one command and refuses it as soon as a token has no place. The text is
 * lower-cased and cut into tokens, number words become digits and spoken commas are joined. An
 * output word sends the tokens to parse_output; otherwise kind and measure words fill
 * CommandSlots, filler is dropped and the rest is read as numbers, by parse_detail for a window
 * group or as object number and value for a single object. The plan is read through const
 * references, and output settings are changed on a copy.
 */
#include "ortval-plan/src/modell/buero/befehl/befehl.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/korrektur/correction.hpp"

namespace ortval::buero {

namespace {

using gebaeude::Kind;
using Tokens = std::vector<std::string>;

grundlage::Message message(std::string_view text) {
  return grundlage::Message{std::string(text)};
}
std::unexpected<grundlage::Message> refuse(std::string_view text) {
  return std::unexpected(message(text));
}

bool one_of(std::string_view token, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), token) != words.end();
}
bool any_of(const Tokens& tokens, std::initializer_list<std::string_view> words) {
  return std::any_of(tokens.begin(), tokens.end(), [&](const std::string& t) { return one_of(t, words); });
}

bool digits_only(std::string_view token) {
  return !token.empty() &&
         std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// Digits alone, so signs and decimal points give nothing, and neither does 4294967296, which no
// longer fits 32 bits. Leading zeros are accepted: "07" is 7.
std::optional<std::uint32_t> whole_number(std::string_view token) {
  std::uint32_t n{};
  if (!digits_only(token)) return std::nullopt;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), n);
  if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return n;
}

// A token of one letter or digit, of any script; the colon is a token of its own and no index.
bool one_letter_or_digit(std::string_view token) {
  char32_t cp{};
  return !token.empty() && grundlage::text::decode_utf8(token, 0, cp) == token.size() &&
         grundlage::text::is_alphanumeric(cp);
}

// from must not be empty, or the loop would not end. The search goes on behind the inserted text,
// so a replacement is not replaced again.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Steps 2 and 3: lower case, then tokens by character class; nothing for a character no rule allows.
std::optional<Tokens> cut_tokens(std::string_view text) {
  std::string lower = grundlage::text::full_lower(text);
  // An apostrophe fits no character class below and would refuse the whole sentence, so both
  // spellings of the elided article are taken off first. The text is lower case by then, so
  // "L'Altezza" matches too.
  replace_all(lower, "l'altezza", "altezza");
  replace_all(lower, "l\u2019altezza", "altezza");
  Tokens tokens;
  std::string current;
  enum { none, number, word } cls = none;
  // Each token but the colon leaves through here, so number words become digits in one place:
  // "zwanzig" is stored as "20". An empty current adds nothing, which lets separators follow one
  // another.
  auto finish = [&] {
    if (!current.empty()) tokens.push_back(number_word_value(current));
    current.clear();
    cls = none;
  };
  auto next_is_digit = [&](std::size_t at) {
    return at < lower.size() && lower[at] >= '0' && lower[at] <= '9';
  };
  for (std::size_t i = 0; i < lower.size();) {
    char32_t cp{};
    const std::size_t len = grundlage::text::decode_utf8(lower, i, cp);
    // Undecodable text is refused; with a length of 0 the loop would also not move on.
    if (len == 0) return std::nullopt;
    const std::size_t next = i + len;
    if (cp >= '0' && cp <= '9') {
      // A change between letters and digits ends the token: "80cm" gives "80" and "cm".
      if (cls != number) finish();
      cls = number;
      current.push_back(static_cast<char>(cp));
    } else if ((cp == ',' || cp == '.') && cls == number && next_is_digit(next)) {
      // A decimal sign needs a digit on both sides: "1,20" becomes "1.20", while in "3, 5" the
      // comma separates two tokens. "1.2.3" stays one token, which parse_target_value refuses.
      current.push_back('.');
    } else if (cp == '-' && cls == word && (current == "f" || current == "t" || current == "w") &&
               next_is_digit(next)) {
      // "F-12" is cut like "F12". A hyphen elsewhere, as in "-5", fits no branch and refuses the
      // text.
      finish();
    } else if (cp == ':') {
      finish();
      tokens.emplace_back(":");
    } else if (grundlage::text::is_white_space(cp) || cp == '!' || cp == ',' || cp == '.' || cp == '?') {
      finish();
    } else if (grundlage::text::is_alphanumeric(cp)) {
      if (cls != word) finish();
      cls = word;
      current.append(lower, i, len);
    } else {
      return std::nullopt;
    }
    i = next;
  }
  finish();
  return tokens;
}

// Step 4: "komma" or "virgola" between two digit tokens joins them into one decimal number.
grundlage::Result<Tokens> join_spoken_commas(Tokens tokens) {
  // Number words are digits by now, so "eins komma zwanzig" arrives as "1", "komma", "20" and
  // leaves as "1.20".
  Tokens out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!one_of(tokens[i], {"komma", "virgola"})) {
      out.push_back(std::move(tokens[i]));
      continue;
    }
    // Both neighbours must be pure digits. In "1 komma 2 komma 5" the left side is already "1.2"
    // at the second comma, so the sentence is refused.
    if (out.empty() || !digits_only(out.back()) || i + 1 >= tokens.size() || !digits_only(tokens[i + 1]))
      return refuse(command_value_text);
    out.back() += "." + tokens[i + 1];
    ++i;
  }
  return out;
}

const gebaeude::Items* storey_list(const CommandPlan& plan, std::size_t n) {
  return gebaeude::model_storey_items(plan.model, plan.working, n);
}
const gebaeude::Item* find_id(const gebaeude::Items& items, std::uint32_t id) {
  for (const gebaeude::Item& it : items)
    if (it.id == id) return &it;
  return nullptr;
}

// Starts from a copy of the project's settings, so those the sentence does not name keep their
// values. Each token must be filler or part of a setting; one unknown word refuses the sentence.
grundlage::Result<OfficeCommand> parse_output(const CommandPlan& plan, const Tokens& tokens) {
  ausgabe::Meta meta = plan.model.meta;
  bool lang = false, format = false, scale = false, index = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    const std::string_view after =
        i + 1 < tokens.size() ? std::string_view(tokens[i + 1]) : std::string_view();
    if (one_of(t, {"e",       "in",      "la",      "im",         "pdf",    "vor",     "per",
                   "auf",     "die",     "und",     "plan",       "für",    "druck",   "scala",
                   "bitte",   "tavola",  "tavole",  "stampa",     "format", "ausgabe", "bereite",
                   "prepara", "formato", "maßstab", "planausgabe"}))
      continue;
    std::optional<std::size_t> language;
    if (one_of(t, {"deutsch", "tedesco", "tedesca"})) language = 0;
    if (one_of(t, {"italienisch", "italiano", "italiana"})) language = 1;
    if (one_of(t, {"englisch", "inglese"})) language = 2;
    if (one_of(t, {"französisch", "francese"})) language = 3;
    if (language) {
      // std::exchange returns the earlier state, so a setting named twice is refused even with the
      // same value.
      if (std::exchange(lang, true)) return refuse(command_output_text);
      meta.lang.value = *language;
      continue;
    }
    if (t == "a" && find_paper_format(after)) {
      if (std::exchange(format, true)) return refuse(command_output_text);
      meta.format.value = *find_paper_format(after);
      // Steps over the digit: in "A1 1:50" the first 1 belongs to the paper and must not be tried
      // as the start of a scale.
      ++i;
      continue;
    }
    if (t == "1" && one_of(after, {"zu", "a", ":"}) && i + 2 < tokens.size() && whole_number(tokens[i + 2])) {
      if (std::exchange(scale, true)) return refuse(command_output_text);
      meta.scale = *whole_number(tokens[i + 2]);
      // Uses up "1", ":" and "50". With "1 a 50" this also keeps the "a" from being read as the
      // start of a paper format.
      i += 2;
      continue;
    }
    if (one_of(t, {"index", "indice", "revision", "revisione"}) && one_letter_or_digit(after)) {
      if (std::exchange(index, true)) return refuse(command_output_text);
      // The index character is used up together with its keyword, so "Index E" sets E although "e"
      // is filler elsewhere.
      meta.revision = grundlage::text::full_upper(after);
      ++i;
      continue;
    }
    return refuse(command_output_text);
  }
  // No range is checked above: until here the scale may be any 32-bit number. The validator's own
  // message is passed on.
  if (auto valid = validate_project_meta(meta); !valid) return std::unexpected(valid.error());
  // Also the answer to "PDF Ausgabe" alone, which names no setting.
  if (meta == plan.model.meta) return refuse(command_unchanged_text);
  return Output{std::move(meta)};
}

// Read from the full token list, because keep_command_token drops all these words from the tokens
// that are left.
struct Words {
  bool detail, selection, all, storey, select_verb;
};

grundlage::Result<OfficeCommand> parse_detail(const CommandPlan& plan, const Tokens& kept,
                                              const CommandSlots& slots, const Words& words) {
  if (slots.kind != Kind::window || words.select_verb || slots.measure) return refuse(command_unclear_text);
  DetailGroup group;
  if (words.all) {
    if (!kept.empty()) return refuse(command_unclear_text);
    const std::size_t active = projekt::active_storey(plan.model);
    for (std::size_t n = 0; n < gebaeude::storey_count(plan.model); ++n) {
      // Without a storey word the windows of all storeys are gathered, with one those of the
      // active storey.
      if (words.storey && n != active) continue;
      if (const gebaeude::Items* list = storey_list(plan, n))
        for (const gebaeude::Item& it : *list)
          if (it.kind == Kind::window) group.windows.insert(it.id);
    }
  } else if (words.selection) {
    if (!plan.selected || !kept.empty()) return refuse(command_object_text);
    auto found = find_item_of_kind(plan, Kind::window, *plan.selected);
    if (!found) return std::unexpected(found.error());
    group.windows.insert(*found);
  } else {
    // after_separator starts as true so that a leading "und" is refused like a doubled one.
    // Numbers may also follow each other directly: "3, 5 und 7" arrives as "3", "5", "und", "7".
    // "3,5" was cut as one decimal number and fails.
    bool after_separator = true, at_start = true;
    for (const std::string& t : kept) {
      if (t == "e" || t == "und") {
        if (at_start || after_separator) return refuse(command_unclear_text);
        after_separator = true;
        continue;
      }
      at_start = false;
      after_separator = false;
      const auto number = whole_number(t);
      if (!number) return refuse(command_object_text);
      // A storey word ties the number to the active storey; without one, a window on another
      // storey is accepted too.
      if (words.storey) {
        auto found = find_item_of_kind(plan, Kind::window, *number);
        if (!found) return std::unexpected(found.error());
      } else {
        const gebaeude::Item* it = find_id(objects_of_storey_holding(plan, *number), *number);
        if (!it || it->kind != Kind::window) return refuse(command_object_text);
      }
      // insert reports a number that is already in the set, so naming a window twice is refused.
      if (!group.windows.insert(*number).second) return refuse(command_object_text);
    }
    if (after_separator && !at_start) return refuse(command_object_text);
  }
  if (group.windows.empty()) return refuse(command_object_text);
  return group;
}

// A wall takes a height alone, a door no sill, and kinds not named here no measure at all.
bool measure_fits(TargetMeasure measure, Kind kind) {
  switch (measure) {
    case TargetMeasure::width:
      return kind == Kind::door || kind == Kind::window;
    case TargetMeasure::sill:
      return kind == Kind::window;
    case TargetMeasure::height:
      return kind == Kind::wall || kind == Kind::door || kind == Kind::window;
  }
  return false;
}

}  // namespace

// A word missing from the table, such as "fünfunddreißig", comes back unchanged and is refused
// later where digits are needed. The comparison is exact, so the token must already be lower case.
std::string number_word_value(std::string_view token) {
  static constexpr std::pair<std::string_view, std::string_view> words[] = {
      {"null", "0"},         {"zero", "0"},           {"eins", "1"},          {"un", "1"},
      {"uno", "1"},          {"zwei", "2"},           {"due", "2"},           {"drei", "3"},
      {"tre", "3"},          {"vier", "4"},           {"quattro", "4"},       {"fünf", "5"},
      {"cinque", "5"},       {"sechs", "6"},          {"sei", "6"},           {"sieben", "7"},
      {"sette", "7"},        {"acht", "8"},           {"otto", "8"},          {"neun", "9"},
      {"nove", "9"},         {"zehn", "10"},          {"dieci", "10"},        {"zwanzig", "20"},
      {"venti", "20"},       {"einundzwanzig", "21"}, {"ventuno", "21"},      {"zweiundzwanzig", "22"},
      {"ventidue", "22"},    {"dreißig", "30"},       {"trenta", "30"},       {"vierzig", "40"},
      {"quaranta", "40"},    {"fünfzig", "50"},       {"cinquanta", "50"},    {"sechzig", "60"},
      {"sessanta", "60"},    {"siebzig", "70"},       {"settanta", "70"},     {"achtzig", "80"},
      {"ottanta", "80"},     {"neunzig", "90"},       {"novanta", "90"},      {"hundert", "100"},
      {"einhundert", "100"}, {"cento", "100"},        {"zweihundert", "200"}, {"duecento", "200"}};
  for (const auto& [word, digits] : words)
    if (word == token) return std::string(digits);
  return std::string(token);
}

std::optional<Kind> object_kind_word(std::string_view token) {
  if (one_of(token, {"w", "wand", "muro", "parete"})) return Kind::wall;
  if (one_of(token, {"t", "tür", "tuer", "porta"})) return Kind::door;
  if (one_of(token, {"f", "fenster", "fensters", "finestra", "finestre"})) return Kind::window;
  return std::nullopt;
}

// False means the token is used up. A repeated word for the same kind is dropped as well, but
// another kind stays and makes the later checks fail: "Fenster 12 Tür" keeps "12" and "tür".
bool keep_command_token(std::string_view token, CommandSlots& slots) {
  if (const auto kind = object_kind_word(token)) {
    if (!slots.kind) {
      slots.kind = kind;
      return false;
    }
    return *slots.kind != *kind;
  }
  std::optional<TargetMeasure> measure;
  if (one_of(token, {"breit", "breite", "larga", "largo", "larghezza"})) measure = TargetMeasure::width;
  if (one_of(token, {"hoch", "höhe", "alta", "alto", "altezza"})) measure = TargetMeasure::height;
  if (one_of(token, {"brüstung", "brüstungshöhe", "davanzale", "parapetto"})) measure = TargetMeasure::sill;
  if (measure) {
    // A second measure word stays even if it repeats the first, and then spoils the value: "Höhe 1
    // m hoch" leaves "1", "m", "hoch".
    if (slots.measure) return true;
    slots.measure = measure;
    return false;
  }
  // Filler words. "e", "und" and the correction words must stay out of this list, because the
  // callers still need them as separators.
  return !one_of(
      token,
      {"a",          "an",          "nr",          "im",        "di",        "la",          "le",
       "il",         "al",          "in",          "die",       "der",       "das",         "den",
       "auf",        "von",         "aus",         "mit",       "del",       "dei",         "per",
       "sul",        "ein",         "vor",         "für",       "mach",      "apri",        "alle",
       "bitte",      "diese",       "della",       "delle",     "setze",     "mache",       "tutte",
       "ebene",      "piano",       "nummer",      "dieser",    "dieses",    "questo",      "questa",
       "numero",     "stelle",      "setzen",      "wähle",     "scegli",    "detail",      "gruppo",
       "öffne",      "attivo",      "stellen",     "ändere",    "imposta",   "details",     "bereite",
       "prepara",    "aktiven",     "modifica",    "markiere",  "dettagli",  "geschoss",    "aktuelle",
       "corrente",   "markierte",   "seleziona",   "aktuellen", "auswählen", "selezionato", "selezionata",
       "anschlüsse", "ausgewählte", "detailgruppe"});
}

// Exactly two tokens, the number first: "88.5" and "cm" give 0.885.
grundlage::Result<double> parse_target_value(const std::vector<std::string>& tokens) {
  if (tokens.size() != 2) return refuse(command_value_text);
  const std::string& number = tokens[0];
  const std::size_t point = number.find('.');
  const std::string_view whole = std::string_view(number).substr(0, point);
  const std::string_view decimals =
      point == std::string::npos ? std::string_view() : std::string_view(number).substr(point + 1);
  // Refuses "5." and ".5", and also a minus sign, an exponent or "inf", which from_chars alone
  // would accept. The decimals are counted in the unit given, not in metres.
  if (!digits_only(whole) || (point != std::string::npos && !digits_only(decimals)) || decimals.size() > 3)
    return refuse(command_value_text);
  // Divided rather than multiplied, so that 90 cm reads as the nearest double to 0.9.
  double divisor = 0;
  const std::string& unit = tokens[1];
  if (one_of(unit, {"m", "meter", "metern", "metro", "metri"})) divisor = 1;
  if (one_of(unit, {"cm", "zentimeter", "zentimetern", "centimetro", "centimetri"})) divisor = 100;
  if (one_of(unit, {"mm", "millimeter", "millimetern", "millimetro", "millimetri"})) divisor = 1000;
  if (divisor == 0) return refuse(command_value_text);
  double value{};
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || end != number.data() + number.size()) return refuse(command_value_text);
  value /= divisor;
  // The limit applies to metres, after the division: 100 m passes, 10001 cm does not.
  if (!std::isfinite(value) || value < 0 || value > 100) return refuse(command_value_text);
  return value;
}

std::optional<std::size_t> find_paper_format(std::string_view token) {
  if (token == "3") return 0;
  if (token == "2") return 1;
  if (token == "1") return 2;
  return std::nullopt;
}

// Searches the working list alone, so an object of another storey is refused even if number and
// kind fit.
grundlage::Result<std::uint32_t> find_item_of_kind(const CommandPlan& plan, Kind kind, std::uint32_t number) {
  const gebaeude::Item* it = find_id(plan.working, number);
  if (!it || it->kind != kind) return refuse(command_object_text);
  return number;
}

// The first storey that holds the number; the active storey's list is the working one.
const gebaeude::Items& objects_of_storey_holding(const CommandPlan& plan, std::uint32_t number) {
  for (std::size_t n = 0; n < gebaeude::storey_count(plan.model); ++n)
    if (const gebaeude::Items* list = storey_list(plan, n); list && find_id(*list, number)) return *list;
  return plan.working;
}

std::string format_length_mm(const Office& office, double mm) {
  return korrektur::format_length_unit(office.unit, mm);
}

grundlage::Result<OfficeCommand> parse_office_command(const CommandPlan& plan, std::string_view text) {
  // Blank by Unicode white space, as the tokens are cut.
  if (text.size() > 2000 || grundlage::text::trim_white_space(text).empty())
    return refuse(command_unclear_text);
  auto cut = cut_tokens(text);
  if (!cut) return refuse(command_unclear_text);
  auto joined = join_spoken_commas(std::move(*cut));
  if (!joined) return std::unexpected(joined.error());
  const Tokens& tokens = *joined;
  if (tokens.empty()) return refuse(command_object_text);
  // One output word decides for the whole sentence, before kinds and measures are looked at:
  // "Ausgabe Fenster 12" goes to parse_output and fails there at "fenster".
  if (any_of(tokens, {"pdf", "druck", "tavola", "tavole", "stampa", "ausgabe", "planausgabe"}))
    return parse_output(plan, tokens);

  const Words words{
      any_of(tokens, {"detail", "details", "dettagli", "gruppo", "detailgruppe", "anschlüsse"}),
      any_of(tokens,
             {"diese",
              "dieses",
              "dieser",
              "markierte",
              "ausgewählte",
              "questa",
              "questo",
              "selezionata",
              "selezionato"}),
      any_of(tokens, {"alle", "tutte"}),
      any_of(tokens, {"ebene", "geschoss", "piano"}),
      any_of(tokens, {"wähle", "markiere", "auswählen", "scegli", "seleziona"}),
  };
  CommandSlots slots;
  Tokens kept;
  for (const std::string& t : tokens)
    if (keep_command_token(t, slots)) kept.push_back(t);
  if (!slots.kind) return refuse(command_object_text);
  if (words.detail) return parse_detail(plan, kept, slots, words);
  // From here on the command concerns one object, so "alle Fenster 1,20 m breit" is refused.
  if (words.all || words.storey) return refuse(command_unclear_text);

  std::uint32_t object{};
  if (words.selection) {
    if (!plan.selected) return refuse(command_object_text);
    auto found = find_item_of_kind(plan, *slots.kind, *plan.selected);
    if (!found) return std::unexpected(found.error());
    object = *found;
  } else {
    // The object number must come first among the tokens left: "Fenster 12 auf 1,20 m Breite"
    // leaves "12", "1.20", "m", and once "12" is erased the value and its unit remain.
    const auto number = kept.empty() ? std::nullopt : whole_number(kept.front());
    if (!number) return refuse(command_object_text);
    kept.erase(kept.begin());
    auto found = find_item_of_kind(plan, *slots.kind, *number);
    if (!found) return std::unexpected(found.error());
    object = *found;
  }
  // Without a measure word the sentence can only be a selection, and then nothing may be left
  // over.
  if (!slots.measure) {
    if (!words.select_verb) return refuse(command_measure_text);
    if (!kept.empty()) return refuse(command_unclear_text);
    return Select{object};
  }
  if (words.select_verb) return refuse(command_unclear_text);
  if (!measure_fits(*slots.measure, *slots.kind)) return refuse(command_measure_text);

  // Correction words split the rest: "1,20 m nein 1,30 m" gives two groups, and 1.3 is taken. Each
  // group must be complete, so a value without its unit or a correction word at the end is
  // refused.
  std::vector<Tokens> groups(1);
  for (const std::string& t : kept) {
    if (one_of(t, {"nein", "anzi", "korrektur", "correzione"}))
      groups.emplace_back();
    else
      groups.back().push_back(t);
  }
  if (groups.size() > 2) return refuse(command_value_text);
  std::optional<double> value;
  for (const Tokens& g : groups) {
    auto v = parse_target_value(g);
    if (!v) return std::unexpected(v.error());
    value = *v;  // a correction's second value counts
  }
  return SetMeasure{*value, object, *slots.measure};
}

}  // namespace ortval::buero
