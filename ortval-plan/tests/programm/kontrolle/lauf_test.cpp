// Which window run the command line selects, the names of the runs not built yet, the run folders that
// are never reused and the picture file that replaces an earlier one.
#include "ortval-plan/src/programm/kontrolle/lauf.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/side_panel.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Several rows pass two flags, and neither the first nor the last one wins by position. "--alltag
// --drehbilder" gives the second flag's run, "--europa-ki --treppe" the first one's. The priority
// lies in selected_daily_check, so reordering its checks can break these rows.
TEST(DailyCheck, FlagsSelectOneRunInTheirOrder) {
  struct Case {
    Args args;
    // Empty when no argument selects a run. Flags must match as whole words with their case, so
    // "--Bilder" and "--bilder=1" select nothing.
    std::optional<DailyCheck> run;
  };
  const Case cases[] = {
      {{"ortval-plan"}, std::nullopt},
      {{"ortval-plan", "--wohnhaus"}, std::nullopt},
      {{"--bilder"}, std::nullopt},  // the program name is never a flag
      {{"ortval-plan", "--Bilder"}, std::nullopt},
      {{"ortval-plan", "--bilder=1"}, std::nullopt},
      {{"ortval-plan", "--alltag", "--drehbilder"}, DailyCheck::rotation_pictures},
      {{"ortval-plan", "--campus-bilder"}, DailyCheck::campus_pictures},
      {{"ortval-plan", "--anschluss-ki"}, DailyCheck::junction_assistant},
      {{"ortval-plan", "--haus", "--architektur"}, DailyCheck::architecture},
      {{"ortval-plan", "--alltag-stopp"}, DailyCheck::everyday},
      {{"ortval-plan", "--entwurf-ki"}, DailyCheck::design},
      {{"ortval-plan", "--werkstatt-ki"}, DailyCheck::workshop},
      {{"ortval-plan", "--europa-ki", "--treppe"}, DailyCheck::sheet},
      {{"ortval-plan", "--treppe-ki", "--haus"}, DailyCheck::stair},
      {{"ortval-plan", "--haus-ki"}, DailyCheck::house},
      {{"ortval-plan", "--schnitt"}, DailyCheck::section},
      {{"ortval-plan", "--studio"}, DailyCheck::window_detail},
      {{"ortval-plan", "--parallel", "--bilder"}, DailyCheck::window_detail},
      {{"ortval-plan", "--ablauf"}, DailyCheck::workflow_pictures},
  };
  for (const Case& c : cases) {
    std::string line;
    // Joins the arguments into one line so that a failing row can be recognised in the test
    // output.
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(selected_daily_check(c.args), c.run) << line;
  }
  // A plain flag and its assistant variant can share one DailyCheck value, as "--schnitt" and
  // "--schnitt-ki" do for section. These predicates read the arguments again to tell the two
  // apart.
  EXPECT_TRUE(has_stair_ki_flag({"p", "--treppe-ki"}));
  EXPECT_FALSE(has_stair_ki_flag({"p", "--treppe"}));
  EXPECT_TRUE(has_house_ki_flag({"p", "--haus-ki"}));
  EXPECT_FALSE(has_section_ki_flag({"p", "--schnitt"}));
  EXPECT_TRUE(has_sequence_flag({"p", "--ablauf"}));
  EXPECT_FALSE(has_sequence_flag({"p", "--bilder"}));
}

TEST(DailyCheck, RunsNotBuiltNameWhatIsMissing) {
  // An empty result means there is nothing to report as missing for that run. The arguments are
  // passed along with the run because the text quotes the flag as it was typed.
  EXPECT_EQ(missing_run_text(DailyCheck::stair, {"p", "--treppe-ki"}), std::nullopt);
  EXPECT_EQ(missing_run_text(DailyCheck::design, {"p", "--entwurf-ki"}),
            "Lauf --entwurf-ki: der Entwurfslauf fehlt in diesem Programmstand.");
  EXPECT_EQ(missing_run_text(DailyCheck::house, {"p", "--haus"}), std::nullopt);
  EXPECT_EQ(missing_run_text(DailyCheck::section, {"p", "--schnitt"}), std::nullopt);
  EXPECT_EQ(missing_run_text(DailyCheck::section, {"p", "--schnitt-ki"}), std::nullopt);
  EXPECT_EQ(missing_run_text(DailyCheck::house, {"p", "--haus-ki"}), std::nullopt);
  EXPECT_EQ(missing_run_text(DailyCheck::workflow_pictures, {"p", "--bilder"}), std::nullopt);
}

