// The room book kept in step with the drawing: records follow their rooms by key, go to review when the
// room is lost, are repaired when the room's shape reappears; and the book check's rules.
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using fixtures::wall;
using gebaeude::Items;
using raeume::Record;
using raeume::RecordState;

// Two rooms 5 × 4 side by side: walls 1 … 4 and 5 … 7 (the right room shares wall 2).
Items two_rooms() {
  return {wall(1, {0, 0}, {5, 0}),
          wall(2, {5, 0}, {5, 4}),
          wall(3, {5, 4}, {0, 4}),
          wall(4, {0, 4}, {0, 0}),
          wall(5, {5, 0}, {10, 0}),
          wall(6, {10, 0}, {10, 4}),
          wall(7, {10, 4}, {5, 4})};
}

// A model without house whose book links one record to every room of the items.
projekt::Book booked(const Items& items) {
  projekt::Book m;
  const auto rooms = raeume::storey_rooms(items, nullptr, 0);
  const auto keys = raeume::room_keys(m, 0, rooms);
  for (std::size_t k = 0; k < rooms.size(); ++k)
    m.rooms.records.push_back(
        {keys[k], keys[k], 0, {std::to_string(k + 1), "", "", 0, 0, ""}, RecordState::linked, rooms[k].area});
  return m;
}

projekt::Book synced(const Items& before, const projekt::Book& old, const Items& after, projekt::Book now) {
  raeume::sync_room_book(before, old, after, now);
  return now;
}

// The painter asks every frame; an edit of the items, or other items alike, must never show stale rooms.
TEST(RoomBookSync, RememberedRoomsFollowEveryChange) {
  Items items = two_rooms();
  const std::vector<Items> steps = [&] {
    Items moved = items;
    moved[5] = wall(6, {12, 0}, {12, 4});
    moved[4] = wall(5, {5, 0}, {12, 0});
    moved[6] = wall(7, {12, 4}, {5, 4});
    Items one_room(items.begin(), items.begin() + 4);
    return std::vector<Items>{items, items, moved, one_room, {}, items};
  }();
  for (std::size_t k = 0; k < steps.size(); ++k) {
    EXPECT_EQ(raeume::storey_rooms_remembered(steps[k], nullptr, 0),
              raeume::storey_rooms(steps[k], nullptr, 0))
        << "step " << k;
    // The thread's remembered detections, updated from one list to the next, against a fresh detection.
    EXPECT_EQ(raeume::storey_rooms(steps[k], nullptr, 0), raeume::detect_rooms(steps[k])) << "step " << k;
  }
}

TEST(RoomBookSync, FollowsMovedWalls) {
  const Items before = two_rooms();
  const projekt::Book old = booked(before);
  ASSERT_EQ(old.rooms.records.size(), 2u);
  Items after = before;
  after[5].a.x = after[5].b.x = 12;  // the right room grows
  after[4].b.x = after[6].a.x = 12;
  const projekt::Book now = synced(before, old, after, gebaeude::clone_model(old));
  EXPECT_EQ(now.rooms.records[0], old.rooms.records[0]);
  const Record& grown = now.rooms.records[1];
  EXPECT_EQ(grown.key, old.rooms.records[1].key);
  EXPECT_EQ(grown.state, RecordState::linked);
  EXPECT_NEAR(grown.last_area, (7 - 0.24) * (4 - 0.24), 1e-9);
}

TEST(RoomBookSync, LostRepairedAndReview) {
  const Items before = two_rooms();
  const projekt::Book old = booked(before);
  struct Case {
    const char* name;
    Items after;
    RecordState left, right;
    bool right_key_changed;
  };
  Items merged = before;
  merged.erase(merged.begin() + 1);  // the shared wall
  Items replaced = before;
  replaced[5].id = 60;  // same place, another identity: repaired through walls 2, 5 and 7
  Items all_replaced = before;
  for (auto& it : all_replaced) it.id += 100;
  Items reshaped = before;
  reshaped[5].a.x = reshaped[5].b.x = 12;
  reshaped[4].b.x = reshaped[6].a.x = 12;
  reshaped[5].id = 60;  // new key and new shape: no repair
  const Case cases[] = {
      {"merged", merged, RecordState::review, RecordState::review, false},
      {"wall replaced in place", replaced, RecordState::linked, RecordState::linked, true},
      {"all walls replaced", all_replaced, RecordState::review, RecordState::review, false},
      {"replaced and reshaped", reshaped, RecordState::linked, RecordState::review, false},
  };
  for (const Case& c : cases) {
    const projekt::Book now = synced(before, old, c.after, gebaeude::clone_model(old));
    EXPECT_EQ(now.rooms.records[0].state, c.left) << c.name;
    EXPECT_EQ(now.rooms.records[1].state, c.right) << c.name;
    EXPECT_EQ(now.rooms.records[1].key != old.rooms.records[1].key, c.right_key_changed) << c.name;
    EXPECT_EQ(now.rooms.records[1].slot, old.rooms.records[1].slot) << c.name;
  }
  // A record in review stays there even when its room comes back.
  const projekt::Book lost = synced(before, old, merged, gebaeude::clone_model(old));
  const projekt::Book back = synced(merged, lost, before, gebaeude::clone_model(lost));
  EXPECT_EQ(back.rooms.records[0].state, RecordState::review);
}

