// Reference IFC reading: placements, boxes, types and properties of a small hand-written file; an exported
// room with its relations and shape figures; the refusals; loading from disk and the job's hand-over.
#include "ortval-plan/src/daten/referenzen/modell/reference_model.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "Grundlage/tests/support/named_pipe.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using referenzen::PropertyValue;
namespace fs = std::filesystem;

// A global id of 22 IFC characters made from a number.
std::string gid(int n) {
  // The id is '0', then 'A's, with the decimal number written over the tail: gid(46) is "0",
  // nineteen 'A's and "46". Because the digits replace characters instead of being added, the
  // length stays 22 for a number of any size an int can hold. The leading '0' matters, as 22
  // characters of six bits hold more than the 128 bits of a global id, which leaves two bits for
  // the first one.
  std::string s = "0" + std::string(21, 'A');
  std::string digits = std::to_string(n);
  s.replace(22 - digits.size(), digits.size(), digits);
  return s;
}

// One small house whose weak spots are fields. text() splices them unchecked into the records, so
// a test spoils one detail and leaves the rest sound. The defaults describe a wall that can be
// placed and reduced to a box.
struct Fixture {
  bool millimetres = false;
  std::string wall_placement = "#32";  // the wall's ObjectPlacement
  std::string profile_position = "$";  // of the rectangle
  std::string extrusion = "#4";        // direction of the solid
  // Kept as text and run through std::stod in text(), which throws if it is not a number. "2.5"
  // becomes 2.500000 in a file in metres and 2500.000000 in one in millimetres.
  std::string depth = "2.5";           // in metres; scaled below for millimetres
  // Goes in just before ENDSEC, so records here must be complete, end in ";\n" and use instance
  // numbers the fixture leaves free. Earlier records may point at them, since STEP allows forward
  // references; the wall placement and the profile position rely on that.
  std::string extra;                   // further records
  std::string body_items = "(#43)";

