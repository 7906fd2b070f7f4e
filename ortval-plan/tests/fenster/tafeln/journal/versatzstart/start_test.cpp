// Opening the opening-move dialog: refusals, the preselected opening and the dictation parsed at once.
#include "ortval-plan/src/fenster/tafeln/journal/versatzstart/start.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::gebaeude;
using namespace ortval::journal;

// Opens the dialog on small installed plans and inspects the returned value, without drawing
// anything. The text argument is parsed before the call returns, and the last argument is the item
// in the single-item edit, which is preselected only if it is an opening.
app::EditorState with(Items items) {
  app::EditorState s;
  app::install_project(s, std::move(items), projekt::Book{}, "Test");
  return s;
}

TEST(OpeningMoveStart, RefusalsPreselectionAndDictation) {
  app::EditorState walls = with(fixtures::four_walls(1));
  EXPECT_EQ(open_opening_move_dialog(walls, "", std::nullopt).error().text,
            "Zuerst mindestens ein Fenster oder eine Tür zeichnen.");

  Items items = fixtures::four_walls(1);
  items.push_back(fixtures::window(125, {2, 0}, {3, 0}, 1));
  items.push_back(fixtures::window(57, {5, 0}, {6, 0}, 1));
  app::EditorState s = with(items);
  auto plain = open_opening_move_dialog(s, "", 1);
  ASSERT_TRUE(plain) << plain.error().text;
  EXPECT_EQ(plain->preselected, "") << "a wall in the single-item edit preselects nothing";
  EXPECT_TRUE(plain->rows.empty());
  // The snapshot counts the two windows and leaves out the four walls.
  EXPECT_EQ(plain->snapshot->openings.size(), 2u);

  auto d = open_opening_move_dialog(
      s, "Versetze Fenster 125 um 125 mm zum Wandende und Fenster 57 um 175 mm zum Wandende.", 57);
  ASSERT_TRUE(d) << d.error().text;
  // The preselection stays apart from the rows, which follow the order of the sentence: 125 first,
  // although 57 is preselected.
  EXPECT_EQ(d->preselected, "57");
  ASSERT_EQ(d->rows.size(), 2u) << d->message;
  EXPECT_EQ(d->rows[0].number, "125");
  EXPECT_EQ(d->rows[1].number, "57");

  // The plan still has openings, so this refusal comes from the open proposal alone.
  s.project_view.open_proposal = app::PlanProposal{};
  EXPECT_EQ(open_opening_move_dialog(s, "", std::nullopt).error().text,
            "Zuerst den laufenden Auftrag abschließen.");
}

}  // namespace
