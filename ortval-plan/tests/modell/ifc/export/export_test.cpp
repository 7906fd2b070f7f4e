// The IFC4 export as a whole file: layout and header, numbering, GlobalIds, the element classes, read back by
// our inventory and by IFC++ as an independent reader; the refusals of the export's checks.
#include "ortval-plan/src/modell/ifc/export/export.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "Grundlage/tests/support/jobs.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ifcpp/IFC4/include/IfcGloballyUniqueId.h"
#include "ifcpp/IFC4/include/IfcWall.h"
#include "ifcpp/geometry/Carve/GeometryConverter.h"
#include "ifcpp/model/BuildingModel.h"
#include "ifcpp/reader/ReaderSTEP.h"
#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/daten/ifc/guid.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/ifc/export/job.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using gebaeude::Item;
using gebaeude::Items;

constexpr std::int64_t noon = 1797067805;  // 2026-12-12T09:30:05 UTC

// Four walls around a 10 m square with a door in the first and a window in the second.
Items room() {
  Items items = fixtures::four_walls(1);
  // The openings take the ids 5 and 6 after walls 1 to 4. The last argument is the id of the host
  // wall, and the two points have to lie on its axis: wall 2 runs along x = 10.
  items.push_back(fixtures::door(5, {2, 0}, {3, 0}, 1));
  items.push_back(fixtures::window(6, {10, 3}, {10, 4.5}, 2));
  return items;
}

// Every line "#n=…;" with n dense from 1 and every reference naming an earlier line.
void expect_dense_and_ordered(const std::string& text) {
  // The assertions in here end only this helper; the calling test carries on after a failure.
  std::istringstream in(text);
  std::string line;
  std::uint64_t expected = 1;
  bool data = false;
  const std::regex reference("#([0-9]+)");
  while (std::getline(in, line)) {
    if (line == "DATA;") {
      data = true;
      continue;
    }
    // The header closes with ENDSEC as well, but it comes before DATA, where the flag is still
    // false.
    if (line == "ENDSEC;") data = false;
    if (!data) continue;
    // rfind with position 0 compares only the start of the line.
    ASSERT_EQ(line.rfind("#" + std::to_string(expected) + "=", 0), 0u) << "line " << expected << ": " << line;
    // Cut off at the equals sign, so that the line's own number is not taken for a reference to
    // itself.
    std::string body = line.substr(line.find('='));
    for (auto it = std::sregex_iterator(body.begin(), body.end(), reference); it != std::sregex_iterator();
         ++it)
      ASSERT_LT(std::stoull((*it)[1]), expected) << line;
    ++expected;
  }
  // Without this a file with an empty data section would pass.
  EXPECT_GT(expected, 1u);
}

// Counts the entities by IFC++'s own class names, which are written in mixed case such as IfcWall,
// while the inventory's counts use IFCWALL.
std::map<std::string, std::size_t> ifcpp_classes(std::string text) {
  auto model = std::make_shared<BuildingModel>();
  ReaderSTEP reader;
  reader.loadModelFromString(text, model);
  std::map<std::string, std::size_t> out;
  for (const auto& [id, entity] : model->getMapIfcEntities()) ++out[entity->className()];
  return out;
}

// Other views name an exported element by the GlobalId the export wrote for it, through its identity token.
TEST(IfcExport, GlobalIdOfAnItemIsTheExportedOne) {
  projekt::Book model;
  // The project id is needed in both places: ifc_global_id takes it from the model, the export
  // from the meta passed to it. If they differed, the ids would not match.
  model.meta.uid = "HOF-7";
  // Only wall 1 has an entry here; the other items go by their default token, "item/" and the
  // number.
  model.identities["item/1"] = "nordwand";
  ausgabe::Meta meta;
  meta.uid = model.meta.uid;
  auto text = ifc::export_ifc4_step(room(), model, meta, noon);
  ASSERT_TRUE(text) << text.error().text;
  auto inv = ifc::check_ifc_file(*text);
  ASSERT_TRUE(inv) << inv.error().text;
  const struct {
    std::uint32_t id;
    const char* word;
    const char* cls;
  } cases[] = {
      {1, "WALL", "IfcWall"}, {2, "WALL", "IfcWall"}, {5, "DOOR", "IfcDoor"}, {6, "WINDOW", "IfcWindow"}};
  for (const auto& c : cases) {
    const std::string gid = ifc::ifc_global_id(model, c.id, c.word);
    // An IFC GlobalId is a 128-bit value written in 22 characters.
    ASSERT_EQ(gid.size(), 22u);
    ASSERT_TRUE(inv->products.contains(gid)) << c.id;
    EXPECT_EQ(inv->products.at(gid), c.cls) << c.id;
  }
  // The token, not the number, names the wall: renumbering keeps the id, remapping changes it.
  EXPECT_EQ(ifc::ifc_global_id(model, 1, "WALL"), ifc::derive_ifc_global_id("HOF-7", "WALL", "nordwand"));
  // The class word enters the id too, so one token yields different ids for different classes.
  EXPECT_NE(ifc::ifc_global_id(model, 1, "WALL"), ifc::ifc_global_id(model, 1, "DOOR"));
}

