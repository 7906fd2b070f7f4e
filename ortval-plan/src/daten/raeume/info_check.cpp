/*
 * Checks the four texts against a table of labels and limits, then the room number's presence,
 * then the two numbers. The first failure ends the check and its message is what the user sees.
 */
#include "ortval-plan/src/daten/raeume/info_check.hpp"

#include <cmath>
#include <string>

#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::raeume {
namespace {

// The encoding is checked first because the later steps decode the text. Limits count code points,
// so "ß" is one character although it takes two bytes. An empty text passes.
bool fits(std::string_view text, std::size_t limit) {
  if (!grundlage::text::valid_utf8(text)) return false;
  if (grundlage::text::trim_white_space(text).size() != text.size()) return false;
  if (grundlage::text::code_points(text) > limit) return false;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t cp{};
    const std::size_t len = grundlage::text::decode_utf8(text, pos, cp);
    // A length of 0 must end the loop, as pos would no longer advance.
    if (len == 0 || grundlage::text::is_control_character(cp) || grundlage::text::is_bidi_control(cp))
      return false;
    pos += len;
  }
  return true;
}

}  // namespace

grundlage::Result<void> validate_room_info(const Info& info) {
  struct Text {
    const std::string& value;
    const char* label;
    std::size_t limit;
  };
  const Text texts[] = {{info.number, "Raumnummer", 16},
                        {info.name, "Raumname", 48},
                        {info.usage, "Nutzung", 40},
                        {info.finish, "Bodenbelag", 48}};
  for (const Text& t : texts)
    if (!fits(t.value, t.limit))
      return grundlage::fail(std::string(t.label) + " prüfen. Bis zu " + std::to_string(t.limit) +
                             " Zeichen ohne äußere Leerzeichen sind möglich.");
  // Needed separately, since the text check accepts an empty number.
  if (info.number.empty()) return grundlage::fail("Eine Raumnummer eingeben.");
  // Written as negated range tests so that NaN, for which every comparison is false, is refused
  // too.
  if (!(info.target >= 0 && info.target <= 100000000) || !(std::abs(info.offset) <= 1000))
    return grundlage::fail("Sollfläche und Höhenbezug prüfen.");
  return {};
}

}  // namespace ortval::raeume
