// Cost positions, plan contents, wall consequence records and their change flags.
#include <gtest/gtest.h>

#include "ortval-plan/src/modell/ebenen/schichten/folgen/consequences.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/folgen/plans.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::schichten {
namespace {

using raeume::kosten::Rate;

// The threshold is an opening area in m². Openings below it are measured over and larger ones
// deducted, so with 2.5 an opening of 2 m² is still billed as wall and one of 3 m² is not.
Rate priced(double unit, double threshold) {
  return Rate{unit, "EUR", "2026-01-15", "Angebot", threshold};
}

// ---- cost positions

TEST(WallCostPositions, BillingByThreshold) {
  // The table bills one 200 mm layer of 6 m², that is 1.2 m³. Under a threshold of 2.5 the 2 m²
  // opening is put back at 2 × 0.2 = 0.4 m³ and the 3 m² one stays deducted, which gives 1.6 m³
  // and 1.6 × 80 = 128. The slab edge row has the same openings but bills its plain 1.2 m³.
  struct Row {
    const char* name;
    std::vector<double> opening_areas;  // doors 1 m wide
    bool edge;
    double unit;
    double billed;
    std::optional<double> charge;
  };
  const Row rows[] = {
      {"no openings", {}, false, 80, 1.2, 96.0},
      {"small opening measured over, large deducted", {2, 3}, false, 80, 1.6, 128.0},
      {"slab edge takes no openings", {2, 3}, true, 80, 1.2, 96.0},
      {"charge to whole cents", {}, false, 19.999 / 1.2, 1.2, 20.0},
  };
  for (const Row& r : rows) {
    projekt::Book m;
    std::vector<Item> doors;
    for (std::size_t k = 0; k < r.opening_areas.size(); ++k) {
      Item d = fixtures::door(static_cast<std::uint32_t>(10 + k), {2.0 * k, 0}, {2.0 * k + 1, 0}, 1);
      d.height = r.opening_areas[k];
      doors.push_back(d);
    }
    std::vector<const Item*> openings;
    // The pointers are taken in a second loop, once doors has stopped growing; a later push_back
    // could reallocate the vector and leave them dangling.
    for (const Item& d : doors) openings.push_back(&d);
    LayerRow row{"Mauerwerk", 200, 6, 1.2, 1, SlabEdgeState::none, false, r.edge};
    const std::string key = "layer/item/1/Mauerwerk/200.000/1";
    m.costs.rates[key] = priced(r.unit, 2.5);
    auto ps = build_wall_cost_positions(m, openings, {row});
    ASSERT_EQ(ps.size(), openings.size() + 1) << r.name;
    // The openings come first, in the order given, and the layer follows them, so its position is
    // the last one.
    const Position& p = ps.back();
    EXPECT_EQ(p.key, key) << r.name;
    EXPECT_NEAR(p.billed, r.billed, 1e-12) << r.name;
    // The charge is rounded to cents, 19.999 becoming 20.00, so it can be compared exactly while
    // the billed volume needs a tolerance.
    EXPECT_EQ(p.charge, r.charge) << r.name;
    EXPECT_EQ(p.edge, r.edge) << r.name;
    EXPECT_EQ(p.area, 6.0);
    // An opening is billed as one piece whatever its area, which is only carried along.
    for (std::size_t k = 0; k < openings.size(); ++k) {
      EXPECT_EQ(ps[k].key, "open/item/" + std::to_string(10 + k));
      EXPECT_EQ(ps[k].label, "Tür");
      EXPECT_EQ(ps[k].billed, 1.0);
      EXPECT_TRUE(ps[k].opening);
      EXPECT_EQ(ps[k].area, r.opening_areas[k]);
    }
  }
}

TEST(WallCostPositions, RunningNumbersAndSystemLabels) {
  projekt::Book m;
  LayerRow a{"Stahlständer", 100, 1, 0.1, 1, SlabEdgeState::none, true, false};
  // Two equal rows would share a key, and with it a rate; the running number at the end keeps them
  // apart.
  auto ps = build_wall_cost_positions(m, {}, {a, a});
  EXPECT_EQ(ps[0].key, "layer/item/1/Stahlständer/100.000/1");
  EXPECT_EQ(ps[1].key, "layer/item/1/Stahlständer/100.000/2");
  EXPECT_EQ(ps[0].label, "Stahlständer · Systemvolumen");
}

// The key keeps three decimals; the text shows the thickness as written, without metre-to-mm noise.
TEST(WallCostPositions, LayerTextShowsThePlainThickness) {
  projekt::Book m;
  const struct {
    double mm;
    bool detail;
    const char* basis;
    const char* key;
  } cases[] = {{175, false, "175 mm · 12,345 m² · Entwurf", "layer/item/1/Mauerwerk/175.000/1"},
               {100, true, "100 mm · 12,345 m² · Detail", "layer/item/1/Mauerwerk/100.000/1"},
               {12.5, false, "12,5 mm · 12,345 m² · Entwurf", "layer/item/1/Mauerwerk/12.500/1"},
               {0.115 * 1000, false, "115 mm · 12,345 m² · Entwurf", "layer/item/1/Mauerwerk/115.000/1"}};
  for (const auto& c : cases) {
    LayerRow row{"Mauerwerk", c.mm, 12.345, 1, 1, SlabEdgeState::none, c.detail, false};
    // A new counter per case lets the running number start at 1 each time.
    RowNumbers numbers;
    const auto part = layer_cost_part(m, row, {}, numbers);
    EXPECT_EQ(part.basis, c.basis);
    EXPECT_EQ(part.key, c.key);
  }
}

TEST(WallCostPositions, CurrentRatesAndRepricing) {
  projekt::Book m;
  LayerRow row{"Mauerwerk", 200, 6, 1.2, 1, SlabEdgeState::none, false, false};
  // The position holds its own copy of the rate, and being current means that this copy matches
  // the book. With no rate stored the charge stays empty, yet the position is current, as the book
  // has nothing newer.
  Position p = build_wall_cost_positions(m, {}, {row})[0];
  EXPECT_EQ(p.rate.currency, "EUR");
  EXPECT_EQ(p.rate.threshold, 0.0);
  EXPECT_FALSE(p.charge);
  EXPECT_TRUE(raeume::kosten::cost_rate_is_current(p, m.costs));
  // Storing a rate does not reach a position already built. It goes stale until
  // reprice_cost_position is called, which gives 1.2 × 80 = 96.
  m.costs.rates[p.key] = priced(80, 2.5);
  EXPECT_FALSE(raeume::kosten::cost_rate_is_current(p, m.costs));
  raeume::kosten::reprice_cost_position(p, m.costs, {});
  EXPECT_TRUE(raeume::kosten::cost_rate_is_current(p, m.costs));
  EXPECT_EQ(p.charge, 96.0);
  // A new date alone makes the copy stale, even at the same unit price.
  m.costs.rates[p.key].date = "2026-02-01";
  EXPECT_FALSE(raeume::kosten::cost_rate_is_current(p, m.costs));
  // The opening areas come from the caller: 2.0 m² lies under the threshold of 2.5, so 2.0 × 0.2
  // is added and 1.2 becomes 1.6.
  raeume::kosten::reprice_cost_position(p, m.costs, {{3, 2.0}});
  EXPECT_EQ(p.rate.date, "2026-02-01");
  EXPECT_NEAR(p.billed, 1.6, 1e-12);
}

// ---- plan contents

planbuch::View view(planbuch::Source s, std::string token) {
  planbuch::View v;
  v.source = s;
  v.token = std::move(token);
  return v;
}

// The sheet mixes hits with near misses. Slot 1 is the plan of another storey, slot 2 the right
// plan with a token that does not match, and slot 6 the detail of a window that is not among the
// openings passed. That leaves the plan, the section, the elevation and the detail of window 5 in
// slots 0, 3, 4 and 5.
TEST(WallPlanContents, ViewsThatShowTheWall) {
  using planbuch::Source;
  projekt::Book m;
  EXPECT_TRUE(list_wall_plan_contents(m, 0, 1, {}).empty());
  planbuch::Sheet sheet{"A-01",
                        "Grundrisse",
                        "b",
                        0,
                        {view(Source::plan_of(0), "0"),
                         view(Source::plan_of(1), "1"),
                         view(Source::plan_of(0), "x"),
                         view(Source::section_of(0), "0"),
                         view(Source::elevation_of(2), ""),
                         view(Source::detail_of(5, 1), "5"),
                         view(Source::detail_of(9, 1), "9")}};
  // The cover sheet in front moves the tested sheet to index 1, so the page check cannot be met by
  // a value left at zero.
  m.sheets.pages = {planbuch::Sheet{"A-00", "Deckblatt", "", 0, {}}, sheet};
  Item win = fixtures::window(5, {1, 0}, {2, 0}, 1);
  const std::vector<const Item*> openings{&win};
  auto list = list_wall_plan_contents(m, 0, 1, openings);
  ASSERT_EQ(list.size(), 4u);
  const std::uint64_t slots[] = {0, 3, 4, 5};
  const bool direct[] = {true, false, false, true};
  const char* labels[] = {"Grundriss  ·  Erdgeschoss",
                          "Schnitt A–A  ·  Erdgeschoss",
                          "Ansicht  ·  Nord",
                          "D02  Laibung  ·  F-05"};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(list[k].page, 1u);
    EXPECT_EQ(list[k].slot, slots[k]);
    EXPECT_EQ(list[k].direct, direct[k]);
    EXPECT_EQ(list[k].label, labels[k]);
    EXPECT_EQ(list[k].nr, "A-01");
    EXPECT_EQ(list[k].index, "b");
    EXPECT_EQ(list[k].layout.size(), 64u);
  }
  EXPECT_EQ(list[3].id, 5u);
  EXPECT_FALSE(list[0].id);

