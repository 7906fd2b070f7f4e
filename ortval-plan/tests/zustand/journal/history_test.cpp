// Undo and redo on the editor: the check of the newest step, writing a side back, and the command.
#include <gtest/gtest.h>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/detail_jobs.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::journal;
using fixtures::wall;

// models_equal together with every section of the document, so that a round trip is checked in full.
bool same_state(const app::EditorState& s, const projekt::Book& model, const Items& items) {
  // The identities and the working items are compared on their own as well, because the working
  // list of the active storey is held beside the model.
  return gebaeude::models_equal(s.document.model, model) && grundlage::json::equal(s.document.model, model) &&
         s.document.model.identities == model.identities && gebaeude::same_items(s.document.items, items);
}

// Installing a project leaves the journal empty, so the first change a test makes is also its
// first undo step.
app::EditorState installed(std::size_t storeys, std::size_t active = 0) {
  app::EditorState s;
  auto f = fixtures::house_of(storeys, active);
  app::install_project(s, f.working, f.model, "Haus");
  return s;
}

bool done(const StepOutcome& o) {
  return std::holds_alternative<Done>(o);
}
// Gives the refusal text, or an empty string for any other outcome. An empty string covers both a
// completed step and one with nothing to do, so success is tested with done.
std::string refusal(const StepOutcome& o) {
  auto* t = std::get_if<std::string>(&o);
  return t ? *t : "";
}

TEST(UndoRedo, RoundTripsRestoreTheModelExactly) {
  app::EditorState s = installed(3, 1);
  // Written straight into the document before the baseline is taken, so no step records it and the
  // undo has to leave it in place.
  s.document.model.identities["item/102"] = "Süd";
  const projekt::Book start = s.document.model;
  const Items start_items = s.document.items;

  // One change over items of two storeys, a section, a keyed map, a list and the storey stack.
  projekt::Book m = s.document.model;
  // Storey 1 is active, so this working list holds its items, while the top storey's items are
  // read from the model.
  Items items = s.document.items;
  items[1].b.y = 12;
  items.push_back(wall(150, {1, 1}, {2, 2}));
  // This is a copy; the shortened list takes effect in the model through store_plan.
  Items top = m.house->levels[2].plan->items;
  top.erase(top.begin());
  gebaeude::store_plan(m.house->levels[2], top);
  m.house->levels.push_back(m.house->levels[0]);
  m.costs.rates["layer/a"] = raeume::kosten::Rate{};
  m.sketches["p1"] = profil::Drawing{};
  m.history.push_back(detail::Note{});
  m.identities["item/150"] = "Neu";
  // The inspector's consequences caption is asked for anew after every change, undo and redo.
  const auto remembered = [&] { s.document.consequence_memo = {102, 1}; };
  const auto emptied = [&] { return s.document.consequence_memo.state == 2; };
  remembered();
  app::install_model_change(s, items, m, false, true);
  EXPECT_TRUE(emptied());
  // All the edits above make one step, so a single undo has to take back every one of them.
  ASSERT_EQ(s.document.history.undo.size(), 1u);
  const projekt::Book after = s.document.model;
  const Items after_items = s.document.items;
  const auto stamp_after = s.document.stamp;

  remembered();
  ASSERT_TRUE(done(step_journal(s, false)));
  EXPECT_TRUE(emptied());
  EXPECT_TRUE(same_state(s, start, start_items));
  // The undo brings back the state number of the start, not a new one. This lets the next step
  // recognise the state it was recorded on.
  EXPECT_EQ(s.document.stamp.state, 0u);
  EXPECT_EQ(s.document.history.redo.size(), 1u);
  remembered();
  ASSERT_TRUE(done(step_journal(s, true)));
  EXPECT_TRUE(emptied());
  EXPECT_TRUE(same_state(s, after, after_items));
  EXPECT_EQ(s.document.stamp.state, stamp_after.state);
  // The change count, by contrast, keeps rising: one for the undo and one for the redo make 2,
  // although the content is the same as before.
  EXPECT_EQ(s.document.stamp.changes, stamp_after.changes + 2);
  EXPECT_TRUE(std::holds_alternative<NothingToDo>(step_journal(s, true)));
}

