// The window "Öffnungen versetzen": opening and its refusals, rows and the replace prompt, dictation, the
// check on its worker, adoption as one undoable step on the sample house and every refusal on the way,
// and headless frames of its three views.
#include "ortval-plan/src/fenster/tafeln/journal/versatz/fenster/window.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <thread>

#include "Grundlage/tests/support/jobs.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/dictation.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::journal;

// Drives the move window mostly through its free functions, and in the last two tests through
// drawn frames and button presses. A MoveWindow is opened from an EditorState, gets rows typed or
// read from an order text, starts a check that runs as a job, and holds the resulting preview
// until it is adopted into the document. Window and editor state are separate objects, so the
// tests change one behind the other's back to reach the stale cases. A job's result reaches the
// window only by polling, after the job runner's own round.
constexpr const char* general =
    "Pro Öffnung Nummer, Abstand, Einheit und Richtung nennen. Zum Beispiel „Fenster 125 um 125 mm zum "
    "Wandende“.";

// Walls 1–4 of a 10 m square, windows 125 and 57 on wall 1.
app::EditorState small_plan() {
  gebaeude::Items items = fixtures::four_walls(1);
  items.push_back(fixtures::window(125, {2, 0}, {3, 0}, 1));
  items.push_back(fixtures::window(57, {5, 0}, {6, 0}, 1));
  app::EditorState s;
  app::install_project(s, std::move(items), projekt::Book{}, "Test");
  return s;
}

// The built house goes in as two parts, its working items as the document's items and its model as
// the Book. The undo test therefore has to compare both.
app::EditorState sample_house() {
  auto sample = wohnhaus::build_sample_house();
  EXPECT_TRUE(sample) << sample.error().text;
  if (sample->model.meta.uid.empty()) sample->model.meta.uid = ausgabe::Meta{}.uid;
  app::EditorState s;
  app::install_project(s, sample->working, sample->model, "Wohnhaus mit Anbau");
  return s;
}

// A refusal is recorded with its text and comes back as nullptr. Callers that use the result at
// once need a plan that has an opening and no order under way.
std::unique_ptr<MoveWindow> opened(const app::EditorState& s, std::string text = "") {
  auto w = open_opening_move_window(s, std::move(text));
  EXPECT_TRUE(w) << (w ? "" : w.error().text);
  return w ? std::move(*w) : nullptr;
}

// Spins until the poll returns false. The comma expression drops the value of take_finished, so
// the poll alone decides. False means the check is over, not that it succeeded; callers look at
// the preview or the message next. There is no time limit.
void wait_for_check(MoveWindow& w, const app::EditorState& s) {
  // The runner's round before each poll, as the editor frame does it.
  while ((grundlage::job_runner().take_finished(), poll_move_check(w, s))) std::this_thread::yield();
}

TEST(OpeningMoveWindow, MillimetreTexts) {
  // Metres go in; millimetres come out with a decimal comma, at most three decimals and no
  // trailing zeros. 0.0000004 m is 0,0004 mm and rounds to "0", while 2.0000015 m is 2000,0015 mm
  // and rounds to "2000,002".
  const std::pair<double, const char*> cases[] = {{0.9, "900"},
                                                  {1.2345, "1234,5"},
                                                  {-0.245, "-245"},
                                                  {0.0000004, "0"},
                                                  {2.0000015, "2000,002"},
                                                  {0, "0"}};
  for (auto [metres, text] : cases) EXPECT_EQ(format_move_mm(metres), text) << metres;
}

