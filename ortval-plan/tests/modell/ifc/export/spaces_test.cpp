// Rooms in the export: a room without room-book entry named by its number, one with an entry and its
// properties, the wall boundaries and the aggregation under the storey, no space without a clear height.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/daten/referenzen/modell/reference_model.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const referenzen::ReferenceElement& only_space(const referenzen::ReferenceModel& m) {
  const referenzen::ReferenceElement* space = nullptr;
  for (const auto& [key, e] : m.elements)
    if (e.ifc_class == "IFCSPACE") {
      EXPECT_FALSE(space) << "more than one space";
      space = &e;
    }
  EXPECT_TRUE(space);
  static referenzen::ReferenceElement none;
  return space ? *space : none;
}

TEST(IfcExportSpaces, RoomsWithAndWithoutRoomBook) {
  gebaeude::Items items = fixtures::four_walls(1);
  ausgabe::Meta meta;
  meta.lang = 2;
  auto text = ifc::export_ifc4_step(items, projekt::Book{}, meta, 0);
  ASSERT_TRUE(text) << text.error().text;
  EXPECT_EQ(count(*text, "IFCRELSPACEBOUNDARY('"), 4u);
  auto m = referenzen::read_reference_ifc(*text, grundlage::new_cancel_flag());
  ASSERT_TRUE(m) << m.error().text;
  const auto& room = only_space(*m);
  EXPECT_EQ(room.name, "Room 01");
  auto rooms = raeume::detect_rooms(items);
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_NEAR(room.volume.value_or(0),
              rooms[0].area * 2.5,
              1e-6 * rooms[0].area * 2.5);  // meshes carry float corners
  EXPECT_EQ(room.properties.at("ORTVAL.ORTVAL-ID").text, "R-0-01");
  EXPECT_NEAR(room.properties.at("ORTVAL.NetFloorArea").number, rooms[0].area, 1e-9);
  EXPECT_FALSE(room.properties.contains("ORTVAL.RoomNumber"));
  ASSERT_EQ(room.containers.size(), 0u);  // aggregated, not contained

  // With a room-book entry: number as name, its texts; no usage, no target area.
  projekt::Book model;
  raeume::Record record;
  record.key = raeume::room_keys(model, 0, rooms)[0];
  record.info = {"1.01", "Wohnen", "", 0, 0.02, "Eiche"};
  model.rooms.records.push_back(record);
  auto booked = ifc::export_ifc4_step(items, model, ausgabe::Meta{}, 0);
  ASSERT_TRUE(booked) << booked.error().text;
  auto mb = referenzen::read_reference_ifc(*booked, grundlage::new_cancel_flag());
  ASSERT_TRUE(mb) << mb.error().text;
  const auto& named = only_space(*mb);
  EXPECT_EQ(named.name, "1.01");
  EXPECT_EQ(named.properties.at("ORTVAL.RoomName").text, "Wohnen");
  EXPECT_EQ(named.properties.at("ORTVAL.FloorFinish").text, "Eiche");
  EXPECT_NEAR(named.properties.at("ORTVAL.ReferenceElevation").number, 0.02, 1e-9);
  EXPECT_FALSE(named.properties.contains("ORTVAL.Usage"));
  EXPECT_FALSE(named.properties.contains("ORTVAL.TargetArea"));

  // Without walls there is no clear height: no space and no aggregation of rooms.
  gebaeude::Items lines{fixtures::wall(1, {0, 0}, {1, 0})};
  lines[0].kind = gebaeude::Kind::line;
  auto bare = ifc::export_ifc4_step(lines, projekt::Book{}, ausgabe::Meta{}, 0);
  if (bare) {
    EXPECT_EQ(count(*bare, "IFCSPACE('"), 0u);
  }
}

// The arriving stair's opening: cut from the room above while it lies clear of the room's edges; one that
// reaches an edge stops the export, as the space could not be cut correctly.
TEST(IfcExportSpaces, StairOpeningAgainstTheRoomAbove) {
  const struct {
    double end_x;
    std::size_t voided;  // profiles with voids: the upper slab and the upper room
    const char* refusal;
  } cases[] = {
      {5.0, 2, nullptr},
      {9.88,
       0,
       "Die Treppenöffnung berührt eine Raumkante im 1. OG. Der IFC-Export kann diesen Raum noch nicht "
       "korrekt ausschneiden."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end_x);
    auto f = fixtures::house_of(2);
    f.model.meta = ausgabe::Meta{};
    f.model.house->stairs = {stufen::Stair{0, {c.end_x - 3, 5}, {c.end_x, 5}, 1.0, 16, 2, 0.05}};
    auto text = ifc::export_ifc4_step(f.working, f.model, f.model.meta, 0);
    if (c.refusal) {
      ASSERT_FALSE(text);
      EXPECT_EQ(text.error().text, c.refusal);
      continue;
    }
    ASSERT_TRUE(text) << text.error().text;
    EXPECT_EQ(count(*text, "IFCARBITRARYPROFILEDEFWITHVOIDS("), c.voided);
  }
}

}  // namespace
