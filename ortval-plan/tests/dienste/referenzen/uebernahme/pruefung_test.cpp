// The reference settings as the window adopts them: limits of the settings, the adopted walls and the order
// in which failures are named.
#include "ortval-plan/src/dienste/referenzen/uebernahme/pruefung.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "ortval-plan/src/daten/referenzen/pruefung.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::referenzen;

// Baseline for the table below: one IFC source and one adopted wall, id 7, that hosts door 8. The
// door runs from x = 1 to 2 m on a wall 4 m long, so the settings pass until a case changes them.
References sound() {
  References r = default_references();
  r.sources[0] = Source{"/home/planer/Bestand.ifc", std::string(64, 'a'), "mm", reset_alignment()};
  const gebaeude::Item wall{{0, 0}, {4, 0}, 0.3, 2.8, 0, 7, 0, gebaeude::Kind::wall, false};
  gebaeude::Item door = fixtures::door(8, {1, 0}, {2, 0}, 7);
  r.links = {{std::string(22, 'w'),
              "EG",
              0,
              std::string(64, 'b'),
              false,
              {{std::string(22, 'w'), std::nullopt, wall, "w1"},
               {std::string(22, 'd'), std::string(22, 'o'), door, "d1"}}}};
  return r;
}

// The unchanged baseline has to pass before the table means anything. The ASSERT stops the test
// otherwise, since a refusal further down could then come from sound() and not from the change
// under test.
TEST(ValidateReferences, LimitsAndTheOrderOfFailures) {
  EXPECT_TRUE(validate_references(default_references()));
  ASSERT_TRUE(validate_references(sound())) << validate_references(sound()).error().text;

  const std::string tolerance = "IFC-Toleranz zwischen 0,01 und 500 mm wählen.";
  struct Case {
    const char* name;
    // Edits a fresh copy of sound(), so no case sees the changes of an earlier one.
    std::function<void(References&)> change;
    // "*" asks for a failure with any text; other texts have to match in full.
    std::string text;  // empty: passes
  };
  // Both limits belong to the range: 0.01 and 500 pass, 0.009 and 500.1 fail.
  const Case cases[] = {
      {"smallest tolerance", [](References& r) { r.tolerance_mm = 0.01; }, ""},
      {"largest tolerance", [](References& r) { r.tolerance_mm = 500; }, ""},
      {"tolerance too small", [](References& r) { r.tolerance_mm = 0.009; }, tolerance},
      {"tolerance too large", [](References& r) { r.tolerance_mm = 500.1; }, tolerance},
      {"33 properties",
       [](References& r) { r.properties.assign(33, "ORTVAL.Height"); },
       "Ungültige IFC-Eigenschaftsliste."},
      {"unit in capitals", [](References& r) { r.sources[0]->unit = "MM"; }, "Ungültiger IFC-Dateiverweis."},
      {"door of another wall",
       [](References& r) { r.links[0].members[1].initial.host = 9; },
       "Fehlerhafte oder doppelte IFC-Zuordnung."},
      {"empty wall assignment", [](References& r) { r.links[0].members.clear(); }, "Leere IFC-Zuordnung."},
      // The items as first made must be a sound list: a door beyond the end of its wall is not.
      {"door beyond its wall",
       [](References& r) {
         r.links[0].members[1].initial.a = {6, 0};
         r.links[0].members[1].initial.b = {7, 0};
       },
       "*"},
      // An adopted wall's items are checked with its members, before the tolerance.
      {"wall items before tolerance",
       [](References& r) {
         // Two faults at once: tolerance 0 is out of range, and the door from 6 to 7 m lies off
         // the 4 m wall. Expecting the text about the door pins the order of the checks.
         r.tolerance_mm = 0;
         r.links[0].members[1].initial.a = {6, 0};
         r.links[0].members[1].initial.b = {7, 0};
       },
       "Die Öffnung ragt über Wand 7 hinaus."},
      // A broken review topic is named before a tolerance out of range.
      {"topic before tolerance",
       [](References& r) {
         r.tolerance_mm = 0;
         r.issues.push_back(Issue{});
       },
       "Ungültiges oder zu umfangreiches BCF-Thema."},
  };
  for (const Case& c : cases) {
    References r = sound();
    c.change(r);
    auto result = validate_references(r);
    // gtest evaluates the streamed text on a failed expectation, so error() is not read from a
    // result that passed.
    if (c.text.empty())
      EXPECT_TRUE(result) << c.name << ": " << result.error().text;
    else if (c.text == "*")
      EXPECT_FALSE(result) << c.name;
    else
      EXPECT_EQ(result ? std::string() : result.error().text, c.text) << c.name;
  }
}

TEST(ReferenceSettings, ControlCharactersAndRequirementEquality) {
  EXPECT_FALSE(has_control_character("Pset_WallCommon.FireRating"));
  // \xc2\x85 is the UTF-8 form of the control character U+0085. A lone \xff is not valid UTF-8 and
  // has to be reported too.
  for (const char* text : {"a\tb", "a\x7f", "a\xc2\x85", "\xff"})
    EXPECT_TRUE(has_control_character(text)) << text;
  Requirements a, b;
  EXPECT_TRUE(requirements_equal(a, b));
  b.trials[1].notes = "Gegenprobe";
  EXPECT_FALSE(requirements_equal(a, b));
  // Equal again first, so that the added rule alone makes the difference.
  b = a;
  b.rules.push_back(wall_handover_rule());
  EXPECT_FALSE(requirements_equal(a, b));
}

}  // namespace
