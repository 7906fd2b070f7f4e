// The input checks against the group template and the inputs hash.
#include <gtest/gtest.h>

#include <cmath>

#include "Grundlage/hashing/sha256.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"

namespace {

using namespace ortval::analyse;

// A completely filled record that passes the strict check, as the rows expecting no message under
// strict show. Each case changes only what it tests.
Settings example() {
  return example_analysis_settings();
}

TEST(InputGroups, LooseAndStrictChecksGiveTheTemplateTexts) {
  // One change to one group and the answer expected from the check. The change is a plain function
  // pointer, so the lambdas in the table can't capture anything. A message of nullopt means the
  // group is accepted.
  struct Case {
    const char* what;
    std::size_t group;
    void (*change)(Group&);
    bool strict;
    std::optional<std::string> message;
  };
  // The loose check lets a group be empty or a number be missing, but names, ranges and text
  // limits still hold. Limits are inclusive: 90 passes and 90.000001 fails. Some values must be
  // whole, so 30.5 minutes is refused with the range message although it lies between 0 and 59.
  // Text length counts characters, not bytes: 89 letters and one ä make 91 bytes but 90 characters
  // and pass, while 91 letters fail.
  const Case cases[] = {
      {"empty loose", 0, [](Group& g) { g = {}; }, false, std::nullopt},
      {"empty strict", 0, [](Group& g) { g = {}; }, true, "Hülle · Quelle und Version ergänzen."},
      {"blank source", 1, [](Group& g) { g.source = "   "; }, true, "Nutzung · Quelle und Version ergänzen."},
      {"renamed value",
       1,
       [](Group& g) { g.values[1].name = "Zeit"; },
       false,
       "Nutzung · Zeit pro Tag in h/d erwartet."},
      {"fraction of a whole value",
       3,
       [](Group& g) { g.values[4].number = 30.5; },
       false,
       "Minute · Bereich 0 bis 59 min prüfen."},
      {"fraction allowed", 3, [](Group& g) { g.values[5].number = 5.5; }, true, std::nullopt},
      {"upper limit", 3, [](Group& g) { g.values[0].number = 90; }, true, std::nullopt},
      {"above the limit",
       3,
       [](Group& g) { g.values[0].number = 90.000001; },
       false,
       "Breite N · Bereich -90 bis 90 ° prüfen."},
      {"small limit",
       0,
       [](Group& g) { g.values[0].number = 0.001; },
       false,
       "Dämmstoff λ · Bereich 0,005 bis 3 W/(m·K) prüfen."},
      {"not a number",
       2,
       [](Group& g) { g.values[0].number = std::nan(""); },
       false,
       "Außenmittel im Zeitfenster · Bereich -70 bis 60 °C prüfen."},
      {"90 characters", 4, [](Group& g) { g.source.assign(89, 'a').append("ä"); }, true, std::nullopt},
      {"91 characters",
       4,
       [](Group& g) { g.source = std::string(91, 'a'); },
       false,
       "Netzannahmen · Datenformat prüfen."},
      {"control character",
       4,
       [](Group& g) { g.version = "1\x01"; },
       false,
       "Netzannahmen · Datenformat prüfen."},
      {"value missing",
       4,
       [](Group& g) { g.values.pop_back(); },
       false,
       "Netzannahmen · Datenformat prüfen."},
      {"number missing loose", 2, [](Group& g) { g.values[1].number.reset(); }, false, std::nullopt},
      {"number missing strict",
       2,
       [](Group& g) {
         // Two numbers are removed but only the first is named in the message; the check stops at
         // the first value that is not in order.
         g.values[0].number.reset();
         g.values[1].number.reset();
       },
       true,
       "Außenmittel im Zeitfenster in °C fehlt."},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one change from showing up in the next.
    Settings s = example();
    c.change(s.groups[c.group]);
    EXPECT_EQ(check_input_group(s, c.group, c.strict), c.message) << c.what;
  }
}

// Recomputes the hash from a text written out by hand, then shows which fields change it and which
// do not.
TEST(InputsHash, GroupsAndDateInDeclarationOrderNotResultsOrHistory) {
  Settings s;
  // Fills group 1 from the template with names and units but without numbers; source and version
  // stay empty, as the expected text below shows.
  fill_input_group(s, 1, false);
  // Only the first value gets a number. The second stays null, so the hashed text covers both a
  // set and a missing number.
  s.groups[1].values[0].number = 20;
  s.date = "2026-01-02";
  const std::string empty = R"({"source":"","version":"","values":[]})";
  // Inside the groups the keys keep the order source, version, values; sorted keys would give
  // another hash. The number 20 enters as 20.0.
  std::string groups =
      "[" + empty +
      R"(,{"source":"","version":"","values":[{"name":"Raumtemperatur","unit":"°C","number":20.0},{"name":"Zeit pro Tag","unit":"h/d","number":null}]},)" +
      empty + "," + empty + "," + empty + "]";
  // The hashed text is a JSON array of a fixed title, the five groups and the date. The title is
  // part of the hash, so changing it changes every inputs hash.
  EXPECT_EQ(compute_inputs_hash(s),
            grundlage::hashing::sha256_hex(R"(["ORTVAL.plan Studie 1",)" + groups + R"(,"2026-01-02"])"));
  const std::string hash = compute_inputs_hash(s);
  // Neither the model hash nor an added history entry is an input, so the hash must stay the same
  // after both changes.
  s.model_hash = std::string(64, 'a');
  s.history.resize(1);
  EXPECT_EQ(compute_inputs_hash(s), hash);
  // The date does belong to the inputs: one day later gives another hash.
  s.date = "2026-01-03";
  EXPECT_NE(compute_inputs_hash(s), hash);
}

}  // namespace
