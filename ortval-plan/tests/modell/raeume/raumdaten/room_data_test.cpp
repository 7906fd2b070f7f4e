// The room data window's logic as a user meets it: proposals for free rooms, the selection guard, applying,
// archiving and the refusals.
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using fixtures::wall;
using gebaeude::Items;
using raeume::RecordState;
using raeume::SelectionKind;

// Three rooms side by side, 4 m wide.
Items three_rooms() {
  Items out{wall(1, {0, 0}, {12, 0}),
            wall(2, {12, 4}, {0, 4}),
            wall(3, {0, 0}, {0, 4}),
            wall(4, {4, 0}, {4, 4}),
            wall(5, {8, 0}, {8, 4}),
            wall(6, {12, 0}, {12, 4})};
  return out;
}

TEST(RoomData, ProposalsApplyAndGuard) {
  const Items items = three_rooms();
  projekt::Book model;
  raeume::RoomDataState s;
  raeume::open_room_data(s, items, model);
  ASSERT_EQ(s.entries.size(), 3u);
  EXPECT_EQ(s.entries[0].info.number, "R 01");
  EXPECT_EQ(s.entries[0].slot, s.entries[0].key);
  EXPECT_EQ(s.free_rooms.size(), 3u);
  ASSERT_TRUE(s.selection);

  s.edited.number = " R 02";  // trimmed on apply
  s.edited.name = "Küche";
  // Switching with unsaved input is refused.
  raeume::select_room_entry(s, SelectionKind::entry, 1, model);
  EXPECT_EQ(s.status, "Erst übernehmen oder die Eingaben zurücksetzen.");
  EXPECT_EQ(s.selection->index, 0u);

  auto applied = raeume::apply_room_data(s, items, model, false);
  ASSERT_TRUE(applied) << applied.error().text;
  ASSERT_EQ(applied->rooms.records.size(), 1u);
  const raeume::Record& r = applied->rooms.records[0];
  EXPECT_EQ(r.info.number, "R 02");
  EXPECT_EQ(r.key, s.entries[0].key);
  EXPECT_EQ(r.state, RecordState::linked);
  EXPECT_NEAR(r.last_area, (4 - 0.24) * (4 - 0.24), 1e-9);

  // R 02 is taken: the second room is proposed from the counter, the third keeps its place number.
  raeume::open_room_data(s, items, *applied);
  EXPECT_TRUE(s.entries[0].linked);
  EXPECT_EQ(s.entries[1].info.number, "R 04");
  EXPECT_EQ(s.entries[2].info.number, "R 03");

  // A room that already has a record cannot take another record's data, and a changed plan is refused.
  raeume::select_room_entry(s, SelectionKind::entry, 1, *applied);
  s.edited.name = "x" + std::string(48, 'y');
  EXPECT_EQ(raeume::apply_room_data(s, items, *applied, false).error().text,
            "Raumname prüfen. Bis zu 48 Zeichen ohne äußere Leerzeichen sind möglich.");
  Items moved = items;
  moved[5].a.x = moved[5].b.x = 13;
  EXPECT_EQ(raeume::apply_room_data(s, moved, *applied, false).error().text,
            "Das Projekt wurde inzwischen geändert. Raumbuch neu öffnen.");
}

// A room drawn later keeps the numbers already shown, wherever it lies: left of the others it is detected
// first, yet it takes the next number.
TEST(RoomData, NewRoomTakesTheNextNumber) {
  // Drawn as a rectangle of its own: its right wall lies on the first room's left wall.
  Items items = three_rooms();
  items.push_back(wall(7, {-4, 0}, {0, 0}));
  items.push_back(wall(8, {0, 0}, {0, 4}));
  items.push_back(wall(9, {0, 4}, {-4, 4}));
  items.push_back(wall(10, {-4, 4}, {-4, 0}));
  projekt::Book model;
  raeume::RoomDataState s;
  raeume::open_room_data(s, items, model);
  ASSERT_EQ(s.entries.size(), 4u);
  std::map<long, std::string> by_left;
  for (const auto& e : s.entries) {
    double left = 1e9;
    for (auto p : e.room.outline) left = std::min(left, p.x);
    by_left[std::lround(left)] = e.info.number;
  }
  EXPECT_EQ(by_left, (std::map<long, std::string>{{-4, "R 04"}, {0, "R 01"}, {4, "R 02"}, {8, "R 03"}}));
}

TEST(RoomData, ReviewRecordsAreAssignedOrArchived) {
  const Items items = three_rooms();
  projekt::Book model;
  model.rooms.records.push_back(
      {"room/0/9-8-7/1", "room/0/9-8-7/1", 0, {"A1", "Flur", "", 0, 0, ""}, RecordState::review, 12});
  raeume::RoomDataState s;
  raeume::open_room_data(s, items, model);
  ASSERT_EQ(s.selection, (raeume::RoomSelection{SelectionKind::record, 0}));
  EXPECT_EQ(s.edited.name, "Flur");
  EXPECT_EQ(raeume::apply_room_data(s, items, model, false).error().text,
            "Einen Raum für die bisherigen Daten wählen.");
  auto archived = raeume::apply_room_data(s, items, model, true);
  ASSERT_TRUE(archived);
  EXPECT_EQ(archived->rooms.records[0].state, RecordState::archived);

  s.chosen_room = s.free_rooms[1];
  auto assigned = raeume::apply_room_data(s, items, model, false);
  ASSERT_TRUE(assigned) << assigned.error().text;
  EXPECT_EQ(assigned->rooms.records[0].state, RecordState::linked);
  EXPECT_EQ(assigned->rooms.records[0].key, s.entries[1].key);
  EXPECT_EQ(assigned->rooms.records[0].info.name, "Flur");

  // Two storeys with one room each: both proposals are R 01.
  const auto f = fixtures::house_of(2);
  raeume::RoomDataState two;
  raeume::open_room_data(two, f.working, f.model);
  ASSERT_EQ(two.entries.size(), 2u);
  EXPECT_EQ(two.entries[0].info.number, "R 01");
  EXPECT_EQ(two.entries[1].info.number, "R 01");
  EXPECT_EQ(two.entries[1].storey, 1u);
}

}  // namespace

namespace {

TEST(RoomData, TargetLineComparesTheAreaAndGivesTheHeightInTheBuilding) {
  projekt::Book model;  // no house: the storey lies at project zero
  raeume::RoomEntry shown;
  shown.room.area = 16;
  struct Case {
    double target, offset;
    const char* text;
    bool red;
  };
  const Case cases[] = {
      {0, 0, "Ohne Sollfläche   ·   Bezug im Gebäude ±0,000 m", false},
      {-1, 0.25, "Ohne Sollfläche   ·   Bezug im Gebäude +0,250 m", false},
      {16.5, -0.1, "0,50 m² unter Soll   ·   Bezug im Gebäude -0,100 m", true},
      {16, 0, "0,00 m² über Soll   ·   Bezug im Gebäude ±0,000 m", false},
      {12, 0, "4,00 m² über Soll   ·   Bezug im Gebäude ±0,000 m", false},
  };
  for (const Case& c : cases) {
    raeume::Info edited;
    edited.target = c.target;
    edited.offset = c.offset;
    const raeume::TargetLine line = raeume::room_target_line(model, shown, edited);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.short_of_target, c.red) << c.text;
  }
}

}  // namespace
