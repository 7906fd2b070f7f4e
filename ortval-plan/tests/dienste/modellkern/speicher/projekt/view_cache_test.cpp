/*
 * Each test assembles a file, hands it to a reader with the expected revision and checks what
 * comes back. For scenes, a CacheSpec is adjusted, cache_file packs and seals it, and
 * read_view_cache gets the bytes. Sealing comes last, so an adjusted spec still has a matching
 * digest and its refusal comes from the content. View state files go through a folder on disk
 * instead, because read_view_state takes a path and also judges the file's kind and size.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "ortval-plan/src/dienste/modellkern/speicher/projekt/view_cache.hpp"
#include "ortval-plan/src/modell/raum/families.hpp"
#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/store_support.hpp"
#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/view_cache_support.hpp"

using namespace ortval;
using namespace ortval::modellkern::speicher;
using namespace ortval::store_testing;

namespace {

const identitaet::Revision current{3, std::string(64, 'a')};

// `edit` changes the spec before assembly, so lengths and digest fit the change. `damage` works on
// the finished bytes and must seal them again unless the wrong digest is the point. A null
// function is skipped.
struct CacheCase {
  const char* name;
  std::function<void(CacheSpec&)> edit;
  std::function<void(std::string&)> damage;
};

}  // namespace

TEST(ViewCache, ReadsTheSceneOfTheCurrentRevision) {
  for (int format : {2, 3, 4}) {
    CacheSpec spec = spec_for(current);
    // Schema and format move together; a mismatch such as format 3 with schema 4 is refused.
    spec.format = spec.schema = format;
    auto scene = read_view_cache(cache_file(spec), current);
    ASSERT_TRUE(scene) << format;
    EXPECT_EQ(scene->points.size(), 2u);
    ASSERT_EQ(scene->instances.size(), 2u);
    // Tags are written in format 4 alone, so scenes from formats 2 and 3 must read as 0.
    EXPECT_EQ(scene->instances[0].tag, format == 4 ? 7u : 0u);
    EXPECT_EQ(scene->lines.size(), 2u);
    EXPECT_EQ(scene->lines[1].words[8], format == 4 ? 9u : 0u);
    EXPECT_FLOAT_EQ(scene->glass[0].real(7), 0.5f);
    EXPECT_EQ(scene->groups[0].end, 2u);
    EXPECT_EQ(scene->strokes, (std::pair<std::uint32_t, std::uint32_t>{1, 2}));
    EXPECT_EQ(scene->view, camera());
  }
}

TEST(ViewCache, FittingsTheViewAcceptsAreKept) {
  CacheSpec spec = spec_for(current);
  // Two parts of 8 vertices give the 16 below, and instance i is numbered 100 + i, hence 103 for
  // index 3.
  spec.fittings = fittings_section(2, 8);
  auto scene = read_view_cache(cache_file(spec), current);
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->fittings.vertices.size(), 16u);
  EXPECT_EQ(scene->fittings.instances.size(), 8u);
  ASSERT_EQ(scene->fittings.families.size(), 1u);
  auto prepared = prepared_from_preview(*scene);
  ASSERT_TRUE(prepared && prepared->packed.families);
  const raum::OpeningFamily& family = prepared->packed.families->families[0];
  EXPECT_EQ(family.header.instances, 8u);
  EXPECT_EQ(prepared->packed.families->instances[3].number, 103u);
  // The family keeps its cluster bounds, so culling need not draw it whole.
  ASSERT_EQ(family.clusters.size(), 1u);
  EXPECT_EQ(family.clusters[0].end, 8u);
  // The box spans 2 per instance along x: 2 * 8 = 16.
  EXPECT_EQ(family.clusters[0].box[3], 16.0f);
}

TEST(ViewCache, ColoursTheViewDrawsItselfAreNormalised) {
  for (float gap : {0.0f, 1.0f}) {
    CacheSpec spec = spec_for(current);
    spec.view.gap = gap;
    auto scene = read_view_cache(cache_file(spec), current);
    ASSERT_TRUE(scene);
    // The file stores 210, 224, 230 with alpha 255 for both gaps. The reader swaps in the other
    // ground colour when the gap is 0, and alpha 0 marks a normalised colour.
    std::array<std::uint8_t, 4> ground = gap > 0 ? std::array<std::uint8_t, 4>{210, 224, 230, 0}
                                                 : std::array<std::uint8_t, 4>{250, 249, 242, 0};
    EXPECT_EQ(scene->instances[0].colour, ground) << gap;
    EXPECT_EQ(scene->instances[1].colour, (std::array<std::uint8_t, 4>{155, 166, 175, 0}));
  }
  CacheSpec other = spec_for(current);
  // Near misses stay as stored: the first has a known colour but alpha 254, the second has alpha
  // 255 but an unknown colour.
  other.colours = {{155, 166, 175, 254}, {1, 2, 3, 255}};
  auto scene = read_view_cache(cache_file(other), current);
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->instances[0].colour[3], 254);
  EXPECT_EQ(scene->instances[1].colour[3], 255);
}

TEST(ViewCache, EveryDefectGivesNoScene) {
  // The short file keeps 17 bytes plus a new 32 byte digest, 49 in all. The digit case drops the
  // old digest and seals again, so the magic alone is wrong, while the changed byte is left
  // unsealed.
  const CacheCase cases[] = {
      {"49 bytes", nullptr, [](std::string& b) { b = sealed(b.substr(0, 17)); }},
      {"magic digit 5",
       nullptr,
       [](std::string& b) { b = sealed(b.substr(0, 7) + "5" + b.substr(8, b.size() - 40)); }},
      {"format 3 with schema 4", [](CacheSpec& c) { c.format = 3; }, nullptr},
      {"another revision", [](CacheSpec& c) { c.revision.number = 2; }, nullptr},
      {"pitch 1.6", [](CacheSpec& c) { c.view.pitch = 1.6f; }, nullptr},
      {"NaN zoom", [](CacheSpec& c) { c.view.zoom = std::numeric_limits<float>::quiet_NaN(); }, nullptr},
      {"bytes after the stream", [](CacheSpec& c) { c.after_stream = "xx"; }, nullptr},
      {"a changed byte", nullptr, [](std::string& b) { b[b.size() - 40] ^= 1; }},
      {"ranges end before the last instance",
       [](CacheSpec& c) {
         c.ranges = {{0.0f, 1}};
       },
       nullptr},
      {"no ranges with instances", [](CacheSpec& c) { c.ranges.clear(); }, nullptr},
      {"decreasing range values",
       [](CacheSpec& c) {
         // The last range still ends at 2, matching the instance count, so the falling values are
         // the sole defect.
         c.ranges = {{2.0f, 1}, {1.0f, 2}};
       },
       nullptr},
      {"a partial triangle", [](CacheSpec& c) { c.triangle_vertices = 4; }, nullptr},
      {"a point out of range", [](CacheSpec& c) { c.point_x = 3e7f; }, nullptr},
      {"a fitting drawn 7 times", [](CacheSpec& c) { c.fittings = fittings_section(2, 7); }, nullptr},
      {"a fitting of 65 parts", [](CacheSpec& c) { c.fittings = fittings_section(65, 8); }, nullptr},
      {"a fitting entry short of its instances",
       [](CacheSpec& c) {
         c.fittings = fittings_section(2, 9, 8);  // the entry says 8 of the 9 instances
       },
       nullptr},
  };
  for (const auto& c : cases) {
    CacheSpec spec = spec_for(current);
    if (c.edit) c.edit(spec);
    std::string bytes = cache_file(spec);
    if (c.damage) c.damage(bytes);
    EXPECT_FALSE(read_view_cache(bytes, current)) << c.name;
  }
}

TEST(ViewCache, ViewStateFileOfTheCurrentRevision) {
  Folder f;
  auto write =
      [&](const std::string& name, const identitaet::Revision& r, raum::View v, std::size_t pad = 0) {
        // Padding goes in before sealing, so the digest covers it. The temporary stream closes at
        // the end of the next statement, so the file is complete before its path is returned.
        std::string text = *grundlage::json::write(std::pair{r, v}) + std::string(pad, ' ');
        std::ofstream(f.at(name), std::ios::binary) << sealed(text);
        return f.at(name);
      };
  auto view = camera();
  EXPECT_EQ(read_view_state(write("ok.blick", current, view), current), view);
  EXPECT_FALSE(read_view_state(write("old.blick", {2, current.digest}, view), current));
  auto steep = view;
  steep.pitch = 1.6f;
  EXPECT_FALSE(read_view_state(write("steep.blick", current, steep), current));
  // JSON plus digest, so the padding brings the file to exactly 4096 bytes, still accepted, and
  // then to 4097, refused.
  std::size_t base = grundlage::json::write(std::pair{current, view})->size() + 32;
  EXPECT_TRUE(read_view_state(write("full.blick", current, view, 4096 - base), current));
  EXPECT_FALSE(read_view_state(write("big.blick", current, view, 4097 - base), current));
  EXPECT_FALSE(read_view_state(f.at("missing.blick"), current));
  // The target was read successfully above, so the refusal is due to the link.
  fs::create_symlink(f.at("ok.blick"), f.at("link.blick"));
  EXPECT_FALSE(read_view_state(f.at("link.blick"), current));
  // A pipe under the cache name is refused without reading, which would wait for a writer forever.
  ASSERT_EQ(mkfifo(f.at("pipe.blick").c_str(), 0600), 0);
  EXPECT_FALSE(read_view_state(f.at("pipe.blick"), current));
}
