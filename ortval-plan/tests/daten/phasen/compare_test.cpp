// The phase comparison on small fixture pairs: unchanged, moved, removed and new objects, openings broken
// in and closed, and the row order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>

#include "ortval-plan/src/daten/phasen/compare.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::phasen {
namespace {

using gebaeude::Item;
using gebaeude::StoreySnapshot;

// A wall 5 m × 2.5 m × 0.24 m from (0,0) to (5,0), token "w".
Item wall_item() {
  Item w = fixtures::wall(1, {0, 0}, {5, 0});
  w.thick = 0.24;
  return w;
}

StoreySnapshot storey(std::vector<std::pair<Item, std::string>> items, std::string token = "S0",
                      double elevation = 0) {
  StoreySnapshot s;
  s.token = std::move(token);
  s.elevation = elevation;
  for (auto& [it, t] : items) {
    s.items.push_back(it);
    s.tokens[it.id] = t;
  }
  return s;
}

Item window_item(std::uint32_t id, double x0, double x1, double sill = 0.9, double height = 1.2) {
  Item w = fixtures::window(id, {x0, 0}, {x1, 0}, 1);
  w.sill = sill;
  w.height = height;
  return w;
}

struct Brief {
  std::string action;
  std::uint8_t phase;
  std::uint32_t id;
  bool wall_work;
  friend bool operator==(const Brief&, const Brief&) = default;
};
std::ostream& operator<<(std::ostream& o, const Brief& b) {
  return o << "{" << b.action << "," << int(b.phase) << "," << b.id << "," << b.wall_work << "}";
}
std::vector<Brief> brief(const PhaseComparison& c) {
  std::vector<Brief> out;
  for (const auto& r : c.rows) out.push_back({r.action, r.phase, r.item.id, r.wall_work});
  return out;
}

TEST(PhaseComparison, AStateComparedWithItselfOnlyStays) {
  auto house = fixtures::house_of(2, 1);
  const State planned = gebaeude::storey_snapshots(house.model, house.working, 0, 2);
  const auto c = compare_phases(planned, planned);
  EXPECT_EQ(c.storeys, 2u);
  ASSERT_EQ(c.rows.size(), 8u);
  for (const auto& r : c.rows) {
    EXPECT_EQ(r.action, "bleibt");
    EXPECT_EQ(r.phase, 0);
    EXPECT_FALSE(r.wall_work);
  }
  EXPECT_EQ(c.rows[0].storey, 0u);
  EXPECT_EQ(c.rows[4].storey, 1u);
  EXPECT_NEAR(c.rows[0].volume, 10 * 2.5 * fixtures::wall(1, {0, 0}, {1, 0}).thick, 1e-12);
}

TEST(PhaseComparison, ChangedObjectsAreDemolishedAndBuiltAnew) {
  const Item w = wall_item();
  Item door = fixtures::door(2, {1, 0}, {2, 0}, 1);
  const State before = {storey({{w, "w"}, {door, "d"}})};
  struct Case {
    const char* name;
    State after;
    std::uint32_t changed;
  };
  Item moved = w;
  moved.b.x += 1e-7;
  Item swapped = w;
  std::swap(swapped.a, swapped.b);
  Item flipped = door;
  flipped.back_swing = true;
  Item nan_height = w;
  nan_height.height = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"moved", {storey({{moved, "w"}, {door, "d"}})}, 1},
      {"ends swapped", {storey({{swapped, "w"}, {door, "d"}})}, 1},
      {"back swing flipped", {storey({{w, "w"}, {flipped, "d"}})}, 2},
      {"NaN height", {storey({{nan_height, "w"}, {door, "d"}})}, 1},
      {"host replaced by another wall", {storey({{w, "w2"}, {door, "d"}})}, 0},
      {"storey elevation", {storey({{w, "w"}, {door, "d"}}, "S0", 1e-7)}, 0},
      {"other storey token", {storey({{w, "w"}, {door, "d"}}, "S1")}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rows = compare_phases(before, c.after).rows;
    for (const auto& id : {1u, 2u}) {
      std::size_t bestand = 0, rueckbau = 0, neubau = 0;
      for (const auto& r : rows) {
        if (r.item.id != id || r.wall_work) continue;
        (r.phase == 0 ? bestand : r.phase == 1 ? rueckbau : neubau)++;
      }
      const bool changed = c.changed == 0 || c.changed == id;
      EXPECT_EQ(bestand, 1u) << id;
      EXPECT_EQ(rueckbau, changed ? 1u : 0u) << id;
      EXPECT_EQ(neubau, changed ? 1u : 0u) << id;
    }
  }
}

