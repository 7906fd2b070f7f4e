// The STEP value forms, numbering, rooted entities and the shared pieces of the IFC writer.
#include "ortval-plan/src/daten/ifc/writer.hpp"
#include "ortval-plan/src/daten/ifc/guid.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace ortval::ifc;

TEST(StepValues, RealsStringsAndLabels) {
  struct RealCase {
    double x;
    const char* text;
  };
  for (auto [x, text] : {RealCase{0, "0."},
                         {2, "2."},
                         {0.5, "0.5"},
                         {-1.25, "-1.25"},
                         {1e-11, "0."},
                         {-4e-11, "0."},
                         {2.00000000004, "2."},
                         {0.12345678905, "0.1234567891"},
                         {-1e-10, "-0.0000000001"},
                         {1e15, "1000000000000000."}})
    EXPECT_EQ(step_real(x), text) << x;

  EXPECT_EQ(step_string(""), "''");
  EXPECT_EQ(step_string("Tür"), "'T\\X2\\00FC\\X0\\r'");
  EXPECT_EQ(step_string("it's"), "'it''s'");
  EXPECT_EQ(step_string("a\\b"), "'a\\\\b'");
  EXPECT_EQ(step_string("\xF0\x9F\x98\x80"), "'\\X4\\0001F600\\X0\\'");
  EXPECT_EQ(step_string("a\nb"), "'a\\X2\\000A\\X0\\b'");
  EXPECT_EQ(step_string("\xFF"), "'\\X2\\FFFD\\X0\\'");  // a stray byte never reaches the file raw

  std::string long_name(300, 'x');
  EXPECT_EQ(step_label(long_name), "'" + std::string(255, 'x') + "'");
  std::string umlauts;
  for (int i = 0; i < 255; ++i) umlauts += "ä";
  std::string label = step_label(umlauts);
  EXPECT_EQ(label.size(), 2 + 255 * 12u);  // every ä kept, each as its own group

  EXPECT_EQ(step_measure("LENGTH", 2.5), "IFCLENGTHMEASURE(2.5)");
  EXPECT_EQ(step_identifier_value("W-T03"), "IFCIDENTIFIER('W-T03')");
  EXPECT_EQ(step_id_list({}), "");
  EXPECT_EQ(step_id_list({3, 14}), "#3,#14");
  EXPECT_EQ(two_digits(7), "07");
  EXPECT_EQ(two_digits(123), "123");
}

TEST(StepWriter, NumberingRootedEntitiesAndDuplicates) {
  IfcWriter w;
  w.project_id = "P";
  EXPECT_EQ(append_entity(w, "IFCDIRECTION((0.,0.,1.))"), 1u);
  Id wall = write_rooted_entity(w, "WALL", "item/3", "", "$,$,$,'3',.NOTDEFINED.");
  EXPECT_EQ(wall, 2u);
  std::string gid = derive_ifc_global_id("P", "WALL", "item/3");
  EXPECT_NE(w.text.find("#2=IFCWALL('" + gid + "',$,$,$,$,$,$,'3',.NOTDEFINED.);\n"), std::string::npos)
      << w.text;

  // Product, property set and relation share the key and differ by class.
  write_ifc_id_property_set(w, wall, "item/3", "3", {{"Length", step_measure("LENGTH", 4)}});
  EXPECT_FALSE(w.duplicate);
  EXPECT_NE(w.text.find("#3=IFCPROPERTYSINGLEVALUE('ORTVAL-ID',$,IFCIDENTIFIER('3'),$);"), std::string::npos);
  EXPECT_NE(w.text.find(",$,'ORTVAL',$,(#3,#4));"), std::string::npos) << w.text;
  EXPECT_NE(w.text.find(",$,$,$,(#2),#5);"), std::string::npos) << w.text;

  // No children: nothing written, no number used.
  EXPECT_FALSE(write_aggregation(w, "building", 1, {}));
  EXPECT_EQ(w.counter, 6u);

  // A token map that sends two keys to one token makes the second WALL a duplicate.
  w.identities["item/9"] = "item/3";
  write_rooted_entity(w, "WALL", "item/9", "Wand 09", "$");
  EXPECT_TRUE(w.duplicate);
}

TEST(StepWriter, PolylineOrientationAndColours) {
  IfcWriter w;
  // Clockwise given, counter-clockwise asked: reversed, the last given point first and repeated at the end.
  Id line = write_polyline(w, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true);
  EXPECT_EQ(line, 5u);
  EXPECT_NE(w.text.find("#1=IFCCARTESIANPOINT((1.,0.));"), std::string::npos) << w.text;
  EXPECT_NE(w.text.find("#5=IFCPOLYLINE((#1,#2,#3,#4,#1));"), std::string::npos) << w.text;

  IfcWriter c;
  for (int i = 0; i < 100; ++i) write_colour_style(c, 1, 0x9DCAD3);
  write_colour_style(c, 1, 0);
  auto count = [&](std::string_view what) {
    std::size_t n = 0;
    for (auto p = c.text.find(what); p != std::string::npos; p = c.text.find(what, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("=IFCCOLOURRGB("), 2u);
  EXPECT_EQ(count("=IFCSURFACESTYLE("), 2u);
  EXPECT_EQ(count("=IFCSTYLEDITEM("), 101u);
  EXPECT_NE(c.text.find("IFCSURFACESTYLESHADING(#1,0.68)"), std::string::npos);
  EXPECT_NE(c.text.find("IFCCOLOURRGB($,0.,0.,0.)"), std::string::npos);
}

}  // namespace
