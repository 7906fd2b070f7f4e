// The voice command window as the user meets it: a dictation through its job on the runner, a job ended
// without a result, checking orders against the selection the window opened with, the proposals' texts and
// action labels, and the buttons while a dictation runs.
#include "ortval-plan/src/fenster/tafeln/buero/steuerung/steuerung.hpp"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>
#include <limits>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "Grundlage/tests/support/jobs.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/dictation.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {

using namespace ortval;
using namespace ortval::buero;

// These tests follow an order from dictation or typing through its check to a proposal or a
// message. Each fixture test gets a project with wall 2, window 3 and door 4 and opens a
// VoiceCommandState on it. A dictation is a job whose result reaches that state only through
// poll_voice_dictation: success replaces the order, failure sets the message. Held jobs keep a
// dictation running until the test releases them, which makes the locked states testable. Window
// tests activate widgets by their ImGui ID and need extra frames before the effect shows.
struct Voice : ::testing::Test {
  app::EditorState s;
  void SetUp() override {
    projekt::Book model;
    model.meta = ausgabe::Meta{};
    app::install_project(s,
                         {fixtures::wall(2, {0, 0}, {8, 0}),
                          fixtures::window(3, {2, 0}, {3, 0}, 2),
                          fixtures::door(4, {4, 0}, {5, 0}, 2)},
                         model,
                         "Test");
  }
  // Polls until the worker's result arrived.
  static void finish(VoiceCommandState& v) {
    // The deadline turns a worker that never delivers into a failed assertion instead of an
    // endless loop.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int repaints = 0;
    while (v.dictation && std::chrono::steady_clock::now() < until) {
      // Without this step the runner would not hand over its finished jobs, and polling alone
      // could wait until the deadline.
      grundlage::job_runner().take_finished();  // as the editor frame does before drawing
      poll_voice_dictation(v, [&](std::chrono::milliseconds ms) { repaints += ms.count() == 150; });
      std::this_thread::yield();
    }
    ASSERT_FALSE(v.dictation.active());
  }
};

TEST_F(Voice, DictationReplacesTheOrderOrLeavesItsMessage) {
  VoiceCommandState v = open_voice_commands(s);
  // A typed order is put in first so that the test can tell replacing from appending.
  set_voice_order(v, "Fenster 3 getippt");
  bool woke = false;
  start_dictation(
      v,
      true,
      [](bool italian) -> DictationResult { return italian ? "Seleziona la finestra 3" : "?"; },
      [&] { woke = true; });
  ASSERT_TRUE(v.dictation.active());
  EXPECT_FALSE(can_check_voice_order(v));
  finish(v);
  EXPECT_EQ(v.order, "Seleziona la finestra 3");
  EXPECT_TRUE(woke);

  start_dictation(
      v, false, [](bool) -> DictationResult { return grundlage::fail("Kein Mikrofon gefunden."); });
  finish(v);
  EXPECT_EQ(v.message, "Kein Mikrofon gefunden.");
  // A failed dictation leaves the order from the earlier successful one untouched.
  EXPECT_EQ(v.order, "Seleziona la finestra 3");

  // A worker that ended without sending.
  v.dictation = grundlage::testing::interrupted_job<DictationResult>();
  poll_voice_dictation(v, {});
  EXPECT_EQ(v.message, "Aufnahme unterbrochen.");
  EXPECT_FALSE(v.dictation.active());

  // A new dictation drops the last message before it is heard.
  start_dictation(v, false, [](bool) -> DictationResult { return "neu"; });
  // Checked before finish, so it is the start that clears the message and not the arriving result.
  EXPECT_FALSE(v.message.has_value());
  finish(v);
}

