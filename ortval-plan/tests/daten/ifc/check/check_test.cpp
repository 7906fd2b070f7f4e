// The local inventory of IFC files: refusals with their one sentence, warnings, units and counts.
#include "ortval-plan/src/daten/ifc/check/check.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
using namespace ortval::ifc;

// Both ids have 22 characters and start with 0 or 1, which the GlobalId check asks for. They
// differ in their first character only, so a test that wants a clash has to repeat one of them.
const std::string gid_project = "0YvctVUKr0kugbFTf53O9L";
const std::string gid_wall = "1YvctVUKr0kugbFTf53O9L";

// Each record in `data` has to bring its own semicolon and line break, because `ENDSEC;` is
// appended directly behind it. The schema name goes into the header unchecked, which lets a test
// pass an unknown or unreadable one.
std::string file_of(const std::string& data, const std::string& schema = "IFC4") {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_SCHEMA(('" + schema +
         "'));\nENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// A project with metres and one wall with a body.
std::string units(const std::string& length = "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n") {
  // `length` has to define #1, since the unit assignment #2 lists it, and may bring further
  // records of its own. The escape in the project name carries the code point 00E4, which the
  // first test expects back as "ä".
  return length + "#2=IFCUNITASSIGNMENT((#1));\n#3=IFCPROJECT('" + gid_project +
         "',$,'Haus \\X2\\00E4\\X0\\',$,$,$,$,$,#2);\n";
}
// The wall has the nine attributes of IFC4, with `rep` as the seventh. #9 is written whatever
// `rep` says, so passing "#77" leaves a reference without a record. The empty list in #9 is enough
// for the wall to count as having geometry.
std::string wall(const std::string& gid = gid_wall, const std::string& rep = "#9") {
  return "#9=IFCPRODUCTDEFINITIONSHAPE($,$,());\n#10=IFCWALL('" + gid + "',$,$,$,$,$," + rep + ",$,$);\n";
}

TEST(IfcInventory, ReadsProjectUnitsAndCounts) {
  auto inv = check_ifc_file(file_of(units() + wall() +
                                    "#11=IFCOPENINGELEMENT('2YvctVUKr0kugbFTf53O9L',$,$,$,$,$,#9,$,$);\n"
                                    "#12=IFCRELVOIDSELEMENT('3YvctVUKr0kugbFTf53O9L',$,$,$,#10,#11);\n"));
  ASSERT_TRUE(inv) << inv.error().text;
  EXPECT_EQ(inv->schema, "IFC4");
  EXPECT_EQ(inv->project_name, "Haus ä");
  // Three records come from `units()` (#1 to #3), two from `wall()` (#9 and #10) and two from this
  // test (#11 and #12).
  EXPECT_EQ(inv->entity_count, 7u);
  // The text behind `<<` is evaluated only when the expectation fails, so `front()` is not called
  // on the empty list.
  EXPECT_TRUE(inv->warnings.empty()) << inv->warnings.front();
  EXPECT_EQ(inv->length_unit, (LengthUnit{"m", 1.0}));
  // The wall and the opening are products. The project and the void relation carry GlobalIds as
  // well but are not listed here.
  EXPECT_EQ(inv->products.size(), 2u);
  // Products hold the class in mixed case, while `class_counts` is keyed by the upper-case
  // spelling of the file.
  EXPECT_EQ(inv->products.at(gid_wall), "IfcWall");
  EXPECT_EQ(inv->class_counts.at("IFCWALL"), 1u);
  EXPECT_EQ(inv->class_counts.at("IFCRELVOIDSELEMENT"), 1u);
  // The project is left out of the class counts, although the relation above is in them.
  EXPECT_FALSE(inv->class_counts.contains("IFCPROJECT"));
}

TEST(IfcInventory, RefusesMalformedAndAmbiguousFiles) {
  struct Case {
    const char* name;
    std::string file;
    std::string message;
  };
  // The base file uses #1 to #3, #9 and #10. Rows that add a record take another number, except
  // the row that repeats #10 on purpose.
  const std::string ok = units() + wall();
  // Each row expects the whole sentence. The unreadable schema name shows how foreign text is cut:
  // the bad byte becomes U+FFFD, the line break a space, and 5 + 1 + 1 + 33 = 40 characters remain
  // before the ellipsis. "no end" drops 20 characters, the 18 of the end marker's line and two
  // more, leaving a bare `ENDSEC`. In "end beyond the window" the marker is there, but 4096 spaces
  // follow it.
  const Case cases[] = {
      {"no header", "DATA;\nENDSEC;\nEND-ISO-10303-21;\n", "Kein IFC-STEP-Dateikopf gefunden."},
      {"unknown schema", file_of(ok, "IFC5"), "Schema IFC5 wird nicht unterstützt."},
      {"unreadable schema name",
       file_of(ok, "IFC2X\xFF\n" + std::string(60, 'X')),
       "Schema IFC2X\uFFFD " + std::string(33, 'X') + "… wird nicht unterstützt."},
      {"no end", file_of(ok).substr(0, file_of(ok).size() - 20), "IFC-Dateiende fehlt."},
      {"end beyond the window", file_of(ok) + std::string(4096, ' '), "IFC-Dateiende fehlt."},
      {"same number twice",
       file_of(ok + "#10=IFCWALL('" + gid_wall + "',$,$,$,$,$,#9,$,$);\n"),
       "Doppelte STEP-Kennung #10."},
      {"open string",
       file_of(ok + "#5=IFCLABEL('never closed);\n"),
       "STEP-Eintrag #5 ist unvollständig oder fehlerhaft geklammert."},
      {"too deep",
       file_of(ok + "#5=IFCX(" + std::string(33, '(') + std::string(33, ')') + ");\n"),
       "STEP-Eintrag #5 ist zu tief verschachtelt. Maximal 32 Ebenen sind möglich."},
      {"unparsable", file_of(ok + "#5=IFCX(,,);\n"), "STEP-Eintrag #5 konnte nicht gelesen werden."},
      {"overflowing number",
       file_of(ok + "#5=IFCCARTESIANPOINT((1.E400,0.,0.));\n"),
       "Nicht darstellbare IFC-Koordinate."},
      {"no project", file_of(wall()), "0 Projekte erkannt. Für den Vergleich wird genau eines erwartet."},
      {"two projects",
       file_of(ok + "#4=IFCPROJECT('2YvctVUKr0kugbFTf53O9M',$,$,$,$,$,$,$,#2);\n"),
       "2 Projekte erkannt. Für den Vergleich wird genau eines erwartet."},
      {"GlobalId starting with 4",
       file_of(units() + wall("4YvctVUKr0kugbFTf53O9L")),
       "STEP-Eintrag #10 (IfcWall) hat keine gültige GlobalId. Erwartet werden 22 IFC-Zeichen mit 0 bis 3 am "
       "Anfang."},
      {"21 characters",
       file_of(units() + wall("1YvctVUKr0kugbFTf53O9")),
       "STEP-Eintrag #10 (IfcWall) hat keine gültige GlobalId. Erwartet werden 22 IFC-Zeichen mit 0 bis 3 am "
       "Anfang."},
      {"GlobalId $",
       file_of(units() + "#9=IFCPRODUCTDEFINITIONSHAPE($,$,());\n#10=IFCWALL($,$,$,$,$,$,#9,$,$);\n"),
       "STEP-Eintrag #10 (IfcWall) hat keine gültige GlobalId. Erwartet werden 22 IFC-Zeichen mit 0 bis 3 am "
       "Anfang."},
      {"same GlobalId",
       file_of(ok + "#11=IFCDOOR('" + gid_wall + "',$,$,$,$,$,#9,$,$,$,$,$,$);\n"),
       "Doppelte GlobalId " + gid_wall +
           " in den STEP-Einträgen #10 und #11. Der Vergleich wäre mehrdeutig."},
      // Reported only after the whole read: the undefined #77 comes before the second project.
      {"undefined reference", file_of(units() + wall(gid_wall, "#77")), "IFC-Referenz #77 fehlt."},
  };
  for (const auto& c : cases) {
    auto inv = check_ifc_file(c.file);
    // This has to stop the test on an accepted file, because the next line reads the error, which
    // exists only after a refusal.
    ASSERT_FALSE(inv) << c.name;
    EXPECT_EQ(inv.error().text, c.message) << c.name;
  }
  // The text is blank, so it has no header either. Getting the size message shows that the size is
  // tested first.
  EXPECT_EQ(check_ifc_file(std::string(max_inventory_bytes + 1, ' ')).error().text,
            "Die Inventur unterstützt IFC-Dateien bis 64 MiB.");
  // The limit itself is read; lower-case end marker, a comment with a bracket inside an entity.
  std::string at_limit = file_of(ok + "#20=IFCLABEL(/* ) */ 'x');\n");
  // The tail is 18 characters long, and its lower-case replacement has the same length, so the
  // size changes only through the padding inserted afterwards.
  std::size_t tail = std::string("END-ISO-10303-21;\n").size();
  at_limit.replace(at_limit.size() - tail, tail, "end-iso-10303-21;\n");
  // The padding goes in front of the end marker. Behind it, the spaces would push the marker away
  // from the end of the file and the file would be refused, as in the row with 4096 spaces above.
  at_limit.insert(at_limit.size() - tail, max_inventory_bytes - at_limit.size(), ' ');
  ASSERT_EQ(at_limit.size(), max_inventory_bytes);
  auto big = check_ifc_file(at_limit);
  EXPECT_TRUE(big) << big.error().text;
}

TEST(IfcInventory, UnitAndGeometryWarnings) {
  struct Case {
    const char* name;
    std::string data;
    // Empty when the scale cannot be used: the file is still accepted, and the warning says that
    // the 3D view stays locked.
    std::optional<LengthUnit> unit;
    std::string first_warning;
  };
  // Centimetres under #4, beside the metres of #1, so the assignment (#1,#4) names two different
  // length units.
  const std::string second = "#4=IFCSIUNIT(*,.LENGTHUNIT.,.CENTI.,.METRE.);\n";
  // The foot resolves to 0.3048 m through #6 and still gives no unit, as only m and mm are
  // supported. In the last row wall #11 has no shape of its own but aggregates #10, and that
  // spares it the missing-geometry warning. Its id swaps the last character for "M", which keeps
  // 22 characters and avoids a duplicate.
  const Case cases[] = {
      {"millimetres",
       units("#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n") + wall(),
       LengthUnit{"mm", 0.001},
       ""},
      {"two length units",
       second + "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#2=IFCUNITASSIGNMENT((#1,#4));\n#3=IFCPROJECT('" +
           gid_project + "',$,$,$,$,$,$,$,#2);\n" + wall(),
       std::nullopt,
       "Mehrere Längeneinheiten im IFC-Projekt. Der Maßstab ist nicht eindeutig. Die 3D-Ansicht bleibt "
       "gesperrt."},
      {"foot",
       "#5=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);\n#6=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.3048),#7);\n"
       "#7=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n" +
           units("#1=IFCCONVERSIONBASEDUNIT(#5,.LENGTHUNIT.,'FOOT',#6);\n") + wall(),
       std::nullopt,
       "Die Längeneinheit ist nicht unterstützt. Für 3D bitte in m oder mm exportieren. Die 3D-Ansicht "
       "bleibt gesperrt."},
      {"wall without body",
       units() + "#10=IFCWALL('" + gid_wall + "',$,$,$,$,$,$,$,$);\n",
       LengthUnit{"m", 1.0},
       "#10 (IFCWALL) hat keine Geometrie und wird nur in der Liste gezählt."},
      {"wall aggregating parts",
       units() + wall() + "#11=IFCWALL('" + gid_wall.substr(0, 21) + "M',$,$,$,$,$,$,$,$);\n" +
           "#12=IFCRELAGGREGATES('2YvctVUKr0kugbFTf53O9Q',$,$,$,#11,(#10));\n",
       LengthUnit{"m", 1.0},
       ""},
  };
  for (const auto& c : cases) {
    auto inv = check_ifc_file(file_of(c.data));
    ASSERT_TRUE(inv) << c.name << ": " << inv.error().text;
    EXPECT_EQ(inv->length_unit, c.unit) << c.name;
    EXPECT_EQ(inv->warnings.empty() ? "" : inv->warnings.front(), c.first_warning) << c.name;
  }

  // Eleven classes the schema does not know: ten warnings.
  std::string unknown;
  // The records run from #30 to #40, one more than the list of warnings takes.
  for (int i = 0; i < 11; ++i) unknown += "#" + std::to_string(30 + i) + "=IFCNOTACLASS();\n";
  auto inv = check_ifc_file(file_of(units() + wall() + unknown));
  ASSERT_TRUE(inv) << inv.error().text;
  ASSERT_EQ(inv->warnings.size(), 10u);
  EXPECT_EQ(inv->warnings[0], "#30 · IFCNOTACLASS ist in IFC4 unbekannt.");
  // This wall ends after its shape: the id, five `$` and #9 make seven attributes. With the shape
  // present, the count is the first thing to warn about.
  auto counts = check_ifc_file(file_of(units() + "#9=IFCPRODUCTDEFINITIONSHAPE($,$,());\n#10=IFCWALL('" +
                                       gid_wall + "',$,$,$,$,$,#9);\n"));
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->warnings.at(0), "#10 IfcWall · 7 statt 9 Attribute");
}

// Each schema counts its own attributes: classes whose layout changed between IFC2X3, IFC4 and IFC4X3.
TEST(IfcInventory, CountsAttributesAsTheFilesSchemaDefinesThem) {
  struct Case {
    const char* schema;
    std::string records;
    std::string first_warning;
  };
  // Eight attributes: IFC2X3 walls lack the ninth one that `wall()` writes. Using `wall()` under
  // IFC2X3 is a row of its own below.
  const std::string wall2x3 =
      "#9=IFCPRODUCTDEFINITIONSHAPE($,$,());\n#10=IFCWALL('" + gid_wall + "',$,$,$,$,$,#9,$);\n";
  // The same record can be right in one schema and wrong in another: `IFCMATERIAL` with three
  // attributes warns in IFC2X3, which wants one, and passes in IFC4. The point list needs one
  // attribute in IFC4 and two in IFC4X3.
  const Case cases[] = {
      {"IFC2X3",
       wall2x3 + "#20=IFCMATERIAL('Beton');\n#21=IFCMATERIALLAYER(#20,0.2,$);\n"
                 "#22=IFCGENERALMATERIALPROPERTIES(#20,$,$,$);\n",
       ""},
      {"IFC2X3", wall2x3 + "#20=IFCMATERIAL('Beton',$,$);\n", "#20 IfcMaterial · 3 statt 1 Attribute"},
      {"IFC2X3", wall2x3 + "#20=IFCLABEL('Beton');\n", "#20 · IFCLABEL ist in IFC2X3 unbekannt."},
      {"IFC2X3", wall(), "#10 IfcWall · 9 statt 8 Attribute"},
      {"IFC4", wall() + "#20=IFCMATERIAL('Beton',$,$);\n#21=IFCCARTESIANPOINTLIST3D(((0.,0.,0.)));\n", ""},
      {"IFC4",
       wall() + "#20=IFCMATERIAL('Beton',$,$);\n#22=IFCGENERALMATERIALPROPERTIES(#20,$,$,$);\n",
       "#22 · IFCGENERALMATERIALPROPERTIES ist in IFC4 unbekannt."},
      {"IFC4X3",
       wall() + "#20=IFCMATERIAL('Beton',$,$);\n#21=IFCCARTESIANPOINTLIST3D(((0.,0.,0.)),$);\n"
                "#22=IFCROAD('2YvctVUKr0kugbFTf53O9L',$,$,$,$,$,$,$,$,$);\n",
       ""},
      {"IFC4X3",
       wall() + "#21=IFCCARTESIANPOINTLIST3D(((0.,0.,0.)));\n",
       "#21 IfcCartesianPointList3D · 1 statt 2 Attribute"},
  };
  for (const auto& c : cases) {
    auto inv = check_ifc_file(file_of(units() + c.records, c.schema));
    ASSERT_TRUE(inv) << c.schema << ": " << inv.error().text;
    EXPECT_EQ(inv->warnings.empty() ? "" : inv->warnings.front(), c.first_warning) << c.schema << c.records;
  }

  // The real files of other programs: no warning about a class or its attributes.
  const std::filesystem::path examples = ORTVAL_SOURCE_DIR "/../shared/data/ifc";
  // Iterating over a missing directory would throw, so this check comes first and names the path.
  ASSERT_TRUE(std::filesystem::is_directory(examples)) << "fixtures missing: " << examples;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    if (entry.path().extension() != ".ifc") continue;
    ++files;
    // Binary mode hands the check the bytes as they are on disk, without translated line ends.
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    auto inv = check_ifc_file(text);
    ASSERT_TRUE(inv) << entry.path() << ": " << inv.error().text;
    // Other warnings are allowed here, for example about a product without geometry. The two
    // searched fragments are the endings of the attribute and unknown-class messages.
    for (const auto& w : inv->warnings)
      EXPECT_TRUE(w.find(" Attribute") == std::string::npos && w.find(" unbekannt.") == std::string::npos)
          << entry.path() << ": " << w;
  }
  // Without a lower bound, an empty directory would pass the loop without checking anything.
  EXPECT_GE(files, 21);
}

TEST(IfcInventory, WalksReferencesThroughListsAndTypedValues) {
  // The "#9" is text in a string and does not count, while #5 inside a typed value does. #1 occurs
  // twice and is kept once. The record's own number 4 is not among its attributes.
  auto e = parse_step_entity("#4=IFCX(#1,(#2,(#3,#1)),IFCLABEL('#9'),IFCMEASURE(#5),$)");
  ASSERT_TRUE(e);
  std::unordered_set<std::uint64_t> referenced;
  ASSERT_TRUE(walk_attribute_references(e->attributes, referenced));
  EXPECT_EQ(referenced, (std::unordered_set<std::uint64_t>{1, 2, 3, 5}));

  // A number too large to represent, deep in a list, stops the walk after the references before it.
  auto bad = parse_step_entity("#6=IFCX(#7,((1.E999)),#8)");
  // Parsing accepts the number as written; only the walk notices that 1.E999 exceeds the range of
  // a double.
  ASSERT_TRUE(bad);
  referenced.clear();
  auto walked = walk_attribute_references(bad->attributes, referenced);
  ASSERT_FALSE(walked);
  EXPECT_EQ(walked.error().text, "Nicht darstellbare IFC-Koordinate.");
  // The set keeps what was found before the failure: #7 is in it and #8, behind the bad number, is
  // not.
  EXPECT_EQ(referenced, (std::unordered_set<std::uint64_t>{7}));
}

}  // namespace
