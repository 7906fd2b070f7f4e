// Installing a project, switching storeys with their guards, the unsaved-changes test and the commit path.
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::app;

EditorState installed(std::size_t storeys) {
  EditorState s;
  auto f = fixtures::house_of(storeys, 0);
  install_project(s, f.working, f.model, "Test");
  return s;
}

TEST(Install, ResetsTheEditorAndSetsTheBaseline) {
  EditorState s = installed(2);
  EXPECT_EQ(s.document.project_title, "Test");
  EXPECT_EQ(s.view.default_wall_height, 2.5);
  EXPECT_FALSE(has_unsaved_changes(s.document));
  ASSERT_TRUE(commit_model_change(s, fixtures::four_walls(1, 12), s.document.model, false));
  EXPECT_EQ(s.document.history.undo.size(), 1u);
  EXPECT_TRUE(has_unsaved_changes(s.document));
  // The same project again: stacks emptied all the same.
  auto f = fixtures::house_of(2, 0);
  install_project(s, f.working, f.model, "Test");
  EXPECT_TRUE(s.document.history.undo.empty());
  EXPECT_FALSE(has_unsaved_changes(s.document));

  s.project_view.open_proposal = PlanProposal{};
  install_project(s, {}, projekt::Book{}, "Other");
  EXPECT_EQ(s.document.project_title, "Test");
  EXPECT_TRUE(s.document.model.house);
  s.project_view.open_proposal.reset();
  s.session.jobs.cancel = grundlage::new_cancel_flag();
  auto flag = s.session.jobs.cancel;
  install_project(s, {}, projekt::Book{}, "Other");
  EXPECT_TRUE(flag->cancelled);
  EXPECT_EQ(s.view.default_wall_height, 3.0);
  EXPECT_FALSE(has_unsaved_changes(s.document));
  s.document.changed_mark = true;
  EXPECT_TRUE(has_unsaved_changes(s.document));
}

TEST(ActiveStorey, GuardsAndSwitch) {
  EditorState s = installed(4);
  EXPECT_FALSE(set_active_storey(s, app::WindowCalls{}, 5));
  EXPECT_FALSE(s.project_view.status_notice);
  s.project_view.plan_interaction.selected = {1, 2};
  EXPECT_FALSE(set_active_storey(s, app::WindowCalls{}, 1));
  EXPECT_EQ(s.project_view.status_notice->text,
            "Vor dem Geschosswechsel die Bearbeitung abschließen oder die Auswahl mit Esc lösen.");
  s.project_view.plan_interaction = {};
  s.project_view.placement = Placement{};  // an element drag under way
  EXPECT_FALSE(set_active_storey(s, app::WindowCalls{}, 1));
  s.project_view.placement.reset();
  s.project_view.open_proposal = PlanProposal{};
  EXPECT_FALSE(set_active_storey(s, app::WindowCalls{}, 0));
  EXPECT_EQ(s.project_view.status_notice->text, "Bitte zuerst den Grundrissauftrag abschließen.");
  s.project_view.open_proposal.reset();
  EXPECT_TRUE(set_active_storey(s, app::WindowCalls{}, 0));

  Items storey0 = s.document.items;
  EXPECT_TRUE(set_active_storey(s, app::WindowCalls{}, 1));
  EXPECT_EQ(s.document.items[0].id, 101u);
  EXPECT_TRUE(s.document.model.house->levels[1].plan->items.empty());
  EXPECT_EQ(s.document.model.house->levels[0].plan->items, storey0);
  EXPECT_TRUE(set_active_storey(s, app::WindowCalls{}, 0));
  EXPECT_EQ(s.document.items, storey0);
  EXPECT_EQ(s.document.model.house->levels[1].plan->items[0].id, 101u);
}

// The services workspace and the plan output go on working on the new storey; the plan's own tool and the
// stair view end with the switch.
TEST(ActiveStorey, TheServicesAndOutputWorkspacesStayOpen) {
  EditorState s = installed(4);
  s.view.views.services_view = s.view.views.plan_output_view = true;
  s.view.views.stair_design_view = true;
  s.view.tool = app::EditorTool::Pan;
  ASSERT_TRUE(set_active_storey(s, app::WindowCalls{}, 1));
  EXPECT_TRUE(s.view.views.services_view);
  EXPECT_TRUE(s.view.views.plan_output_view);
  EXPECT_FALSE(s.view.views.stair_design_view);
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);
}

