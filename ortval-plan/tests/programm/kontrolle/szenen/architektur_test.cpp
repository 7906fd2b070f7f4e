// The later stages of the architecture scenario without a window: the synthetic prices of the cost stage,
// the duct route of the route stage and the handover exercise with its moved door.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/programm/kontrolle/beispiel/plan_book.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/architektur.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::kontrolle {
namespace {

using raeume::kosten::Quantity;
using raeume::kosten::QuantityGroup;

// Builds one quantity row and leaves the fields not named here at their defaults. Rows count as
// wall layers unless a group is passed, and the unit follows the group: pieces for openings, cubic
// metres otherwise.
Quantity row(const char* key, std::uint32_t element, QuantityGroup group = QuantityGroup::WallLayers) {
  Quantity q;
  q.key = key;
  q.nr = element;
  q.group = group;
  q.unit = group == QuantityGroup::Openings ? "Stk." : "m³";
  return q;
}

// The priced element is that of the first row that is not an opening. In the first case the
// leading door row of element 13 is passed over, so element 4 is chosen; "c" still gets its price
// although a row of element 5 stands before it, and that row gets none. Amounts start at 88 and
// rise by 14 per priced row. A skipped row does not use up a step: "b" costs 102 with or without a
// window row before it.
TEST(ArchitectureScenario, SyntheticPricesGoToTheFirstPricedElementOnly) {
  struct Case {
    const char* name;
    std::vector<Quantity> rows;
    std::vector<std::pair<std::string, double>> prices;  // key, amount
  };
  const Case cases[] = {
      {"three layers of the first element",
       {row("door", 13, QuantityGroup::Openings), row("a", 4), row("b", 4), row("other", 5), row("c", 4)},
       {{"a", 88}, {"b", 102}, {"c", 116}}},
      {"a piece row of the same element is skipped",
       {row("a", 4), row("window", 4, QuantityGroup::Openings), row("b", 4)},
       {{"a", 88}, {"b", 102}}},
      {"only piece rows",
       {row("door", 13, QuantityGroup::Openings), row("window", 21, QuantityGroup::Openings)},
       {}},
      {"no rows", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    raeume::kosten::Costs costs;
    add_synthetic_prices(c.rows, costs);
    // The loop below looks up expected keys only, so this count is what catches a price given to a
    // wrong row.
    ASSERT_EQ(costs.rates.size(), c.prices.size());
    for (const auto& [key, amount] : c.prices) {
      SCOPED_TRACE(key);
      // Stops here on a missing key, since at() would throw instead of reporting which key is
      // absent.
      ASSERT_TRUE(costs.rates.contains(key));
      const raeume::kosten::Rate& r = costs.rates.at(key);
      EXPECT_EQ(r.unit, amount);
      EXPECT_EQ(r.currency, "EUR");
      EXPECT_EQ(r.date, "2026-12-12");
      EXPECT_EQ(r.source, "Synthetischer Übungspreis");
      EXPECT_TRUE(raeume::kosten::check_cost_rate(r));
    }
  }
}

TEST(ArchitectureScenario, TheDuctRouteIsComputedBetweenTheOutermostWalls) {
  studio::Shell shell;  // this test's own record of windows
  app::EditorState s;
  app::Items walls;
  std::uint32_t id = 0;
  // Each row is ax, ay, bx, by in metres. Four walls close a 12 by 8 outline; the fifth stands
  // free at x = 6 from y = 2.2 to 5.8, which leaves 2.2 m open at both of its ends. Ids run from 1
  // to 5 in this order.
  for (auto [ax, ay, bx, by] : std::vector<std::array<double, 4>>{
           {0, 0, 12, 0}, {12, 0, 12, 8}, {12, 8, 0, 8}, {0, 8, 0, 0}, {6, 2.2, 6, 5.8}})
    walls.push_back({{ax, ay}, {bx, by}, 0.16, 3.0, 0, ++id, 0, gebaeude::Kind::wall});
  new_project_from_items(s, walls, "Zuluft · Trassenprüfung");
  ASSERT_TRUE(route_duct_exercise(s, shell));
  const netze::NetworkDialogState& panel = *shell.project->held.networks;
  // With exactly two points, begin() and rbegin() below are different nodes: the lower key is the
  // route's start, the higher one the outlet at its end.
  ASSERT_EQ(panel.editor.network.points.size(), 2u);
  const netze::Node& outlet = panel.editor.network.points.rbegin()->second;
  EXPECT_EQ(outlet.role, netze::PointRole::terminal);
  EXPECT_EQ(outlet.load, 160);
  EXPECT_EQ(panel.editor.view, 3);
  EXPECT_EQ(panel.route.spec.start, panel.editor.network.points.begin()->first);
  EXPECT_EQ(panel.route.spec.end, outlet.id);
  EXPECT_FALSE(panel.route.variants.empty());
  EXPECT_TRUE(panel.editor.network.links.empty());  // computed variants are not yet part of the draft
}

TEST(ArchitectureScenario, TheSecondHandoverCarriesTheMovedDoorAndTheEarlierReply) {
  studio::Shell shell;  // this test's own record of windows
  app::EditorState s;
  ASSERT_TRUE(reset_scenario_house(s, shell.calls));
  run_site_handover_exercise(s, shell);
  ASSERT_TRUE(shell.project->shell.site_dialog.open);
  const baustelle::SiteDialogState& d = *shell.project->held.site;
  EXPECT_EQ(d.error, "");
  ASSERT_TRUE(d.package);
  ASSERT_TRUE(d.incoming);
  // The package shown is the second issue, while the reply belongs to the first. The single stored
  // delivery therefore has number 1, and the reply must carry that delivery's manifest and differ
  // from the package's own.
  EXPECT_EQ(d.package->index.number, 2u);
  ASSERT_EQ(s.document.model.field.deliveries.size(), 1u);
  EXPECT_EQ(s.document.model.field.deliveries[0].number, 1u);
  EXPECT_EQ(d.incoming->manifest, s.document.model.field.deliveries[0].manifest);
  EXPECT_NE(d.incoming->manifest, d.package->index.manifest);
  EXPECT_EQ(d.incoming->id, "DEMO-BAU-0001");
  EXPECT_EQ(d.status,
            "Übung · Tür 13 ist um 10 cm verschoben. Die Rückmeldung gilt für die frühere Zeichnung.");
  EXPECT_EQ(s.document.model.meta.door_mm, 950);
  EXPECT_EQ(s.document.model.references.issues.back().title, "Tür am Hof · Anschlag klären");
}

TEST(ArchitectureScenario, WithoutDoor13TheHandoverStopsAfterTheFirstIssue) {
  studio::Shell shell;  // this test's own record of windows
  app::EditorState s;
  open_example_plan_book(s, shell.parts());
  // Removing the door between opening the plan book and handing over lets the first issue go
  // through and the search for door 13 fail afterwards. When remove_if matches nothing, erase gets
  // an empty range and changes nothing.
  s.document.items.erase(
      std::remove_if(
          s.document.items.begin(), s.document.items.end(), [](const app::Item& i) { return i.id == 13; }),
      s.document.items.end());
  hand_over_twice(s, shell);
  const baustelle::SiteDialogState& d = *shell.project->held.site;
  EXPECT_EQ(d.error, "Mustertür fehlt.");
  // Neither a package nor a reply may remain in the dialog after the stop, although the first
  // issue stays recorded as one delivery and one sheet log entry.
  EXPECT_FALSE(d.package);
  EXPECT_FALSE(d.incoming);
  EXPECT_EQ(s.document.model.field.deliveries.size(), 1u);
  EXPECT_EQ(s.document.model.sheets.log.size(), 1u);  // no second issue
}

}  // namespace
}  // namespace ortval::kontrolle
