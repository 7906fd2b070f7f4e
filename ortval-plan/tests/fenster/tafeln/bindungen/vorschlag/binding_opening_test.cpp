// Opening the bindings window: which binding it proposes for the sample house, a selection and a plan,
// the binding of a selected dimension, and the refusal while other work is open.
#include "ortval-plan/src/fenster/tafeln/bindungen/vorschlag/opening.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/tafeln/bindungen/fenster/window.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using bindungen::AnchorFeature;
using bindungen::PendingBinding;

// Takes the wall fixture and swaps the kind, so a line differs from a wall of the same ends in
// nothing else.
app::Item line(std::uint32_t id, gebaeude::Pt a, gebaeude::Pt b) {
  app::Item i = fixtures::wall(id, a, b);
  i.kind = gebaeude::Kind::line;
  return i;
}

// The two anchors with their features, and the offset of the dimension line in millimetres.
struct Expect {
  std::uint32_t a;
  AnchorFeature fa;
  std::uint32_t b;
  AnchorFeature fb;
  double offset;
};

// Besides the expected anchors, a proposal must be a new binding: neither an edit of a stored one
// nor a removal.
void expect_binding(const PendingBinding& p, const Expect& e) {
  EXPECT_EQ(p.a_item, e.a);
  EXPECT_EQ(p.a_feature, e.fa);
  EXPECT_EQ(p.b_item, e.b);
  EXPECT_EQ(p.b_feature, e.fb);
  EXPECT_EQ(p.offset, e.offset);
  EXPECT_FALSE(p.editing);
  EXPECT_FALSE(p.remove);
}