// An open section view opens again on the new storey through its own command, for the selection the switch
// cleared; a closed one stays closed, and without the window's command the view keeps its flag.
TEST(ActiveStorey, TheSectionViewOpensAgainThroughItsCommand) {
  struct Reopens final : WindowCalls {
    mutable std::vector<std::optional<std::uint32_t>> reopened;
    mutable int picking_ended = 0;
    bool reopen_section_view(EditorState& s) const override {
      reopened.push_back(s.project_view.selection.item);
      return true;
    }
    void end_section_picking() const override { ++picking_ended; }
  };
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open);
    const Reopens calls;
    EditorState s = installed(4);
    s.view.views.section_view = open;
    ASSERT_TRUE(set_active_storey(s, calls, 1));
    EXPECT_EQ(calls.reopened.size(), open ? 1u : 0u);
    EXPECT_GE(calls.picking_ended, 1);
    if (open) {
      EXPECT_EQ(calls.reopened.front(), std::nullopt);
    }
  }
  EditorState s = installed(4);
  s.view.views.section_view = true;
  ASSERT_TRUE(set_active_storey(s, WindowCalls{}, 1));
  EXPECT_TRUE(s.view.views.section_view);
}

TEST(SameDrawing, AcrossActiveStoreys) {
  auto f = fixtures::house_of(2, 0);
  projekt::Book other = f.model;
  Items other_items = f.working;
  app::swap_storey_items(*other.house, other_items, 1);
  EXPECT_TRUE(same_drawing(f.model, f.working, other, other_items));
  other_items[0].a.x = 0.5;
  EXPECT_FALSE(same_drawing(f.model, f.working, other, other_items));
  EXPECT_FALSE(same_drawing(f.model, f.working, projekt::Book{}, other_items));
}

TEST(Commit, JournalAndIdentities) {
  EditorState s = installed(1);
  ASSERT_TRUE(commit_model_change(s, s.document.items, s.document.model, false));
  EXPECT_TRUE(s.document.history.undo.empty());  // nothing changed, no step
  Items more = s.document.items;
  more.push_back(fixtures::wall(5, {0, 5}, {10, 5}));
  ASSERT_TRUE(commit_model_change(s, more, s.document.model, false));
  ASSERT_EQ(s.document.model.identities.size(), 1u);
  EXPECT_TRUE(identitaet::is_generated_token(s.document.model.identities.at("item/5")));
  for (int i = 0; i < 101; ++i) {
    Items moved = s.document.items;
    moved.back().a.x = 0.01 * (i + 1);
    ASSERT_TRUE(commit_model_change(s, moved, s.document.model, false));
  }
  EXPECT_EQ(s.document.history.undo.size(), 100u);
  EXPECT_EQ(s.document.model.identities.size(), 1u);  // moves keep every token

  // A binding that cannot be met refuses the whole edit.
  projekt::Book bound = s.document.model;
  Items walls = s.document.items;
  auto axis = [](const Item& it) {
    return bindungen::Anchor{it.id, std::to_string(it.id), it.kind, 0, bindungen::AnchorFeature::axis};
  };
  bound.constraints.push_back(
      {1, axis(walls[0]), axis(walls[2]), bindungen::BindingMode::parallel, 0, 0, 0, {}});
  ASSERT_TRUE(commit_model_change(s, walls, bound, false));
  std::size_t steps = s.document.history.undo.size();
  Items turned = s.document.items;
  turned[2].b = {0, 12};  // the follower turned away from its reference
  projekt::Book before = s.document.model;
  auto refused = commit_model_change(s, turned, s.document.model, false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text,
            "B01 · #1 → #3 · Das Ziel ist gebunden. Die Vorgabe bearbeiten oder lösen.");
  EXPECT_EQ(s.document.history.undo.size(), steps);
  EXPECT_TRUE(gebaeude::models_equal(s.document.model, before));

  // So does a dependent record that no longer holds.
  projekt::Book broken = s.document.model;
  broken.structure.assignments["item/1"] = "fehlt";
  auto unchecked = commit_model_change(s, s.document.items, broken, false);
  ASSERT_FALSE(unchecked);
  EXPECT_EQ(unchecked.error().text, "Ungültige Zuordnung in der Projektstruktur.");
  EXPECT_EQ(s.document.history.undo.size(), steps);
  EXPECT_TRUE(gebaeude::models_equal(s.document.model, before));
}

}  // namespace

