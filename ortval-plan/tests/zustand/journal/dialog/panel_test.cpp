// The journal window's views after three changes and an undo: the history rows with their statuses and
// summaries, the changed-fields rows of a step, the sketch of a window slid along its wall, the category
// names and lines cut to their width.
#include "ortval-plan/src/zustand/journal/dialog/panel.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::journal {
namespace {

using gebaeude::Item;

struct ThreeSteps : ::testing::Test {
  app::EditorState s;
  void SetUp() override {
    auto f = fixtures::house_of(1, 0);
    app::Items items = fixtures::four_walls(1);
    items.push_back(fixtures::window(11, {2, 0}, {3, 0}, 1));
    f.model.house.reset();
    app::install_project(s, items, f.model, "Test");
    // 1: one wall taller; 2: two walls thicker; 3: the window 300 mm along its wall, then undone.
    change([](app::Items& i) { i[0].height = 2.75; });
    change([](app::Items& i) { i[1].thick = 0.3, i[2].thick = 0.3; });
    change([](app::Items& i) { i[4].a.x += 0.3, i[4].b.x += 0.3; });
    undo_redo_command(s, ortval::app::WindowCalls{}, false);
  }
  template <class F>
  void change(F f) {
    app::Items items = s.document.items;
    f(items);
    ASSERT_TRUE(app::apply_checked_change(s, items));
  }
};

TEST_F(ThreeSteps, HistoryRowsNewestFirstWithStatusAndSummary) {
  ASSERT_EQ(history_row_count(s.document.history), 3u);
  struct Row {
    const char* status;
    const char* summary;
    bool redo;
  };
  const Row rows[] = {{"Zuletzt geändert", "2 Bauteile    ·    1 Geschoss", false},
                      {"Angewandt", "Ein Bauteil", false},
                      {"Zurückgenommen", "Ein Bauteil", true}};
  for (std::size_t i = 0; i < 3; ++i) {
    const HistoryRow r = history_row(s.document.history, i);
    ASSERT_TRUE(r.step);
    EXPECT_EQ(r.status, rows[i].status) << i;
    EXPECT_EQ(step_summary(*r.step), rows[i].summary) << i;
    EXPECT_EQ(r.redo, rows[i].redo) << i;
  }
  EXPECT_EQ(history_row(s.document.history, 2).position, 0u);

  // Everything undone: row 0 is a redo row and nothing reads "Zuletzt geändert".
  undo_redo_command(s, ortval::app::WindowCalls{}, false);
  undo_redo_command(s, ortval::app::WindowCalls{}, false);
  for (std::size_t i = 0; i < history_row_count(s.document.history); ++i)
    EXPECT_EQ(history_row(s.document.history, i).status, "Zurückgenommen");
}

TEST_F(ThreeSteps, ChangedFieldsRowsAndTheOpeningShift) {
  JournalPanelState panel;
  const JournalStep& two = s.document.history.undo.back();
  cache_step_rows(panel, two);
  ASSERT_EQ(panel.rows.size(), 2u);  // each changed wall one row with both sides
  for (const FieldRow& r : panel.rows) EXPECT_TRUE(r.before && r.after);
  EXPECT_FALSE(first_row_is_opening_shift(panel, two));
  EXPECT_TRUE(step_categories(two).empty());

  const JournalStep& moved = s.document.history.redo.back();
  cache_step_rows(panel, moved);
  ASSERT_EQ(panel.rows.size(), 1u);
  EXPECT_TRUE(first_row_is_opening_shift(panel, moved));
  EXPECT_EQ(panel.cached, moved.states);
}

TEST(JournalPanel, CategoriesAndLinesCutToTheirWidth) {
  JournalStep step;
  EXPECT_EQ(step_summary(step), "Projektdaten");
  step.walls.push_back({});
  step.history.tails[1].push_back({});
  EXPECT_EQ(step_categories(step), (std::vector<std::string>{"Wandaufbauten", "Detailverlauf"}));
  EXPECT_EQ(step_summary(step), "Wandaufbauten");

  const std::string long_text(60, 'x');
  EXPECT_EQ(fit_one_line(long_text, 300), std::string(34, 'x').append("…"));
  EXPECT_EQ(fit_one_line(long_text, 100), std::string(16, 'x').append("…"));
  EXPECT_EQ(fit_one_line("Zeile\neins", 300), "Zeile eins");
  std::string umlauts, sixteen;
  for (int i = 0; i < 20; ++i) umlauts += "ä", sixteen += i < 16 ? "ä" : "";
  EXPECT_EQ(fit_one_line(umlauts, 100), sixteen + "…");  // cut by characters, not bytes
}

}  // namespace
}  // namespace ortval::journal