TEST(DailyCheck, RunFoldersAreFreshAndPicturesReplaced) {
  const ortval::test_files::TempFolder root_folder("ortval-lauf");
  const fs::path root = root_folder / "ortval-lauf";
  // Nothing below the root exists yet, so the call has to create the parent folders as well. The
  // second call finds "Bilder-001" taken and moves on to "Bilder-002".
  auto a = fresh_run_folder(root / "Test" / "Bilder", "Bilder");
  auto b = fresh_run_folder(root / "Test" / "Bilder", "Bilder");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->filename(), "Bilder-001");
  EXPECT_EQ(b->filename(), "Bilder-002");
  // Puts a plain file where the parent folder would have to be. No run folder can be created below
  // it, so the call must return empty. Writing the file relies on "Test" having been created by
  // the two calls above.
  std::ofstream(root / "Test" / "Datei") << "x";
  EXPECT_FALSE(fresh_run_folder(root / "Test" / "Datei", "Bilder"));

  // The pixel data holds four bytes per pixel, width times height times 4. One pixel needs 4
  // values, and the 2 by 1 picture below needs 8.
  plattform::bild::Image one{1, 1, {10, 20, 30, 40}};
  ASSERT_TRUE(save_picture_png(one, *a / "p.png"));
  // A different width from the first picture, so reading back a width of 2 proves that the second
  // save replaced the file.
  plattform::bild::Image two{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
  ASSERT_TRUE(save_picture_png(two, *a / "p.png"));
  std::ifstream in(*a / "p.png", std::ios::binary);
  // Stream buffer iterators take the bytes as they are, without skipping whitespace as formatted
  // reading would. The empty braces are the end-of-stream iterator.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto back = plattform::bild::decode_png(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 2);
  EXPECT_EQ(back->rgba, two.rgba);
  // Unlike fresh_run_folder, saving does not create a missing folder. It fails instead.
  EXPECT_FALSE(save_picture_png(one, root / "fehlt" / "p.png"));
  fs::remove_all(root);
}

// The window check of "--ablauf" after the proposal is accepted.
TEST(DailyCheck, WorkflowWindowVerdict) {
  app::Items sample = fixtures::four_walls(1, 8);
  // Builds the plan as it stands after acceptance: the untouched sample with window 5 appended. As
  // the window comes last, the sample items keep their indexes, which the change to moved_wall
  // below depends on.
  auto with_window = [&](double x0, double x1, std::uint32_t host) {
    app::Items after = sample;
    gebaeude::Item w = fixtures::window(5, {x0, 0}, {x1, 0}, host);
    w.height = 1.5;
    w.sill = 0.9;
    after.push_back(w);
    return after;
  };
  app::Items moved_wall = with_window(3, 5, 1);
  // Here the window itself is as ordered, so only the shifted third item can turn the verdict
  // negative.
  moved_wall[2].a.x += 0.1;
  app::Items two_new = with_window(3, 5, 1);
  two_new.push_back(fixtures::window(6, {6, 0}, {7, 0}, 1));
  struct Case {
    const char* name;
    // The verdict takes three plans: the sample, the plan just before acceptance and the plan
    // after it. The last row changes only the middle one, so an edit made before acceptance must
    // fail too.
    app::Items before, after;
    bool shown, ok;
  };
  // The rows bracket the position tolerance: an offset of 0.000001 still passes, while 0.0001 at
  // one end already fails.
  const Case cases[] = {
      {"the ordered window", sample, with_window(3, 5, 1), true, true},
      {"within the tolerance", sample, with_window(3.000001, 5.000001, 1), true, true},
      {"beyond the tolerance", sample, with_window(3.0001, 5, 1), true, false},
      {"another wall", sample, with_window(3, 5, 2), true, false},
      {"another item moved too", sample, moved_wall, true, false},
      {"one item too many", sample, two_new, true, false},
      {"no proposal shown", sample, with_window(3, 5, 1), false, false},
      {"plan changed before", moved_wall, with_window(3, 5, 1), true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(workflow_window_verdict(sample, c.before, c.shown, c.after), c.ok) << c.name;

  const std::string text = workflow_report_text(false, sample);
  EXPECT_EQ(text.substr(0, text.find('\n')), "Fensterprüfung FEHLER");
  // The project JSON starts right after the verdict line. The 15 characters compared are the
  // opening brace, the indented "items" key and its bracket, including both line breaks.
  EXPECT_EQ(text.substr(text.find('\n') + 1, 15), "{\n  \"items\": [\n");
  EXPECT_NE(text.back(), '\n');
}

}  // namespace
}  // namespace ortval::kontrolle

