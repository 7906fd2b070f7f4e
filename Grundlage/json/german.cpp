/*
 * Splits a reader message into its wording and its trailing position, looks the wording up in two
 * constant tables and joins the German sentence to the reformatted position. Exact matches are
 * tried before prefixes, and an empty string passed up from the helpers means that no translation
 * was found. In that case the entry point returns its input whole, position included. No state is
 * changed between calls, and the result owns its text.
 */
#include "Grundlage/json/german.hpp"

#include <array>
#include <charconv>
#include <utility>

namespace grundlage::json {
namespace {

// The reader's fixed messages, matched whole.
constexpr std::array<std::pair<std::string_view, std::string_view>, 21> whole{{
    {"EOF while parsing a list", "Die Datei endet mitten in einer Liste."},
    {"EOF while parsing an object", "Die Datei endet mitten in einem Objekt."},
    {"EOF while parsing a string", "Die Datei endet mitten in einem Text."},
    {"EOF while parsing a value", "Die Datei endet, wo ein Wert stehen muss."},
    {"expected `:`", "Hier fehlt ein Doppelpunkt."},
    {"expected `,` or `]`", "Hier fehlt ein Komma oder eine schließende eckige Klammer."},
    {"expected `,` or `}`", "Hier fehlt ein Komma oder eine schließende geschweifte Klammer."},
    {"expected `\"`", "Hier fehlt ein Anführungszeichen."},
    {"expected ident", "Unbekanntes Wort (erlaubt sind true, false und null)."},
    {"expected value", "Hier muss ein Wert stehen."},
    {"invalid escape", "Ungültige Escape-Folge in einem Text."},
    {"invalid number", "Ungültige Zahl."},
    {"number out of range", "Die Zahl liegt außerhalb des darstellbaren Bereichs."},
    {"invalid unicode code point", "Ungültiges Unicode-Zeichen."},
    {"control character (\\u0000-\\u001F) found while parsing a string", "Steuerzeichen in einem Text."},
    {"key must be a string", "Ein Schlüssel muss ein Text in Anführungszeichen sein."},
    {"lone leading surrogate in hex escape", "Ungültige Escape-Folge in einem Text."},
    {"unexpected end of hex escape", "Ungültige Escape-Folge in einem Text."},
    {"trailing comma", "Überzähliges Komma."},
    {"trailing characters", "Nach dem Ende der Daten folgen weitere Zeichen."},
    {"recursion limit exceeded", "Die Daten sind zu tief verschachtelt."},
}};

// The messages that name a field, a variant or a type, matched by their start.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> starts{{
    {"missing field `", "Ein Pflichtfeld fehlt: "},
    {"unknown field `", "Unbekanntes Feld: "},
    {"duplicate field `", "Ein Feld steht doppelt: "},
    {"unknown variant `", "Unbekannter Wert: "},
    {"invalid type: ", "Ein Wert hat den falschen Typ."},
    {"invalid value: ", "Ein Wert ist ungültig."},
    {"invalid length ", "Eine Liste hat die falsche Anzahl von Einträgen."},
    {"data did not match any variant", "Ein Wert passt zu keiner erlaubten Form."},
}};

// Succeeds only if the whole text is decimal digits that fit: "12" gives 12, while "", "-1", "12x"
// and an overflowing number give false.
bool number(std::string_view text, std::size_t& value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size();
}

// "`name`…" → "„name“."; the reader quotes a field or variant name between backquotes.
std::string quoted_name(std::string_view rest) {
  // The opening backquote belongs to the table's prefix, so rest begins with the name itself and
  // the first backquote found closes it; what follows, such as a list of expected names, is
  // dropped.
  const auto close = rest.find('`');
  if (close == std::string_view::npos) return {};
  return "„" + std::string(rest.substr(0, close)) + "“.";
}

std::string reason_of(std::string_view head) {
  for (const auto& [english, german] : whole)
    if (head == english) return std::string(german);
  for (const auto& [english, german] : starts) {
    if (!head.starts_with(english)) continue;
    // A prefix ending in a backquote needs the name after it. Without a closing backquote the
    // reason stays empty, so the caller falls back to the English text.
    if (english.ends_with('`')) {
      std::string name = quoted_name(head.substr(english.size()));
      if (!name.empty()) return std::string(german) + name;
      return {};
    }
    return std::string(german);
  }
  return {};
}

}  // namespace

std::string reader_text_in_german(std::string_view text) {
  std::string_view head = text;
  std::string position;
  // The last occurrence is taken, since a quoted name earlier in the message may itself contain
  // these words.
  if (const auto at = text.rfind(" at line "); at != std::string_view::npos) {
    const std::string_view tail = text.substr(at + 9);
    const auto gap = tail.find(" column ");
    std::size_t line = 0, column = 0;
    // The test for npos must come first, as gap + 8 is only meaningful once " column " (8
    // characters) was found. Unless both numbers parse, head remains the full text and position
    // stays empty.
    if (gap != std::string_view::npos && number(tail.substr(0, gap), line) &&
        number(tail.substr(gap + 8), column)) {
      head = text.substr(0, at);
      position = "Zeile " + std::to_string(line) + ", Spalte " + std::to_string(column) + ": ";
    }
  }
  std::string reason = reason_of(head);
  if (reason.empty()) return std::string(text);
  return position + reason;
}

}  // namespace grundlage::json
