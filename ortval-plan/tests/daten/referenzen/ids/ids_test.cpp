// IDS 1.0 files of the supported profile: hand-written files read, written files read back, refusals.
#include "ortval-plan/src/daten/referenzen/ids/ids.hpp"
#include "ortval-plan/src/daten/referenzen/lage.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace ortval::referenzen;

// Wraps specifications in the smallest envelope the reader accepts. The text goes in unescaped, so
// a case can also insert elements outside the profile.
std::string ids_of(const std::string& specs) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ids "
         "xmlns=\"http://standards.buildingsmart.org/IDS\">\n"
         "  <info><title>Hand</title></info>\n  <specifications>" +
         specs + "</specifications>\n</ids>\n";
}
// attrs and app_attrs are pasted in as complete attribute text. That way a case can leave out a
// name or an occurrence bound, which a function taking single values could not express.
std::string spec_of(const std::string& attrs, const std::string& app_attrs, const std::string& cls,
                    const std::string& props) {
  return "<specification " + attrs + "><applicability " + app_attrs + "><entity><name><simpleValue>" + cls +
         "</simpleValue></name></entity></applicability><requirements>" + props +
         "</requirements></specification>";
}
// The blanks around F90 are intended: the first test expects the reader to trim them.
const std::string fire =
    "<property dataType=\"IFCLABEL\" "
    "cardinality=\"required\"><propertySet><simpleValue>Pset_WallCommon</simpleValue>"
    "</propertySet><baseName><simpleValue>FireRating</simpleValue></baseName><value><simpleValue>  F90  "
    "</simpleValue>"
    "</value></property>";

TEST(IdsFiles, HandWrittenFileOfTheProfile) {
  auto rules = read_ids_xml(ids_of(spec_of("name=\"Wände\" ifcVersion=\"IFC4 IFC2X3\"",
                                           "minOccurs=\"1\" maxOccurs=\"unbounded\"",
                                           "IFCWALL",
                                           fire)));
  ASSERT_TRUE(rules) << rules.error().text;
  ASSERT_EQ(rules->size(), 1u);
  const Rule& r = rules->front();
  EXPECT_EQ(r.name, "Wände");
  EXPECT_EQ(r.class_, "IFCWALL");
  EXPECT_EQ(r.version, "IFC4 IFC2X3");
  EXPECT_TRUE(r.required);
  ASSERT_EQ(r.needs.size(), 1u);
  // "  F90  " arrives as "F90", and the value is set, unlike a property that asks merely for
  // presence.
  EXPECT_EQ(r.needs[0], (Need{"Pset_WallCommon", "FireRating", "IFCLABEL", std::string("F90")}));

  // The same rule with a trailing blank in the project does not survive the read-back.
  std::vector<Rule> padded = *rules;
  // The file is written with "F90 " and read back as "F90", so the rules no longer match. The
  // check reports this instead of letting an altered rule leave the project.
  padded[0].needs[0].value = "F90 ";
  EXPECT_EQ(verify_ids_roundtrip(write_ids_xml(padded), padded).error().text,
            "IDS-Rückprüfung fehlgeschlagen.");
}

TEST(IdsFiles, WriteReadBack) {
  for (bool walls : {true, false}) {
    auto preset = preset_exchange_rules(walls);
    EXPECT_TRUE(verify_ids_roundtrip(write_ids_xml(preset), preset)) << walls;
  }
  std::vector<Rule> rules{wall_handover_rule(), window_list_rule()};
  // Takes all five escaped characters through an attribute and back.
  rules[0].name = "A & <B> \"C\" 'D'";
  rules[1].required = false;
  // A need without data type and value has to come back with no value at all; an empty string
  // would be a different requirement.
  rules[1].needs.push_back(Need{"Pset_X", "Ohne Wert", "", std::nullopt});
  std::string text = write_ids_xml(rules);
  // The writer puts the whole document on one line.
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_TRUE(verify_ids_roundtrip(text, rules)) << verify_ids_roundtrip(text, rules).error().text;
  auto back = read_ids_xml(text);
  ASSERT_TRUE(back);
  // Compares the rules directly as well, so the test does not rest on verify_ids_roundtrip alone.
  EXPECT_EQ(*back, rules);
}

