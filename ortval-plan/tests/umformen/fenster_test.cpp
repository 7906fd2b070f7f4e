// The transform window driven headless: opened on three joined walls with a door, rotated by 90° about a
// picked point through the form, checked, adopted, undone and redone; a plan change in between refuses the
// adoption; the order face reads a direct order into the form.
#include "ortval-plan/src/umformen_dialog/fenster.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/app/commit.hpp"
#include "ortval-plan/src/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {

using namespace ortval;
using namespace ortval::umformen;
using fixtures::message;

// The reference points into `items`, so it holds only as long as that list lives unchanged. A
// missing id throws, which fails the test instead of returning something invalid.
const Item& by_id(const Items& items, std::uint32_t id) {
  for (const Item& it : items)
    if (it.id == id) return it;
  throw std::runtime_error("missing");
}

struct Frames {
  plattform::gui::HeadlessGui gui{1440, 900};
  app::EditorState s;
  Frames() {
    // Four walls joined end to end, with door 9 on wall 1. Only walls 1 to 3 are selected below,
    // so wall 4 touches the selection at (8, 3) without being part of it.
    s.items = {fixtures::wall(1, {0, 0}, {4, 0}), fixtures::wall(2, {4, 0}, {4, 3}),
               fixtures::wall(3, {4, 3}, {8, 3}), fixtures::wall(4, {8, 3}, {20, 3}),
               fixtures::door(9, {1, 0}, {2, 0}, 1)};
    s.saved_items = s.items;
    s.plan_interaction.selected = {1, 2, 3};
  }
  // The tests call this after changing the form or the plan, since they read the preview, the
  // `plan_changed` flag and the closing of the window only after a drawn frame.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      gui.begin_frame();
      show_transform_window(s);
      gui.end_frame();
    }
  }
  // Dereferences both levels without a check, so it may be called only while `open()` holds; a
  // reference from it must not be kept past the frame that closes the window.
  TransformWindowState& window() { return **s.transform_window; }
  bool open() const { return s.transform_window && *s.transform_window; }
};

TEST(TransformWindow, RotateCheckAdoptUndoRedo) {
  Frames f;
  start_transform_order(f.s, "");
  ASSERT_TRUE(f.open());
  f.step();
  EXPECT_EQ(f.window().form.operation, OperationKind::rotate);
  EXPECT_EQ(f.window().form.texts[0], "30");
  write_form_point(f.window().form.texts, 1, 0, 0);  // the picked pivot
  write_form_value(f.window().form.texts, 0, 90);
  f.step();
  ASSERT_TRUE(f.window().preview) << f.window().preview.error().text;
  // Wall 4 is not selected but shares the point (8, 3) with wall 3, so it is listed as following.
  EXPECT_EQ(f.window().preview->following, (std::set<std::uint32_t>{4}));
  // A valid preview alone is not enough: adoption is refused until the change has been checked.
  EXPECT_EQ(message(adopt_change(f.window(), f.s)), "Bitte zuerst die Änderung prüfen.");
  ASSERT_TRUE(check_change(f.window(), f.s));
  f.step();
  const Items before = f.s.items;
  ASSERT_TRUE(adopt_change(f.window(), f.s));
  f.step();
  EXPECT_FALSE(f.open());
  const Items after = f.s.items;
  EXPECT_EQ(by_id(after, 4).a, by_id(after, 3).b);  // the joined fourth wall follows
  EXPECT_EQ(by_id(after, 9).host, 1u);
  EXPECT_TRUE(kern::opening_span(by_id(after, 1), by_id(after, 9)));
  // False undoes and true redoes. Comparing the whole lists shows that a single step takes back
  // the walls, the door and the following wall together.
  journal::undo_redo_command(f.s, false);
  EXPECT_EQ(f.s.items, before);
  journal::undo_redo_command(f.s, true);
  EXPECT_EQ(f.s.items, after);
}

TEST(TransformWindow, PlanChangeRefusesTheAdoption) {
  Frames f;
  start_transform_order(f.s, "");
  write_form_point(f.window().form.texts, 1, 0, 0);
  write_form_value(f.window().form.texts, 0, 90);
  f.step();
  ASSERT_TRUE(check_change(f.window(), f.s));
  Items changed = f.s.items;
  // The new line lies far from the selection and touches none of it, yet any such change to the
  // plan after the check makes the adoption refuse.
  changed.push_back(Item{.a = {30, 0}, .b = {31, 0}, .id = 50, .kind = Kind::line});
  ASSERT_TRUE(app::apply_checked_change(f.s, changed));
  f.step();
  EXPECT_TRUE(f.window().plan_changed);
  EXPECT_EQ(message(adopt_change(f.window(), f.s)),
            "Die Auswahl oder das Projekt hat sich geändert. Umformen neu starten.");
  // The refused adoption leaves the plan as the other change made it.
  EXPECT_EQ(f.s.items, changed);
  // A changed value after the check is refused as well.
  Frames g;
  start_transform_order(g.s, "");
  g.step();
  ASSERT_TRUE(check_change(g.window(), g.s));
  // No frame is drawn between the new value and the adoption, so the adoption itself must notice
  // that 31 is not the checked 30.
  write_form_value(g.window().form.texts, 0, 31);
  EXPECT_EQ(message(adopt_change(g.window(), g.s)), "Die Maße wurden geändert. Bitte nochmals prüfen.");
}

TEST(TransformWindow, OrderFaceTakesADirectOrder) {
  Frames f;
  f.s.plan_interaction.selected = {3};
  start_transform_order(f.s, "Teile 1 m ab A");
  ASSERT_TRUE(f.open());
  EXPECT_EQ(f.window().form.operation, OperationKind::split);  // one wall: split at half its length
  ASSERT_TRUE(f.window().order_proposal);
  f.step();
  // An open proposal blocks the check until it is taken into the form or discarded.
  EXPECT_EQ(message(check_change(f.window(), f.s)), "Zuerst den Vorschlag prüfen oder verwerfen.");
  // The proposal still belongs to the 1 m order. Once the text differs it can't be taken over, and
  // the order has to be evaluated again first.
  f.window().order_text = "Teile 2 m ab A";
  EXPECT_EQ(message(take_order_into_form(f.window())), "Der Auftrag wurde geändert.");
  ASSERT_TRUE(evaluate_order(f.window()));
  ASSERT_TRUE(take_order_into_form(f.window()));
  // The order's 2 m arrive in the form as millimetres.
  EXPECT_EQ(f.window().form.texts[7], "2000");
  f.step();
  ASSERT_TRUE(check_change(f.window(), f.s));
  ASSERT_TRUE(adopt_change(f.window(), f.s));
  EXPECT_EQ(f.s.status_notice->text, "Bei 2000 mm ab A teilen · 2 Objekte. Strg+Z nimmt alles gemeinsam zurück.");
  f.step();
  EXPECT_FALSE(f.open());

  Frames g;
  g.s.plan_interaction.selected.clear();
  // With nothing selected no window opens, and the reason goes to the status notice.
  start_transform_order(g.s, "");
  EXPECT_FALSE(g.open());
  EXPECT_EQ(g.s.status_notice->text, "Im Plan eine Wand, Linie oder Gruppe wählen.");
}

}  // namespace