namespace {

// A saved view makes its storey active with its clear height and takes the view settings; a storey the
// house lacks and unusable camera values keep what was installed; without a saved view only the scene is
// marked for rebuilding.
TEST(RestoreProjectView, SavedStoreyAndViewSettings) {
  EditorState s = installed(3);
  s.document.model.house->levels[2].clear = 2.75;
  const std::uint64_t revision = s.view.view3d.scene_revision;
  restore_project_view(s, WindowCalls{}, std::nullopt);
  EXPECT_EQ(s.view.view3d.scene_revision, revision + 1);
  EXPECT_EQ(s.document.model.house->active, 0u);

  SavedProjectView saved;
  saved.storey = 2;
  saved.storey_gap_m = 1.5f;
  saved.single_storey = true;
  saved.camera.yaw = 0.3f;
  saved.camera.zoom = 4;
  const Items top = s.document.model.house->levels[2].plan->items;
  restore_project_view(s, WindowCalls{}, saved);
  EXPECT_EQ(s.document.model.house->active, 2u);
  EXPECT_EQ(s.document.items, top);
  EXPECT_EQ(s.view.default_wall_height, 2.75);
  EXPECT_EQ(s.view.view3d.storey_spacing_m, 1.5f);
  EXPECT_TRUE(s.view.view3d.single_storey);
  EXPECT_EQ(s.view.view3d.camera.yaw, 0.3f);
  EXPECT_EQ(s.view.view3d.camera.zoom, 4.0f);
  EXPECT_FALSE(s.view.view3d.scene_built);

  // Each case keeps the storey and the gap; the camera only where every value is usable.
  struct Case {
    float gap, yaw, zoom, yaw_after;
  };
  for (const Case& c : {Case{std::nanf(""), std::nanf(""), 4, 0.3f},
                        Case{-1, 0.9f, 5000, 0.3f},
                        Case{std::numeric_limits<float>::infinity(), 0.9f, 0.05f, 0.3f},
                        Case{-1, 0.9f, 4, 0.9f}}) {
    SavedProjectView odd = saved;
    odd.storey = 7;
    odd.storey_gap_m = c.gap;
    odd.camera.yaw = c.yaw;
    odd.camera.zoom = c.zoom;
    restore_project_view(s, WindowCalls{}, odd);
    EXPECT_EQ(s.document.model.house->active, 2u);
    EXPECT_EQ(s.view.view3d.storey_spacing_m, 1.5f);
    EXPECT_EQ(s.view.view3d.camera.yaw, c.yaw_after);
  }

  EditorState plan;
  restore_project_view(plan, WindowCalls{}, saved);
  EXPECT_FALSE(plan.view.view3d.single_storey) << "no storey to show alone without a house";
  EXPECT_EQ(plan.view.view3d.camera.zoom, 4.0f);
}

// The background scene build is started once per restored view, after the view settings are taken over,
// and never for an open without a saved view.
TEST(RestoreProjectView, StartsTheSceneBuildOnlyWithASavedView) {
  struct SceneStarts : WindowCalls {
    mutable int starts = 0;
    mutable float gap_at_start = -1;
    void start_scene_build(EditorState& s) const override {
      ++starts;
      gap_at_start = s.view.view3d.storey_spacing_m;
    }
  };
  const SceneStarts calls;
  EditorState s = installed(2);
  restore_project_view(s, calls, std::nullopt);
  EXPECT_EQ(calls.starts, 0);
  SavedProjectView saved;
  saved.storey = 1;
  saved.storey_gap_m = 2.5f;
  restore_project_view(s, calls, saved);
  EXPECT_EQ(calls.starts, 1);
  EXPECT_EQ(calls.gap_at_start, 2.5f);
  // Without windows nothing is started.
  restore_project_view(s, WindowCalls{}, saved);
  EXPECT_EQ(calls.starts, 1);
}

}  // namespace
