// Building changes through the editor: the guard, creating the building, copying the top floor plan with
// its types and build-ups, and adopting storey inputs.
#include "ortval-plan/src/zustand/ebenen/gebaeude/building.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/treppe/design.hpp"

#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using ortval::fixtures::message;
using namespace ortval;
using namespace ortval::ebenen;

// No project is installed, so the refusals come from the view state alone. Each obstacle is
// cleared before the next is set, which ties every message to a single condition. An open order
// and an open proposal share one message.
TEST(Building, GuardComesFirst) {
  app::EditorState s;
  s.project_view.assistant_order = app::FloorPlanOrder{};
  EXPECT_EQ(message(extend_building(s, app::WindowCalls{}, BuildingExtension::create_building)),
            "Zuerst den Grundrissauftrag abschließen.");
  s.project_view.assistant_order.reset();
  s.project_view.open_proposal = app::PlanProposal{};
  EXPECT_EQ(message(extend_building(s, app::WindowCalls{}, BuildingExtension::empty_storey)),
            "Zuerst den Grundrissauftrag abschließen.");
  s.project_view.open_proposal.reset();
  // Default inputs are enough: what refuses the extension is that inputs are pending, not what
  // they contain.
  s.project_view.pending_storey_inputs = StoreyInputs{};
  EXPECT_EQ(message(extend_building(s, app::WindowCalls{}, BuildingExtension::empty_storey)),
            "Zuerst die Eingaben zu Höhe und Platte übernehmen oder zurücksetzen.");
}

TEST(Building, CreateFromTheFloorPlan) {
  app::EditorState s;
  app::install_project(s, fixtures::four_walls(1), projekt::Book{}, "Plan");
  ASSERT_EQ(message(extend_building(s, app::WindowCalls{}, BuildingExtension::create_building)), "ok");
  ASSERT_TRUE(s.document.model.house);
  EXPECT_EQ(s.document.model.house->levels[0].plate.slab, 0.22);
  // The section is created along with the building: a horizontal line at y = 5 from x = -1 to x =
  // 11.
  EXPECT_EQ(*s.document.model.section, (gebaeude::Axis{{-1, 5}, {11, 5}}));
  // Building and section together make one undo step.
  EXPECT_EQ(s.document.history.undo.size(), 1u);

  app::EditorState differing;
  projekt::Book m;
  // Two walls get a build-up of their own, and only the screed of wall 2 is set to another value.
  // That single difference is enough to refuse the building.
  m.walls[1] = detail::Spec{};
  m.walls[2] = detail::Spec{};
  m.walls[2].screed = 70;
  app::install_project(differing, fixtures::four_walls(1), m, "Plan");
  EXPECT_EQ(message(extend_building(differing, app::WindowCalls{}, BuildingExtension::create_building)),
            "Bodenaufbauten der Wände unterscheiden sich. Zuerst eine gemeinsame Variante festlegen.");
  // A refusal leaves the document as it was: no house and no entry in the undo history.
  EXPECT_FALSE(differing.document.model.house);
  EXPECT_TRUE(differing.document.history.undo.empty());
}

// The shell is asked for its drawing tool once per successful extension, never after a refusal.
TEST(Building, ASuccessfulExtensionAsksForADrawingTool) {
  struct Shell : app::WindowCalls {
    // The overridden method is const, so the counter has to be mutable to be raised inside it.
    mutable int asked = 0;
    void take_up_drawing_tool(app::EditorState&) const override { ++asked; }
  } shell;
  const int& asked = shell.asked;
  app::EditorState s;
  app::install_project(s, fixtures::four_walls(1), projekt::Book{}, "Plan");
  ASSERT_EQ(message(extend_building(s, shell, BuildingExtension::create_building)), "ok");
  EXPECT_EQ(asked, 1);
  // Pending inputs serve as the obstacle here. The count must stay at 1 through the refusal, and
  // the inputs must be cleared again before the last call can succeed and raise it to 2.
  s.project_view.pending_storey_inputs = StoreyInputs{};
  EXPECT_NE(message(extend_building(s, shell, BuildingExtension::empty_storey)), "ok");
  EXPECT_EQ(asked, 1);
  s.project_view.pending_storey_inputs.reset();
  ASSERT_EQ(message(extend_building(s, shell, BuildingExtension::empty_storey)), "ok");
  EXPECT_EQ(asked, 2);
}

