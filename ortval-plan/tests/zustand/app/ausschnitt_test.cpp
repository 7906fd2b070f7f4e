// Operations on a cut-out carried over to the whole storey: fresh ids for ids the model took from outside,
// one delete for a removed wall with its openings, no operation for an opening that only followed its
// wall, and the refusals of an empty, stale or reaching-out transfer.
#include "ortval-plan/src/zustand/app/ausschnitt.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/modell/agent/kontext/kontext.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/zustand/app/support.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::app {
namespace {

using agent::Op;

// Wall 1 with windows 11 and 12, and walls 2 … 4 with window 13 on wall 2 outside the cut-out.
Items storey() {
  Items items = fixtures::four_walls(1);
  items.push_back(fixtures::window(11, {2, 0}, {3, 0}, 1));
  items.push_back(fixtures::window(12, {5, 0}, {6, 0}, 1));
  items.push_back(fixtures::window(13, {10, 2}, {10, 3}, 2));
  return items;
}

std::string kinds(const std::vector<Op>& ops) {
  std::string out;
  for (const Op& op : ops) {
    if (!out.empty()) out += " ";
    if (auto* a = std::get_if<agent::Add>(&op)) out += "add " + std::to_string(a->item.id);
    if (auto* s = std::get_if<agent::Set>(&op)) out += "set " + std::to_string(s->item.id);
    if (auto* m = std::get_if<agent::Move>(&op)) out += "move " + std::to_string(m->id);
    if (auto* d = std::get_if<agent::Delete>(&op)) out += "delete " + std::to_string(d->id);
  }
  return out;
}

TEST(CutOutTransfer, OperationsOnTheWholeStorey) {
  const Items s = storey();
  const Items cut = wall_group(s, 11);  // selecting a window sends its wall with both windows
  ASSERT_EQ(cut.size(), 3u);
  Item moved_wall = cut[0];
  moved_wall.a.y += 0.5, moved_wall.b.y += 0.5;
  Item taken_id = fixtures::window(13, {7, 0}, {8, 0}, 1);      // an id that belongs to a window outside
  Item new_wall = fixtures::wall(2, {0, -3}, {4, -3});          // an id of a wall outside …
  Item on_new_wall = fixtures::window(0, {1, -3}, {2, -3}, 2);  // … with an opening placed on it
  struct Case {
    const char* name;
    std::vector<Op> ops;
    const char* expected;
  };
  const Case cases[] = {
      {"deleting the wall is one delete", {agent::Delete{1}}, "delete 1"},
      {"openings follow the moved wall", {agent::Move{1, 0, 0.5}}, "set 1"},
      {"a set of the whole wall", {agent::Set{moved_wall}}, "set 1"},
      {"a taken id becomes a fresh one", {agent::Add{taken_id}}, "add 14"},
      {"an opening follows its wall's fresh id",
       {agent::Add{new_wall}, agent::Add{on_new_wall}},
       "add 14 add 15"},
  };
  for (const Case& c : cases) {
    auto ops = transfer_cutout_ops(s, cut, c.ops);
    ASSERT_TRUE(ops) << c.name << ": " << ops.error().text;
    EXPECT_EQ(kinds(*ops), c.expected) << c.name;
    // Nothing outside the cut-out changes.
    auto after = kern::apply_item_ops(s, agent::edit_ops(*ops));
    ASSERT_TRUE(after) << c.name;
    for (const Item& outside : s)
      if ((outside.id >= 2 && outside.id <= 4) || outside.id == 13) {
        EXPECT_NE(std::find(after->begin(), after->end(), outside), after->end())
            << c.name << " " << outside.id;
      }
  }
  auto followed = transfer_cutout_ops(s, cut, {agent::Add{new_wall}, agent::Add{on_new_wall}});
  const auto& opening = std::get<agent::Add>((*followed)[1]).item;
  EXPECT_EQ(opening.host, 14u);

  // A line selected alone is a cut-out of its own.
  Items with_line = s;
  with_line.push_back(Item{{0, 5}, {3, 5}, 0.24, 3, 0, 20, 0, gebaeude::Kind::line, false});
  EXPECT_EQ(wall_group(with_line, 20).size(), 1u);
}

TEST(CutOutTransfer, Refusals) {
  const Items s = storey();
  const Items cut = wall_group(s, 1);
  Items stale = cut;
  stale[1].sill += 0.1;
  struct Case {
    Items storey, cut;
    std::vector<Op> ops;
    const char* text;
  };
  const Case cases[] = {
      {s, {}, {agent::Delete{1}}, "Bitte zuerst ein Objekt auswählen."},
      {s,
       stale,
       {agent::Delete{1}},
       "Der Ausschnitt ist unvollständig oder veraltet. Bitte erneut auswählen."},
      {s,
       {cut[0], cut[1]},
       {agent::Delete{1}},
       "Der Ausschnitt ist unvollständig oder veraltet. Bitte erneut auswählen."},
      {s, cut, {agent::Delete{99}}, "Objekt 99 fehlt."},
  };
  for (const Case& c : cases) {
    auto ops = transfer_cutout_ops(c.storey, c.cut, c.ops);
    ASSERT_FALSE(ops) << c.text;
    EXPECT_EQ(ops.error().text, c.text);
  }
}

TEST(CutOutTransfer, SameOpening) {
  const Item w = fixtures::window(11, {2, 0}, {3, 0}, 1);
  Item near = w;
  near.a.x += 5e-9;
  EXPECT_TRUE(same_opening(w, near));
  near.a.x += 1e-7;
  EXPECT_FALSE(same_opening(w, near));
  Item other = w;
  other.sill += 0.01;
  EXPECT_FALSE(same_opening(w, other));
  other = w;
  other.host = 2;
  EXPECT_FALSE(same_opening(w, other));
}

}  // namespace
}  // namespace ortval::app
