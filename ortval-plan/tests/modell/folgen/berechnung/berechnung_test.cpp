// The consequences comparison of a project as the user meets it: first check, confirmed and unchanged,
// a moved window, a changed rate, and a confirmed wall that was deleted.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/folgen/berechnung/berechnung.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using folgen::compute_wall_consequences;

// Follows two walls through the comparison of their computed state with the state sealed in the
// model. statuses runs the computation and flattens each row to its key and status, keeping the
// row order, which the tests rely on. The test seals both walls once and then edits copies of the
// items or the model, so every later comparison is against the same sealed results. A failed
// computation is reported as a test failure and yields an empty list.
std::vector<std::string> statuses(const gebaeude::Items& items, const projekt::Book& model,
                                  folgen::ConsequenceScope scope = {}) {
  auto rows = compute_wall_consequences(items, model, scope);
  EXPECT_TRUE(rows) << (rows ? "" : rows.error().text);
  std::vector<std::string> out;
  if (rows)
    for (const auto& r : *rows) out.push_back(r.key + " " + folgen::consequence_status(r));
  return out;
}

TEST(WallConsequenceRows, StatusThroughConfirmationAndEdits) {
  projekt::Book model;
  // The edits below go by position: 0 is wall 1, 1 is wall 5, 2 is the window. The window runs
  // from 3.4 to 4.6 on a wall ending at 4, so only 0.6 m of it lies inside.
  gebaeude::Items items{fixtures::wall(1, {0, 0}, {4, 0}),
                        fixtures::wall(5, {0, 3}, {4, 3}),
                        fixtures::window(2, {3.4, 0}, {4.6, 0}, 1)};
  model.costs.rates["layer/item/1/Mauerwerk/175.000/1"] =
      raeume::kosten::Rate{80, "EUR", "2026-01-15", "Angebot", 2.5};
  EXPECT_EQ(statuses(items, model), (std::vector<std::string>{"item/1 Erstprüfung", "item/5 Erstprüfung"}));

  auto rows = *compute_wall_consequences(items, model, {});
  EXPECT_EQ(folgen::count_consequences(rows), (folgen::ConsequenceCounts{2, 2, 0}));
  // Storing the sealed state under the row's own key is what turns the first check into a
  // comparison.
  for (const auto& r : rows) model.results[r.key] = analyse::folgen::seal_wall_state(*r.current);
  EXPECT_EQ(statuses(items, model), (std::vector<std::string>{"item/1 Unverändert", "item/5 Unverändert"}));
  EXPECT_EQ(folgen::count_consequences(*compute_wall_consequences(items, model, {})),
            (folgen::ConsequenceCounts{0, 0, 2}));

  auto moved = items;
  // The window now spans 2.9 to 4.1, so 1.1 m instead of 0.6 m cuts the wall.
  moved[2].a.x -= 0.5;  // more of the window inside its wall: less masonry
  moved[2].b.x -= 0.5;
  moved[1].a.y += 0.5;  // the other wall shifted parallel: same figures, new place
  moved[1].b.y += 0.5;
  EXPECT_EQ(statuses(moved, model),
            (std::vector<std::string>{"item/1 Menge geändert", "item/5 Geometrie geändert"}));
  moved[2] = items[2];
  // With the window back in place only wall 5 differs, and its row moves ahead of wall 1.
  EXPECT_EQ(statuses(moved, model),
            (std::vector<std::string>{"item/5 Geometrie geändert", "item/1 Unverändert"}));
  auto repriced = model;
  // The key names item/1, so only that wall is repriced and only the first row is checked.
  repriced.costs.rates["layer/item/1/Mauerwerk/175.000/1"].unit = 90;
  EXPECT_EQ(statuses(items, repriced)[0], "item/1 Preis geändert");

  // Wall 5 is gone from the items but its sealed result stays in the model, which is where its row
  // comes from.
  const gebaeude::Items without_five{items[0], items[2]};
  // Changed entries come first.
  EXPECT_EQ(statuses(without_five, model),
            (std::vector<std::string>{"item/5 Entfernt", "item/1 Unverändert"}));
  // A scope can still name a wall that no longer exists.
  EXPECT_EQ(statuses(without_five, model, {folgen::ScopeKind::Wall, "item/5"}),
            (std::vector<std::string>{"item/5 Entfernt"}));
  EXPECT_EQ(folgen::scope_name(folgen::ScopeKind::Wing), "Gebäudeteil");
}

}  // namespace