// The caption doubles as a state display: without a house it offers to create one, with a house it
// names the active storey. A single wall encloses nothing, so creating the building posts a notice
// instead.
TEST(Building, StoreyPicker) {
  app::EditorState s;
  app::install_project(s, {fixtures::wall(1, {0, 0}, {1, 0})}, projekt::Book{}, "Plan");
  EXPECT_EQ(storey_picker_caption(s.document), "Gebäude anlegen");
  storey_picker_create_building(s, app::WindowCalls{});
  EXPECT_EQ(s.project_view.status_notice->kind, 1);
  EXPECT_EQ(s.project_view.status_notice->text, "Zeichne zuerst eine geschlossene Außenkontur aus Wänden.");
  auto f = fixtures::house_of(2, 0);
  // Installing a second project into the same editor state replaces the first, so the caption now
  // comes from the house.
  app::install_project(s, f.working, f.model, "Haus");
  EXPECT_EQ(storey_picker_caption(s.document), "EG");
  // The index counts from zero at the bottom: 0 is "EG", 1 is "1. OG".
  storey_picker_choose(s, app::WindowCalls{}, 1);
  EXPECT_EQ(storey_picker_caption(s.document), "1. OG");
}

// Type links and build-ups are keyed by item id. A copied wall gets a new id, so both entries have
// to be repeated under that id or the copy would lose its type and its layers.
TEST(Building, CopyTopPlanCarriesTypesAndBuildUps) {
  app::EditorState s;
  auto f = fixtures::house_of(1, 0);
  f.model.types.definitions[1] = {gebaeude::Kind::wall, "Wand 01", {240, 2500, 0}, std::nullopt};
  // The link is stored under item id 2 and its source is definition 1 from the line above.
  f.model.types.links[2] = {1, 0};
  f.model.walls[2] = detail::Spec{};
  app::install_project(s, f.working, f.model, "Haus");
  ASSERT_EQ(message(extend_building(s, app::WindowCalls{}, BuildingExtension::copy_top_plan)), "ok");
  ASSERT_EQ(s.document.model.house->levels.size(), 2u);
  // The copy becomes the active storey, so document.items below holds the copied plan and not the
  // original.
  EXPECT_EQ(s.document.model.house->active, 1u);
  // The link and the build-up entered under id 2 must now also be found under id 6, with the link
  // still naming definition 1 as its source.
  EXPECT_EQ(s.document.items[1].id, 6u);
  EXPECT_EQ(s.document.model.types.links.at(6).source, 1u);
  EXPECT_TRUE(s.document.model.walls.contains(6));
  EXPECT_EQ(s.view.default_wall_height, 2.5);
}

// Adopting takes two steps: apply_storey_inputs works out a change or an error, and
// apply_storey_change puts the change into the editor. The second step also clears the pending
// inputs, sets the default wall height and posts the notice.
TEST(Building, AdoptStoreyInputs) {
  app::EditorState s;
  auto f = fixtures::house_of(2, 0);
  app::install_project(s, f.working, f.model, "Haus");
  // Starting from the house's own values means that the clear height is the only input that
  // differs.
  StoreyInputs in = inputs_from_house(*s.document.model.house);
  in.clear = 2.7;
  s.project_view.pending_storey_inputs = in;
  auto change = apply_storey_inputs(s.document.items, s.document.model, in);
  ASSERT_TRUE(change);
  apply_storey_change(s, std::move(*change), false);
  EXPECT_EQ(s.project_view.status_notice->text, "Gebäudestand übernommen. Strg+Z nimmt die Änderung zurück.");
  EXPECT_FALSE(s.project_view.pending_storey_inputs);
  EXPECT_EQ(s.view.default_wall_height, 2.7);
  // The existing walls follow the new clear height of 2.7, not just the default for walls drawn
  // later.
  EXPECT_EQ(s.document.items[0].height, 2.7);
}