TEST(PhaseComparison, ANewWindowBreaksIntoAnUnchangedWall) {
  const Item w = wall_item();
  const State before = {storey({{w, "w"}})};
  const State after = {storey({{w, "w"}, {window_item(2, 1.0, 2.0), "f"}})};
  const auto c = compare_phases(before, after);
  const std::vector<Brief> expected = {
      {"bleibt", 0, 1, false}, {"Durchbruch", 1, 2, true}, {"neu", 2, 2, false}};
  EXPECT_EQ(brief(c), expected);
  EXPECT_EQ(c.rows[2].volume, 0.0);
  EXPECT_NEAR(c.rows[1].volume, 0.288, 1e-12);
  EXPECT_EQ(c.rows[1].wall, 1u);
  EXPECT_EQ(c.rows[1].token, "f");
  EXPECT_NEAR(c.rows[0].volume, 5 * 2.5 * 0.24, 1e-12);  // the existing wall has no opening
}

TEST(PhaseComparison, ARemovedOpeningIsClosedAndAResizedOneGivesBothWallWorks) {
  const Item w = wall_item();
  const State with = {storey({{w, "w"}, {window_item(2, 1.0, 2.0), "f"}})};
  const State without = {storey({{w, "w"}})};
  const auto closed = compare_phases(with, without);
  const std::vector<Brief> expected = {{"bleibt", 0, 1, false},
                                       {"entfällt", 0, 2, false},
                                       {"entfernt", 1, 2, false},
                                       {"Schließung", 2, 2, true}};
  EXPECT_EQ(brief(closed), expected);
  EXPECT_NEAR(closed.rows[0].volume, (5 * 2.5 - 1.2) * 0.24, 1e-12);
  EXPECT_NEAR(closed.rows[3].volume, 0.288, 1e-12);

  // Widened to the right by 0.5 m and lowered by 0.1 m: broken-in part 0.5 × 1.3 + 1.0 × 0.1 … the rest.
  const State wider = {storey({{w, "w"}, {window_item(2, 1.0, 2.5, 0.8, 1.3), "f"}})};
  const auto resized = compare_phases(with, wider);
  double durchbruch = 0, schliessung = 0;
  for (const auto& r : resized.rows)
    if (r.wall_work) (r.action == "Durchbruch" ? durchbruch : schliessung) += r.volume;
  EXPECT_NEAR(durchbruch, (1.5 * 1.3 - 1.0 * 1.2) * 0.24, 1e-12);
  EXPECT_EQ(schliessung, 0.0);  // the old opening lies wholly inside the new one
}

TEST(PhaseComparison, TinyUncoveredAreasAndOversizedOpeningsStayQuiet) {
  const Item w = wall_item();
  const State before = {storey({{w, "w"}, {window_item(2, 1.0, 2.0), "f"}})};
  const State nudged = {storey({{w, "w"}, {window_item(2, 1.0, 2.0 + 0.5e-8, 0.9, 1.2), "f"}})};
  for (const auto& r : compare_phases(before, nudged).rows) EXPECT_FALSE(r.wall_work);

  const State crowded = {
      storey({{w, "w"}, {window_item(2, 0, 5, 0, 2.5), "f"}, {window_item(3, 0, 5, 0, 2.5), "g"}})};
  const auto c = compare_phases(crowded, crowded);
  EXPECT_EQ(c.rows[0].item.id, 1u);
  EXPECT_EQ(c.rows[0].volume, 0.0);
}

TEST(PhaseComparison, ALaterDuplicateTokenReplacesTheEarlierAndRowsSortByStoreyPhaseId) {
  Item first = wall_item();
  Item second = wall_item();
  second.id = 7;
  const State before = {storey({{first, "w"}, {second, "w"}})};
  const State after = {storey({{second, "w"}})};
  const auto c = compare_phases(before, after);
  ASSERT_EQ(c.rows.size(), 1u);
  EXPECT_EQ(c.rows[0].item.id, 7u);

  Item a = wall_item(), b = wall_item();
  a.id = 9;
  b.id = 3;
  const State two = {storey({{a, "a"}}), storey({{b, "b"}}, "S1", 3)};
  const auto moved = compare_phases(two, {storey({{a, "b"}}), storey({{b, "a"}}, "S1", 3)});
  const std::vector<std::size_t> storeys = {0, 0, 0, 1, 1, 1};
  std::vector<std::size_t> got;
  for (const auto& r : moved.rows) got.push_back(r.storey);
  EXPECT_EQ(got, storeys);
  EXPECT_EQ(moved.rows[1].phase, 1);
  EXPECT_EQ(moved.rows[2].phase, 2);
}

