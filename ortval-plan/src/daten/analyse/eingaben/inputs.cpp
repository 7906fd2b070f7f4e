/*
 * Holds the table of values an analysis asks for, checks the user's groups against it and derives
 * hashes that identify inputs and runs. Groups and table are matched purely by position: group i
 * belongs to template i, and row k to slot k. Calculations get their numbers through the
 * fixed-size readers, which run the strict check first. The hashes are taken over the JSON text of
 * the data, so a changed value shows up as a different key.
 */
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <tuple>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/text/decimal.hpp"

namespace ortval::analyse {
namespace {

// One expected row. Name and unit must match the stored value literally, min and max are
// themselves allowed, and sample is used only to fill example groups.
struct Slot {
  const char* name;
  const char* unit;
  double min, max, sample;
  bool whole;
};
struct Template {
  const char* title;
  std::vector<Slot> values;
};

// Built on the first call and shared afterwards. Settings carry their own copies of names and
// units, so a text changed here makes groups filled earlier fail check_input_group. The row counts
// matter too: groups 1 and 2 have two rows, 3 and 4 have seven, as the fixed-size readers expect,
// while group 0 has eight.
const std::array<Template, 5>& templates() {
  static const std::array<Template, 5> t = {{
      {"Hülle",
       {{"Dämmstoff λ", "W/(m·K)", 0.005, 3, 0.04, false},
        {"Restwiderstand inkl. Übergänge", "m²K/W", 0.01, 30, 0.6, false},
        {"Dämmung A", "mm", 0, 1000, 80, false},
        {"Dämmung B", "mm", 0, 1000, 160, false},
        {"U Fenster", "W/(m²K)", 0.05, 10, 1.2, false},
        {"U Tür", "W/(m²K)", 0.05, 10, 1.8, false},
        {"U Boden", "W/(m²K)", 0.05, 10, 0.35, false},
        {"U Dach", "W/(m²K)", 0.05, 10, 0.25, false}}},
      {"Nutzung", {{"Raumtemperatur", "°C", 1, 45, 20, false}, {"Zeit pro Tag", "h/d", 0.01, 24, 10, false}}},
      {"Klima",
       {{"Außenmittel im Zeitfenster", "°C", -70, 60, 5, false},
        {"Betrachtete Tage", "d", 1, 366, 150, true}}},
      {"Sonnenstand",
       {{"Breite N", "°", -90, 90, 46.5, false},
        {"Länge E", "°", -180, 180, 11.3, false},
        {"Nord ab Planoben rechtsherum", "°", -360, 360, 0, false},
        {"Ortzeit inkl. Sommerzeit", "h", 0, 23, 14, true},
        {"Minute", "min", 0, 59, 0, true},
        {"Versatz zu UTC", "h", -12, 14, 2, false},
        {"Höhe Vergleichsstab", "m", 0.01, 100, 3, false}}},
      {"Netzannahmen",
       {{"Luftdichte", "kg/m³", 0.3, 3, 1.2, false},
        {"Kinematische Viskosität Luft", "mm²/s", 1, 100, 15, false},
        {"Flüssigkeitsdichte", "kg/m³", 600, 1500, 998, false},
        {"Kinematische Viskosität Fluid", "mm²/s", 0.1, 100, 1, false},
        {"Rauheit aller Stränge", "mm", 0, 2, 0.05, false},
        {"Einzelverlust ζ je Abschnitt", "1", 0, 100, 0, false},
        {"Querschnitt B je Abmessung", "%", 25, 300, 120, false}}},
  }};
  return t;
}

std::string hash_json(const auto& value) {
  auto text = grundlage::json::write(value);
  // A failed write throws, so no key is ever built from incomplete text.
  if (!text) throw std::logic_error("serialisierbare Modelldaten");
  return grundlage::hashing::sha256_hex(*text);
}

std::string shortest(double v) {
  return grundlage::text::shortest_comma(v);
}

bool blank(const std::string& s) {
  return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

// At most 90 code points and none below 32 or from 127 to 159.
bool plain_text(const std::string& s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 32 || c == 127) return false;
    // U+0080 to U+009F are the byte C2 followed by 80 to 9F in UTF-8. The sign "°" is C2 B0 and
    // passes.
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9F) return false;
    // Continuation bytes start with the bits 10 and are not counted, so "m²" is two code points in
    // three bytes.
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count <= 90;
}

bool group_empty(const Group& g) {
  return g.source.empty() && g.version.empty() && g.values.empty();
}

}  // namespace

std::string compute_inputs_hash(const Groups& groups, const std::string& date) {
  // The fixed text is hashed along with the data; changing it gives the same inputs a new hash,
  // and stored ones no longer match.
  return hash_json(
      std::tuple<std::string, const Groups&, const std::string&>("ORTVAL.plan Studie 1", groups, date));
}