TEST(Building, AdoptWithTheSlabEdgeVariantOrdersTheStoreyAbove) {
  app::EditorState s;
  auto f = fixtures::house_of(2, 0);
  app::install_project(s, f.working, f.model, "Haus");
  StoreyInputs in = inputs_from_house(*s.document.model.house);
  in.clear = 2.7;
  auto change = apply_storey_inputs(s.document.items, s.document.model, in);
  ASSERT_TRUE(change);
  // The order concerns a wall affected by the change. Without adjusted walls the notice checked
  // below would have no wall to name.
  ASSERT_GT(change->adjusted_walls, 0u);
  // The flag true asks for the slab edge order on top of the change. With false, as in the test
  // before, the change is adopted and only the undo hint is shown.
  apply_storey_change(s, std::move(*change), true);
  // Wall 104 is the first the line across the middle of the plan meets.
  EXPECT_EQ(s.project_view.status_notice->text,
            "Geändert. Die KI bearbeitet den Anschluss an Wand 104 im " +
                gebaeude::storey_label(s.document.model, 1) + ".");
  // Orders are kept by wall id. This entry is what makes the second request for wall 104 collide.
  EXPECT_TRUE(s.project_view.detail_orders.jobs.contains(104));

  // Asked again while that order waits: the change is adopted, the order refused.
  in = inputs_from_house(*s.document.model.house);
  // The inputs are read again from the changed house and raised from 2.7 to 2.8, so there is a
  // real change to adopt while the order is refused.
  in.clear = 2.8;
  change = apply_storey_inputs(s.document.items, s.document.model, in);
  ASSERT_TRUE(change);
  apply_storey_change(s, std::move(*change), true);
  EXPECT_EQ(s.project_view.status_notice->text,
            "Änderung übernommen. KI-Auftrag offen. Wand 104 hat bereits einen Auftrag.");
  // Kind 1 is also what the storey picker posts when it refuses. Here it marks a partial success,
  // because the height of 2.8 below is in place all the same.
  EXPECT_EQ(s.project_view.status_notice->kind, 1);
  EXPECT_EQ(s.document.items[0].height, 2.8);
}

}  // namespace

