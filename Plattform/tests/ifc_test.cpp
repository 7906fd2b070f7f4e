// The IFC reader interface: header schema, schema names, the record scanner, class tables and string
// decoding.
#include "Plattform/ifc/ifc.hpp"

#include "Grundlage/tests/support/fixture.hpp"

#include "Plattform/ifc/geometry.hpp"

#include <gtest/gtest.h>

#include "Plattform/tests/support/mesh_area.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {
using namespace plattform::ifc;

TEST(IfcReader, HeaderAndSchemaNames) {
  EXPECT_EQ(header_schema("ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4X3_ADD2'));\nENDSEC;"), "IFC4X3_ADD2");
  EXPECT_EQ(header_schema("ISO-10303-21;\nHEADER;\nfile_schema (( 'ifc2x3' ));"), "ifc2x3");
  EXPECT_FALSE(header_schema("ISO-10303-21;\nHEADER;\nENDSEC;"));
  // Only the first 256 KiB are read.
  std::string padded(262144, ' ');
  padded += "FILE_SCHEMA(('IFC4'));";
  EXPECT_FALSE(header_schema(padded));

  struct Case {
    const char* name;
    std::optional<Schema> schema;
  };
  for (auto [name, schema] : {Case{"IFC4", Schema::ifc4},
                              {"ifc4", Schema::ifc4},
                              {"IFC2X3", Schema::ifc2x3},
                              {"IFC4X3_ADD2", Schema::ifc4x3},
                              {"IFC4X1", Schema::ifc4x1},
                              {"IFC4X2", Schema::ifc4x2},
                              {"IFC4_ADD2_TC1", Schema::ifc4},
                              {"IFC5", std::nullopt},
                              {"IFC4_", std::nullopt},
                              {"IFC4_\xFF", std::nullopt},
                              {"IFC4_ADD 2", std::nullopt},
                              {"IFC4X", std::nullopt},
                              {"IFC2X2", std::nullopt},
                              {"", std::nullopt}})
    EXPECT_EQ(recognise_schema(name), schema) << name;
}

TEST(IfcReader, ScannerSkipsStringsAndComments) {
  std::string file =
      "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
      "#1=IFCWALL('a;b',$,'it''s;');\n/* #9=IFCNOTHING(); */\n#2 = IFCDOOR(\"0A;\");#3=IFCX('open);\nENDSEC;";
  Scanner s(file);
  Record r;
  std::vector<std::string> texts;
  while (s.next(r) == Scanner::Step::record) texts.push_back(std::string(r.name) + "|" + std::string(r.text));
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "IFCWALL|#1=IFCWALL('a;b',$,'it''s;')");
  EXPECT_EQ(texts[1], "IFCDOOR|#2 = IFCDOOR(\"0A;\")");
  // An unclosed string runs to the end of the file; the check judges it.
  EXPECT_EQ(texts[2].substr(0, 18), "IFCX|#3=IFCX('open");

  // "ENDSEC" and "DATA;" inside header strings do not start the data; a header without its HEADER and
  // ENDSEC lines, as IFC++ writes a model it read, still has its records found.
  for (const char* text : {"ISO-10303-21;\nHEADER;\nFILE_NAME('ENDSEC DATA; x.ifc',/* DATA; */'');\nENDSEC;\n"
                           "DATA;\n#1=IFCWALL();\nENDSEC;",
                           "ISO-10303-21;\n\n\nFILE_SCHEMA(('IFC4'));\nDATA;\n#1=IFCWALL();\nENDSEC;"}) {
    Scanner found(text);
    ASSERT_EQ(found.next(r), Scanner::Step::record) << text;
    EXPECT_EQ(r.text, "#1=IFCWALL()") << text;
    EXPECT_EQ(found.next(r), Scanner::Step::end) << text;
  }
  Scanner none("ISO-10303-21;\nHEADER;\nFILE_NAME('DATA;');\nENDSEC;\n#1=IFCWALL();");
  EXPECT_EQ(none.next(r), Scanner::Step::end);

  Scanner bad("HEADER;ENDSEC;DATA;\n#1=IFCWALL();\nWALL();");
  ASSERT_EQ(bad.next(r), Scanner::Step::record);
  EXPECT_EQ(bad.next(r), Scanner::Step::malformed);
  EXPECT_EQ(bad.last_number(), 1u);
}