  std::string text() const {
    double s = millimetres ? 1000 : 1;
    // Six fixed decimals give a number with a decimal point, which STEP demands of a real. The
    // longest value the tests ask for, 501 m in millimetres, is "501000.000000" and fits the
    // buffer with room to spare.
    auto len = [&](double v) {
      char b[32];
      std::snprintf(b, sizeof b, "%.6f", v * s);
      return std::string(b);
    };
    // The unit record and the scale in len() must change together: both files then describe the
    // same house, and the expectations in metres hold for both. Directions have no unit and do not
    // go through len().
    std::string unit =
        millimetres ? "IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)" : "IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)";
    // Three placements are chained: building #20, storey #24, wall #32. The rectangle of #40 is
    // centred on its own origin, so #42 shifts the solid by (2, 0.1) and the 4 × 0.2 wall starts
    // at its placement's origin. The wall has one set of its own, #67, and a second one through
    // its type, #72. Global ids repeat the instance number, so a test finds the wall by gid(46).
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [ReferenceView]'),'2;1');\n"
           "FILE_NAME('t.ifc','2026-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;"
           "\nDATA;\n"
           "#1=" +
           unit +
           ";\n#2=IFCUNITASSIGNMENT((#1));\n"
           "#3=IFCCARTESIANPOINT((0.,0.,0.));\n#4=IFCDIRECTION((0.,0.,1.));\n#5=IFCDIRECTION((1.,0.,0.));\n"
           "#6=IFCAXIS2PLACEMENT3D(#3,$,$);\n#7=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#6,$);\n"
           "#8=IFCDIRECTION((0.,1.,0.));\n"
           "#10=IFCPROJECT('" +
           gid(10) +
           "',$,'P',$,$,$,$,(#7),#2);\n"
           "#19=IFCCARTESIANPOINT((" +
           len(100) +
           ",0.,0.));\n#18=IFCAXIS2PLACEMENT3D(#19,$,$);\n"
           "#20=IFCLOCALPLACEMENT($,#18);\n"
           "#21=IFCBUILDING('" +
           gid(21) +
           "',$,'B',$,$,#20,$,$,.ELEMENT.,$,$,$);\n"
           "#22=IFCCARTESIANPOINT((0.,0.," +
           len(3) +
           "));\n#23=IFCAXIS2PLACEMENT3D(#22,$,$);\n"
           "#24=IFCLOCALPLACEMENT(#20,#23);\n"
           "#25=IFCBUILDINGSTOREY('" +
           gid(25) + "',$,'EG',$,$,#24,$,$,.ELEMENT.," + len(3) +
           ");\n"
           "#26=IFCRELAGGREGATES('" +
           gid(26) +
           "',$,$,$,#10,(#21));\n"
           "#27=IFCRELAGGREGATES('" +
           gid(27) +
           "',$,$,$,#21,(#25));\n"
           // The wall turned by 90°: its x runs along file y.
           "#30=IFCCARTESIANPOINT((" +
           len(1) + "," + len(2) +
           ",0.));\n#31=IFCAXIS2PLACEMENT3D(#30,#4,#8);\n"
           "#32=IFCLOCALPLACEMENT(#24,#31);\n"
           "#40=IFCRECTANGLEPROFILEDEF(.AREA.,$," +
           profile_position + "," + len(4) + "," + len(0.2) +
           ");\n"
           "#41=IFCCARTESIANPOINT((" +
           len(2) + "," + len(0.1) +
           ",0.));\n#42=IFCAXIS2PLACEMENT3D(#41,$,$);\n"
           "#43=IFCEXTRUDEDAREASOLID(#40,#42," +
           extrusion + "," + len(std::stod(depth)) +
           ");\n"
           "#44=IFCSHAPEREPRESENTATION(#7,'Body','SweptSolid'," +
           body_items +
           ");\n"
           "#45=IFCPRODUCTDEFINITIONSHAPE($,$,(#44));\n"
           "#46=IFCWALL('" +
           gid(46) + "',$,'Wand ''A''',$,$," + wall_placement +
           ",#45,$,.SOLIDWALL.);\n"
           "#47=IFCRELCONTAINEDINSPATIALSTRUCTURE('" +
           gid(47) +
           "',$,$,$,(#46),#25);\n"
           "#60=IFCPROPERTYSINGLEVALUE('Dicke',$,IFCLENGTHMEASURE(" +
           len(0.2) +
           "),$);\n"
           "#61=IFCPROPERTYSINGLEVALUE('Fläche',$,IFCAREAMEASURE(2400.),$);\n"
           "#62=IFCPROPERTYSINGLEVALUE('Tragend',$,IFCBOOLEAN(.T.),$);\n"
           "#63=IFCPROPERTYSINGLEVALUE('Notiz',$,IFCLABEL('It''s'),$);\n"
           "#64=IFCPROPERTYSINGLEVALUE('Eigen',$,IFCREAL(1.),#1);\n"
           "#65=IFCPROPERTYSINGLEVALUE('Lang',$,IFCLABEL('" +
           std::string(250, 'x') +
           "'),$);\n"
           "#66=IFCPROPERTYSINGLEVALUE('Stufen',$,IFCINTEGER(7),$);\n"
           "#67=IFCPROPERTYSET('" +
           gid(67) +
           "',$,'Pset_Test',$,(#60,#61,#62,#63,#64,#65,#66));\n"
           "#68=IFCRELDEFINESBYPROPERTIES('" +
           gid(68) +
           "',$,$,$,(#46),#67);\n"
           "#70=IFCPROPERTYSINGLEVALUE('Dicke',$,IFCLENGTHMEASURE(" +
           len(0.1) +
           "),$);\n"
           "#71=IFCPROPERTYSINGLEVALUE('Typwert',$,IFCLABEL('T'),$);\n"
           "#72=IFCPROPERTYSET('" +
           gid(72) +
           "',$,'Pset_Test',$,(#70,#71));\n"
           "#73=IFCWALLTYPE('" +
           gid(73) +
           "',$,'WT',$,$,(#72),$,$,$,.STANDARD.);\n"
           "#74=IFCRELDEFINESBYTYPE('" +
           gid(74) + "',$,$,$,(#46),#73);\n" + extra + "ENDSEC;\nEND-ISO-10303-21;\n";
  }
};

