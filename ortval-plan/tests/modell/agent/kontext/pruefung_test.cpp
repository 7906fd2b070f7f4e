// The proposal check: whole plans only through the edit path, cut-outs by editable ids, shown hosts, taken
// ids, deleted walls and effects outside the cut-out, also through walls carried along.
#include <gtest/gtest.h>

#include "ortval-plan/src/modell/agent/kontext/kontext.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {

using namespace ortval::agent;
using ortval::fixtures::wall;
using ortval::fixtures::window;
using ortval::gebaeude::Kind;

// Each test builds a plan, derives a context from it and passes lists of operations to
// check_proposal_ops for that same plan. The helper check turns the result into "ok" or the
// refusal text, so accepted and refused proposals can share one table. The plans hold more than 48
// items where a cut-out is wanted, and the selected id decides what may be edited. The last test
// fills in a context by hand and calls check_outside_effects directly.
Item line(std::uint32_t id, double x, double y) {
  return Item{.a = {x, y}, .b = {x + 0.5, y}, .id = id, .kind = Kind::line};
}

std::string check(const AgentContext& c, const Items& items, std::vector<Op> ops) {
  auto r = check_proposal_ops(c, items, ops);
  return r ? "ok" : r.error().text;
}

// Wall 1 with 30 windows (10 … 39), ten lines, and wall 2 far off.
Items crowded() {
  // The two walls come first, so window 10 + i sits at index 2 + i. Wall 2 lies 30 m away and
  // stays out of a cut-out around a window of wall 1.
  Items items{wall(1, {0, 0}, {40, 0}), wall(2, {0, 30}, {10, 30})};
  for (std::uint32_t i = 0; i < 30; ++i)
    items.push_back(window(10 + i, {0.5 + 1.3 * i, 0}, {1.3 + 1.3 * i, 0}, 1));
  for (std::uint32_t i = 0; i < 10; ++i) items.push_back(line(100 + i, 20, 1 + 0.1 * i));
  for (std::uint32_t i = 0; i < 20; ++i) items.push_back(line(200 + i, 500, 500 + i));
  return items;
}

TEST(ProposalCheck, CutOutAroundAWindow) {
  const Items items = crowded();
  const AgentContext c = build_agent_context(items, 25u, "Fenster anpassen").value();
  ASSERT_EQ(c.mode, ContextMode::wall_cut_out);
  const std::string neighbour_text =
      "Schritt 1 – Objekt 100 ist im Ausschnitt nicht bearbeitbar. Wähle das gewünschte Objekt direkt aus.";
  Item wide = items[2 + 15];  // window 25
  // The window grows from 0.8 m to 0.9 m and ends at 20.9 m, clear of window 26, which starts at
  // 21.3 m.
  wide.b.x += 0.1;
  // Id 41 is unused in the plan. Giving it explicitly lets the window below name this wall as its
  // host before the wall exists in the plan.
  Item fresh_wall = wall(41, {0, 5}, {6, 5});
  Item fresh_window = window(0, {1, 5}, {2, 5}, 41);
  // Steps are numbered from 1 and checked in order, so an added wall can host a window added after
  // it, but only by an explicit id: a wall added with id 0 cannot be named. Wall 2 is not shown,
  // yet its id still counts as taken. Wall 1 may not move, because 12 of its 30 openings are
  // outside the cut-out.
  const std::pair<std::vector<Op>, std::string> cases[] = {
      {{Move{25, 0.1, 0}}, "ok"},
      {{Set{wide}}, "ok"},
      {{Move{1, 0, 0.1}},
       "Diese Wand hat weitere Öffnungen außerhalb des Ausschnitts. Ändere einzelne Öffnungen oder bearbeite "
       "die "
       "Wand im Plan."},
      {{Set{line(100, 21, 1)}}, neighbour_text},
      {{Delete{100}}, neighbour_text},
      {{Move{2, 1, 0}},
       "Schritt 1 – Objekt 2 ist im Ausschnitt nicht bearbeitbar. Wähle das gewünschte Objekt direkt aus."},
      {{Add{fresh_wall}, Add{fresh_window}}, "ok"},
      {{Add{Item{fresh_wall.a, fresh_wall.b, 0.24, 2.5, 0, 0, 0, Kind::wall}},
        Add{window(0, {1, 5}, {2, 5}, 0)}},
       "Schritt 2 – Bezugswand 0 ist im Ausschnitt nicht verfügbar. Gib die Wand-ID ausdrücklich an oder "
       "lege die "
       "Wand zuerst mit eigener ID an."},
      {{Add{wall(2, {0, 5}, {6, 5})}},
       "Schritt 1 – Kennung 2 ist belegt. Für neue Objekte id 0 oder die angebotene freie ID verwenden."},
      {{Move{25, 100, 0}}, ""},  // pushed off the wall: the edit path's own message
  };
  for (const auto& [ops, expected] : cases) {
    const std::string got = check(c, items, ops);
    // An empty expectation demands a refusal without fixing its wording, since that text comes
    // from the edit path.
    if (expected.empty())
      EXPECT_NE(got, "ok");
    else
      EXPECT_EQ(got, expected);
  }
}