TEST(IfcReader, ClassTables) {
  auto wall = lookup_class(Schema::ifc4, "IFCWALL");
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->name, "IfcWall");
  EXPECT_EQ(wall->attributes, 9u);
  EXPECT_TRUE(wall->product && wall->root && wall->element);
  auto project = lookup_class(Schema::ifc4, "IFCPROJECT");
  ASSERT_TRUE(project);
  EXPECT_TRUE(project->root && !project->product);
  auto storey = lookup_class(Schema::ifc4, "IFCBUILDINGSTOREY");
  ASSERT_TRUE(storey);
  EXPECT_TRUE(storey->product && !storey->element);
  EXPECT_FALSE(lookup_class(Schema::ifc4, "IFCFOO"));
  // Where the schemas differ from IFC4.
  EXPECT_EQ(lookup_class(Schema::ifc2x3, "IFCWALL")->attributes, 8u);
  EXPECT_EQ(lookup_class(Schema::ifc2x3, "IFCDOOR")->attributes, 10u);
  EXPECT_FALSE(lookup_class(Schema::ifc4, "IFCBRIDGE"));
  EXPECT_TRUE(lookup_class(Schema::ifc4x3, "IFCBRIDGE")->product);
  // Names as written, in runs and in turn, more of them than are kept at hand: each the table's class.
  ClassLookup classes(Schema::ifc4);
  const std::string_view names[] = {"IFCWALL",
                                    "IfcWall",
                                    "IFCDOOR",
                                    "IFCFOO",
                                    "ifcproject",
                                    "IFCSLAB",
                                    "IFCBEAM",
                                    "IFCCOLUMN",
                                    "IFCROOF",
                                    "IFCSPACE",
                                    "IFCFACE",
                                    "IFCPOLYLOOP"};
  for (int round = 0; round < 3; ++round)
    for (std::string_view name : names)
      for (int again = 0; again < 2; ++again) {
        std::string upper(name);
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const auto found = classes.find(name);
        EXPECT_EQ(found.info, lookup_class(Schema::ifc4, upper)) << name;
        EXPECT_EQ(found.upper, upper) << name;
      }
}

TEST(IfcReader, StringDecoding) {
  struct Case {
    const char* raw;
    const char* text;
  };
  for (auto [raw, text] : {Case{"T\\X2\\00FC\\X0\\r", "Tür"},
                           {"\\X2\\00E400F6\\X0\\", "äö"},
                           {"\\X4\\0001F600\\X0\\", "\xF0\x9F\x98\x80"},
                           {"\\X\\E4", "ä"},
                           {"\\S\\d", "ä"},
                           {"\\PB\\\\S\\1", "ą"},
                           {"a\\\\b", "a\\b"},
                           {"Tür", "Tür"},
                           {"\xFF", "\xEF\xBF\xBD"},
                           {"\\X2\\00ZZ\\X0\\", "\xEF\xBF\xBD"}})
    EXPECT_EQ(decode_step_string(raw), text) << raw;
}

// An L-shaped face, in the plane x = 3 and walked from the corner next to its notch, where a fan would lay
// a triangle over the notch: the triangles cover the L's area of 3 and no part of the notch, each turned
// the way the face is.
TEST(IfcReader, NonConvexFaceTriangulatedWithinItself) {
  const float l[6][2] = {{2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}};
  Mesh mesh;
  std::vector<std::uint32_t> corners;
  for (const auto& p : l) {
    corners.push_back(static_cast<std::uint32_t>(mesh.positions.size()));
    mesh.positions.push_back({3, p[0], p[1]});
  }
  triangulate_face(mesh, corners);
  ASSERT_EQ(mesh.indices.size(), 12u);
  double area = 0;
  for (std::size_t k = 0; k < mesh.indices.size(); k += 3) {
    const auto &a = mesh.positions[mesh.indices[k]], &b = mesh.positions[mesh.indices[k + 1]],
               &c = mesh.positions[mesh.indices[k + 2]];
    const double turn =
        (double(b[1]) - a[1]) * (double(c[2]) - a[2]) - (double(b[2]) - a[2]) * (double(c[1]) - a[1]);
    EXPECT_GT(turn, 0) << "triangle " << k / 3;
    area += turn / 2;
    const double cy = (double(a[1]) + b[1] + c[1]) / 3, cz = (double(a[2]) + b[2] + c[2]) / 3;
    EXPECT_FALSE(cy > 1 && cz > 1) << cy << ", " << cz;
  }
  EXPECT_NEAR(area, 3, 1e-9);
}

}  // namespace

