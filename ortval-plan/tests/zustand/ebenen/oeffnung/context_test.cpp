// The opening context on a plain house: position along the wall, reversed openings, the default frame
// fit of an unlayered wall, refusals, and the layer preview for a widened window.
#include "ortval-plan/src/zustand/ebenen/oeffnung/context.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::ebenen;

// A project without a building: one 10 m wall with a window and a reversed door, and a 0.9 mm wall.
app::EditorState with_openings() {
  app::EditorState s;
  gebaeude::Items items{fixtures::wall(1, {0, 0}, {10, 0}),
                        fixtures::window(2, {2, 0}, {3.2, 0}, 1),
                        fixtures::door(3, {6, 0}, {5, 0}, 1),
                        fixtures::wall(4, {0, 5}, {0.0009, 5})};
  items.push_back(fixtures::window(5, {0, 5}, {0.0005, 5}, 4));
  app::install_project(s, items, projekt::Book{}, "Test");
  return s;
}

TEST(OpeningContext, PositionsFitAndRefusals) {
  app::EditorState s = with_openings();
  auto c = collect_opening_context(s.document, 2);
  ASSERT_TRUE(c) << c.error().text;
  EXPECT_NEAR(c->start, 2.0, 1e-12);
  EXPECT_NEAR(c->width, 1.2, 1e-12);
  EXPECT_NEAR(c->length, 10.0, 1e-12);
  EXPECT_EQ(c->axis, (gebaeude::Pt{1, 0}));
  EXPECT_EQ(c->normal, (gebaeude::Pt{-0.0, 1}));
  EXPECT_FALSE(c->reversed);
  ASSERT_EQ(c->other_openings.size(), 1u);
  EXPECT_EQ(c->other_openings[0].id, 3u);
  EXPECT_EQ(c->active_storey, 0u);
  EXPECT_EQ(c->elevation, 0.0);
  EXPECT_EQ(c->token, "2");
  // The window's frame as the layered wall fits it.
  EXPECT_NEAR(c->joint, 0.012, 1e-12);
  EXPECT_NEAR(c->centre, -0.044, 1e-12);
  EXPECT_NEAR(c->half_depth, 0.041, 1e-12);

  auto door = collect_opening_context(s.document, 3);
  ASSERT_TRUE(door);
  EXPECT_TRUE(door->reversed);
  EXPECT_NEAR(door->start, 5.0, 1e-12);
  // A door gets no reveals, so no fit: the defaults.
  EXPECT_EQ(door->joint, 0.0);
  EXPECT_EQ(door->centre, 0.0);
  EXPECT_EQ(door->half_depth, std::min(0.5 * s.document.items[0].thick, 0.055));

  EXPECT_EQ(collect_opening_context(s.document, 1).error().text,
            "Im aktiven Geschoss ein Fenster oder eine Tür wählen.");
  EXPECT_EQ(collect_opening_context(s.document, 99).error().text,
            "Im aktiven Geschoss ein Fenster oder eine Tür wählen.");
  EXPECT_EQ(collect_opening_context(s.document, 5).error().text, "Die Wand ist zu kurz.");
  s.document.items[1].host = 4;
  s.document.items[3].kind = gebaeude::Kind::line;
  EXPECT_EQ(collect_opening_context(s.document, 2).error().text, "Die zugehörige Wand fehlt.");
}

TEST(OpeningContext, PreviewFollowsTheChangedOpening) {
  app::EditorState s = with_openings();
  auto c = collect_opening_context(s.document, 2);
  ASSERT_TRUE(c);
  auto before = preview_wall_layer_rows(s.document, *c, c->opening);
  ASSERT_TRUE(before) << before.error().text;
  ASSERT_FALSE(before->empty());
  gebaeude::Item wider = c->opening;
  wider.b.x += 0.8;
  auto after = preview_wall_layer_rows(s.document, *c, wider);
  ASSERT_TRUE(after);
  ASSERT_EQ(after->size(), before->size());
  EXPECT_LT((*after)[0].volume, (*before)[0].volume) << "a wider window leaves less wall";
  EXPECT_EQ((*after)[0].name, (*before)[0].name);
}

}  // namespace