  // A build-up stored for window 5 changes the layout of its detail entry; the plan, section and
  // elevation entries have to stay equal.
  m.windows[5] = detail::Spec{};
  auto again = list_wall_plan_contents(m, 0, 1, openings);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(again[k], list[k]) << k;
  EXPECT_NE(again[3].layout, list[3].layout);

  // The labels follow the plan language, so switching it is a change of the listed views.
  m.meta.lang = 2;
  auto english = list_wall_plan_contents(m, 0, 1, openings);
  EXPECT_EQ(english[0].label, "Floor plan  ·  Ground floor");
  EXPECT_NE(english[0], again[0]);
  m.meta.lang = 0;

  // A slot is a position in the page's view list and no lasting id: with the first view gone, the
  // section moves from slot 3 to 2 and becomes the first hit.
  m.sheets.pages[1].views.erase(m.sheets.pages[1].views.begin());
  auto shifted = list_wall_plan_contents(m, 0, 1, openings);
  ASSERT_EQ(shifted.size(), 3u);
  EXPECT_EQ(shifted[0].slot, 2u);
}

// ---- consequence records and change flags

struct Evaluation {
  // These are the inputs of one wall evaluation. A test copies the struct, alters one input in the
  // copy and calls run() again; the sealed results travel with the copy and serve as its baseline.
  projekt::Book model;
  Items items;
  std::string storey_name = "EG";
  ConsequenceScope scope;
  std::vector<WallConsequenceRecord> run() {
    std::vector<WallConsequenceRecord> out;
    std::set<std::string> seen;
    bool overflow = false;
    wall_consequence_records({items, model, 0, "0", storey_name, 0.0, scope, out, seen, overflow});
    return out;
  }
  // Confirms the current states.
  void seal() {
    // run() has finished before the first result is written, so no wall is compared with a state
    // confirmed in the same pass.
    for (auto& r : run()) model.results[r.key] = analyse::folgen::seal_wall_state(*r.state);
  }
};

