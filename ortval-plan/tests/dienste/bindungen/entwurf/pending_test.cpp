// The pending binding of the bindings window: picks, measuring, chaining, the preview's numbering,
// dimension items, refusals and the frame cache.
#include "ortval-plan/src/dienste/bindungen/entwurf/pending.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::bindungen;
using gebaeude::Kind;

// Walls 1 and 2 three metres apart, wall 3 across them, a door in wall 1; no bindings.
struct Plan {
  // The ids below run from 1 to 4 without a gap, which is why the first dimension item created in
  // these tests gets id 5.
  projekt::Book model;
  Items working{fixtures::wall(1, {0, 0}, {10, 0}),
                fixtures::wall(2, {0, 3}, {10, 3}),
                fixtures::wall(3, {12, 0}, {12, 6}),
                fixtures::door(4, {2, 0}, {3, 0}, 1)};
};

// The target is in millimetres, as in the pending binding, while stored links and measured results
// are in metres.
PendingBinding fixed(std::uint32_t a, std::uint32_t b, double target_mm) {
  PendingBinding p;
  p.a_item = a;
  p.b_item = b;
  p.target = target_mm;
  p.mode = BindingMode::fixed;
  return p;
}

TEST(Pick, AlternatesAndPicksBothEndsOfOneWall) {
  Plan plan;
  PendingBinding p;
  NextPick next = NextPick::a;
  pick_item_for_binding(p, next, plan.working[0], plan.working, plan.model);
  EXPECT_EQ(next, NextPick::b);
  // The pick switches the side to fill next by itself. Picking the same wall again cannot mean
  // axis to axis, so the pair becomes its start and end, and the target its length of 10 m, given
  // as 10000 mm.
  pick_item_for_binding(p, next, plan.working[0], plan.working, plan.model);
  EXPECT_EQ(next, NextPick::a);
  EXPECT_EQ(p.a_feature, AnchorFeature::start);
  EXPECT_EQ(p.b_feature, AnchorFeature::end);
  EXPECT_NEAR(p.target, 10000.0, 1e-9);

  // A door starts at its start line; the parallel wall's distance is measured.
  PendingBinding q;
  next = NextPick::a;
  pick_item_for_binding(q, next, plan.working[3], plan.working, plan.model);
  EXPECT_EQ(q.a_feature, AnchorFeature::start);
  // A measured distance is written to the target just when the anchors can be measured; the door's
  // start line runs across wall 2's axis, so the initial 0 remains.
  pick_item_for_binding(q, next, plan.working[1], plan.working, plan.model);
  EXPECT_EQ(q.b_feature, AnchorFeature::axis);
  EXPECT_EQ(q.target, 0.0) << "door start and wall axis are not parallel; the target stays";
}

TEST(Measure, Refusals) {
  Plan plan;
  // No item has id 9, so the B side counts as not picked.
  EXPECT_EQ(measure_pending_binding(fixed(1, 9, 0), plan.working, plan.model).error().text,
            "Zwei Bezüge im Plan wählen.");
  EXPECT_EQ(measure_pending_binding(fixed(1, 3, 0), plan.working, plan.model).error().text,
            "Die Bezüge sind nicht parallel.");
  // A target of 0 does no harm here, because measuring reads the geometry and not the target.
  auto m = measure_pending_binding(fixed(1, 2, 0), plan.working, plan.model);
  ASSERT_TRUE(m);
  EXPECT_NEAR(m->d, 3.0, 1e-12);
}

