// The scenarios on the window's workspaces: the run driver hands "--europa-ki" and "--architektur" to the
// entry's scenario hooks, the sheet scenario's IFC comparison and report lines, and the architecture
// scenario's conversion project, courtyard window type, junction changes and the bodies it derives.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/checks.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/anschluss.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/architektur.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/blatt.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/einstieg.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/component_types.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::kontrolle {
namespace {

TEST(EntryHooks, TheDriverHandsEachScenarioFlagToItsHook) {
  struct Case {
    std::vector<std::string> args;
    int sheet, architecture, junction;
  };
  for (const Case& c : {Case{{"ortval-plan", "--europa-ki"}, 1, 0, 0},
                        Case{{"ortval-plan", "--architektur"}, 0, 1, 0},
                        // "--architektur" is tested before "--europa-ki", "--anschluss-ki" before both.
                        Case{{"ortval-plan", "--europa-ki", "--architektur"}, 0, 1, 0},
                        Case{{"ortval-plan", "--architektur", "--anschluss-ki"}, 0, 0, 1}}) {
    SCOPED_TRACE(c.args.back());
    int sheet = 0, architecture = 0, junction = 0;
    CheckRunHooks hooks;
    hooks.entry.sheet_scenario = [&](app::EditorState&, CheckRunBlock&, const std::filesystem::path&) {
      ++sheet;
    };
    hooks.entry.architecture_scenario = [&](app::EditorState&, CheckRunBlock&, const std::filesystem::path&) {
      ++architecture;
    };
    hooks.entry.junction_run = [&](app::EditorState&, CheckRunBlock&, const std::filesystem::path&) {
      ++junction;
    };
    studio::Shell shell;  // this test's own record of windows
    app::EditorState s;
    CheckRunBlock run;
    const CheckRunHooks filled = with_entry_hooks(hooks, shell);  // hooks already set stay
    run_daily_check(s, run, {&shell.window->shell, &shell.project->shell}, c.args, "/nonexistent", filled);
    EXPECT_EQ(sheet, c.sheet);
    EXPECT_EQ(architecture, c.architecture);
    EXPECT_EQ(junction, c.junction);
  }
}

// Without a window no picture ever arrives: each scenario stays in its first stage counting frames, asks
// for one picture once it settled, and makes no run folder.
TEST(EntryHooks, ScenariosWaitInTheirStageUntilAPictureArrives) {
  struct Case {
    const char* name;
    void (*step)(app::EditorState&, studio::Shell&, CheckRunBlock&, const std::filesystem::path&);
    std::uint32_t settle;
  };
  for (const Case& c :
       {Case{"--europa-ki", run_sheet_scenario, 5}, Case{"--architektur", run_architecture_scenario, 17}}) {
    SCOPED_TRACE(c.name);
    studio::Shell shell;  // this test's own record of windows
    app::EditorState s;
    CheckRunBlock run;
    for (std::uint32_t frame = 1; frame <= 40; ++frame) {
      c.step(s, shell, run, "/nonexistent");
      EXPECT_EQ(run.check_capture_pending, frame >= c.settle) << frame;
    }
    EXPECT_EQ(run.check_stage, 0u);
    EXPECT_EQ(run.check_frames, 40u);
    EXPECT_FALSE(run.folder);
    EXPECT_FALSE(run.check_closing);
  }
}

TEST(ArchitectureScenario, TheRunStartsOnTheResetExampleHouse) {
  studio::Shell shell;  // this test's own record of windows
  app::EditorState s;
  CheckRunBlock run;
  run_architecture_scenario(s, shell, run, "/nonexistent");
  EXPECT_EQ(s.document.project_title, "Haus am Hof");
  EXPECT_FALSE(s.document.model.rooms.records.empty());  // the default room book action 0 requires
  ASSERT_TRUE(s.project_view.selection.item);
  EXPECT_EQ(*s.project_view.selection.item, 21u);
  EXPECT_FALSE(s.view.three_d_mode);
  EXPECT_TRUE(s.document.saved_items == s.document.items);
}

ifc::IfcInventory inventory(std::map<std::string, std::string> products) {
  ifc::IfcInventory i;
  i.products = std::move(products);
  return i;
}

TEST(SheetScenario, ProductsCompareByGlobalIdAndClass) {
  struct Case {
    std::map<std::string, std::string> fresh, old;
    ProductComparison want;
  };
  const std::map<std::string, std::string> three = {{"A", "IfcWall"}, {"B", "IfcDoor"}, {"C", "IfcWindow"}};
  for (const Case& c : {
           Case{three, three, {3, 0, 0}},
           Case{three, {{"A", "IfcWall"}, {"B", "IfcWindow"}}, {1, 2, 1}},  // B changed class
           Case{{{"A", "IfcWall"}}, three, {1, 0, 2}},
           Case{{}, three, {0, 0, 3}},
       }) {
    EXPECT_EQ(compare_ifc_products(inventory(c.fresh), inventory(c.old)), c.want);
  }
}

TEST(SheetScenario, TheProposalIsJudgedAgainstTheExampleOrder) {
  ausgabe::Meta project;  // index "A"
  ausgabe::Meta asked = project;
  asked.lang = 1, asked.format = 1, asked.scale = 50, asked.revision = "B";
  EXPECT_TRUE(proposal_matches_example_order(asked, project));
  for (auto change : {+[](ausgabe::Meta& m) { m.lang = 2; },
                      +[](ausgabe::Meta& m) { m.format = 2; },
                      +[](ausgabe::Meta& m) { m.scale = 100; },
                      +[](ausgabe::Meta& m) { m.revision = "C"; }}) {
    ausgabe::Meta other = asked;
    change(other);
    EXPECT_FALSE(proposal_matches_example_order(other, project));
  }
  ausgabe::Meta later = project;
  later.revision = "B";
  EXPECT_FALSE(proposal_matches_example_order(asked, later));
}

// The package stage selects the fourth entry of the example house's check list.
TEST(SheetScenario, TheExampleHouseChecksItsOpeningsAgainstItsTargets) {
  studio::Shell shell;  // this test's own record of windows
  app::EditorState s;
  ASSERT_TRUE(app::load_example_house(s));
  EXPECT_GE(
      ausgabe_export::output_check_labels(s.document.items, s.document.model, s.document.model.meta).size(),
      4u);
  s.document.model.meta.door_mm = s.document.model.meta.sill_mm = 0;
  EXPECT_TRUE(
      ausgabe_export::output_check_labels(s.document.items, s.document.model, s.document.model.meta).empty());
}

TEST(SheetScenario, TheReportListsEveryCheckInItsLine) {
  ausgabe::Meta meta;
  meta.project = "Haus \"Hof\"";
  SheetReport r;
  r.proposal_text = meta_debug_text(meta);
  r.correct_before_release = true;
  r.revision_after = "B1";
  r.json_identical = true;
  r.ifc = {42, 0, 0};
  r.step_entries = 1234;
  r.list_rows = {7, 12, 5};
  r.hints = 4;
  r.package_folder = "/tmp/Europa";
  EXPECT_EQ(sheet_report_text(r),
            "KI Meta { project: \"Haus \\\"Hof\\\"\", code: \"A-101\", author: \"ORTVAL\", revision: \"A\", "
            "uid: \"ORTVAL-MUSTER-HOF\", date: \"2026-12-12\", lang: 0, format: 0, scale: 50, door_mm: 950, "
            "sill_mm: 800 }\n"
            "KI korrekt vor Freigabe = true\nKorrigiert = B1\nJSON identisch = true\nIFC = (42, 0, 0)\n"
            "STEP = 1234\nListen = [7, 12, 5]\nHinweise = 4\nPaket = /tmp/Europa\n");
}

TEST(ArchitectureScenario, TheConversionProjectTakesItsMoveAndDeletion) {
  studio::Shell shell;  // this test's own record of windows
  app::EditorState s;
  new_project_from_items(s, conversion_items(), "Umbau · Atelier");
  ASSERT_EQ(s.document.items.size(), 7u);
  EXPECT_EQ(s.document.model.meta.project, "Umbau · Atelier");
  auto typed = app::update_component_types(s);
  ASSERT_TRUE(typed) << typed.error().text;
  auto changed = kern::apply_item_ops(s.document.items, {kern::MoveOp{3, 4.0, 0.0}, kern::DeleteOp{2}});
  ASSERT_TRUE(changed) << changed.error().text;
  auto ok = app::apply_checked_change(s, std::move(*changed));
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_FALSE(std::any_of(
      s.document.items.begin(), s.document.items.end(), [](const app::Item& i) { return i.id == 2; }));
  const auto door = std::find_if(
      s.document.items.begin(), s.document.items.end(), [](const app::Item& i) { return i.id == 3; });
  ASSERT_NE(door, s.document.items.end());
  EXPECT_EQ(door->host, 1u);
  EXPECT_DOUBLE_EQ(std::min(door->a.x, door->b.x), 5.0);
  EXPECT_DOUBLE_EQ(std::max(door->a.x, door->b.x), 6.0);
}

TEST(ArchitectureScenario, TheCourtyardTypeAssignsNarrowWindowsButItem49) {
  studio::Shell shell;  // this test's own record of windows
  app::EditorState s;
  auto draft = std::make_shared<typen::entwurf::TypeDraft>();
  struct Row {
    std::uint32_t id;
    double width;
    bool marked;
    std::uint8_t local;
  };
  const std::vector<Row> rows = {{49, 1000, false, 0},
                                 {10, 1000, true, 1},
                                 {11, 2000, true, 0},
                                 {12, 3000, false, 0},
                                 {13, 1050, true, 0}};
  for (const Row& r : rows) {
    typen::entwurf::DraftRow row;
    row.item.id = r.id;
    row.values = {r.width, 1400, 900};
    row.marked = !r.marked;  // every mark is set anew
    row.local = 4;
    draft->rows.push_back(row);
  }
  s.project_view.type_draft = draft;
  fill_courtyard_window_type(s.project_view);
  EXPECT_EQ(draft->name, "Hoffenster");
  EXPECT_EQ(draft->definition.name, "Hoffenster");
  EXPECT_EQ(draft->definition.mm, (std::array<double, 3>{1050, 1450, 900}));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].id);
    EXPECT_EQ(draft->rows[i].marked, rows[i].marked);
    EXPECT_EQ(draft->rows[i].local, rows[i].local);
  }
}