Evaluation wall_with_window() {
  Evaluation e;
  // The window reaches 0.6 m past the end of the 4 m wall, yet its full width is deducted: 1.2 ×
  // 1.3 = 1.56 m² from 4 × 2.5 = 10 m² leaves 8.44.
  e.items = {fixtures::wall(1, {0, 0}, {4, 0}), fixtures::window(2, {3.4, 0}, {4.6, 0}, 1)};
  e.items[1].height = 1.3;
  // The key names the 175 mm of the masonry layer, not the thickness of the whole wall.
  e.model.costs.rates["layer/item/1/Mauerwerk/175.000/1"] = priced(80, 2.5);
  return e;
}

TEST(WallConsequences, AreasAndScope) {
  auto e = wall_with_window();
  auto recs = e.run();
  ASSERT_EQ(recs.size(), 1u);
  const State& s = *recs[0].state;
  EXPECT_EQ(s.gross, 10.0);
  EXPECT_NEAR(s.deductions, 1.56, 1e-12);
  EXPECT_NEAR(s.net, 8.44, 1e-12);
  EXPECT_EQ(s.method, 1);
  EXPECT_EQ(s.wall, "item/1");
  // Without a confirmed state there is nothing to reuse or compare with, so the record is fresh,
  // has no baseline and leaves its change flags at 0.
  EXPECT_TRUE(recs[0].fresh);
  EXPECT_FALSE(recs[0].baseline);
  EXPECT_EQ(recs[0].geometry + recs[0].area + recs[0].context, 0);
  EXPECT_EQ(s.shape.holes.at(0).range, (std::array<double, 2>{3.4, 4.6}));
  EXPECT_EQ(s.prices.front().key, "open/item/2");
  // A scope selects by token, and a wall it does not name gives no record at all.
  e.scope = {ConsequenceScope::Kind::wall, "item/7"};
  EXPECT_TRUE(e.run().empty());
  e.scope = {ConsequenceScope::Kind::wall, "item/1"};
  EXPECT_EQ(e.run().size(), 1u);
}