TEST(OpeningMoveWindow, OpeningRefusalsPreselectionAndOrder) {
  app::EditorState walls;
  app::install_project(walls, fixtures::four_walls(1), projekt::Book{}, "Test");
  EXPECT_EQ(open_opening_move_window(walls, "").error().text,
            "Zuerst mindestens ein Fenster oder eine Tür zeichnen.");

  app::EditorState s = small_plan();
  // A selected opening fills the number of the first row but leaves its offset empty.
  s.project_view.selection.item = 57;
  auto w = opened(s);
  ASSERT_EQ(w->rows.size(), 1u);
  EXPECT_EQ(w->rows[0], (MoveRow{"57", "", true}));
  EXPECT_FALSE(w->order_panel_open);
  // The limits are the distances from the window's edges to the wall ends: 57 spans 5 to 6 m,
  // which leaves 5000 mm towards the start and 4000 mm towards the end. Window 125 at 2 to 3 m
  // does not shorten them.
  EXPECT_EQ(move_row_info(*w),
            "#57   ·   Breite 1000 mm   ·   Brüstung 900 mm   ·   Bis Wandgrenzen -5000 bis +4000 mm")
      << "window 57 stands at 5,5 m on a 10 m wall";

  s.project_view.selection.item = 1;
  EXPECT_EQ(opened(s)->rows[0], (MoveRow{"", "", true})) << "a selected wall preselects nothing";
  EXPECT_EQ(move_row_info(*opened(s)), "Bauteilnummer eingeben oder in der Liste auswählen.");

  // An order text is read at once into the untouched first row.
  auto ordered = opened(s, move_example_order);
  ASSERT_EQ(ordered->rows.size(), 2u);
  EXPECT_EQ(ordered->rows[1], (MoveRow{"57", "175", true}));
  // The text that was read is kept beside the rows. It later decides whether an empty row still
  // counts as untouched.
  EXPECT_EQ(ordered->input_line, std::string(move_example_order));
  EXPECT_FALSE(ordered->order_panel_open);

  // The sentence lacks a direction, so no row is taken from it. The panel opens with the text
  // still there to be corrected.
  auto refused = opened(s, "Fenster 57 um 175 mm");
  EXPECT_EQ(refused->message, general);
  EXPECT_TRUE(refused->order_panel_open);
  EXPECT_EQ(refused->rows.size(), 1u);

  // The command: the idle guard, and a refusal in the status line with no window kept.
  std::unique_ptr<MoveWindow> slot = opened(s);
  JournalPanelState view;
  view.show_fields = true;
  // An open proposal stops the command before it touches the slot, unlike the assistant order
  // below, which is refused only after the old window is gone.
  s.project_view.open_proposal = app::PlanProposal{};
  opening_move_command(s, slot, view, "");
  EXPECT_EQ(s.project_view.status_notice->text, "Bitte zuerst die aktuelle Bearbeitung abschließen.");
  EXPECT_TRUE(slot) << "a refused guard keeps the open window";
  s.project_view.open_proposal.reset();
  // This refusal comes from the opening itself. By then the slot has been emptied and show_fields
  // cleared, although no new window exists.
  s.project_view.assistant_order = app::FloorPlanOrder{};
  opening_move_command(s, slot, view, "");
  EXPECT_EQ(s.project_view.status_notice->text, "Zuerst den laufenden Auftrag abschließen.");
  EXPECT_EQ(s.project_view.status_notice->kind, 1);
  EXPECT_FALSE(slot);
  EXPECT_FALSE(view.show_fields);
  s.project_view.assistant_order.reset();
  opening_move_command(s, slot, view, "");
  EXPECT_TRUE(slot);
}

