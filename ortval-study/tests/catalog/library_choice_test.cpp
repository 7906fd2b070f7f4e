// The walls and materials the library section offers, and library text written and read back.
#include "ortval-study/src/catalog/library_choice.hpp"

#include <gtest/gtest.h>

#include <set>

#include "Bibliothek/src/library.hpp"

namespace studie::catalog {
namespace {

TEST(LibraryChoice, CatalogOnceThenFileThenBuiltIn) {
  const auto builtin = bibliothek::builtin_library();
  ASSERT_GE(builtin.size(), 2u);
  const std::map<std::uint32_t, records::Entry> catalog = {{3, builtin[0]}, {1, builtin[1]}, {7, builtin[1]}};
  const std::vector<records::Entry> file = {builtin[0]};
  const auto walls = library_wall_list(catalog, &file);
  ASSERT_EQ(walls.size(), 2 + 1 + builtin.size());
  EXPECT_EQ(walls[0].label, "W-1");  // the same build-up under 1 and 7 is listed once, under 1
  EXPECT_EQ(walls[1].label, "W-3");
  EXPECT_EQ(walls[2].label, "");
  EXPECT_EQ(walls[2].entry, builtin[0]);

  // Every material once, as the layer of its first wall.
  const auto materials = distinct_library_materials(walls);
  std::set<std::string> names;
  for (const auto& m : materials) EXPECT_TRUE(names.insert(m.layer.name).second) << m.layer.name;
  EXPECT_EQ(materials.front().layer.name, walls[0].entry.materials[0].name);
  EXPECT_EQ(materials.front().material, walls[0].entry.materials[0]);
}

TEST(LibraryChoice, WrittenLibraryReadsBackTheSameWall) {
  const records::Entry wall = bibliothek::builtin_library().front();
  bibliothek::Library library;
  library.schema = "ORTVAL.library/1";
  library.hz = {63, 125, 250, 500, 1000, 2000, 4000};
  for (std::size_t i = 0; i < 4; ++i) library.materials[wall.wall.layers[i]] = wall.materials[i];
  library.walls = {wall.wall};
  auto text = write_library(library);
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->starts_with("{\n  \"schema\": \"ORTVAL.library/1\""));
  auto back = bibliothek::parse_library(*text);
  ASSERT_TRUE(back) << back.error().text;
  ASSERT_EQ(back->size(), 1u);
  EXPECT_EQ(back->front(), wall);
}

}  // namespace
}  // namespace studie::catalog