// Lists out of id order, items without a token, a token repeated on another storey, and a window whose host
// got another id under the same token: the comparison goes by tokens alone.
TEST(PhaseComparison, TokensDecideWhateverTheListOrderAndIds) {
  Item w1 = wall_item(), w3 = wall_item(), w5 = wall_item(), loose = wall_item();
  w3.id = 3;
  w5.id = 5;
  loose.id = 2;
  Item win = window_item(8, 1, 2);
  StoreySnapshot s0 = storey({{w3, "a"}, {w1, "b"}, {win, "f"}});
  s0.items.push_back(loose);                               // no token: left out
  const StoreySnapshot s1 = storey({{w5, "a"}}, "S1", 3);  // replaces the storey-0 object of "a"
  Item w6 = w1, win6 = win;
  w6.id = 6;
  win6.host = 6;
  const State before = {s0, s1};
  const State after = {storey({{win6, "f"}, {w6, "b"}}), storey({{w5, "a"}}, "S1", 3)};
  const auto c = compare_phases(before, after);
  std::vector<std::pair<std::size_t, std::uint32_t>> got;
  for (const auto& r : c.rows) got.push_back({r.storey, r.item.id});
  // Wall "b" moved ids (1 → 6) but not place: unchanged by token; the window keeps its host token.
  const std::vector<std::pair<std::size_t, std::uint32_t>> want = {{0, 1}, {0, 8}, {1, 5}};
  EXPECT_EQ(got, want);
  for (const auto& r : c.rows) EXPECT_EQ(r.action, "bleibt");
}

// States of different heights: a storey gone and one added give their rows on their own storeys, in
// storey order.
TEST(PhaseComparison, StoreysOnlyOneStateHas) {
  Item w1 = wall_item(), w5 = wall_item(), w9 = wall_item();
  w5.id = 5;
  w9.id = 9;
  const State before = {storey({{w1, "a"}}), storey({{w5, "b"}}, "S1", 3)};
  const State after = {storey({{w1, "a"}}), {}, storey({{w9, "c"}}, "S2", 6)};
  const auto c = compare_phases(before, after);
  EXPECT_EQ(c.storeys, 3u);
  std::vector<std::pair<std::size_t, Brief>> got;
  for (const auto& r : c.rows) got.push_back({r.storey, {r.action, r.phase, r.item.id, r.wall_work}});
  const std::vector<std::pair<std::size_t, Brief>> want = {{0, {"bleibt", 0, 1, false}},
                                                           {1, {"entfällt", 0, 5, false}},
                                                           {1, {"entfernt", 1, 5, false}},
                                                           {2, {"neu", 2, 9, false}}};
  EXPECT_EQ(got, want);
}

// A token repeated many times in a foreign list: the last of its objects stands for all, on both sides.
TEST(PhaseComparison, ATokenRepeatedManyTimesKeepsItsLastObject) {
  std::vector<std::pair<Item, std::string>> many, moved;
  for (std::uint32_t k = 1; k <= 40; ++k) {
    Item w = wall_item();
    w.id = k;
    w.a.y = w.b.y = double(k);
    many.push_back({w, "w"});
    if (k == 40) w.a.x += 1;
    moved.push_back({w, "w"});
  }
  const auto same = compare_phases({storey(many)}, {storey(many)});
  EXPECT_EQ(brief(same), (std::vector<Brief>{{"bleibt", 0, 40, false}}));
  const auto changed = compare_phases({storey(many)}, {storey(moved)});
  EXPECT_EQ(brief(changed),
            (std::vector<Brief>{
                {"geändert", 0, 40, false}, {"geändert", 1, 40, false}, {"geändert", 2, 40, false}}));
}

// Walls on two storeys, each with its own window: each wall counts only the openings of its own storey.
TEST(PhaseComparison, OpeningsStayWithTheWallOfTheirStorey) {
  Item w0 = wall_item(), w1 = wall_item();
  w1.id = 11;
  Item f0 = window_item(2, 1, 2), f1 = window_item(12, 3, 4.5, 0.5, 1.0);
  f1.host = 11;
  const State before = {storey({{w0, "w0"}, {f0, "f0"}}), storey({{w1, "w1"}, {f1, "f1"}}, "S1", 3)};
  const State after = {storey({{w0, "w0"}, {f0, "f0"}}), storey({{w1, "w1"}}, "S1", 3)};
  const auto c = compare_phases(before, after);
  ASSERT_EQ(c.rows.size(), 6u);
  EXPECT_NEAR(c.rows[0].volume, (5 * 2.5 - 1 * 1.2) * 0.24, 1e-12);  // w0 less f0
  EXPECT_EQ(c.rows[2].item.id, 11u);
  EXPECT_NEAR(c.rows[2].volume, (5 * 2.5 - 1.5 * 1.0) * 0.24, 1e-12);  // w1 less f1 only
  const PhaseRow& closing = c.rows.back();
  EXPECT_EQ(closing.action, "Schließung");
  EXPECT_EQ(closing.storey, 1u);
  EXPECT_EQ(closing.wall, 11u);
  EXPECT_NEAR(closing.volume, 1.5 * 1.0 * 0.24, 1e-12);
}

}  // namespace
}  // namespace ortval::phasen

