// Outside IFC files read into bodies: an exported room read back with its unit, openings and bounds; the
// refusals; the scale warning; the worker thread.
#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>

#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;

std::string room_file(double wall_height = 2.5) {
  gebaeude::Items items = fixtures::four_walls(1);
  for (auto& w : items) w.height = wall_height;
  if (wall_height > 2.2) {
    items.push_back(fixtures::door(5, {2, 0}, {3, 0}, 1));
    items.push_back(fixtures::window(6, {10, 3}, {10, 4.5}, 2));
  }
  return *ifc::export_ifc4_step(items, projekt::Book{}, ausgabe::Meta{}, 0);
}

TEST(IfcBodies, ExportedRoomReadBack) {
  auto model = ifc::build_ifc_reference_bodies(room_file(), grundlage::new_cancel_flag());
  ASSERT_TRUE(model) << model.error().text;
  EXPECT_EQ(model->unit_label, "m");
  EXPECT_EQ(model->unit_scale, 1.0);
  EXPECT_FALSE(model->scale_warning);
  EXPECT_TRUE(model->problems.empty()) << model->problems.front();
  std::map<std::string, int> classes;
  for (const auto& b : model->bodies) ++classes[b.class_];
  EXPECT_EQ(classes["IFCWALL"], 4);
  EXPECT_EQ(classes["IFCDOOR"], 1);
  EXPECT_EQ(classes["IFCWINDOW"], 1);
  EXPECT_EQ(classes.count("IFCOPENINGELEMENT"), 0u);
  const ifc::IfcBody& first = model->bodies.front();
  EXPECT_EQ(first.class_, "IFCWALL");
  EXPECT_EQ(first.name, "Wand 01");
  EXPECT_EQ(first.global_id.size(), 22u);
  EXPECT_EQ(first.opening_count, 1u);
  // Wall 1 runs along plan x at plan y 0, 0.24 thick, 2.5 high; IFC y is plan y negated.
  EXPECT_NEAR(first.min[0], 0, 1e-6);
  EXPECT_NEAR(first.max[0], 10, 1e-6);
  EXPECT_NEAR(first.min[1], -0.12, 1e-6);
  EXPECT_NEAR(first.max[1], 0.12, 1e-6);
  EXPECT_NEAR(first.max[2], 2.5, 1e-6);
  std::uint64_t total = 0;
  for (const auto& b : model->bodies) total += b.triangles.size();
  EXPECT_EQ(total, model->triangle_count);
}

// A later IFC4 schema reads like IFC4, and a product class the reader's schema lacks (IFC4X3's kerb) is
// decoded from our own parse: it keeps its body, and its door opening is cut from it.
TEST(IfcBodies, ProductOfAClassTheReaderLacksIsDecodedWithItsOpenings) {
  std::string file = room_file();
  file.replace(file.find("FILE_SCHEMA(('IFC4'))"), 21, "FILE_SCHEMA(('Ifc4x3_add2'))");
  auto same = ifc::build_ifc_reference_bodies(file, grundlage::new_cancel_flag());
  ASSERT_TRUE(same) << same.error().text;
  EXPECT_EQ(same->bodies.size(),
            ifc::build_ifc_reference_bodies(room_file(), grundlage::new_cancel_flag())->bodies.size());
  const std::size_t wall = file.find("IFCWALL(");
  ASSERT_NE(wall, std::string::npos);
  file.replace(wall, 8, "IFCKERB(");
  auto model = ifc::build_ifc_reference_bodies(file, grundlage::new_cancel_flag());
  ASSERT_TRUE(model) << model.error().text;
  EXPECT_TRUE(model->problems.empty()) << model->problems.front();
  const ifc::IfcBody* kerb = nullptr;
  for (const auto& b : model->bodies)
    if (b.class_ == "IFCKERB") kerb = &b;
  ASSERT_NE(kerb, nullptr);
  EXPECT_EQ(kerb->name, "Wand 01");
  EXPECT_EQ(kerb->opening_count, 1u);
  EXPECT_NEAR(kerb->max[0] - kerb->min[0], 10, 1e-6);
  EXPECT_NEAR(kerb->max[2], 2.5, 1e-6);
  // A plain box has 12 triangles; the cut door adds its reveals.
  EXPECT_GT(kerb->triangles.size(), 12u);
}