TEST(IfcExport, RoomWithDoorAndWindow) {
  projekt::Book model;
  ausgabe::Meta meta;
  meta.author = "Planung's Büro";
  Items items = room();
  auto text = ifc::export_ifc4_step(items, model, meta, noon);
  ASSERT_TRUE(text) << text.error().text;

  // Compares the whole head as one prefix, so the order of the entries and the line breaks count
  // too. The time comes from the argument and not from the clock, which keeps the text repeatable.
  EXPECT_EQ(
      text->rfind(
          "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ORTVAL CAD Vela IFC4'),'2;1');\n"
          "FILE_NAME('Plan-A-101-A-DE.ifc','2026-12-12T09:30:05',('Planung''s B\\X2\\00FC\\X0\\ro'),"
          "('ORTVAL'),'ORTVAL CAD Vela','ORTVAL CAD Vela','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
          "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n",
          0),
      0u);
  EXPECT_TRUE(text->ends_with("ENDSEC;\nEND-ISO-10303-21;\n"));
  EXPECT_EQ(text->find('\r'), std::string::npos);
  // The cast matters where char is signed: a byte above 127 would be negative there and pass the
  // comparison.
  for (char c : *text) ASSERT_TRUE(static_cast<unsigned char>(c) < 128);
  expect_dense_and_ordered(*text);
  EXPECT_NE(text->find("#5=IFCUNITASSIGNMENT((#1,#2,#3,#4));\n#6=IFCDIRECTION((0.,0.,1.));\n"
                       "#7=IFCCARTESIANPOINT((0.,0.,0.));"),
            std::string::npos);
  // Items without a name of their own are called by their kind and a two-digit number taken from
  // the id.
  EXPECT_NE(text->find("'Wand 01',$,$,#"), std::string::npos);
  EXPECT_NE(text->find("'T\\X2\\00FC\\X0\\r 05'"), std::string::npos);
  // Plan y is negated: the window's wall runs from (10, 0) towards plan y 10, i.e. IFC y −10.
  EXPECT_NE(text->find("IFCDIRECTION((0.,-1.,0.))"), std::string::npos);

  auto inv = ifc::check_ifc_file(*text);
  ASSERT_TRUE(inv) << inv.error().text;
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(inv->warnings.empty()) << inv->warnings.front();
  EXPECT_EQ(inv->length_unit->label, "m");
  EXPECT_EQ(inv->project_name, "Haus am Hof");
  EXPECT_EQ(inv->class_counts.at("IFCWALL"), 4u);
  EXPECT_EQ(inv->class_counts.at("IFCDOOR"), 1u);
  EXPECT_EQ(inv->class_counts.at("IFCWINDOW"), 1u);
  // Each opening is an element of its own with two relations: one cuts it out of the wall, the
  // other fills it with the door or window.
  EXPECT_EQ(inv->class_counts.at("IFCOPENINGELEMENT"), 2u);
  EXPECT_EQ(inv->class_counts.at("IFCRELVOIDSELEMENT"), 2u);
  EXPECT_EQ(inv->class_counts.at("IFCRELFILLSELEMENT"), 2u);
  // A model without a house still gets one storey.
  EXPECT_EQ(inv->class_counts.at("IFCBUILDINGSTOREY"), 1u);

  // The same project gives the same file; the GlobalIds follow from project id, class and token.
  auto again = ifc::export_ifc4_step(items, model, meta, noon);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *text);
  meta.uid = "ANDERES-PROJEKT";
  auto other = ifc::export_ifc4_step(items, model, meta, noon);
  ASSERT_TRUE(other);
  auto other_inv = ifc::check_ifc_file(*other);
  ASSERT_TRUE(other_inv);
  // The products are compared by id alone: equal set sizes show that none was lost, and no id may
  // occur in both sets, since the project id enters each of them.
  std::set<std::string> a, b;
  for (const auto& [g, c] : inv->products) a.insert(g);
  for (const auto& [g, c] : other_inv->products) b.insert(g);
  EXPECT_EQ(a.size(), b.size());
  for (const auto& g : a) EXPECT_FALSE(b.contains(g)) << g;

  auto classes = ifcpp_classes(*text);
  // The index operator yields 0 for a class that is absent, so a missing class shows up as a
  // failed comparison rather than an exception.
  EXPECT_EQ(classes["IfcWall"], 4u);
  EXPECT_EQ(classes["IfcDoor"], 1u);
  EXPECT_EQ(classes["IfcWindow"], 1u);
  EXPECT_EQ(classes["IfcOpeningElement"], 2u);
  EXPECT_EQ(classes["IfcProject"], 1u);
  EXPECT_EQ(classes["IfcBuildingStorey"], 1u);
}