namespace ortval::phasen {
namespace {

// A large pair, where the tokens are matched through hash lists many hundreds long: every 100th wall moved,
// every 1000th gone, a token given twice in the existing state (the later object stands for it) and one
// new wall; each object finds its own partner and the rows come in storey, phase and id order.
TEST(PhaseComparison, LargeStatesMatchEveryTokenOnce) {
  constexpr std::uint32_t per_storey = 40000;
  State existing, planned;
  for (std::size_t n = 0; n < 2; ++n) {
    StoreySnapshot a, b;
    a.token = b.token = "S" + std::to_string(n);
    for (std::uint32_t k = 1; k <= per_storey; ++k) {
      const std::uint32_t id = std::uint32_t(n) * per_storey + k;
      Item w = fixtures::wall(id, {double(k), 0}, {double(k), 1});
      const std::string token = "t" + std::to_string(id);
      a.items.push_back(w);
      a.tokens[id] = token;
      if (k % 1000 == 0) continue;
      if (k % 100 == 0) w.a.x += 0.5;
      b.items.push_back(w);
      b.tokens[id] = token;
    }
    existing.push_back(std::move(a));
    planned.push_back(std::move(b));
  }
  existing[0].tokens[2] = "t1";  // item 1 is replaced by item 2 under "t1"; "t2" exists only as planned
  Item extra = fixtures::wall(999999, {0, 5}, {3, 5});
  planned[1].items.push_back(extra);
  planned[1].tokens[extra.id] = "neu";

  const PhaseComparison c = compare_phases(existing, planned);
  std::map<std::pair<std::uint8_t, std::string>, std::size_t> counts;
  for (const PhaseRow& r : c.rows) ++counts[{r.phase, r.action}];
  auto count = [&](std::uint8_t phase, const char* action) { return counts[{phase, action}]; };
  const std::size_t stay = 2 * (per_storey - per_storey / 100) - 1;  // less item 1, replaced
  EXPECT_EQ(count(0, "bleibt"), stay - 1);                           // item 2 under "t1" differs from item 1
  EXPECT_EQ(count(0, "geändert"), 2 * (per_storey / 100 - per_storey / 1000) + 1);
  EXPECT_EQ(count(0, "entfällt"), 2 * (per_storey / 1000));
  EXPECT_EQ(count(1, "entfernt"), 2 * (per_storey / 1000));
  EXPECT_EQ(count(2, "neu"), 2u);  // the new wall and "t2"
  for (std::size_t i = 1; i < c.rows.size(); ++i) {
    const PhaseRow &p = c.rows[i - 1], &q = c.rows[i];
    ASSERT_TRUE(std::tuple(p.storey, p.phase, p.item.id) <= std::tuple(q.storey, q.phase, q.item.id)) << i;
  }
}

// The stored existing state is checked before it is kept: storey count, key form, finite values in range
// and keys that name an item of their storey.
TEST(PhaseSection, RefusesWhatCannotBeAnExistingState) {
  const auto floor = [](std::string key, double z = 0, double x = 5) {
    Item w = wall_item();
    w.b.x = x;
    return Floor{"S0", z, {{w}}, {{1, std::move(key)}}};
  };
  const std::string refused = "Der Bestand enthält ungültige Zuordnungen.";
  Floor stray = floor("w");
  stray.keys[2] = "x";
  const std::vector<std::tuple<std::string, std::vector<Floor>, std::string>> cases{
      {"plain", {floor("kab-01/x_2")}, ""},
      {"empty key", {floor("")}, refused},
      {"key begins with a dash", {floor("-w")}, refused},
      {"key with a space", {floor("w 1")}, refused},
      {"key of 128 bytes", {floor(std::string(128, 'k'))}, refused},
      {"level not finite", {floor("w", std::nan(""))}, refused},
      {"point beyond the range", {floor("w", 0, 100000.5)}, refused},
      {"key of a missing item", {stray}, refused},
      {"too many storeys", std::vector<Floor>(513, floor("w")), "Zu viele Geschosse im Bestand."},
  };
  for (const auto& [name, floors, message] : cases) {
    auto ok = check_phase_section(floors);
    EXPECT_EQ(ok ? std::string() : ok.error().text, message) << name;
  }
}

}  // namespace
}  // namespace ortval::phasen
