// Identity entries in their fixed order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/laserscan/identity_order.hpp"

namespace {
using namespace ortval::laserscan;

TEST(IdentityOrder, ItemsLastNumbersByValue) {
  // The mix covers signs, trailing letters and both sides of the 32-bit limit: 4294967295 still
  // counts as a number, 4294967296 does not.
  std::vector<std::string> keys = {"item/10",
                                   "item/2",
                                   "storey/2",
                                   "item/x",
                                   "item/+7",
                                   "item/-7",
                                   "item/7a",
                                   "item/4294967296",
                                   "item/4294967295",
                                   "storey/1",
                                   "project",
                                   "item/1"};
  // The sort has to be stable: items without a usable number compare equal and keep their input
  // order, which is why "item/x" stays ahead of "item/-7".
  std::stable_sort(keys.begin(), keys.end(), identity_entry_before);
  // Other entries come first, then items without a number, then numbered items by value, so 2
  // stands before 10 and "+7" between them.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"project",
                                      "storey/1",
                                      "storey/2",
                                      "item/x",
                                      "item/-7",
                                      "item/7a",
                                      "item/4294967296",
                                      "item/1",
                                      "item/2",
                                      "item/+7",
                                      "item/10",
                                      "item/4294967295"}));
  EXPECT_EQ(identity_order_key("item/+7").number, 7u);
  // A sign without digits is no number.
  EXPECT_FALSE(identity_order_key("item/+").number);
  EXPECT_FALSE(identity_order_key("item/").number);
  // The slash makes an entry an item, even with nothing after it; the bare word is not one.
  EXPECT_TRUE(identity_order_key("item/").is_item);
  EXPECT_FALSE(identity_order_key("item").is_item);
}

}  // namespace