TEST(UndoRedo, UndoOnAnotherActiveStoreyAndOfTheHouseItself) {
  // Storey 0 active when recorded, storey 2 active when undone: the step brings back storey 0.
  app::EditorState s = installed(3, 0);
  const projekt::Book start = s.document.model;
  const Items start_items = s.document.items;
  Items items = s.document.items;
  items[0].thick = 0.3;
  app::install_model_change(s, items, s.document.model, false, true);
  projekt::Book switched = s.document.model;
  Items working = s.document.items;
  // The swap changes the model and the working list together, so both copies have to be installed
  // in the same call.
  app::swap_storey_items(*switched.house, working, 2);
  app::install_model_change(s, working, switched, false, true);
  // The first undo takes back the storey switch, the second the thicker wall. The second can find
  // its items in the working list because storey 0 is active again.
  ASSERT_TRUE(done(step_journal(s, false)));
  ASSERT_TRUE(done(step_journal(s, false)));
  EXPECT_TRUE(same_state(s, start, start_items));

  // A house created from a project without one: undo keeps storey 0's items in the working list.
  app::EditorState plain;
  app::install_project(plain, fixtures::four_walls(1), projekt::Book{}, "Plan");
  projekt::Book built = plain.document.model;
  // Only the house is taken from the fixture; the working items stay those of the plan.
  built.house = fixtures::house_of(1, 0).model.house;
  app::install_model_change(plain, plain.document.items, built, false, true);
  ASSERT_TRUE(done(step_journal(plain, false)));
  EXPECT_FALSE(plain.document.model.house);
  EXPECT_TRUE(gebaeude::same_items(plain.document.items, fixtures::four_walls(1)));
}

TEST(UndoRedo, RemovedTopStoreyComesBackWithItsPreview) {
  app::EditorState s = installed(3, 0);
  const projekt::Book start = s.document.model;
  projekt::Book fewer = s.document.model;
  fewer.house->levels.pop_back();
  app::install_model_change(s, s.document.items, fewer, false, true);
  // The preview takes the newest undo step and the document and builds the model as it would be
  // after the undo, without running the step.
  auto preview = preview_storey_removal_undo(s.document.history.undo.back(), s.document);
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->model.house->levels.size(), 3u);
  // Storeys are counted from 0 at the ground floor, so index 2 carries the label "2. OG".
  EXPECT_EQ(gebaeude::storey_label(preview->model, 2), "2. OG");
  EXPECT_EQ(s.document.model.house->levels.size(), 2u);  // the preview works on copies
  ASSERT_TRUE(done(step_journal(s, false)));
  EXPECT_TRUE(grundlage::json::equal(s.document.model, start));
  EXPECT_FALSE(
      preview_storey_removal_undo(s.document.history.redo.back(), s.document));  // not the newest undo step
}