referenzen::ReferenceModel read(const std::string& text) {
  // The flag is new for this call and nobody cancels it, so a failure here comes from the text.
  auto r = referenzen::read_reference_ifc(text, grundlage::new_cancel_flag());
  // EXPECT instead of ASSERT, because ASSERT needs a function returning void. After a failure the
  // caller gets an empty model, and its elements.at() then throws, which ends that test.
  EXPECT_TRUE(r) << (r ? "" : r.error().text);
  return r ? *r : referenzen::ReferenceModel{};
}

void expect_vec(const referenzen::Vec3& v, referenzen::Vec3 want, const char* what) {
  // The tolerance is absolute and holds for each component by itself. The message carries the
  // label and the component's index, so "origin 1" means the y of the origin.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], want[k], 1e-9) << what << " " << k;
}

TEST(ReferenceReading, HandWrittenWallInMetresAndMillimetres) {
  // Both runs compare with the same figures in metres. The second file puts the building at x
  // 100000 and must still give a wall origin of 101, which shows that lengths are converted during
  // reading.
  for (bool mm : {false, true}) {
    SCOPED_TRACE(mm ? "mm" : "m");
    Fixture f;
    f.millimetres = mm;
    auto m = read(f.text());
    EXPECT_EQ(m.schema, "IFC4");
    EXPECT_EQ(m.length_unit, mm ? "mm" : "m");
    EXPECT_EQ(m.fingerprint.size(), 64u);
    // The project, the wall type and the property sets have global ids too but do not become
    // elements. The check stops the test early, since the lines below fetch the wall by its id.
    ASSERT_EQ(m.elements.size(), 3u);  // building, storey, wall
    const auto& wall = m.elements.at(gid(46));
    EXPECT_EQ(wall.ifc_class, "IFCWALL");
    // The function hands back the pointer it was given for a wall and null for another class. It
    // accepts null as well, so the result of a failed lookup can be passed straight in.
    EXPECT_EQ(referenzen::is_wall_class(&wall), &wall);
    EXPECT_EQ(referenzen::is_wall_class(&m.elements.at(gid(25))), nullptr);
    EXPECT_EQ(referenzen::is_wall_class(nullptr), nullptr);
    EXPECT_EQ(wall.name, "Wand 'A'");
    // One text joins the wall's own value with the class, global id and value of its type, so a
    // difference in either part shows up when two such texts are compared.
    EXPECT_EQ(wall.predefined_type, "SOLIDWALL · IFCWALLTYPE " + gid(73) + " STANDARD");
    // Just the direct container is listed. The building, one step further up through the
    // aggregation, is absent.
    EXPECT_EQ(wall.containers, std::vector<std::string>{gid(25)});
    // Building at x 100, storey 3 up, wall at (1, 2) turned so that its x is file y.
    ASSERT_TRUE(wall.placement);
    expect_vec(wall.placement->origin, {101, 2, 3}, "origin");
    expect_vec(wall.placement->x_axis, {0, 1, 0}, "x");
    // The y axis is not in the file but follows as z × x: (0, 0, 1) × (0, 1, 0) = (-1, 0, 0).
    expect_vec(wall.placement->y_axis, {-1, 0, 0}, "y");
    expect_vec(wall.placement->z_axis, {0, 0, 1}, "z");
    ASSERT_TRUE(wall.box);
    EXPECT_NEAR(wall.box->size_x, 4, 1e-9);
    EXPECT_NEAR(wall.box->size_y, 0.2, 1e-9);
    EXPECT_NEAR(wall.box->height, 2.5, 1e-9);
    // The solid's offset (2, 0.1) is turned with the wall: 2 along its x adds 2 to file y, and 0.1
    // along its y takes 0.1 from file x. The z stays 3, so the box's frame sits in the middle of
    // its base and not at half height.
    expect_vec(wall.box->frame.origin, {101 - 0.1, 2 + 2, 3}, "box origin");
    // The type's set has the higher number and wins "Dicke"; the own unit value is left out.
    EXPECT_EQ(wall.properties.at("Pset_Test.Dicke"), (PropertyValue{PropertyValue::Kind::length, 0.1, ""}));
    // The measure's IFC name is kept in a second map under the same key. The value beside it is in
    // metres in both runs, though the second file writes 100.000000.
    EXPECT_EQ(wall.measure_types.at("Pset_Test.Dicke"), "IFCLENGTHMEASURE");
    // An area is passed on as a bare number and not converted: the fixture writes 2400 in both
    // files and 2400 must come back.
    EXPECT_EQ(wall.properties.at("Pset_Test.Fläche"), (PropertyValue{PropertyValue::Kind::number, 2400, ""}));
    // A truth value becomes the text "T", with the number left at 0.
    EXPECT_EQ(wall.properties.at("Pset_Test.Tragend"), (PropertyValue{PropertyValue::Kind::text, 0, "T"}));
    EXPECT_EQ(wall.properties.at("Pset_Test.Notiz").text, "It's");
    // The file holds 250 characters; the text is cut after 200.
    EXPECT_EQ(wall.properties.at("Pset_Test.Lang").text, std::string(200, 'x'));
    EXPECT_EQ(wall.properties.at("Pset_Test.Stufen"), (PropertyValue{PropertyValue::Kind::number, 7, ""}));
    // This value exists in the type's set alone, while "Fläche" and "Notiz" come from the wall's
    // own. Sets of the same name are therefore merged value by value, and one does not replace the
    // other as a whole.
    EXPECT_EQ(wall.properties.at("Pset_Test.Typwert").text, "T");
    // "Eigen" names unit #1 for itself. It is dropped and counted in the note checked below, which
    // is why that note says 1.
    EXPECT_FALSE(wall.properties.contains("Pset_Test.Eigen"));
    ASSERT_FALSE(m.notes.empty());
    EXPECT_EQ(m.notes.back(), "1 Einzelwerte mit eigener Einheit ausgelassen.");
    // Shape figures in the wall's own frame: 4 × 0.2 × 2.5, centred on the box.
    EXPECT_NEAR(wall.volume.value_or(0), 2.0, 1e-6);
    // Two of each side: 2 × (0.8 + 10 + 0.5) = 22.6 square metres.
    EXPECT_NEAR(wall.area, 2 * (4 * 0.2 + 4 * 2.5 + 0.2 * 2.5), 1e-6);
    // Rounded to a millionth first, because expect_vec allows just 1e-9 and these figures come
    // from the drawn mesh. The 4 stands first although the wall runs along file y, as size follows
    // the wall's own axes.
    expect_vec({std::round(wall.size[0] * 1e6) / 1e6,
                std::round(wall.size[1] * 1e6) / 1e6,
                std::round(wall.size[2] * 1e6) / 1e6},
               {4, 0.2, 2.5},
               "size");
    // Triangles share their corners, so a box must come down to eight distinct points. The sorted
    // order checked next makes two lists comparable entry by entry, whatever order the faces came
    // in.
    EXPECT_EQ(wall.vertices.size(), 8u);
    EXPECT_TRUE(std::is_sorted(wall.vertices.begin(), wall.vertices.end()));
    // Unlike the box origin, the centre lies at half height: 3 + 2.5 / 2 = 4.25. It is given in
    // file coordinates.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(wall.centre[k], (referenzen::Vec3{101 - 0.1, 4, 4.25})[k], 1e-5);
  }
}