TEST(WallConsequences, ReuseRepricingAndFlags) {
  auto e = wall_with_window();
  e.seal();
  auto same = e.run();
  ASSERT_EQ(same.size(), 1u);
  EXPECT_FALSE(same[0].fresh);
  EXPECT_FALSE(same[0].repriced);
  EXPECT_TRUE(same[0].baseline);
  EXPECT_EQ(*same[0].state, same[0].baseline->data);

  // A new price must not cost a new evaluation of the wall: the confirmed state is reused, the
  // positions are priced again, and price and cost are flagged while quantity and geometry stay 0.
  e.model.costs.rates["layer/item/1/Mauerwerk/175.000/1"].unit = 90;
  auto repriced = e.run();
  EXPECT_FALSE(repriced[0].fresh);
  EXPECT_TRUE(repriced[0].repriced);
  EXPECT_EQ(repriced[0].price, 1);
  EXPECT_EQ(repriced[0].cost, 1);
  EXPECT_EQ(repriced[0].quantity, 0);
  EXPECT_EQ(repriced[0].geometry, 0);

  // This copy and the next still carry the unit price of 90 against a baseline sealed at 80, so
  // their checks keep to geometry, openings, context and plan.
  auto moved = e;
  moved.items[1].a.x += 0.001;
  auto m = moved.run();
  EXPECT_TRUE(m[0].fresh);
  EXPECT_EQ(m[0].geometry, 1);
  EXPECT_EQ(m[0].changed_openings, (std::vector<std::uint32_t>{2}));

  auto renamed = e;
  // The storey name belongs to the context; a rename leaves geometry and plan unflagged.
  renamed.storey_name = "Erdgeschoss";
  auto r = renamed.run();
  EXPECT_EQ(r[0].context, 1);
  EXPECT_EQ(r[0].geometry, 0);
  EXPECT_EQ(r[0].plan, 0);
}

