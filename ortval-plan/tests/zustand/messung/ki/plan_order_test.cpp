// The plan order's context: which items go to the model, the scope label of the summary line, the
// builder's refusals passed on unchanged, and the project facts the record carries.
#include "ortval-plan/src/zustand/messung/ki/plan_order.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::kontrolle {
namespace {

// Four walls around a 10 m square and a window in wall 1.
app::EditorState small_plan() {
  app::EditorState s;
  s.document.items = fixtures::four_walls(1, 10);
  s.document.items.push_back(fixtures::window(5, {4, 0}, {5, 0}, 1));
  s.document.model.meta.uid = "O-1-2";
  return s;
}

constexpr std::string_view order = "Wand verlängern";

TEST(PlanOrder, ScopeLabelsAndCandidates) {
  app::EditorState s = small_plan();
  auto whole = build_plan_order(s.document, false, 0, true, order);
  ASSERT_TRUE(whole) << whole.error().text;
  EXPECT_EQ(whole->summary, "Gesamter Grundriss · 5 von 5 Objekten im KI-Kontext");
  EXPECT_FALSE(whole->local_scope);
  EXPECT_EQ(whole->context_items.size(), 5u);
  EXPECT_EQ(whole->project_uid, "O-1-2");
  EXPECT_EQ(whole->active_storey, std::nullopt);

  // The window's surroundings: its host wall and the wall's openings.
  auto around = build_plan_order(s.document, true, 5, true, order);
  ASSERT_TRUE(around) << around.error().text;
  EXPECT_EQ(around->summary, "Auswahl · 2 von 5 Objekten im KI-Kontext");
  EXPECT_TRUE(around->local_scope);
  ASSERT_EQ(around->context_items.size(), 2u);
  EXPECT_EQ(around->context_items[0].id, 1u);
  EXPECT_EQ(around->context_items[1].id, 5u);

  // Without the surroundings flag a selection still sends the whole plan.
  auto selected = build_plan_order(s.document, true, 5, false, order);
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->summary, "Gesamter Grundriss · 5 von 5 Objekten im KI-Kontext");
  EXPECT_TRUE(selected->single);
  EXPECT_EQ(selected->selected_id, 5u);

  // An opening without a host has no surroundings, nor has an item the list does not hold; the empty
  // candidate list reaches the builder, which refuses the missing selection.
  app::Items with_orphan = s.document.items;
  with_orphan.push_back(fixtures::door(6, {2, 5}, {3, 5}, 0));
  EXPECT_TRUE(order_surroundings(with_orphan, 6).empty());
  EXPECT_TRUE(order_surroundings(s.document.items, 99).empty());
  EXPECT_EQ(order_surroundings(s.document.items, 2).size(), 1u);
  auto missing = build_plan_order(s.document, true, 99, true, order);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, "Das gewählte Objekt fehlt. Wähle es erneut aus.");
  EXPECT_FALSE(build_plan_order(s.document, false, 0, false, "   "));
}

TEST(PlanOrder, NarrowedContextOfALargePlan) {
  app::EditorState s;
  for (std::uint32_t k = 0; k < 15; ++k) {
    app::Items square = fixtures::four_walls(4 * k + 1, 3);
    for (app::Item& w : square) {
      w.a.x += 5.0 * k;
      w.b.x += 5.0 * k;
      s.document.items.push_back(w);
    }
  }
  auto narrowed = build_plan_order(s.document, true, 1, false, order);
  ASSERT_TRUE(narrowed) << narrowed.error().text;
  EXPECT_TRUE(narrowed->summary.starts_with("Umgebung · ")) << narrowed->summary;
  EXPECT_TRUE(narrowed->summary.ends_with(" von 60 Objekten im KI-Kontext")) << narrowed->summary;
  EXPECT_EQ(narrowed->context_items.size(), narrowed->context.shown_count);
  EXPECT_LT(narrowed->context_items.size(), 60u);
  auto m = measure_order_context(s.document.items, 1, order);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->narrowed);
  EXPECT_EQ(m->count, narrowed->context.shown_count);
  EXPECT_EQ(m->bytes, narrowed->context.text.size());
  // The whole plan without a selection is refused by the builder.
  EXPECT_FALSE(build_plan_order(s.document, false, 0, false, order));

  fixtures::HouseFixture h = fixtures::house_of(2, 1);
  s.document.model = h.model;
  s.document.items = h.working;
  auto storey = build_plan_order(s.document, false, 0, false, order);
  ASSERT_TRUE(storey) << storey.error().text;
  EXPECT_EQ(storey->active_storey, 1u);
}

}  // namespace
}  // namespace ortval::kontrolle