namespace ortval::kontrolle {
namespace {

TEST(CampusPictures, StagesOpenTheParkSetTheCloseUpAndOpenTheRoomBook) {
  // One state passes through all three calls. Each call runs after the picture with the given
  // index and prepares the next one, so the order 0, 1, 2 matters.
  app::EditorState s;
  studio::ShellState window;
  studio::ProjectWindows project;
  const studio::ShellParts parts{&window, &project};
  s.session.start_dialog.open = true;  // the "Start" picture shows the start window
  ASSERT_TRUE(after_campus_picture(s, parts, 0));
  EXPECT_EQ(s.document.items.size(), campus_storey_items);
  ASSERT_TRUE(s.document.model.house);
  EXPECT_FALSE(s.session.start_dialog.open);  // the park's pictures show the plan, not the start window

  // Starts from a multiple selection so that its clearing can be seen. The order text speaks of
  // "this window", which needs item 18 as the single selection.
  s.project_view.plan_interaction.selected = {1, 2};
  ASSERT_TRUE(after_campus_picture(s, parts, 1));
  EXPECT_EQ(s.view.view_centre.x, 12.0);
  EXPECT_EQ(s.view.view_centre.y, 7.25);
  EXPECT_EQ(s.view.zoom, 34.0f);
  EXPECT_FALSE(s.view.fit_pending);
  EXPECT_TRUE(s.project_view.plan_interaction.selected.empty());
  EXPECT_EQ(s.project_view.selection.item, std::optional<std::uint32_t>(18));
  EXPECT_EQ(s.project_view.assistant_fields.floor_plan_order,
            "Verschiebe nur dieses Fenster um 10 cm nach rechts.");
  EXPECT_FALSE(s.project_view.assistant_order);  // typed, not sent

  ASSERT_TRUE(after_campus_picture(s, parts, 2));
  EXPECT_TRUE(s.project_view.dialogs.room_data);
}

// Showing the section after the "Anschluss" picture keeps the element focused before (window 19): the first
// cut element is the focus only when none is kept, and the sill raised is 19's.
TEST(SectionPictures, TheAnschlussStageRaisesTheFocusedWindow) {
  const ortval::test_files::TempFolder folder("ortval-schnitt");
  app::EditorState s;
  s.document.items = {fixtures::wall(1, {0, 0}, {10, 0}),
                      fixtures::window(24, {1, 0}, {2, 0}, 1),
                      fixtures::window(19, {5, 0}, {6, 0}, 1)};
  s.project_view.selection.item = 19;
  // The selection holds the item's id and a copy of the item, and both must describe the same
  // element. Index 2 is window 19.
  s.project_view.selection.copy = s.document.items[2];
  CheckRunBlock run;
  run.folder = folder.path();
  CheckRunHooks hooks;
  // Keeps a focused element, else takes the first window the section cuts (here 24).
  hooks.focus_first_section_element = [](app::EditorState& e) {
    if (!e.project_view.selection.item) {
      e.project_view.selection.item = 24;
      e.project_view.selection.copy = e.document.items[1];
    }
  };
  // Index 3 is the "Anschluss" picture. The call switches to the section view, raises the sill and
  // writes the changed drawing into run.folder, which is why the folder is set beforehand.
  after_section_picture(s, app::WindowCalls{}, run, 3, false, hooks);
  EXPECT_TRUE(s.view.views.section_view);
  EXPECT_EQ(s.document.items[2].sill, 1.05);
  // Window 24 at index 1 is the one the hook would pick without a kept focus, so its unchanged
  // sill shows that the focus on 19 survived.
  EXPECT_NE(s.document.items[1].sill, 1.05);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "Schnitt-geaendert.svg"));
}

