// Opening families: equal windows share one mesh, near misses stay blocks, and a family set survives its
// binary form while a damaged form is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "ortval-plan/src/modell/raum/families.hpp"
#include "ortval-plan/src/modell/raum/navigation_scene.hpp"
#include "ortval-plan/src/modell/raum/packing.hpp"

namespace {

using namespace ortval::raum;

// n windows of two parts each along x, 2 m apart; window k's second part is moved by `shift(k)` metres.
SceneSource windows(
    std::uint32_t n, float (*shift)(std::uint32_t) = [](std::uint32_t) { return 0.0f; },
    std::uint32_t parts = 2) {
  SceneSource s;
  for (std::uint32_t k = 0; k < n; ++k) {
    // Every window gets the same axis and shape value, so within a scene only the position of its
    // parts can keep two windows out of one family.
    OpeningRef o;
    o.axis_x = 1;
    o.shape = 77;
    // first and end bound a half-open range in s.blocks, so first is read before the parts are
    // pushed and end after. With two parts, window 3 covers blocks 6 and 7: first 6, end 8.
    o.first = std::uint32_t(s.blocks.size());
    o.name = 100 + k;
    for (std::uint32_t p = 0; p < parts; ++p) {
      // Only part 1 moves, so a shift changes the spacing inside the window and not just where it
      // stands. Float rounding alone makes equal windows differ by up to about a micrometre near x
      // = 14, far less than the 0.0002 m shift used below.
      const float x = 2.0f * float(k) + 0.1f * float(p) + (p == 1 ? shift(k) : 0.0f);
      BlockItem b;
      b.corners = {
          Vec3{x, 0, 0.9f}, Vec3{x + 0.06f, 0, 0.9f}, Vec3{x + 0.06f, 0.07f, 0.9f}, Vec3{x, 0.07f, 0.9f}};
      b.top = 2.3f;
      b.colour = colours::window_frame;
      b.name = o.name;
      s.blocks.push_back(b);
    }
    o.end = std::uint32_t(s.blocks.size());
    s.openings.push_back(o);
  }
  return s;
}

TEST(OpeningFamilies, EightEqualWindowsFormOneFamily) {
  // Seven equal windows give no family and eight do, so this pair of scenes marks the lower limit.
  EXPECT_TRUE(build_opening_families(windows(7), false, true).empty());
  EXPECT_TRUE(build_opening_families(windows(8), false, false).empty());  // switched off
  const SceneSource eight = windows(8);
  const FamilySet set = build_opening_families(eight, false, true);
  ASSERT_EQ(set.families.size(), 1u);
  EXPECT_EQ(set.families[0].header.instances, 8u);
  EXPECT_EQ(set.families[0].header.parts, 2u);
  // The mesh is stored once: 2 parts of 8 corners give 16 vertices, however many windows use it.
  // The 16 covered blocks below are a different sum, 8 windows of 2 parts.
  EXPECT_EQ(set.vertices.size(), 16u);
  EXPECT_EQ(std::count(set.covered.begin(), set.covered.end(), 1), 16);
  EXPECT_TRUE(check_opening_families(set, 1u << 20));
  // Every instance places the shared mesh on its own window's corners.
  FamilyMesh mesh = build_family_mesh(eight.openings[0], eight.blocks, false);
  for (const OpeningRef& o : eight.openings)
    EXPECT_TRUE(opening_matches_family(mesh, o, eight.blocks, false));
  // Splitting a group keeps the order of both halves.
  const SceneSource mixed = windows(5, [](std::uint32_t k) { return k % 2 == 1 ? 0.0002f : 0.0f; });
  // The group holds pointers into mixed.openings, and the expectations compare these addresses, so
  // mixed must stay alive and unchanged until the end of the comparison.
  std::vector<const OpeningRef*> group;
  for (const OpeningRef& o : mixed.openings) group.push_back(&o);
  const auto matched = split_family_members(
      group, build_family_mesh(mixed.openings[0], mixed.blocks, false), mixed.blocks, false);
  EXPECT_EQ(matched,
            (std::vector<const OpeningRef*>{&mixed.openings[0], &mixed.openings[2], &mixed.openings[4]}));
  // The split returns the matching windows and leaves the others in the group it was given, so the
  // shifted windows 1 and 3 can be tried again with a mesh of their own.
  EXPECT_EQ(group, (std::vector<const OpeningRef*>{&mixed.openings[1], &mixed.openings[3]}));

  // Three of ten differ by 0.2 mm: the seven that match are too few, and so are the three left.
  const FamilySet near = build_opening_families(
      windows(10, [](std::uint32_t k) { return k % 3 == 1 ? 0.0002f : 0.0f; }), false, true);
  EXPECT_TRUE(near.empty());
  // Eight windows are enough for a family, so here the part count alone decides: 65 parts are
  // refused, 64 accepted.
  EXPECT_TRUE(build_opening_families(windows(
                                         8, [](std::uint32_t) { return 0.0f; }, 65),
                                     false,
                                     true)
                  .empty());
  EXPECT_FALSE(build_opening_families(windows(
                                          8, [](std::uint32_t) { return 0.0f; }, 64),
                                      false,
                                      true)
                   .empty());
}

TEST(OpeningFamilies, TheProcessSwitchKeepsEveryWindowInBlocks) {
  const SceneSource eight = windows(8);
  // Each call derives and packs the scene anew, so the result follows the switch as it stands at
  // that moment.
  const auto packed = [&] {
    return pack_scene(eight, derive_navigation_scene(eight, false), total_scene_bytes);
  };
  auto on = packed();
  ASSERT_TRUE(on);
  ASSERT_TRUE(on->families);
  EXPECT_EQ(on->families->families.size(), 1u);
  // The box list is reserved for the blocks that no family draws, not for every block.
  EXPECT_EQ(on->boxes.capacity(), on->boxes.size());
  set_opening_families_enabled(false);  // as "--gpu-einzelteile" does at start
  auto off = packed();
  // The switch holds for the whole process. It is turned on again before the assertions, because a
  // failing ASSERT leaves the test at once and would keep families off for the tests after it.
  set_opening_families_enabled(true);
  ASSERT_TRUE(off);
  // Without families the pointer may be null or lead to an empty set; both count as switched off.
  EXPECT_FALSE(off->families && !off->families->empty());
  // The 16 window blocks that the family drew before now need boxes of their own.
  EXPECT_GT(off->boxes.size(), on->boxes.size());
}

TEST(OpeningFamilies, BinaryFormRoundTripAndRefusals) {
  const FamilySet set = build_opening_families(windows(12), false, true);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(write_opening_families(set, bytes));
  bytes.push_back('x');  // what follows the form is left to the caller
  std::string_view form{reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  // The reader takes the view by reference and moves it past the form, which leaves only the
  // appended byte in it.
  auto back = read_opening_families(form);
  bytes.pop_back();
  ASSERT_TRUE(back);
  EXPECT_EQ(form, "x");
  EXPECT_EQ(back->vertices, set.vertices);
  EXPECT_EQ(back->instances, set.instances);
  ASSERT_EQ(back->families.size(), 1u);
  EXPECT_EQ(back->families[0].header, set.families[0].header);
  // The calls to back() below need at least one cluster on both sides.
  ASSERT_FALSE(set.families[0].clusters.empty());
  ASSERT_EQ(back->families[0].clusters.size(), set.families[0].clusters.size());
  EXPECT_EQ(back->families[0].clusters.back().end, set.families[0].clusters.back().end);
  EXPECT_EQ(back->families[0].clusters.back().box, set.families[0].clusters.back().box);

  // The bytes come in by value, so each damaged form is a copy and the good one stays usable for
  // the next case.
  auto refused = [&](std::vector<std::uint8_t> b) {
    std::string_view form{reinterpret_cast<const char*>(b.data()), b.size()};
    return !read_opening_families(form);
  };
  EXPECT_TRUE(refused({bytes.begin(), bytes.end() - 1}));  // short
  std::vector<std::uint8_t> many = bytes;
  const std::uint32_t too_many = 131073;
  // Only the first four bytes change; all data behind them stays as written.
  std::memcpy(many.data(), &too_many, 4);
  EXPECT_TRUE(refused(many));
  FamilySet broken = set;
  // The writer does not validate: it still writes an instance numbered 0, and the reader and the
  // check each have to refuse it.
  broken.instances[3].number = 0;
  std::vector<std::uint8_t> b;
  ASSERT_TRUE(write_opening_families(broken, b));
  EXPECT_TRUE(refused(b));
  EXPECT_FALSE(check_opening_families(broken, 1u << 20));

  // Cluster data that the check refuses is refused on reading too.
  FamilySet unordered = set;
  // The slabs' tops fall from 3 to 1 here. Reversed to 1, 3 they are accepted, so the order alone
  // causes the refusal.
  unordered.families[0].rect_slabs = {{0, 0, 3, 5, 5, 3}, {0, 0, 1, 5, 5, 1}};
  std::vector<std::uint8_t> u;
  ASSERT_TRUE(write_opening_families(unordered, u));
  EXPECT_TRUE(refused(u));
  std::reverse(unordered.families[0].rect_slabs.begin(), unordered.families[0].rect_slabs.end());
  u.clear();
  ASSERT_TRUE(write_opening_families(unordered, u));
  EXPECT_FALSE(refused(u));
}

TEST(OpeningFamilies, ClusterContextCheck) {
  using Slabs = std::vector<std::array<float, 6>>;
  const Slabs slabs{{0, 0, 0.2f, 10, 8, 0.2f}, {0, 0, 3.0f, 10, 8, 3.0f}};
  // A box lists its three minima, then its three maxima. The end values 5 and 8 split the eight
  // instances into 0 to 4 and 5 to 7.
  const std::vector<ClusterBounds> clusters{{{0, 0, 0, 4, 1, 2}, 5}, {{4, 0, 0, 9, 1, 2}, 8}};
  EXPECT_TRUE(check_cluster_context(slabs, clusters, 8));
  EXPECT_TRUE(check_cluster_context({}, {}, 8));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each row breaks one rule and keeps the rest valid. Ends must rise strictly, so 5 after 5
  // fails, and may reach but not pass the instance count: 8 is accepted above, 9 is not.
  const struct {
    const char* what;
    Slabs slabs;
    std::vector<ClusterBounds> clusters;
  } bad[] = {
      {"slab min above max", {{0, 9, 0.2f, 10, 8, 0.2f}}, clusters},
      {"slab not finite", {{0, 0, nan, 10, 8, 0.2f}}, clusters},
      {"slab too far out", {{0, 0, 0.2f, 3e7f, 8, 0.2f}}, clusters},
      {"slabs not by top", {slabs[1], slabs[0]}, clusters},
      {"cluster ends not rising", slabs, {{{0, 0, 0, 4, 1, 2}, 5}, {{4, 0, 0, 9, 1, 2}, 5}}},
      {"cluster end past the instances", slabs, {{{0, 0, 0, 4, 1, 2}, 9}}},
      {"cluster min above max", slabs, {{{0, 0, 3, 4, 1, 2}, 8}}},
      {"cluster too far out", slabs, {{{-3e7f, 0, 0, 4, 1, 2}, 8}}},
  };
  for (const auto& c : bad) EXPECT_FALSE(check_cluster_context(c.slabs, c.clusters, 8)) << c.what;
}

}  // namespace