TEST(Preview, FixedTargetMovesTheFollowerAndAddsItsDimension) {
  Plan plan;
  // Half a millimetre is below the smallest fixed distance.
  EXPECT_EQ(build_binding_preview(fixed(1, 2, 0.5), plan.working, plan.model).error().text,
            "Ein positives Maß ab 1 mm eingeben.");
  // The target of 1000 mm is valid, so the refusal comes from both anchors being the same axis of
  // wall 1.
  PendingBinding same = fixed(1, 1, 1000);
  same.b_feature = AnchorFeature::axis;
  EXPECT_EQ(build_binding_preview(same, plan.working, plan.model).error().text,
            "Die Bezüge fallen zusammen. Zwei getrennte Punkte wählen.");

  // 1 mm apart the door's reveal in wall 1 would cut wall 2, which the preview refuses; without the door
  // the smallest measure is taken in metres.
  EXPECT_EQ(build_binding_preview(fixed(1, 2, 1), plan.working, plan.model).error().text,
            "T-04 · Laibung schneidet Wand W-02.");
  // Takes the three walls and leaves out the door at the end. The highest id is then 3, so the new
  // dimension item gets 4.
  Items walls(plan.working.begin(), plan.working.begin() + 3);
  auto one = build_binding_preview(fixed(1, 2, 1), walls, plan.model);
  ASSERT_TRUE(one) << one.error().text;
  ASSERT_EQ(one->model.constraints.size(), 1u);
  EXPECT_EQ(one->model.constraints[0].distance, 0.001);
  EXPECT_EQ(one->number, 1u);
  EXPECT_EQ(one->dim, 4u);

  auto p = build_binding_preview(fixed(1, 2, 3500), plan.working, plan.model);
  ASSERT_TRUE(p) << p.error().text;
  // Wall 2 moved and dimension 5 was added. Wall 3 starts at (12, 0) and is not joined to wall 2,
  // so it stays out of the list.
  EXPECT_EQ(p->changed, (std::vector<std::uint32_t>{2, 5}));
  EXPECT_NEAR(p->working[1].a.y, 3.5, 1e-9);
  // The preview works on its own copies; plan and book must stay as they were until the preview is
  // taken over.
  EXPECT_TRUE(plan.working[1].a.y == 3.0) << "the current list stays";
  EXPECT_TRUE(plan.model.constraints.empty());
}

TEST(Preview, NumbersDuplicatesAndModeChanges) {
  Plan plan;
  // The target equals the present 3 m, so nothing moves and the result differs from the plan just
  // by the link and dimension item 5.
  auto first = build_binding_preview(fixed(1, 2, 3000), plan.working, plan.model);
  ASSERT_TRUE(first);
  projekt::Book m = first->model;
  Items w = first->working;

  // Same anchors and mode: refused; same anchors in mode read: accepted as B02.
  EXPECT_EQ(build_binding_preview(fixed(1, 2, 3000), w, m).error().text,
            "B02 und B01 verwenden dieselben Bezüge. Bestehende Bindung auswählen.");
  // Reading only shows the present distance, so a target of 0 is accepted here though a fixed
  // binding would refuse it.
  PendingBinding read = fixed(1, 2, 0);
  read.mode = BindingMode::read;
  auto second = build_binding_preview(read, w, m);
  ASSERT_TRUE(second) << second.error().text;
  EXPECT_EQ(second->number, 2u);
  // Id 5 belongs to the dimension of B01, so the next one is 6.
  EXPECT_EQ(second->dim, 6u);

  // The smallest free number: 1 and 2 give 3, 1 and 4 give 2.
  PendingBinding third = read;
  // Turns the copy into a measure from start to end of wall 1, a pair of anchors that neither B01
  // nor B02 uses.
  third.b_item = 1;
  third.a_feature = AnchorFeature::start;
  third.b_feature = AnchorFeature::end;
  auto numbered = build_binding_preview(third, second->working, second->model);
  ASSERT_TRUE(numbered) << numbered.error().text;
  EXPECT_EQ(numbered->number, 3u);
  projekt::Book gaps = second->model;
  gaps.constraints[1].no = 4;
  EXPECT_EQ(build_binding_preview(third, second->working, gaps)->number, 2u);

  // Fixed → parallel drops the dimension item; back to fixed makes a new one with a new id.
  PendingBinding edit = pending_from_link(m.constraints[0], w);
  EXPECT_TRUE(edit.editing);
  EXPECT_NEAR(edit.target, 3000.0, 1e-9);
  edit.mode = BindingMode::parallel;
  auto parallel = build_binding_preview(edit, w, m);
  ASSERT_TRUE(parallel) << parallel.error().text;
  // Zero means that the binding has no dimension item; the test below confirms that the old one
  // has also left the list.
  EXPECT_EQ(parallel->dim, 0u);
  EXPECT_TRUE(std::none_of(
      parallel->working.begin(), parallel->working.end(), [](const Item& i) { return i.kind == Kind::dim; }));
  PendingBinding back = pending_from_link(parallel->model.constraints[0], parallel->working);
  back.mode = BindingMode::fixed;
  back.target = 3000;
  auto refixed = build_binding_preview(back, parallel->working, parallel->model);
  ASSERT_TRUE(refixed) << refixed.error().text;
  // The dropped dimension freed id 5, and the highest id left is the door's 4.
  EXPECT_EQ(refixed->dim, 5u) << "the next free id above the list";

  PendingBinding gone = pending_from_link(m.constraints[0], w);
  // Removing a binding takes its dimension item along, so the list shrinks back to the plan's four
  // items.
  gone.remove = true;
  auto removed = build_binding_preview(gone, w, m);
  ASSERT_TRUE(removed);
  EXPECT_TRUE(removed->model.constraints.empty());
  EXPECT_EQ(removed->working.size(), plan.working.size());
  // The link to change is looked up by its number, and no binding is numbered 9.
  gone.number = 9;
  EXPECT_EQ(build_binding_preview(gone, w, m).error().text, "Die gewählte Bindung fehlt.");
}

