// The opening dialog's frame: its layout at the width edges, the footer line's order of cases, the
// measures the grip view shows under "Bisher", the title rows by layout and state, and every bottom-bar
// state drawn in both layouts.
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/dialog.hpp"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/seite.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {

using namespace ortval;
using namespace ortval::greifen;

struct Editor {
  app::EditorState s;
  std::optional<std::shared_ptr<OpeningEdit>> opening_edit;  // the shell's slot
  Editor() {
    gebaeude::Item window = fixtures::window(10, {1, 0}, {2.2, 0}, 1);
    window.sill = 1.0;
    s.document.items = {fixtures::wall(1, {0, 0}, {6, 0}), window, fixtures::door(11, {4, 0}, {5, 0}, 1)};
    s.document.saved_items = s.document.items;
    s.project_view.selection.item = 10;
  }
};

// Draws `draw` in a window over four frames and clicks, pressed and released, the last item it drew.
template <class Draw>
void click_last_item(plattform::testing::HeadlessWindow& gui, Draw draw) {
  ImVec2 lo, hi;
  for (int k = 0; k < 4; ++k) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = k == 0 ? ImVec2(-1, -1) : ImVec2((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
    io.MouseDown[0] = k == 2;
    gui.bare([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(800, 200));
      ImGui::Begin("##klick");
      draw();
      lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
      ImGui::End();
    });
  }
}

TEST(OpeningDialogLayout, WidthEdges) {
  struct Case {
    float available;
    bool reviewed;
    float width;
    bool compact;
    float panel, view, height;
  };
  const Case cases[] = {
      {600, false, 551, true, 551, 551, 688},  // the smallest content
      {975, true, 915, true, 915, 915, 660},   // a check result adds the second top-bar row
      {976, true, 916, false, 349, 542, 688},  // 0.302 × 916 raised to 349
      {2000, false, 1510, false, 415, 1070, 688},
  };
  for (const Case& c : cases) {
    const OpeningDialogLayout l = opening_dialog_layout(c.available, 900, c.reviewed);
    EXPECT_EQ(l.width, c.width) << c.available;
    EXPECT_EQ(l.compact, c.compact) << c.available;
    EXPECT_FLOAT_EQ(l.panel, c.panel) << c.available;
    EXPECT_FLOAT_EQ(l.view, c.view) << c.available;
    EXPECT_EQ(l.height, c.height) << c.available;
  }
  EXPECT_EQ(opening_dialog_layout(900, 300, false).height, 154);
  EXPECT_EQ(opening_dialog_layout(900, 2000, false).height, 930);
}

TEST(OpeningDialog, StatusLineTakesTheFirstCase) {
  Editor ed;
  auto opened = open_opening_edit(ed.s, 10);
  ASSERT_TRUE(opened) << opened.error().text;
  OpeningEdit e = std::move(*opened);
  EXPECT_EQ(opening_status_line(e),  // the view opens in 3D
            (ToneText{"Punkt ziehen oder Zahl anklicken · Ziehen dreht die Ansicht · Umschalt verschiebt",
                      Tone::muted}));
  choose_grip_mode(e.view, ViewMode::elevation);
  EXPECT_EQ(opening_status_line(e),
            (ToneText{"Punkt ziehen oder Zahl anklicken · Mausrad zum Zoomen · Doppelklick zum Einpassen",
                      Tone::muted}));
  enter_order_mode(e);
  EXPECT_EQ(opening_status_line(e).text,
            "Ziel, Breite, Lage und Höhen prüfen. Im Plan ändert sich erst nach der Freigabe etwas.");
  e.info = "Entwurf übernommen.";
  EXPECT_EQ(opening_status_line(e), (ToneText{"Entwurf übernommen.", Tone::accent}));
  e.values.width = 9;  // past the wall end: the fit check's message comes before any info
  const ToneText unfit = opening_status_line(e);
  EXPECT_EQ(unfit.tone, Tone::red);
  EXPECT_NE(unfit.text, "Entwurf übernommen.");
  e.error = "Fehler.";
  EXPECT_EQ(opening_status_line(e), (ToneText{"Fehler.", Tone::red}));
  e.stale = true;  // the reopen message wins over an error text
  EXPECT_EQ(opening_status_line(e).text, "Modell oder Auswahl geändert. Öffnung erneut aufrufen.");
  e.mode = EditMode::discard_question;
  EXPECT_EQ(opening_status_line(e).text, "Aktuelle Eingaben verwerfen? Das Haus bleibt unverändert.");
}