TEST(OpeningMoveWindow, RowsAndReplacePrompt) {
  app::EditorState s = small_plan();
  auto w = opened(s);
  w->message = "alt";
  remove_move_row(*w, 0);
  EXPECT_EQ(w->rows, (std::vector<MoveRow>{{"", "", true}})) << "the last row leaves one empty marked row";
  EXPECT_TRUE(w->message.empty());
  // Adding beyond the limit is ignored, and the selection stays on the last row that was added.
  for (int k = 0; k < 100; ++k) add_move_row(*w);
  EXPECT_EQ(w->rows.size(), max_move_rows);
  EXPECT_EQ(w->selected, max_move_rows - 1);
  // The literals fit a limit of 80 rows: index 79 is then the last and selected row, and removing
  // it moves the selection to 78, the new last index. A changed limit needs other numbers here.
  remove_move_row(*w, 79);
  EXPECT_EQ(w->selected, 78u);

  // With more than one row, or a filled offset, the read order waits for the answer.
  for (std::vector<MoveRow> rows :
       {std::vector<MoveRow>{{"57", "", true}, {"", "", true}}, std::vector<MoveRow>{{"57", "10", true}}}) {
    // Each set meets one condition alone: two rows without any offset, then a single row with an
    // offset of 10.
    w->rows = rows;
    w->order_text = "Fenster 125 um 12,5 cm zum Wandanfang";
    insert_order_rows(*w);
    ASSERT_TRUE(w->pending);
    EXPECT_EQ(w->rows, rows);
    keep_rows(*w);
    EXPECT_EQ(w->rows, rows) << "Behalten";
    EXPECT_FALSE(w->pending);
  }
  // The order text and the filled row are left over from the loop, so reading again makes the
  // order pending once more.
  insert_order_rows(*w);
  w->order_panel_open = true;
  replace_rows_with_pending(*w);
  // 12,5 cm are 125 mm, and the direction towards the wall start gives the negative sign. The new
  // rows replace 57 completely.
  EXPECT_EQ(w->rows, (std::vector<MoveRow>{{"125", "-125", true}}));
  EXPECT_EQ(w->input_line, std::string("Fenster 125 um 12,5 cm zum Wandanfang"));
  EXPECT_FALSE(w->order_panel_open);

  // A refused order leaves the rows; an untouched row is no longer untouched once an order produced it.
  w->order_text = "Tür 57 um 10 mm zum Wandende";
  // 57 is a window, so calling it a door refuses the order even though the number exists.
  insert_order_rows(*w);
  EXPECT_EQ(w->message, "Die genannte Art stimmt bei #57 nicht.");
  EXPECT_EQ(w->rows.size(), 1u);
  // The row looks like that of a fresh window, but the input line from the replacement above is
  // still set.
  w->rows = {{"", "", true}};
  w->order_text = "Öffnung 57 um 10 mm zum Wandende";
  insert_order_rows(*w);
  EXPECT_TRUE(w->pending) << "an input line is shown, so the prompt asks";
}

TEST(OpeningMoveWindow, DictationAppendsAndClosingAbandons) {
  app::EditorState s = small_plan();
  auto w = opened(s);
  w->order_text = "Fenster 57 um 10 mm zum Wandende";
  w->listening = true;
  // An order waiting for its answer is put in by hand to show that new dictation drops it, since
  // it belongs to the older text.
  w->pending = OrderResult{};
  deliver_dictation_to_move_window(*w, std::string("und Fenster 125 um 5 mm zum Wandende"));
  EXPECT_EQ(w->order_text, "Fenster 57 um 10 mm zum Wandende und Fenster 125 um 5 mm zum Wandende");
  EXPECT_TRUE(w->order_panel_open);
  EXPECT_FALSE(w->listening);
  EXPECT_FALSE(w->pending);
  EXPECT_EQ(w->rows, (std::vector<MoveRow>{{"", "", true}})) << "not read before \"Zeilen einsetzen\"";
  // Two blanks count as no text: they stay in place and no separating space is added. After real
  // text, as above, one space joins the parts.
  w->order_text = "  ";
  deliver_dictation_to_move_window(*w, std::string("Fenster 57"));
  EXPECT_EQ(w->order_text, "  Fenster 57") << "no space after a blank text";
  deliver_dictation_to_move_window(*w, grundlage::fail("Kein Mikrofon."));
  EXPECT_EQ(w->message, "Kein Mikrofon.");

  // The editor's finished dictation goes to the listening window, not to the assistant panel.
  s.session.dictation = fixtures::ended_dictation(std::string("Fenster 125 um 5 mm zum Wandende"));
  // The first delivery cleared the flag, so it has to be set again before the window takes the
  // dictation.
  w->listening = true;
  w->order_text.clear();
  take_move_window_dictation(*w, s.session);
  EXPECT_EQ(w->order_text, "Fenster 125 um 5 mm zum Wandende");
  EXPECT_FALSE(s.session.dictation);
  EXPECT_TRUE(s.project_view.assistant_fields.floor_plan_order.empty());

  s.session.dictation = fixtures::listening_dictation();
  w->listening = true;
  close_move_window(*w, s.session);
  EXPECT_FALSE(s.session.dictation) << "closing while listening abandons the dictation";
  EXPECT_FALSE(w->listening);
}

