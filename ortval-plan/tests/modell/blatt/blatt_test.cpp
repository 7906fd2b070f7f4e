/*
 * Checks the helpers that fill drawing sheets and assemble plan books, from single shapes up to a
 * sample book of three pages. The shape and paint order checks need no model; the others read a
 * fixture house whose second argument is the active storey, which decides what some views show.
 * Several tests repeat the call with an empty project to pin the fallback without a house. Both
 * book builders must also return books that the plan book check accepts.
 */
#include "ortval-plan/src/modell/blatt/blatt.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::blatt {
namespace {

TEST(SheetHelpers, PrimitivesAndElevationOrder) {
  papier::DrawingList items;
  push_filled_rectangle(items, 1, 2, 3, 4, papier::ink);
  push_segment(items, 0, 0, 5, 5, 0.7f, papier::grey);
  // A filled rectangle is a path of its four corners with stroke width 0, while a segment keeps
  // the width it is given.
  EXPECT_EQ(std::get<papier::SheetPath>(items[0]).points.size(), 4u);
  EXPECT_EQ(std::get<papier::SheetPath>(items[0]).width, 0);
  EXPECT_EQ(std::get<papier::SheetPath>(items[1]).width, 0.7f);

  // Directions 0 and 2 sort by y, ascending and descending, 3 and 1 do the same by x. Elements 0,
  // 1 and 3 share their x values and keep their input order in both x directions, so the sort must
  // be stable and 1 is not simply 3 reversed.
  const std::vector<PlanElement> elements{{0, 5, 1, 5}, {0, 1, 1, 1}, {4, 3, 4, 4}, {0, 1, 1, 1.0}};
  struct Case {
    int direction;
    std::vector<PlanElement> order;
  } cases[] = {{0, {elements[1], elements[3], elements[2], elements[0]}},
               {2, {elements[0], elements[2], elements[1], elements[3]}},
               {3, {elements[0], elements[1], elements[3], elements[2]}},
               {1, {elements[2], elements[0], elements[1], elements[3]}}};
  for (const Case& c : cases) {
    std::vector<PlanElement> sorted = elements;
    elevation_paint_order(sorted, c.direction);
    EXPECT_EQ(sorted, c.order) << c.direction;
  }
}

TEST(SheetHelpers, NewPlanBook) {
  fixtures::HouseFixture f = fixtures::house_of(3, 2);
  f.model.meta.revision = "C";
  f.model.meta.format = 1;
  const planbuch::Sheets book = new_plan_book(f.model);
  ASSERT_EQ(book.pages.size(), 1u);
  EXPECT_EQ(book.pages[0].nr, "A-01");
  EXPECT_EQ(book.pages[0].name, "Übersicht");
  EXPECT_EQ(book.pages[0].index, "C");
  EXPECT_EQ(book.pages[0].format, 1u);
  ASSERT_EQ(book.pages[0].views.size(), 1u);
  // The overview shows the active storey, index 2 of three, not the ground storey.
  EXPECT_EQ(book.pages[0].views[0].source, planbuch::Source::plan_of(2));
  EXPECT_EQ(book.pages[0].views[0].x, 18);
  EXPECT_EQ(book.pages[0].views[0].scale, 100u);
  EXPECT_FALSE(book.last);
  EXPECT_TRUE(planbuch::check_plan_book(book));
  // Without a house there is no active storey, and the view falls back to storey 0.
  EXPECT_EQ(new_plan_book(projekt::Book{}).pages[0].views[0].source, planbuch::Source::plan_of(0));
}

TEST(SheetHelpers, ApplicableDetailKindsFollowComponentAndStorey) {
  const auto house = fixtures::house_of(2, 0);
  // A basis whose id equals its wall stands for the wall itself; with another id it is an opening
  // in that wall.
  detail::Basis wall_ground{.id = 1, .wall = 1}, wall_upper{.id = 101, .wall = 101},
      window{.id = 7, .wall = 1};
  using Kinds = std::vector<std::uint8_t>;
  // The storey is that of the wall, not the active one: storey 0 is active throughout, yet wall
  // 101 upstairs gets kind 4 instead of 3. An opening adds kinds 0, 1 and 2 to the base kind of
  // its wall.
  EXPECT_EQ(applicable_detail_kinds(wall_ground, house.model), (Kinds{3}));
  EXPECT_EQ(applicable_detail_kinds(wall_upper, house.model), (Kinds{4}));
  EXPECT_EQ(applicable_detail_kinds(window, house.model), (Kinds{0, 1, 2, 3}));
  // With no house to tell the storey, both base kinds remain.
  EXPECT_EQ(applicable_detail_kinds(wall_ground, projekt::Book{}), (Kinds{3, 4}));
  // Opening kinds draw the window junction, the others the wall base; both start from an empty drawing.
  const detail::Spec spec;
  detail::Basis reference{
      .id = 7, .wall = 1, .width = 1200, .height = 1400, .sill = 900, .wall_height = 2500, .thickness = 360};
  EXPECT_FALSE(draw_detail(1, spec, reference).items.empty());
  EXPECT_FALSE(draw_detail(3, spec, reference).items.empty());
  // Drawing twice from the same values must give equal results, with nothing carried over from the
  // first call.
  EXPECT_EQ(draw_detail(3, spec, reference), draw_detail(3, spec, reference));
}

TEST(SheetHelpers, SamplePlanBookAddsDetailUpperStoreyAndSection) {
  fixtures::HouseFixture f = fixtures::house_of(3, 1);
  f.model.meta.revision = "D";
  for (const bool mapped : {false, true}) {
    // The identities stay in the model once set, so the unmapped pass has to run first. A view's
    // token is the mapped identity if there is one, otherwise the number as text; the source keeps
    // the number in both passes.
    if (mapped) f.model.identities = {{"item/125", "bauteil-x"}, {"storey/2", "geschoss-y"}};
    const planbuch::Sheets book = build_sample_plan_book(f.model);
    ASSERT_EQ(book.pages.size(), 3u);
    const planbuch::Sheet& first = book.pages[0];
    EXPECT_EQ(first.nr, "A-01");
    EXPECT_EQ(first.name, "Erdgeschoss und Laibung");
    EXPECT_EQ(first.format, 1u);
    ASSERT_EQ(first.views.size(), 2u);
    const planbuch::View& detail = first.views.back();
    EXPECT_EQ(detail.source, planbuch::Source::detail_of(125, 1));
    EXPECT_EQ(detail.token, mapped ? "bauteil-x" : "125");
    EXPECT_EQ(std::pair(detail.x, detail.y), std::pair(330.0f, 34.0f));
    EXPECT_EQ(detail.scale, 5u);

    const planbuch::Sheet& upper = book.pages[1];
    EXPECT_EQ(std::tuple(upper.nr, upper.name, upper.index, upper.format),
              std::tuple("A-02", "Obergeschoss", "D", 1u));
    ASSERT_EQ(upper.views.size(), 1u);
    EXPECT_EQ(upper.views[0].source, planbuch::Source::plan_of(2));
    EXPECT_EQ(upper.views[0].token, mapped ? "geschoss-y" : "2");

    const planbuch::Sheet& section = book.pages[2];
    EXPECT_EQ(std::tuple(section.nr, section.name, section.format), std::tuple("A-03", "Gebäudeschnitt", 1u));
    EXPECT_EQ(section.views[0].source, planbuch::Source::section_of(1));  // the active storey
    EXPECT_EQ(section.views[0].token, "1");
    EXPECT_EQ(std::pair(section.views[0].x, section.views[0].y), std::pair(18.0f, 29.0f));
    EXPECT_TRUE(planbuch::check_plan_book(book));
  }
  // As in the new plan book, a project without a house falls back to storey 0.
  EXPECT_EQ(build_sample_plan_book(projekt::Book{}).pages[2].views[0].source,
            planbuch::Source::section_of(0));
}

}  // namespace
}  // namespace ortval::blatt