namespace {
using namespace plattform::ifc;

// A file in metres whose one proxy has the body item #30.
std::string proxy_file(const std::string& records) {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
         "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
         "#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'P',$,$,$,$,(#4),#2);\n#2=IFCUNITASSIGNMENT((#3));\n"
         "#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
         "#4=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#6,$);\n"
         "#5=IFCCARTESIANPOINT((0.,0.,0.));\n#6=IFCAXIS2PLACEMENT3D(#5,$,$);\n#7=IFCLOCALPLACEMENT($,#6);\n" +
         records +
         "#31=IFCSHAPEREPRESENTATION(#4,'Body','Brep',(#30));\n#32=IFCPRODUCTDEFINITIONSHAPE($,$,(#31));\n"
         "#33=IFCBUILDINGELEMENTPROXY('3XQ$n5SLP5MBLyL442paFx',$,'X',$,$,#7,#32,$,$);\nENDSEC;\n"
         "END-ISO-10303-21;\n";
}

using plattform::ifc::testing::mesh_area;

// A plate in x = 0 … 0.2 m whose faces in x = 0 and x = 0.2 have normals a rounding short of the x axis:
// a 0.6 × 2.9 m rectangle with a hole of 0.1 × 1 m, which our own tessellation takes as it has holes.
TEST(IfcReader, HoledFaceAlongAnAxisIsTriangulated) {
  const double outer[4][2] = {{0, 0}, {0, 2.9}, {0.6, 2.9}, {0.6, 0}},
               hole[4][2] = {{0.2, 1}, {0.3, 1}, {0.3, 2}, {0.2, 2}};
  std::string records;
  int next = 100;
  auto point = [&](double x, const double(&yz)[2]) {
    records += "#" + std::to_string(next) + "=IFCCARTESIANPOINT((" + std::to_string(x) + "," +
               std::to_string(yz[0]) + "," + std::to_string(yz[1]) + "));\n";
    return next++;
  };
  int ids[2][2][4];  // side (x = 0, 0.2), loop (outer, hole), corner
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < 4; ++k) {
      ids[side][0][k] = point(0.2 * side, outer[k]);
      ids[side][1][k] = point(0.2 * side, hole[k]);
    }
  std::string faces;
  auto face = [&](std::vector<std::vector<int>> loops) {
    std::string bounds;
    for (std::size_t l = 0; l < loops.size(); ++l) {
      std::string list;
      for (int id : loops[l]) list += (list.empty() ? "#" : ",#") + std::to_string(id);
      records += "#" + std::to_string(next) + "=IFCPOLYLOOP((" + list + "));\n";
      records += "#" + std::to_string(next + 1) + (l == 0 ? "=IFCFACEOUTERBOUND(#" : "=IFCFACEBOUND(#") +
                 std::to_string(next) + ",.T.);\n";
      bounds += (bounds.empty() ? "#" : ",#") + std::to_string(next + 1);
      next += 2;
    }
    records += "#" + std::to_string(next) + "=IFCFACE((" + bounds + "));\n";
    faces += (faces.empty() ? "#" : ",#") + std::to_string(next++);
  };
  face({{ids[0][0][0], ids[0][0][1], ids[0][0][2], ids[0][0][3]},
        {ids[0][1][3], ids[0][1][2], ids[0][1][1], ids[0][1][0]}});
  face({{ids[1][0][3], ids[1][0][2], ids[1][0][1], ids[1][0][0]},
        {ids[1][1][0], ids[1][1][1], ids[1][1][2], ids[1][1][3]}});
  for (int k = 0; k < 4; ++k) {
    const int j = (k + 1) % 4;
    face({{ids[0][0][j], ids[0][0][k], ids[1][0][k], ids[1][0][j]}});
    face({{ids[0][1][j], ids[0][1][k], ids[1][1][k], ids[1][1][j]}});
  }
  records += "#23=IFCCLOSEDSHELL((" + faces + "));\n#30=IFCFACETEDBREP(#23);\n";
  GeometryModel model(proxy_file(records));
  EXPECT_FALSE(model.refusal(33)) << *model.refusal(33);
  const auto mesh = model.evaluate(33);
  ASSERT_TRUE(mesh);
  // Both faces, the plate's rim and the hole's reveals.
  EXPECT_NEAR(mesh_area(*mesh), 2 * (0.6 * 2.9 - 0.1 * 1) + 0.2 * (2 * (0.6 + 2.9) + 2 * (0.1 + 1)), 1e-5);
}

}  // namespace

namespace {
using namespace plattform::ifc;

std::string numbered(int number, const std::string& record) {
  return "#" + std::to_string(number) + "=" + record + ";\n";
}

// Five mapped items of one representation map, each moved 2 m further along x: every copy is the first one's
// mesh, its corners and triangles in the same order, moved by its offset (the later copies are copies of
// the mesh made once).
TEST(IfcReader, MappedCopiesAreTheSameMeshMoved) {
  std::string records = numbered(20, "IFCREPRESENTATIONMAP(#6,#21)") +
                        numbered(21, "IFCSHAPEREPRESENTATION(#4,'Body','CSG',(#22))") +
                        numbered(22, "IFCBLOCK(#6,1.,2.,3.)") + numbered(30, "IFCMAPPEDITEM(#20,#35)") +
                        numbered(34, "IFCCARTESIANPOINT((0.,0.,0.))") +
                        numbered(35, "IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#34,1.,$)");
  for (int k = 1; k < 5; ++k) {
    const auto id = [&](int d) { return 100 + 10 * k + d; };
    const auto ref = [&](int d) { return "#" + std::to_string(id(d)); };
    records += numbered(id(0), "IFCCARTESIANPOINT((" + std::to_string(2 * k) + ".,0.,0.))") +
               numbered(id(1), "IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + ref(0) + ",1.,$)") +
               numbered(id(2), "IFCMAPPEDITEM(#20," + ref(1) + ")") +
               numbered(id(3), "IFCSHAPEREPRESENTATION(#4,'Body','MappedRepresentation',(" + ref(2) + "))") +
               numbered(id(4), "IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(3) + "))") +
               numbered(id(5),
                        "IFCBUILDINGELEMENTPROXY('" + std::string(21, 'A') + char('A' + k) +
                            "',$,'X',$,$,#7," + ref(4) + ",$,$)");
  }
  GeometryModel model(proxy_file(records));
  const auto first = model.evaluate(33);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->indices.size(), 36u);
  for (int k = 1; k < 5; ++k) {
    const auto copy = model.evaluate(static_cast<std::uint64_t>(100 + 10 * k + 5));
    ASSERT_TRUE(copy) << k;
    EXPECT_EQ(copy->positions, first->positions) << k;
    EXPECT_EQ(copy->indices, first->indices) << k;
    EXPECT_EQ(copy->origin[0], first->origin[0] + 2 * k) << k;
    EXPECT_EQ(copy->origin[1], first->origin[1]) << k;
    EXPECT_EQ(copy->origin[2], first->origin[2]) << k;
  }
}

