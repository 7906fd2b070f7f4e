// In-place edits of a packed scene: a door or window changed on its wall becomes byte writes that turn the
// old packed arrays into those of a full rebuild, and everything else is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ortval-plan/src/modell/raum/aenderung.hpp"
#include "ortval-plan/src/modell/raum/house_scene.hpp"
#include "ortval-plan/src/modell/raum/packing.hpp"
#include "ortval-plan/src/modell/raum/pick_ray.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using namespace ortval::raum;

struct Built {
  SceneSource source;
  PackedScene packed;
};

Built build(const gebaeude::Items& items, const projekt::Book& model, float spread = 0) {
  Built b;
  SceneOptions options;
  options.spread = spread;
  b.source = build_model_scene(items, model, options, storey_scene_content);
  auto packed = pack_scene(b.source, derive_navigation_scene(b.source, false), 1u << 28);
  EXPECT_TRUE(packed);
  b.packed = std::move(*packed);
  return b;
}

struct House {
  projekt::Book model;
  gebaeude::Items items;
};

House house() {
  auto f = fixtures::house_of(2, 1);
  House h{f.model, f.working};
  h.items.push_back(fixtures::window(150, {2, 0}, {3.5, 0}, 101));
  h.items.push_back(fixtures::door(151, {6, 0}, {7, 0}, 101));
  return h;
}

template <class T>
void apply_writes(std::vector<T>& list, const PatchPlan& plan, std::uint8_t target) {
  for (const PatchWrite& w : plan.writes)
    if (w.target == target) {
      ASSERT_LE(w.offset + w.bytes.size(), list.size() * sizeof(T));
      std::memcpy(reinterpret_cast<std::uint8_t*>(list.data()) + w.offset, w.bytes.data(), w.bytes.size());
    }
}

template <class T>
bool same_bytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

TEST(ScenePatch, OpeningEditsWriteWhatAFullRebuildPacks) {
  struct Case {
    const char* what;
    std::size_t index;
    void (*edit)(gebaeude::Item&);
    float spread;
    bool writes;
  } cases[] = {
      {"unchanged", 4, [](gebaeude::Item&) {}, 0, false},
      {"window moved along its wall", 4, [](gebaeude::Item& w) { w.a.x += 0.3, w.b.x += 0.3; }, 0, true},
      {"window sill raised", 4, [](gebaeude::Item& w) { w.sill += 0.1; }, 0, true},
      {"door moved, storeys spread", 5, [](gebaeude::Item& d) { d.a.x -= 0.5, d.b.x -= 0.5; }, 1.5f, true},
  };
  for (const Case& c : cases) {
    House h = house();
    Built old = build(h.items, h.model, c.spread);
    gebaeude::Items after = h.items;
    c.edit(after[c.index]);
    const PendingEdit edit{1, c.index, h.items[c.index], after[c.index], 101};
    const auto patch = apply_model_change_to_scene(old.source, after, h.model, 0, 0, c.spread, edit);
    ASSERT_TRUE(patch) << c.what;
    const auto plan = plan_part_patch(make_patch_index(old.packed), old.source, *patch);
    ASSERT_TRUE(plan) << c.what;
    EXPECT_EQ(!plan->writes.empty(), c.writes) << c.what;
    for (std::size_t k = 1; k < plan->writes.size(); ++k) {
      const PatchWrite &a = plan->writes[k - 1], &b = plan->writes[k];
      EXPECT_TRUE(a.target < b.target || a.offset + a.bytes.size() < b.offset) << c.what << ": not merged";
    }

    Built fresh = build(after, h.model, c.spread);
    apply_writes(old.packed.boxes, *plan, 0);
    apply_writes(old.packed.panes, *plan, 2);
    apply_writes(old.packed.symbols, *plan, 3);
    EXPECT_TRUE(same_bytes(old.packed.boxes, fresh.packed.boxes)) << c.what;
    EXPECT_TRUE(same_bytes(old.packed.panes, fresh.packed.panes)) << c.what;
    EXPECT_TRUE(same_bytes(old.packed.symbols, fresh.packed.symbols)) << c.what;
    write_scene_patch(*patch, old.source);
    EXPECT_EQ(old.source, fresh.source) << c.what;
  }
}

