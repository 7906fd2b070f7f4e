// House validation and the storey stack operations, with their messages and limits.
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using ortval::fixtures::message;
using namespace ortval;
using namespace ortval::gebaeude;

TEST(ValidateHouse, Messages) {
  auto f = fixtures::house_of(2, 0);
  EXPECT_EQ(message(validate_house(*f.model.house, f.working)), "ok");
  House h = *f.model.house;
  // The indices of two storeys are 0 and 1, so an active index of 2 is out of range and gets the
  // same message as a house without storeys.
  h.active = 2;
  EXPECT_EQ(message(validate_house(h, f.working)),
            "Die Gebäudedatei muss zwischen einem und 512 Geschossen enthalten.");
  h = *f.model.house;
  h.levels.clear();
  h.active = 0;
  EXPECT_EQ(message(validate_house(h, {})),
            "Die Gebäudedatei muss zwischen einem und 512 Geschossen enthalten.");
  h = *f.model.house;
  // The active storey's drawing lives in the working list, so its stored plan must hold no items.
  // Ids 50 to 53 occur nowhere else, which keeps the duplicate id message out of this case.
  store_plan(h.levels[0], fixtures::four_walls(50));
  EXPECT_EQ(message(validate_house(h, f.working)), "Doppelte Zeichnung im aktiven Geschoss.");

  // Ids must be unique across the whole building, not just within a storey. A repeat inside one
  // storey gets a message of its own, with the storey's name.
  Items same_id = f.working;
  same_id[0].id = 101;  // also on storey 1
  EXPECT_EQ(message(validate_house(*f.model.house, same_id)), "Doppelte Gebäudekennung 101.");
  Items twice = f.working;
  twice[1].id = 1;
  EXPECT_EQ(message(validate_house(*f.model.house, twice)),
            "EG · Kennung 1 ist null oder mehrfach vergeben.");

  h = *f.model.house;
  // Wall heights have a small tolerance against the clear height: 0.0000001 m over 2.75 passes,
  // 0.0001 m over is refused.
  h.levels[0].clear = 2.75;
  Items high = f.working;
  high[1].id = 12;
  high[1].height = 2.7500001;
  EXPECT_EQ(message(validate_house(h, high)), "ok");
  high[1].height = 2.7501;
  EXPECT_EQ(message(validate_house(h, high)),
            "EG · Wand 12 ragt über die lichte Höhe von 2.750 m. Zuerst die Geschosshöhe ändern.");

  // Both bounds are inclusive. NaN must be refused too, although each ordered comparison with it
  // is false, so a test for "below or above the range" alone would let it through.
  const double clears[] = {0.5, 100, 0.49, std::nan("")};
  const char* expected[] = {"ok",
                            "ok",
                            "EG · Die lichte Höhe muss zwischen 0,50 und 100 m liegen.",
                            "EG · Die lichte Höhe muss zwischen 0,50 und 100 m liegen."};
  for (int i = 0; i < 4; ++i) {
    h = *f.model.house;
    h.levels[0].clear = clears[i];
    Items low = fixtures::four_walls(1);
    // The walls are lowered to 0.5 m, otherwise they would stand above the smallest permitted
    // clear height and fail the first case for another reason.
    for (Item& w : low) w.height = 0.5;
    EXPECT_EQ(message(validate_house(h, low)), expected[i]) << clears[i];
  }
}