TEST_F(Voice, OrdersAgainstTheSelectionTheWindowOpenedWith) {
  // The selection has to be set before opening, because the window remembers the item it was
  // opened on and checks later orders against it.
  s.project_view.selection.item = 3;
  VoiceCommandState v = open_voice_commands(s);
  struct Case {
    const char* order;
    const char* action;  // or the message
    const char* title;
    const char* line;  // one of the preview's lines
  };
  // The first row changes only language and format, so scale and index repeat on both sides.
  // Window 3 runs from x 2 to 3, which gives the old width of 1000 mm; asking for 1 m is therefore
  // refused as unchanged. No item 9 exists, so the last row ends with the object message.
  const Case cases[] = {
      {"Planausgabe Italienisch A2 1:50",
       "Zur Ausgabevorschau",
       "Planausgabe",
       "DE · A3 · 1:50 · Index A   →   IT · A2 · 1:50 · Index A"},
      {"Wähle Fenster 3", "Auswählen", "Auswahl", "Fenster F03   ·   EG   ·   W02"},
      {"Dieses Fenster 1,80 m breit", "Im Grundriss prüfen", "F-03", "Breite    1000 mm   →   1800 mm"},
      {"Details für alle Fenster", "Detailserie öffnen", "Detailgruppe", ""},
      {"Dieses Fenster 1 m breit", "Maß unverändert.", "", ""},
      {"Fenster 9 breit 1 m", command_object_text.data(), "", ""},
  };
  for (const Case& c : cases) {
    // Setting the order also drops the proposal of the previous row, so a result cannot leak from
    // one case into the next.
    set_voice_order(v, c.order);
    check_voice_order(v, s, false);
    if (!v.proposal) {
      EXPECT_EQ(v.message, c.action) << c.order;
      continue;
    }
    EXPECT_FALSE(v.message) << c.order;
    EXPECT_EQ(voice_action_label(v.proposal->command, false), c.action) << c.order;
    EXPECT_EQ(v.proposal->title, c.title);
    if (*c.line) {
      const auto& lines = v.proposal->lines;
      // The line is searched for anywhere in the preview, so its position is not fixed by this
      // test.
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end())
          << c.order << ": " << lines.front();
    }
  }
  // An open output proposal holds back a second one, not the other commands.
  v.output_proposal_open = true;
  set_voice_order(v, "Planausgabe Italienisch A2 1:50");
  check_voice_order(v, s, true);
  // The true passed to the check selects Italian for the message, while the order itself may be in
  // either language.
  EXPECT_EQ(v.message, "Completare prima la proposta di stampa.");
  EXPECT_FALSE(v.proposal);
  set_voice_order(v, "Dieses Fenster 1,80 m breit");
  check_voice_order(v, s, false);
  ASSERT_TRUE(v.proposal && v.proposal->changed);
  v.output_proposal_open = false;
  // The window grows around its middle: the centre of 2 and 3 is 2.5, and half of 1.8 on each side
  // gives 1.6 and 3.4.
  EXPECT_DOUBLE_EQ(v.proposal->changed->a.x, 1.6);
  EXPECT_DOUBLE_EQ(v.proposal->changed->b.x, 3.4);
  // Item 1 of the list is window 3. The proposal carries a changed copy, and the document keeps
  // its old end point.
  EXPECT_EQ(s.document.items[1].b.x, 3) << "the plan stays as it is";

  set_voice_order(v, "Dieses Fenster 1,70 m breit");
  EXPECT_FALSE(v.proposal) << "an edit drops the proposal";
  // The window was opened on item 3, so moving the selection to 4 makes the check refuse the order
  // rather than apply "this window" to something else.
  s.project_view.selection.item = 4;
  check_voice_order(v, s, true);
  EXPECT_EQ(v.message, "Selezione cambiata. Riaprire.");
  EXPECT_FALSE(v.proposal);

  // Language and format are stored as indices, where 1 gives IT and A2; the scale of 1:50 comes
  // from the defaults.
  ausgabe::Meta meta;
  meta.lang.value = 1;
  meta.format.value = 1;
  meta.revision[0] = 'B';
  EXPECT_EQ(output_summary_text(meta, true), "IT · A2 · 1:50 · Indice B");
  // The examples name a window that exists in the plan; with no items at hand they fall back to
  // number 21.
  EXPECT_EQ(voice_examples(s.document.items, false).front(), "Wähle Fenster 3");
  EXPECT_EQ(voice_examples({}, true).front(), "Seleziona la finestra 21");
}

