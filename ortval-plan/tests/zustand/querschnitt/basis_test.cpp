// Detail bases of the section's components: which components have one, the free junctions of a section
// (a window's sill takes the place of its wall's base) and the default section line.
#include "ortval-plan/src/zustand/querschnitt/basis.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::querschnitt;

gebaeude::Items outer_walls() {
  gebaeude::Items items = fixtures::four_walls(1);
  for (auto& it : items) it.thick = 0.365;
  auto w = fixtures::window(5, {4, 0}, {5.2, 0}, 1);
  w.thick = 0.365;
  items.push_back(w);
  items.push_back(fixtures::door(6, {4, 10}, {5, 10}, 3));
  return items;
}

TEST(SectionDetailBasis, WhichComponentsHaveOne) {
  const gebaeude::Items items = outer_walls();
  projekt::Book model;
  EXPECT_TRUE(detail_basis_of_item(items, model, 1)) << "standard build-up of a 365 mm wall";
  const auto window = detail_basis_of_item(items, model, 5);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->wall, 1u);
  EXPECT_FALSE(detail_basis_of_item(items, model, 6)) << "doors have no junction detail";
  EXPECT_FALSE(detail_basis_of_item(items, model, 99));
  // Stored layers within 0.05 mm of the thickness count; 0.1 mm off does not.
  struct Case {
    float core;
    bool valid;
  };
  for (const Case c : {Case{174.96f, true}, Case{174.9f, false}}) {
    detail::Spec spec;
    spec.outside = 10, spec.insulation = 165, spec.core = c.core, spec.inside = 15;
    model.walls[1] = spec;
    EXPECT_EQ(detail_basis_of_item(items, model, 1).has_value(), c.valid) << c.core;
  }
}

TEST(SectionDetailBasis, FreeJunctions) {
  const gebaeude::Items items = outer_walls();
  const projekt::Book model;
  const auto cut = kontrolle::compute_section_cut(items, {4.5, -1}, {4.5, 11});
  const auto components = distinct_cut_ids(cut);
  EXPECT_EQ(components, (std::vector<std::uint32_t>{5, 1, 6, 3}));
  // Wall 1 carries the window's sill: no base of its own; wall 3 (with a door only) keeps its base.
  const auto bases = collect_free_detail_bases(items, model, components, std::nullopt);
  ASSERT_EQ(bases.size(), 2u);
  EXPECT_EQ(bases[0].id, 5u);
  EXPECT_EQ(bases[1].id, 3u);
  const auto only = collect_free_detail_bases(items, model, components, 3u);
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only[0].id, 3u);
  EXPECT_TRUE(collect_free_detail_bases(items, model, components, 42u).empty());
  // A component met twice counts once, at its first place.
  EXPECT_EQ(unique_item_ids({3, 1, 3, 2, 1}), (std::vector<std::uint32_t>{3, 1, 2}));
  const std::vector<std::uint32_t> twice{3, 5, 3, 1, 5};
  const auto repeated = collect_free_detail_bases(items, model, twice, std::nullopt);
  ASSERT_EQ(repeated.size(), 2u);
  EXPECT_EQ(repeated[0].id, 3u);
  EXPECT_EQ(repeated[1].id, 5u);
}

TEST(SectionDetailBasis, DefaultLine) {
  gebaeude::Items items{fixtures::wall(1, {2, 1}, {10, 1}), fixtures::wall(2, {10, 7}, {2, 7})};
  EXPECT_EQ(default_section_line(items), (gebaeude::Axis{{1, 4}, {11, 4}}));
  EXPECT_EQ(middle_section_line(items, true), (gebaeude::Axis{{6, 0}, {6, 8}}));
  EXPECT_EQ(default_section_line({}), (gebaeude::Axis{{-1, 4}, {13, 4}}));
  EXPECT_EQ(middle_section_line({}, true), (gebaeude::Axis{{6, -1}, {6, 9}}));
}

}  // namespace
