// Stair run geometry and the stair check against a two-storey house.
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using ortval::fixtures::message;
using namespace ortval;
using gebaeude::House;
using gebaeude::Kind;
using stufen::Stair;

House two_storeys() {
  House h;
  h.levels.resize(2);
  for (auto& f : h.levels) {
    f.clear = 2.5;
    f.plate = {{{-5, -5}, {10, -5}, {10, 5}, {-5, 5}}, 0.2, 0.18, 0.015, 0.06};
  }
  h.roof = {{{-5, -5}, {10, -5}, {10, 5}, {-5, 5}}, 0.2, 0, 0, 0};
  return h;
}
Stair run() {
  return Stair{0, {0, 0}, {3.0, 0}, 1.0, 16, 4, 0.05};
}
TEST(StairGeometry, GoingBoxesVoid) {
  Stair s{0, {0, 0}, {4, 0}, 1.0, 17, 4, 0.05};
  EXPECT_DOUBLE_EQ(bezug::stair_going(s), 0.25);
  EXPECT_NEAR(bezug::stair_void_area(s), 3.3, 1e-12);
  EXPECT_EQ(bezug::stair_footprint_rect(s), (bezug::Box{0, -0.5, 4, 0.5}));
  Stair zero{0, {1, 1}, {1, 1}, 1.0, 1, 0, 0};
  EXPECT_EQ(bezug::stair_direction(zero), (gebaeude::Pt{0, 0}));
  EXPECT_EQ(bezug::stair_going(zero), 0.0);
}

// A cut-out takes the covered part of each room, never more than the room has, and nothing without one.
TEST(StairGeometry, RoomCutoutDeductions) {
  auto room = [](double x0, double x1, double area) {
    raeume::DetectedRoom r;
    r.outline = {{x0, 0}, {x1, 0}, {x1, 2}, {x0, 2}};
    r.area = area;
    return r;
  };
  const std::vector<raeume::DetectedRoom> rooms{room(0, 2, 4), room(2, 4, 4), room(4, 6, 1), room(8, 9, NAN)};
  const bezug::Box cut{1, 0, 6, 1};
  const auto d = bezug::room_cutout_deductions(rooms, cut);
  ASSERT_EQ(d.size(), 4u);
  EXPECT_NEAR(d[0].deduction, 1, 1e-12);  // half its width, half its depth
  EXPECT_NEAR(d[1].deduction, 2, 1e-12);
  EXPECT_NEAR(d[2].deduction, 1, 1e-12);  // 2 m² covered, but the room has only 1 m²
  EXPECT_EQ(d[3].deduction, 0);           // outside: an unknown area does not spread
  EXPECT_EQ(d[1].room, rooms[1]);
  for (const auto& r : bezug::room_cutout_deductions(rooms, std::nullopt)) EXPECT_EQ(r.deduction, 0);
}

TEST(StairCheck, Messages) {
  House h = two_storeys();
  EXPECT_EQ(message(bezug::check_stair_in_house(run(), h, {})), "ok");
  House planless = two_storeys();
  planless.levels[1].plan.reset();
  EXPECT_EQ(message(bezug::check_stair_in_house(run(), planless, {})), "ok");
  EXPECT_FALSE(bezug::stair_meets_wall(run(), planless, {}));
  Stair top = run();
  top.lower = 1;
  EXPECT_EQ(message(bezug::check_stair_in_house(top, h, {})), "Für den Austritt fehlt die nächste Ebene.");
  // A stored storey number at the top of its range must not wrap round to the ground storey.
  top.lower = std::numeric_limits<std::size_t>::max();
  EXPECT_EQ(message(bezug::check_stair_in_house(top, h, {})), "Für den Austritt fehlt die nächste Ebene.");
  EXPECT_FALSE(bezug::stair_meets_wall(top, h, {}));
  const char* dir = "Laufrichtung, Breite, Länge und Stufenzahl prüfen. Nur achsparallele Läufe möglich.";
  Stair bad[] = {run(), run(), run(), run(), run(), run()};
  bad[0].rises = 2;
  bad[1].width = 0.39;
  bad[2].covered = 15;
  bad[3].end = {2, 2};
  bad[4].margin = 0.41;
  bad[5].covered = std::numeric_limits<std::size_t>::max();  // a stored count must not wrap round
  for (const Stair& s : bad) EXPECT_EQ(message(bezug::check_stair_in_house(s, h, {})), dir);
  Stair low = run();
  low.covered = 14;
  h.levels[1].plate.slab = 0.2;
  EXPECT_EQ(message(bezug::check_stair_in_house(low, h, {})),
            "Die Decke schneidet die Stufen. Öffnung verlängern.");

  gebaeude::Item wall{.a = {1, -2}, .b = {1, 2}, .thick = 0.2, .height = 2.5, .id = 7, .kind = Kind::wall};
  EXPECT_EQ(message(bezug::check_stair_in_house(run(), h, {wall})), "EG · Lauf überschneidet Wand 7.");
  h.levels[1].plan = std::make_shared<const gebaeude::Doc>(gebaeude::Doc{{wall}});
  EXPECT_EQ(message(bezug::check_stair_in_house(run(), h, {})), "1. OG · Öffnung überschneidet Wand 7.");
  // A face exactly on the box edge does not overlap.
  gebaeude::Item beside{
      .a = {0, 0.6}, .b = {3, 0.6}, .thick = 0.2, .height = 2.5, .id = 8, .kind = Kind::wall};
  EXPECT_EQ(bezug::first_wall_in_box({beside}, {0, -0.5}, {3, 0.5}), nullptr);
  Stair outside = run();
  outside.start = {8, 0};
  outside.end = {11, 0};
  EXPECT_EQ(message(bezug::check_stair_in_house(outside, two_storeys(), {})),
            "EG · Treppenlauf liegt außerhalb oder am Rand der Platte.");
}

