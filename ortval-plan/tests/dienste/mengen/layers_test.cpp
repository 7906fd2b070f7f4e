// The wall layer list and the cost quantities: numbering per wall, material cells and origins in the plan
// languages, totals, item order, deductions and demolition rows from a frozen existing state.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "ortval-plan/src/dienste/mengen/layers.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/dienste/mengen/plan_language.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::mengen {
namespace {

TEST(LayerSchedule, RowsNumberedPerWallWithTotals) {
  auto f = fixtures::house_of(2);
  const auto de = build_layer_schedule(f.model, f.working, in(0));
  const auto en = build_layer_schedule(f.model, f.working, in(2));
  EXPECT_EQ(de.table.title, "Schichten");
  EXPECT_EQ(en.table.title, "Layers");
  EXPECT_EQ(en.table.columns.at(4), "Depth mm");
  std::size_t pieces = 0;
  double all = 0, insulation = 0;
  for (std::size_t n = 0; n < 2; ++n)
    for (const auto& p : schichten::wall_layer_pieces(
             *gebaeude::storey_items_of(*f.model.house, f.working, n), f.model, false)) {
      ++pieces;
      all += p.volume;
      if (p.name == "Mineralwolle" || p.name == "Perimeterdämmung" || p.name == "Rand · Mineralwolle")
        insulation += p.volume;
    }
  ASSERT_EQ(de.table.rows.size(), pieces);
  ASSERT_GT(pieces, 8u);
  // Numbers run 1, 2, … within a wall and restart with the next wall.
  for (std::size_t k = 0; k < de.table.rows.size(); ++k) {
    const auto& r = de.table.rows[k];
    const bool first = k == 0 || de.table.rows[k - 1][1] != r[1];
    EXPECT_EQ(r[2], first ? "1" : std::to_string(std::stoi(de.table.rows[k - 1][2]) + 1)) << k;
    EXPECT_EQ(r[7], "Vorlage") << k;
  }
  EXPECT_EQ(de.table.rows.front()[0], "EG");
  EXPECT_EQ(de.table.rows.front()[1], "W-01");
  EXPECT_EQ(de.table.rows.back()[0], "1. OG");
  EXPECT_EQ(de.table.rows.back()[1], "W-104");
  const auto wool = std::find_if(
      en.table.rows.begin(), en.table.rows.end(), [](const auto& r) { return r[3] == "Mineral wool"; });
  ASSERT_NE(wool, en.table.rows.end());
  EXPECT_EQ((*wool)[4], "40.0");
  EXPECT_EQ((*wool)[7], "Template");
  ASSERT_EQ(de.totals.size(), 3u);
  EXPECT_EQ(de.totals[0], volume_summary_line(in(0), "Alle Wände", all));
  EXPECT_EQ(de.totals[1], volume_summary_line(in(0), "Davon Dämmung", insulation));
  EXPECT_EQ(de.totals[2].label, "Mit gespeichertem Detail");
  EXPECT_EQ(en.totals[2].value, "0.0000 m³");
  EXPECT_EQ(en.totals[0].label, "Alle Wände");  // labels stay German
}

TEST(LayerSchedule, UnlayeredWallsWithoutAHouse) {
  projekt::Book model;
  gebaeude::Items items{fixtures::wall(3, {0, 0}, {4, 0})};
  items[0].thick = 0.05;  // no template build-up adds up to it
  const auto it = build_layer_schedule(model, items, in(1));
  ASSERT_EQ(it.table.rows.size(), 1u);
  EXPECT_EQ(it.table.rows[0][0], "Pianta");
  EXPECT_EQ(it.table.rows[0][1], "W-03");
  EXPECT_EQ(it.table.rows[0][3], "Senza strati");
  EXPECT_EQ(it.table.rows[0][7], "Geometria");
  EXPECT_EQ(it.table.rows[0][6], "0,5000");  // 4 × 2.5 × 0.05
  EXPECT_EQ(it.totals[1].value, "0,0000 m³");
  EXPECT_TRUE(build_layer_schedule(model, {}, in(0)).table.rows.empty());
}

TEST(CostQuantities, GroupedItemsWithDeductions) {
  auto f = fixtures::house_of(2);
  f.working.push_back(fixtures::window(9, {2, 0}, {3.5, 0}, 1));
  const auto items = cost_quantity_items(f.working, f.model);
  ASSERT_FALSE(items.empty());
  EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return std::tuple(a.group, a.storey, a.nr) < std::tuple(b.group, b.storey, b.nr);
  }));
  const auto window = std::find_if(items.begin(), items.end(), [](const auto& q) { return q.nr == 9; });
  ASSERT_NE(window, items.end());
  EXPECT_EQ(window->key, "open/item/9");
  EXPECT_EQ(window->label, "Fenster");
  EXPECT_EQ(window->basis, "Wand 1 · 2,100 m²");
  EXPECT_EQ(window->unit, "Stk.");
  EXPECT_EQ(window->quantity, 1.0);
  EXPECT_EQ(window->group, raeume::kosten::QuantityGroup::Openings);
  EXPECT_EQ(std::prev(items.end()), window);  // no demolition without a frozen state
  std::size_t deducted = 0, edge = 0;
  for (const auto& q : items) {
    if (q.group != raeume::kosten::QuantityGroup::WallLayers) continue;
    EXPECT_EQ(q.unit, "m³");
    EXPECT_EQ(q.key.rfind("layer/item/" + std::to_string(q.nr) + "/", 0), 0u) << q.key;
    if (q.nr != 1) {
      EXPECT_TRUE(q.openings.empty()) << q.key;
    } else if (q.openings.empty()) {
      ++edge;
    } else {
      ++deducted;
      EXPECT_EQ(q.openings, (std::vector<raeume::kosten::OpeningArea>{{9, 1.5 * 1.4}}));
    }
  }
  EXPECT_EQ(deducted, 4u);  // render, insulation, masonry, plaster
  EXPECT_GT(edge, 0u);      // slab-edge layers take no openings
  // The running number tells apart the rows of one wall with the same layer and thickness.
  std::set<std::string> keys;
  for (const auto& q : items) EXPECT_TRUE(keys.insert(q.key).second) << q.key;
}

