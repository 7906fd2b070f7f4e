// The transform picker's candidates: labels by kind and number, searched in lower case without the blanks
// around the search text, in list order.
#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::studio {
namespace {

std::vector<std::uint32_t> ids_of(const app::Items& items) {
  std::vector<std::uint32_t> ids;
  for (const app::Item& i : items) ids.push_back(i.id);
  return ids;
}

TEST(TransformPicker, CandidatesBySearch) {
  app::Items items = fixtures::four_walls(1);
  for (std::uint32_t id : {12u, 100u, 5u}) items.push_back(fixtures::door(id, {1, 0}, {2, 0}, 1));
  items.push_back(fixtures::window(10, {3, 0}, {4, 0}, 1));
  items.push_back(fixtures::door(11, {5, 0}, {6, 0}, 1));  // "Tür #11" holds "tür #1" too
  EXPECT_EQ(transform_item_label(items[4]), "Tür #12");
  EXPECT_EQ(transform_item_label(items[7]), "Fenster #10");

  const struct {
    const char* search;
    std::vector<std::uint32_t> ids;
  } cases[] = {
      {"tür #1", {12, 100, 11}},
      {"  WAND ", {1, 2, 3, 4}},
      {"", {1, 2, 3, 4, 12, 100, 5, 10, 11}},
      {"#10", {100, 10}},
      {"Leuchte", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ids_of(transform_picker_candidates(items, c.search)), c.ids) << c.search;
}

}  // namespace
}  // namespace ortval::studio