TEST(IfcExport, HouseStoreysSlabsAndRoof) {
  auto f = fixtures::house_of(3, 1);
  // A storey name set in the model is kept as it is, while the unnamed storeys, the site and the
  // building are named in the language of the meta, here English.
  f.model.house->datum.names[2] = "Dachgeschoss";
  ausgabe::Meta meta;
  meta.lang = 2;
  auto text = ifc::export_ifc4_step(f.working, f.model, meta, noon);
  ASSERT_TRUE(text) << text.error().text;
  expect_dense_and_ordered(*text);
  auto inv = ifc::check_ifc_file(*text);
  ASSERT_TRUE(inv) << inv.error().text;
  EXPECT_TRUE(inv->warnings.empty()) << inv->warnings.front();
  EXPECT_EQ(inv->class_counts.at("IFCBUILDINGSTOREY"), 3u);
  // Four walls on each of the three storeys.
  EXPECT_EQ(inv->class_counts.at("IFCWALL"), 12u);
  EXPECT_EQ(inv->class_counts.at("IFCSLAB"), 4u);  // three storey slabs and the roof slab
  EXPECT_EQ(inv->class_counts.at("IFCCOVERING"), 3u);
  EXPECT_EQ(inv->class_counts.at("IFCROOF"), 1u);
  // The lowest storey slab is written as a base slab, the one of storey 2 as a floor and the
  // roof's own slab as a roof; lengths are in metres, so 35 mm appear as 0.035.
  for (const char* piece : {"'Ground floor',$,$,#",
                            "'Level 1',$,$,#",
                            "'Dachgeschoss',$,$,#",
                            "'SLAB-0',.BASESLAB.",
                            "'SLAB-2',.FLOOR.",
                            "'ROOF-SLAB',.ROOF.",
                            "'Site',$,$,#",
                            "'Building',$,$,#",
                            "IFCPROPERTYSINGLEVALUE('ImpactInsulation',$,IFCLENGTHMEASURE(0.035),$)"})
    EXPECT_NE(text->find(piece), std::string::npos) << piece;
  auto classes = ifcpp_classes(*text);
  EXPECT_EQ(classes["IfcBuildingStorey"], 3u);
  EXPECT_EQ(classes["IfcSlab"], 4u);
}

