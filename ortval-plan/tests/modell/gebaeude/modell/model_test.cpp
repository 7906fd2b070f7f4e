// Storey lists and snapshots, copies that share storey lists, and model equality.
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::gebaeude;

TEST(StoreyLists, WorkingListAndStoredLists) {
  auto f = fixtures::house_of(3, 2);
  EXPECT_EQ(storey_items_of(*f.model.house, f.working, 2), &f.working);
  EXPECT_EQ((*storey_items_of(*f.model.house, f.working, 0))[0].id, 1u);
  EXPECT_EQ(storey_items_of(*f.model.house, f.working, 3), nullptr);
  EXPECT_EQ(house_item_count(*f.model.house, f.working), 12u);
  EXPECT_EQ(highest_item_id(f.model.house, f.working), 204u);

  projekt::Book bare;
  Items drawing = fixtures::four_walls(1);
  EXPECT_EQ(model_storey_items(bare, drawing, 0), &drawing);
  EXPECT_EQ(model_storey_items(bare, drawing, 1), nullptr);
  auto snaps = storey_snapshots(bare, drawing, 0, 1);
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(snaps[0].elevation, 0.0);
  EXPECT_EQ(snaps[0].token, "0");
  EXPECT_EQ(snaps[0].tokens.at(3), "3");
}

TEST(StoreyLists, SnapshotsKeepBuildingItemsWithTheirTokens) {
  auto f = fixtures::house_of(2, 0);
  f.working.push_back(Item{.a = {1, 1}, .b = {2, 2}, .id = 90, .kind = Kind::line});
  f.model.identities["item/101"] = "kabcdef";
  auto snaps = storey_snapshots(f.model, f.working, 0, 5);
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_EQ(snaps[0].items.size(), 4u);  // the line is left out
  EXPECT_EQ(snaps[1].tokens.at(101), "kabcdef");
  EXPECT_DOUBLE_EQ(snaps[1].elevation, 2.5 + 0.22 + 0.11);
}

TEST(ModelCopy, SharesListsAndComparesMemberWise) {
  auto f = fixtures::house_of(3, 0);
  projekt::Book copy = clone_model(f.model);
  EXPECT_EQ(copy.house->levels[1].plan, f.model.house->levels[1].plan);
  EXPECT_TRUE(models_equal(copy, f.model));
  // Changing the copy's stored list leaves the source's list as it was.
  Items changed = copy.house->levels[1].plan->items;
  changed[0].a.x = 0.5;
  store_plan(copy.house->levels[1], changed);
  EXPECT_EQ(f.model.house->levels[1].plan->items[0].a.x, 0.0);
  EXPECT_FALSE(models_equal(copy, f.model));
  // The same items in a list of its own compare equal again.
  changed[0].a.x = 0.0;
  store_plan(copy.house->levels[1], changed);
  EXPECT_TRUE(models_equal(copy, f.model));
  // A NaN in an item list compares as the same value: a model equals its copy.
  Items with_nan = changed;
  with_nan[0].height = std::nan("");
  store_plan(f.model.house->levels[1], with_nan);
  EXPECT_TRUE(models_equal(clone_model(f.model), f.model));
  store_plan(copy.house->levels[1], with_nan);
  EXPECT_TRUE(models_equal(copy, f.model));
  // Every section counts, the last declared one too.
  projekt::Book later = copy;
  later.history.emplace_back();
  EXPECT_FALSE(models_equal(later, copy));
  // Identities are part of the model; a map compares by its entries.
  copy.identities["item/1"] = "k1";
  EXPECT_FALSE(models_equal(copy, f.model));
}

TEST(ObjectBody, WrittenCompact) {
  modellkern::speicher::Object row{fixtures::wall(3, {0, 0}, {1, 0}), NoParameters{}};
  auto text = encode_object_body(row);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->substr(0, 16), R"({"item":{"id":3,)");
  row.item.a.x = std::nan("");
  auto refused = encode_object_body(row);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().text.starts_with("Projektparameter konnten nicht geschrieben werden. "));
}

TEST(Identities, OutlineFromTheModel) {
  auto f = fixtures::house_of(2, 1);
  f.model.house->stairs.push_back({0, {1, 1}, {4, 1}, 1, 16, 4, 0});
  auto keys = model_element_keys(f.model, f.working);
  EXPECT_EQ(keys.at("storey/1"), "BUILDINGSTOREY");
  EXPECT_EQ(keys.at("floor/1"), "COVERING");
  EXPECT_EQ(keys.at("stair/0"), "STAIR");
  EXPECT_EQ(keys.at("item/104"), "WALL");
  EXPECT_EQ(keys.at("item/4"), "WALL");
}

}  // namespace