TEST(WallConsequences, NewWindowAndStaleMethod) {
  auto e = wall_with_window();
  e.seal();
  e.items.push_back(fixtures::window(3, {1, 0}, {2, 0}, 1));
  // Index 1 is window 2. Both windows are reported, since one is missing from the current state
  // and the other from the confirmed one. With the fixture height of 1.4 m the deduction goes from
  // 1.56 to 1.4 m², hence the area flag.
  e.items.erase(e.items.begin() + 1);
  auto r = e.run();
  EXPECT_EQ(r[0].changed_openings, (std::vector<std::uint32_t>{2, 3}));
  EXPECT_EQ(r[0].area, 1);
  EXPECT_EQ(r[0].quantity, 1);

  auto old = wall_with_window();
  old.seal();
  auto state = old.model.results.at("item/1")->data;
  // The wall itself is unchanged, but a state recorded with method 0 must not be reused where the
  // evaluation records method 1. Sealing again after the edit leaves the method as the one
  // difference.
  state.method = 0;
  old.model.results["item/1"] = analyse::folgen::seal_wall_state(state);
  EXPECT_TRUE(old.run()[0].fresh);
}

TEST(WallConsequences, OverflowBeyondSixteenThousandWalls) {
  projekt::Book m;
  Items items;
  for (std::uint32_t k = 0; k < 16001; ++k)
    items.push_back(fixtures::wall(k + 1, {0, 1.0 * k}, {1, 1.0 * k}));
  auto r = collect_wall_consequences(m, items, {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "Über 16.000 Wände. Bitte ein Geschoss oder einen Gebäudeteil prüfen.");
  items.pop_back();
  auto ok = collect_wall_consequences(m, items, {});
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->size(), 16000u);
  // The list now holds 16,002 walls and the call still succeeds, because the limit counts the
  // walls within the scope and not the length of the list.
  items.push_back(fixtures::wall(20000, {5, 0}, {6, 0}));
  items.push_back(fixtures::wall(20001, {5, 2}, {6, 2}));
  EXPECT_TRUE(collect_wall_consequences(m, items, {ConsequenceScope::Kind::wall, "item/20000"}));
}

}  // namespace
}  // namespace ortval::schichten

