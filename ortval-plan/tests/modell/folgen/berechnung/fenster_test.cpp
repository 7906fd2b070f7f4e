// A window's context survives a move along its wall and notices a changed size, wall or detail record.
#include "ortval-plan/src/modell/folgen/berechnung/fenster.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;

// Records the context of one window and then asks, after a single edit, whether that context still
// holds. The table pairs each edit with the expected answer, and only the move along the wall may
// leave the context unchanged. The unedited items are checked first, so a later change can only
// stem from the edit.
TEST(WindowContext, MoveAlongTheWallKeepsItOtherChangesDoNot) {
  projekt::Book model;
  const gebaeude::Items items{fixtures::wall(1, {0.1, 0.3}, {6.1, 0.3}),
                              fixtures::window(2, {1.1, 0.3}, {2.3, 0.3}, 1)};
  const folgen::WindowContext recorded = folgen::record_window_context(items, model, 2);
  ASSERT_TRUE(recorded.figures);
  // No detail record exists for the window yet; one of the cases adds it.
  EXPECT_TRUE(recorded.figures->members.empty());
  EXPECT_FALSE(folgen::window_context_changed(recorded, items, model));

  struct Case {
    const char* what;
    void (*change)(gebaeude::Items&, projekt::Book&);
    bool changed;
  };
  const Case cases[] = {
      {"moved 0.125 m along the wall",
       [](gebaeude::Items& i, projekt::Book&) {
         i[1].a.x += 0.125;
         i[1].b.x += 0.125;
       },
       false},
      {"widened", [](gebaeude::Items& i, projekt::Book&) { i[1].b.x += 0.2; }, true},
      {"wall thickened", [](gebaeude::Items& i, projekt::Book&) { i[0].thick = 0.36; }, true},
      {"detail record added",
       [](gebaeude::Items&, projekt::Book& m) { m.windows[2] = detail::Spec{}; },
       true},
      {"window removed", [](gebaeude::Items& i, projekt::Book&) { i.pop_back(); }, true},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh copies, so edits never add up. The window is the last item,
    // which is why pop_back removes it and leaves the wall.
    gebaeude::Items now = items;
    projekt::Book changed_model;
    c.change(now, changed_model);
    EXPECT_EQ(folgen::window_context_changed(recorded, now, changed_model), c.changed) << c.what;
  }
}

}  // namespace