TEST(OpeningMoveWindow, CheckAdoptAndUndoOnTheSampleHouse) {
  app::EditorState s = sample_house();
  // Model and items are kept as separate copies, because the step may change either and undo must
  // bring back both.
  const projekt::Book before_model = gebaeude::clone_model(s.document.model);
  const gebaeude::Items before_items = s.document.items;
  JournalPanelState view;
  auto w = opened(s, "Versetze Fenster 125 um 125 mm zum Wandende.");
  ASSERT_EQ(w->rows, (std::vector<MoveRow>{{"125", "125", true}})) << w->message;

  ASSERT_TRUE(start_move_check(*w, s));
  EXPECT_EQ(move_status_line(*w).text, "Der Plan bleibt bis zur Übernahme unverändert.");
  wait_for_check(*w, s);
  ASSERT_TRUE(w->preview) << w->message;
  EXPECT_EQ(move_status_line(*w).text,
            "1 Bauteile in 1 Geschossen gemeinsam ändern. Strg+Z nimmt den gesamten Schritt zurück.");

  // Rows edited behind the preview's back install nothing.
  w->rows[0].offset = "126";
  // Adoption compares the rows with those the preview was computed from. A difference refuses the
  // step and also discards the preview, so it cannot be adopted later.
  EXPECT_FALSE(adopt_move_preview(*w, s, view));
  EXPECT_EQ(w->message, "Zeilen geändert. Vorschau erneut berechnen.");
  EXPECT_FALSE(w->preview);
  EXPECT_TRUE(s.document.history.undo.empty());

  // Typing the old value back is not enough, as the preview is gone; a second check has to run.
  w->rows[0].offset = "125";
  ASSERT_TRUE(start_move_check(*w, s));
  wait_for_check(*w, s);
  ASSERT_TRUE(w->preview) << w->message;
  ASSERT_TRUE(adopt_move_preview(*w, s, view));
  EXPECT_EQ(s.project_view.status_notice->text,
            "Versatz übernommen. 1 Bauteile in einem Schritt. Strg+Z nimmt ihn zurück.");
  EXPECT_EQ(s.document.history.undo.size(), 1u);
  // The negation covers the pair: it holds as soon as the model or the items differ from before.
  EXPECT_FALSE(gebaeude::models_equal(s.document.model, before_model) &&
               gebaeude::same_items(s.document.items, before_items));

  // The window's snapshot is now stale, for checking and for adopting.
  EXPECT_EQ(start_move_check(*w, s).error().text, plan_changed_text);

  // The last argument false asks for undo; one call must restore model and items together.
  undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(gebaeude::models_equal(s.document.model, before_model));
  EXPECT_TRUE(gebaeude::same_items(s.document.items, before_items));
}

TEST(OpeningMoveWindow, CheckResultsThatAreNotAdopted) {
  app::EditorState s = small_plan();
  auto w = opened(s);
  // A worker that ends without an answer.
  w->check = grundlage::testing::interrupted_job<MoveResult>();
  EXPECT_FALSE(poll_move_check(*w, s));
  EXPECT_EQ(w->message, "Prüfung unterbrochen.");
  EXPECT_FALSE(w->check);

  // A preview arriving after the plan changed is dropped.
  w->check = grundlage::testing::finished_job(MoveResult(std::make_shared<MovePreview>()));
  // The result itself is a valid preview, but the added wall makes the plan differ from the one
  // the window was opened on, and that takes precedence.
  s.document.items.push_back(fixtures::wall(9, {0, 5}, {10, 5}));
  EXPECT_FALSE(poll_move_check(*w, s));
  EXPECT_EQ(w->message, plan_changed_text);
  EXPECT_FALSE(w->preview);

  // The check's own refusal reaches the message line.
  app::EditorState fresh = small_plan();
  auto v = opened(fresh);
  v->rows = {{"", "10", true}};
  // A row without a number does not keep the check from starting. The refusal is the check's own
  // result and counts rows from 1.
  ASSERT_TRUE(start_move_check(*v, fresh));
  wait_for_check(*v, fresh);
  EXPECT_EQ(v->message, "Zeile 1   ·   Öffnungsnummer angeben.");
  EXPECT_TRUE(move_status_line(*v).message);
}