TEST(OpeningDialog, BeforeSwitchChoosesTheShownMeasures) {
  Editor ed;
  OpeningEdit e = *open_opening_edit(ed.s, 10);
  e.values.width = 1.3;
  OpeningOrder order;
  order.size = e.values;
  order.size.sill = 0.9;
  order.station = Anchor::end;
  struct Case {
    bool before, proposal;
    double width, sill;
    Anchor anchor;
  };
  for (const Case c : {Case{true, false, 1.2, 1.0, Anchor::center},
                       Case{true, true, 1.3, 1.0, Anchor::center},
                       Case{false, false, 1.3, 1.0, Anchor::center},
                       Case{false, true, 1.3, 0.9, Anchor::end}}) {
    e.show_before = c.before;
    e.proposal = c.proposal ? std::optional<OpeningOrder>(order) : std::nullopt;
    const ShownMeasures shown = shown_measures(e);
    EXPECT_DOUBLE_EQ(shown.size.width, c.width) << c.before << c.proposal;
    EXPECT_DOUBLE_EQ(shown.size.sill, c.sill) << c.before << c.proposal;
    EXPECT_EQ(shown.anchor, c.anchor) << c.before << c.proposal;
  }
}

// A click on "Bisher" shows the state before and brings the drawing back; the hint follows at 13 px.
TEST(OpeningDialog, ProposalSwitchRowTogglesTheShownState) {
  plattform::testing::HeadlessWindow gui({900, 600});
  Editor ed;
  OpeningEdit e = *open_opening_edit(ed.s, 10);
  e.panel_shown = true;
  click_last_item(gui, [&] { proposal_switch_row(e, ""); });  // without a hint "Bisher" is last
  EXPECT_TRUE(e.show_before);
  EXPECT_FALSE(e.panel_shown);
  const ImVec2 hint = gui.bare([&] {
    ImGui::Begin("##zeile");
    proposal_switch_row(e, grip_gesture_hint(ViewMode::plan));
    const ImVec2 hint = ImGui::GetItemRectSize();
    ImGui::End();
    return hint;
  });
  EXPECT_NEAR(hint.y, 13, 0.5);
}

// The bottom bar's order button: a click reads the order into a proposal, is ignored under "Bisher", and
// then takes the proposal into the draft.
TEST(OpeningDialog, OrderCheckButtonReadsAndTakesTheOrder) {
  plattform::testing::HeadlessWindow gui({900, 600});
  Editor ed;
  OpeningEdit e = *open_opening_edit(ed.s, 10);
  enter_order_mode(e);
  e.order_text = "Brüstung 90 cm";
  const auto click = [&](int mode) {
    click_last_item(gui, [&] { order_check_button(mode, true, e, ed.s); });
  };
  click(0);
  ASSERT_TRUE(e.proposal) << e.error;
  EXPECT_DOUBLE_EQ(e.proposal->size.sill, 0.9);
  EXPECT_DOUBLE_EQ(e.values.sill, 1.0);
  e.show_before = true;
  click(1);
  EXPECT_TRUE(e.proposal);
  e.show_before = false;
  click(1);
  EXPECT_FALSE(e.proposal);
  EXPECT_DOUBLE_EQ(e.values.sill, 0.9);
}