// The three junction changes land in the model as the windows' stored values; nothing else of the plan moves.
TEST(ArchitectureScenario, JunctionChangesAreStoredForTheirWindows) {
  studio::Shell shell;  // this test's own record of windows
  app::EditorState s;
  ASSERT_TRUE(app::load_example_house(s));
  const app::Items before = s.document.items;
  const std::vector<std::uint32_t> stored = change_junction_values(s.document);
  EXPECT_EQ(stored, (std::vector<std::uint32_t>{21, 20, 60}));
  EXPECT_EQ(s.document.items, before);
  for (const JunctionChange& c : scenario_junction_changes()) {
    if (std::find(stored.begin(), stored.end(), c.window) == stored.end()) continue;
    SCOPED_TRACE(c.window);
    std::optional<detail::Basis> figures;
    for (std::size_t n = 0; !figures && n < s.document.model.house->levels.size(); ++n)
      if (const gebaeude::Items* list = gebaeude::model_storey_items(s.document.model, s.document.items, n))
        figures = gebaeude::wall_figures(*list, c.window);
    ASSERT_TRUE(figures);
    app::EditorState fresh;
    ASSERT_TRUE(app::load_example_house(fresh));
    detail::Spec want = detail::lookup_detail_record(fresh.document.model, *figures);
    c.change(want);
    const detail::Spec got = detail::lookup_detail_record(s.document.model, *figures);
    EXPECT_EQ(got.projection, want.projection);
    EXPECT_EQ(got.slope, want.slope);
    EXPECT_EQ(got.recess, want.recess);
    EXPECT_EQ(got.concrete, want.concrete);
    EXPECT_EQ(got.wood, want.wood);
  }
}