// Values of working items changed, ids and order kept: the active storey and the stairs give the verdict
// and message of the whole check, whichever storey is active.
TEST(ValidateHouse, TheWorkingStoreyAloneGivesTheWholeVerdict) {
  for (std::size_t active : {0u, 1u, 2u}) {
    auto f = fixtures::house_of(3, active);
    const House& h = *f.model.house;
    // The flag tells whether the whole check must find a fault. Without it the comparison below
    // would also hold if both checks accepted everything.
    const std::pair<std::function<void(Items&)>, bool> changes[] = {
        {[](Items&) {}, false},
        {[](Items& w) { w[0].height = 2.4; }, false},
        {[](Items& w) { w[1].height = 2.6; }, true},  // over the clear height
        {[](Items& w) { w[2].b = w[2].a; }, true},    // too short
        {[](Items& w) { w[3].a.x = 1e6; }, true},     // off the drawing
        {[](Items& w) { w[0].id = w[1].id; }, true},  // an id twice in the storey
    };
    for (const auto& [change, fault] : changes) {
      Items w = f.working;
      change(w);
      std::string whole = message(validate_house(h, w));
      EXPECT_EQ(whole != "ok", fault) << whole;
      EXPECT_EQ(message(validate_working_storey(h, w)), whole) << active;
    }
  }
}

TEST(ValidateHouse, MillionItems) {
  auto f = fixtures::house_of(50, 0);
  House& h = *f.model.house;
  // Ids run on from 1000 through the stored storeys and the working list, so no duplicate can
  // cause a refusal before the size limit does.
  std::uint32_t id = 1000;
  for (std::size_t k = 1; k < 50; ++k) {
    Items list;
    for (int i = 0; i < 20000; ++i)
      list.push_back(Item{.a = {1, 1}, .b = {2, 1}, .id = id++, .kind = Kind::line});
    store_plan(h.levels[k], std::move(list));
  }
  Items working(20000 - 4 + 4, Item{.a = {1, 2}, .b = {2, 2}, .kind = Kind::line});
  for (Item& it : working) it.id = id++;
  // 49 × 20,000 + 20,000 = 1,000,000
  EXPECT_EQ(message(validate_house(h, working)), "ok");
  // One line more makes 1,000,001 items: the limit itself is allowed, the next item is not.
  working.push_back(Item{.a = {1, 2}, .b = {2, 2}, .id = id++, .kind = Kind::line});
  EXPECT_EQ(message(validate_house(h, working)),
            "Die aktuelle Projektgröße liegt über einer Million Objekten.");
}

TEST(AddStorey, CopiesWithFreshIdsAndRemappedHosts) {
  auto f = fixtures::house_of(1, 0);
  House h = *f.model.house;
  // The ids have gaps, and the door's host 7 is the second wall, so a copy that kept the old host
  // or counted from the wrong id would show.
  Items top = {fixtures::wall(3, {0, 0}, {10, 0}),
               fixtures::wall(7, {10, 0}, {10, 10}),
               fixtures::door(9, {10, 2}, {10, 3}, 7)};
  Items working = {fixtures::wall(40, {0, 10}, {0, 0})};
  Items all = top;
  all.push_back(working[0]);
  // Top storey inactive: give the house two storeys, the top holding `top`.
  h.levels.push_back(h.levels[0]);
  // New ids follow the highest one in the whole building, which is 40 in the working list and not
  // 9 in the copied storey. So 3, 7, 9 become 41, 42, 43, and the door's host 7 becomes 42.
  store_plan(h.levels[1], top);
  ASSERT_EQ(message(add_storey(h, working, true)), "ok");
  const Items& copied = h.levels[2].plan->items;
  ASSERT_EQ(copied.size(), 3u);
  EXPECT_EQ(copied[0].id, 41u);
  EXPECT_EQ(copied[1].id, 42u);
  EXPECT_EQ(copied[2].id, 43u);
  EXPECT_EQ(copied[2].host, 42u);
  // The new storey's plate takes its outline from the roof and its finish from the storey below.
  EXPECT_EQ(h.levels[2].plate.outline, h.roof.outline);
  EXPECT_EQ(h.levels[2].plate.finish, h.levels[1].plate.finish);

  House orphan = *f.model.house;
  orphan.levels.push_back(orphan.levels[0]);
  // The door's wall 7 is not in the copied storey, so its host cannot be remapped. The refusal
  // must come without a half-made storey left in the house.
  store_plan(orphan.levels[1], {fixtures::door(9, {10, 2}, {10, 3}, 7)});
  std::size_t before = orphan.levels.size();
  EXPECT_EQ(message(add_storey(orphan, f.working, true)), "Bezugswand fehlt.");
  EXPECT_EQ(orphan.levels.size(), before);
}

