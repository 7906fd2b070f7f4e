// The export read by web-ifc under node, a reader independent of ours and of IFC++: it must find every
// entity our inventory counts, every wall by its GlobalId, and wall volumes (openings cut by web-ifc)
// equal to the net volumes the file states. What web-ifc writes back is an outside file for our own readers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/daten/ifc/guid.hpp"
#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/junctions.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
namespace fs = std::filesystem;
namespace json = grundlage::json;

constexpr std::int64_t noon = 1797067805;

struct WebIfcRead {
  std::string schema;
  std::map<std::string, std::uint64_t> counts;  // upper-case class → entities
  std::map<std::string, double> walls;          // GlobalId → volume in m³
  std::string written;                          // the model as web-ifc's STEP writer puts it
};

std::string upper_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

WebIfcRead read_with_webifc(const std::string& text, const std::string& name) {
  const ortval::test_files::TempFolder folder("ortval-webifc");
  const std::string dir = folder.path().string() + "/";
  const std::string in = dir + name + ".ifc", out = dir + name + ".json", back = dir + name + "-webifc.ifc";
  ortval::test_files::write_new_file(in, text);
  const std::string command =
      "node " + std::string(ORTVAL_SOURCE_DIR) +
      "/ortval-plan/tests/modell/ifc/export/support/webifc_oracle.js " ORTVAL_WEB_IFC_DIR " " + in + " " +
      out + " " + back + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream file(out, std::ios::binary);
  std::stringstream bytes, written;
  bytes << file.rdbuf();
  written << std::ifstream(back, std::ios::binary).rdbuf();
  fs::remove(in);
  fs::remove(out);
  fs::remove(back);
  WebIfcRead read;
  read.written = written.str();
  auto value = json::parse_value(bytes.str());
  EXPECT_TRUE(value) << bytes.str();
  if (!value) return read;
  const auto& top = *value->get<json::Object>();
  read.schema = *top.at("schema").get<std::string>();
  for (const auto& [cls, n] : *top.at("counts").get<json::Object>())
    read.counts[upper_case(cls)] = *n.get<std::uint64_t>();
  for (const auto& [gid, v] : *top.at("walls").get<json::Object>())
    read.walls[gid] = v.get<double>() ? *v.get<double>() : static_cast<double>(*v.get<std::uint64_t>());
  return read;
}

// The NetVolume each wall's "ORTVAL" property set states, by the wall's GlobalId.
std::map<std::string, double> stated_net_volumes(const std::string& text) {
  std::map<std::uint64_t, std::string> lines, walls;
  const std::regex line("^#([0-9]+)=(.*);$"), wall("^IFCWALL\\('([^']+)'"),
      relation("^IFCRELDEFINESBYPROPERTIES\\('[^']*',\\$,\\$,\\$,\\(#([0-9]+)\\),#([0-9]+)\\)$"),
      volume("^IFCPROPERTYSINGLEVALUE\\('NetVolume',\\$,IFCVOLUMEMEASURE\\(([^)]*)\\)"), ref("#([0-9]+)");
  std::istringstream in(text);
  std::smatch m;
  for (std::string l; std::getline(in, l);)
    if (std::regex_match(l, m, line)) lines[std::stoull(m[1])] = m[2];
  for (const auto& [n, body] : lines)
    if (std::regex_search(body, m, wall)) walls[n] = m[1];
  auto at = [&](const std::string& number) {
    static const std::string none;
    auto it = lines.find(std::stoull(number));
    return it == lines.end() ? none : it->second;
  };
  std::map<std::string, double> out;
  for (const auto& [n, body] : lines) {
    if (!std::regex_match(body, m, relation) || !walls.contains(std::stoull(m[1]))) continue;
    const std::string gid = walls.at(std::stoull(m[1])), set = at(m[2]);
    for (auto it = std::sregex_iterator(set.begin(), set.end(), ref); it != std::sregex_iterator(); ++it) {
      std::smatch v;
      const std::string property = at((*it)[1]);
      if (std::regex_search(property, v, volume)) out[gid] = std::stod(v[1]);
    }
  }
  return out;
}

bool webifc_available() {
  return fs::exists(ORTVAL_WEB_IFC_DIR "/web-ifc-node.wasm");
}

// Every entity, every product class and count of our inventory, and each wall of the inventory among
// web-ifc's walls.
void expect_same_entities(const ifc::IfcInventory& inv, const WebIfcRead& read) {
  EXPECT_EQ(read.schema, "IFC4");
  for (const auto& [cls, n] : inv.class_counts)
    EXPECT_EQ(read.counts.contains(cls) ? read.counts.at(cls) : 0, n) << cls;
  std::uint64_t total = 0;
  for (const auto& [cls, n] : read.counts) total += n;
  EXPECT_EQ(total, inv.entity_count);
  std::size_t walls = 0;
  for (const auto& [gid, cls] : inv.products) {
    if (upper_case(cls) != "IFCWALL") continue;
    ++walls;
    EXPECT_TRUE(read.walls.contains(gid)) << gid;
  }
  EXPECT_EQ(read.walls.size(), walls);
}