TEST(CheckStep, RefusalsLeaveEverythingAsItWas) {
  app::EditorState s = installed(2, 0);
  Items items = s.document.items;
  items[0].b.x = 11;
  projekt::Book m = s.document.model;
  m.history.push_back(detail::Note{});
  app::install_model_change(s, items, m, false, true);
  const JournalStep& step = s.document.history.undo.back();
  // Side 1 is the state after the change, which the document must show before an undo. A step that
  // fits gives no refusal, which proves that the refusals below come from the edits.
  EXPECT_FALSE(check_journal_step(step, s.document.items, s.document.model, s.document.stamp.state, 1));

  struct Case {
    const char* name;
    std::function<void(app::EditorState&)> edit;
    std::string text;
  };
  const std::string items_text =
      "Bauteile auf EG stimmen nicht mit dem Verlauf überein. Keine Änderung übernommen.";
  // Each edit bypasses the journal and breaks one thing the check looks at. The last is the
  // counterpart: wall 3 is not recorded in the step, so moving it does not stand in the way of the
  // undo.
  const Case cases[] = {
      {"stamp", [](app::EditorState& e) { ++e.document.stamp.state; }, stamp_moved_text},
      {"uid", [](app::EditorState& e) { e.document.model.meta.uid = "ANDERS"; }, stamp_moved_text},
      {"storey count",
       [](app::EditorState& e) { e.document.model.house->levels.pop_back(); },
       project_moved_text},
      {"appended behind the tail",
       [](app::EditorState& e) { e.document.model.history.push_back(detail::Note{}); },
       project_moved_text},
      {"recorded item moved", [](app::EditorState& e) { e.document.items[0].b.x = 12; }, items_text},
      {"token of a recorded item",
       [](app::EditorState& e) { e.document.model.identities["item/1"] = "X"; },
       items_text},
      {"unrecorded item", [](app::EditorState& e) { e.document.items[2].b.x = 12; }, ""},
  };
  for (const Case& c : cases) {
    // Working on a copy gives every case the same recorded step and keeps the edits from adding
    // up.
    app::EditorState t = s;
    c.edit(t);
    // The baseline is taken after the edit: a refused step must leave the edited document alone,
    // not repair it.
    const projekt::Book model = t.document.model;
    const Items working = t.document.items;
    auto out = step_journal(t, false);
    if (c.text.empty()) {
      EXPECT_TRUE(done(out)) << c.name;
      continue;
    }
    EXPECT_EQ(refusal(out), c.text) << c.name;
    EXPECT_TRUE(same_state(t, model, working)) << c.name;
    // The refused step stays on the undo stack and does not pass to redo, so it can be tried again
    // once the document fits.
    EXPECT_EQ(t.document.history.undo.size(), 1u) << c.name;
    EXPECT_TRUE(t.document.history.redo.empty()) << c.name;
  }
}

TEST(ApplyStoreyChange, RebuildAndInPlace) {
  Items eight;
  for (std::uint32_t i = 1; i <= 8; ++i) eight.push_back(wall(i, {double(i), 0}, {double(i), 1}));
  StoreyChange c;
  // The two numbers are the item counts before and after the change. They differ, so the list has
  // to be rebuilt.
  c.count = {7, 8};
  // Wall 4 is listed on the after side alone, at index 3. Applying side 0 thus removes it, going
  // from 8 items to 7.
  c.changes[1] = {ItemEntry{3, "4", eight[3]}};
  projekt::Book m;
  Items items = eight;
  apply_storey_change(c, items, m, 0);
  Items seven = eight;
  seven.erase(seven.begin() + 3);
  EXPECT_TRUE(gebaeude::same_items(items, seven));
  apply_storey_change(c, items, m, 1);
  // The wall must return to index 3 and not to the end of the list, because the comparison
  // includes the order.
  EXPECT_TRUE(gebaeude::same_items(items, eight));

  StoreyChange thick;
  // Equal counts on both sides mean that no item comes or goes, so entries can be replaced where
  // they stand.
  thick.count = {8, 8};
  Item thicker = eight[5];
  thicker.thick = 0.5;
  thick.changes = {std::vector<ItemEntry>{{5, "6", eight[5]}}, std::vector<ItemEntry>{{5, "6", thicker}}};
  apply_storey_change(thick, items, m, 1);
  EXPECT_EQ(items.size(), 8u);
  EXPECT_EQ(items[5].thick, 0.5);
  // The neighbour of the replaced wall must stay as it was.
  EXPECT_EQ(items[4], eight[4]);
}