TEST(RoomBookSync, StoreysAndStairs) {
  auto f = fixtures::house_of(2);
  projekt::Book old = gebaeude::clone_model(f.model);
  const auto rooms = raeume::storey_rooms(f.working, &*old.house, 0);
  ASSERT_EQ(rooms.size(), 1u);
  const std::string key = raeume::room_keys(old, 0, rooms)[0];
  const auto upper = raeume::storey_rooms(old.house->levels[1].plan->items, &*old.house, 1);
  ASSERT_EQ(upper.size(), 1u);
  const std::string upper_key = raeume::room_keys(old, 1, upper)[0];
  old.rooms.records = {{key, key, 0, {"1", "", "", 0, 0, ""}, RecordState::linked, rooms[0].area},
                       {upper_key, upper_key, 1, {"2", "", "", 0, 0, ""}, RecordState::linked, upper[0].area},
                       {key, "room/0/x/9", 7, {"3", "", "", 0, 0, ""}, RecordState::linked, 1}};

  // A stair up to storey 1 cuts its opening out of the upper room.
  projekt::Book stair = gebaeude::clone_model(old);
  stair.house->stairs.push_back({0, {2, 2}, {6, 2}, 1.0, 16, 4, 0.05});
  projekt::Book now = synced(f.working, old, f.working, gebaeude::clone_model(stair));
  EXPECT_EQ(now.rooms.records[0].last_area, rooms[0].area);
  EXPECT_EQ(now.rooms.records[1].state, RecordState::linked);
  EXPECT_LT(now.rooms.records[1].last_area, upper[0].area - 1);
  EXPECT_EQ(now.rooms.records[2].state, RecordState::review);  // storey 7 does not exist
  EXPECT_EQ(now.rooms.records[2].ix, 7u);

  // A new storey token sends the storey's records to review without repair.
  projekt::Book renamed = gebaeude::clone_model(old);
  renamed.identities["storey/0"] = "k" + std::string(40, 'a');
  now = synced(f.working, old, f.working, gebaeude::clone_model(renamed));
  EXPECT_EQ(now.rooms.records[0].state, RecordState::review);
  EXPECT_EQ(now.rooms.records[1].state, RecordState::linked);
}

TEST(RoomBook, AreaTextAndBookCheck) {
  EXPECT_EQ(raeume::format_area(12.345), "12,35 m²");
  EXPECT_EQ(raeume::format_area(0), "0,00 m²");

  const Items items = two_rooms();
  const projekt::Book m = booked(items);
  auto with = [&](auto change) {
    auto records = m.rooms.records;
    change(records);
    return fixtures::message(raeume::validate_room_book(records, items, m));
  };
  using Rs = std::vector<Record>;
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"valid", with([](Rs&) {})},
      {"too many", with([](Rs& r) {
         const Record x = r[0];
         r.resize(20001, x);
       })},
      {"name with blank", with([](Rs& r) { r[1].info.name = " Bad"; })},
      {"name with a direction override", with([](Rs& r) { r[1].info.name = "Bad\u202egpj.exe"; })},
      {"no number", with([](Rs& r) { r[1].info.number.clear(); })},
      {"target", with([](Rs& r) { r[1].info.target = -1; })},
      {"slot form", with([](Rs& r) { r[1].slot = "room/a"; })},
      {"slot repeated", with([](Rs& r) { r[1].slot = r[0].slot; })},
      {"key twice", with([](Rs& r) { r[1].key = r[0].key; })},
      {"number twice", with([](Rs& r) { r[1].info.number = "1"; })},
      {"storey gone", with([](Rs& r) { r[1].ix = 3; })},
      {"key not found", with([](Rs& r) { r[1].key = "room/0/1-2/1"; })},
      {"review may name anything",
       with([](Rs& r) { r[1].key = "room/0/1-2/1", r[1].state = RecordState::review; })},
      // The first failing entry decides: a repeated number before a later entry's broken reference.
      {"earlier entry decides", with([](Rs& r) {
         r[1].info.number = "1";
         r.push_back(r[0]);
         r.back().slot = "room/a";
       })},
      // The storeys are checked after every entry: a later entry's repeated contour comes first.
      {"storeys after the entries", with([](Rs& r) {
         r[1].ix = 3;
         r.push_back(r[0]);
         r.back().slot += "x";
       })},
  };
  const std::string want[] = {
      "ok",
      "Das Raumbuch enthält mehr als 20.000 Einträge.",
      "Raumname prüfen. Bis zu 48 Zeichen ohne äußere Leerzeichen sind möglich.",
      "Raumname prüfen. Bis zu 48 Zeichen ohne äußere Leerzeichen sind möglich.",
      "Eine Raumnummer eingeben.",
      "Sollfläche und Höhenbezug prüfen.",
      "Raum 2 hat einen ungültigen oder doppelten Bezug.",
      "Raum 2 hat einen ungültigen oder doppelten Bezug.",
      "Eine Kontur ist mehrfach belegt.",
      "1 ist im EG bereits vergeben.",
      "Das Geschoss eines Raumstempels fehlt.",
      "Ein Raumstempel verweist auf eine nicht vorhandene Kontur.",
      "ok",
      "1 ist im EG bereits vergeben.",
      "Eine Kontur ist mehrfach belegt.",
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].text, want[i]) << cases[i].name;
}

}  // namespace
