// Storey changes: which items a step keeps per storey, in which rows, with which tokens.
#include "ortval-plan/src/zustand/schritte/storey.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::journal;
using fixtures::wall;

// Ids start at 1 and rows at 0, so wall i sits in row i - 1 until a test rearranges the list.
Items walls(std::size_t n) {
  Items out;
  for (std::uint32_t i = 1; i <= n; ++i) out.push_back(wall(i, {double(i), 0}, {double(i), 5}));
  return out;
}

std::vector<std::uint64_t> rows(const std::vector<ItemEntry>& e) {
  std::vector<std::uint64_t> out;
  for (const auto& x : e) out.push_back(x.row);
  return out;
}

// rows0 counts positions in the list before the step, rows1 positions in the list after it, so one
// item can have different numbers on the two sides.
struct DiffCase {
  const char* name;
  Items before, after;
  std::vector<std::uint64_t> rows0, rows1;
};

TEST(StoreyDiff, RowsOfChangedItems) {
  Items ten = walls(10);
  Items moved = ten;
  moved[4].b = {5, 7};
  Items appended = walls(3);
  appended.push_back(wall(4, {9, 9}, {9, 12}));
  Items swapped = walls(3);
  // The ids now run 3, 2, 1. One wall can count as staying in order, and here it is id 3 (row 2
  // before, row 0 after). Ids 1 and 2 are recorded, in rows 0 and 1 before and in rows 2 and 1
  // after.
  std::swap(swapped[0], swapped[2]);
  Items first_deleted = walls(3);
  // Ids 2 and 3 each move up a row, yet they are not recorded, because their order among
  // themselves is kept.
  first_deleted.erase(first_deleted.begin());
  Items replaced = walls(3);
  replaced[1] = wall(9, {2, 0}, {2, 5});  // other id at the same place
  const DiffCase cases[] = {
      {"moved wall", ten, moved, {4}, {4}},
      {"appended", walls(3), appended, {}, {3}},
      {"first deleted", walls(3), first_deleted, {0}, {}},
      {"swapped", walls(3), swapped, {0, 1}, {1, 2}},
      {"replaced by another id", walls(3), replaced, {1}, {1}},
  };
  for (const auto& c : cases) {
    projekt::Book m;
    auto d = diff_storey_items(0, c.before, m, c.after, m);
    ASSERT_TRUE(d) << c.name;
    EXPECT_EQ(rows(d->changes[0]), c.rows0) << c.name;
    EXPECT_EQ(rows(d->changes[1]), c.rows1) << c.name;
    // The counts cover the whole list, not just the changed items.
    EXPECT_EQ(d->count[0], c.before.size()) << c.name;
    EXPECT_EQ(d->count[1], c.after.size()) << c.name;
    EXPECT_EQ(d->name[0], "EG") << c.name;
  }
}

TEST(StoreyDiff, EqualListsAndTokens) {
  projekt::Book m;
  EXPECT_FALSE(diff_storey_items(0, walls(4), m, walls(4), m));
  Items nan = walls(2);
  nan[1].thick = std::nan("");
  Items copy = nan;
  auto d = diff_storey_items(0, nan, m, copy, m);  // a NaN never equals itself
  ASSERT_TRUE(d);
  EXPECT_EQ(rows(d->changes[0]), (std::vector<std::uint64_t>{1}));

  projekt::Book mapped;
  mapped.identities["item/3"] = "Tür-Nord";
  Items b = walls(3), a = walls(3);
  // The move puts wall 3 on both sides of the diff. Each side takes its token from its own book,
  // so the same wall carries two different tokens.
  a[2].a.x = 7;
  auto t = diff_storey_items(0, b, m, a, mapped);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->changes[0][0].token, "3");  // unmapped: the number
  EXPECT_EQ(t->changes[1][0].token, "Tür-Nord");
}

TEST(StoreyDiff, StoreysOfAHouse) {
  auto f = fixtures::house_of(3, 0);
  projekt::Book after = f.model;
  Items top = f.model.house->levels[2].plan->items;
  top[0].b.x = 11;
  gebaeude::store_plan(after.house->levels[2], top);
  gebaeude::Floor added;
  gebaeude::store_plan(added, walls(2));
  after.house->levels.push_back(added);
  auto all = diff_all_storeys(f.working, f.model, f.working, after);
  // The two lower storeys are unchanged and get no entry. The result holds the edited storey 2 and
  // the added storey 3.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].level, 2u);
  EXPECT_EQ(all[0].name[0], "2. OG");
  EXPECT_EQ(all[1].level, 3u);
  EXPECT_EQ(all[1].name[0], "");  // the new storey did not exist before
  EXPECT_EQ(all[1].count, (Sides<std::uint64_t>{0, 2}));
  EXPECT_EQ(all[1].changes[1].size(), 2u);
}

}  // namespace