double signed_volume(const Mesh& mesh) {
  double six = 0;
  for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
    std::array<std::array<double, 3>, 3> t;
    for (int c = 0; c < 3; ++c)
      for (int d = 0; d < 3; ++d) t[c][d] = mesh.positions[mesh.indices[k + c]][d] + mesh.origin[d];
    six += t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) -
           t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
           t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0]);
  }
  return six / 6;
}

// A solid of ours placed by a map that mirrors and scales it (z turned round, twice the size), beside the
// same solid in a file whose element has an opening (there the evaluation meshes the solid itself to cut
// it): each keeps its measures and faces outwards.
TEST(IfcReader, MappedSolidsKeepTheirMeasuresMirroredOrCut) {
  const std::string mapped =
      numbered(20, "IFCREPRESENTATIONMAP(#6,#21)") +
      numbered(21, "IFCSHAPEREPRESENTATION(#4,'Body','CSG',(#22))") + numbered(22, "IFCBLOCK(#6,1.,2.,3.)") +
      numbered(30, "IFCMAPPEDITEM(#20,#35)") + numbered(34, "IFCCARTESIANPOINT((0.,0.,0.))") +
      numbered(35, "IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM($,$,#34,2.,$,2.,-2.)");
  // 0.2 × 0.5 × 0.5 m, its half in x inside the mirrored block (x to 2, z from -6 to 0): a notch.
  const std::string opening =
      numbered(40, "IFCBLOCK(#6,0.2,0.5,0.5)") +
      numbered(41, "IFCSHAPEREPRESENTATION(#4,'Body','CSG',(#40))") +
      numbered(42, "IFCPRODUCTDEFINITIONSHAPE($,$,(#41))") + numbered(43, "IFCCARTESIANPOINT((1.9,1.,-3.))") +
      numbered(44, "IFCAXIS2PLACEMENT3D(#43,$,$)") + numbered(45, "IFCLOCALPLACEMENT(#7,#44)") +
      numbered(46, "IFCOPENINGELEMENT('" + std::string(22, 'O') + "',$,$,$,$,#45,#42,$,$)") +
      numbered(47, "IFCRELVOIDSELEMENT('" + std::string(22, 'V') + "',$,$,$,#33,#46)");
  struct Case {
    std::string records;
    double volume;
  };
  const Case cases[] = {{mapped, 48}, {mapped + opening, 48 - 0.1 * 0.5 * 0.5}};
  for (const auto& c : cases) {
    GeometryModel model(proxy_file(c.records));
    const auto mesh = model.evaluate(33);
    ASSERT_TRUE(mesh);
    EXPECT_NEAR(signed_volume(*mesh), c.volume, 1e-6);
    std::array<double, 3> low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
    for (const auto& p : mesh->positions)
      for (int d = 0; d < 3; ++d) {
        low[d] = std::min(low[d], p[d] + mesh->origin[d]);
        high[d] = std::max(high[d], p[d] + mesh->origin[d]);
      }
    for (int d = 0; d < 3; ++d) {
      EXPECT_NEAR(low[d], d == 2 ? -6 : 0, 1e-6) << d;
      EXPECT_NEAR(high[d], d == 2 ? 0 : 2 * (d + 1), 1e-6) << d;
    }
  }
}

// Walls and slabs out of real exports, clipped by polygons along their own faces, each within 1e-5 m³ of
// its volume read whole or in parts; a comment after the header, which moves every record in memory,
// changes no triangle.
TEST(IfcReader, ClippingsAlongTheBodysOwnFacesKeepTheirVolume) {
  struct Case {
    const char* file;
    std::uint64_t product;
    double volume;
  };
  const Case cases[] = {{"gable-wall-first-clip-flush.ifc", 1953, 6.36322},
                        {"gable-wall-two-flush-clips.ifc", 2012, 13.36599},
                        {"gable-wall-with-window.ifc", 306, 12.60260},
                        {"wall-five-clips.ifc", 1300, 9.77123},
                        {"roof-slab-four-clips-a.ifc", 2176, 46.98874},
                        {"roof-slab-four-clips-b.ifc", 2192, 47.12421},
                        {"roof-slab-six-clips.ifc", 2166, 25.68138},
                        {"wall-three-clips-opening.ifc", 4374, 3.26641}};
  for (const auto& c : cases) {
    const std::string text =
        grundlage::testing::read_fixture(ORTVAL_SOURCE_DIR "/../shared/data/ifc-cuts/" + std::string(c.file));
    std::string commented = text;
    commented.insert(commented.find("DATA;") + 5, "\n/* " + std::string(4093, 'x') + " */");
    // One model at a time.
    const auto mesh = GeometryModel(text).evaluate(c.product);
    {
      GeometryModel parts(text, false);
      const std::uint64_t asked[] = {c.product};
      parts.convert(asked);
      const auto in_parts = parts.evaluate(c.product);
      ASSERT_TRUE(in_parts) << c.file;
      EXPECT_NEAR(signed_volume(*in_parts), c.volume, 1e-5) << c.file << " in parts";
    }
    const auto again = GeometryModel(commented).evaluate(c.product);
    ASSERT_TRUE(mesh && again) << c.file;
    EXPECT_NEAR(signed_volume(*mesh), c.volume, 1e-5) << c.file;
    EXPECT_EQ(mesh->positions, again->positions) << c.file;
    EXPECT_EQ(mesh->indices, again->indices) << c.file;
  }
}