TEST(IdsFiles, Refusals) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  std::string ok_app = "minOccurs=\"1\"";
  std::string v = "name=\"R\" ifcVersion=\"IFC4\"";
  std::string many;
  // One specification above the limit of 32, each of them valid by itself, so their number is the
  // only fault.
  for (int i = 0; i < 33; ++i) many += spec_of(v, ok_app, "IFCWALL", fire);
  std::string many_props;
  // Repeats the same valid property 65 times, leaving the length of the list as the reason for
  // refusal.
  for (int i = 0; i < 65; ++i) many_props += fire;
  // Several faults share one message, so the case name is what tells them apart in a failure.
  // Class and version are compared with their case, which is why "IfcWall" and "ifc4" are refused.
  // The restriction case has no cardinality attribute and still gets as far as the value check, so
  // leaving the attribute out is not itself a fault.
  const Case cases[] = {
      {"no list", "<ids><info/></ids>", "Keine IDS-Spezifikationsliste."},
      {"not ids", "<x><specifications/></x>", "Keine IDS-Spezifikationsliste."},
      {"empty", ids_of(""), "Die IDS-Datei enthält keine Anforderungen."},
      {"three parts",
       ids_of("<specification><applicability/><requirements/><x/></specification>"),
       "IDS-Spezifikation außerhalb des unterstützten Profils."},
      {"no name",
       ids_of(spec_of("ifcVersion=\"IFC4\"", ok_app, "IFCWALL", fire)),
       "Ungültige IDS-Klasse, Version oder Anforderungsliste."},
      {"IFC4X3 alone",
       ids_of(spec_of("name=\"R\" ifcVersion=\"IFC4X3\"", ok_app, "IFCWALL", fire)),
       "Ungültige IDS-Klasse, Version oder Anforderungsliste."},
      {"lower-case version",
       ids_of(spec_of("name=\"R\" ifcVersion=\"ifc4\"", ok_app, "IFCWALL", fire)),
       "Ungültige IDS-Klasse, Version oder Anforderungsliste."},
      {"mixed-case class",
       ids_of(spec_of(v, ok_app, "IfcWall", fire)),
       "Ungültige IDS-Klasse, Version oder Anforderungsliste."},
      {"no property",
       ids_of(spec_of(v, ok_app, "IFCWALL", "")),
       "Ungültige IDS-Klasse, Version oder Anforderungsliste."},
      {"65 properties",
       ids_of(spec_of(v, ok_app, "IFCWALL", many_props)),
       "Ungültige IDS-Klasse, Version oder Anforderungsliste."},
      {"33 specifications", ids_of(many), "Höchstens 32 IDS-Spezifikationen."},
      {"bounded",
       ids_of(spec_of(v, "maxOccurs=\"3\"", "IFCWALL", fire)),
       "Nur eine IFC-Klasse mit maximal unbegrenzter Anzahl je IDS-Regel unterstützt."},
      {"optional property",
       ids_of(spec_of(
           v,
           ok_app,
           "IFCWALL",
           "<property cardinality=\"optional\"><propertySet><simpleValue>P</simpleValue></propertySet>"
           "<baseName><simpleValue>N</simpleValue></baseName></property>")),
       "Nur verpflichtende Einzelwerte aus Eigenschaftssätzen unterstützt."},
      {"restriction",
       ids_of(
           spec_of(v,
                   ok_app,
                   "IFCWALL",
                   "<property><propertySet><simpleValue>P</simpleValue></propertySet><baseName><simpleValue>N"
                   "</simpleValue></baseName><value><restriction base=\"xs:string\"/></value></property>")),
       "Nur einzelne IDS-simpleValue-Angaben unterstützt."},
      {"no base name",
       ids_of(spec_of(v,
                      ok_app,
                      "IFCWALL",
                      "<property><propertySet><simpleValue>P</simpleValue></propertySet><x/></property>")),
       "XML-Element baseName fehlt."},
      {"not XML", "<ids>", "XML ist ungültig."},
  };
  for (const auto& c : cases) {
    auto r = read_ids_xml(c.text);
    // ASSERT stops at the first text that is wrongly accepted, since there would be no error to
    // read on the next line.
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().text, c.message) << c.name;
  }
}

}  // namespace