TEST(BindingOpening, ProposalFromSelectionAndPlan) {
  const app::Items plan = {fixtures::wall(1, {0, 0}, {10, 0}),
                           fixtures::wall(2, {0, 3}, {10, 3}),
                           fixtures::wall(3, {10, 2}, {0, 2}),
                           fixtures::wall(4, {12, 0}, {20, 0}),
                           fixtures::window(5, {2, 0}, {3.5, 0}, 1),
                           fixtures::wall(6, {0, 0}, {0, 8}),
                           line(7, {-5, 1}, {-5, 9})};
  // The order in selected matters: in {6, 5} wall 6 becomes A and the window B. An id without an
  // item is passed over, so {99, 2} acts like {2}.
  struct Case {
    const char* name;
    std::vector<std::uint32_t> selected;
    Expect want;
  } cases[] = {
      // Walls 3 (reversed, 2 m) and 2 (3 m) are parallel: the nearer wins; wall 4 lies on the same axis.
      {"wall with parallels", {1}, {1, AnchorFeature::axis, 3, AnchorFeature::axis, 0}},
      {"window between its reveals", {5}, {5, AnchorFeature::start, 5, AnchorFeature::end, 0}},
      {"two selected, opening second", {6, 5}, {6, AnchorFeature::axis, 5, AnchorFeature::start, 0}},
      {"line finds the wall", {7}, {7, AnchorFeature::axis, 6, AnchorFeature::axis, 0}},
      {"nothing selected: first eligible", {}, {1, AnchorFeature::axis, 3, AnchorFeature::axis, 0}},
      {"unknown number skipped", {99, 2}, {2, AnchorFeature::axis, 3, AnchorFeature::axis, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_binding(bindungen::default_binding_for_selection(plan, c.selected), c.want);
  }

  // Without a parallel element the wall's own length, its dimension line 550 mm off.
  expect_binding(bindungen::default_binding_for_selection({fixtures::wall(1, {0, 0}, {4, 0})}, {1}),
                 {1, AnchorFeature::start, 1, AnchorFeature::end, 550});
  // Only circles and dimensions: the empty proposal.
  app::Item circle = fixtures::wall(1, {0, 0}, {1, 0});
  // A circle cannot carry an anchor here, so even an explicit selection of it yields the default
  // binding.
  circle.kind = gebaeude::Kind::circle;
  EXPECT_EQ(bindungen::default_binding_for_selection({circle}, {1}), PendingBinding{});
}

TEST(BindingOpening, SampleHouseExampleAndMeasuredTarget) {
  app::EditorState s;
  std::optional<std::shared_ptr<bindungen::BindingsWindow>> window;  // the shell's slot
  ASSERT_TRUE(app::load_example_house(s));
  ASSERT_TRUE(bindungen::has_binding_example(s.document.items));

  // The example is proposed both with nothing selected and with element 18 selected.
  for (std::optional<std::uint32_t> selected :
       {std::optional<std::uint32_t>{}, std::optional<std::uint32_t>{18}}) {
    // Emptying the slot makes each pass open its own window, so the second cannot pass on the
    // result of the first.
    window.reset();
    // The selection has to be set before opening, because the proposal is derived from it at that
    // moment.
    auswahl::select_plan_element(s, selected);
    bindungen::open_dimension_bindings(s, window);
    // The slot can be empty in two ways, no value or a null pointer, so both are checked before
    // the window is used.
    ASSERT_TRUE(window && *window);
    const PendingBinding& p = (*window)->pending;
    EXPECT_EQ(p.a_item, 7u);
    EXPECT_EQ(p.b_item, 8u);
    EXPECT_EQ(p.mode, bindungen::BindingMode::fixed);
    EXPECT_EQ(p.offset, -2000);
    // The measured distance d is in metres and may carry a sign; the target is its absolute value
    // in millimetres.
    auto m = bindungen::measure_pending_binding(p, s.document.items, s.document.model);
    ASSERT_TRUE(m);
    EXPECT_NEAR(p.target, std::abs(m->d) * 1000.0, 1e-9);  // measured, not the example's 1600
    EXPECT_NE(p.target, 1600);
    EXPECT_TRUE(s.project_view.dialogs.bindings_open);
  }

  // Another selected element: derived from the selection.
  window.reset();
  // Element 19 leads away from the example: the mode is read instead of fixed, and the offset is
  // not the example's -2000.
  auswahl::select_plan_element(s, 19);
  bindungen::open_dimension_bindings(s, window);
  ASSERT_TRUE(window && *window);
  const PendingBinding& derived = (*window)->pending;
  EXPECT_EQ(derived.mode, bindungen::BindingMode::read);
  EXPECT_NE(derived.offset, -2000);

  // A moved wall 7 is no longer the example.
  app::Items moved = s.document.items;
  // The shift of 1e-6 m is a thousandth of a millimetre, so the example is recognised by
  // practically exact coordinates. The change is made on a copy and leaves the loaded house alone.
  for (app::Item& i : moved)
    if (i.id == 7) i.a.x += 1e-6;
  EXPECT_FALSE(bindungen::has_binding_example(moved));
  EXPECT_FALSE(bindungen::has_binding_example({}));
}

TEST(BindingOpening, SelectedDimensionLoadsItsBindingAndBusyEditorRefuses) {
  app::EditorState s;
  std::optional<std::shared_ptr<bindungen::BindingsWindow>> window;  // the shell's slot
  app::install_project(
      s, {fixtures::wall(1, {0, 0}, {10, 0}), fixtures::wall(2, {0, 3}, {10, 3})}, projekt::Book{}, "Test");
  // Store a binding through the window, as a user would.
  auto w = bindungen::open_bindings_window(s.document.items, s.document.model);
  // The two picks fill A with wall 1 and B with wall 2, the order checked again once the binding
  // has been reloaded.
  bindungen::pick_item_for_binding(
      w.pending, w.next, s.document.items[0], s.document.items, s.document.model);
  bindungen::pick_item_for_binding(
      w.pending, w.next, s.document.items[1], s.document.items, s.document.model);
  w.pending.mode = bindungen::BindingMode::fixed;
  w.pending.target = 3200;
  ASSERT_TRUE(bindungen::accept_bindings_window(w, s, app::WindowCalls{})) << w.status;
  ASSERT_EQ(s.document.model.constraints.size(), 1u);
  // A copy, so the number and the dimension id stay valid whatever later happens to the vector.
  const bindungen::Link link = s.document.model.constraints[0];

  // Selecting the dimension created along with the binding, not one of its walls, is what leads
  // back to the stored binding.
  auswahl::select_plan_element(s, link.dim);
  bindungen::open_dimension_bindings(s, window);
  ASSERT_TRUE(window && *window);
  const PendingBinding& p = (*window)->pending;
  // The editing flag and the stored number tie the window to the existing binding, so that it is
  // not taken for a new one.
  EXPECT_TRUE(p.editing);
  EXPECT_EQ(p.number, link.no);
  EXPECT_EQ(p.a_item, 1u);
  EXPECT_EQ(p.b_item, 2u);
  // The target comes back in millimetres and is compared with a tolerance because it is a
  // floating-point value.
  EXPECT_NEAR(p.target, 3200, 1e-6);

  // An open proposal: refused with the notice, no window.
  window.reset();
  // A default proposal is enough: its mere presence counts as work in progress, whatever it
  // contains.
  s.project_view.open_proposal = app::PlanProposal{};
  bindungen::open_dimension_bindings(s, window);
  // The slot was emptied beforehand, so this shows that the refused call put no window into it.
  EXPECT_FALSE(window && *window);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Zuerst die laufende Bearbeitung abschließen.");
  EXPECT_EQ(s.project_view.status_notice->kind, 1);
}

}  // namespace