namespace {
using namespace ortval;
using namespace ortval::ebenen;

// Each condition that would lose work on the top storey refuses its removal, both when the dialog opens and
// on the confirmation; the same work on a lower storey does not.
TEST(Building, TopStoreyRemovalGuard) {
  // Each case starts from its own three-storey house, so nothing set by one case reaches the next.
  // The ids read once below fit all of them, as every house comes from the same fixture call.
  auto fresh = [] {
    app::EditorState s;
    auto f = fixtures::house_of(3, 0);
    app::install_project(s, f.working, f.model, "Test");
    return s;
  };
  // The storeys are indexed 0 to 2, so 2 is the top one. The id is returned by value because the
  // state it is read from ends with the lambda.
  const std::uint32_t top_item = [&] {
    app::EditorState s = fresh();
    return gebaeude::storey_items_of(*s.document.model.house, s.document.items, 2)->front().id;
  }();
  // document.items holds the active storey, which is the ground floor in a newly installed house.
  const std::uint32_t ground_item = fresh().document.items.front().id;
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so the two item ids are handed
    // in as arguments.
    void (*set)(app::EditorState&, std::uint32_t top, std::uint32_t ground);
    const char* refusal;         // none: the removal is allowed
    // This condition is answered by the window calls and not by the editor state, so set() cannot
    // produce it. It comes last with a default so that the other rows can leave it out.
    bool output_edited = false;  // the output workspace holds settings under edit
  };
  struct OutputWorkspace : app::WindowCalls {
    bool edited = false;
    bool output_edit_open() const override { return edited; }
  };
  const Case cases[] = {
      {"nothing open", [](app::EditorState&, std::uint32_t, std::uint32_t) {}, nullptr},
      {"stair design below",
       [](app::EditorState& s, std::uint32_t, std::uint32_t) {
         // A stair starting on storey 0 ends on storey 1 and does not touch storey 2, the one to
         // be removed.
         s.project_view.stair_design = treppe::new_stair_design(*s.document.model.house, s.document.items, 0);
       },
       nullptr},
      {"stair design reaching the top",
       [](app::EditorState& s, std::uint32_t, std::uint32_t) {
         // Starting on storey 1, the run ends on storey 2 and would lose its upper end.
         s.project_view.stair_design = treppe::new_stair_design(*s.document.model.house, s.document.items, 1);
       },
       "Unter Treppe zuerst den Entwurf für den betroffenen Lauf abschließen oder verwerfen."},
      {"stair proposal below",
       [](app::EditorState& s, std::uint32_t, std::uint32_t) {
         s.project_view.stair_design = treppe::new_stair_design(*s.document.model.house, s.document.items, 0);
         // The same lower run as in the allowed case, but with a proposal waiting. That alone
         // blocks the removal, whichever storeys the run connects.
         s.project_view.stair_design->proposed = s.project_view.stair_design->current;
       },
       "Unter Treppe zuerst den Entwurf für den betroffenen Lauf abschließen oder verwerfen."},
      {"running output",
       [](app::EditorState& s, std::uint32_t, std::uint32_t) { s.session.jobs.plan_output_running = true; },
       "Bitte zuerst die laufende Bearbeitung unter Ausgabe abschließen."},
      {"output settings edited",
       [](app::EditorState&, std::uint32_t, std::uint32_t) {},
       "Bitte zuerst die laufende Bearbeitung unter Ausgabe abschließen.",
       true},
      {"order queued below",
       [](app::EditorState& s, std::uint32_t, std::uint32_t g) {
         s.project_view.detail_orders.queue.push_back(g);
       },
       nullptr},
      {"order queued on top",
       [](app::EditorState& s, std::uint32_t t, std::uint32_t) {
         s.project_view.detail_orders.queue.push_back(t);
       },
       "Detailauftrag für Objekt {top} zuerst unter Detailaufträge abschließen oder abbrechen."},
      {"order running on top",
       [](app::EditorState& s, std::uint32_t t, std::uint32_t) {
         s.project_view.detail_orders.in_progress = t;
       },
       "Detailauftrag für Objekt {top} zuerst unter Detailaufträge abschließen oder abbrechen."},
      {"proposal open on top",
       [](app::EditorState& s, std::uint32_t t, std::uint32_t) {
         s.project_view.detail_orders.under_review = t;
         detail::Basis b;
         // The basis carries 7 as id and as wall, and the refusal shows the number with two
         // digits, as "Wand 07".
         b.id = b.wall = 7;
         s.project_view.detail_orders.jobs[t] = app::DetailJob{b, "", 0};
       },
       "Der Entwurf für Wand 07 verliert seinen Bezug. Unter Detailaufträge zuerst übernehmen oder "
       "verwerfen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputWorkspace calls;
    calls.edited = c.output_edited;
    app::EditorState s = fresh();
    c.set(s, top_item, ground_item);
    // For allowed cases only the check is asked. Opening and confirming the dialog is left to the
    // refused ones.
    if (!c.refusal) {
      EXPECT_TRUE(check_top_storey_removal(s, calls));
      continue;
    }
    std::string refusal = c.refusal;
    // The id of the top item is known only at run time, so the table holds a placeholder of five
    // characters. With id 12, "Objekt {top}" would become "Objekt 12".
    if (auto at = refusal.find("{top}"); at != std::string::npos)
      refusal.replace(at, 5, std::to_string(top_item));
    EXPECT_EQ(fixtures::message(check_top_storey_removal(s, calls)), refusal);
    // The dialog opens and shows the refusal; pressing remove posts it as a warning and keeps it there.
    open_storey_removal(s, calls);
    ASSERT_TRUE(s.project_view.dialogs.storey_removal);
    EXPECT_EQ(s.project_view.dialogs.storey_removal->message, refusal);
    // Opening writes the refusal into the dialog only. The status notice must still be empty here,
    // so that the one found after confirming is known to come from the confirmation.
    EXPECT_FALSE(s.project_view.status_notice);
    EXPECT_FALSE(confirm_storey_removal(s, calls));
    EXPECT_EQ(s.project_view.dialogs.storey_removal->message, refusal);
    ASSERT_TRUE(s.project_view.status_notice);
    EXPECT_EQ(s.project_view.status_notice->text, refusal);
    EXPECT_EQ(s.document.model.house->levels.size(), 3u);
  }
}

// A removal keeps a stair design that stays below the new top storey and drops the design of the run that
// reached the removed storey.
TEST(Building, TopStoreyRemovalDropsTheDesignOfTheRemovedRun) {
  // Of storeys 0 to 2, storey 2 is removed. The design starting on 0 ends on 1 and stays; the one
  // starting on 1 ended on 2 and is dropped.
  for (const std::size_t storey : {0u, 1u}) {
    SCOPED_TRACE(storey);
    app::EditorState s;
    auto f = fixtures::house_of(3, 0);
    app::install_project(s, f.working, f.model, "Test");
    s.project_view.stair_design = treppe::new_stair_design(*s.document.model.house, s.document.items, storey);
    // As the design of a stored run left as it was: the guard lets it through.
    s.project_view.stair_design->reference.stair = s.project_view.stair_design->current;
    open_storey_removal(s, app::WindowCalls{});
    ASSERT_TRUE(confirm_storey_removal(s, app::WindowCalls{}));
    EXPECT_EQ(s.document.model.house->levels.size(), 2u);
    EXPECT_EQ(s.project_view.stair_design.has_value(), storey == 0);
  }
}

}  // namespace
