// Adopting a transitions draft: one undoable step that changes only the transitions, the capture-state rule,
// and the refusals that leave plan and journal untouched.
#include "ortval-plan/src/zustand/uebergaenge/uebernahme/uebernahme.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <gtest/gtest.h>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace {
using namespace ortval;
using namespace ortval::uebergaenge;

// Turns the whole book into JSON text, so one comparison covers each field that to_value writes
// and a mismatch prints as readable text.
std::string book_text(const projekt::Book& m) {
  return grundlage::json::write(grundlage::json::to_value(m));
}

// Two different refusals below share this text: a capture state that no longer matches the
// baseline, and a proposal that is open in the project view.
const std::string kStale = "Der Aufnahmestand hat sich geändert. Übergänge erneut öffnen.";

class Adoption : public ::testing::Test {
 protected:
  // The baseline is a copy of the model as it stands before a test touches it. It plays the state
  // at the moment the transitions window opened, against which adoption later compares the current
  // model.
  void SetUp() override {
    editor.document.items = beispiel::build_example_plan();
    editor.document.saved_items = editor.document.items;
    baseline = editor.document.model;
  }
  app::EditorState editor;
  projekt::Book baseline;
};

TEST_F(Adoption, OneUndoableStepThatChangesOnlyTheTransitions) {
  const Atlas draft = example_transition_atlas();
  const projekt::Book before = editor.document.model;
  ASSERT_TRUE(adopt_transitions(editor, baseline, draft));
  EXPECT_EQ(editor.document.model.bridges, draft);
  // Only bridges is replaced in the copy taken before the adoption, so a change to another part of
  // the book would show up as a text difference.
  projekt::Book expected = before;
  expected.bridges = draft;
  EXPECT_EQ(book_text(editor.document.model), book_text(expected));
  EXPECT_EQ(editor.document.history.undo.size(), 1u);

  // The last argument picks the direction: false undoes, true redoes. One undo must bring back the
  // empty atlas, which also shows that the adoption was a single step.
  journal::undo_redo_command(editor, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(editor.document.model.bridges, Atlas{});
  journal::undo_redo_command(editor, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(editor.document.model.bridges, draft);
}

TEST_F(Adoption, CaptureStateAndRefusals) {
  Atlas notes = new_transition_atlas();
  // A text as evidence makes this area independent of the project's scans. The second atlas adds
  // an area backed by a scan, and that alone makes it sensitive to changes in the scan list.
  ASSERT_TRUE(add_transition_area(notes, "Keller", std::string("Maßband"), false));
  Atlas scanned = notes;
  ASSERT_TRUE(
      add_transition_area(scanned, "Halle", Scan{std::string(64, 'a'), laserscan::Unit::metre}, false));

  projekt::Book current = baseline;
  current.scans.push_back(laserscan::Record{});
  EXPECT_TRUE(capture_state_unchanged(notes, baseline, current));
  EXPECT_FALSE(capture_state_unchanged(scanned, baseline, current));
  current = baseline;
  current.bridges = notes;  // stored transitions changed since the window opened
  EXPECT_FALSE(capture_state_unchanged(notes, baseline, current));

  // A scan added to the project while the window was open: a draft of notes is still adopted.
  editor.document.model.scans.push_back(laserscan::Record{});
  const auto undo_before = editor.document.history.undo.size();
  EXPECT_EQ(adopt_transitions(editor, baseline, scanned).error().text, kStale);
  EXPECT_EQ(editor.document.history.undo.size(), undo_before);
  EXPECT_EQ(editor.document.model.bridges, Atlas{});

  // The notes draft is adopted further down with the same model and baseline, so the open proposal
  // alone causes this refusal. It has to be reset before the next checks.
  editor.project_view.open_proposal.emplace();
  EXPECT_EQ(adopt_transitions(editor, baseline, notes).error().text, kStale);
  editor.project_view.open_proposal.reset();

  Atlas broken = notes;
  // Dropping the last binding leaves an area without its evidence, which is refused before
  // anything reaches the undo list.
  broken.bindings.pop_back();
  EXPECT_EQ(adopt_transitions(editor, baseline, broken).error().text,
            "Bereiche und Belege stimmen nicht überein.");
  EXPECT_EQ(editor.document.history.undo.size(), undo_before);

  ASSERT_TRUE(adopt_transitions(editor, baseline, notes));
  EXPECT_EQ(editor.document.model.bridges, notes);
}

TEST_F(Adoption, CommitPathRefusesUncheckedTransitions) {
  projekt::Book changed = editor.document.model;
  changed.bridges = new_transition_atlas();
  // The mismatched binding goes straight to the general commit, past adopt_transitions. The same
  // message shows that the commit checks the transitions itself.
  changed.bridges.bindings[0] = Example{};
  EXPECT_EQ(app::commit_model_change(editor, editor.document.items, changed, false).error().text,
            "Bereiche und Belege stimmen nicht überein.");
  EXPECT_TRUE(editor.document.history.undo.empty());
}

}  // namespace