TEST(IfcExport, RefusalsOfTheChecks) {
  ausgabe::Meta meta;
  projekt::Book model;
  // Lines and dimensions are drawing items and do not count as building elements.
  Items no_element{Item{.a = {0, 0}, .b = {1, 0}, .id = 1, .kind = gebaeude::Kind::line},
                   Item{.a = {0, 0}, .b = {1, 0}, .id = 2, .kind = gebaeude::Kind::dim}};
  EXPECT_EQ(ifc::export_ifc4_step(no_element, model, meta, noon).error().text,
            "Für den IFC-Export fehlt ein Bauteil.");
  // One light among the drawing items is enough for the export to go through, even though its two
  // ends coincide.
  no_element.push_back(Item{.a = {1, 1}, .b = {1, 1}, .id = 3, .kind = gebaeude::Kind::light});
  EXPECT_TRUE(ifc::export_ifc4_step(no_element, model, meta, noon));

  // Two walls whose identity tokens collide for the same class.
  projekt::Book clash;
  // Wall 2 is given the token that wall 1 has by default. Project id and class are the same as
  // well, so both would get the same GlobalId.
  clash.identities["item/2"] = "item/1";
  Items walls = fixtures::four_walls(1);
  EXPECT_EQ(ifc::export_ifc4_step(walls, clash, meta, noon).error().text,
            "Eine IFC-Kennung wäre doppelt. Modellbezüge prüfen.");

  // A faulty survey system is reported ahead of a profile body that cannot be prepared.
  projekt::Book surveyed;
  // The body names a sketch that the model does not contain, which alone is enough for a refusal.
  surveyed.solids["K1"] = profil::Body{.name = "K1", .sketch = "fehlt"};
  ASSERT_FALSE(ifc::export_ifc4_step(walls, surveyed, meta, noon));
  // Kept for the last comparison: the two messages have to differ, otherwise the test could not
  // tell which check spoke first.
  const std::string body_message = ifc::export_ifc4_step(walls, surveyed, meta, noon).error().text;
  // An empty survey system is refused for its missing entries. The body is still in the model, so
  // the changed message shows which check runs first.
  surveyed.coordinates = vermessung::System{};
  EXPECT_EQ(ifc::export_ifc4_step(walls, surveyed, meta, noon).error().text,
            "Koordinatensystem, Höhenbezug und Quelle der Vermessung angeben.");
  EXPECT_NE(body_message, "Koordinatensystem, Höhenbezug und Quelle der Vermessung angeben.");

  // A typed wall without a build-up record deviates from its type.
  projekt::Book typed;
  typen::Definition def{.kind = gebaeude::Kind::wall,
                        .name = "AW 36",
                        .mm = {240, 2500, 0},
                        .assembly = typen::aufbau::Assembly{}};
  typed.types.definitions[1] = def;
  // Links wall 3 to definition 1 without granting a local exception, so the wall has to match the
  // type's layers exactly.
  typed.types.links[3] = typen::Link{.source = 1, .local = 0};
  typed.types.last = 1;
  auto refused = ifc::export_ifc4_step(walls, typed, meta, noon);
  ASSERT_FALSE(refused);
  // Asks the check directly for the reason; its text gives the wall's number in two digits and the
  // name of the type.
  EXPECT_EQ(ifc::find_wall_type_deviation(typed.types, typed.walls),
            "Wand W-03 weicht ohne lokale Ausnahme vom Aufbau „AW 36“ ab.");

  // A wall that still names a library wall its layers no longer match carries the type built from its
  // layers; a changed layer deviates.
  detail::Spec spec = detail::template_spec_for_thickness(240);
  // Type and wall now come from the same spec, so their layers agree. The catalogue entry set next
  // is no layer and must not count as a deviation.
  typed.types.definitions[1].assembly = detail::assembly_from_spec(spec);
  spec.catalogue = bibliothek::Entry{};
  typed.walls[3] = spec;
  EXPECT_EQ(ifc::find_wall_type_deviation(typed.types, typed.walls), std::nullopt);
  // Thickening the core by 10 is a change of a layer, so the same pair deviates.
  typed.walls[3].core += 10;
  EXPECT_TRUE(ifc::find_wall_type_deviation(typed.types, typed.walls));
}

TEST(IfcExport, FileNameAndTimeStamp) {
  ausgabe::Meta meta;
  // The blank, the slash and the ü each become one underscore, so the ü counts as one character
  // and not as its two UTF-8 bytes. The hyphen in the revision stays.
  meta.code = "A 1/ü";
  meta.revision = "B-2";
  // A language number outside the known ones falls back to German.
  meta.lang = 7;
  EXPECT_EQ(ausgabe::plan_base_name(meta), "Plan-A_1__-B-2-DE");
  meta.lang = 3;
  EXPECT_EQ(ausgabe::plan_base_name(meta), "Plan-A_1__-B-2-FR");
  struct Case {
    std::int64_t t;
    const char* text;
  };
  // Times before 1970 are held at the epoch. The other rows cover the leap rule for centuries:
  // 2000 has a 29 February, while in 2100 the second after 28 February 23:59:59 is already 1
  // March.
  for (auto [t, text] : {Case{0, "1970-01-01T00:00:00"},
                         {-5, "1970-01-01T00:00:00"},
                         {noon, "2026-12-12T09:30:05"},
                         {951782400, "2000-02-29T00:00:00"},
                         {4107542399, "2100-02-28T23:59:59"},
                         {4107542400, "2100-03-01T00:00:00"}})
    EXPECT_EQ(ifc::step_time_stamp(t), text) << t;
}