// Storeys are taken by themselves and joined: every storey's openings follow all wall layers, each storey's
// rows by number even where its list runs against the numbers, equal numbers in list order.
TEST(CostQuantities, StoreysJoinedGroupByGroupWithOpeningsByNumber) {
  auto f = fixtures::house_of(3, 1);
  f.working.push_back(fixtures::window(80, {6, 0}, {7, 0}, 101));
  f.working.push_back(fixtures::door(70, {2, 0}, {3, 0}, 101));
  f.working.push_back(fixtures::window(70, {4, 0}, {5, 0}, 101));
  const auto items = cost_quantity_items(f.working, f.model);
  std::vector<std::tuple<int, std::size_t, std::uint32_t>> keys;
  for (const auto& q : items) keys.emplace_back(int(q.group), q.storey, q.nr);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  std::set<std::size_t> layered;
  for (const auto& q : items)
    if (q.group == raeume::kosten::QuantityGroup::WallLayers) layered.insert(q.storey);
  EXPECT_EQ(layered, (std::set<std::size_t>{0, 1, 2}));
  std::vector<std::string> openings;
  for (const auto& q : items)
    if (q.storey == 1 && q.group == raeume::kosten::QuantityGroup::Openings) openings.push_back(q.label);
  EXPECT_EQ(openings, (std::vector<std::string>{"Tür", "Fenster", "Fenster"}));
}

TEST(CostQuantities, DemolitionRowsFromTheFrozenState) {
  auto f = fixtures::house_of(1);
  for (const auto& s : gebaeude::storey_snapshots(f.model, f.working, 0, 1))
    f.model.phases.push_back({s.token, s.elevation, {f.working}, s.tokens});
  // W-02 is removed and a window is broken into W-01, which stays.
  f.working.erase(f.working.begin() + 1);
  f.working.push_back(fixtures::window(7, {2, 0}, {3, 0}, 1));
  const auto rows = removal_cost_rows(f.working, f.model);
  ASSERT_EQ(rows.size(), 2u);
  const auto items = cost_quantity_items(f.working, f.model);
  std::vector<CostQuantityItem> removal;
  for (const auto& q : items)
    if (q.group == raeume::kosten::QuantityGroup::Demolition) removal.push_back(q);
  ASSERT_EQ(removal.size(), 2u);
  EXPECT_EQ(removal.back().key, "remove/" + removal.back().key.substr(7));
  bool removed = false, broken = false;
  for (const auto& q : removal) {
    EXPECT_EQ(q.basis, "Rückbau auf Wandachse");
    EXPECT_EQ(q.unit, "m³");
    EXPECT_GT(q.quantity, 0);
    if (q.label == "Wand 2 · entfernt") {
      removed = true;
      EXPECT_EQ(q.nr, 2u);
      EXPECT_NEAR(q.quantity, 10 * 2.5 * 0.24, 1e-9);
    }
    if (q.label == "Durchbruch · W1 / Nr. 7") {
      broken = true;
      EXPECT_EQ(q.nr, 1u);
    }
  }
  EXPECT_TRUE(removed);
  EXPECT_TRUE(broken);
}

}  // namespace
}  // namespace ortval::mengen