TEST_F(Voice, ButtonsWhileADictationRunsAndWithAProposal) {
  plattform::testing::HeadlessWindow gui({800, 400}, "Sprachsteuerung", {760, 300});
  VoiceCommandState v = open_voice_commands(s);
  VoiceRequest last = VoiceRequest::none;
  const auto frame = [&](const char* activate = nullptr) {
    ImGuiWindow* win = ImGui::FindWindowByName("Sprachsteuerung");
    if (activate && win) {
      // The ID can only be hashed once the window exists, which is why a plain frame comes before
      // the first activation.
      gui.bare([&] { ImGui::ActivateItem(ImHashStr(activate, 0, win->ID)); });
    }
    for (int i = 0; i < (activate ? 2 : 1); ++i) {
      gui.frame([&] {
        // Only a real request is stored, so the idle frame after a press does not wipe it out.
        if (const VoiceRequest r = show_voice_buttons(v, false); r != VoiceRequest::none) last = r;
      });
    }
  };
  grundlage::testing::Release release;
  v.dictation = grundlage::testing::held_job(release, DictationResult("erstes Diktat"));
  frame();
  frame("Schließen");
  EXPECT_EQ(last, VoiceRequest::none) << "no closing while a dictation runs";
  // The held job is still active here, so this start must be ignored; otherwise its text would end
  // up in the order below.
  start_dictation(v, false, [](bool) -> DictationResult { return "zweites Diktat"; });
  release();
  grundlage::testing::until_finished(v.dictation);
  // The result has been waiting in the job since the release, and only this poll moves it into the
  // order.
  poll_voice_dictation(v, {});
  EXPECT_EQ(v.order, "erstes Diktat") << "a second dictation never started";

  set_voice_order(v, "Wähle Fenster 3");
  check_voice_order(v, s, false);
  ASSERT_TRUE(v.proposal);
  // One frame with the proposal in place draws its buttons before they are activated.
  frame();
  frame("Auswählen");
  EXPECT_EQ(last, VoiceRequest::act);
  frame("Vorschau verwerfen");
  EXPECT_FALSE(v.proposal);
  frame("Schließen");
  // The same button that was refused above works now that no dictation is active, and it sets
  // close_requested as well.
  EXPECT_EQ(last, VoiceRequest::close);
  EXPECT_TRUE(v.close_requested);
}

