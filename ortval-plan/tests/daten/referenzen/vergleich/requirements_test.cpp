// IDS rules tested against a loaded model: the version, the class presence, the problems of one need and the
// cap on findings.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/referenzen/vergleich/comparison.hpp"

namespace {
using namespace ortval::referenzen;

// Each test builds a small model in memory, runs check_rules_against_model on it with rules made
// here, and compares the number of checks and the exact German finding texts. The model built
// first supplies one IFCWALL with text, number and length properties, some with a measure type and
// some without. Needs are tried against it one at a time, so a finding can be traced to a single
// table entry.
ReferenceModel model_with_wall() {
  ReferenceModel m;
  m.schema = "IFC4";
  ReferenceElement& w = m.elements["w1"];
  w.ifc_class = "IFCWALL";
  w.properties["Pset_WallCommon.IsExternal"] = {PropertyValue::Kind::text, 0, "T"};
  w.properties["Pset_WallCommon.Notiz"] = {PropertyValue::Kind::text, 0, "  "};
  w.properties["Pset_WallCommon.ThermalTransmittance"] = {PropertyValue::Kind::number, 0.24, ""};
  w.measure_types["Pset_WallCommon.ThermalTransmittance"] = "IFCTHERMALTRANSMITTANCEMEASURE";
  w.properties["ORTVAL.Width"] = {PropertyValue::Kind::length, 1.6, ""};
  w.measure_types["ORTVAL.Width"] = "IFCLENGTHMEASURE";
  w.properties["ORTVAL.Label"] = {PropertyValue::Kind::text, 0, "A"};
  m.elements["w2"].ifc_class = "IFCWALLSTANDARDCASE";  // not an IFCWALL
  return m;
}

// The version is lower case while the model's schema is "IFC4", so each case also relies on the
// match ignoring case.
Rule wall_rule(std::vector<Need> needs) {
  return Rule{"Wände", "IFCWALL", "ifc4", true, std::move(needs)};
}

TEST(IdsRequirementChecks, NeedsOfOneElement) {
  ReferenceModel m = model_with_wall();
  struct Case {
    Need need;
    std::string finding;  // empty: none
  };
  // Numbers are compared by value, so "2.4e-1" meets 0.24, but a decimal comma in the rule does
  // not parse as one. Lengths are compared in metres and reported in millimetres: 1.6 against
  // "1.5" reads "1600,00 mm statt 1.5". ORTVAL.Label has the wanted value "A" but no measure type,
  // so the type finding comes alone.
  const Case cases[] = {
      {{"Pset_WallCommon", "IsExternal", "", "TRUE"}, ""},
      {{"Pset_WallCommon", "IsExternal", "", "true"}, ""},
      {{"Pset_WallCommon", "IsExternal", "", "1"}, "Pset_WallCommon.IsExternal · T statt 1"},
      {{"Pset_WallCommon", "ThermalTransmittance", "", "0.24"}, ""},
      {{"Pset_WallCommon", "ThermalTransmittance", "", "2.4e-1"}, ""},
      {{"Pset_WallCommon", "ThermalTransmittance", "", "0,24"},
       "Pset_WallCommon.ThermalTransmittance · 0,24000 statt 0,24"},
      {{"ORTVAL", "Width", "IFCLENGTHMEASURE", "1.6"}, ""},
      {{"ORTVAL", "Width", "", "1.5"}, "ORTVAL.Width · 1600,00 mm statt 1.5"},
      {{"ORTVAL", "Label", "IFCLABEL", "A"}, "ORTVAL.Label · erwartet IFCLABEL"},
      {{"Pset_WallCommon", "Notiz", "", std::nullopt}, "Pset_WallCommon.Notiz · ist leer"},
      {{"Pset_WallCommon", "FireRating", "", std::nullopt},
       "Pset_WallCommon.FireRating · fehlt oder ist nicht lesbar"},
  };
  for (const auto& c : cases) {
    auto r = check_rules_against_model(m, {wall_rule({c.need})});
    EXPECT_EQ(r.checks, 1u) << c.need.name;  // the IFCWALLSTANDARDCASE is not examined
    if (c.finding.empty()) {
      EXPECT_TRUE(r.findings.empty()) << c.need.name << ": " << r.findings.front().text;
    } else {
      // Stops the test before findings[0] is read from an empty list.
      ASSERT_EQ(r.findings.size(), 1u) << c.need.name;
      EXPECT_EQ(r.findings[0], (IdsFinding{"w1", c.finding}));
    }
  }
}

TEST(IdsRequirementChecks, VersionClassAndCap) {
  ReferenceModel m = model_with_wall();
  Rule old = wall_rule({{"ORTVAL", "Width", "", std::nullopt}});
  old.version = "IFC2X3";
  auto r = check_rules_against_model(m, {old});
  // A version mismatch ends the rule before any element is examined; its one finding has an empty
  // element key.
  EXPECT_EQ(r.checks, 0u);
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(r.findings[0], (IdsFinding{"", "Wände · erwartet IFC2X3, geladen IFC4"}));

  // With no needs, the missing class is the only thing left to report.
  Rule windows{"Fenster", "IFCWINDOW", "IFC2X3 IFC4", true, {}};
  EXPECT_EQ(check_rules_against_model(m, {windows}).findings,
            (std::vector<IdsFinding>{{"", "Klasse IFCWINDOW fehlt."}}));
  windows.required = false;
  EXPECT_TRUE(check_rules_against_model(m, {windows}).findings.empty());

  ReferenceModel many;
  many.schema = "IFC4";
  for (int i = 0; i < 10000; ++i) many.elements["e" + std::to_string(100000 + i)].ifc_class = "IFCWALL";
  auto capped = check_rules_against_model(many, {wall_rule({{"P", "X", "", std::nullopt}})});
  EXPECT_EQ(capped.findings.size(), 5000u);
  // Every wall lacks P.X and yields one finding, so 5000 checks for 10000 walls show that checking
  // stops at the cap instead of merely dropping later findings.
  EXPECT_EQ(capped.checks, 5000u);
}

}  // namespace