TEST(Chain, ContinuesFromBLevelWithTheCurrentLine) {
  Plan plan;
  // A third parallel wall, 2 m beyond wall 2, to carry the chain on.
  plan.working.push_back(fixtures::wall(6, {0, 5}, {10, 5}));
  PendingBinding p = fixed(1, 2, 3000);
  p.offset = 2000;
  auto first = build_binding_preview(p, plan.working, plan.model);
  ASSERT_TRUE(first);
  PendingBinding stored = pending_from_link(first->model.constraints[0], first->working);
  EXPECT_NEAR(stored.offset, 2000.0, 1e-9);
  // The new link starts where B01 ends, so A is wall 2 and B is still to be picked, shown by id 0.
  // It only reads, and it takes over the line's present offset so that both dimensions lie on one
  // line.
  PendingBinding chained = continue_chain_from_b(stored, first->working, first->model);
  EXPECT_EQ(chained.after, std::optional<std::uint32_t>{1});
  EXPECT_EQ(chained.a_item, 2u);
  EXPECT_EQ(chained.b_item, 0u);
  EXPECT_EQ(chained.mode, BindingMode::read);
  EXPECT_NEAR(chained.offset, 2000.0, 1e-9);
  chained.b_item = 6;
  auto second = build_binding_preview(chained, first->working, first->model);
  ASSERT_TRUE(second) << second.error().text;
  const Link& link = second->model.constraints[1];
  EXPECT_EQ(link.after, std::optional<std::uint32_t>{1});
  // A chained link stores its offset relative to the link before it, here 2000 − 2000 = 0. Loading
  // it adds the predecessor's offset again and shows 2000 mm.
  EXPECT_EQ(link.offset, 0.0);
  EXPECT_NEAR(pending_from_link(link, second->working).offset, 2000.0, 1e-9);
  // This binding was never stored, so there is no number to continue from.
  EXPECT_FALSE(continue_chain_from_b(p, plan.working, plan.model).after) << "a new binding chains nothing";
}

TEST(Frame, CachedUntilThePendingBindingOrThePlanChanges) {
  Plan plan;
  // Holds the plan as it was when editing began; each frame is compared with it.
  std::optional<BindingSnapshot> snap = BindingSnapshot{plan.working, plan.model};
  PreviewCache cache;
  PendingBinding p = fixed(1, 2, 3500);
  const auto& a = frame_binding_preview(snap, cache, p, plan.working, plan.model);
  ASSERT_TRUE(a);
  // The cache remembers the pending binding it was built from, and an equal one on the next frame
  // reuses the preview.
  EXPECT_EQ(cache.built_from, p);
  cache.preview->number = 42;  // a rebuilt preview would say 1
  EXPECT_EQ(frame_binding_preview(snap, cache, p, plan.working, plan.model)->number, 42u);
  // Another target no longer matches the cached input, so the preview is built anew and the
  // planted 42 gives way to 1.
  p.target = 3600;
  EXPECT_EQ(frame_binding_preview(snap, cache, p, plan.working, plan.model)->number, 1u);
  Items moved = plan.working;
  // Wall 3 has no part in the binding, yet moving it is enough: the snapshot covers the whole
  // plan, and a preview built on an older state could overwrite the newer edit.
  moved[2].a.x = 12.5;
  EXPECT_EQ(frame_binding_preview(snap, cache, p, moved, plan.model).error().text,
            "Plan inzwischen geändert. Maßbindungen neu öffnen.");
  // The refusal also empties the cache, so the outdated preview cannot be shown again.
  EXPECT_FALSE(cache.built_from);
  // Without a snapshot there is no base to compare with, so no preview is given.
  EXPECT_FALSE(frame_binding_preview(std::nullopt, cache, p, plan.working, plan.model));
}

}  // namespace