TEST(ProposalCheck, DeletedWallTakesItsOpeningsAlong) {
  Items items{wall(1, {0, 0}, {6, 0}), window(2, {1, 0}, {2, 0}, 1)};
  // 50 lines raise the plan to 52 items, which forces a cut-out.
  for (std::uint32_t i = 0; i < 50; ++i) items.push_back(line(10 + i, 0, 5 + i));
  const AgentContext c = build_agent_context(items, 2u, "Fenster und Wand ändern").value();
  // The wall's single opening is shown, so the wall can be edited; otherwise step 1 would already
  // be refused.
  ASSERT_TRUE(c.editable(1));
  Item moved = items[1];
  // The shifted window would span 2 to 3 m on a 6 m wall and be valid. Step 2 fails only because
  // step 1 removed the window together with its wall.
  moved.a.x += 1, moved.b.x += 1;
  EXPECT_EQ(
      check(c, items, {Delete{1}, Set{moved}}),
      "Schritt 2 – Objekt 2 ist im Ausschnitt nicht bearbeitbar. Wähle das gewünschte Objekt direkt aus.");
}

TEST(ProposalCheck, CarriedJunctionOutsideTheCutOutIsRefused) {
  // Wall 1 is selected; wall 2 is joined to its end but stays out of the cut-out behind 30 nearer lines.
  Items items{wall(1, {0, 0}, {10, 0}), wall(2, {10, 0}, {10, 10})};
  // These lines lie within about 1 m of the middle of wall 1, while the middle of wall 2 is about
  // 7 m away, so they use up the 24 places first.
  for (std::uint32_t i = 0; i < 30; ++i) items.push_back(line(10 + i, 4 + 0.01 * i, 0.5));
  for (std::uint32_t i = 0; i < 20; ++i) items.push_back(line(50 + i, 50, 50 + i));
  const AgentContext c = build_agent_context(items, 1u, "Wand verschieben").value();
  // Both conditions are asserted first, so the refusal below can only come from the wall carried
  // along and not from a locked selection.
  ASSERT_FALSE(c.shown_ids.contains(2));
  ASSERT_TRUE(c.editable(1));
  EXPECT_EQ(
      check(c, items, {Move{1, 0, 0.5}}),
      "Die Änderung würde weitere Bauteile außerhalb des Ausschnitts betreffen. Wähle den Anschluss direkt "
      "aus oder bearbeite ihn im Plan.");
  // A new thickness leaves the end points in place, so wall 2 is not touched and the same wall may
  // be changed.
  Item thicker = items[0];
  thicker.thick = 0.3;
  EXPECT_EQ(check(c, items, {Set{thicker}}), "ok");
}

TEST(ProposalCheck, WholePlanAndOpeningMove) {
  Items items{wall(1, {0, 0}, {6, 0}), window(2, {1, 0}, {2, 0}, 1)};
  const AgentContext whole = build_agent_context(items, std::nullopt, "Alles nach rechts").value();
  EXPECT_EQ(check(whole, items, {Move{1, 1, 0}}), "ok");
  EXPECT_EQ(check(whole, items, {Delete{9}}), "Objekt 9 fehlt.");
  const AgentContext opening =
      build_agent_context(items, 2u, "Verschiebe dieses Fenster um 10 cm nach rechts").value();
  // An order read as an opening move is closed to general operations, even to a shift of 10 cm
  // that matches it.
  ASSERT_EQ(opening.mode, ContextMode::opening_move);
  EXPECT_EQ(check(opening, items, {Move{2, 0.1, 0}}),
            "Für diese Öffnung wird nur ein einzelner Versatz geprüft.");
}

TEST(ProposalCheck, OutsideEffectsCompareEveryField) {
  Items items{line(1, 0, 0), line(2, 0, 1)};
  AgentContext c;
  c.mode = ContextMode::cut_out;
  // Only item 1 is shown, so its change may be of any size, while item 2 must stay exactly as it
  // was.
  c.shown_ids = {1};
  Items changed = items;
  changed[0].a.x = 5;
  EXPECT_TRUE(check_outside_effects(c, items, changed).has_value());
  // Each function changes one field of the hidden item. NaN equals nothing, itself included, so it
  // has to count as a difference.
  for (auto change : std::initializer_list<void (*)(Item&)>{[](Item& i) { i.thick = 0.1; },
                                                            [](Item& i) { i.back_swing = true; },
                                                            [](Item& i) { i.b.y = std::nan(""); },
                                                            [](Item& i) { i.kind = Kind::dim; }}) {
    // A fresh copy for each round keeps one change from hiding the effect of the next.
    Items other = items;
    change(other[1]);
    EXPECT_FALSE(check_outside_effects(c, items, other).has_value());
  }
  // An item that disappears outside the cut-out is an effect as well.
  EXPECT_FALSE(check_outside_effects(c, items, {items[0]}).has_value());
}

}  // namespace