TEST_F(Voice, TheWholeWindowFromExampleToProposal) {
  plattform::testing::HeadlessWindow gui({1000, 1100});
  s.project_view.selection.item = 4;
  VoiceCommandState v = open_voice_commands(s);
  // The reference combines the storey with the label of the item the window was opened on.
  EXPECT_EQ(voice_reference_text(v, s.document, false), "Bezug   ·   EG   ·   Tür T04");
  {
    // The reference stays the opened-on item while the selection moves, and ends with the item.
    app::EditorState moved = s;
    moved.project_view.selection.item.reset();
    EXPECT_EQ(voice_reference_text(v, moved.document, true), "Riferimento   ·   EG   ·   Porta T04");
    std::erase_if(moved.document.items, [](const gebaeude::Item& it) { return it.id == 4; });
    EXPECT_EQ(voice_reference_text(v, moved.document, false), "Bezug   ·   EG   ·   Keine Auswahl");
  }
  const auto frame = [&](ImGuiID activate = 0) {
    // An activation needs three frames: one to queue it, one in which the widget reacts, and one
    // that draws the new state.
    for (int i = 0; i < (activate ? 3 : 1); ++i) {
      gui.bare([&] {
        if (activate && i == 0) ImGui::ActivateItem(activate);
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(960, 1060));
        ImGui::Begin("Sprachsteuerung", nullptr, ImGuiWindowFlags_NoSavedSettings);
        show_voice_control_frame(v, s, false);
        ImGui::End();
      });
    }
  };
  frame();
  ImGuiWindow* column = nullptr;
  // ImGui names a child window after its parent, a slash and its own label. "Sprachsteuerung" has
  // 15 characters, so searching from 16 skips the first slash and any further one marks a nested
  // child.
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(w->Name).starts_with("Sprachsteuerung/sprache-auftrag_") &&
        std::string_view(w->Name).find('/', 16) == std::string_view::npos)
      column = w;  // the column itself, not the order field's own child
  ASSERT_NE(column, nullptr);
  // The example's button is drawn inside the column, so its label is hashed with the column's ID
  // and not with that of the outer window.
  frame(ImHashStr("Planausgabe Italienisch A2 1:50", 0, column->ID));
  EXPECT_EQ(v.order, "Planausgabe Italienisch A2 1:50");
  frame(ImHashStr("Auftrag prüfen", 0, column->ID));
  ASSERT_TRUE(v.proposal);
  EXPECT_TRUE(std::holds_alternative<Output>(v.proposal->command));

  // While a dictation runs the order cannot be checked or replaced by an example.
  grundlage::testing::Release release;
  v.dictation = grundlage::testing::held_job(release, DictationResult("Diktat"));
  // Cleared by hand so that a proposal found afterwards could only come from the locked check
  // button.
  v.proposal.reset();
  frame(ImHashStr("Auftrag prüfen", 0, column->ID));
  frame(ImHashStr("Details für alle Fenster", 0, column->ID));
  EXPECT_FALSE(v.proposal);
  EXPECT_EQ(v.order, "Planausgabe Italienisch A2 1:50");

  // Another dictation of the editor holds the microphone: "Diktieren" starts none.
  v.dictation.reset();
  s.session.dictation = fixtures::listening_dictation();
  // ImGui hashes only the part from "###" on, so the ID stays the same even if the visible label
  // changes.
  frame(ImHashStr("Diktieren###diktat", 0, column->ID));
  EXPECT_FALSE(v.dictation.active());
  s.session.dictation.reset();
  // Once it is free the same click starts one; without a speech model it ends at once with its message.
  ::setenv("ORTVAL_WHISPER_MODELL", "/nonexistent", 1);
  frame(ImHashStr("Diktieren###diktat", 0, column->ID));
  EXPECT_TRUE(v.dictation.active());
  // The environment variable is removed only after this, so it stays set for the whole run of the
  // worker.
  finish(v);
  ::unsetenv("ORTVAL_WHISPER_MODELL");
  EXPECT_EQ(v.message, "Offline-Diktat nicht verfügbar. Lokales Modell oder Laufzeit fehlt.");
}

// Typing into a full order field drops the typed character, never the end of the order already there.
TEST_F(Voice, AFullOrderFieldKeepsItsText) {
  plattform::testing::HeadlessWindow gui({1000, 700}, "Auftrag");
  VoiceCommandState v = open_voice_commands(s);
  // The text is 750 characters but 751 bytes long, since the last letter takes two bytes; cutting
  // it at a byte limit would leave half a letter.
  const std::string full = std::string(749, 'a') + "\xC3\xA4";
  set_voice_order(v, full);
  const auto body = [&] { show_voice_order_panel(v, s, false); };
  gui.frame(body);
  // Home puts the cursor in front, where an accepted "x" would push the final letter out of the
  // field.
  ASSERT_TRUE(gui.type_into(gui.id("##auftrag"), ImGuiKey_Home, "x", [&] { gui.frame(body); }));
  EXPECT_EQ(v.order, full);
}

// The heading's right end chooses the language of the next dictation; while one runs the choice is locked.
TEST_F(Voice, DictationLanguageInTheHeading) {
  plattform::testing::HeadlessWindow gui({1000, 700});
  VoiceCommandState v = open_voice_commands(s);
  const auto pick = [&](const char* label, int position) {
    // The first frame creates the window, the second queues the click with the ID found there, and
    // the third lets the switch react.
    for (int i = 0; i < 3; ++i) {
      gui.bare([&] {
        if (i == 1) {
          const ImGuiWindow* w = ImGui::FindWindowByName("Sprachsteuerung");
          const ImGuiID row = ImHashStr("diktatsprache", 0, w->ID);
          // The ID chain is row, then position, then label. The position is hashed as an int, as
          // PushID does, so it must match the option's place in the row.
          ImGui::ActivateItem(ImHashStr(label, 0, ImHashData(&position, sizeof position, row)));
        }
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(960, 660));
        ImGui::Begin("Sprachsteuerung", nullptr, ImGuiWindowFlags_NoSavedSettings);
        show_voice_control_frame(v, s, false);
        ImGui::End();
      });
    }
  };
  EXPECT_EQ(v.dictation_language, 0);
  pick("IT", 0);
  EXPECT_EQ(v.dictation_language, 1);
  grundlage::testing::Release release;
  v.dictation = grundlage::testing::held_job(release, DictationResult("Diktat"));
  // The click goes through the same steps as before, but the held job keeps the language at 1.
  pick("DE", 1);
  EXPECT_EQ(v.dictation_language, 1) << "locked while a dictation runs";
  v.dictation.reset();
  pick("DE", 1);
  EXPECT_EQ(v.dictation_language, 0);
}