// The anchor choice: the anchor already set changes nothing; another one makes the position the active
// measure with the new anchor's distance from A in the entry text.
TEST(OpeningDialog, AnchorChoiceKeepsTheEntryForTheCurrentAnchor) {
  plattform::testing::HeadlessWindow gui({900, 600});
  Editor ed;
  OpeningEdit e = *open_opening_edit(ed.s, 10);
  const auto click_end = [&] { click_last_item(gui, [&] { opening_anchor_choice(e); }); };  // "Ende" is last
  e.anchor = Anchor::end;
  e.active = MeasureKind::width;
  e.entry_text = "1300";
  click_end();
  EXPECT_EQ(e.active, MeasureKind::width);
  EXPECT_EQ(e.entry_text, "1300");
  e.anchor = Anchor::center;
  click_end();
  EXPECT_EQ(e.anchor, Anchor::end);
  EXPECT_EQ(e.active, MeasureKind::position);
  EXPECT_EQ(e.entry_text, "2200");
  EXPECT_FALSE(e.entry_active);
}

// "Maß eingeben" focuses the entry field with the cursor after the value shown, nothing selected, so
// typing extends the value instead of replacing it; the request is cleared once the field has it.
TEST(OpeningDialog, EntryFieldTakesTheFocusWithTheCursorAtTheEnd) {
  plattform::testing::HeadlessWindow gui({1600, 900});
  Editor ed;
  start_opening_order(ed.s, ed.opening_edit, 10);
  ASSERT_TRUE(ed.opening_edit && *ed.opening_edit);
  OpeningEdit& e = **ed.opening_edit;
  start_measure_entry(e, MeasureKind::width, true);
  ASSERT_EQ(e.entry_text, "1200");
  for (int k = 0; k < 3; ++k)
    gui.bare([&] { show_opening_window_frame(ed.s, app::WindowCalls{}, ed.opening_edit); });
  EXPECT_FALSE(e.entry_focus);
  const ImGuiInputTextState* field = ImGui::GetInputTextState(ImGui::GetActiveID());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->Stb.cursor, 4);
  EXPECT_FALSE(field->HasSelection());
}

// Every sub-state drawn in the compact and in the wide layout; Escape steps back one sub-state at a time.
TEST(OpeningDialog, DrawsEachStateInBothLayouts) {
  for (const float screen : {900.f, 1600.f}) {
    plattform::testing::HeadlessWindow gui({screen, 900});
    Editor ed;
    auto step = [&] {
      gui.bare([&] { show_opening_window_frame(ed.s, app::WindowCalls{}, ed.opening_edit); });
    };
    start_opening_order(ed.s, ed.opening_edit, 10);
    ASSERT_TRUE(ed.opening_edit && *ed.opening_edit);
    OpeningEdit& e = **ed.opening_edit;
    step();
    EXPECT_EQ(e.compact, screen < 976);
    EXPECT_TRUE(freely_editable(e));
    start_measure_entry(e, MeasureKind::width, true);
    step();
    step();
    e.entry_text = "1,26 m";
    ASSERT_TRUE(apply_measure_entry(e));
    step();
    enter_order_mode(e);
    EXPECT_FALSE(freely_editable(e));
    step();
    e.order_text = "Brüstung 90 cm";
    ASSERT_TRUE(check_order_directly(e));
    step();
    e.show_before = true;
    step();
    e.show_before = false;
    ASSERT_TRUE(take_proposal_into_draft(e));
    ASSERT_TRUE(check_opening_edit(e, ed.s));
    e.panel_shown = !e.compact || e.panel_shown;
    step();
    step_back_opening_edit(e, ed.s);  // "Korrigieren"
    EXPECT_FALSE(e.check);
    request_close_opening_edit(e);
    EXPECT_EQ(e.mode, EditMode::discard_question);
    step();
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_Escape] = 300 + ImGuiKey_Escape;
    io.KeysDown[300 + ImGuiKey_Escape] = true;
    step();  // Escape answers the question with "Weiterarbeiten"
    io.KeysDown[300 + ImGuiKey_Escape] = false;
    EXPECT_EQ(e.mode, EditMode::normal);
    EXPECT_DOUBLE_EQ(e.values.sill, 0.9);
    e.close_requested = true;
    step();
    EXPECT_FALSE(*ed.opening_edit);
  }
}