TEST(IfcExportWebIfc, RoomWithDoorAndWindowAndItsWallVolumes) {
  ASSERT_TRUE(webifc_available()) << "scripts/install-deps installs web-ifc";
  gebaeude::Items items = fixtures::four_walls(1);
  items.push_back(fixtures::door(5, {2, 0}, {3, 0}, 1));
  items.push_back(fixtures::window(6, {10, 3}, {10, 4.5}, 2));
  projekt::Book model;
  auto text = ifc::export_ifc4_step(items, model, ausgabe::Meta{}, noon);
  ASSERT_TRUE(text) << text.error().text;
  auto inv = ifc::check_ifc_file(*text);
  ASSERT_TRUE(inv) << inv.error().text;
  WebIfcRead read = read_with_webifc(*text, "webifc-room");
  expect_same_entities(*inv, read);
  ASSERT_EQ(read.walls.size(), 4u);
  for (const gebaeude::Item& wall : items) {
    if (wall.kind != gebaeude::Kind::wall) continue;
    double area = std::hypot(wall.b.x - wall.a.x, wall.b.y - wall.a.y) * wall.height;
    for (const gebaeude::Item& o : items)
      if (o.host == wall.id) area -= std::hypot(o.b.x - o.a.x, o.b.y - o.a.y) * o.height;
    const std::string gid =
        ifc::derive_ifc_global_id(ausgabe::Meta{}.uid, "WALL", "item/" + std::to_string(wall.id));
    ASSERT_TRUE(read.walls.contains(gid)) << gid;
    EXPECT_NEAR(read.walls.at(gid), area * wall.thick, 1e-6) << "wall " << wall.id;
  }
}

TEST(IfcExportWebIfc, SampleHouse) {
  ASSERT_TRUE(webifc_available());
  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample) << sample.error().text;
  auto text = ifc::export_ifc4_step(sample->working, sample->model, sample->model.meta, noon);
  ASSERT_TRUE(text) << text.error().text;
  auto inv = ifc::check_ifc_file(*text);
  ASSERT_TRUE(inv) << inv.error().text;
  WebIfcRead read = read_with_webifc(*text, "webifc-sample");
  expect_same_entities(*inv, read);
  // Every wall as web-ifc evaluates it, openings cut and ends joined to the walls it meets, holds its
  // joined plan outline times its height less its openings (the stated NetVolume stays the wall's length
  // times its height and thickness less its openings).
  const auto stated = stated_net_volumes(*text);
  EXPECT_EQ(stated.size(), read.walls.size());
  std::size_t joined = 0;
  for (std::size_t n = 0; n < gebaeude::storey_count(sample->model); ++n) {
    const gebaeude::Items* items = gebaeude::model_storey_items(sample->model, sample->working, n);
    ASSERT_NE(items, nullptr);
    for (const schichten::JoinedWallOutline& outline : schichten::joined_wall_outlines(*items)) {
      const gebaeude::Item& wall = (*items)[outline.item];
      double twice = 0;
      for (std::size_t k = 0; k < 4; ++k)
        twice += outline.corners[k].x * outline.corners[(k + 1) % 4].y -
                 outline.corners[(k + 1) % 4].x * outline.corners[k].y;
      double volume = std::abs(twice) / 2 * wall.height;
      for (const gebaeude::Item& o : *items)
        if (o.host == wall.id) volume -= std::hypot(o.b.x - o.a.x, o.b.y - o.a.y) * o.height * wall.thick;
      const std::string gid = ifc::ifc_global_id(sample->model, wall.id, "WALL");
      ASSERT_TRUE(read.walls.contains(gid)) << gid;
      ASSERT_TRUE(stated.contains(gid)) << gid;
      EXPECT_NEAR(read.walls.at(gid), volume, 1e-6) << "wall " << wall.id;
      ++joined;
    }
  }
  EXPECT_EQ(joined, read.walls.size());

  // Written again by web-ifc (its own header with a comment block): the same inventory, and the same bodies.
  ASSERT_NE(read.written, *text);
  auto again = ifc::check_ifc_file(read.written);
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_TRUE(again->warnings.empty()) << again->warnings.front();
  EXPECT_EQ(again->length_unit->label, "m");
  EXPECT_EQ(again->products, inv->products);
  EXPECT_EQ(again->class_counts, inv->class_counts);
  auto ours = ifc::build_ifc_reference_bodies(*text, grundlage::new_cancel_flag());
  auto theirs = ifc::build_ifc_reference_bodies(read.written, grundlage::new_cancel_flag());
  ASSERT_TRUE(ours) << ours.error().text;
  ASSERT_TRUE(theirs) << theirs.error().text;
  ASSERT_EQ(theirs->bodies.size(), ours->bodies.size());
  // Carve may cut the openings into other triangles; the bodies' extents agree.
  for (std::size_t i = 0; i < ours->bodies.size(); ++i) {
    const ifc::IfcBody &a = ours->bodies[i], &b = theirs->bodies[i];
    EXPECT_EQ(b.global_id, a.global_id);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(b.min[k], a.min[k], 1e-6) << a.global_id;
      EXPECT_NEAR(b.max[k], a.max[k], 1e-6) << a.global_id;
    }
  }
}

}  // namespace