TEST(IfcBodies, RefusalsAndWarnings) {
  auto flag = grundlage::new_cancel_flag();
  std::string file = room_file();
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  std::string no_unit = file;
  no_unit.replace(
      no_unit.find("#5=IFCUNITASSIGNMENT((#1,#2,#3,#4))"), 35, "#5=IFCUNITASSIGNMENT((#2,#3,#4))   ");
  std::string short_void = file;
  std::size_t v = short_void.find("IFCRELVOIDSELEMENT(");
  std::size_t comma = short_void.rfind(',', short_void.find(')', v));
  std::size_t number = short_void.rfind('#', v);
  short_void.erase(comma, short_void.find(')', v) - comma);
  std::string void_number = short_void.substr(number + 1, short_void.find('=', number) - number - 1);
  // Records IFC++ would evaluate although the reader skips them: a broken one and a property without name.
  std::string broken = file;
  std::size_t host = broken.find("IFCPROPERTYSINGLEVALUE('Host'");
  std::string host_number = broken.substr(broken.rfind('#', host) + 1, host - broken.rfind('#', host) - 2);
  std::string unnamed = broken;
  unnamed.replace(host, 29, "IFCPROPERTYSINGLEVALUE($");
  broken.insert(broken.find(')', broken.find(')', host) + 1), "$");
  std::string unplaced = file;
  std::size_t op = unplaced.find("IFCOPENINGELEMENT(");
  std::size_t place = unplaced.find(",#", op) + 1;
  unplaced.replace(place, unplaced.find(',', place) - place, "$");
  std::string op_number = unplaced.substr(unplaced.rfind('#', op) + 1, op - unplaced.rfind('#', op) - 2);
  std::string typed_description = file;
  typed_description.replace(host, 32, "IFCPROPERTYSINGLEVALUE('Host',");
  // IFC++ also drops the attributes of a property that lacks its last one (the unit).
  std::string short_property = file;
  std::size_t close = short_property.find(");", host);
  short_property.erase(short_property.rfind(',', close), close - short_property.rfind(',', close));
  const Case cases[] = {
      {"too large", std::string(ifc::max_inventory_bytes + 1, ' '), "Die Referenz ist größer als 64 MiB."},
      {"not UTF-8", file + "\xFF", "3D benötigt IFC-STEP in ASCII oder UTF-8."},
      {"no header", "DATA;\nENDSEC;\n", "Kein IFC-STEP-Dateikopf."},
      {"no length unit", no_unit, "Längeneinheit im IFC-Projekt fehlt. Der Maßstab lässt sich nicht prüfen."},
      {"void with five attributes", short_void, "Öffnungsbezug #" + void_number + " ist unvollständig."},
      {"broken record", broken, "STEP-Eintrag #" + host_number + " konnte nicht gelesen werden."},
      {"opening without placement", unplaced, "Öffnung #" + op_number + " ist unvollständig."},
  };
  for (const auto& c : cases) {
    auto r = ifc::build_ifc_reference_bodies(c.bytes, flag);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().text, c.message) << c.name;
  }
  // A property the reader cannot read is no part of a body: the file reads, with the bodies it has. The
  // house that showed it carried "*" in optional attributes.
  std::string derived = file;
  derived.replace(host, 31, "IFCPROPERTYSINGLEVALUE('Host',*");
  const auto plain = ifc::build_ifc_reference_bodies(file, flag);
  ASSERT_TRUE(plain) << plain.error().text;
  for (const auto& [name, bytes] : {std::pair{"property without name", unnamed},
                                    {"property with a value as description", typed_description},
                                    {"property without its unit", short_property},
                                    {"property with a derived description", derived}}) {
    auto r = ifc::build_ifc_reference_bodies(bytes, flag);
    ASSERT_TRUE(r) << name << ": " << r.error().text;
    EXPECT_EQ(r->bodies.size(), plain->bodies.size()) << name;
  }
  auto cancelled = grundlage::new_cancel_flag();
  cancelled->cancel();
  EXPECT_EQ(ifc::build_ifc_reference_bodies(file, cancelled).error().text, "Abgebrochen.");

  // A wall 0.02 m high reads, and the first such body sets the warning.
  auto low = ifc::build_ifc_reference_bodies(room_file(0.02), flag);
  ASSERT_TRUE(low) << low.error().text;
  ASSERT_TRUE(low->scale_warning);
  EXPECT_EQ(*low->scale_warning,
            "Maßstab prüfen · #" + std::to_string(low->bodies.front().step_id) +
                " misst 10.0000 × 0.2400 × 0.0200 m. Stimmen m und mm? Wandübernahme gesperrt.");

  ifc::IfcModel counted;
  for (int k = 0; k < 10; ++k)
    ifc::note_missing_geometry(counted, 10 + k, "IFCWALL", "kein lesbares Dreiecksnetz");
  EXPECT_EQ(counted.problems.size(), 8u);
  EXPECT_EQ(ifc::skipped_summary(counted),
            "Teilmodell · 10 ausgelassen. #10 IFCWALL · kein lesbares Dreiecksnetz");
}

