// The consequences dialog's record: opening on a selected window, scope changes, confirming one wall or a
// scope as one undoable step, a stale preview refused, and confirming a removed wall.
#include "ortval-plan/src/zustand/folgen/ansicht/ansicht.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::folgen;

// Every call gives an independent editor with an empty project book, so no wall has a confirmed
// state at the start.
app::EditorState installed(gebaeude::Items items) {
  app::EditorState s;
  app::install_project(s, std::move(items), projekt::Book{}, "Test");
  return s;
}

// The order matters to the tests below, which reach for items by index: items[1] is wall 5. Window
// 2 sits in wall 1, and the other two walls have no openings.
gebaeude::Items three_walls() {
  return {fixtures::wall(1, {0, 0}, {4, 0}),
          fixtures::wall(5, {0, 3}, {4, 3}),
          fixtures::wall(7, {6, 0}, {6, 3}),
          fixtures::window(2, {1.4, 0}, {2.6, 0}, 1)};
}

// The record is first opened on one wall, then widened to the storey. Wall 1 is confirmed alone
// and the other two as a scope, so that undo can be seen to take back a whole scope at once.
TEST(ConsequencesView, OpenOnWindowConfirmAndUndo) {
  app::EditorState s = installed(three_walls());
  std::optional<ConsequencesView> open;
  s.project_view.selection.item = 2;  // the window: its host wall's scope, the window in focus
  open_consequences_dialog(open, s);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->scope.kind, ScopeKind::Wall);
  ASSERT_EQ(open->rows.size(), 1u);
  EXPECT_EQ(consequence_state(open->rows[0]).shape.wall.id, 1u);
  EXPECT_EQ(open->focused, (FocusedOpening{true, 2}));
  EXPECT_TRUE(offers_wall_check(*open));
  EXPECT_FALSE(offers_scope_check(*open)) << "one row: only the wall check";
  const auto choices = scope_choices(*open);
  ASSERT_EQ(choices.size(), 3u) << "no building part";
  EXPECT_EQ(choices[1].label, "Geschoss");

  // The storey: three first checks; confirming the selected wall only.
  rebuild_consequences_view(*open, s, choices[1].scope, false);
  ASSERT_EQ(open->rows.size(), 3u) << open->message;
  EXPECT_EQ(consequence_counts_line(*open), "3 zu prüfen   ·   3 neu berechnet   ·   0 wiederverwendet");
  // The pending confirmation is stored in the record. Both the question and accept_confirmation go
  // by it, so it has to be set before either is called.
  open->confirmation = confirm_wall;
  EXPECT_EQ(
      confirmation_question(*open),
      "Den Stand der Wand #1 (Erstprüfung) übernehmen? Der bisherige Vergleichsstand wird ersetzt. Keine "
      "Planfreigabe.");
  bool close = false;
  // The result comes back through the record and the flag: close stays false because the dialog
  // remains open, and the message tells what was stored.
  accept_confirmation(*open, s, close);
  EXPECT_FALSE(close);
  EXPECT_FALSE(open->error_mark) << open->message;
  EXPECT_EQ(open->message, "Bestätigte Wandstände    1   ·   Strg+Z im Plan nimmt den Schritt zurück.");
  EXPECT_EQ(s.document.model.results.size(), 1u);
  // Confirmed states are kept under "item/" followed by the wall's id.
  EXPECT_EQ(s.document.model.results.count("item/1"), 1u);

  // The rest of the scope; then nothing is left to confirm.
  open->confirmation = confirm_scope;
  accept_confirmation(*open, s, close);
  // The scope adds walls 5 and 7 to wall 1, which makes three. The refused confirmation below must
  // add no undo step, or the undo after it would not lead back to one.
  EXPECT_EQ(s.document.model.results.size(), 3u) << open->message;
  EXPECT_EQ(confirm_wall_states(s, *open, std::nullopt).error().text, "Keine neue Änderung zur Bestätigung.");
  // The last argument chooses the direction: false undoes, true redoes. One undo goes from three
  // states to one, one redo back to three.
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.model.results.size(), 1u);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(s.document.model.results.size(), 3u);
}

