// The preset section lines and the line in force.
#include "ortval-plan/src/modell/netze/modell/section_line.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::netze;

TEST(SectionLine, PresetsAndTheLineInForce) {
  const gebaeude::Items one_wall{fixtures::wall(1, {2, 3}, {6, 3}),
                                 fixtures::window(2, {2, 3}, {9, 3}, 1),
                                 {.a = {20, 20}, .b = {20, 20}, .id = 3, .kind = gebaeude::Kind::light}};
  const struct {
    const gebaeude::Items* items;
    bool vertical;
    SectionLine line;
  } cases[] = {
      {&one_wall, false, {{1, 3}, {7, 3}}},  // openings and services points do not widen the extent
      {&one_wall, true, {{4, 2}, {4, 4}}},
      {nullptr, false, {{-1, 4}, {13, 4}}},
      {nullptr, true, {{6, -1}, {6, 9}}},
  };
  const gebaeude::Items none;
  for (const auto& c : cases)
    EXPECT_EQ(default_section_line(c.items ? *c.items : none, c.vertical), c.line) << c.vertical;

  const SectionLine drawn{{0, 0}, {0, 0.05}}, close{{0, 0}, {0, 0.049}}, second{{1, 1}, {2, 2}};
  EXPECT_EQ(current_section_line(drawn, second, one_wall), drawn);
  EXPECT_EQ(current_section_line(close, second, one_wall), second);
  EXPECT_EQ(current_section_line(close, std::nullopt, one_wall), (SectionLine{{1, 3}, {7, 3}}));
}

}  // namespace