TEST(ReferenceReading, BoxesAndPlacements) {
  struct Case {
    const char* name;
    Fixture f;
    // box says whether the body is recognised as an upright extruded rectangle, placed whether the
    // placement chain resolves. They are separate, since a body can lose its box and keep its
    // placement.
    bool box, placed;
  };
  std::vector<Case> cases;
  // The change is a template parameter because each lambda has a type of its own. The fixture is
  // copied into the case, so a change cannot leak into the next one.
  auto add = [&](const char* name, auto change, bool box, bool placed) {
    Fixture f;
    change(f);
    cases.push_back({name, f, box, placed});
  };
  add(
      "profile with a position",
      [](Fixture& f) {
        // The position is the origin without a turn, so the shape is the same as with "$". The box
        // is refused all the same: the presence of a position decides, not its effect.
        f.profile_position = "#99";
        f.extra = "#98=IFCCARTESIANPOINT((0.,0.));\n#99=IFCAXIS2PLACEMENT2D(#98,$);\n";
      },
      false,
      true);
  add(
      "tilted extrusion",
      [](Fixture& f) {
        // (0, 0.6, 0.8) has length 1, so the tilt is the one thing that differs from the default
        // direction.
        f.extrusion = "#97";
        f.extra = "#97=IFCDIRECTION((0.,0.6,0.8));\n";
      },
      false,
      true);
  // 500 m is still accepted as a box and 501 m in the next case is not, so the bound is inclusive
  // or lies between the two.
  add(
      "depth 500 m", [](Fixture& f) { f.depth = "500"; }, true, true);
  add(
      "depth 501 m", [](Fixture& f) { f.depth = "501"; }, false, true);
  add(
      "second body item",
      [](Fixture& f) {
        // The second solid reuses rectangle and position with a depth of 1. A body of two items
        // gets no box, even though the first item alone would.
        f.body_items = "(#43,#96)";
        f.extra = "#96=IFCEXTRUDEDAREASOLID(#40,#42,#4,1.);\n";
      },
      false,
      true);

  // 65 local placements (the wall's own and 64 parents) resolve; 66 do not.
  for (int levels : {65, 66}) {
    Fixture f;
    std::string chain;
    // Record 1000 is the root and each later one hangs on the one before. They use #6, the origin
    // without a turn, so the length of the chain is what the case tests and no offset builds up.
    for (int k = 0; k < levels; ++k)
      chain += "#" + std::to_string(1000 + k) + "=IFCLOCALPLACEMENT(" +
               (k == 0 ? std::string("$") : "#" + std::to_string(1000 + k - 1)) + ",#6);\n";
    f.extra = chain;
    // The wall takes the last link. With 65 levels that is #1064, whose 64 parents run down to
    // #1000.
    f.wall_placement = "#" + std::to_string(1000 + levels - 1);
    // The longer chain costs the wall its box as well, although the body itself is unchanged:
    // without a placement there is no frame to put the box in.
    cases.push_back({levels == 65 ? "chain of 65" : "chain of 66", f, levels == 65, levels == 65});
  }
  // A reference direction along the axis leaves a (bodiless) proxy unplaced.
  {
    Fixture f;
    // #94 names #4 both as axis and as reference direction. Nothing of the reference direction is
    // left at right angles to the axis, so no x axis can be formed.
    f.extra =
        "#94=IFCAXIS2PLACEMENT3D(#30,#4,#4);\n#95=IFCLOCALPLACEMENT(#24,#94);\n"
        "#93=IFCBUILDINGELEMENTPROXY('" +
        gid(93) +
        "',$,'Marke',$,$,#95,$,$,$);\n"
        "#92=IFCRELCONTAINEDINSPATIALSTRUCTURE('" +
        gid(92) + "',$,$,$,(#93),#25);\n";
    auto m = read(f.text());
    EXPECT_FALSE(m.elements.at(gid(93)).placement);
    // One bad placement must not spread: the wall in the same file keeps its own, and the note
    // counts 1.
    EXPECT_TRUE(m.elements.at(gid(46)).placement);
    EXPECT_NE(std::find(m.notes.begin(),
                        m.notes.end(),
                        "1 Platzierungen nicht auflösbar. Bei Körpern wird die Mitte verglichen."),
              m.notes.end());
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = read(c.f.text());
    const auto& wall = m.elements.at(gid(46));
    EXPECT_EQ(wall.box.has_value(), c.box);
    EXPECT_EQ(wall.placement.has_value(), c.placed);
    bool noted =
        std::find(m.notes.begin(),
                  m.notes.end(),
                  "1 Platzierungen nicht auflösbar. Bei Körpern wird die Mitte verglichen.") != m.notes.end();
    // The note appears exactly when the placement failed. Cases that lose just the box must stay
    // without it.
    EXPECT_EQ(noted, !c.placed);
    if (!c.placed) {
      // Without a placement the figures stay in file coordinates.
      EXPECT_GT(wall.volume.value_or(0), 0);
      EXPECT_FALSE(wall.vertices.empty());
    }
  }
}