TEST(IfcExport, WorkerJobReadsTheTextBack) {
  projekt::Book model;
  model.meta = ausgabe::Meta{};
  auto handle = ifc::start_ifc_export_job(grundlage::job_runner(), room(), model);
  ASSERT_TRUE(handle);
  // The job runs on a worker, so the test waits for its end before polling; the poll then has to
  // report done at once.
  grundlage::testing::until_finished(*handle);
  // Two layers: the optional tells whether a result has arrived, and the outcome inside it holds
  // either the export or an error.
  std::optional<ifc::IfcExportOutcome> got;
  ASSERT_EQ(handle->poll(got), grundlage::JobPoll::done);
  ASSERT_TRUE(*got) << got->error().text;
  EXPECT_EQ((*got)->inventory.class_counts.at("IFCWALL"), 4u);
  EXPECT_TRUE((*got)->text.starts_with("ISO-10303-21;"));

  // Starting succeeds even without any items; the refusal arrives through the outcome, just like
  // an error during the export.
  auto refused = ifc::start_ifc_export_job(grundlage::job_runner(), {}, model);
  ASSERT_TRUE(refused);
  grundlage::testing::until_finished(*refused);
  ASSERT_EQ(refused->poll(got), grundlage::JobPoll::done);
  EXPECT_EQ(got->error().text, "Für den IFC-Export fehlt ein Bauteil.");
}

TEST(IfcExport, SampleHouse) {
  // The same checks on a complete house, where the expected counts come from the model and from
  // comparing the two readers with each other.
  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample) << sample.error().text;
  auto text = ifc::export_ifc4_step(sample->working, sample->model, sample->model.meta, noon);
  ASSERT_TRUE(text) << text.error().text;
  expect_dense_and_ordered(*text);
  auto inv = ifc::check_ifc_file(*text);
  ASSERT_TRUE(inv) << inv.error().text;
  EXPECT_TRUE(inv->warnings.empty()) << inv->warnings.front();
  EXPECT_EQ(inv->length_unit->label, "m");
  // A model without house data counts as one storey.
  std::size_t storeys = sample->model.house ? sample->model.house->levels.size() : 1;
  EXPECT_EQ(inv->class_counts.at("IFCBUILDINGSTOREY"), storeys);
  auto classes = ifcpp_classes(*text);
  EXPECT_EQ(classes["IfcWall"], inv->class_counts.at("IFCWALL"));
  EXPECT_EQ(classes["IfcBuildingStorey"], storeys);
  // A second export of the same input has to match byte for byte.
  auto again = ifc::export_ifc4_step(sample->working, sample->model, sample->model.meta, noon);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *text);
}