TEST(CampusPictures, PlanWithoutElement18KeepsTheSelectionEmpty) {
  app::EditorState s;
  studio::ShellState window;
  studio::ProjectWindows project;
  const studio::ShellParts parts{&window, &project};
  s.document.items = {fixtures::wall(1, {0, 0}, {4, 0})};
  // A missing element 18 is no failure: the call still succeeds and fills in the order text, but
  // leaves the selection empty.
  ASSERT_TRUE(after_campus_picture(s, parts, 1));
  EXPECT_FALSE(s.project_view.selection.item);
  EXPECT_EQ(s.project_view.assistant_fields.floor_plan_order, campus_order);
}

}  // namespace
}  // namespace ortval::kontrolle

namespace ortval::kontrolle {
namespace {

TEST(RotationPictures, OrbitReportHasItsKeysSortedAndItsRate) {
  // Four display times over 5.0 seconds give the expected rate, 4 / 5 = 0.8. The 180 comes back as
  // "ui_aufrufe".
  const std::string text = orbit_report_text({0.5, 1.25, 2.0, 3.0}, 5.0, 180);
  EXPECT_EQ(text.substr(0, 19), "{\n  \"anzeige_s\": [\n");
  EXPECT_LT(text.find("\"bilder_pro_s\": 0.8"), text.find("\"dauer_s\": 5"));
  EXPECT_LT(text.find("\"dauer_s\""), text.find("\"mode\": \"XXL\""));
  EXPECT_NE(text.find("\"objekte\": 107904"), std::string::npos);
  EXPECT_NE(text.find("\"ui_aufrufe\": 180"), std::string::npos);
  EXPECT_LT(text.find("\"version\": \"0.9.9\""), text.find("\"vorschau\": 4"));
}

}  // namespace
}  // namespace ortval::kontrolle

namespace ortval::kontrolle {
namespace {

TEST(WindowDetail, KindsTheirPresetViewsTheSheetAndTheVerdictLines) {
  app::EditorState s;
  s.document.items = beispiel::build_example_plan();
  // Zoom, scroll and pending text start with leftover values, so the first switch of kind has to
  // reset them visibly.
  s.project_view.detail_focus.zoom = 2.5f;
  s.project_view.detail_focus.scroll = 40;
  s.project_view.detail_focus.pending_text = "alt";
  // Indexed by kind. Kinds 1 and 2 share preset 5, so the preset alone does not tell which
  // junction is shown.
  const std::uint8_t presets[] = {9, 5, 5, 16, 14};
  for (std::uint8_t kind = 0; kind < 5; ++kind) {
    // The cast prints the kind as a number; a std::uint8_t would be streamed as a character.
    SCOPED_TRACE(int(kind));
    detail::show_detail_kind(s.project_view.detail_focus, kind);  // as the run shows each kind
    EXPECT_EQ(s.project_view.detail_focus.junction, kind);
    EXPECT_EQ(s.project_view.detail_focus.preset, presets[kind]);
    EXPECT_EQ(s.project_view.detail_focus.zoom, 1.0f);
    EXPECT_EQ(s.project_view.detail_focus.scroll, 0);
    EXPECT_FALSE(s.project_view.detail_focus.pending_text);
  }

  auto sheet = window_detail_sheet(s.document);
  ASSERT_TRUE(sheet) << sheet.error().text;
  EXPECT_NE(sheet->find("height=\"4200\""), std::string::npos);  // five panels of 840
  EXPECT_NE(sheet->find("Haus am Hof"), std::string::npos);
  s.document.items = {fixtures::wall(1, {0, 0}, {4, 0})};
  // A plan with a single wall and no window has no junction to draw, so an error comes back
  // instead of an empty sheet.
  EXPECT_FALSE(window_detail_sheet(s.document));

  // The sheet of a window weighs its junction against the opening too: a glass pack as deep as the frame
  // leaves no sheet.
  s.document.items = beispiel::build_example_plan();
  s.project_view.detail_focus.id = 18;
  const auto input = detail_sheet_input(s, nullptr);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->label, "Vorlage");
  detail::Spec deep_glass = input->values;
  deep_glass.frame = deep_glass.glass = 60;  // both within their ranges
  // Storing the values under the window's id makes the next call use them in place of the
  // "Vorlage" values. The refusal below therefore comes from this pair of depths.
  s.document.model.windows[18] = deep_glass;
  EXPECT_FALSE(detail_sheet_input(s, nullptr));