// Walls of House.ifc read in the whole file, in the part of the file they need and behind a comment that
// moves every record: the same triangles each time. One with three openings, 2.5 m³ as its exporter has it;
// one clipped eleven times over, with cuts whose loops touch in a corner or leave slivers along their rims.
TEST(IfcReader, OpeningCutsDependOnNoOtherBytes) {
  const std::string text =
      grundlage::testing::read_fixture(ORTVAL_SOURCE_DIR "/../shared/data/ifc-buildings/House.ifc");
  std::string commented = text;
  commented.insert(commented.find("DATA;") + 5, "\n/* " + std::string(4093, 'x') + " */");
  const RecordGraph graph(text);
  const struct {
    std::uint64_t wall;
    double volume, within;
  } cases[] = {{576, 2.5, 1e-6}, {1878, 13.37132, 1e-5}};
  for (const auto& c : cases) {
    const std::uint64_t wall[] = {c.wall};
    const std::string part = graph.part(wall);
    const auto whole = GeometryModel(text).evaluate(c.wall);
    ASSERT_TRUE(whole) << c.wall;
    EXPECT_NEAR(signed_volume(*whole), c.volume, c.within) << c.wall;
    for (const std::string* other : {&std::as_const(commented), &part}) {
      const auto again = GeometryModel(*other).evaluate(c.wall);
      ASSERT_TRUE(again) << c.wall;
      EXPECT_EQ(whole->positions, again->positions) << c.wall;
      EXPECT_EQ(whole->indices, again->indices) << c.wall;
    }
  }
}

// A wall of 6 × 0.3 × 3 m with `count` openings of 1 mm × 1 mm through it.
std::string wall_with_openings(int count) {
  std::string s = numbered(9, "IFCDIRECTION((0.,0.,1.))") + numbered(10, "IFCCARTESIANPOINT((3.,0.15))") +
                  numbered(11, "IFCAXIS2PLACEMENT2D(#10,$)") +
                  numbered(12, "IFCRECTANGLEPROFILEDEF(.AREA.,$,#11,6.,0.3)") +
                  numbered(30, "IFCEXTRUDEDAREASOLID(#12,#6,#9,3.)") +
                  numbered(15, "IFCCARTESIANPOINT((0.,0.15))") + numbered(14, "IFCAXIS2PLACEMENT2D(#15,$)") +
                  numbered(13, "IFCRECTANGLEPROFILEDEF(.AREA.,$,#14,0.001,0.5)") +
                  numbered(16, "IFCEXTRUDEDAREASOLID(#13,#6,#9,0.001)") +
                  numbered(17, "IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#16))") +
                  numbered(18, "IFCPRODUCTDEFINITIONSHAPE($,$,(#17))");
  for (int k = 0; k < count; ++k) {
    const int n = 1000 + 5 * k;
    char guid[23];
    std::snprintf(guid, sizeof guid, "0Op%019d", k);
    s += numbered(n, "IFCCARTESIANPOINT((" + std::to_string(0.01 + 5.9 * k / count) + ",0.,1.5))") +
         numbered(n + 1, "IFCAXIS2PLACEMENT3D(#" + std::to_string(n) + ",$,$)") +
         numbered(n + 2, "IFCLOCALPLACEMENT(#7,#" + std::to_string(n + 1) + ")") +
         numbered(
             n + 3,
             "IFCOPENINGELEMENT('" + std::string(guid) + "',$,$,$,$,#" + std::to_string(n + 2) + ",#18,$,$)");
    guid[1] = 'V';
    s += numbered(n + 4,
                  "IFCRELVOIDSELEMENT('" + std::string(guid) + "',$,$,$,#33,#" + std::to_string(n + 3) + ")");
  }
  return proxy_file(s);
}

// Openings of 1 mm each through one wall: three are cut, 300 are beyond the file's work and refused (before,
// they took minutes).
TEST(IfcReader, OpeningCutsCountAgainstTheFilesWork) {
  {
    GeometryModel model(wall_with_openings(3));
    const auto mesh = model.evaluate(33);
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(model.failure());
    EXPECT_NEAR(signed_volume(*mesh), 5.4 - 3 * 3e-7, 1e-6);  // single precision corners
  }
  GeometryModel model(wall_with_openings(300));
  EXPECT_EQ(model.failure(), "Die Datei ist zu aufwendig für die 3D-Ansicht.");
  EXPECT_FALSE(model.evaluate(33));
}

// A block of 1E200 m has corners beyond single precision: it goes without a body, with its reason, rather
// than as infinities that would make the reader's whole answer unreadable.
TEST(IfcReader, CornersBeyondSinglePrecisionAreAReason) {
  GeometryModel model(proxy_file(numbered(30, "IFCBLOCK(#6,1.E200,1.,1.)")));
  EXPECT_FALSE(model.evaluate(33));
  EXPECT_EQ(model.refusal(33), "Koordinaten zu groß für die Darstellung");
}