TEST(AddStorey, AFailedValidationLeavesTheHouseAsItWas) {
  auto f = fixtures::house_of(1, 0);
  House& h = *f.model.house;
  // The house is valid on its own, and the name clash only arises once storey 1 gets its default
  // name. The failure therefore comes from checking the enlarged house, which must then be undone.
  h.datum.names[0] = "1. OG";  // the default name of the storey to come
  ASSERT_EQ(message(validate_house(h, f.working)), "ok");
  EXPECT_EQ(message(add_storey(h, f.working, true)),
            "Jedes Geschoss braucht einen eindeutigen Namen. EG bezeichnet das Erdgeschoss.");
  EXPECT_EQ(h.levels.size(), 1u);
}

TEST(AddStorey, StoreyLimit) {
  auto f = fixtures::house_of(1, 0);
  House& h = *f.model.house;
  Floor empty = h.levels[0];
  store_plan(empty, {});
  // Exactly 512 storeys are valid. The added ones have empty plans, so neither duplicate ids nor
  // the item limit can interfere.
  h.levels.resize(512, empty);
  EXPECT_EQ(message(validate_house(h, f.working)), "ok");
  EXPECT_EQ(message(add_storey(h, f.working, false)), "Diese Fassung verarbeitet bis zu 512 Geschosse.");
  EXPECT_EQ(h.levels.size(), 512u);
}

TEST(ClearHeight, WallsFollowAndRefusalsChangeNothing) {
  auto f = fixtures::house_of(2, 0);
  House& h = *f.model.house;
  // Walls as high as the old clear height follow it, while lower ones keep their height. Three of
  // the four walls stand at 2.5 and go to 2.8, which is the returned count; the one at 2.2 stays.
  f.working[2].height = 2.2;
  auto raised = set_storey_clear_height(h, f.working, 0, 2.8);
  ASSERT_TRUE(raised);
  EXPECT_EQ(*raised, 3u);
  EXPECT_EQ(f.working[0].height, 2.8);
  EXPECT_EQ(f.working[2].height, 2.2);
  EXPECT_EQ(h.levels[0].clear, 2.8);

  Items stored = h.levels[1].plan->items;
  // At 2.45 m wall 101 is below the old clear height of 2.5, so it does not follow, and it is too
  // high for 2.4. The other three walls could follow, but the refusal must leave them alone as
  // well.
  stored[0].height = 2.45;
  store_plan(h.levels[1], stored);
  auto before = h.levels[1].plan;
  auto lowered = set_storey_clear_height(h, f.working, 1, 2.4);
  ASSERT_FALSE(lowered);
  EXPECT_EQ(lowered.error().text, "Wand 101 ist höher als die neue lichte Höhe.");
  // Comparing the plan pointers shows that the stored drawing was not even replaced by an equal
  // one.
  EXPECT_EQ(h.levels[1].plan, before);
  EXPECT_EQ(h.levels[1].clear, 2.5);
  EXPECT_EQ(set_storey_clear_height(h, f.working, 1, 120).error().text,
            "Lichte Höhe im Zeichenbereich von 0,50 bis 100 m wählen.");
  EXPECT_EQ(set_storey_clear_height(h, f.working, 2, 2.5).error().text, "Geschoss fehlt.");
}