// Headless frames: editing view with the order panel and the prompt, the busy view, the preview view;
// "Abbrechen" closes.
// "Versatz prüfen" as the user meets it: held back while an order is pending, then a press starts the check
// whose preview follows; a plan changed behind the window's back turns the press into its message.
TEST(OpeningMoveWindow, CheckButtonStartsTheCheck) {
  plattform::testing::HeadlessWindow gui({1200, 800});
  app::EditorState s = sample_house();
  JournalPanelState view;
  auto w = opened(s, "Fenster 125 um 125 mm zum Wandende");
  // ImGui queues an activation for the following frame, so a press takes effect only when another
  // frame is drawn after it.
  const auto frame = [&](ImGuiID press = 0) {
    gui.bare([&] {
      if (press) ImGui::ActivateItem(press);
      show_opening_move_window(*w, s, app::WindowCalls{}, view);
    });
  };
  w->pending = OrderResult{"x", {}};
  // The modal has to be drawn once before it can be found by name.
  frame();
  ImGuiWindow* modal = ImGui::FindWindowByName(move_window_title);
  ASSERT_NE(modal, nullptr);
  const ImGuiID check = modal->GetID("Versatz prüfen");
  frame(check);
  frame();
  EXPECT_FALSE(w->check) << "a pending order holds the check back";

  w->pending.reset();
  frame(check);
  frame();
  // The worker may finish within these frames, in which case the job is already gone and the
  // preview stands in its place.
  ASSERT_TRUE(w->check || w->preview) << w->message;
  wait_for_check(*w, s);
  EXPECT_TRUE(w->preview) << w->message;

  // The new window is drawn under the same title, so the button ID found earlier still fits.
  w = opened(s, "Fenster 125 um 125 mm zum Wandende");
  // Removing an item after opening makes the window's snapshot stale.
  s.document.items.pop_back();
  frame();
  frame(check);
  frame();
  EXPECT_FALSE(w->check);
  EXPECT_EQ(w->message, plan_changed_text);
}

TEST(OpeningMoveWindow, FramesOfEachView) {
  plattform::testing::HeadlessWindow gui({1200, 800});
  app::EditorState s = sample_house();
  JournalPanelState view;
  auto w = opened(s, "Fenster 125 um 125 mm zum Wandende");
  w->order_panel_open = true;
  w->pending = OrderResult{"x", {}};
  const auto frame = [&](ImGuiID press = 0) {
    const bool open = gui.bare([&] {
      if (press) ImGui::ActivateItem(press);
      const bool open = show_opening_move_window(*w, s, app::WindowCalls{}, view);
      return open;
    });
    return open;
  };
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(frame());
  w->pending.reset();
  ASSERT_TRUE(start_move_check(*w, s));
  // Drawn before anything waits for the job, to cover the view of a running check.
  EXPECT_TRUE(frame());
  wait_for_check(*w, s);
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(frame());
  ASSERT_TRUE(w->preview) << w->message;
  EXPECT_EQ(view.cached.has_value(), true) << "the preview shows the step's changed fields";

  ImGuiWindow* modal = ImGui::FindWindowByName(move_window_title);
  ASSERT_NE(modal, nullptr);
  const ImGuiID cancel = modal->GetID("Abbrechen");
  // The window is still open in the frame that queues the press and closes in a later one.
  EXPECT_TRUE(frame(cancel));
  bool open = true;
  // The loop ends at the first closed frame, so a closed window is not drawn again.
  for (int k = 0; k < 2 && open; ++k) open = frame();
  EXPECT_FALSE(open);
  EXPECT_TRUE(s.document.history.undo.empty()) << "cancelling installs nothing";
}

}  // namespace