namespace ortval::schichten {
namespace {

// A two-storey house whose walls are all confirmed as they are.
fixtures::HouseFixture confirmed_house() {
  // The fixture gives walls 1 to 4 on storey 0, held in working, and 101 to 104 on storey 1. The
  // door hangs on wall 1 and the line is no wall, so neither adds a result to the eight.
  auto f = fixtures::house_of(2);
  f.working.push_back(fixtures::door(9, {2, 0}, {3, 0}, 1));
  f.working.push_back(Item{.a = {1, 1}, .b = {2, 2}, .id = 50, .kind = gebaeude::Kind::line});
  auto recs = collect_wall_consequences(f.model, f.working, {});
  std::vector<State> states;
  for (auto& r : *recs) states.push_back(*r.state);
  analyse::folgen::seal_wall_states(f.model.results, std::move(states));
  return f;
}

std::string storey_token(const projekt::Book& m, std::size_t n) {
  return identitaet::identity_token_u64(m.identities, "storey", n);
}

std::vector<std::uint32_t> ids(const WallStateSet& set) {
  // An entry for a wall that is gone has no current state, so its id comes from the confirmed one.
  std::vector<std::uint32_t> out;
  for (const auto& e : set.entries)
    out.push_back(e.current ? e.current->shape.wall.id : e.confirmed->data.shape.wall.id);
  return out;
}

TEST(WallStates, ChangedFirstRemovedAndMovedWalls) {
  auto f = confirmed_house();
  ASSERT_EQ(f.model.results.size(), 8u);
  auto same = collect_wall_states(f.working, f.model, {});
  ASSERT_TRUE(same);
  EXPECT_EQ(ids(*same), (std::vector<std::uint32_t>{1, 2, 3, 4, 101, 102, 103, 104}));
  for (const auto& e : same->entries) EXPECT_FALSE(e.changed()) << e.token;
  // A storey without a name of its own is named in the project's language.
  projekt::Book english = gebaeude::clone_model(f.model);
  english.meta.lang = 2;
  auto named = collect_wall_states(f.working, english, {});
  ASSERT_TRUE(named);
  EXPECT_EQ(named->entries.front().current->at.name, "Ground floor");
  EXPECT_EQ(named->entries.back().current->at.name, "Level 1");

  // Wall 3 gets taller, wall 102 is gone from storey 1, so its neighbours 101 and 103 lose a joint.
  f.working[2].height = 2.7;
  // The edit is made on a copy of the upper storey's items, where index 1 is wall 102, and takes
  // effect once store_plan writes it back.
  Items upper = *gebaeude::storey_items_of(*f.model.house, f.working, 1);
  upper.erase(upper.begin() + 1);
  gebaeude::store_plan(f.model.house->levels[1], upper);
  auto set = collect_wall_states(f.working, f.model, {});
  ASSERT_TRUE(set);
  EXPECT_EQ(ids(*set), (std::vector<std::uint32_t>{3, 101, 102, 103, 1, 2, 4, 104}));
  EXPECT_TRUE(set->entries[0].current && set->entries[0].confirmed);
  EXPECT_FALSE(set->entries[0].differences.empty());
  // A removed wall has nothing current to compare, so its differences are empty. Whoever looks for
  // changes has to ask changed() and not the differences alone.
  EXPECT_FALSE(set->entries[2].current);
  EXPECT_TRUE(set->entries[2].differences.empty());
  EXPECT_TRUE(set->entries[2].changed());

  // Wall 4 moves up a storey: not gone from storey 0, reported on storey 1.
  Items moved_up = upper;
  // Wall 4 has to be copied into the upper storey before it is erased from working below.
  moved_up.push_back(f.working[3]);
  gebaeude::store_plan(f.model.house->levels[1], moved_up);
  f.working.erase(f.working.begin() + 3);
  auto lower =
      collect_wall_states(f.working, f.model, {ConsequenceScope::Kind::storey, storey_token(f.model, 0)});
  ASSERT_TRUE(lower);
  EXPECT_EQ(ids(*lower), (std::vector<std::uint32_t>{1, 3, 2}));  // 1 and 3 lost their joint with 4
  auto top =
      collect_wall_states(f.working, f.model, {ConsequenceScope::Kind::storey, storey_token(f.model, 1)});
  ASSERT_TRUE(top);
  // Wall 102 has an entry without a current state, so that must be tested before the id is read.
  const auto four = std::find_if(top->entries.begin(), top->entries.end(), [](const WallStateEntry& e) {
    return e.current && e.current->shape.wall.id == 4;
  });
  ASSERT_NE(four, top->entries.end());
  EXPECT_TRUE(four->confirmed);
  EXPECT_TRUE(four->changed());

  // Confirmed states without a building part never match a part scope.
  auto part = collect_wall_states(f.working, f.model, {ConsequenceScope::Kind::part, "haus"});
  ASSERT_TRUE(part);
  EXPECT_TRUE(part->entries.empty());
}

TEST(WallStates, ConsequenceCaptionFollowsTheHostWall) {
  auto f = confirmed_house();
  // Asking for door 9 answers for its host, wall 1: the caption is the plain one while that wall
  // matches its confirmed state and gains "prüfen" once it differs.
  ConsequenceMemo memo;
  EXPECT_STREQ(consequence_label(f.model, f.working, memo, 9), "Änderungsfolgen");
  EXPECT_EQ(memo.state, 0);
  f.working[0].height = 2.8;  // the door's host
  EXPECT_STREQ(consequence_label(f.model, f.working, memo, 9), "Änderungsfolgen")
      << "the memo stands until emptied";
  memo = {};
  EXPECT_STREQ(consequence_label(f.model, f.working, memo, 9), "Änderungsfolgen prüfen");
  EXPECT_STREQ(consequence_label(f.model, f.working, memo, 1), "Änderungsfolgen prüfen");
  ConsequenceMemo fresh;
  EXPECT_STREQ(consequence_label(f.model, f.working, fresh, 50), "Änderungsfolgen");  // a line
  EXPECT_STREQ(consequence_label(f.model, f.working, fresh, 2), "Änderungsfolgen");
  // A book without confirmed states has nothing to check against, so even the raised wall 1 keeps
  // the plain caption.
  projekt::Book empty;
  EXPECT_STREQ(consequence_label(empty, f.working, fresh, 1), "Änderungsfolgen");
}

}  // namespace
}  // namespace ortval::schichten