TEST(UndoCommand, ProposalRefusalAndSelection) {
  app::EditorState s = installed(1, 0);
  undo_redo_command(
      s, ortval::app::WindowCalls{}, false);  // empty history: nothing changes and nothing is said
  EXPECT_FALSE(s.project_view.status_notice);
  EXPECT_TRUE(s.document.history.undo.empty() && s.document.history.redo.empty());

  // The window is put in without a step, so the move below is the single entry in the journal.
  s.document.items.push_back(fixtures::window(50, {2, 0}, {3, 0}, 1));
  Items moved = s.document.items;
  moved.back().a.x = 4;
  moved.back().b.x = 5;
  app::install_model_change(s, moved, s.document.model, false, true);
  // While a proposal is open the command does nothing. The step remains on the stack and is undone
  // after the proposal is closed.
  s.project_view.open_proposal = app::PlanProposal{};
  undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.history.undo.size(), 1u);  // a proposal is open
  s.project_view.open_proposal.reset();

  s.view.three_d_mode = true;
  s.project_view.selection.item = 50;
  // The selection carries its own copy of the item. The undo has to renew it, or it would go on
  // showing the window at its old place.
  s.project_view.selection.copy = s.document.items.back();
  s.view.view3d.scene_built = true;
  // Open detail jobs go with the step; a job in work and the one under review keep their entries.
  app::DetailOrderState& jobs = s.project_view.detail_orders;
  // The four jobs are then set to different stages: 1 queued, 2 among the jobs, 3 in work and 4
  // under review. After the undo just 3 and 4 remain in the schedule.
  app::enqueue_detail_jobs(jobs, {1, 2, 3, 4}, 1);
  jobs.queue = {1};
  jobs.jobs[2] = {};
  jobs.in_work = {3};
  jobs.under_review = 4;
  jobs.paused = true;
  undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(jobs.queue.empty() && jobs.jobs.empty() && !jobs.paused);
  EXPECT_EQ(jobs.schedule.size(), 2u);
  EXPECT_TRUE(jobs.schedule.contains(3) && jobs.schedule.contains(4));
  ASSERT_EQ(s.document.history.redo.size(), 1u);
  ASSERT_TRUE(s.project_view.selection.item);
  EXPECT_EQ(s.project_view.selection.copy->a.x, 2);  // the window stays selected where undo put it
  // A moved window is passed to the built scene as one update, which spares building the scene
  // again.
  EXPECT_EQ(s.view.view3d.pending_updates.size(), 1u);
  EXPECT_TRUE(s.view.view3d.scene_built);

  // The edit goes around the journal, so the recorded item no longer matches and the redo must be
  // refused with a notice.
  s.document.items.back().sill = 0.5;  // the recorded window changed under the redo step
  undo_redo_command(s, ortval::app::WindowCalls{}, true);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->kind, 1);
  EXPECT_EQ(s.project_view.status_notice->text,
            "Bauteile auf EG stimmen nicht mit dem Verlauf überein. Keine Änderung übernommen.");
  EXPECT_EQ(s.document.history.redo.size(), 1u);

  // The wall figures view comes back for its own element, whatever else was selected.
  s.document.items.back().sill = 0.9;
  s.project_view.detail_focus.open = true;
  s.project_view.detail_focus.id = 50;
  // The selection is moved to the first wall on purpose, while the figures view still belongs to
  // window 50. After the redo the selection has to follow the view, not the wall.
  s.project_view.selection = {1, s.document.items.front()};
  undo_redo_command(s, ortval::app::WindowCalls{}, true);
  EXPECT_TRUE(s.project_view.detail_focus.open);
  EXPECT_EQ(s.project_view.selection.item, 50u);
  EXPECT_EQ(s.project_view.selection.copy->a.x, 4);
  // The undo's update had not reached the pane yet: the scene is built anew instead of patched for the redo.
  EXPECT_TRUE(s.view.view3d.pending_updates.empty());
  EXPECT_FALSE(s.view.view3d.scene_built);
}