// The reset example house holds no bodies: it gets them measured from its storeys, passing both body
// checks; bodies once there stay as they are, and a set the checks refuse is not stored.
TEST(ArchitectureScenario, BodiesAreDerivedFromTheStoreysOnlyWhenTheModelHasNone) {
  studio::Shell shell;  // this test's own record of windows
  app::EditorState s;
  ASSERT_TRUE(reset_scenario_house(s, shell.calls));
  ASSERT_TRUE(s.document.model.volumes.bodies.empty());
  ASSERT_TRUE(store_derived_bodies(s.document));
  const baukoerper::Volumes derived = s.document.model.volumes;
  ASSERT_EQ(derived.bodies.size(), 3u);
  EXPECT_TRUE(baukoerper::check_volumes(derived));
  EXPECT_TRUE(baukoerper::resolve_building_bodies(derived, s.document.model));
  const gebaeude::House& h = *s.document.model.house;
  ASSERT_EQ(h.levels.size(), 2u);
  const baukoerper::Body& wing = derived.bodies[1];
  const baukoerper::Body& roof = derived.bodies[2];
  EXPECT_FALSE(derived.bodies[0].level);  // the basement measures from the project zero
  EXPECT_EQ(wing.level, identitaet::identity_token_u64(s.document.model.identities, "storey", 0));
  EXPECT_EQ(roof.level, identitaet::identity_token_u64(s.document.model.identities, "storey", 1));
  EXPECT_DOUBLE_EQ(roof.z, h.roof.slab + h.roof.finish + h.levels[1].clear + 0.32);

  ASSERT_TRUE(store_derived_bodies(s.document));
  EXPECT_EQ(s.document.model.volumes, derived);

  s.document.model.volumes = {};
  baukoerper::Turn lost;  // a landing stair whose exit slab is not there
  lost.id = "T-verloren";
  lost.host = "K-fehlt";
  s.document.model.volumes.turns.push_back(lost);
  const baukoerper::Volumes before = s.document.model.volumes;
  auto refused = store_derived_bodies(s.document);
  ASSERT_FALSE(refused);
  EXPECT_FALSE(refused.error().text.empty());
  EXPECT_EQ(s.document.model.volumes, before);
}