// Wall volumes from IFC++'s evaluated meshes (openings cut by Carve) against the NetVolume we write.
TEST(IfcExport, WallVolumesOfTheEvaluatedMeshes) {
  projekt::Book model;
  Items items = room();
  auto text = ifc::export_ifc4_step(items, model, ausgabe::Meta{}, noon);
  ASSERT_TRUE(text);
  std::map<std::string, double> ours;  // wall GlobalId → NetVolume
  const std::regex wall_line("IFCWALL\\('([^']+)'");
  // Works out each wall's net volume from the items alone: axis length × height, less the openings
  // hosted by it, × thickness. At a mitred corner the outer side gains what the inner side loses,
  // so the axis length gives the exact volume.
  for (const Item& it : items) {
    if (it.kind != gebaeude::Kind::wall) continue;
    double area = std::hypot(it.b.x - it.a.x, it.b.y - it.a.y) * it.height;
    for (const Item& o : items)
      if (o.host == it.id) area -= std::hypot(o.b.x - o.a.x, o.b.y - o.a.y) * o.height;
    // The model holds no identity entries, so each wall's token is "item/" and its id, and the key
    // is the GlobalId the export has written.
    ours[ifc::derive_ifc_global_id(ausgabe::Meta{}.uid, "WALL", "item/" + std::to_string(it.id))] =
        area * it.thick;
  }
  // The reader gets its own copy because the text is searched again at the end.
  std::string copy = *text;
  auto ifc_model = std::make_shared<BuildingModel>();
  ReaderSTEP reader;
  reader.loadModelFromString(copy, ifc_model);
  auto converter = std::make_shared<GeometryConverter>(ifc_model);
  // The meshes read below exist only after this conversion.
  converter->convertGeometry();
  std::size_t walls = 0;
  for (auto& [id, shape] : converter->getShapeInputData()) {
    // The shape holds its object weakly. This shared pointer keeps it alive while the raw wall
    // pointer is in use.
    auto object = shape->m_ifc_object_definition.lock();
    auto* wall = dynamic_cast<IfcWall*>(object.get());
    if (!wall) continue;
    // Volumes do not depend on where the wall stands, so the placement is left out here. The
    // absolute value makes the sum independent of the direction the meshes face.
    double volume = 0;
    for (auto& rep : shape->m_vec_representations)
      for (auto& item : rep->m_vec_item_data)
        for (auto& meshset : item->m_meshsets)
          for (auto* mesh : meshset->meshes) volume += std::fabs(mesh->volume());
    std::string gid(wall->m_GlobalId->m_value.begin(), wall->m_GlobalId->m_value.end());
    ASSERT_TRUE(ours.contains(gid)) << gid;
    EXPECT_NEAR(volume, ours[gid], 1e-6) << gid;
    ++walls;
  }
  // Without the count the test would also pass if the converter delivered no wall at all.
  EXPECT_EQ(walls, 4u);
  // Looks up the figure of the first wall in the map only; the text searched for has no closing
  // bracket and so matches as a prefix.
  EXPECT_NE(text->find("'NetVolume',$,IFCVOLUMEMEASURE(" + ifc::step_real(ours.begin()->second)),
            std::string::npos);
}

// The wall bodies IFC++ evaluates in a file: their count and volume, and per storey (by the bodies' lowest
// height) shapely's union of their footprints (each body's convex hull seen from above) with the sum of
// the footprints' areas, "z union sum" a line.
struct WallFootprints {
  std::size_t walls{};
  double volume{};
  std::vector<std::array<double, 3>> storeys;
};
WallFootprints read_wall_footprints(std::string text) {
  auto ifc_model = std::make_shared<BuildingModel>();
  ReaderSTEP reader;
  reader.loadModelFromString(text, ifc_model);
  auto converter = std::make_shared<GeometryConverter>(ifc_model);
  converter->convertGeometry();
  // Holds both the points file and the script, so it has to stay in scope until the script has
  // run.
  const ortval::test_files::TempFolder folder("ortval-ifc-walls");
  const std::string points = (folder.path() / "walls.txt").string();
  std::ofstream out(points);
  // 17 digits carry a double through text without loss, which the comparison of areas to 1e-6
  // relies on.
  out.precision(17);
  WallFootprints read;
  for (auto& [id, shape] : converter->getShapeInputData()) {
    // The locked pointer lives only for this condition, which is enough for testing the class.
    if (!dynamic_cast<IfcWall*>(shape->m_ifc_object_definition.lock().get())) continue;
    ++read.walls;
    // The vertices are given in the wall's own coordinates; footprints of different walls can be
    // compared only after their placement is applied.
    const carve::math::Matrix place = shape->getTransform();
    std::ostringstream xy;
    xy.precision(17);
    double low = INFINITY;
    for (auto& rep : shape->m_vec_representations)
      for (auto& item : rep->m_vec_item_data)
        for (auto& meshset : item->m_meshsets) {
          for (auto* mesh : meshset->meshes) read.volume += std::fabs(mesh->volume());
          // All vertices go in, the upper ones too: the script drops their height and takes the
          // convex hull, which also closes the gap a door leaves at the floor.
          for (const auto& v : meshset->vertex_storage) {
            const carve::geom::vector<3> at = place * v.v;
            low = std::min(low, at.z);
            xy << at.x << ' ' << at.y << ' ';
          }
        }
    // Writes one line per wall, the lowest height first and then x and y in turn. Rounding to the
    // millimetre gives the walls of one storey the same key in the script in spite of small
    // differences in the last digits.
    out << std::round(low * 1000) / 1000 << ' ' << xy.str() << '\n';
  }
  // Closed before the script starts, or the last lines might still sit in the buffer.
  out.close();
  // The unnamed stream closes at the end of this statement, so the script is completely written
  // before Python runs it.
  std::ofstream(folder.path() / "union.py")
      << "from shapely.geometry import MultiPoint\n"
         "from shapely.ops import unary_union\n"
         "feet = {}\n"
         "for line in open('"
      << points
      << "'):\n"
         "    v = list(map(float, line.split()))\n"
         "    feet.setdefault(v[0], []).append(MultiPoint(list(zip(v[1::2], v[2::2]))).convex_hull)\n"
         "for z, f in sorted(feet.items()):\n"
         "    print(z, repr(unary_union(f).area), repr(sum(g.area for g in f)))\n";
  // Error output is joined to the answer, so if Python or shapely fails, the message appears in
  // the check below.
  FILE* p = ::popen(("/usr/bin/python3 '" + (folder.path() / "union.py").string() + "' 2>&1").c_str(), "r");
  std::string answer;
  char buf[512];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) answer.append(buf, n);
  ::pclose(p);
  std::istringstream lines(answer);
  // Reading stops at the first text that is not a number. An error message therefore leaves the
  // list empty, and the check after it prints the answer.
  for (std::array<double, 3> row; lines >> row[0] >> row[1] >> row[2];) read.storeys.push_back(row);
  EXPECT_FALSE(read.storeys.empty()) << answer;
  return read;
}