TEST(RemoveTopStorey, TakesTheStoreyItsStairNameAndDetailsAndKeepsTheRest) {
  auto f = fixtures::house_of(3, 2);  // the top storey is active
  House& h = *f.model.house;
  h.datum.names[2] = "Dach";
  h.datum.names[1] = "OG";
  h.datum.planes.push_back({"Brüstung", 0, 0.9});
  h.stairs.push_back(stufen::Stair{.lower = 0, .start = {1, 1}, .end = {4, 1}, .width = 1, .rises = 16});
  // This stair starts on storey 1 and arrives on the storey to be removed, so it has to go with
  // it; the one from storey 0 stays.
  h.stairs.push_back(stufen::Stair{.lower = 1, .start = {1, 5}, .end = {4, 5}, .width = 1, .rises = 16});
  h.stair_log.push_back({.applied = h.stairs[0]});
  h.stair_log.push_back({.applied = h.stairs[1]});
  // A log entry counts with any of its states: here only its first one led into the removed storey.
  h.stair_log.push_back({.original = h.stairs[1], .applied = h.stairs[0]});
  // Wall details and history entries belong to items by id: 201 and 202 lie on the removed storey,
  // 101 and 102 on the one that remains.
  f.model.walls[201] = {};
  f.model.walls[101] = {};
  f.model.history.push_back({.id = 202, .wall = 202});
  f.model.history.push_back({.id = 102, .wall = 102});
  // The copy is taken after the last change to the input and before the call, so the comparison at
  // the end covers the whole book.
  const projekt::Book before = gebaeude::clone_model(f.model);

  auto r = remove_top_storey(f.working, f.model);
  ASSERT_TRUE(r) << r.error().text;
  const House& after = *r->model.house;
  ASSERT_EQ(after.levels.size(), 2u);
  EXPECT_EQ(after.active, 1u);
  ASSERT_EQ(r->items.size(), 4u);
  EXPECT_EQ(r->items[0].id, 101u);  // storey 1's drawing is the working list now
  // The drawing moved into the working list, so the stored plan must be empty; validate_house
  // refuses a house that has both.
  EXPECT_TRUE(after.levels[1].plan->items.empty());
  EXPECT_EQ(after.datum.names, (std::map<grundlage::json::usize, std::string>{{1, "OG"}}));
  EXPECT_EQ(after.datum.planes, before.house->datum.planes);
  ASSERT_EQ(after.stairs.size(), 1u);
  EXPECT_EQ(after.stairs[0].lower, 0u);
  EXPECT_EQ(after.stair_log.size(), 1u);
  EXPECT_EQ(after.roof, h.roof);
  EXPECT_EQ(r->model.walls.size(), 1u);
  EXPECT_TRUE(r->model.walls.contains(101));
  ASSERT_EQ(r->model.history.size(), 1u);
  EXPECT_EQ(r->model.history[0].id, 102u);
  EXPECT_TRUE(models_equal(f.model, before));  // the inputs stay as they were
}

TEST(RemoveTopStorey, ALowerActiveStoreyKeepsItsWorkingListAndRefusals) {
  auto f = fixtures::house_of(2, 0);
  auto r = remove_top_storey(f.working, f.model);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->model.house->active, 0u);
  EXPECT_TRUE(same_items(r->items, f.working));

  auto one = fixtures::house_of(1, 0);
  EXPECT_EQ(message(remove_top_storey(one.working, one.model)), "Das Erdgeschoss bleibt erhalten.");
  // The top storey is itself the ground storey here, and all elevations are measured from it.
  auto basement = fixtures::house_of(2, 0);
  basement.model.house->datum.ground = 1;
  EXPECT_EQ(message(remove_top_storey(basement.working, basement.model)),
            "Das Erdgeschoss gibt den Höhenbezug vor. Erst eine verbleibende Ebene als EG festlegen.");
  auto eaves = fixtures::house_of(3, 0);
  eaves.model.house->datum.planes.push_back({"Brüstung", 0, 0.9});
  // Only the plane on storey 2, the top one, blocks the removal. The plane on storey 0 comes first
  // in the list and must not be the one named.
  eaves.model.house->datum.planes.push_back({"Traufe", 2, 1.0});
  EXPECT_EQ(message(remove_top_storey(eaves.working, eaves.model)),
            "Die Bezugsebene „Traufe“ folgt diesem Geschoss. Vor dem Löschen den Bezug ändern.");
  projekt::Book none;
  EXPECT_EQ(message(remove_top_storey({}, none)), "Das Gebäudemodell fehlt.");
}

}  // namespace
