// The order bar's decisions: its face, the context line and pop-up text, hint, example and send button,
// sending and cancelling, and one headless frame per face.
#include "ortval-plan/src/fenster/tafeln/direkt/order_bar.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/dictation.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::direkt {
namespace {

// Builds a plan of parallel walls of length 1, spaced one apart along X, with ids from 1 up to the
// count. Nothing is selected and no house is set, so two such plans differ only in how many items
// they hold.
app::EditorState plan_of(std::size_t items) {
  app::EditorState s;
  for (std::uint32_t i = 0; i < items; ++i)
    s.document.items.push_back(fixtures::wall(i + 1, {double(i), 0}, {double(i), 1}));
  return s;
}

// The ids matter to the tests below: selecting 1 must give the example for a wall, selecting 5 the
// one for moving an object. The saved items equal the current ones, so the plan starts out without
// unsaved differences.
app::EditorState room_with_door() {
  app::EditorState s;
  s.document.items = fixtures::four_walls(1);
  s.document.items.push_back(fixtures::door(5, {2, 0}, {3, 0}, 1));
  s.document.saved_items = s.document.items;
  return s;
}

// Sets the id and the copy together, as a pick in the plan would leave them. The id must exist in
// the items, because the search result is dereferenced without a check.
void select(app::EditorState& s, std::uint32_t id) {
  s.project_view.selection.item = id;
  s.project_view.selection.copy = *std::find_if(
      s.document.items.begin(), s.document.items.end(), [&](const auto& i) { return i.id == id; });
}

TEST(OrderBar, ContextLineAndPopupByItemCountAndSelection) {
  // 48 and 49 lie on either side of the limit: up to 48 items the whole plan is the context, from
  // 49 on the line asks for an object.
  app::EditorState small = plan_of(48), large = plan_of(49);
  EXPECT_EQ(context_line(small), "Gesamter Plan");
  EXPECT_EQ(context_line(large), "Objekt wählen");
  EXPECT_EQ(default_context_name(large.document), "Umgebung");
  select(large, 7);
  // A single selected item leaves the line empty and appears in the pop-up instead, where entry 1
  // is the selection and entry 0 the default context.
  EXPECT_EQ(context_line(large), "");
  EXPECT_EQ(context_popup_text(large, 1), "Auswahl  #7");
  EXPECT_EQ(context_popup_text(large, 0), "Umgebung");
  // Item 7 is still selected here, so this also shows that a multiple selection takes precedence
  // over the single one, both in the line and in the hint.
  large.project_view.plan_interaction.selected = {1, 2, 3};
  EXPECT_EQ(context_line(large), "Auswahl · 3");
  EXPECT_EQ(order_hint(large.project_view), "Auswahl verschieben oder kopieren …");
  EXPECT_EQ(order_hint(small.project_view), "Was soll ich zeichnen oder ändern?");
}

TEST(OrderBar, ExamplesAndTheSendButton) {
  app::EditorState s = room_with_door();
  // The example follows the state: an empty plan gets an order that needs no existing item, a plan
  // without a selection gets a free-standing circle, and a selection gets an order about the
  // selected item.
  EXPECT_EQ(order_example(plan_of(0)),
            "Zeichne vier Wände für einen Raum von 6 × 4 m. Beginne bei X 0 und Y 0.");
  EXPECT_EQ(order_example(s), "Ergänze einen Kreis mit Radius 1 m um X 2 und Y 3.");
  select(s, 1);
  EXPECT_TRUE(order_example(s).starts_with("Setze in die gewählte Wand mittig ein 2 Meter breites Fenster."));
  select(s, 5);
  // The offered example goes back in as the typed order, so the checks that follow also prove that
  // the button recognises this sentence as a direct command.
  s.project_view.assistant_fields.floor_plan_order = order_example(s);
  EXPECT_EQ(s.project_view.assistant_fields.floor_plan_order,
            "Verschiebe das ausgewählte Objekt 40 cm nach rechts.");
  EXPECT_EQ(send_button(s.project_view, true).label, "Direkte Vorschau");
  // The second argument is the wide layout; the narrow one shortens the label but stays direct.
  EXPECT_EQ(send_button(s.project_view, false).label, "Vorschau");
  EXPECT_EQ(send_button(s.project_view, false, true).label, "Vorschau");  // direct in account mode too
  s.project_view.assistant_fields.floor_plan_order = "Zeichne einen Flur.";
  // This sentence is no direct command, so the label changes to asking for a proposal. In account
  // mode, the third argument, the same order leads to a check of the data first, in both widths.
  EXPECT_EQ(send_button(s.project_view, true).label, "Vorschlag erstellen");
  EXPECT_EQ(send_button(s.project_view, true).hover,
            "Lokal berechnen. Änderungen erst nach deiner Freigabe.");
  for (bool wide : {true, false}) {
    EXPECT_EQ(send_button(s.project_view, wide, true).label, "Daten prüfen");
    EXPECT_EQ(send_button(s.project_view, wide, true).hover, "Ausschnitt vor dem Senden prüfen.");
  }
  // A multiple selection outside a proposal never claims a direct command.
  s.project_view.assistant_fields.floor_plan_order = "Verschiebe das ausgewählte Objekt 40 cm nach rechts.";
  s.project_view.plan_interaction.selected = {1, 5};
  EXPECT_EQ(send_button(s.project_view, true).label, "Vorschlag erstellen");
  // Item 5 is still the single selection, yet the example now speaks of the whole selection.
  EXPECT_EQ(order_example(s), "Kopiere die Auswahl 9 m nach oben. Der horizontale Abstand bleibt gleich.");
}

TEST(OrderBar, FacesSendingAndCancelling) {
  plattform::testing::HeadlessWindow gui({1200, 200});
  app::EditorState s = room_with_door();
  // Captures the state by reference, so each call draws whichever face the state calls for at that
  // moment.
  auto frame = [&] {
    gui.bare([&] {
      ImGui::Begin("Auftrag");
      show_order_bar(s, app::WindowCalls{});
      ImGui::End();
    });
  };
  EXPECT_EQ(order_bar_face(s), OrderBarFace::input);
  frame();
  submit_order(s, app::WindowCalls{});  // an empty field sends nothing
  EXPECT_FALSE(s.project_view.assistant_order || s.project_view.open_proposal ||
               s.project_view.status_notice);

  select(s, 5);
  s.project_view.assistant_fields.floor_plan_order = "Verschiebe das ausgewählte Objekt 40 cm nach rechts.";
  submit_order(s, app::WindowCalls{});
  // The direct command has its proposal as soon as submit_order returns; no frame has to pass in
  // between.
  ASSERT_TRUE(s.project_view.open_proposal);
  EXPECT_EQ(order_bar_face(s), OrderBarFace::proposal);
  frame();
  // Without this reset the open proposal would still be there when the running face is checked.
  s.project_view.open_proposal.reset();

  // The running order is put into the state by hand, so no model has to start for this face.
  s.project_view.assistant_order = app::FloorPlanOrder{};
  s.project_view.assistant_order->text = "Zeichne einen Flur.";
  s.project_view.assistant_order->started_at = std::chrono::steady_clock::now() - std::chrono::seconds(12);
  EXPECT_EQ(order_bar_face(s), OrderBarFace::running);
  EXPECT_EQ(
      running_status_line(s, s.project_view.assistant_order->started_at + std::chrono::milliseconds(12500)),
      "Modell startet   ·   12 s");
  frame();
  // Cancelling must not touch the drawing; this copy is compared after both kinds of cancelling.
  const auto items = s.document.items;
  cancel_running_order(s);
  EXPECT_FALSE(s.project_view.assistant_order);
  EXPECT_EQ(s.project_view.status_notice->text, "Auftrag verworfen.");
  EXPECT_EQ(s.document.items, items);

  // An order sent to the outside account runs until its answer; "Abbrechen" stops it through the shell.
  static int stops = 0;
  // The counter is static so that the stop callback can reach it without a capture.
  AccountSide account{
      true, "Zeichne einen Flur.", std::chrono::steady_clock::now(), [](app::EditorState&) { ++stops; }};
  // Cleared so that the notice checked after the second cancelling cannot be left over from the
  // first.
  s.project_view.status_notice.reset();
  // The state itself holds no order any more, so the running face comes from the account side
  // alone.
  EXPECT_EQ(order_bar_face(s, account), OrderBarFace::running);
  // Seconds are cut, not rounded: 3900 ms shows as 3 s.
  EXPECT_EQ(running_status_line(s, account.sent_at + std::chrono::milliseconds(3900), account),
            "ChatGPT prüft   ·   3 s");
  EXPECT_EQ(running_order_text(s, account), "Zeichne einen Flur.");
  gui.bare([&] {
    ImGui::Begin("Auftrag");
    show_order_bar(s, app::WindowCalls{}, nullptr, account);
    ImGui::End();
  });
  cancel_running_order(s, account);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(s.project_view.status_notice->text, "Auftrag verworfen.");
  EXPECT_EQ(s.document.items, items);

  s.session.dictation = fixtures::listening_dictation();
  EXPECT_EQ(order_bar_face(s), OrderBarFace::dictation);
  frame();
}

// The editor hands in its order entry: the send button gives it the field, and the bar's own sending
// stays out.
int entry_calls = 0;
TEST(OrderBar, SendingGoesToTheEntryHandedIn) {
  plattform::testing::HeadlessWindow gui({1200, 200}, "Auftrag");
  app::EditorState s = room_with_door();
  s.project_view.assistant_fields.floor_plan_order = "Zeichne einen Flur.";
  // Appending to the field shows that the entry received this very state, and the counter shows
  // how often it ran.
  auto entry = [](app::EditorState& st) {
    ++entry_calls, st.project_view.assistant_fields.floor_plan_order += " (genommen)";
  };
  // The label doubles as the button's ImGui id below, so another label would make the activation
  // miss.
  ASSERT_EQ(send_button(s.project_view, true).label, "Vorschlag erstellen");
  // The first frame lays out the bar, the second queues the activation, which ImGui carries out in
  // the following frame. The last frame would reveal a repeated call.
  for (int i = 0; i < 4; ++i) {
    gui.frame([&] {
      if (i == 1) ImGui::ActivateItem(ImGui::GetID("Vorschlag erstellen"));
      show_order_bar(s, app::WindowCalls{}, entry);
    });
  }
  EXPECT_EQ(entry_calls, 1);
  EXPECT_EQ(s.project_view.assistant_fields.floor_plan_order, "Zeichne einen Flur. (genommen)");
  EXPECT_FALSE(s.project_view.assistant_order || s.project_view.open_proposal);
}

// The assistant takes orders of up to 4000 characters and refuses longer ones with its own message: the
// field holds such an order whole and lets it grow, so nothing is cut before that check.
TEST(OrderBar, ALongOrderStaysWholeAndGrows) {
  plattform::testing::HeadlessWindow gui({1200, 200}, "Auftrag");
  app::EditorState s = room_with_door();
  std::string longest;
  // Each "ä" takes two bytes in UTF-8, so a field limit counted in bytes would cut this order at
  // half its characters.
  for (int i = 0; i < 4000; ++i) longest += "\xC3\xA4";  // 8000 bytes
  s.project_view.assistant_fields.floor_plan_order = longest;
  auto body = [&] { show_order_bar(s, app::WindowCalls{}); };
  gui.frame(body);
  EXPECT_EQ(s.project_view.assistant_fields.floor_plan_order, longest);

  // The wide bar's field ends 272 points before the right edge of the content.
  const float right = gui.size.x - ImGui::GetStyle().WindowPadding.x;
  // Lands 20 points inside the field's right end. With a window padding of 8 that is 1200 - 8 -
  // 272 - 20 = 900.
  gui.click_at(ImVec2(right - 272 - 20, gui.origin.y + 19), body);
  ASSERT_EQ(ImGui::GetActiveID(), gui.id("##auftrag"));
  // The click sets the cursor somewhere within the text; End moves it behind the last character,
  // so the "ö" is appended rather than inserted.
  gui.hold_key(ImGuiKey_End);
  gui.frame(body);
  gui.hold_key(ImGuiKey_End, false);
  ImGui::GetIO().AddInputCharactersUTF8("\xC3\xB6");
  gui.frames(2, body);
  EXPECT_EQ(s.project_view.assistant_fields.floor_plan_order, longest + "\xC3\xB6");
}

}  // namespace
}  // namespace ortval::direkt