// Files of a few kilobytes that kept the reader busy for minutes: each reads within seconds, with the
// body or the reason it would have had anyway.
TEST(IfcReader, CraftedFilesFinishFast) {
  struct Case {
    const char* name;
    std::string records;
    bool body;  // else refused
  };
  std::vector<Case> cases;
  {
    // 26 Booleans each taking the last one twice over a sphere that cannot be made.
    std::string s = numbered(100, "IFCSPHERE(#6,-1.)");
    for (int k = 0; k < 26; ++k) {
      const std::string below = "#" + std::to_string(100 + k);
      s += numbered(101 + k, "IFCBOOLEANRESULT(.UNION.," + below + "," + below + ")");
    }
    cases.push_back({"Boolean operand shared 2^26 times", s + numbered(30, "IFCCSGSOLID(#126)"), false});
  }
  {
    std::string s, list;
    for (int k = 0; k < 50000; ++k) {
      s += numbered(1000 + k, "IFCCARTESIANPOINT((" + std::to_string(0.01 * k) + ",0.,0.))");
      list += (k ? ",#" : "#") + std::to_string(1000 + k);
    }
    s += numbered(20, "IFCPOLYLINE((" + list + "))") + numbered(30, "IFCSWEPTDISKSOLID(#20,0.01,$,$,$)");
    cases.push_back({"swept disk along 50,000 points in line", s, true});
  }
  {
    // A square with a triangular hole, which our own tessellation takes, listed 1,000 times.
    std::string s =
        "#40=IFCCARTESIANPOINT((0.,0.,0.));\n#41=IFCCARTESIANPOINT((1.,0.,0.));\n"
        "#42=IFCCARTESIANPOINT((1.,1.,0.));\n#43=IFCCARTESIANPOINT((0.,1.,0.));\n"
        "#44=IFCPOLYLOOP((#40,#41,#42,#43));\n#45=IFCFACEOUTERBOUND(#44,.T.);\n"
        "#46=IFCCARTESIANPOINT((0.2,0.2,0.));\n#47=IFCCARTESIANPOINT((0.4,0.2,0.));\n"
        "#48=IFCCARTESIANPOINT((0.4,0.4,0.));\n#49=IFCPOLYLOOP((#46,#47,#48));\n"
        "#50=IFCFACEBOUND(#49,.T.);\n#51=IFCFACE((#45,#50));\n";
    std::string list = "#51";
    for (int k = 1; k < 1000; ++k) list += ",#51";
    cases.push_back({"one face listed 1,000 times in a shell",
                     s + numbered(52, "IFCCLOSEDSHELL((" + list + "))") + numbered(30, "IFCFACETEDBREP(#52)"),
                     true});
  }
  {
    // A flat spline surface of two rows of 5,000 points each in line, the face bounded by four edges.
    const int n = 5000;
    std::string s, rows[2], multiplicities = "2", knots = "0.";
    for (int r = 0; r < 2; ++r)
      for (int k = 0; k < n; ++k) {
        s += numbered(1000 + 10000 * r + k,
                      "IFCCARTESIANPOINT((" + std::to_string(0.001 * k) + "," + (r ? "1." : "0.") + ",0.))");
        rows[r] += (k ? ",#" : "#") + std::to_string(1000 + 10000 * r + k);
      }
    for (int k = 1; k < n; ++k) {
      multiplicities += k + 1 < n ? ",1" : ",2";
      knots += "," + std::to_string(k) + ".";
    }
    s += numbered(60,
                  "IFCBSPLINESURFACEWITHKNOTS(1,1,((" + rows[0] + "),(" + rows[1] +
                      ")),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(" + multiplicities + "),(0.,1.),(" + knots +
                      "),.UNSPECIFIED.)");
    s += "#61=IFCVERTEXPOINT(#1000);\n#62=IFCVERTEXPOINT(#1100);\n#63=IFCVERTEXPOINT(#11100);\n"
         "#64=IFCVERTEXPOINT(#11000);\n#65=IFCPOLYLINE((#1000,#1100));\n#66=IFCPOLYLINE((#1100,#11100));\n"
         "#67=IFCPOLYLINE((#11100,#11000));\n#68=IFCPOLYLINE((#11000,#1000));\n"
         "#69=IFCEDGECURVE(#61,#62,#65,.T.);\n#70=IFCEDGECURVE(#62,#63,#66,.T.);\n"
         "#71=IFCEDGECURVE(#63,#64,#67,.T.);\n#72=IFCEDGECURVE(#64,#61,#68,.T.);\n"
         "#73=IFCORIENTEDEDGE(*,*,#69,.T.);\n#74=IFCORIENTEDEDGE(*,*,#70,.T.);\n"
         "#75=IFCORIENTEDEDGE(*,*,#71,.T.);\n#76=IFCORIENTEDEDGE(*,*,#72,.T.);\n"
         "#77=IFCEDGELOOP((#73,#74,#75,#76));\n#78=IFCFACEOUTERBOUND(#77,.T.);\n"
         "#79=IFCADVANCEDFACE((#78),#60,.T.);\n#80=IFCCLOSEDSHELL((#79));\n#30=IFCADVANCEDBREP(#80);\n";
    cases.push_back({"spline surface of 5,000 points in line", s, true});
  }
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    GeometryModel model(proxy_file(c.records));
    const auto mesh = model.evaluate(33);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 3.0) << c.name;
    EXPECT_FALSE(model.failure()) << c.name;
    EXPECT_EQ(mesh && !mesh->indices.empty(), c.body) << c.name;
    EXPECT_EQ(model.refusal(33).has_value(), !c.body) << c.name;
  }
}