// The top bar is 31 points high, the status line 18 and the bottom bar 34, around the main area and its two
// 6-point spaces, in the wide and in the compact layout.
TEST(OpeningDialog, BarsKeepTheirHeights) {
  for (const float screen : {900.f, 1600.f}) {
    plattform::testing::HeadlessWindow gui({screen, 900});
    Editor ed;
    start_opening_order(ed.s, ed.opening_edit, 10);
    ASSERT_TRUE(ed.opening_edit && *ed.opening_edit);
    float content = 0, spacing = 0;
    for (int k = 0; k < 3; ++k)
      gui.bare([&] {
        show_opening_window_frame(ed.s, app::WindowCalls{}, ed.opening_edit);
        spacing = ImGui::GetStyle().ItemSpacing.y;
        if (const ImGuiWindow* w = ImGui::FindWindowByName("Am Bauteil ändern")) content = w->ContentSize.y;
      });
    const OpeningDialogLayout l = opening_dialog_layout(screen, 900, false);
    EXPECT_FLOAT_EQ(content, 31 + 6 + l.height + 6 + 18 + 34 + 5 * spacing) << screen;
  }
}

// The title's rows: editable exactly while freely editable, the result row only in the compact layout
// while a check result or a proposal is shown; a row that may not edit shows the name instead of the chooser.
TEST(OpeningDialog, TitleRowsFollowTheLayoutAndTheEditState) {
  Editor ed;
  start_opening_order(ed.s, ed.opening_edit, 10);
  OpeningEdit& e = **ed.opening_edit;
  const auto expect_rows = [&](const char* state) {
    for (const bool compact : {false, true}) {
      const rahmen::OpeningTitleState t = opening_title_state(e, compact);
      EXPECT_EQ(rahmen::opening_title(t), "Fenster #10 · Wand #1") << state;
      EXPECT_EQ(rahmen::opening_editable(t), freely_editable(e)) << state;
      EXPECT_EQ(rahmen::opening_result_row_shown(t), compact && (e.check || e.proposal)) << state;
    }
  };
  expect_rows("fresh");
  start_measure_entry(e, MeasureKind::width, true);
  expect_rows("entry");
  e.entry_active = false;
  enter_order_mode(e);
  e.order_text = "Brüstung 90 cm";
  ASSERT_TRUE(check_order_directly(e));
  expect_rows("proposal");
  ASSERT_TRUE(take_proposal_into_draft(e));
  ASSERT_TRUE(check_opening_edit(e, ed.s));
  expect_rows("check");

  plattform::testing::HeadlessWindow gui({1200, 600});
  std::string logged;
  for (int k = 0; k < 2; ++k)
    gui.bare([&] {
      ImGui::SetNextWindowSize(ImVec2(1100, 200));
      ImGui::Begin("##titel");
      ImGui::LogToBuffer();
      opening_dialog_actions(false, e, "Fenster #10 · Wand #1", 10, ed.s, 1000);
      logged = GImGui->LogBuffer.c_str();
      ImGui::LogFinish();
      ImGui::End();
    });
  EXPECT_NE(logged.find("Am Bauteil ändern"), std::string::npos) << logged;
  EXPECT_NE(logged.find("Fenster #10 · Wand #1"), std::string::npos) << logged;
  EXPECT_FALSE(e.chooser_open);
}

