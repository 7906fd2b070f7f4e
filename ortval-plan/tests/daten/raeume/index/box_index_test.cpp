// The box index: its shape after the build, both query rules and the step budget.
#include "ortval-plan/src/daten/raeume/index/box_index.hpp"
#include "Grundlage/tests/support/random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {
using namespace ortval::raeume::index;

// An entry whose lower and upper corners coincide, so box tests can be worked out from single
// coordinates.
IndexEntry point(double x, double y, std::size_t item) {
  return {x, y, x, y, item};
}

TEST(BoxIndex, EmptyAndSingleLeaf) {
  const BoxIndex empty = build_box_index({});
  EXPECT_TRUE(empty.nodes.empty());
  // An empty index costs nothing to query: the budget stays at 5 and the callback is not run, yet
  // the query still counts as finished.
  std::uint64_t budget = 5;
  int seen = 0;
  EXPECT_EQ(
      query_box_index<Tolerant>(empty, {0, 0, 1, 1}, budget, [&](const IndexEntry&) { return ++seen, true; }),
      QueryEnd::finished);
  EXPECT_EQ(budget, 5u);
  EXPECT_EQ(seen, 0);

  std::vector<IndexEntry> few;
  for (std::size_t i = 0; i < 8; ++i) few.push_back(point(double(i), 0, i));
  const BoxIndex leaf = build_box_index(few);
  ASSERT_EQ(leaf.nodes.size(), 1u);
  // A budget of exactly the cost finishes; one step less does not.
  budget = 9;
  // Nine steps pay for the one node and its eight entries, among them the four the box misses. The
  // box ends at x = 3.5, so the points at 0, 1, 2 and 3 are reported.
  EXPECT_EQ(query_box_index<Tolerant>(
                leaf, {-1, -1, 3.5, 1}, budget, [&](const IndexEntry&) { return ++seen, true; }),
            QueryEnd::finished);
  EXPECT_EQ(budget, 0u);
  EXPECT_EQ(seen, 4);
  budget = 8;
  EXPECT_EQ(query_box_index<Tolerant>(leaf, {-1, -1, 3.5, 1}, budget, [](const IndexEntry&) { return true; }),
            QueryEnd::budget_exhausted);
  // The budget is ample here. The callback's false ends the query, and that end is told apart from
  // running out of steps.
  budget = 100;
  EXPECT_EQ(
      query_box_index<Tolerant>(leaf, {-1, -1, 3.5, 1}, budget, [](const IndexEntry&) { return false; }),
      QueryEnd::stopped);
}

TEST(BoxIndex, ToleranceAndStrictness) {
  const BoxIndex ix = build_box_index({{0, 0, 1, 1, 0}});
  // The gap between the entry's right side at 1 and this box is 0.5e-6. The tolerant rule bridges
  // it, the strict one does not.
  const QueryBox apart{1 + 0.5e-6, 0, 2, 1};
  std::uint64_t budget = 100;
  int tolerant = 0, strict = 0;
  query_box_index<Tolerant>(ix, apart, budget, [&](const IndexEntry&) { return ++tolerant, true; });
  query_box_index<Strict>(ix, apart, budget, [&](const IndexEntry&) { return ++strict, true; });
  EXPECT_EQ(tolerant, 1);
  EXPECT_EQ(strict, 0);
}

// Equal split keys divide by item, and every query finds what a scan of all entries finds.
TEST(BoxIndex, AgreesWithScan) {
  auto& rng = grundlage::testing::rng();
  std::uniform_real_distribution<double> u(0, 100);
  std::vector<IndexEntry> entries;
  // The first 200 points all lie at (5, 5), so no coordinate can divide them and a split there has
  // to fall back on the item number.
  for (std::size_t i = 0; i < 500; ++i)
    entries.push_back(point(i < 200 ? 5.0 : u(rng), i < 200 ? 5.0 : u(rng), i));
  const BoxIndex ix = build_box_index(entries);
  for (const IndexNode& n : ix.nodes) {
    EXPECT_GT(n.end, n.first);
    // A node's own position comes from its address, which is why the loop takes references. A
    // `next` that is not the following position means nodes lie below this one, and such a node
    // must hold more than `leaf_size` entries, or it should have stayed a leaf.
    if (n.next != std::size_t(&n - ix.nodes.data()) + 1) {
      EXPECT_GT(n.end - n.first, leaf_size);
    }
  }
  for (int q = 0; q < 50; ++q) {
    const double x = u(rng), y = u(rng);
    const QueryBox box{x, y, x + 20, y + 20};
    std::vector<std::size_t> got, want;
    // The budget is set anew for each box, since a query uses it up. It is far above the cost of
    // 500 entries, so `finished` is the expected end and `got` is complete.
    std::uint64_t budget = 1000000;
    ASSERT_EQ(query_box_index<Strict>(
                  ix, box, budget, [&](const IndexEntry& e) { return got.push_back(e.item), true; }),
              QueryEnd::finished);
    for (const IndexEntry& e : entries)
      if (Strict::meets(box, e.min_x, e.min_y, e.max_x, e.max_y)) want.push_back(e.item);
    // The index reports in its own order, while `want` is ascending because items were numbered as
    // they were added. Sorting keeps duplicates, so an entry reported twice would also fail the
    // comparison.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
  }
}

}  // namespace