std::string compute_inputs_hash(const Settings& settings) {
  return compute_inputs_hash(settings.groups, settings.date);
}

std::string run_key(const std::string& fingerprint, const std::string& revision, const std::string& inputs,
                    const Trace& trace) {
  return hash_json(std::tie(fingerprint, revision, inputs, trace));
}

std::string comparison_key(const std::string& model_fingerprint, const Settings& settings) {
  std::vector<std::string> ids;
  for (const Record& r : settings.history) ids.push_back(r.id);
  // Both the fresh and the stored input hash enter the key, so it changes when inputs are edited
  // and again when the stored hash is renewed. History counts by its record ids alone.
  const std::string fresh = compute_inputs_hash(settings);
  return hash_json(std::tie(model_fingerprint, fresh, settings.inputs_hash, settings.model_hash, ids));
}

std::optional<std::string> check_input_group(const Settings& settings, std::size_t index, bool strict) {
  const Group& g = settings.groups.at(index);
  const Template& t = templates().at(index);
  const std::string title = t.title;
  // An untouched group is acceptable unless strict is set; then it fails on the missing source
  // instead.
  if (group_empty(g) && !strict) return std::nullopt;
  if (strict && (blank(g.source) || blank(g.version))) return title + " · Quelle und Version ergänzen.";
  if (!plain_text(g.source) || !plain_text(g.version) || g.values.size() != t.values.size())
    return title + " · Datenformat prüfen.";
  for (std::size_t i = 0; i < g.values.size(); ++i) {
    const Value& v = g.values[i];
    const Slot& s = t.values[i];
    if (v.name != s.name || v.unit != s.unit) return title + " · " + s.name + " in " + s.unit + " erwartet.";
    if (v.number) {
      double n = *v.number;
      // The range test is negated so that NaN, which fails every comparison, is refused too. For
      // "Ortzeit", 23 passes, 24 is out of range and 14.5 fails the whole-number test.
      if (!(n >= s.min && n <= s.max) || (s.whole && n != std::floor(n)))
        return std::string(s.name) + " · Bereich " + shortest(s.min) + " bis " + shortest(s.max) + " " +
               s.unit + " prüfen.";
    } else if (strict) {
      return std::string(s.name) + " in " + s.unit + " fehlt.";
    }
  }
  return std::nullopt;
}

std::vector<double> input_numbers(const Group& group) {
  std::vector<double> out;
  out.reserve(group.values.size());
  // A missing number becomes 0.0 and can't be told from an entered zero, so run the strict check
  // first where that matters.
  for (const Value& v : group.values) out.push_back(v.number.value_or(0.0));
  return out;
}

namespace {
template <std::size_t N>
grundlage::Result<std::array<double, N>> fixed_input_numbers(const Settings& settings, std::size_t index) {
  if (auto problem = check_input_group(settings, index, true)) return grundlage::fail(*problem);
  const std::vector<double> numbers = input_numbers(settings.groups.at(index));
  // The copy below relies on equal sizes; asking for two numbers from the eight-row group 0 ends
  // here instead of writing past the array.
  if (numbers.size() != N) return grundlage::fail("Anzahl der Eingaben prüfen.");
  std::array<double, N> out{};
  std::copy(numbers.begin(), numbers.end(), out.begin());
  return out;
}
}  // namespace

grundlage::Result<std::array<double, 2>> two_input_numbers(const Settings& settings, std::size_t index) {
  return fixed_input_numbers<2>(settings, index);
}

grundlage::Result<std::array<double, 7>> seven_input_numbers(const Settings& settings, std::size_t index) {
  return fixed_input_numbers<7>(settings, index);
}

const char* input_group_title(std::size_t index) {
  return templates().at(index).title;
}

// These are the limits check_input_group applies, both ends included. An index or row outside the
// table throws std::out_of_range.
std::pair<double, double> input_value_range(std::size_t index, std::size_t row) {
  const Slot& s = templates().at(index).values.at(row);
  return {s.min, s.max};
}

void fill_input_group(Settings& settings, std::size_t index, bool sample) {
  const Template& t = templates().at(index);
  Group g;
  if (sample) {
    g.source = std::string("Synthetisch · ") + t.title;
    g.version = "1.0";
  }
  // Without sample the rows get names and units but no numbers. Such a group is no longer empty,
  // yet passes the check when strict is off.
  for (const Slot& s : t.values)
    g.values.push_back({s.name, s.unit, sample ? std::optional<double>(s.sample) : std::nullopt});
  settings.groups.at(index) = std::move(g);
}

Settings example_analysis_settings() {
  Settings s;
  // A fixed date keeps the hash of the example inputs the same from run to run.
  s.date = "2026-09-21";
  for (std::size_t i = 0; i < s.groups.size(); ++i) fill_input_group(s, i, true);
  return s;
}

bool analysis_settings_empty(const Settings& settings) {
  return settings == Settings{};
}

}  // namespace ortval::analyse