TEST(ConsequencesView, StalePreviewAndRemovedWalls) {
  app::EditorState s = installed(three_walls());
  std::optional<ConsequencesView> open;
  // With nothing selected the dialog opens on the whole storey instead of one wall.
  open_consequences_dialog(open, s);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->scope.kind, ScopeKind::Level);
  ASSERT_TRUE(confirm_wall_states(s, *open, std::nullopt));

  // A wall moved after the preview: refused until compared anew.
  ConsequencesView before = *build_consequences_view(s.document, open->scope, false, 0);
  gebaeude::Items moved = s.document.items;
  moved[1].a.y += 0.5;
  moved[1].b.y += 0.5;
  ASSERT_TRUE(app::commit_model_change(s, moved, s.document.model, false));
  rebuild_consequences_view(before, s, before.scope, true);
  gebaeude::Items again = s.document.items;
  again[1].a.y += 0.5;
  again[1].b.y += 0.5;
  ASSERT_TRUE(app::commit_model_change(s, again, s.document.model, false));
  EXPECT_EQ(confirm_wall_states(s, before, std::nullopt).error().text,
            "Seit der Vorschau hat sich die Grundlage geändert. Bitte neu vergleichen.");

  // Both other walls removed: confirming the wall scope of one takes its entry out.
  gebaeude::Items only_five{s.document.items[1]};
  ASSERT_TRUE(app::commit_model_change(s, only_five, s.document.model, false));
  ConsequencesView removed = *build_consequences_view(s.document, {ScopeKind::Wall, "item/7"}, false, 0);
  ASSERT_EQ(removed.rows.size(), 1u);
  EXPECT_EQ(consequence_status(removed.rows[0]), "Entfernt");
  EXPECT_EQ(scope_choices(removed).size(), 3u) << "taken from the confirmed state";
  removed.confirmation = confirm_wall;
  bool close = false;
  accept_confirmation(removed, s, close);
  // After taking out a removed wall the dialog asks to be closed, and the outcome appears as a
  // status notice. Wall 1 is gone from the plan too, but its entry stays because the scope was
  // wall 7 alone.
  EXPECT_TRUE(close);
  EXPECT_EQ(s.project_view.status_notice->text, "Entfernte Wandstände aus dem Vergleich genommen.");
  EXPECT_EQ(s.document.model.results.count("item/7"), 0u);
  EXPECT_EQ(s.document.model.results.count("item/1"), 1u);

  // Busy editor and empty scopes.
  std::optional<ConsequencesView> none;
  app::EditorState empty = installed({});
  open_consequences_dialog(none, empty);
  EXPECT_FALSE(none);
  EXPECT_EQ(empty.project_view.status_notice->text, "In diesem Bereich gibt es noch keine Wand.");
  // A started drawing step counts as an unfinished edit. This project still has wall 5, so the
  // refusal cannot come from an empty scope.
  s.project_view.step_start = gebaeude::Pt{0, 0};
  open_consequences_dialog(none, s);
  EXPECT_EQ(s.project_view.status_notice->text, "Bitte zuerst die aktuelle Bearbeitung abschließen.");
}

TEST(ConsequencesView, FocusOnAnotherStoreysWall) {
  // The project scope lists the upper storey's wall too; focusing it keeps it selected.
  projekt::Book model;
  model.house.emplace();
  model.house->levels.resize(2);
  model.house->levels[1].clear = 2.8;
  // The upper storey is filled directly in the model, while the items passed to install_project
  // form the plan of the active storey. The project scope therefore has 3 + 1 = 4 rows.
  gebaeude::store_plan(model.house->levels[1],
                       {fixtures::wall(9, {0, 0}, {5, 0}), fixtures::window(4, {1, 0}, {2, 0}, 9)});
  app::EditorState s;
  app::install_project(s, three_walls(), std::move(model), "Test");
  // The last argument is the opening to focus. Window 4 belongs to wall 9, so that wall's row has
  // to be the selected one.
  auto view = build_consequences_view(s.document, {ScopeKind::Project, {}}, true, 4);
  ASSERT_TRUE(view) << view.error().text;
  ASSERT_EQ(view->rows.size(), 4u);
  EXPECT_EQ(consequence_state(view->rows[view->selected]).shape.wall.id, 9u);
  EXPECT_EQ(view->focused, (FocusedOpening{true, 4}));
}

}  // namespace
