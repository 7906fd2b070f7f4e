/*
 * Turns a typed German or Italian command into a `Recipe`, and a `Recipe` into a checked outline.
 * The first word picks the grammar: the extension is read keyword by keyword, while the rectangle
 * has its numbers collected first and its word sequence then compared with a fixed pattern. Both
 * grammars give sizes and positions in millimetres, but keep the turn in radians and the reference
 * height in metres. Building divides the millimetres by 1000, since the outline is made in metres.
 * Nothing is kept between calls, and a refusal comes back as a German message.
 */
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Geometriekern/src/konstruktion/konstruktion.hpp"
#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "Grundlage/text/order_words.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/profil/auftrag/masse.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"

namespace ortval::profil {
namespace {

using geometriekern::Point;
using grundlage::fail;

constexpr const char* kGeneral =
    "Rechteck, Breite, Tiefe und Anfang in mm angeben. Optional einen Schacht mit Durchmesser und "
    "Mittelpunkt "
    "ergänzen.";
constexpr const char* kExtension =
    "Maße mit Einheit eintragen. Beispiel „Anbau 4,25 m × 280 cm ab X 200 mm Y 3800 mm bei 17,5 Grad UK 1120 "
    "mm“.";

bool is_digit(char32_t c) {
  return c >= '0' && c <= '9';
}
bool is_space(char32_t c) {
  return (c >= 9 && c <= 13) || c == ' ' || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

template <std::size_t N>
bool among(const std::string_view (&list)[N], std::string_view w) {
  return std::ranges::find(list, w) != std::end(list);
}

// The last character is enough to tell a number, because `extract_rectangle_numbers` has already
// refused a text in which a word with a digit does not read completely as a number.
bool is_number_word(const std::string& w) {
  return !w.empty() && (is_digit(static_cast<unsigned char>(w.back())));
}

// Gives nullopt unless the whole word reads as one number. `from_chars` accepts no leading plus,
// so "+200" is read from its second character.
std::optional<double> read_number(const std::string& w) {
  double v{};
  // One sign at most: from_chars would read the minus of "+-2" left behind the plus.
  const char* first = w.data() + (w.starts_with('+') && !w.starts_with("+-") ? 1 : 0);
  const auto r = std::from_chars(first, w.data() + w.size(), v);
  if (r.ec != std::errc{} || r.ptr != w.data() + w.size()) return std::nullopt;
  return v;
}

}  // namespace

// Every refusal here carries the rectangle's general message, also when `parse_extension_command`
// is the caller.
grundlage::Result<std::vector<std::string>> split_order_words(std::string_view text) {
  namespace t = grundlage::text;
  if (text.size() > 2048 || t::trim_white_space(text).empty() || !t::valid_utf8(text)) return fail(kGeneral);
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c{};
    const std::size_t n = t::decode_utf8(text, pos, c);
    // Tab, line breaks and U+0085 pass as white space; the other control characters, DEL included,
    // are refused.
    const bool ok = (c >= 9 && c <= 13) || (c >= 0x20 && c <= 0x7E) || c == 0x85 || c >= 0xA0;
    if (n == 0 || !ok) return fail(kGeneral);
    pos += n;
  }
  std::string s = t::full_lower(t::trim_white_space(text));
  // The replaced lengths are UTF-8 byte counts: three for the minus sign, two for the
  // multiplication sign. Afterwards "×" is the same word as the axis letter x, and only its
  // position tells them apart.
  for (std::size_t at; (at = s.find("\u2212")) != std::string::npos;) s.replace(at, 3, "-");
  for (std::size_t at; (at = s.find("\u00d7")) != std::string::npos;) s.replace(at, 2, "x");
  auto words =
      t::scan_order_words(s, [](char32_t c, std::string_view bytes, bool next_digit, t::OrderWords& w) {
        if (c == '+' || c == '-') {
          // A sign has to stand directly before a digit and not behind one: "x -200" gives x and
          // -200, while "300-200" is refused instead of being read as two numbers.
          if (w.word_ends_in_digit() || !next_digit) return false;
          w.end_word();
          w.word += bytes;
          return true;
        }
        // Any other character that reaches this callback ends the word, and only the listed
        // separators and white space are accepted.
        w.end_word();
        return c == ',' || c == '.' || is_space(c) || c == ':' || c == ';' || c == '=';
      });
  if (!words) return fail(kGeneral);
  return std::move(*words);
}

// Checks which words occur but not their order, because a model's order is held to this check
// alone; `parse_profile_command` adds the order for typed commands.
grundlage::Result<std::vector<double>> extract_rectangle_numbers(std::string_view text) {
  // Words that would change what the bare numbers mean, such as other units, negations, rounding
  // or turning. One of them anywhere refuses the order.
  static constexpr std::string_view kRefused[] = {
      "m",     "cm",         "meter",  "zentimeter", "metri",   "centimetri", "nicht",      "ohne",
      "kein",  "keine",      "non",    "senza",      "anstatt", "außer",      "rechteckig", "mehrere",
      "statt", "abgerundet", "schräg", "versetzt",   "radius",  "raggio",     "gedreht"};
  // One of these raises the expected count from 4 to 7. The list is wider than the shaft words of
  // `parse_profile_command`, so "durchmesser" passes here but not in a typed command.
  static constexpr std::string_view kShaft[] = {
      "ø", "foro", "kreis", "schacht", "cerchio", "cavedio", "öffnung", "diametro", "durchmesser"};
  auto words = split_order_words(text);
  if (!words) return std::unexpected(words.error());
  auto has = [&](std::initializer_list<std::string_view> any) {
    return std::ranges::any_of(*words,
                               [&](const std::string& w) { return std::ranges::find(any, w) != any.end(); });
  };
  if (!has({"rechteck", "rettangolo"}) || !has({"mm", "millimeter", "millimetri"})) return fail(kGeneral);
  bool shaft = false;
  for (const auto& w : *words) {
    if (among(kRefused, w)) return fail(kGeneral);
    shaft = shaft || among(kShaft, w);
  }
  // Every number word must read before any is held to the millimetre grid.
  std::vector<double> numbers;
  for (const auto& w : *words) {
    if (std::ranges::none_of(w, [](char c) { return c >= '0' && c <= '9'; })) continue;
    auto v = read_number(w);
    if (!v) return fail(kGeneral);
    numbers.push_back(*v);
  }
  // 12.345 gives 12345 and passes; 12.3456 gives 12345.6, which is 0.4 away from a whole number,
  // and is refused. The small tolerance absorbs the rounding of binary fractions.
  for (const double v : numbers)
    if (!std::isfinite(v) || std::abs(v) > 1e9 || std::abs(v * 1000 - std::round(v * 1000)) > 0.00001)
      return fail("Höchstens drei Nachkommastellen in mm verwenden.");
  if (numbers.size() != (shaft ? 7u : 4u)) return fail(kGeneral);
  return numbers;
}

// Looks at the raw text up to the first white space, so "Anbau 4 m" counts, but "Anbau: 4 m" does
// not and is read as a rectangle. Bytes that do not decode end the word.
bool is_extension_command(std::string_view text) {
  const std::string_view trimmed = grundlage::text::trim_white_space(text);
  std::size_t end = 0;
  while (end < trimmed.size()) {
    char32_t c{};
    const std::size_t n = grundlage::text::decode_utf8(trimmed, end, c);
    if (n == 0 || grundlage::text::is_white_space(c)) break;
    end += n;
  }
  const std::string first = grundlage::text::full_lower(trimmed.substr(0, end));
  return first == "anbau" || first == "ampliamento";
}

// The second word is taken as the unit whatever it is: "4 x 280" hands "4 x" to `parse_measure`,
// which knows no unit x. That is how a missing unit is refused.
grundlage::Result<double> read_measure_words(const std::vector<std::string>& words, std::size_t& at,
                                             MeasureMode mode) {
  if (at + 2 > words.size()) return fail(kExtension);
  auto v = parse_measure(words[at] + " " + words[at + 1], mode);
  // The position moves on even when the measure does not read; `parse_extension_command` returns
  // on that error.
  at += 2;
  return v;
}

// The example in `kExtension` reads as 4.25, 2.8, 0.2 and 3.8 m, about 0.3054 rad and 1.12 m,
// which gives 4250, 2800, 200 and 3800 mm plus a placement. Sizes of zero or less still pass here
// and are refused by `build_profile_from_recipe`.
grundlage::Result<Recipe> parse_extension_command(std::string_view text) {
  std::string t(text);
  // The degree sign becomes a unit word with spaces around it, so that "17,5°" splits into the
  // number and unit `read_measure_words` takes. The added bytes count towards the 2048 limit.
  for (std::size_t at; (at = t.find("\u00b0")) != std::string::npos;) t.replace(at, 2, " grad ");
  auto split = split_order_words(t);
  if (!split) return std::unexpected(split.error());
  const auto& w = *split;
  std::size_t i = 0;
  auto keyword = [&](std::initializer_list<std::string_view> any) {
    if (i >= w.size() || std::ranges::find(any, w[i]) == any.end()) return false;
    ++i;
    return true;
  };
  double values[6]{};
  // The words that must stand before each measure. The third measure needs two, as in "ab x"; its
  // x is checked in the loop.
  const std::initializer_list<std::string_view> before[6] = {
      {"anbau", "ampliamento"}, {"x"}, {"ab", "da"}, {"y"}, {"bei", "a"}, {"uk", "quota"}};
  for (int k = 0; k < 6; ++k) {
    if (!keyword(before[k])) return fail(kExtension);
    if (k == 2 && !keyword({"x"})) return fail(kExtension);
    auto v = read_measure_words(w, i, k == 4 ? MeasureMode::angle : MeasureMode::length);
    if (!v) return std::unexpected(v.error());
    values[k] = *v;
  }
  // A word left over after the height refuses the whole command.
  if (i != w.size()) return fail(kExtension);
  auto z = check_reference_height(values[5]);
  if (!z) return std::unexpected(z.error());
  // The measures are in metres and the recipe in millimetres. The three zeros mean no shaft.
  Recipe r{values[0] * 1000, values[1] * 1000, values[2] * 1000, values[3] * 1000, 0, 0, 0, Placement{}};
  r.placement->radians = values[4];
  r.placement->z = *z;
  return r;
}

// "Rechteck 4000 x 3000 mm ab x 0 y 0 Schacht 800 mm bei x 1000 y 1200" gives seven numbers in
// exactly the order in which the recipe takes them, so they are assigned by index once the pattern
// matches.
grundlage::Result<Recipe> parse_profile_command(std::string_view text) {
  if (is_extension_command(text)) return parse_extension_command(text);
  auto numbers = extract_rectangle_numbers(text);
  if (!numbers) return std::unexpected(numbers.error());
  auto words = split_order_words(text);
  if (!words) return std::unexpected(words.error());
  std::vector<std::string_view> tokens;
  for (const auto& w : *words) {
    if (is_number_word(w))
      tokens.push_back("_");
    else if (w == "rechteck" || w == "rettangolo")
      tokens.push_back("rect");
    else if (w == "x" || w == "y")
      tokens.push_back(w);
    else if (w == "mm" || w == "millimeter" || w == "millimetri")
      tokens.push_back("mm");
    else if (w == "ab" || w == "da")
      tokens.push_back("from");
    else if (w == "bei" || w == "a")
      tokens.push_back("at");
    else if (w == "schacht" || w == "cavedio" || w == "foro" || w == "öffnung")
      tokens.push_back("hole");
    else
      return fail(kGeneral);
  }
  // The unit stands once behind the depth and once behind the diameter, not behind each number.
  std::vector<std::string_view> expected = {"rect", "_", "x", "_", "mm", "from", "x", "_", "y", "_"};
  if (numbers->size() == 7)
    for (std::string_view t : {"hole", "_", "mm", "at", "x", "_", "y", "_"}) expected.push_back(t);
  if (tokens != expected) return fail(kGeneral);
  const auto& n = *numbers;
  Recipe r{n[0], n[1], n[2], n[3], 0, 0, 0, std::nullopt};
  if (n.size() == 7) r.durchmesser = n[4], r.mitte_x = n[5], r.mitte_y = n[6];
  return r;
}

// Keeps the text unchanged and leaves the model name unset, which makes `check_order_origin` parse
// the text again and compare the recipes.
grundlage::Result<skizze::Origin> read_command_order(std::string_view text) {
  auto recipe = parse_profile_command(text);
  if (!recipe) return std::unexpected(recipe.error());
  return skizze::Origin{std::string(text), std::nullopt, *recipe};
}

// Lays the width along the direction and the depth a quarter turn further, along (-s, c). With
// width 4, depth 3, start (0, 0) and a quarter turn, the corners are (0, 0), (0, 4), (-3, 4) and
// (-3, 0), up to rounding. Lengths are in metres; z is only checked and does not enter the
// profile.
grundlage::Result<geometriekern::Profile> build_extension_profile(double x, double y, double w, double d,
                                                                  double a, double z) {
  // The negated comparison refuses NaN as well.
  if (!(std::abs(z) <= 10'000)) return fail("Bezugshöhe zwischen −10.000 und +10.000 m angeben.");
  if (!(std::abs(a) <= 62'831.853071795864)) return fail("Winkel ungültig.");
  auto line = geometriekern::konstruktion::make_line_from_point_direction(x, y, std::cos(a), std::sin(a));
  if (!line) return fail(skizze::describe_profile_error(line.error()));
  const double c = line->direction.x, s = line->direction.y;
  const std::vector<Point> corners = {
      {x, y}, {x + w * c, y + w * s}, {x + w * c - d * s, y + w * s + d * c}, {x - d * s, y + d * c}};
  for (Point p : corners)
    if (!geometriekern::in_range(p))
      return fail(skizze::describe_profile_error(
          {std::nullopt, std::nullopt, geometriekern::ProfileErrorCode::OutOfRange}));
  auto outside = geometriekern::profil::make_polygon_path(corners);
  if (!outside) return fail(skizze::describe_profile_error(outside.error()));
  geometriekern::Profile p{std::move(*outside), {}};
  // The computed properties are dropped; the call serves as the final check of the outline.
  if (auto props = geometriekern::profil::compute_profile_properties(p); !props)
    return fail(skizze::describe_profile_error(props.error()));
  return p;
}

grundlage::Result<geometriekern::Profile> build_profile_from_recipe(const Recipe& r) {
  std::vector<double> values = {r.breite, r.tiefe, r.start_x, r.start_y};
  // A NaN diameter is not equal to 0, so it joins the list and fails the finite test.
  if (r.durchmesser != 0) values.insert(values.end(), {r.durchmesser, r.mitte_x, r.mitte_y});
  bool ok = std::ranges::all_of(values, [](double v) { return std::isfinite(v) && std::abs(v) <= 1e9; });
  // Without a shaft its centre has to be 0 too, so a recipe cannot carry a centre that has no
  // effect.
  ok = ok && r.breite > 0 && r.tiefe > 0 && r.durchmesser >= 0 &&
       (r.durchmesser != 0 || (r.mitte_x == 0 && r.mitte_y == 0));
  if (!ok) return fail("Breite, Tiefe, Position oder Schachtmaß ungültig.");
  const double x = r.start_x / 1000, y = r.start_y / 1000, w = r.breite / 1000, d = r.tiefe / 1000;
  if (r.placement) {
    if (r.durchmesser > 0) return fail("Öffnung im geneigten Profil separat konstruieren.");
    return build_extension_profile(x, y, w, d, r.placement->radians, r.placement->z);
  }
  auto outside = geometriekern::profil::make_polygon_path(
      std::vector<Point>{{x, y}, {x + w, y}, {x + w, y + d}, {x, y + d}});
  if (!outside) return fail(skizze::describe_profile_error(outside.error()));
  geometriekern::Profile p{std::move(*outside), {}};
  if (r.durchmesser > 0) {
    // The diameter is halved and turned into metres in one step: 800 / 2000 is a radius of 0.4 m.
    auto hole =
        geometriekern::profil::make_circle_path(r.mitte_x / 1000, r.mitte_y / 1000, r.durchmesser / 2000);
    if (!hole) return fail(skizze::describe_profile_error(hole.error()));
    p.holes.push_back(std::move(*hole));
  }
  if (auto props = geometriekern::profil::compute_profile_properties(p); !props)
    return fail(skizze::describe_profile_error(props.error()));
  return p;
}

}  // namespace ortval::profil