// Eight equal windows form a family: moving one rewrites its instance, and the arrays equal a rebuild's.
TEST(ScenePatch, FamilyWindowMovesByItsInstance) {
  auto f = fixtures::house_of(1, 0);
  House h{f.model, f.working};
  for (std::uint32_t k = 0; k < 4; ++k) {
    h.items.push_back(fixtures::window(150 + k, {1.0 + 2.2 * k, 0}, {2.2 + 2.2 * k, 0}, 1));
    h.items.push_back(fixtures::window(160 + k, {1.0 + 2.2 * k, 10}, {2.2 + 2.2 * k, 10}, 3));
  }
  Built old = build(h.items, h.model);
  ASSERT_TRUE(old.packed.families);
  ASSERT_EQ(old.packed.families->families.size(), 1u);
  EXPECT_EQ(old.packed.families->families[0].header.instances, 8u);
  gebaeude::Items after = h.items;
  const std::size_t k = 4;  // window 150 on wall 1
  after[k].a.x += 0.3, after[k].b.x += 0.3;
  const auto patch =
      apply_model_change_to_scene(old.source, after, h.model, 0, 0, 0, {0, k, h.items[k], after[k], 1});
  ASSERT_TRUE(patch);
  const auto plan = plan_part_patch(make_patch_index(old.packed), old.source, *patch);
  ASSERT_TRUE(plan);
  ASSERT_TRUE(std::any_of(
      plan->writes.begin(), plan->writes.end(), [](const PatchWrite& w) { return w.target == 1; }));
  Built fresh = build(after, h.model);
  std::vector<FamilyInstance> instances = old.packed.families->instances;
  apply_writes(instances, *plan, 1);
  apply_writes(old.packed.boxes, *plan, 0);
  apply_writes(old.packed.panes, *plan, 2);
  EXPECT_TRUE(same_bytes(instances, fresh.packed.families->instances));
  EXPECT_TRUE(same_bytes(old.packed.boxes, fresh.packed.boxes));
  EXPECT_TRUE(same_bytes(old.packed.panes, fresh.packed.panes));

  // Widened, the window no longer matches its family.
  gebaeude::Items wide = h.items;
  wide[k].b.x += 0.4;
  const auto widened =
      apply_model_change_to_scene(old.source, wide, h.model, 0, 0, 0, {0, k, h.items[k], wide[k], 1});
  if (widened) {
    EXPECT_FALSE(plan_part_patch(make_patch_index(old.packed), old.source, *widened));
  }
}

TEST(ScenePatch, EditsThatCannotBePatchedInPlace) {
  House h = house();
  const Built old = build(h.items, h.model);
  gebaeude::Items after = h.items;
  after[4].a.x += 0.3, after[4].b.x += 0.3;
  const PendingEdit moved{1, 4, h.items[4], after[4], 101};

  PendingEdit other_storey = moved;
  other_storey.storey = 0;
  EXPECT_FALSE(apply_model_change_to_scene(old.source, after, h.model, 0, 0, 0, other_storey));

  PendingEdit no_wall = moved;
  no_wall.host = 999;
  EXPECT_FALSE(apply_model_change_to_scene(old.source, after, h.model, 0, 0, 0, no_wall));

  projekt::Book no_plates = h.model;
  for (auto& f : no_plates.house->levels) f.plate.outline.clear();
  EXPECT_FALSE(apply_model_change_to_scene(old.source, after, no_plates, 0, 0, 0, moved));

  // Without wall spans the packed scene keeps no index maps and nothing is patched.
  const auto valid = apply_model_change_to_scene(old.source, after, h.model, 0, 0, 0, moved);
  ASSERT_TRUE(valid);
  SceneSource bare = old.source;
  bare.wall_spans.clear();
  auto packed = pack_scene(bare, derive_navigation_scene(bare, false), 1u << 28);
  ASSERT_TRUE(packed);
  EXPECT_TRUE(make_patch_index(*packed).empty());
  EXPECT_FALSE(plan_part_patch(make_patch_index(*packed), bare, *valid));
}