// Solids nothing uses are not made; those a product uses count against one budget for the file.
TEST(IfcReader, OnlyReachedSolidsAreMadeWithinOneBudget) {
  std::string spheres, list;
  for (int k = 0; k < 2000; ++k) {
    spheres += numbered(1000 + k, "IFCSPHERE(#6,1.)");
    list += (k ? ",#" : "#") + std::to_string(1000 + k);
  }
  {  // one model at a time
    GeometryModel unused(proxy_file(spheres + numbered(30, "IFCBLOCK(#6,1.,2.,3.)")));
    EXPECT_FALSE(unused.failure());
    EXPECT_EQ(unused.tessellated_items(), 1u);
    EXPECT_TRUE(unused.evaluate(33));
  }
  {
    GeometryModel used(
        proxy_file(spheres + numbered(30, "IFCBLOCK(#6,1.,2.,3.)") +
                   numbered(40, "IFCSHAPEREPRESENTATION(#4,'Body','CSG',(" + list + "))") +
                   numbered(41, "IFCPRODUCTDEFINITIONSHAPE($,$,(#40))") +
                   numbered(42, "IFCBUILDINGELEMENTPROXY('1XQ$n5SLP5MBLyL442paFx',$,'Y',$,$,#7,#41,$,$)")));
    EXPECT_EQ(used.failure(), "Die Datei ist zu aufwendig für die 3D-Ansicht.");
    EXPECT_LT(used.tessellated_items(), 2000u);
    EXPECT_FALSE(used.evaluate(33));
  }
}

