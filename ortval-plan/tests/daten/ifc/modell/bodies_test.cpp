// Outside IFC files read into bodies: an exported room read back with its unit, openings and bounds; the
// refusals; the scale warning; the worker thread.
#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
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
      {"property without name", unnamed, "IFC-Eigenschaft #" + host_number + " ist unlesbar."},
      {"opening without placement", unplaced, "Öffnung #" + op_number + " ist unvollständig."},
      {"property with a value as description",
       typed_description,
       "IFC-Eigenschaft #" + host_number + " ist unlesbar."},
      {"property without its unit", short_property, "IFC-Eigenschaft #" + host_number + " ist unlesbar."},
  };
  for (const auto& c : cases) {
    auto r = ifc::build_ifc_reference_bodies(c.bytes, flag);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().text, c.message) << c.name;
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