// A span of n boxes that all change: one merged write, refused once it passes 64 KiB.
TEST(ScenePatch, ByteLimitOfOnePlan) {
  for (std::uint32_t n : {1170u, 1171u}) {
    SceneSource source;
    ScenePatch patch;
    PatchIndex index;
    for (std::uint32_t k = 0; k < n; ++k) {
      BlockItem b;
      b.corners = {
          Vec3{float(k), 0, 0}, Vec3{float(k) + 1, 0, 0}, Vec3{float(k) + 1, 1, 0}, Vec3{float(k), 1, 0}};
      b.top = 1;
      b.name = 7;
      source.blocks.push_back(b);
      b.name = 8;
      patch.blocks.push_back(b);
      index.block_index.push_back(k);
    }
    patch.span = {0, 0, 0, 0, n, 0, 0, 0, 7};
    source.wall_spans.push_back(patch.span);
    const auto plan = plan_part_patch(index, source, patch);
    if (n * 56 <= patch_byte_limit) {
      ASSERT_TRUE(plan) << n;
      ASSERT_EQ(plan->writes.size(), 1u);
      EXPECT_EQ(plan->writes[0].bytes.size(), n * 56u);
      EXPECT_EQ(plan->bounds.size(), n);
    } else {
      EXPECT_FALSE(plan) << n;
    }
  }
}

TEST(ScenePatch, MovedBoxGrowsItsCluster) {
  std::vector<ClusterBounds> clusters{{{0, 0, 0, 1, 1, 1}, 4}, {{5, 5, 0, 6, 6, 1}, 9}};
  BlockItem b;
  b.corners = {Vec3{7, 5, 0}, Vec3{8, 5, 0}, Vec3{8, 6, 0}, Vec3{7, 6, 0}};
  b.top = 2.5f;
  grow_cluster_bounds(clusters, 4, {b}, 0, 1);
  EXPECT_EQ(clusters[0].box, (std::array<float, 6>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(clusters[1].box, (std::array<float, 6>{5, 5, 0, 8, 6, 2.5f}));
}

}  // namespace

namespace {

using namespace ortval::raum;

BlockItem prism(float x0, float x1, float top, std::uint32_t name) {
  BlockItem b;
  b.corners = {Vec3{x0, -1, 0}, Vec3{x1, -1, 0}, Vec3{x1, 0, 0}, Vec3{x0, 0, 0}};
  b.top = top;
  b.name = name;
  return b;
}

// Looking straight down: 10 pixels per metre, image x along scene x, image y against scene y.
TEST(PickRay, NearestNamedPieceInsideTheBox) {
  SceneSource scene;
  scene.blocks = {prism(0, 2, 0.5f, 5), prism(0, 1, 1, 6), prism(3, 4, 9, 0)};
  GlassPane pane;
  pane.name = 9;
  pane.corners = {Vec3{0, -1, 3}, Vec3{0.5f, -1, 3}, Vec3{0.5f, 0, 3}, Vec3{0, 0, 3}};
  scene.panes = {pane};
  OrthoView view{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}, 0, 0, 10};
  const RayCut none;
  RayCut low{{-10, -10, -10, 1}, {10, 10, 0.8f, 0}, 0};
  RayCut beside{{20, 20, 0, 1}, {30, 30, 1, 0}, 0};
  RayCut hidden{{}, {}, 6};
  struct Case {
    float u, v;
    const RayCut* cut;
    std::optional<std::uint32_t> name;
  } cases[] = {
      {2, 5, &none, 9},     // the pane lies above both blocks
      {8, 5, &none, 6},     // the taller block
      {15, 5, &none, 5},    // only the low block
      {35, 5, &none, {}},   // an unnamed piece is never picked
      {15, 15, &none, {}},  // beside everything
      {8, 5, &low, 6},      // the cut face of the taller block
      {8, 5, &beside, {}},  // the box holds nothing
      {8, 5, &hidden, 5},   // the click passes the hidden part
  };
  for (const Case& c : cases)
    EXPECT_EQ(pick_scene_ray(scene, view, c.u, c.v, *c.cut), c.name) << c.u << ", " << c.v;
}

}  // namespace