// "Öffnungen im Geschoss" lists the storey's openings under a search by number or kind; a pick opens that
// opening.
TEST(OpeningDialog, OpeningChooserSearchesAndPicks) {
  Editor ed;
  start_opening_order(ed.s, ed.opening_edit, 10);
  OpeningEdit& e = **ed.opening_edit;
  plattform::testing::HeadlessWindow gui({1200, 600});
  const auto frame = [&](std::function<ImGuiID()> press) {
    gui.bare([&] {
      ImGui::SetNextWindowSize(ImVec2(1100, 200));
      ImGui::Begin("##titel");
      if (press) ImGui::ActivateItem(press());
      opening_dialog_actions(true, e, "Fenster #10 · Wand #1", e.context.original.id, ed.s, 1000);
      ImGui::End();
    });
  };
  frame([] { return ImGui::GetID("##Öffnungen im Geschoss"); });
  frame({});
  frame({});
  EXPECT_TRUE(e.chooser_open);
  const ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00");
  ASSERT_TRUE(list && list->Active);
  const float both = list->ContentSize.y;
  e.chooser_text = " TÜR ";  // the window drops out of the list
  frame({});
  frame({});
  EXPECT_LT(list->ContentSize.y, both);
  const int window = 0, door = 1;  // places in the storey's list
  const auto entry = [&](const char* label, int place) {
    return [=] { return ImHashStr(label, 0, ImHashData(&place, sizeof place, list->ID)); };
  };
  frame(entry("Fenster #10 · Wand #1", window));
  frame({});
  EXPECT_EQ(e.context.original.id, 10u);
  frame(entry("Tür #11 · Wand #1", door));
  frame({});
  EXPECT_EQ(e.context.original.id, 11u);
}

// The editor's entry with an order text: the selected opening reads it at once, another selection opens the
// storey's first opening and only keeps the text.
TEST(OpeningDialog, EntryPicksTheTargetAndReadsTheOrder) {
  Editor ed;
  ed.s.project_view.selection.item = 1;  // the wall
  start_opening_order(ed.s, ed.opening_edit, std::string("Breite 1300 mm"));
  ASSERT_TRUE(ed.opening_edit && *ed.opening_edit);
  {
    const OpeningEdit& e = **ed.opening_edit;
    EXPECT_EQ(e.context.original.id, 10);
    EXPECT_EQ(ed.s.project_view.selection.item, 10);
    EXPECT_TRUE(e.order_mode);
    EXPECT_EQ(e.order_text, "Breite 1300 mm");
    EXPECT_EQ(e.info, "Bitte zuerst die passende Öffnung prüfen.");
    EXPECT_FALSE(e.proposal);
  }
  ed.opening_edit->reset();  // an open edit counts as a pending change
  select_opening(ed.s, 11);
  start_opening_order(ed.s, ed.opening_edit, std::string("Breite 900 mm"));
  ASSERT_TRUE(*ed.opening_edit) << ed.s.project_view.status_notice->text;
  {
    const OpeningEdit& e = **ed.opening_edit;
    EXPECT_EQ(e.context.original.id, 11);
    ASSERT_TRUE(e.proposal) << e.error;
    EXPECT_NEAR(e.proposal->size.width, 0.9, 1e-12);
    EXPECT_TRUE(opening_still_current(e, ed.s));
  }
  ed.opening_edit->reset();
  select_opening(ed.s, 1);
  start_opening_order(ed.s, ed.opening_edit, std::string());
  EXPECT_EQ((**ed.opening_edit).info,
            "Die erste Öffnung ist markiert. Links oben kannst du eine andere wählen.");

  // Opened on a given opening (the inspector, the header button): a multiple selection ends and the opening
  // becomes the selection.
  ed.opening_edit->reset();
  ed.s.project_view.plan_interaction.selected = {1, 11};
  ed.s.project_view.selection = {};
  start_opening_order(ed.s, ed.opening_edit, 10);
  ASSERT_TRUE(ed.opening_edit && *ed.opening_edit);
  EXPECT_TRUE(ed.s.project_view.plan_interaction.selected.empty());
  EXPECT_EQ(ed.s.project_view.selection.item, 10);

  Editor bare;
  bare.s.document.items.resize(1);
  bare.s.document.saved_items = bare.s.document.items;
  start_opening_order(bare.s, bare.opening_edit, std::string());
  EXPECT_FALSE(bare.opening_edit && *bare.opening_edit);
  EXPECT_EQ(bare.s.project_view.status_notice->text,
            "In diesem Geschoss zuerst ein Fenster oder eine Tür zeichnen.");
}

}  // namespace