// A box of 1 × 2 × 3 m as a faceted boundary of poly loops, one of its corners the placements' own origin
// point #5, another the location of a second product's placement. Whether its records are read from the
// text or, where one is not of the usual form, by the evaluation: the box keeps its volume where its
// product stands, read whole and in a part, with and without an opening elsewhere in the file, and the
// second product stays where the shared point puts it.
TEST(IfcReader, FacetedBoundariesKeepTheirBodyAndWhatTheyShare) {
  auto corner = [](int k) {
    if (k == 0) return std::string("#5");
    return "#" + std::to_string(100 + k);
  };
  std::string corners;
  for (int k = 1; k < 8; ++k)
    corners += numbered(100 + k,
                        "IFCCARTESIANPOINT((" + std::to_string(k & 1) + ".," + std::to_string(k & 2) + ".," +
                            std::to_string(k & 4 ? 3 : 0) + ".))");
  const int faces[6][4] = {
      {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  auto box = [&](const std::string& shell, const std::string& first_loop, const std::string& orientation) {
    std::string records = corners;
    for (int f = 0; f < 6; ++f) {
      std::string loop;
      for (int k : faces[f]) loop += (loop.empty() ? "" : ",") + corner(k);
      records +=
          numbered(200 + f, "IFCPOLYLOOP((" + (f == 0 && !first_loop.empty() ? first_loop : loop) + "))") +
          numbered(210 + f, "IFCFACEOUTERBOUND(#" + std::to_string(200 + f) + "," + orientation + ")") +
          numbered(220 + f, "IFCFACE((#" + std::to_string(210 + f) + "))");
    }
    return records + numbered(23, "IFCCLOSEDSHELL((" + shell + "))") + numbered(30, "IFCFACETEDBREP(#23)");
  };
  const std::string shell = "#220,#221,#222,#223,#224,#225";
  // The bottom's edge from (1, 0, 0) back to the origin through 398 corners more.
  std::string along, corners_along;
  for (int k = 1; k <= 398; ++k) {
    corners_along += numbered(500 + k, "IFCCARTESIANPOINT((" + std::to_string(1 - k / 399.0) + ",0.,0.))");
    along += ",#" + std::to_string(500 + k);
  }
  const struct {
    const char* name;
    std::string records;
    std::size_t made_here;  // the box meshed by our own tessellation, from the text
  } cases[] = {
      {"as usual", box(shell, "", ".T."), 1},
      {"with spaces", box(" #220 , #221,#222,#223,#224,#225 ", "", " .T. "), 1},
      {"a face listed twice", box(shell + ",#222", "", ".T."), 1},
      {"bounds without orientation", box(shell, "", "$"), 1},
      {"a comment in a loop", box(shell, "#5,/* unten */#102,#103,#101", ".T."), 0},
      {"a face of 401 corners", corners_along + box(shell, "#5,#102,#103,#101" + along, ".T."), 0},
  };
  const std::string second =
      numbered(60, "IFCAXIS2PLACEMENT3D(#107,$,$)") + numbered(61, "IFCLOCALPLACEMENT($,#60)") +
      numbered(62, "IFCBLOCK(#6,0.5,0.5,0.5)") +
      numbered(63, "IFCSHAPEREPRESENTATION(#4,'Body','CSG',(#62))") +
      numbered(64, "IFCPRODUCTDEFINITIONSHAPE($,$,(#63))") +
      numbered(65, "IFCBUILDINGELEMENTPROXY('2XQ$n5SLP5MBLyL442paFx',$,'B',$,$,#61,#64,$,$)");
  const std::string opening =
      numbered(70, "IFCBLOCK(#6,0.1,0.1,0.1)") +
      numbered(71, "IFCSHAPEREPRESENTATION(#4,'Body','CSG',(#70))") +
      numbered(72, "IFCPRODUCTDEFINITIONSHAPE($,$,(#71))") +
      numbered(73, "IFCOPENINGELEMENT('1XQ$n5SLP5MBLyL442paFx',$,'O',$,$,#61,#72,$,$)") +
      numbered(74, "IFCRELVOIDSELEMENT('0XQ$n5SLP5MBLyL442paFx',$,$,$,#65,#73)");
  auto lowest = [](const Mesh& mesh) {
    std::array<double, 3> low{INFINITY, INFINITY, INFINITY};
    for (const auto& p : mesh.positions)
      for (int d = 0; d < 3; ++d) low[d] = std::min(low[d], p[d] + mesh.origin[d]);
    return low;
  };
  for (const auto& c : cases)
    for (const bool opened : {false, true}) {
      const std::string text = proxy_file(c.records + second + (opened ? opening : ""));
      const RecordGraph graph(text);
      for (const bool whole : {true, false}) {
        const std::string what =
            std::string(c.name) + (opened ? ", opened" : "") + (whole ? "" : ", in parts");
        for (const std::uint64_t product : {33u, 65u}) {
          const std::uint64_t products[] = {product};
          std::optional<Mesh> mesh;
          {
            GeometryModel model(whole ? text : graph.part(products), whole);
            if (!whole) model.convert(products);
            mesh = model.evaluate(product);
            // Beside the box, the whole text's blocks.
            if (product == 33)
              EXPECT_EQ(model.tessellated_items(), c.made_here + (whole ? 1 + opened : 0)) << what;
          }
          ASSERT_TRUE(mesh) << what << " #" << product;
          const auto low = lowest(*mesh);
          const std::array<double, 3> expected =
              product == 33 ? std::array<double, 3>{0, 0, 0} : std::array<double, 3>{1, 2, 3};
          for (int d = 0; d < 3; ++d) EXPECT_NEAR(low[d], expected[d], 1e-6) << what << " #" << product;
          // The second product's opening takes a corner of 0.1 m out of it.
          EXPECT_NEAR(signed_volume(*mesh),
                      product == 33 ? 6
                      : opened      ? 0.124
                                    : 0.125,
                      1e-5)
              << what << " #" << product;
        }
      }
    }
}

// An element with an opening that aggregates a part: the opening is cut from the part too, though another
// product of the file, without openings, goes to the evaluation as a stand-in.
TEST(IfcReader, APartOfAnOpenedElementIsCut) {
  const std::string records =
      numbered(30, "IFCBLOCK(#6,0.2,0.2,0.2)") + numbered(80, "IFCBLOCK(#6,1.,1.,1.)") +
      numbered(81, "IFCSHAPEREPRESENTATION(#4,'Body','CSG',(#80))") +
      numbered(82, "IFCPRODUCTDEFINITIONSHAPE($,$,(#81))") +
      numbered(83, "IFCBUILDINGELEMENTPROXY('2XQ$n5SLP5MBLyL442paFx',$,'T',$,$,#7,#82,$,$)") +
      numbered(84, "IFCRELAGGREGATES('3YQ$n5SLP5MBLyL442paFx',$,$,$,#33,(#83))") +
      numbered(90, "IFCBLOCK(#6,2.,2.,2.)") + numbered(91, "IFCSHAPEREPRESENTATION(#4,'Body','CSG',(#90))") +
      numbered(92, "IFCPRODUCTDEFINITIONSHAPE($,$,(#91))") +
      numbered(93, "IFCBUILDINGELEMENTPROXY('1YQ$n5SLP5MBLyL442paFx',$,'F',$,$,#7,#92,$,$)") +
      numbered(70, "IFCBLOCK(#6,0.1,0.1,0.1)") +
      numbered(71, "IFCSHAPEREPRESENTATION(#4,'Body','CSG',(#70))") +
      numbered(72, "IFCPRODUCTDEFINITIONSHAPE($,$,(#71))") +
      numbered(73, "IFCOPENINGELEMENT('1XQ$n5SLP5MBLyL442paFx',$,'O',$,$,#7,#72,$,$)") +
      numbered(74, "IFCRELVOIDSELEMENT('0XQ$n5SLP5MBLyL442paFx',$,$,$,#33,#73)");
  GeometryModel model(proxy_file(records));
  const struct {
    std::uint64_t product;
    double volume;
  } cases[] = {{33, 0.008 - 0.001}, {83, 1 - 0.001}, {93, 8}};
  for (const auto& c : cases) {
    const auto mesh = model.evaluate(c.product);
    ASSERT_TRUE(mesh) << c.product;
    EXPECT_NEAR(signed_volume(*mesh), c.volume, 1e-5) << c.product;
  }
}

}  // namespace