  // The four verdicts map to the four lines in order, and the text ends without a line break.
  EXPECT_EQ(window_detail_report_text(false, true, true, false),
            "Vorschlag am unveränderten Wandstand = false\nÜbernahme = true\n"
            "Korrektur und parallele Linie erhalten = true\nJSON-Rücklesen = false");
  EXPECT_EQ(missing_run_text(DailyCheck::window_detail, {"p", "--studio"}), std::nullopt);
}

}  // namespace
}  // namespace ortval::kontrolle

namespace ortval::kontrolle {
namespace {

// The sample plan with a line drawn last, and window 18's order as the assistant answered it.
struct ParallelScene {
  app::EditorState s;
  // Orders are keyed by window id; the constructor files its single order under 18.
  detail_ui::DetailWork work;
  detail::DetailOrderRun run;
  explicit ParallelScene(float projection) {
    s.document.model.meta.uid = "vela-probe";  // a project identity, as every opened project has one
    s.document.items = beispiel::build_example_plan();
    s.document.items.push_back(app::Item{{9, 0.4}, {10.5, 0.4}, 0, 0, 0, 99, 0, gebaeude::Kind::line, false});
    // The figures are dereferenced unchecked, so the plan with window 18 must already be in the
    // items at this point.
    detail_ui::DetailOrder order =
        detail_ui::make_detail_order(s.document.model, *gebaeude::wall_figures(s.document.items, 18));
    order.ai = true;
    // The proposal starts as a copy of the order's own values, so it can differ from them only in
    // slope and projection.
    order.suggested = order.spec;
    order.suggested->slope = 6;
    order.suggested->projection = projection;
    work.orders[18] = order;
  }
};

TEST(WindowDetail, ParallelProposalIsCorrectedAdoptedAndReadBack) {
  struct Case {
    float projection;
    // The wall is the same in both cases, yet 45 expects false: this verdict also depends on the
    // proposed projection. Adoption goes ahead either way.
    bool unchanged_wall;
  } cases[] = {{60, true}, {45, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.projection);
    ParallelScene p(c.projection);
    ASSERT_EQ(p.s.document.items.size(), window_detail_items);  // the sample plan and the drawn line
    // The check works on the scene's own state and leaves the adoption in its history, so each
    // case builds a new scene.
    const ParallelVerdict v = check_parallel_proposal(p.s, p.work, p.run);
    EXPECT_EQ(v.unchanged_wall, c.unchanged_wall);
    EXPECT_TRUE(v.adopted) << (p.s.project_view.status_notice ? p.s.project_view.status_notice->text : "");
    EXPECT_TRUE(v.kept);
    EXPECT_TRUE(v.reread);
    // Stops the test here if nothing was logged, because back() on an empty history is undefined.
    ASSERT_FALSE(p.s.document.model.history.empty());
    EXPECT_EQ(p.s.document.model.history.back().after.projection,
              65);  // the hand correction, whatever was proposed
  }

  // Without a proposal nothing is adopted and the drawn line alone does not count as kept.
  ParallelScene none(60);
  none.work.orders.clear();
  const ParallelVerdict v = check_parallel_proposal(none.s, none.work, none.run);
  EXPECT_FALSE(v.unchanged_wall);
  EXPECT_FALSE(v.adopted);
  EXPECT_FALSE(v.kept);
  // Writing the project and reading it back does not depend on an adoption, so this verdict holds
  // even without an order.
  EXPECT_TRUE(v.reread);
}

}  // namespace
}  // namespace ortval::kontrolle