// The house-wide rules: counts, one run per storey pair, and a run clear of the opening it stands under.
// The run from storey 0 leaves its opening from x 0.8 to 3.0.
TEST(StairCheck, HouseRules) {
  auto storeys = [](std::size_t n) {
    House h = two_storeys();
    h.levels.resize(n, h.levels[0]);
    return h;
  };
  auto on = [](std::size_t lower, double x) { return Stair{lower, {x, 0}, {x + 3, 0}, 1.0, 16, 4, 0.05}; };
  const char* too_many = "Zu viele Treppen oder Änderungen.";
  const char* overlaps = "Der Treppenlauf überlagert die darunterliegende Öffnung.";
  const char* one_run = "Nur ein Lauf je Geschosspaar möglich.";
  struct Case {
    const char* name;
    std::size_t storeys;
    std::vector<Stair> stairs;
    std::size_t log;
    std::string expected;
  };
  const Case cases[] = {
      {"touching the opening", 3, {on(0, 0), on(1, 3.0)}, 0, "ok"},
      {"1 mm into the opening", 3, {on(0, 0), on(1, 2.999)}, 0, overlaps},
      {"two runs on one pair", 3, {on(0, 0), on(0, -4.5)}, 0, one_run},
      {"as many stairs as storeys", 2, {on(0, 0), on(0, -4.5)}, 0, too_many},
      {"101 log entries", 2, {on(0, 0)}, 101, too_many},
      {"100 log entries", 2, {on(0, 0)}, 100, "ok"},
      // The second run from storey 0 lies under the run of storey 1, but only the first counts there.
      {"only the first arriving run", 4, {on(0, 0), on(1, 3.0), on(0, 3.2)}, 0, one_run},
  };
  for (const Case& c : cases) {
    House h = storeys(c.storeys);
    h.stairs = c.stairs;
    h.stair_log.resize(c.log);
    EXPECT_EQ(message(bezug::check_house_stairs(h, {})), c.expected) << c.name;
  }
}

}  // namespace

namespace {

TEST(StoreyStair, OneStairPerStoreyInStoreyOrder) {
  ortval::gebaeude::House h;
  auto stair = [](std::size_t lower, double width) {
    ortval::stufen::Stair s;
    s.lower = lower;
    s.width = width;
    return s;
  };
  h.stairs = {stair(0, 1.0), stair(3, 1.0)};
  h.stairs = ortval::bezug::set_storey_stair(h, 2, stair(2, 1.1));
  ASSERT_EQ(h.stairs.size(), 3u);
  EXPECT_EQ(h.stairs[1].lower, 2u);
  h.stairs = ortval::bezug::set_storey_stair(h, 2, stair(2, 1.2));
  ASSERT_EQ(h.stairs.size(), 3u);
  EXPECT_EQ(h.stairs[1].width, 1.2);
  h.stairs = ortval::bezug::set_storey_stair(h, 0, std::nullopt);
  ASSERT_EQ(h.stairs.size(), 2u);
  EXPECT_EQ(h.stairs[0].lower, 2u);
}

TEST(StoreyStair, TheLogKeepsTheNewestHundredEntries) {
  ortval::gebaeude::House h;
  for (int k = 0; k < 101; ++k) {
    ortval::stufen::Log entry;
    entry.task = std::to_string(k);
    ortval::bezug::append_stair_log(h, entry);
  }
  ASSERT_EQ(h.stair_log.size(), 100u);
  EXPECT_EQ(h.stair_log.front().task, "1");
  EXPECT_EQ(h.stair_log.back().task, "100");
}

}  // namespace
