// Outside IFC files read into bodies: an exported room read back with its unit, openings and bounds; the
// refusals; the scale warning.
#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"
#include "Grundlage/tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Plattform/ifcprozess/child.hpp"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/daten/ifc/modell/references.hpp"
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
  // Wall 1 runs along plan x at plan y 0, 0.24 thick, 2.5 high, its outer face mitred to the corners;
  // IFC y is plan y negated.
  EXPECT_NEAR(first.min[0], -0.12, 1e-6);
  EXPECT_NEAR(first.max[0], 10.12, 1e-6);
  EXPECT_NEAR(first.min[1], -0.12, 1e-6);
  EXPECT_NEAR(first.max[1], 0.12, 1e-6);
  EXPECT_NEAR(first.max[2], 2.5, 1e-6);
  std::uint64_t total = 0;
  for (const auto& b : model->bodies) total += b.triangles.size();
  EXPECT_EQ(total, model->triangle_count);
}

// A large file is evaluated in parts, each child reading only the records its products need: every body
// is the one a single child evaluating the whole file gives (the walls with their windows cut).
TEST(IfcBodies, ALargeFileReadInPartsGivesTheBodiesOfOneReading) {
  gebaeude::Items items;
  std::uint32_t id = 1;
  for (int k = 0; k < 480; ++k) {
    const double x = (k % 30) * 3.0, y = (k / 30) * 1.5;
    const std::uint32_t wall = id++;
    items.push_back(fixtures::wall(wall, {x, y}, {x + 2, y}));
    if (k % 3 == 0) items.push_back(fixtures::window(id++, {x + 0.5, y}, {x + 1.5, y}, wall));
  }
  const std::string text = *ifc::export_ifc4_step(items, projekt::Book{}, ausgabe::Meta{}, 0);
  ASSERT_GE(text.size(), plattform::ifc::kPartedText);
  const auto parted = ifc::build_ifc_reference_bodies(text, grundlage::new_cancel_flag());
  const auto one = ifc::build_ifc_reference_bodies(text, grundlage::new_cancel_flag(), {.parts = 1});
  ASSERT_TRUE(parted && one) << (parted ? one.error().text : parted.error().text);
  ASSERT_EQ(parted->bodies.size(), one->bodies.size());
  EXPECT_EQ(parted->problems, one->problems);
  std::size_t cut = 0;
  for (std::size_t k = 0; k < one->bodies.size(); ++k) {
    const auto &a = one->bodies[k], &b = parted->bodies[k];
    ASSERT_EQ(a.step_id, b.step_id);
    ASSERT_TRUE(a.volume && b.volume) << a.step_id;
    EXPECT_NEAR(*b.volume, *a.volume, 1e-9 * *a.volume) << a.step_id;
    for (int d = 0; d < 3; ++d) {
      EXPECT_NEAR(b.min[d], a.min[d], 1e-9) << a.step_id;
      EXPECT_NEAR(b.max[d], a.max[d], 1e-9) << a.step_id;
    }
    cut += a.opening_count > 0 && *a.volume < 2 * 0.24 * 2.5 - 1e-6;
  }
  EXPECT_EQ(cut, 160u);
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
  EXPECT_NEAR(kerb->max[0] - kerb->min[0], 10.24, 1e-6);
  EXPECT_NEAR(kerb->max[2], 2.5, 1e-6);
  // A mitred prism has 12 triangles; the cut door adds its reveals.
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
  // The file's checks run beside the scan: their reason comes first all the same.
  std::string broken_short_void = short_void;
  const std::size_t short_host = broken_short_void.find("IFCPROPERTYSINGLEVALUE('Host'");
  broken_short_void.insert(broken_short_void.find(')', broken_short_void.find(')', short_host) + 1), "$");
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
      {"broken record and void with five attributes",
       broken_short_void,
       "STEP-Eintrag #" + host_number + " konnte nicht gelesen werden."},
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
                " misst 10,2400 × 0,2400 × 0,0200 m. Stimmen m und mm? Wandübernahme gesperrt.");

  ifc::IfcModel counted;
  for (int k = 0; k < 10; ++k)
    ifc::note_missing_geometry(counted, 10 + k, "IFCWALL", "kein lesbares Dreiecksnetz");
  EXPECT_EQ(counted.problems.size(), 8u);
  EXPECT_EQ(ifc::skipped_summary(counted),
            "Teilmodell · 10 ausgelassen. #10 IFCWALL · kein lesbares Dreiecksnetz");
}

// The evaluation's child fails (here: out of its address space) and the reading is a message; the next
// reading has a child of its own and reads.
TEST(IfcBodies, AFailedEvaluationIsAMessageAndTheNextReads) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the child runs without an address-space limit under AddressSanitizer";
#endif
  const std::string file = room_file();
  auto starved =
      ifc::build_ifc_reference_bodies(file, grundlage::new_cancel_flag(), {.address_space = 1u << 20});
  ASSERT_FALSE(starved);
  EXPECT_EQ(starved.error().text,
            "Die IFC-Datei ließ sich nicht auswerten. Eigenes Modell bleibt verfügbar. Grund: Speichergrenze "
            "erreicht.");
  auto next = ifc::build_ifc_reference_bodies(file, grundlage::new_cancel_flag());
  ASSERT_TRUE(next) << next.error().text;
  EXPECT_EQ(next->bodies.size(), 7u);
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

}  // namespace

