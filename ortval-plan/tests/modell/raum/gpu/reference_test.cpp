// The see-through overlay's id lists: runs of equal box ids, family instances found in their family, and a
// cache that answers again only for a new id.
#include <gtest/gtest.h>

#include <memory>

#include "ortval-plan/src/modell/raum/gpu/reference.hpp"

namespace {

using namespace ortval::raum;
using namespace ortval::raum::gpu;

PackedScene scene_with_ids(const std::vector<std::uint32_t>& boxes,
                           const std::vector<std::uint32_t>& numbers) {
  PackedScene p;
  for (std::uint32_t id : boxes) p.boxes.push_back(BoxInstance{.name = id});
  auto set = std::make_shared<FamilySet>();
  for (std::uint32_t n : numbers) set->instances.push_back(FamilyInstance{.number = n});
  p.families = set;
  return p;
}

TEST(ReferenceCache, RunsAndHitsOfTheIgnoredId) {
  const PackedScene p = scene_with_ids({5, 5, 7, 5, 5, 5, 9, 5}, {7, 5, 5, 8, 5, 5});
  // Two families of instances 0–2 and 3–4; instance 5 lies beyond every family.
  const std::vector<FamilyHeader> families{{.first_instance = 0, .instances = 3},
                                           {.first_instance = 3, .instances = 2}};
  ReferenceCache c;
  build_id_lists(c, p);
  EXPECT_EQ(c.box_ids.size(), 8u);
  EXPECT_EQ(c.family_numbers.size(), 6u);
  EXPECT_EQ(c.cached_id, 0u);
  EXPECT_TRUE(c.box_runs.empty());

  cache_reference_id(c, 5, families);
  using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  EXPECT_EQ(c.box_runs, (Pairs{{0, 2}, {3, 6}, {7, 8}}));
  EXPECT_EQ(c.family_hits, (Pairs{{0, 1}, {0, 2}, {1, 4}}));

  cache_reference_id(c, 7, families);
  EXPECT_EQ(c.box_runs, (Pairs{{2, 3}}));
  EXPECT_EQ(c.family_hits, (Pairs{{0, 0}}));

  // Only a new id searches again: a stale list stays as it is for the same id.
  c.box_runs.clear();
  cache_reference_id(c, 7, families);
  EXPECT_TRUE(c.box_runs.empty());

  cache_reference_id(c, 0, families);
  EXPECT_TRUE(c.box_runs.empty());
  EXPECT_TRUE(c.family_hits.empty());
}

TEST(ReferenceCache, SceneWithoutFamiliesOrBoxes) {
  PackedScene p;
  ReferenceCache c;
  build_id_lists(c, p);
  cache_reference_id(c, 3, {});
  EXPECT_TRUE(c.box_runs.empty());
  EXPECT_TRUE(c.family_hits.empty());
  EXPECT_EQ(c.cached_id, 3u);
}

}  // namespace
