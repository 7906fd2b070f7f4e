/*
 * Checks a whole template list against limits on count, names, duplicates and sizes, and returns
 * the message for the first failure. One pass suffices: each kind and name joins `seen` once
 * compared, so a duplicate is reported at its later entry.
 */
#include "ortval-plan/src/daten/serie/vorlagen.hpp"

#include <algorithm>
#include <utility>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::serie {
namespace {

using gebaeude::Kind;

bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

// 1 to 40 code points, no blanks at either end, no control characters, well-formed.
bool good_template_name(const std::string& name) {
  if (name.empty() || grundlage::text::trim_white_space(name) != name) return false;
  std::size_t count = 0;
  // `pos` moves by bytes while `count` counts code points: "Tür" takes four bytes and counts
  // three. A decoded length of 0 ends the loop as malformed, since `pos` would otherwise stand
  // still.
  for (std::size_t pos = 0; pos < name.size(); ++count) {
    char32_t cp{};
    const std::size_t len = grundlage::text::decode_utf8(name, pos, cp);
    if (len == 0 || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
    pos += len;
  }
  return count <= 40;
}

bool in_range(double v, double lo, double hi) {
  return v >= lo && v <= hi;  // a NaN fails
}

}  // namespace

std::optional<std::string> validate_opening_templates(const std::vector<OpeningTemplate>& templates) {
  if (templates.size() > max_opening_templates) return "Höchstens 100 Öffnungsvorlagen je Projekt.";
  std::vector<std::pair<Kind, std::string>> seen;
  for (const OpeningTemplate& t : templates) {
    if (!is_opening(t.kind) || !good_template_name(t.name))
      return "Für jede Öffnungsvorlage einen Namen mit 1 bis 40 Zeichen wählen.";
    std::string lower = grundlage::text::full_lower(t.name);
    // Kind and lower-cased name form the key, so doors "Flur" and "FLUR" clash while a door and a
    // window may both be "Flur".
    if (std::find(seen.begin(), seen.end(), std::pair{t.kind, lower}) != seen.end())
      return "Die Vorlage „" + t.name + "“ ist doppelt vorhanden.";
    seen.emplace_back(t.kind, std::move(lower));
    // Without `hold` the head height is bounded too: height 600000 with sill 500000 passes singly
    // but fails as a sum of 1100000.
    if (!in_range(t.width, 1, 1e6) || !in_range(t.height, 1, 1e6) || !in_range(t.sill, 0, 1e6) ||
        (!t.hold && !(t.height + t.sill <= 1e6)))
      return "Maße der Öffnungsvorlage prüfen.";
  }
  return std::nullopt;
}

}  // namespace ortval::serie