namespace {
using namespace ortval;

using grundlage::testing::read_fixture;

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

// Crafted files that would cost the planner its memory or its stack: 14,000 mapped copies of one sphere
// (3.3 MB) are refused once the copies meshed pass the triangles of a whole file, before any is laid out;
// a product record nested a million deep ends the reading with the file check's reason.
TEST(IfcBodies, CraftedFilesAreRefusedBeforeTheyCostMemoryOrStack) {
  std::string copies =
      "#20=IFCSPHERE(#6,1.);\n#21=IFCSHAPEREPRESENTATION(#4,'Body','CSG',(#20));\n"
      "#22=IFCREPRESENTATIONMAP(#6,#21);\n#23=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#5,1.,$);\n";
  const std::string_view digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
  for (int k = 0; k < 14000; ++k) {
    const std::string n = std::to_string(100 + 4 * k), shape = std::to_string(101 + 4 * k),
                      product = std::to_string(102 + 4 * k), proxy = std::to_string(103 + 4 * k);
    std::string id = "2XQ$n5SLP5MBLyL442p";
    for (int d : {k / 4096, k / 64 % 64, k % 64}) id += digits[static_cast<std::size_t>(d)];
    copies += "#" + n + "=IFCMAPPEDITEM(#22,#23);\n#" + shape +
              "=IFCSHAPEREPRESENTATION(#4,'Body','MappedRepresentation',(#" + n + "));\n#" + product +
              "=IFCPRODUCTDEFINITIONSHAPE($,$,(#" + shape + "));\n#" + proxy + "=IFCBUILDINGELEMENTPROXY('" +
              id + "',$,'X',$,$,#7,#" + product + ",$,$);\n";
  }
  const auto started = std::chrono::steady_clock::now();
  const auto spheres = ifc::build_ifc_reference_bodies(own_file(copies), grundlage::new_cancel_flag());
  ASSERT_FALSE(spheres);
  EXPECT_EQ(spheres.error().text, "Mehr als 350.000 Dreiecke. Für diese Datei bitte die Liste verwenden.");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  // The same copies in millimetres written with one attribute too many, which the evaluation does not
  // take for the unit: the scale that does not fit is told before the size.
  std::string unclear_unit = own_file(copies);
  unclear_unit.replace(unclear_unit.find("#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);"),
                       39,
                       "#3=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.,$);");
  const auto unclear = ifc::build_ifc_reference_bodies(unclear_unit, grundlage::new_cancel_flag());
  ASSERT_FALSE(unclear);
  EXPECT_EQ(unclear.error().text,
            "Maßstab unklar. Die Geometrieauswertung stimmt nicht mit der Projektangabe mm überein.");

  std::string deep = room_file();
  deep.insert(deep.rfind("ENDSEC;"),
              "#99999=IFCWALL('1XQ$n5SLP5MBLyL442paFx',$,'X'," + std::string(1'000'000, '(') +
                  std::string(1'000'000, ')') + ",$,$,$,$,$);\n");
  const auto nested = ifc::build_ifc_reference_bodies(deep, grundlage::new_cancel_flag());
  ASSERT_FALSE(nested);
  EXPECT_EQ(nested.error().text,
            "STEP-Eintrag #99999 ist zu tief verschachtelt. Maximal 32 Ebenen sind möglich.");
}

TEST(IfcBodies, TheSameBytesGiveTheSameBodies) {
#if defined(__SANITIZE_ADDRESS__)
  // The reader's library builds its bodies in the order of their addresses; under AddressSanitizer the
  // sanitizer's allocator serves the child, and its layout is no promise of ours.
  GTEST_SKIP() << "AddressSanitizer serves operator new itself";
#endif
  for (const std::string& text : {clipped_wall_file(),
                                  read_fixture(examples + "slab-openings.ifc"),
                                  read_fixture(examples + "wall-standard-case.ifc"),
                                  read_fixture(examples + "reinforcing-stirrup.ifc"),
                                  read_fixture(examples + "cube-advanced-brep.ifc")}) {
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
  EXPECT_NEAR(
      wall->bodies.at(0).volume.value_or(0), 5.4 - 0.27 - 1.8, 1e-6);  // corners are kept in single precision
}

// 90 spheres of about 4,000 triangles each in one product: each is within the limit of an item, the
// product is not, and it is listed with that reason.
TEST(IfcBodies, AProductOverTheTriangleLimitIsListedWithItsReason) {
  std::string items = "#30";
  for (int k = 1; k < 90; ++k) items += ",#30";
  const std::string text = own_file(
      "#20=IFCSPHERE(#6,1.);\n#30=IFCCSGSOLID(#20);\n#31=IFCSHAPEREPRESENTATION(#4,'Body','CSG',(" + items +
      "));\n#32=IFCPRODUCTDEFINITIONSHAPE($,$,(#31));\n"
      "#33=IFCBUILDINGELEMENTPROXY('3XQ$n5SLP5MBLyL442paFx',$,'X',$,$,#7,#32,$,$);\n");
  auto model = ifc::build_ifc_reference_bodies(text, grundlage::new_cancel_flag());
  ASSERT_FALSE(model);
  EXPECT_EQ(model.error().text,
            "Keine darstellbaren 3D-Körper. Teilmodell · 1 ausgelassen. #33 IFCBUILDINGELEMENTPROXY · kein "
            "lesbares Dreiecksnetz (mehr als 350.000 Dreiecke)");
}

// Crafted files that would end the evaluation, refused before it: cycles through Boolean operands, CSG trees,
// mapped items and composite curves, a Boolean chain 20,000 deep and references of the wrong class.
TEST(IfcBodies, ReferencesTheEvaluationFollowsAreChecked) {
  std::string chain;
  for (int k = 0; k < 20000; ++k)
    chain += "#" + std::to_string(1000 + k) + "=IFCBOOLEANRESULT(.UNION.,#20,#" +
             (k + 1 < 20000 ? std::to_string(1001 + k) : std::string("20")) + ");\n";
  const std::string block = "#20=IFCBLOCK(#6,1.,1.,1.);\n";
  const std::string mapped =
      "#40=IFCREPRESENTATIONMAP(#6,#41);\n#41=IFCSHAPEREPRESENTATION(#4,'Body','CSG',(#";
  const std::string profile =
      "#62=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#60);\n#30=IFCEXTRUDEDAREASOLID(#62,#6,#8,1.);\n";
  // 26 Booleans each taking the last one twice: the evaluation would run 2^26 of them.
  std::string shared = block;
  for (int k = 0; k < 26; ++k) {
    const std::string below = k == 0 ? "#20" : "#" + std::to_string(999 + k);
    shared += "#" + std::to_string(1000 + k) + "=IFCBOOLEANRESULT(.UNION.," + below + "," + below + ");\n";
  }
  const std::pair<std::string, std::string> cases[] = {
      {shared + "#30=IFCCSGSOLID(#1025);\n", "Die Datei ist zu aufwendig für die 3D-Ansicht."},
      {block + "#50=IFCBOOLEANRESULT(.UNION.,#20,#50);\n#30=IFCCSGSOLID(#50);\n",
       "IFC-Eintrag #50 verweist auf sich selbst."},
      {block + "#50=IFCBOOLEANRESULT(.UNION.,#20,#30);\n#30=IFCCSGSOLID(#50);\n",
       "IFC-Eintrag #50 verweist auf sich selbst."},
      {mapped + "30));\n#42=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#5,$,$);\n#30=IFCMAPPEDITEM(#40,#42);\n",
       "IFC-Eintrag #40 verweist auf sich selbst."},
      {"#60=IFCCOMPOSITECURVE((#61),.F.);\n#61=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#60);\n" + profile,
       "IFC-Eintrag #60 verweist auf sich selbst."},
      {block + chain + "#30=IFCCSGSOLID(#1000);\n", "IFC-Eintrag #20743 ist zu tief verschachtelt."},
      {"#61=IFCCARTESIANPOINT((1.,0.));\n#63=IFCCARTESIANPOINT((0.,1.));\n#60=IFCPOLYLINE((#6,#61,#63,#6));"
       "\n" +
           profile,
       "IFC-Eintrag #60 verweist auf #6 der falschen Art."},
      {block + mapped +
           "20));\n#43=IFCDIRECTION((1.,0.));\n"
           "#42=IFCCARTESIANTRANSFORMATIONOPERATOR3D(#43,$,#5,$,$);\n#30=IFCMAPPEDITEM(#40,#42);\n",
       "IFC-Eintrag #42 verweist auf #43 der falschen Art."},
      // Refused by both checks: the file check's reason, though the reference check is done first.
      {block +
           "#50=IFCBOOLEANRESULT(.UNION.,#20,#50);\n#30=IFCCSGSOLID(#50);\n#71=IFCLOCALPLACEMENT(#999,#6);\n",
       "IFC-Referenz #999 fehlt."},
  };
  for (const auto& [records, message] : cases) {
    auto model = ifc::build_ifc_reference_bodies(proxy_with(records), grundlage::new_cancel_flag());
    ASSERT_FALSE(model) << message;
    EXPECT_EQ(model.error().text, message);
  }
  // The same chain 200 deep reads.
  std::string shallow = block;
  for (int k = 0; k < 200; ++k)
    shallow += "#" + std::to_string(1000 + k) + "=IFCBOOLEANRESULT(.UNION.,#20,#" +
               (k + 1 < 200 ? std::to_string(1001 + k) : std::string("20")) + ");\n";
  EXPECT_TRUE(ifc::check_geometry_references(proxy_with(shallow + "#30=IFCCSGSOLID(#1000);\n")));
  // No real file is refused.
  for (const auto& file : std::filesystem::directory_iterator(examples))
    if (file.path().extension() == ".ifc") {
      const auto checked = ifc::check_geometry_references(read_fixture(file.path().string()));
      EXPECT_TRUE(checked) << file.path() << ": " << checked.error().text;
    }
}

// A wall 9.7 × 0.15 × 5.1 m clipped into a gable by two polygonal bounded half-spaces, the roof planes
// rising from 3.6 m at the ends to the ridge at 5.1 m, one given with its normal up and the agreement flag
// false, the other with its normal down and the flag true; each polygon covers one half of the wall, in the
// plan or, as its boundary's axis runs along the roof planes, in the wall's own plane (there the second as
// an indexed poly curve). Item #30.
std::string gable_records(bool in_wall_plane) {
  std::string s =
      "#9=IFCCARTESIANPOINT((4.85,0.075));\n#10=IFCAXIS2PLACEMENT2D(#9,$);\n"
      "#11=IFCRECTANGLEPROFILEDEF(.AREA.,$,#10,9.7,0.15);\n#12=IFCEXTRUDEDAREASOLID(#11,#6,#8,5.1);\n"
      "#13=IFCCARTESIANPOINT((0.,0.,3.6));\n#14=IFCDIRECTION((-1.5,0.,4.85));\n#15=IFCDIRECTION((4.85,0.,1.5)"
      ");\n"
      "#16=IFCAXIS2PLACEMENT3D(#13,#14,#15);\n#17=IFCPLANE(#16);\n"
      "#18=IFCCARTESIANPOINT((9.7,0.,3.6));\n#19=IFCDIRECTION((-1.5,0.,-4.85));\n#20=IFCDIRECTION((-4.85,0.,"
      "1.5));\n"
      "#21=IFCAXIS2PLACEMENT3D(#18,#19,#20);\n#22=IFCPLANE(#21);\n"
      "#23=IFCDIRECTION((0.,-1.,0.));\n#24=IFCDIRECTION((1.,0.,0.));\n#25=IFCAXIS2PLACEMENT3D(#5,#23,#24);\n";
  // Corners of the two polygons, the second turning the other way.
  const char* low = in_wall_plane ? "2." : "-1.";
  const char* high = in_wall_plane ? "9." : "1.";
  const char* x[2][4] = {{"-1.", "4.85", "4.85", "-1."}, {"4.85", "4.85", "10.7", "10.7"}};
  const char* y[2][4] = {{low, low, high, high}, {low, high, high, low}};
  for (int h = 0; h < 2; ++h) {
    const int n = 40 + 10 * h;
    auto id = [&](int d) { return "#" + std::to_string(n + d); };
    for (int k = 0; k < 4; ++k) s += id(k) + "=IFCCARTESIANPOINT((" + x[h][k] + "," + y[h][k] + "));\n";
    if (in_wall_plane && h == 1) {  // as an indexed poly curve
      s += id(6) + "=IFCCARTESIANPOINTLIST2D(((";
      for (int k = 0; k < 4; ++k) s += std::string(k ? "),(" : "") + x[h][k] + "," + y[h][k];
      s += ")));\n" + id(4) + "=IFCINDEXEDPOLYCURVE(" + id(6) + ",(IFCLINEINDEX((1,2,3,4,1))),.F.);\n";
    } else {
      s += id(4) + "=IFCPOLYLINE((" + id(0) + "," + id(1) + "," + id(2) + "," + id(3) + "," + id(0) + "));\n";
    }
    s += id(5) + "=IFCPOLYGONALBOUNDEDHALFSPACE(" + (h == 0 ? "#17,.F.," : "#22,.T.,") +
         (in_wall_plane ? "#25," : "#6,") + id(4) + ");\n";
  }
  return s +
         "#29=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#12,#45);\n"
         "#30=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#29,#55);\n";
}

// A unit cube as a faceted boundary whose bottom face is listed 1,000 times more, less a block of
// 0.5 m at its far corner. Item #30.
std::string repeated_face_records() {
  const int corners[8][3] = {
      {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int faces[6][4] = {
      {0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  std::string s, list;
  for (int k = 0; k < 8; ++k)
    s += "#" + std::to_string(40 + k) + "=IFCCARTESIANPOINT((" + std::to_string(corners[k][0]) + ".," +
         std::to_string(corners[k][1]) + ".," + std::to_string(corners[k][2]) + ".));\n";
  for (int k = 0; k < 6; ++k) {
    const std::string n = std::to_string(60 + 3 * k);
    s += "#" + n + "=IFCPOLYLOOP((#" + std::to_string(40 + faces[k][0]) + ",#" +
         std::to_string(40 + faces[k][1]) + ",#" + std::to_string(40 + faces[k][2]) + ",#" +
         std::to_string(40 + faces[k][3]) + "));\n";
    s += "#" + std::to_string(61 + 3 * k) + "=IFCFACEOUTERBOUND(#" + n + ",.T.);\n";
    s += "#" + std::to_string(62 + 3 * k) + "=IFCFACE((#" + std::to_string(61 + 3 * k) + "));\n";
    list += (k ? ",#" : "#") + std::to_string(62 + 3 * k);
  }
  for (int k = 0; k < 1000; ++k) list += ",#62";
  return s + "#90=IFCCLOSEDSHELL((" + list +
         "));\n#91=IFCFACETEDBREP(#90);\n"
         "#92=IFCCARTESIANPOINT((0.5,0.5,0.5));\n#93=IFCAXIS2PLACEMENT3D(#92,$,$);\n"
         "#94=IFCBLOCK(#93,1.,1.,1.);\n#30=IFCBOOLEANRESULT(.DIFFERENCE.,#91,#94);\n";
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
      {"block with a rounded void", read_fixture(examples + "bath-csg-solid.ifc"), 0.5480, 0.005},
      // Slabs 0.2 m thick outlined by an indexed poly curve with two arcs (chord 4 m, rise 0.4 m): 6.1503 m²;
      // the second less a round hole of 0.1 m and a recess 1 × 0.5 × 0.05 m.
      // A 16-sided prism, radius 2 m, 4 m high, as a face set in the first IFC4 layout (normals and their
      // index triples) whose seam repeats points with the last bits changed: 4 · 8 · 4 · sin(π / 8) m³.
      {"face set with normals",
       read_fixture(examples + "tessellation-with-blob-texture.ifc"),
       128 * std::sin(M_PI / 8),
       1e-5},  // corners in single precision
      {"indexed arcs", read_fixture(examples + "slab-standard-case.ifc"), 1.2301, 0.007},
      {"indexed arcs with openings",
       read_fixture(examples + "slab-openings.ifc"),
       1.2301 - 0.0016 - 0.025,
       0.007},
      // Two triangles 4.85 m wide and 1.5 m high off the wall.
      {"gable clipped by polygons in the plan",
       proxy_with(gable_records(false)),
       9.7 * 0.15 * 5.1 - 4.85 * 1.5 * 0.15,
       1e-5},
      // The same wall, cut at 3 m by a boxed half-space whose box holds only a corner of it.
      {"wall cut by a boxed half-space",
       proxy_with(
           "#9=IFCCARTESIANPOINT((4.85,0.075));\n#10=IFCAXIS2PLACEMENT2D(#9,$);\n"
           "#11=IFCRECTANGLEPROFILEDEF(.AREA.,$,#10,9.7,0.15);\n#12=IFCEXTRUDEDAREASOLID(#11,#6,#8,5.1);\n"
           "#60=IFCCARTESIANPOINT((0.,0.,3.));\n#61=IFCAXIS2PLACEMENT3D(#60,$,$);\n#62=IFCPLANE(#61);\n"
           "#63=IFCCARTESIANPOINT((-1.,-1.,2.));\n#64=IFCBOUNDINGBOX(#63,2.,2.,4.);\n"
           "#65=IFCBOXEDHALFSPACE(#62,.F.,#64);\n#30=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#12,#65);\n"),
       9.7 * 0.15 * 3,
       1e-5},
      {"gable clipped by polygons in the wall's plane",
       proxy_with(gable_records(true)),
       9.7 * 0.15 * 5.1 - 4.85 * 1.5 * 0.15,
       1e-5},
      {"face listed again", proxy_with(repeated_face_records()), 1 - 0.125, 1e-9},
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
    EXPECT_NEAR(model->bodies[0].volume.value_or(0), c.volume, c.tolerance) << c.name;
  }
  const Case& turned_case = cases[8];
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
  const std::string ifc4 = read_fixture(examples + "slab-tessellated-unique-vertices.ifc");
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
// left out it is a body all the same, drawn from its five faces, with no volume.
TEST(IfcBodies, OnlyClosedBodiesHaveAVolume) {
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
    EXPECT_NEAR(whole->bodies.at(0).volume.value_or(0), 1, 1e-9) << inward;
  }
  auto open = ifc::build_ifc_reference_bodies(cube(5, false), grundlage::new_cancel_flag());
  ASSERT_TRUE(open) << open.error().text;
  ASSERT_EQ(open->bodies.size(), 1u);
  EXPECT_EQ(open->bodies[0].triangles.size(), 10u);
  EXPECT_FALSE(open->bodies[0].volume);
  EXPECT_TRUE(open->problems.empty());
  // The faceted basin of the examples walks the hole of its rim the wrong way and leaves a gap beside it:
  // it reads, without a volume.
  auto basin = ifc::build_ifc_reference_bodies(read_fixture(examples + "basin-faceted-brep.ifc"),
                                               grundlage::new_cancel_flag());
  ASSERT_TRUE(basin) << basin.error().text;
  ASSERT_EQ(basin->bodies.size(), 1u);
  EXPECT_FALSE(basin->bodies[0].volume);
  EXPECT_GT(basin->bodies[0].triangles.size(), 100u);
}

}  // namespace

namespace {

// Records of a boundary model #30 from corners and faces of corner numbers (from 1), each face an outer
// loop and its holes. Advanced: planar faces of edge loops whose edges are polylines between vertices, each
// edge written once and used by both its faces in turn.
std::string boundary_records(const std::vector<std::array<double, 3>>& corners,
                             const std::vector<std::vector<std::vector<int>>>& faces, bool advanced) {
  std::string r;
  int n = 1000;
  auto id = [&] { return "#" + std::to_string(++n); };
  std::vector<std::string> point, vertex;
  for (const auto& c : corners) {
    point.push_back(id());
    r += point.back() + "=IFCCARTESIANPOINT((" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," +
         std::to_string(c[2]) + "));\n";
    if (advanced) {
      vertex.push_back(id());
      r += vertex.back() + "=IFCVERTEXPOINT(" + point.back() + ");\n";
    }
  }
  std::map<std::pair<int, int>, std::string> edges;
  std::string face_list;
  for (const auto& face : faces) {
    std::string bounds;
    for (std::size_t l = 0; l < face.size(); ++l) {
      const auto& loop = face[l];
      std::string loop_id = id(), items;
      for (std::size_t k = 0; k < loop.size(); ++k) {
        const int a = loop[k], b = loop[(k + 1) % loop.size()];
        if (!advanced) {
          items += (k ? "," : "") + point[a - 1];
          continue;
        }
        auto key = std::minmax(a, b);
        auto& edge = edges[key];
        if (edge.empty()) {
          const std::string line = id();
          r += line + "=IFCPOLYLINE((" + point[key.first - 1] + "," + point[key.second - 1] + "));\n";
          edge = id();
          r += edge + "=IFCEDGECURVE(" + vertex[key.first - 1] + "," + vertex[key.second - 1] + "," + line +
               ",.T.);\n";
        }
        const std::string oriented = id();
        r += oriented + "=IFCORIENTEDEDGE(*,*," + edge + "," + (a == key.first ? ".T." : ".F.") + ");\n";
        items += (k ? "," : "") + oriented;
      }
      r += loop_id + (advanced ? "=IFCEDGELOOP((" : "=IFCPOLYLOOP((") + items + "));\n";
      const std::string bound = id();
      r += bound + (l == 0 ? "=IFCFACEOUTERBOUND(" : "=IFCFACEBOUND(") + loop_id + ",.T.);\n";
      bounds += (l ? "," : "") + bound;
    }
    const std::string face_id = id();
    if (advanced) {  // the plane through the outer loop's first corner, facing the way the loop turns
      const auto& loop = face[0];
      std::array<double, 3> normal{};
      for (std::size_t k = 0; k < loop.size(); ++k) {
        const auto &p = corners[loop[k] - 1], &q = corners[loop[(k + 1) % loop.size()] - 1];
        normal = {normal[0] + (p[1] - q[1]) * (p[2] + q[2]),
                  normal[1] + (p[2] - q[2]) * (p[0] + q[0]),
                  normal[2] + (p[0] - q[0]) * (p[1] + q[1])};
      }
      const std::string axis = id(), place = id(), plane = id();
      r += axis + "=IFCDIRECTION((" + std::to_string(normal[0]) + "," + std::to_string(normal[1]) + "," +
           std::to_string(normal[2]) + "));\n" + place + "=IFCAXIS2PLACEMENT3D(" + point[loop[0] - 1] + "," +
           axis + ",$);\n" + plane + "=IFCPLANE(" + place + ");\n" + face_id + "=IFCADVANCEDFACE((" + bounds +
           ")," + plane + ",.T.);\n";
    } else {
      r += face_id + "=IFCFACE((" + bounds + "));\n";
    }
    face_list += (face_list.empty() ? "" : ",") + face_id;
  }
  r += "#29=IFCCLOSEDSHELL((" + face_list + "));\n#30=" + (advanced ? "IFCADVANCEDBREP" : "IFCFACETEDBREP") +
       "(#29);\n";
  return r;
}

// A 2 × 2 × 1 m frame around a 1 × 1 m hole: top and bottom faces with the hole as their inner bound.
std::string frame_records(bool advanced) {
  std::vector<std::array<double, 3>> c;
  for (double z : {0.0, 1.0}) {
    for (auto [x, y] : {std::pair{0., 0.}, {2., 0.}, {2., 2.}, {0., 2.}}) c.push_back({x, y, z});
    for (auto [x, y] : {std::pair{.5, .5}, {1.5, .5}, {1.5, 1.5}, {.5, 1.5}}) c.push_back({x, y, z});
  }
  // Corners 1–4 outside and 5–8 of the hole at the bottom, 9–16 the same at the top.
  std::vector<std::vector<std::vector<int>>> faces{{{1, 4, 3, 2}, {5, 6, 7, 8}},
                                                   {{9, 10, 11, 12}, {13, 16, 15, 14}}};
  for (int k = 0; k < 4; ++k) {
    const int a = k + 1, b = (k + 1) % 4 + 1;
    faces.push_back({{a, b, b + 8, a + 8}});
    faces.push_back({{b + 4, a + 4, a + 12, b + 12}});
  }
  return boundary_records(c, faces, advanced);
}

std::string cube_records(bool advanced) {
  std::vector<std::array<double, 3>> c;
  for (int k = 0; k < 8; ++k)
    c.push_back({k % 4 == 1 || k % 4 == 2 ? 1. : 0., k % 4 >= 2 ? 1. : 0., k >= 4 ? 1. : 0.});
  return boundary_records(
      c,
      {{{1, 4, 3, 2}}, {{5, 6, 7, 8}}, {{1, 2, 6, 5}}, {{2, 3, 7, 6}}, {{3, 4, 8, 7}}, {{4, 1, 5, 8}}},
      advanced);
}

// A cylinder 0.5 m in radius, 2 m high, as an advanced boundary: two discs bounded by circle edges and the
// side on a cylindrical surface bounded by both circles and a seam walked up and down.
const std::string advanced_cylinder =
    "#1001=IFCCARTESIANPOINT((0.5,0.,0.));\n#1002=IFCCARTESIANPOINT((0.5,0.,2.));\n#1003=IFCVERTEXPOINT(#"
    "1001);\n"
    "#1004=IFCVERTEXPOINT(#1002);\n#1005=IFCCIRCLE(#6,0.5);\n#1007=IFCCARTESIANPOINT((0.,0.,2.));\n"
    "#1006=IFCAXIS2PLACEMENT3D(#1007,$,$);\n#1008=IFCCIRCLE(#1006,0.5);\n"
    "#1009=IFCEDGECURVE(#1003,#1003,#1005,.T.);\n#1010=IFCEDGECURVE(#1004,#1004,#1008,.T.);\n"
    "#1011=IFCPOLYLINE((#1001,#1002));\n#1012=IFCEDGECURVE(#1003,#1004,#1011,.T.);\n"
    "#1013=IFCORIENTEDEDGE(*,*,#1009,.F.);\n#1014=IFCEDGELOOP((#1013));\n#1015=IFCFACEOUTERBOUND(#1014,.T.);"
    "\n"
    "#1016=IFCPLANE(#6);\n#1017=IFCADVANCEDFACE((#1015),#1016,.F.);\n"
    "#1018=IFCORIENTEDEDGE(*,*,#1010,.T.);\n#1019=IFCEDGELOOP((#1018));\n#1020=IFCFACEOUTERBOUND(#1019,.T.);"
    "\n"
    "#1021=IFCPLANE(#1006);\n#1022=IFCADVANCEDFACE((#1020),#1021,.T.);\n#1023=IFCCYLINDRICALSURFACE(#6,0.5);"
    "\n"
    "#1024=IFCORIENTEDEDGE(*,*,#1009,.T.);\n#1025=IFCORIENTEDEDGE(*,*,#1012,.T.);\n"
    "#1026=IFCORIENTEDEDGE(*,*,#1010,.F.);\n#1027=IFCORIENTEDEDGE(*,*,#1012,.F.);\n"
    "#1028=IFCEDGELOOP((#1024,#1025,#1026,#1027));\n#1029=IFCFACEOUTERBOUND(#1028,.T.);\n"
    "#1030=IFCADVANCEDFACE((#1029),#1023,.T.);\n#29=IFCCLOSEDSHELL((#1017,#1022,#1030));\n#30="
    "IFCADVANCEDBREP(#29);\n";

// A swept disk #30 along the directrix #21 with the given radius and inner radius.
std::string disk_records(const std::string& directrix, const std::string& radii) {
  return directrix + "#30=IFCSWEPTDISKSOLID(#21," + radii + ",$,$);\n";
}

// An L of 2 m and 1 m: flat at its ends, mitred at the bend, each leg a prism of the disk's polygon.
const std::string bent_line =
    "#41=IFCCARTESIANPOINT((0.,0.,0.));\n#42=IFCCARTESIANPOINT((2.,0.,0.));\n#43=IFCCARTESIANPOINT((2.,1.,0.)"
    ");\n"
    "#21=IFCPOLYLINE((#41,#42,#43));\n";

// Solids the reader tessellates itself, each with the volume and bounds its parameters give, the volume
// within the tessellation of its circles (64 chords a turn: 0.16 % less area).
TEST(IfcBodies, OwnSolidsHaveTheirMeasures) {
  struct Case {
    const char* name;
    std::string text;
    double volume, tolerance;
    std::array<double, 3> low, high;
  };
  const double circle = 64 / (2 * M_PI) * std::sin(2 * M_PI / 64);  // a 64-gon's share of its circle
  const std::string turned =
      "#24=IFCCARTESIANPOINT((1.,2.,3.));\n#25=IFCDIRECTION((1.,0.,0.));\n"
      "#26=IFCAXIS2PLACEMENT3D(#24,#25,$);\n";  // z along x
  const Case cases[] = {
      {"bare block", proxy_with("#30=IFCBLOCK(#6,1.,2.,3.);\n"), 6, 1e-9, {0, 0, 0}, {1, 2, 3}},
      {"cylinder lying along x",
       proxy_with(turned + "#30=IFCRIGHTCIRCULARCYLINDER(#26,2.,0.5);\n"),
       M_PI * 0.25 * 2 * circle,
       1e-6,
       {1, 1.5, 2.5},
       {3, 2.5, 3.5}},
      {"cone",
       proxy_with("#30=IFCRIGHTCIRCULARCONE(#6,3.,1.);\n"),
       M_PI * circle,
       1e-6,
       {-1, -1, 0},
       {1, 1, 3}},
      {"sphere",
       proxy_with("#30=IFCSPHERE(#6,1.);\n"),
       4 * M_PI / 3,
       0.01 * 4 * M_PI / 3,
       {-1, -1, -1},
       {1, 1, 1}},
      {"pyramid on its base's centre",
       proxy_with("#30=IFCRECTANGULARPYRAMID(#6,2.,1.,3.);\n"),
       2,
       1e-9,
       {-1, -0.5, 0},
       {1, 0.5, 3}},
      {"block less a cylinder through it",
       proxy_with("#22=IFCCARTESIANPOINT((1.,1.,-0.5));\n#23=IFCAXIS2PLACEMENT3D(#22,$,$);\n"
                  "#27=IFCBLOCK(#6,2.,2.,1.);\n#28=IFCRIGHTCIRCULARCYLINDER(#23,2.,0.5);\n"
                  "#30=IFCBOOLEANRESULT(.DIFFERENCE.,#27,#28);\n"),
       4 - M_PI * 0.25 * circle,
       1e-5,
       {0, 0, 0},
       {2, 2, 1}},
      {"cone in a CSG solid, millimetres",
       read_fixture(examples + "geographic-referencing.ifc"),  // a cone and a cylinder
       (M_PI * 0.15 * 0.15 * 0.5 / 3 + M_PI * 0.05 * 0.05 * 0.5) * circle,
       1e-6,
       {-0.15, -0.15, 0},
       {0.15, 0.15, 1}},
      {"tube along a bent line",
       proxy_with(disk_records(bent_line, "0.1,$")),
       M_PI * 0.01 * 3 * circle,
       1e-6,
       {0, -0.1, -0.1},
       {2.1, 1, 0.1}},
      {"hollow tube",
       proxy_with(disk_records(bent_line, "0.1,0.05")),
       M_PI * (0.01 - 0.0025) * 3 * circle,
       1e-6,
       {0, -0.1, -0.1},
       {2.1, 1, 0.1}},
      {"faceted frame around a hole", proxy_with(frame_records(false)), 3, 1e-9, {0, 0, 0}, {2, 2, 1}},
      {"advanced frame around a hole", proxy_with(frame_records(true)), 3, 1e-9, {0, 0, 0}, {2, 2, 1}},
      {"advanced cube", proxy_with(cube_records(true)), 1, 1e-9, {0, 0, 0}, {1, 1, 1}},
      // The prism of its circle edges' 64-gon: the side's straight columns lie within its tolerance.
      {"advanced cylinder",
       proxy_with(advanced_cylinder),
       M_PI * 0.25 * 2 * circle,
       1e-6,
       {-0.5, -0.5, 0},
       {0.5, 0.5, 2}},
      // The example's cube: its top turned by 60°, four sides of ruled spline surfaces between them, whose
      // square sections give 2/3 + cos 60° / 3.
      {"advanced cube with twisted spline sides",
       read_fixture(examples + "cube-advanced-brep.ifc"),
       2.0 / 3 + 0.5 / 3,
       0.001,
       {-0.683013, -0.683013, 0},
       {0.683013, 0.683013, 1}},
  };
  for (const auto& c : cases) {
    auto model = ifc::build_ifc_reference_bodies(c.text, grundlage::new_cancel_flag());
    ASSERT_TRUE(model) << c.name << ": " << model.error().text;
    ASSERT_EQ(model->bodies.size(), 1u) << c.name;
    const auto& body = model->bodies[0];
    EXPECT_NEAR(body.volume.value_or(0), c.volume, c.tolerance) << c.name;
    for (int d = 0; d < 3; ++d) {
      EXPECT_NEAR(body.min[d], c.low[d], 1e-6) << c.name << " axis " << d;
      EXPECT_NEAR(body.max[d], c.high[d], 1e-6) << c.name << " axis " << d;
    }
  }
  // The basin of the examples: a bowl of spline surfaces closed around, with a seam, 10 mm thick at the
  // bottom. Its wall worked out from the surfaces (their flux of z and the bottoms' areas): 2.045 l.
  auto basin = ifc::build_ifc_reference_bodies(read_fixture(examples + "basin-advanced-brep.ifc"),
                                               grundlage::new_cancel_flag());
  ASSERT_TRUE(basin) << basin.error().text;
  ASSERT_EQ(basin->bodies.size(), 1u);
  EXPECT_NEAR(basin->bodies[0].volume.value_or(0), 0.002045, 0.00004);
  // Its triangles face outwards: the volume they enclose walked as they stand is the same, positive.
  double enclosed = 0;
  for (const auto& t : basin->bodies[0].triangles)
    enclosed += (t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) -
                 t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
                 t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0])) /
                6;
  EXPECT_NEAR(enclosed, 0.002045, 0.00004);
  EXPECT_NEAR(basin->bodies[0].min[2], -0.094, 1e-6);  // corners in single precision
  EXPECT_NEAR(basin->bodies[0].max[2], 0, 1e-6);
  // IFC2X3 puts the pyramid's base corner at its position.
  std::string older = proxy_with("#30=IFCRECTANGULARPYRAMID(#6,2.,1.,3.);\n");
  older.replace(older.find("(('IFC4'))"), 10, "(('IFC2X3'))");
  auto pyramid = ifc::build_ifc_reference_bodies(older, grundlage::new_cancel_flag());
  ASSERT_TRUE(pyramid) << pyramid.error().text;
  EXPECT_NEAR(pyramid->bodies.at(0).min[0], 0, 1e-9);
  EXPECT_NEAR(pyramid->bodies.at(0).max[0], 2, 1e-9);
}

// A reinforcing bar of the examples, 6 mm thick along an indexed curve of lines and arcs 1250.43 mm long;
// bars of 6 mm get 24 sides.
TEST(IfcBodies, ReinforcingBarsAreTubes) {
  auto stirrup = ifc::build_ifc_reference_bodies(read_fixture(examples + "reinforcing-stirrup.ifc"),
                                                 grundlage::new_cancel_flag());
  ASSERT_TRUE(stirrup) << stirrup.error().text;
  ASSERT_EQ(stirrup->bodies.size(), 1u);
  const double sides = 24 / (2 * M_PI) * std::sin(2 * M_PI / 24);
  EXPECT_NEAR(
      stirrup->bodies[0].volume.value_or(0), M_PI * 0.006 * 0.006 * 1.25043 * sides, 0.01 * 1.4142e-4);
  auto assembly = ifc::build_ifc_reference_bodies(read_fixture(examples + "reinforcing-assembly.ifc"),
                                                  grundlage::new_cancel_flag());
  ASSERT_TRUE(assembly) << assembly.error().text;
  EXPECT_TRUE(assembly->problems.empty()) << assembly->problems.front();
  EXPECT_EQ(assembly->bodies.size(), 35u);  // the beam and its 34 bars
}

// A solid that cannot be made lists its product with the reason and leaves the other product of the file,
// a block, as it is; an example boundary that does not close is listed the same way.
TEST(IfcBodies, SolidsThatCannotBeMadeAreListedWithTheirReason) {
  const std::string block =
      "#50=IFCBLOCK(#6,1.,1.,1.);\n#51=IFCSHAPEREPRESENTATION(#4,'Body','CSG',(#50));\n"
      "#52=IFCPRODUCTDEFINITIONSHAPE($,$,(#51));\n"
      "#53=IFCBUILDINGELEMENTPROXY('2YQ$n5SLP5MBLyL442paFx',$,'B',$,$,#7,#52,$,$);\n";
  const std::string gap =
      "#41=IFCCARTESIANPOINT((0.,0.,0.));\n#42=IFCCARTESIANPOINT((2.,0.,0.));\n#43=IFCCARTESIANPOINT((2.,0.5,"
      "0.));"
      "\n#44=IFCCARTESIANPOINT((2.,1.,0.));\n#45=IFCPOLYLINE((#41,#42));\n#46=IFCPOLYLINE((#43,#44));\n"
      "#47=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#45);\n#48=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#"
      "46);\n"
      "#21=IFCCOMPOSITECURVE((#47,#48),.F.);\n";
  std::string unbounded = frame_records(false);
  unbounded.replace(unbounded.find("IFCFACEOUTERBOUND"), 17, "IFCFACEBOUND");
  struct Case {
    const char* name;
    std::string text, problem;
  };
  const Case cases[] = {
      {"no radius",
       proxy_with(disk_records(bent_line, "0.,$") + block),
       "#33 IFCBUILDINGELEMENTPROXY · kein lesbares Dreiecksnetz (Rohrkörper #30: Radius muss positiv sein)"},
      {"inner radius as wide as the tube",
       proxy_with(disk_records(bent_line, "0.1,0.1") + block),
       "#33 IFCBUILDINGELEMENTPROXY · kein lesbares Dreiecksnetz (Rohrkörper #30: Innenradius muss positiv "
       "und "
       "kleiner als der Radius sein)"},
      {"directrix with a gap",
       proxy_with(disk_records(gap, "0.1,$") + block),
       "#33 IFCBUILDINGELEMENTPROXY · kein lesbares Dreiecksnetz (Rohrkörper #30: Leitkurve hat eine Lücke "
       "nach "
       "Abschnitt 1)"},
      {"face without outer bound",
       proxy_with(unbounded + block),
       "#33 IFCBUILDINGELEMENTPROXY · kein lesbares Dreiecksnetz (Flächenmodell #30: Fläche #1021: kein "
       "Außenrand "
       "unter mehreren Rändern)"},
      {"advanced face on a sphere",
       [&] {
         std::string cube = cube_records(true);
         const std::size_t plane = cube.find("IFCPLANE(");
         cube.replace(plane, 9, "IFCSPHERICALSURFACE(");
         cube.insert(cube.find(");", plane), ",1.");
         return proxy_with(cube + block);
       }(),
       "#33 IFCBUILDINGELEMENTPROXY · kein lesbares Dreiecksnetz (Flächenmodell #30: Fläche #1031: gekrümmte "
       "Trägerfläche #1034 (IfcSphericalSurface) wird nicht unterstützt)"},
      {"sphere without radius",
       proxy_with("#30=IFCSPHERE(#6,-1.);\n" + block),
       "#33 IFCBUILDINGELEMENTPROXY · kein lesbares Dreiecksnetz (Kugel #30: Radius muss positiv sein)"},
  };
  for (const auto& c : cases) {
    auto model = ifc::build_ifc_reference_bodies(c.text, grundlage::new_cancel_flag());
    ASSERT_TRUE(model) << c.name << ": " << model.error().text;
    ASSERT_EQ(model->problems.size(), 1u) << c.name;
    EXPECT_EQ(model->problems[0], c.problem) << c.name;
    ASSERT_EQ(model->bodies.size(), 1u) << c.name;
    EXPECT_EQ(model->bodies[0].step_id, 53u) << c.name;
    EXPECT_NEAR(model->bodies[0].volume.value_or(0), 1, 1e-9) << c.name;
  }
}

}  // namespace