TEST(IfcBodies, ShortAttributeText) {
  ifc::StepValue text{.kind = ifc::StepValue::Kind::text, .raw = "it''s \\X2\\00E4\\X0\\\\X\\0A"};
  EXPECT_EQ(ifc::short_attribute_text(&text), "it's ä");
  std::string long_raw(120, 'x');
  ifc::StepValue longer{.kind = ifc::StepValue::Kind::text, .raw = long_raw};
  EXPECT_EQ(ifc::short_attribute_text(&longer), std::string(96, 'x'));
  ifc::StepValue null{.kind = ifc::StepValue::Kind::null};
  EXPECT_EQ(ifc::short_attribute_text(&null), "");
  EXPECT_EQ(ifc::short_attribute_text(nullptr), "");
}

TEST(IfcBodies, WorkerThread) {
  grundlage::ResultSlot<ifc::IfcModelOutcome> slot;
  ASSERT_TRUE(ifc::start_reference_load_thread(room_file(), grundlage::new_cancel_flag(), slot));
  std::optional<ifc::IfcModelOutcome> got;
  while (!(got = slot.take())) std::this_thread::yield();
  ASSERT_TRUE(*got) << got->error().text;
  EXPECT_EQ((*got)->bodies.size(), 7u);  // four walls, door, window and the room
}

TEST(IfcBodies, TheProgramEndWaitsForRunningReaders) {
  std::atomic<bool> release{false}, finished{false};
  ASSERT_TRUE(ifc::start_ifc_worker([&] {
    while (!release) std::this_thread::yield();
    finished = true;
  }));
  EXPECT_FALSE(ifc::finish_ifc_workers(std::chrono::milliseconds(20)));
  release = true;
  EXPECT_TRUE(ifc::finish_ifc_workers(std::chrono::seconds(30)));
  EXPECT_TRUE(finished);
}

}  // namespace