// A hand-drawn run of 0.36 m walls at 90°, 40.6° and 49.4° and a T joint of 0.24 m walls: the wall bodies
// fill the joined plan outlines exactly. Their footprints' union equals the outlines' area (thickness ×
// axis length of the run, the T less the stem's butted half thickness), their sum equals the union (no
// overlap), and the meshes' volumes add up to area × height. The sample house's walls overlap nowhere
// either, on any storey.
TEST(IfcExport, WallBodiesMeetAtEveryJoint) {
  // The kind is left at its default, which has to be a wall for the count of five below.
  const auto wall = [](std::uint32_t id, gebaeude::Pt a, gebaeude::Pt b, double thick) {
    return Item{.a = a, .b = b, .thick = thick, .height = 2.5, .id = id};
  };
  // Walls 1 to 3 form a closed triangle; wall 5 starts on the axis of wall 4 at its middle.
  const Items items = {wall(1, {1, 1}, {8, 1}, 0.36),
                       wall(2, {8, 1}, {1, 7}, 0.36),
                       wall(3, {1, 7}, {1, 1}, 0.36),
                       wall(4, {20, 0}, {30, 0}, 0.24),
                       wall(5, {25, 0}, {25, 5}, 0.24)};
  // The triangle's axes are 7, 6 and √(49 + 36) = 9.22 m long, which gives 8.00 m² at 0.36 m. The
  // stem of the T starts at the face of wall 4, 0.12 m off its axis, so the T has 14.88 m × 0.24 m
  // = 3.57 m². Together that is 11.57 m².
  const double area = 0.36 * (13 + std::sqrt(85.0)) + 0.24 * (10 + 5 - 0.12);
  auto text = ifc::export_ifc4_step(items, projekt::Book{}, ausgabe::Meta{}, noon);
  ASSERT_TRUE(text) << text.error().text;
  const WallFootprints drawn = read_wall_footprints(*text);
  EXPECT_EQ(drawn.walls, 5u);
  EXPECT_NEAR(drawn.volume, area * 2.5, 1e-6);
  ASSERT_EQ(drawn.storeys.size(), 1u);
  // Both figures are needed: a gap at a joint would make the union smaller than the area, and an
  // overlap would make the sum larger than the union.
  EXPECT_NEAR(drawn.storeys[0][1], area, 1e-6);
  EXPECT_NEAR(drawn.storeys[0][2], area, 1e-6);

  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample) << sample.error().text;
  auto house = ifc::export_ifc4_step(sample->working, sample->model, sample->model.meta, noon);
  ASSERT_TRUE(house) << house.error().text;
  const WallFootprints built = read_wall_footprints(*house);
  // One row per level, which also shows that the walls of different levels were not grouped at the
  // same height.
  EXPECT_EQ(built.storeys.size(), sample->model.house->levels.size());
  // For the house no area is worked out beforehand; union and sum only have to agree, which rules
  // out overlaps on that storey but does not detect gaps.
  for (const auto& [z, united, sum] : built.storeys) EXPECT_NEAR(united, sum, 1e-6) << "storey at " << z;
}
}  // namespace