// The junction run's report parts: the hand correction always changes the overhang, the job summary names
// the window, the proposed sill and the model's texts, the note part its overhang and origin lines.
TEST(JunctionRun, ReportPartsAndTheHandCorrection) {
  for (auto [proposed, corrected] :
       {std::pair{60.0f, 65.0f}, std::pair{65.0f, 68.0f}, std::pair{68.0f, 65.0f}})
    EXPECT_EQ(hand_corrected_overhang(proposed), corrected) << proposed;

  detail_ui::DetailOrder job;
  job.request = "Überstand 60 mm";
  job.reason = "Tropfkante frei.";
  job.check = "Anschluss an die Laibung?";
  job.ai = true;
  job.spec.recess = 140;
  job.spec.projection = 60;
  job.spec.slope = 6;
  EXPECT_TRUE(is_valid_model_proposal(job));
  EXPECT_EQ(
      junction_job_summary(21, job),
      "F-21 · Überstand 60 mm\nModellvorschlag · Fensterbank   ·   200 mm waagerecht\n"
      "Höhenunterschied   21,0 mm bei 6°\nGrund · Tropfkante frei.\nPrüfung · Anschluss an die Laibung?\n");
  job.error = "Keine Antwort.";
  EXPECT_FALSE(is_valid_model_proposal(job));
  job.error.clear();
  job.ai = false;
  EXPECT_FALSE(is_valid_model_proposal(job));

  detail::Note note;
  note.after.projection = 65;
  note.origin = {"Überstand: Handkorrektur", "Neigung: KI"};
  EXPECT_EQ(
      junction_hand_part(note),
      "Automatisierte Handkorrektur im Test · Überstand 65 mm\nÜberstand: Handkorrektur\nNeigung: KI\n");

  studio::Shell shell;  // this test's own record of windows
  app::EditorState s;
  EXPECT_EQ(notice_debug_text(s.project_view), "None");
  app::show_status_notice(s, "Der lokale Agent ist beschäftigt.", 0);
  EXPECT_EQ(notice_debug_text(s.project_view), "Some(\"Der lokale Agent ist beschäftigt.\")");
}

// Action 7 hands the sill series to the window workshop: its windows stay marked, on whichever storey they
// stand, and each gets its draft from the direct input with the scenario's reveal and lintel values.
TEST(ArchitectureScenario, TheSillSeriesStartsInTheWorkshopFromTheDirectInput) {
  studio::Shell shell;  // this test's own record of windows
  app::EditorState s;
  ASSERT_TRUE(reset_scenario_house(s, shell.calls));
  change_junction_values(s.document);
  start_sill_series(s, shell);
  const studio::WindowDetailsWindow& w = *shell.project->held.window_details;
  EXPECT_TRUE(w.shown);
  EXPECT_EQ(w.state.message, "");
  EXPECT_TRUE(w.series.marked.contains(21));
  std::vector<app::Item> project_items = s.document.items;
  for (const gebaeude::Floor& f : s.document.model.house->levels)
    project_items.insert(project_items.end(), f.plan->items.begin(), f.plan->items.end());
  for (std::uint32_t id : w.series.marked) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(std::any_of(project_items.begin(), project_items.end(), [&](const app::Item& i) {
      return i.id == id && i.kind == gebaeude::Kind::window;
    }));
    ASSERT_TRUE(w.series.prepared.contains(id));
    const detail::Spec& v = w.series.prepared.at(id).current;
    EXPECT_EQ(v.projection, 60);
    EXPECT_EQ(v.slope, 6);
    EXPECT_EQ(v.gap, 15);
    EXPECT_EQ(v.overlap, 35);
  }
  EXPECT_EQ(w.series.prepared.size(), w.series.marked.size());
}

}  // namespace
}  // namespace ortval::kontrolle