namespace {
using namespace ortval;

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

const std::string examples = ORTVAL_SOURCE_DIR "/../shared/data/ifc/";

// A file in metres around the caller's records: #4 is the model context, #6 the origin's placement, #7 the
// product placement and #8 the z direction.
std::string own_file(const std::string& records) {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
         "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
         "#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'P',$,$,$,$,(#4),#2);\n#2=IFCUNITASSIGNMENT((#3));\n"
         "#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#4=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#"
         "6,$);\n"
         "#5=IFCCARTESIANPOINT((0.,0.,0.));\n#6=IFCAXIS2PLACEMENT3D(#5,$,$);\n#7=IFCLOCALPLACEMENT($,#6);\n"
         "#8=IFCDIRECTION((0.,0.,1.));\n" +
         records + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// A wall 6 × 0.3 × 3 m clipped by an inclined plane (0.27 m³ off) with ten openings flush with both its
// faces (1.8 m³ off): the Boolean evaluation orders what it cuts by address.
std::string clipped_wall_file() {
  std::string s =
      "#9=IFCCARTESIANPOINT((3.,0.15));\n#10=IFCAXIS2PLACEMENT2D(#9,$);\n"
      "#11=IFCRECTANGLEPROFILEDEF(.AREA.,$,#10,6.,0.3);\n#12=IFCEXTRUDEDAREASOLID(#11,#6,#8,3.);\n"
      "#13=IFCCARTESIANPOINT((0.,0.,2.4));\n#14=IFCDIRECTION((-0.2,0.,1.));\n#15=IFCDIRECTION((1.,0.,0.2));\n"
      "#16=IFCAXIS2PLACEMENT3D(#13,#14,#15);\n#17=IFCPLANE(#16);\n#18=IFCHALFSPACESOLID(#17,.F.);\n"
      "#19=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#12,#18);\n"
      "#20=IFCSHAPEREPRESENTATION(#4,'Body','Clipping',(#19));\n#21=IFCPRODUCTDEFINITIONSHAPE($,$,(#20));\n"
      "#22=IFCWALL('2XQ$n5SLP5MBLyL442paFx',$,'W',$,$,#7,#21,$,$);\n";
  for (int k = 0, n = 100; k < 10; ++k, n += 10) {
    auto id = [&](int d) { return "#" + std::to_string(n + d); };
    s += id(0) + "=IFCCARTESIANPOINT((" + std::to_string(0.55 + 0.55 * k) + ",0.15));\n" + id(1) +
         "=IFCAXIS2PLACEMENT2D(" + id(0) + ",$);\n" + id(2) + "=IFCRECTANGLEPROFILEDEF(.AREA.,$," + id(1) +
         ",0.5,0.3);\n" + id(3) + "=IFCCARTESIANPOINT((0.,0.," + std::to_string(0.5 + 0.1 * (k % 3)) +
         "));\n" + id(4) + "=IFCAXIS2PLACEMENT3D(" + id(3) + ",$,$);\n" + id(5) + "=IFCEXTRUDEDAREASOLID(" +
         id(2) + "," + id(4) + ",#8,1.2);\n" + id(6) + "=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(" +
         id(5) + "));\n" + id(7) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + id(6) + "));\n" + id(8) +
         "=IFCOPENINGELEMENT('0" + std::string(20, 'A') + char('A' + k) + "',$,$,$,$,#7," + id(7) +
         ",$,$);\n" + id(9) + "=IFCRELVOIDSELEMENT('1" + std::string(20, 'B') + char('A' + k) +
         "',$,$,$,#22," + id(8) + ");\n";
  }
  return own_file(s);
}

// A proxy with the one body item #30.
std::string proxy_with(const std::string& item_records) {
  return own_file(item_records +
                  "#31=IFCSHAPEREPRESENTATION(#4,'Body','SweptSolid',(#30));\n"
                  "#32=IFCPRODUCTDEFINITIONSHAPE($,$,(#31));\n"
                  "#33=IFCBUILDINGELEMENTPROXY('3XQ$n5SLP5MBLyL442paFx',$,'X',$,$,#7,#32,$,$);\n");
}

TEST(IfcBodies, TheSameBytesGiveTheSameBodies) {
  for (const std::string& text : {clipped_wall_file(),
                                  read_text(examples + "slab-openings.ifc"),
                                  read_text(examples + "wall-standard-case.ifc")}) {
    auto first = ifc::build_ifc_reference_bodies(text, grundlage::new_cancel_flag());
    if (!first) continue;  // a refusal is the same every time as well
    for (int again = 0; again < 4; ++again) {
      auto next = ifc::build_ifc_reference_bodies(text, grundlage::new_cancel_flag());
      ASSERT_TRUE(next) << next.error().text;
      ASSERT_EQ(next->bodies.size(), first->bodies.size());
      for (std::size_t k = 0; k < first->bodies.size(); ++k)
        EXPECT_EQ(next->bodies[k].triangles, first->bodies[k].triangles)
            << "reading " << again << ", body " << k;
    }
  }
  auto wall = ifc::build_ifc_reference_bodies(clipped_wall_file(), grundlage::new_cancel_flag());
  ASSERT_TRUE(wall) << wall.error().text;
  EXPECT_NEAR(wall->bodies.at(0).volume, 5.4 - 0.27 - 1.8, 1e-6);  // corners are kept in single precision
}

// Volumes of bodies built from primitives the evaluation used to get wrong, each within the tessellation
// of its curves.
TEST(IfcBodies, BodiesHaveTheirVolumes) {
  struct Case {
    const char* name;
    std::string text;
    double volume, tolerance;
  };
  const Case cases[] = {
      // A 2 × 0.8 × 0.8 m block less a rounded rectangle 1.8 × 0.6 m, radius 0.2 m, 0.7 m deep.
      {"block with a rounded void", read_text(examples + "bath-csg-solid.ifc"), 0.5480, 0.005},
      // Slabs 0.2 m thick outlined by an indexed poly curve with two arcs (chord 4 m, rise 0.4 m): 6.1503 m²;
      // the second less a round hole of 0.1 m and a recess 1 × 0.5 × 0.05 m.
      // A 16-sided prism, radius 2 m, 4 m high, as a face set in the first IFC4 layout (normals and their
      // index triples) whose seam repeats points with the last bits changed: 4 · 8 · 4 · sin(π / 8) m³.
      {"face set with normals",
       read_text(examples + "tessellation-with-blob-texture.ifc"),
       128 * std::sin(M_PI / 8),
       1e-5},  // corners in single precision
      {"indexed arcs", read_text(examples + "slab-standard-case.ifc"), 1.2301, 0.007},
      {"indexed arcs with openings",
       read_text(examples + "slab-openings.ifc"),
       1.2301 - 0.0016 - 0.025,
       0.007},
      // A block placed at (1, 2, 3), turned a quarter about z: its corner stays there.
      {"turned block",
       proxy_with(
           "#24=IFCCARTESIANPOINT((1.,2.,3.));\n#25=IFCDIRECTION((0.,1.,0.));\n"
           "#26=IFCAXIS2PLACEMENT3D(#24,#8,#25);\n#27=IFCBLOCK(#26,2.,1.,0.5);\n#30=IFCCSGSOLID(#27);\n"),
       1.0,
       1e-9},
      // An elliptic sector, a = 1 m, b = 0.5 m, from 0 to 45°, extruded 2 m.
      {"trimmed ellipse",
       proxy_with(
           "#20=IFCAXIS2PLACEMENT2D(#21,$);\n#21=IFCCARTESIANPOINT((0.,0.));\n"
           "#22=IFCELLIPSE(#20,1.,0.5);\n#23=IFCTRIMMEDCURVE(#22,(IFCPARAMETERVALUE(0.)),"
           "(IFCPARAMETERVALUE(0.785398163397448)),.T.,.PARAMETER.);\n"
           "#24=IFCCARTESIANPOINT((0.707106781186548,0.353553390593274));\n"
           "#25=IFCPOLYLINE((#24,#21));\n#26=IFCCARTESIANPOINT((1.,0.));\n#27=IFCPOLYLINE((#21,#26));\n"
           "#15=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#27);\n"
           "#16=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#23);\n"
           "#17=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#25);\n"
           "#28=IFCCOMPOSITECURVE((#15,#16,#17),.F.);\n#29=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#28);\n"
           "#30=IFCEXTRUDEDAREASOLID(#29,#6,#8,2.);\n"),
       0.5 * 1 * 0.5 * M_PI / 4 * 2,
       0.004},
  };
  for (const auto& c : cases) {
    auto model = ifc::build_ifc_reference_bodies(c.text, grundlage::new_cancel_flag());
    ASSERT_TRUE(model) << c.name << ": " << model.error().text;
    ASSERT_EQ(model->bodies.size(), 1u) << c.name;
    EXPECT_NEAR(model->bodies[0].volume, c.volume, c.tolerance) << c.name;
  }
  const Case& turned_case = cases[4];
  ASSERT_STREQ(turned_case.name, "turned block");
  auto turned = ifc::build_ifc_reference_bodies(turned_case.text, grundlage::new_cancel_flag());
  ASSERT_TRUE(turned);
  const ifc::IfcBody& block = turned->bodies[0];
  const double low[3] = {0, 2, 3}, high[3] = {1, 4, 3.5};
  for (int d = 0; d < 3; ++d) {
    EXPECT_NEAR(block.min[d], low[d], 1e-9) << d;
    EXPECT_NEAR(block.max[d], high[d], 1e-9) << d;
  }
}

}  // namespace

namespace {

// IFC4X3 gave the point lists a tag list: a faceted slab of the IFC4 examples written as IFC4X3, with no
// tags and with tags whose text holds a comma and parentheses, reads as it does in IFC4.
TEST(IfcBodies, PointListsOfIfc4x3) {
  const std::string ifc4 = read_text(examples + "slab-tessellated-unique-vertices.ifc");
  const auto expected = ifc::build_ifc_reference_bodies(ifc4, grundlage::new_cancel_flag());
  ASSERT_TRUE(expected) << expected.error().text;
  for (const char* tags : {",$", ",('a,(b','c''d)')"}) {
    std::string text = ifc4;
    text.replace(text.find("(('IFC4'))"), 10, "(('IFC4X3_ADD2'))");
    const std::size_t list = text.find("IFCCARTESIANPOINTLIST3D(");
    ASSERT_NE(list, std::string::npos);
    text.insert(text.find(");", list), tags);
    auto model = ifc::build_ifc_reference_bodies(text, grundlage::new_cancel_flag());
    ASSERT_TRUE(model) << tags << ": " << model.error().text;
    ASSERT_EQ(model->bodies.size(), 1u) << tags;
    EXPECT_EQ(model->bodies[0].triangles, expected->bodies[0].triangles) << tags;
  }
}

}  // namespace

namespace {

// A unit cube as a faceted boundary: whole it reads with its volume, turned inwards as well; with its top
// left out it encloses nothing and is listed instead of handed on.
TEST(IfcBodies, OnlyClosedBodiesAreHandedOn) {
  const int quads[6][4] = {
      {1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
  auto cube = [&](int faces, bool inward) {
    std::string r;
    for (int k = 0; k < 8; ++k)
      r += "#" + std::to_string(101 + k) + "=IFCCARTESIANPOINT((" + (k % 4 == 1 || k % 4 == 2 ? "1." : "0.") +
           "," + (k % 4 >= 2 ? "1." : "0.") + "," + (k >= 4 ? "1." : "0.") + "));\n";
    std::string list;
    for (int q = 0; q < faces; ++q) {
      const int n = 200 + 3 * q;
      r += "#" + std::to_string(n) + "=IFCPOLYLOOP((";
      for (int k = 0; k < 4; ++k) r += (k ? ",#" : "#") + std::to_string(100 + quads[q][inward ? 3 - k : k]);
      r += "));\n#" + std::to_string(n + 1) + "=IFCFACEOUTERBOUND(#" + std::to_string(n) + ",.T.);\n#" +
           std::to_string(n + 2) + "=IFCFACE((#" + std::to_string(n + 1) + "));\n";
      list += (q ? ",#" : "#") + std::to_string(n + 2);
    }
    return proxy_with(r + "#250=IFCCLOSEDSHELL((" + list + "));\n#30=IFCFACETEDBREP(#250);\n");
  };
  for (bool inward : {false, true}) {
    auto whole = ifc::build_ifc_reference_bodies(cube(6, inward), grundlage::new_cancel_flag());
    ASSERT_TRUE(whole) << whole.error().text;
    EXPECT_NEAR(whole->bodies.at(0).volume, 1, 1e-9) << inward;
  }
  auto open = ifc::build_ifc_reference_bodies(cube(5, false), grundlage::new_cancel_flag());
  ASSERT_FALSE(open);
  EXPECT_EQ(open.error().text,
            "Keine darstellbaren 3D-Körper. Teilmodell · 1 ausgelassen. #33 IFCBUILDINGELEMENTPROXY · kein "
            "lesbares "
            "Dreiecksnetz");
}

}  // namespace