TEST(ReferenceReading, UnitCubeFacingEitherWay) {
  // A unit cube as a faceted boundary of six squares, fanned into 12 triangles, outward and inward; and
  // open, its last square left out: drawn and compared, but enclosing no volume.
  const int quads[6][4] = {
      {1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
  // The third pair stops after five squares, which leaves out the side at x = 0. The pair of
  // inward and open together is not run.
  for (const auto& [inward, open] :
       {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
    SCOPED_TRACE(open ? "open" : inward ? "inward" : "outward");
    std::string extra =
        "#300=IFCCARTESIANPOINT((0.,0.,0.));\n#301=IFCCARTESIANPOINT((1.,0.,0.));\n#302=IFCCARTESIANPOINT((1."
        ",1.,0.));\n"
        "#303=IFCCARTESIANPOINT((0.,1.,0.));\n#304=IFCCARTESIANPOINT((0.,0.,1.));\n#305=IFCCARTESIANPOINT((1."
        ",0.,1.));\n"
        "#306=IFCCARTESIANPOINT((1.,1.,1.));\n#307=IFCCARTESIANPOINT((0.,1.,1.));\n";
    std::string faces;
    for (int q = 0; q < (open ? 5 : 6); ++q) {
      std::string loop;
      for (int k = 0; k < 4; ++k) {
        // Reading the corners backwards turns the normal round. {1, 4, 3, 2} faces down, out of
        // the cube; as {2, 3, 4, 1} it faces up, into it.
        int corner = quads[q][inward ? 3 - k : k];
        // Corners count from 1 and their points start at #300, so corner 1 is #300 and corner 8 is
        // #307.
        loop += (k ? ",#" : "#") + std::to_string(299 + corner);
      }
      // A square takes three records, loop, bound and face: #310 to #312 for the first and #325 to
      // #327 for the sixth, which stays below the shell at #330.
      int n = 310 + 3 * q;
      extra += "#" + std::to_string(n) + "=IFCPOLYLOOP((" + loop + "));\n#" + std::to_string(n + 1) +
               "=IFCFACEOUTERBOUND(#" + std::to_string(n) + ",.T.);\n#" + std::to_string(n + 2) +
               "=IFCFACE((#" + std::to_string(n + 1) + "));\n";
      faces += (q ? ",#" : "#") + std::to_string(n + 2);
    }
    // The shell is declared closed in the open case too, so the reader has to find the gap from
    // the faces. The cube hangs on a placement of its own at the file's origin, free of the
    // building's shift of 100.
    extra +=
        "#330=IFCCLOSEDSHELL((" + faces +
        "));\n#331=IFCFACETEDBREP(#330);\n"
        "#332=IFCSHAPEREPRESENTATION(#7,'Body','Brep',(#331));\n#333=IFCPRODUCTDEFINITIONSHAPE($,$,(#332));\n"
        "#334=IFCLOCALPLACEMENT($,#6);\n"
        "#335=IFCBUILDINGELEMENTPROXY('" +
        gid(335) + "',$,'Würfel',$,$,#334,#333,$,$);\n";
    Fixture fx;
    fx.extra = extra;
    auto m = read(fx.text());
    const auto& cube = m.elements.at(gid(335));
    // An empty mesh would make the figures below meaningless; the reader's notes are printed to
    // tell why the body was not drawn.
    ASSERT_FALSE(cube.triangles.empty()) << testing::PrintToString(m.notes);
    EXPECT_NEAR(cube.area, open ? 5 : 6, 1e-6);
    if (open) {
      EXPECT_FALSE(cube.volume) << *cube.volume;
      // An open body has no volume, and the checks below are meant for the closed cubes.
      continue;
    }
    ASSERT_TRUE(cube.volume);
    // The volume is +1 for both directions of the faces, so an inward shell must not come out as
    // -1.
    EXPECT_NEAR(*cube.volume, 1, 1e-6);
    expect_vec(cube.centre, {0.5, 0.5, 0.5}, "centre");
    expect_vec(cube.size, {1, 1, 1}, "size");
    EXPECT_EQ(cube.vertices.size(), 8u);
    // Vertices are held relative to the centre, so a corner at (0, 0, 0) becomes (-0.5, -0.5,
    // -0.5), and sorting puts it first. These values are exact in binary, which permits the plain
    // comparison.
    EXPECT_EQ(cube.vertices.front(), (referenzen::Vec3{-0.5, -0.5, -0.5}));
  }
}

TEST(ReferenceReading, ExportedRoomRelations) {
  gebaeude::Items items = fixtures::four_walls(1);
  // The last argument names the host: the door sits in wall 1 and the window in wall 2, so each of
  // the two walls receives one opening.
  items.push_back(fixtures::door(5, {2, 0}, {3, 0}, 1));
  items.push_back(fixtures::window(6, {10, 3}, {10, 4.5}, 2));
  auto text = ifc::export_ifc4_step(items, projekt::Book{}, ausgabe::Meta{}, 0);
  ASSERT_TRUE(text) << text.error().text;
  auto m = read(*text);
  std::map<std::string, int> classes;
  for (const auto& [id, e] : m.elements) ++classes[e.ifc_class];
  EXPECT_EQ(classes["IFCWALL"], 4);
  // One opening for the door and one for the window; both are elements of their own beside the
  // walls.
  EXPECT_EQ(classes["IFCOPENINGELEMENT"], 2);
  for (const auto& [id, e] : m.elements) {
    if (e.ifc_class == "IFCWALL" && e.name == "Wand 01") {
      // Relations are followed step by step: the wall names its opening, and the opening names the
      // door that fills it. Exactly one entry at either step, since the window belongs to another
      // wall.
      ASSERT_EQ(e.related.size(), 1u);
      EXPECT_EQ(m.elements.at(e.related[0]).ifc_class, "IFCOPENINGELEMENT");
      ASSERT_EQ(m.elements.at(e.related[0]).related.size(), 1u);
      EXPECT_EQ(m.elements.at(m.elements.at(e.related[0]).related[0]).ifc_class, "IFCDOOR");
      ASSERT_EQ(e.containers.size(), 1u);
      EXPECT_EQ(m.elements.at(e.containers[0]).ifc_class, "IFCBUILDINGSTOREY");
      EXPECT_GT(e.volume.value_or(0), 0);
    }
  }
}

TEST(ReferenceReading, Refusals) {
  Fixture f;
  std::string good = f.text();
  auto cancelled = grundlage::new_cancel_flag();
  // Cancelled before the call, so even a sound text must end with the cancel message and no model.
  cancelled->cancel();
  EXPECT_EQ(referenzen::read_reference_ifc(good, cancelled).error().text, "Abgebrochen.");
  std::string broken = good;
  // The 26 characters found are replaced by themselves and two more brackets. With the one already
  // there, three open and the record does not close.
  broken.replace(broken.find("#62=IFCPROPERTYSINGLEVALUE"), 26, "#62=IFCPROPERTYSINGLEVALUE((");
  auto r = referenzen::read_reference_ifc(broken, grundlage::new_cancel_flag());
  ASSERT_FALSE(r);
  EXPECT_FALSE(r.error().text.empty());
  // The file check's own message passes unchanged.
  std::string no_project = good;
  // Both words have ten letters, so nothing else moves. The record stays well formed, but the file
  // no longer has a project.
  no_project.replace(no_project.find("IFCPROJECT"), 10, "IFCPROJEKT");
  auto np = referenzen::read_reference_ifc(no_project, grundlage::new_cancel_flag());
  ASSERT_FALSE(np);
  EXPECT_EQ(np.error().text, ifc::check_ifc_file(no_project).error().text);
  // Too many attached values.
  Fixture many;
  std::string values, refs;
  // The values take #10000 to #259999, clear of the fixture's records and of the set at #900000.
  // One set attached to one wall is enough to reach the limit.
  for (int k = 0; k < 250000; ++k) {
    values += "#" + std::to_string(10000 + k) + "=IFCPROPERTYSINGLEVALUE('V" + std::to_string(k) +
              "',$,IFCREAL(1.),$);\n";
    refs += (k ? ",#" : "#") + std::to_string(10000 + k);
  }
  many.extra = values + "#900000=IFCPROPERTYSET('" + gid(900000) + "',$,'Gross',$,(" + refs + "));\n" +
               "#900001=IFCRELDEFINESBYPROPERTIES('" + gid(900001) + "',$,$,$,(#46),#900000);\n";
  auto too_many = referenzen::read_reference_ifc(many.text(), grundlage::new_cancel_flag());
  ASSERT_FALSE(too_many);
  EXPECT_EQ(too_many.error().text, "Zu viele IFC-Eigenschaften für den Vergleich.");
}

TEST(ReferenceLoading, PathsFilesAndJob) {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-ref");
  std::string text = Fixture{}.text();
  fs::path upper = dir / "Modell.IFC";
  // The stream is a temporary, destroyed at the end of this statement, so the file is written and
  // closed before it is loaded. The capital ending must be accepted.
  std::ofstream(upper, std::ios::binary) << text;
  auto flag = grundlage::new_cancel_flag();
  auto ok = referenzen::load_reference_file(upper.string(), flag);
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_EQ(ok->elements.size(), 3u);
  const std::string choose = "Eine lokale IFC-Datei auswählen.";
  // A bare relative name, two network forms, two other endings and the empty text get the same
  // answer. The .ifczip and .ifcxml files do not exist, yet they are not called unreachable, so
  // the form of the path is judged before the disk is touched.
  for (std::string p : {std::string("Modell.ifc"),
                        std::string("//server/share/a.ifc"),
                        std::string("\\\\server\\a.ifc"),
                        (dir / "a.ifczip").string(),
                        (dir / "a.ifcxml").string(),
                        std::string()})
    EXPECT_EQ(referenzen::load_reference_file(p, flag).error().text, choose) << p;
  const std::string unreachable = "Quelle nicht erreichbar. Eigenes Modell bleibt verfügbar.";
  EXPECT_EQ(referenzen::load_reference_file((dir / "fehlt.ifc").string(), flag).error().text, unreachable);
  // A folder with the right ending passes the check of the path and has to be refused as a source.
  fs::create_directories(dir / "ordner.ifc");
  EXPECT_EQ(referenzen::load_reference_file((dir / "ordner.ifc").string(), flag).error().text, unreachable);
  ASSERT_EQ(::mkfifo((dir / "rohr.ifc").c_str(), 0600), 0);
  // Opening a pipe for reading normally blocks until a writer comes, and here none does. The call
  // runs under a helper that gives an empty result if it hangs, so a regression fails the next
  // check and does not stall the run.
  const auto piped = ortval::test_files::without_waiting(dir / "rohr.ifc", [&] {
    return referenzen::load_reference_file((dir / "rohr.ifc").string(), flag).error().text;
  });
  ASSERT_TRUE(piped) << "waited on the pipe";
  EXPECT_EQ(*piped, unreachable);
  // A file that opens but cannot be read: the process's own memory from address 0.
  fs::create_symlink("/proc/self/mem", dir / "speicher.ifc");
  // The link's name ends in .ifc and opening it succeeds; the read itself fails. That needs its
  // own message, as the source was reachable.
  EXPECT_EQ(referenzen::load_reference_file((dir / "speicher.ifc").string(), flag).error().text,
            "Datei konnte nicht vollständig gelesen werden.");
  // Above 64 MiB the bound stops the read and the file check refuses.
  fs::path big = dir / "gross.ifc";
  {
    std::ofstream out(big, std::ios::binary);
    // 67108865 is 64 × 1024 × 1024 + 1, one byte over the bound. The text is padded with blanks,
    // so size is the sole reason to refuse it. The block closes the stream before the file is
    // loaded.
    out << text << std::string(67108865 - text.size(), ' ');
  }
  EXPECT_EQ(referenzen::load_reference_file(big.string(), flag).error().text,
            "Die Inventur unterstützt IFC-Dateien bis 64 MiB.");

  fs::remove_all(dir);
}

}  // namespace