// Undo drops a stair draft left as it was made and keeps a changed one; either way the stair design starts
// again on its storey when it was open.
TEST(UndoCommand, StairDraftAndStairDesign) {
  struct StairRestarts : app::WindowCalls {
    // The command takes the calls as const, so the list has to be mutable for the override to
    // record into it.
    mutable std::vector<std::size_t> storeys;
    void restart_stair_design(app::EditorState&, std::size_t storey) const override {
      storeys.push_back(storey);
    }
  };
  // The two runs differ in the draft alone: untouched it can be made again and is dropped, changed
  // it holds work and must survive.
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed);
    const StairRestarts calls;
    app::EditorState s = installed(2, 0);
    Items moved = s.document.items;
    // An ordinary wall change supplies the step to undo; it has nothing to do with the stair.
    moved.front().height += 0.1;
    app::install_model_change(s, moved, s.document.model, false, true);
    s.project_view.stair_design = treppe::new_stair_design(*s.document.model.house, s.document.items, 0);
    if (changed) s.project_view.stair_design->current.width += 0.1;
    // The restart depends on this view being open, not on whether the draft is kept.
    s.view.views.stair_design_view = true;
    undo_redo_command(s, calls, false);
    EXPECT_EQ(s.project_view.stair_design.has_value(), changed);
    // Comparing the whole list checks the storey and also that the restart is called exactly once.
    EXPECT_EQ(calls.storeys, std::vector<std::size_t>{0});
  }
}

// An open section view opens again through its own command after the step, with the selection the step
// leaves; a closed one stays closed.
TEST(UndoCommand, SectionViewOpensAgainThroughItsCommand) {
  struct SectionReopens : app::WindowCalls {
    mutable std::vector<std::optional<std::uint32_t>> reopened;
    bool reopen_section_view(app::EditorState& s) const override {
      // Recording the selection at the moment of the call shows the order: the step settles the
      // selection first, then the section view opens.
      reopened.push_back(s.project_view.selection.item);
      return true;
    }
  };
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open);
    const SectionReopens calls;
    const std::vector<std::optional<std::uint32_t>>& reopened = calls.reopened;
    app::EditorState s = installed(1, 0);
    Items moved = s.document.items;
    moved.front().height += 0.1;
    app::install_model_change(s, moved, s.document.model, false, true);
    // A wall is selected before the undo, so the empty selection recorded later is the work of the
    // step and not the starting state.
    s.project_view.selection = {moved.front().id, moved.front()};
    s.view.views.section_view = open;
    undo_redo_command(s, calls, false);
    EXPECT_EQ(reopened.size(), open ? 1u : 0u);
    if (open) EXPECT_EQ(reopened.front(), std::nullopt);  // the step left no selection
  }
}

}  // namespace

namespace {

TEST(ApplyModelChange, RefusedByTheDependentCheckOrRecordedOnce) {
  app::EditorState s = installed(2);
  const projekt::Book start = s.document.model;
  const Items start_items = s.document.items;
  projekt::Book damaged = gebaeude::clone_model(s.document.model);
  // One empty entry is enough to make the protocol invalid. The message counts from 1, so index 0
  // is reported as entry 1.
  damaged.inspections.push_back({});
  Items moved = s.document.items;
  moved[0].b.x += 0.5;
  auto refused = apply_model_change(s, moved, std::move(damaged), false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Prüfprotokoll der Maßkontrolle ab Eintrag 1 beschädigt.");
  // The moved wall arrived in the same call as the damaged model. Neither part may be installed
  // when the check fails, and no undo step may appear.
  EXPECT_TRUE(same_state(s, start, start_items));
  EXPECT_TRUE(s.document.history.undo.empty());

  // The same moved wall with an undamaged copy of the model is accepted, which pins the refusal
  // above on the inspection entry.
  ASSERT_TRUE(apply_model_change(s, moved, gebaeude::clone_model(s.document.model), false));
  ASSERT_EQ(s.document.history.undo.size(), 1u);
  ASSERT_TRUE(done(step_journal(s, false)));
  // One undo restores the start in full, so the accepted change was recorded completely in its
  // single step.
  EXPECT_TRUE(same_state(s, start, start_items));
}

}  // namespace