TEST_F(Voice, DetailGroupPreviewListsTheWindowsByStorey) {
  s.project_view.selection.item = 3;
  auto group = preview_selection_command(s, "Details für alle Fenster", true);
  ASSERT_TRUE(group) << group.error().text;
  // The heading counts one window: the wall and the door of the project are not part of the group.
  EXPECT_EQ(group->lines[0], "Gruppo dettagli   ·   1");
  EXPECT_EQ(group->lines[1], "EG   ·   Finestra F03");
}

TEST(OfficeLabels, AffectedItemsAreNewOrDifferInAnyField) {
  using gebaeude::Item;
  const Item w1 = fixtures::wall(1, {0, 0}, {4, 0}), d7 = fixtures::door(7, {1, 0}, {2, 0}, 1);
  Item nan_wall = fixtures::wall(9, {0, 0}, {0, 3});
  // NaN never equals itself, so this wall counts as changed even though the same item stands in
  // both lists.
  nan_wall.height = std::numeric_limits<double>::quiet_NaN();
  Item swung = d7;
  swung.back_swing = true;
  const Item light{.a = {1, 1}, .b = {1, 1}, .id = 12, .kind = gebaeude::Kind::light};
  // Wall 1 is the same in both lists and stays out. The door differs only in back_swing, the light
  // is new, and having no label of its own kind it appears by its ID.
  EXPECT_EQ(affected_labels({w1, d7, nan_wall}, {w1, swung, nan_wall, light}, 1, false),
            (std::vector<std::string>{"Tür T07", "Wand W09", "ID 12"}));
  // Wall 1 does get longer here, yet the list is empty: the item whose ID is passed as the third
  // argument is left out.
  EXPECT_EQ(affected_labels({w1, d7}, {fixtures::wall(1, {0, 0}, {5, 0}), d7}, 1, true),
            std::vector<std::string>{});
  EXPECT_EQ(office_item_label(fixtures::window(3, {0, 0}, {1, 0}, 1), true), "Finestra F03");
}

// The two columns keep 104 points below them for the buttons, never shrinking under 40; the badge beside
// the heading only changes its dot while a dictation runs.
TEST_F(Voice, ColumnsLeaveRoomForTheButtons) {
  plattform::testing::HeadlessWindow gui({1000, 900}, "Spalten", {960, 860});
  VoiceCommandState v = open_voice_commands(s);
  struct Case {
    float height, column;
    bool running;
  };
  // A height of 600 less 104 gives 496. From 120 only 16 would remain, so the lower limit of 40
  // applies.
  for (const Case c : {Case{600, 496, false}, Case{120, 40, true}}) {
    grundlage::testing::Release release;
    if (c.running) v.dictation = grundlage::testing::held_job(release, DictationResult("Diktat"));
    gui.frame([&] {
      show_dictation_badge(c.running, false);
      show_voice_columns(v, s, false, c.height);
    });
    int columns = 0;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
      const std::string_view name(w->Name);
      // ImGui keeps windows from earlier frames in its list, so Active limits the count to those
      // drawn now. The slash search starts at 8, just behind "Spalten/", to skip nested children.
      if ((name.starts_with("Spalten/sprache-auftrag_") || name.starts_with("Spalten/sprache-vorschau_")) &&
          name.find('/', 8) == std::string_view::npos && w->Active) {
        EXPECT_FLOAT_EQ(w->Size.y, c.column) << name;
        ++columns;
      }
    }
    EXPECT_EQ(columns, 2) << c.height;
    // The job is dropped before its Release goes out of scope at the end of the round.
    v.dictation.reset();
  }
}

}  // namespace
