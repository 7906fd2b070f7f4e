// The transform window driven headless: opened on three joined walls with a door, rotated by 90° about a
// picked point through the form, checked, adopted, undone and redone; a plan change in between refuses the
// adoption; the order face reads a direct order into the form.
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/jobs.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/dictation.hpp"
#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {

using namespace ortval;
using namespace ortval::umformen;
using fixtures::message;

const Item& by_id(const Items& items, std::uint32_t id) {
  for (const Item& it : items)
    if (it.id == id) return it;
  throw std::runtime_error("missing");
}

struct Frames {
  plattform::testing::HeadlessWindow gui;
  app::EditorState s;
  std::optional<std::shared_ptr<TransformWindowState>> transform_window;  // the shell's slot
  explicit Frames(float width = 1440) : gui({width, 900}) {
    s.document.items = {fixtures::wall(1, {0, 0}, {4, 0}),
                        fixtures::wall(2, {4, 0}, {4, 3}),
                        fixtures::wall(3, {4, 3}, {8, 3}),
                        fixtures::wall(4, {8, 3}, {20, 3}),
                        fixtures::door(9, {1, 0}, {2, 0}, 1)};
    s.document.saved_items = s.document.items;
    s.project_view.plan_interaction.selected = {1, 2, 3};
    s.document.model.meta.uid = "O-UMFORMEN";  // as every opened or new project has
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      gui.bare([&] { show_transform_window(s, app::WindowCalls{}, transform_window, nullptr); });
    }
  }
  TransformWindowState& window() { return **transform_window; }
  bool open() const { return transform_window && *transform_window; }
};

TEST(TransformWindow, RotateCheckAdoptUndoRedo) {
  Frames f;
  start_transform_order(f.s, f.transform_window, "", nullptr);
  ASSERT_TRUE(f.open());
  f.step();
  EXPECT_EQ(f.window().form.operation, OperationKind::rotate);
  EXPECT_EQ(f.window().form.texts[0], "30");
  write_form_point(f.window().form.texts, 1, 0, 0);  // the picked pivot
  write_form_value(f.window().form.texts, 0, 90);
  f.step();
  ASSERT_TRUE(f.window().preview) << f.window().preview.error().text;
  EXPECT_EQ(f.window().preview->following, (std::set<std::uint32_t>{4}));
  EXPECT_EQ(message(adopt_change(f.window(), f.s, app::WindowCalls{})), "Bitte zuerst die Änderung prüfen.");
  ASSERT_TRUE(check_change(f.window(), f.s));
  f.step();
  const Items before = f.s.document.items;
  ASSERT_TRUE(adopt_change(f.window(), f.s, app::WindowCalls{}));
  f.step();
  EXPECT_FALSE(f.open());
  const Items after = f.s.document.items;
  EXPECT_EQ(by_id(after, 4).a, by_id(after, 3).b);  // the joined fourth wall follows
  EXPECT_EQ(by_id(after, 9).host, 1u);
  EXPECT_TRUE(kern::opening_span(by_id(after, 1), by_id(after, 9)));
  journal::undo_redo_command(f.s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(f.s.document.items, before);
  journal::undo_redo_command(f.s, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(f.s.document.items, after);
}

TEST(TransformWindow, PlanChangeRefusesTheAdoption) {
  Frames f;
  start_transform_order(f.s, f.transform_window, "", nullptr);
  write_form_point(f.window().form.texts, 1, 0, 0);
  write_form_value(f.window().form.texts, 0, 90);
  f.step();
  ASSERT_TRUE(check_change(f.window(), f.s));
  Items changed = f.s.document.items;
  changed.push_back(Item{.a = {30, 0}, .b = {31, 0}, .id = 50, .kind = Kind::line});
  ASSERT_TRUE(app::apply_checked_change(f.s, changed));
  f.step();
  EXPECT_TRUE(f.window().plan_changed);
  EXPECT_EQ(message(adopt_change(f.window(), f.s, app::WindowCalls{})),
            "Die Auswahl oder das Projekt hat sich geändert. Umformen neu starten.");
  EXPECT_EQ(f.s.document.items, changed);
  // A changed value after the check is refused as well.
  Frames g;
  start_transform_order(g.s, g.transform_window, "", nullptr);
  g.step();
  ASSERT_TRUE(check_change(g.window(), g.s));
  write_form_value(g.window().form.texts, 0, 31);
  EXPECT_EQ(message(adopt_change(g.window(), g.s, app::WindowCalls{})),
            "Die Maße wurden geändert. Bitte nochmals prüfen.");
}

TEST(TransformWindow, OrderFaceTakesADirectOrder) {
  Frames f;
  f.s.project_view.plan_interaction.selected = {3};
  start_transform_order(f.s, f.transform_window, "Teile 1 m ab A", nullptr);
  ASSERT_TRUE(f.open());
  EXPECT_EQ(f.window().form.operation, OperationKind::split);  // one wall: split at half its length
  ASSERT_TRUE(f.window().order_proposal);
  f.step();
  EXPECT_EQ(message(check_change(f.window(), f.s)), "Zuerst den Vorschlag prüfen oder verwerfen.");
  f.window().order_text = "Teile 2 m ab A";
  EXPECT_EQ(message(take_order_into_form(f.window())), "Der Auftrag wurde geändert.");
  f.window().view.view_fitted = true;
  ASSERT_TRUE(evaluate_order(f.window()));
  EXPECT_TRUE(f.window().order_tab);  // the order face shows the evaluated order on a refitted drawing
  EXPECT_FALSE(f.window().view.view_fitted);
  ASSERT_TRUE(take_order_into_form(f.window()));
  EXPECT_FALSE(f.window().order_tab);
  EXPECT_EQ(f.window().form.texts[7], "2000");
  f.step();
  // A dictation or a request still running for the order text holds the check back as well.
  f.window().listening = true;
  EXPECT_EQ(message(check_change(f.window(), f.s)), "Zuerst den Vorschlag prüfen oder verwerfen.");
  f.window().listening = false;
  f.window().pending_request.emplace();
  EXPECT_EQ(message(check_change(f.window(), f.s)), "Zuerst den Vorschlag prüfen oder verwerfen.");
  f.window().pending_request.reset();
  ASSERT_TRUE(check_change(f.window(), f.s));
  ASSERT_TRUE(adopt_change(f.window(), f.s, app::WindowCalls{}));
  EXPECT_EQ(f.s.project_view.status_notice->text,
            "Bei 2000 mm ab A teilen · 2 Objekte. Strg+Z nimmt alles gemeinsam zurück.");
  f.step();
  EXPECT_FALSE(f.open());

  Frames g;
  g.s.project_view.plan_interaction.selected.clear();
  start_transform_order(g.s, g.transform_window, "", nullptr);
  EXPECT_FALSE(g.open());
  EXPECT_EQ(g.s.project_view.status_notice->text, "Im Plan eine Wand, Linie oder Gruppe wählen.");
}

// The order face's dictation: the text lands after one space, a failure or a dropped slot becomes the
// message, and the back button waits for the dictation to end.
TEST(TransformWindow, DictationFillsTheOrderText) {
  struct Case {
    std::optional<app::DictationMessage> reply;  // none: the recording ended without a result
    bool slot_dropped;
    std::string text, message;
  };
  // The order text keeps 1024 characters, not bytes: a long dictation of umlauts is cut at a character.
  auto umlauts = [](std::size_t n) {
    std::string out;
    for (std::size_t k = 0; k < n; ++k) out += "ä";
    return out;
  };
  const Case cases[] = {
      {std::string("um 90 Grad"), false, "Drehe um 90 Grad", ""},
      {umlauts(1030), false, "Drehe " + umlauts(1018), ""},
      {grundlage::fail("Kein Mikrofon gefunden."), false, "Drehe", "Kein Mikrofon gefunden."},
      {std::nullopt, false, "Drehe", "Diktat unterbrochen."},
      {std::nullopt, true, "Drehe", "Diktat unterbrochen."},
  };
  for (const Case& c : cases) {
    Frames f;
    start_transform_order(f.s, f.transform_window, "", nullptr);
    ASSERT_TRUE(f.open());
    TransformWindowState& w = f.window();
    w.order_tab = true;
    w.order_text = "Drehe";
    fixtures::TestDictation dictation{f.s.session};
    EXPECT_FALSE(
        start_transform_dictation(w, f.s, app::WindowCalls{}));  // one dictation in the editor at a time
    w.listening = true;
    step_back_transform_window(w);
    EXPECT_EQ(w.message, "Bitte das Diktat abschließen.");
    EXPECT_TRUE(w.order_tab);
    EXPECT_TRUE(transform_window_has_changes(w));
    f.step();
    EXPECT_TRUE(w.listening);
    if (c.reply)
      dictation.end(*c.reply);
    else
      dictation.interrupt();
    if (c.slot_dropped) f.s.session.dictation.reset();
    f.step();
    EXPECT_FALSE(w.listening);
    EXPECT_FALSE(f.s.session.dictation);
    EXPECT_EQ(w.order_text, c.text);
    EXPECT_EQ(w.message, c.message);
  }
}

}  // namespace

namespace {

// Pointer input of the next frame in screen points.
void pointer(Frames& f, Pt at, bool down) {
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(static_cast<float>(at.x), static_cast<float>(at.y));
  io.MouseDown[0] = down;
  f.step();
}

TEST(TransformWindow, PointerPicksThePivotAndTurnsTheAngle) {
  Frames f;
  start_transform_order(f.s, f.transform_window, "", nullptr);
  f.step(3);  // the window takes its size, then its place inside the screen
  TransformWindowState& w = f.window();
  ASSERT_TRUE(w.view.view_fitted);
  const auto screen = [&](Pt plan) { return to_screen(w.view, w.view.field, plan); };
  // A click 3 px beside the corner of walls 1 and 2 snaps onto it.
  Pt corner = screen({4, 0});
  corner.x += 3;
  pointer(f, corner, false);
  EXPECT_EQ(w.view.snap_label, "#1 · B");
  pointer(f, corner, true);
  pointer(f, corner, false);
  EXPECT_EQ(w.form.texts[1], "4000");
  EXPECT_EQ(w.form.texts[2], "0");
  // A drag a quarter turn clockwise about it sets the angle swept since the press; snapping off, the
  // pointer point is rounded to whole millimetres. The toolkit floors pointer positions to whole pixels.
  f.s.view.snap_enabled = false;
  const auto pixel = [](Pt p) { return Pt{std::floor(p.x), std::floor(p.y)}; };
  const Pt press = pixel(screen({6, 0})), end = pixel(screen({4, 2}));
  const Pt s = to_plan(w.view, w.view.field, press), e = round_to_mm(to_plan(w.view, w.view.field, end));
  FormTexts expected;
  write_form_value(
      expected,
      0,
      std::round((std::atan2(e.y, e.x - 4) - std::atan2(s.y, s.x - 4)) * 180 / std::numbers::pi * 1000) /
          1000);
  pointer(f, press, true);
  pointer(f, screen({5.5, 1.5}), true);
  pointer(f, end, true);
  EXPECT_TRUE(w.view.view_drag);
  pointer(f, end, false);
  EXPECT_FALSE(w.view.view_drag);
  EXPECT_EQ(w.form.texts[0], expected[0]);
  EXPECT_NEAR(read_form_value(w.form.texts, 0).value(), std::numbers::pi / 2, 0.05);
  EXPECT_EQ(w.form.texts[1], "4000");
  write_form_value(w.form.texts, 0, 90);
  f.step();
  ASSERT_TRUE(w.preview) << w.preview.error().text;
  EXPECT_NEAR(w.preview->next.at(1).a.x, 4, 1e-12);  // wall 1 turned about its end B
  EXPECT_NEAR(w.preview->next.at(1).a.y, -4, 1e-12);

  // Under review the field is read-only: a drag pans the view and leaves the form alone.
  ASSERT_TRUE(check_change(w, f.s));
  f.step();
  const TransformForm form = w.form;
  const Pt centre = w.view.view_centre;
  pointer(f, screen({2, 0}), true);
  pointer(f, {screen({2, 0}).x + 40, screen({2, 0}).y}, true);
  pointer(f, {screen({2, 0}).x + 80, screen({2, 0}).y}, false);
  EXPECT_EQ(w.form, form);
  EXPECT_LT(w.view.view_centre.x, centre.x);
}

}  // namespace

namespace {

// A pending order whose worker has already answered (or ended without an answer), finished by the runner as
// the frame leaves it for the window's poll.
void answered(TransformWindowState& w, std::optional<TransformModelResult> answer) {
  auto job = grundlage::job_runner().start("Umformen-Test", [answer = std::move(answer)] {
    if (!answer) throw std::runtime_error("gone");
    return *answer;
  });
  ASSERT_TRUE(job);
  grundlage::testing::until_finished(*job);
  w.pending_request = PendingOrderRequest{std::move(*job), {}, w.form};
}

TEST(TransformWindow, ModelAnswersAreTakenOnlyWhileTheFormIsUnchanged) {
  Frames f;
  f.s.project_view.plan_interaction.selected = {3};
  start_transform_order(f.s, f.transform_window, "", nullptr);
  TransformWindowState& w = f.window();
  w.order_tab = true;
  w.order_text = "Teile bei 750 mm";
  auto order = direct_transform_order(w.order_text);
  ASSERT_TRUE(order);
  order->model = "ortval-local";
  auto service = std::make_shared<lokal::LocalModelService>();

  answered(w, TransformModelOutcome{service, *order});
  write_form_value(w.form.texts, 7, 1);  // the user typed meanwhile
  f.step();
  EXPECT_FALSE(w.pending_request);
  EXPECT_FALSE(w.order_proposal);
  EXPECT_EQ(w.message, "Lage oder Modell wurde inzwischen geändert. Die Antwort wurde verworfen.");
  EXPECT_EQ(f.s.session.local_model, service);  // the dropped answer's service is kept all the same
  f.s.session.local_model.reset();

  answered(w, std::nullopt);
  f.step();
  EXPECT_EQ(w.message, "Der lokale Auftrag wurde unterbrochen.");
  answered(w, grundlage::fail("Unvollständige Modellantwort."));
  f.step();
  EXPECT_EQ(w.message, "Unvollständige Modellantwort.");
  // A failure keeps its own text also when the form changed while the order ran.
  answered(w, grundlage::fail("Unvollständige Modellantwort."));
  write_form_value(w.form.texts, 7, 2);
  f.step();
  EXPECT_EQ(w.message, "Unvollständige Modellantwort.");
  write_form_value(w.form.texts, 7, 1);

  // An answer to an order text edited meanwhile is not stored.
  w.order_text = "Teile bei 800 mm";
  answered(w, TransformModelOutcome{service, *order});
  f.step();
  EXPECT_FALSE(w.order_proposal);
  EXPECT_EQ(w.message, "Der Auftrag hat sich geändert. Nochmals auswerten.");
  w.order_text = "Teile bei 750 mm";

  answered(w, TransformModelOutcome{service, *order});
  f.step();
  ASSERT_TRUE(w.order_proposal);
  EXPECT_EQ(w.order_proposal->model, "ortval-local");
  EXPECT_EQ(f.s.session.local_model, service);  // kept for the next order
  EXPECT_TRUE(w.message.empty());
  ASSERT_TRUE(take_order_into_form(w));
  EXPECT_EQ(w.form.texts[7], "750");

  // An order the program cannot ask about starts nothing; closing drops a running one.
  w.order_text = "Drehe 30 m um 12 m und 2 m";
  EXPECT_EQ(message(start_order_request(w, f.s)), "Für winkel fehlt ein passendes Maß.");
  EXPECT_FALSE(w.pending_request);
  auto waiting = grundlage::job_runner().start("Umformen-Test", [](const grundlage::CancelFlag& abandon) {
    while (!abandon->cancelled.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return TransformModelResult(grundlage::fail("abgebrochen"));
  });
  ASSERT_TRUE(waiting);
  const grundlage::CancelFlag abandon = waiting->cancel_flag();
  w.pending_request = PendingOrderRequest{std::move(*waiting), {}, w.form};
  w.close_requested = true;
  f.step();
  EXPECT_FALSE(f.open());
  EXPECT_TRUE(abandon->cancelled);
}

}  // namespace

namespace {

TEST(TransformWindow, LayoutAndSubtitleAtTheirEdges) {
  struct Case {
    float screen, width;
    bool narrow;
    float form;
  };
  for (const Case c : {Case{600, 551, true, 551},
                       Case{975, 915, true, 915},
                       Case{976, 916, false, 349},
                       Case{2000, 1510, false, 415}}) {
    const TransformWindowLayout l = transform_window_layout(c.screen, 900);
    EXPECT_EQ(l.width, c.width) << c.screen;
    EXPECT_EQ(l.narrow, c.narrow) << c.screen;
    EXPECT_FLOAT_EQ(l.form_column, c.form) << c.screen;
    if (!c.narrow) {
      EXPECT_FLOAT_EQ(l.drawing, c.width - c.form - 25) << c.screen;
    }
  }
  EXPECT_EQ(transform_window_layout(600, 300).body, 170);
  EXPECT_EQ(transform_window_layout(600, 2000).body, 930);

  Frames f;
  start_transform_order(f.s, f.transform_window, "", nullptr);
  ASSERT_TRUE(f.open());
  EXPECT_EQ(transform_subtitle(f.window(), f.s.document, 749), "3 Objekte");
  const std::string wide = transform_subtitle(f.window(), f.s.document, 750);
  EXPECT_TRUE(wide.ends_with(" · 3 Objekte · Stand " + std::to_string(f.s.document.stamp.state))) << wide;
}

// The title row is at least 32 points high, the operation row 28, the status line 18 and the footer 35,
// around the body and the three separators.
TEST(TransformWindow, RowsKeepTheirHeights) {
  Frames f;
  start_transform_order(f.s, f.transform_window, "", nullptr);
  ASSERT_TRUE(f.open());
  f.step(3);
  const ImGuiWindow* window = ImGui::FindWindowByName("Umformen");
  ASSERT_NE(window, nullptr);
  const TransformWindowLayout l = transform_window_layout(1440, 900);
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  // The separator lines take no room of their own, only the item spacing after them.
  EXPECT_GE(window->ContentSize.y, 32 + 28 + l.body + 18 + 35 + 7 * spacing);
}

// Switching operations, the back button's words and "Zurücksetzen" follow the form's state.
TEST(TransformWindow, OperationSwitchBackLabelAndReset) {
  Frames f;
  start_transform_order(f.s, f.transform_window, "", nullptr);
  TransformWindowState& w = f.window();
  EXPECT_STREQ(transform_back_label(w), "Schließen");
  w.form.texts[1] += "5";
  EXPECT_STREQ(transform_back_label(w), "Abbrechen");
  w.form.as_copy = true;
  const std::string x = w.form.texts[1], y = w.form.texts[2];
  choose_transform_operation(w, OperationKind::mirror);
  EXPECT_EQ(w.form.operation, OperationKind::mirror);
  EXPECT_EQ(w.form.texts[1], x);
  EXPECT_EQ(w.form.texts[2], y);
  EXPECT_TRUE(w.form.as_copy);
  choose_transform_operation(w, OperationKind::rotate);
  choose_transform_operation(w, OperationKind::stretch);
  EXPECT_FALSE(w.form.as_copy);
  clear_transform_inputs(w);
  EXPECT_EQ(w.form, w.form_snapshot);
  EXPECT_STREQ(transform_back_label(w), "Schließen");
  w.order_tab = true;
  EXPECT_STREQ(transform_back_label(w), "Zurück");
  step_back_transform_window(w);
  EXPECT_FALSE(w.order_tab);
  EXPECT_FALSE(w.close_requested);
  step_back_transform_window(w);
  EXPECT_TRUE(w.close_requested);

  // Stepping back ends a running order first and names a running dictation before it drops a checked
  // change.
  Frames g;
  start_transform_order(g.s, g.transform_window, "", nullptr);
  TransformWindowState& v = g.window();
  v.form.texts[0] = "90";
  g.step();
  ASSERT_TRUE(check_change(v, g.s));
  v.pending_request.emplace();
  v.listening = true;
  step_back_transform_window(v);
  EXPECT_FALSE(v.pending_request);
  EXPECT_TRUE(v.proposal);
  step_back_transform_window(v);
  EXPECT_EQ(v.message, "Bitte das Diktat abschließen.");
  EXPECT_TRUE(v.proposal);
  v.listening = false;
  step_back_transform_window(v);
  EXPECT_FALSE(v.proposal);
  EXPECT_FALSE(v.close_requested);
}

TEST(TransformWindow, StatusLineTakesTheFirstRule) {
  Frames f;
  start_transform_order(f.s, f.transform_window, "", nullptr);
  TransformWindowState& w = f.window();
  f.step();
  EXPECT_EQ(transform_status_line(w),
            (StatusLine{"Klick setzt den Drehpunkt · Ziehen dreht · Umschalt verschiebt die Ansicht",
                        StatusTone::secondary}));
  w.form.texts[0] = "abc";
  f.step();
  EXPECT_EQ(transform_status_line(w).tone, StatusTone::error);  // the reader's message
  w.form.texts[0] = "90";
  f.step();
  ASSERT_TRUE(check_change(w, f.s));
  EXPECT_EQ(transform_status_line(w).text, "Übernahme als ein Schritt. Strg+Z macht ihn rückgängig.");
  w.message = "Meldung.";
  EXPECT_EQ(transform_status_line(w), (StatusLine{"Meldung.", StatusTone::error}));
  w.plan_changed = true;
  EXPECT_EQ(transform_status_line(w).text, "Der Plan hat sich geändert. Umformen neu starten.");
  w.confirm_discard = true;
  EXPECT_EQ(transform_status_line(w).text, "Änderung verwerfen? Das Modell bleibt wie bisher.");
}

// The preview is recomputed only when the operation read from the form changes.
TEST(TransformWindow, PreviewFollowsTheReadOperationOnly) {
  Frames f;
  start_transform_order(f.s, f.transform_window, "", nullptr);
  TransformWindowState& w = f.window();
  write_form_value(w.form.texts, 0, 90);
  f.step();
  ASSERT_TRUE(w.preview);
  w.preview = grundlage::fail("Merker.");
  w.form.texts[0] = "90 grad";  // the same angle in other words
  f.step();
  EXPECT_FALSE(w.preview);
  w.form.texts[0] = "90,000000001";
  f.step();
  EXPECT_TRUE(w.preview) << w.preview.error().text;
}

// One column below 916 px: the page switch shows the form or the drawing; an order face switches to the form.
TEST(TransformWindow, NarrowLayoutSwitchesPages) {
  Frames f(900);
  start_transform_order(f.s, f.transform_window, "", nullptr);
  TransformWindowState& w = f.window();
  f.step(2);
  EXPECT_TRUE(w.narrow);
  EXPECT_FALSE(w.show_form_page);
  EXPECT_TRUE(w.view.view_fitted);  // the drawing page was drawn
  // The form page scrolls in an area of its own per operation (and face).
  const auto form_page_of = [](OperationKind kind) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "/%08X", rahmen::scroll_id("Umformen", std::uint64_t(kind)));
    for (ImGuiWindow* win : ImGui::GetCurrentContext()->Windows)
      if (win->Active && std::string_view(win->Name).ends_with(suffix)) return true;
    return false;
  };
  w.show_form_page = true;
  f.step();
  EXPECT_EQ(transform_status_line(w).text, "Eingaben in mm oder mit Einheit. Einpassen zeigt die Lage.");
  EXPECT_TRUE(form_page_of(OperationKind::rotate));
  choose_transform_operation(w, OperationKind::mirror);
  EXPECT_FALSE(w.show_form_page);
  f.step();
  EXPECT_FALSE(form_page_of(OperationKind::rotate));
  w.show_form_page = true;
  f.step();
  EXPECT_TRUE(form_page_of(OperationKind::mirror));
  EXPECT_FALSE(form_page_of(OperationKind::rotate));

  // The page pair stands at the title row's right edge, "Auftrag" to its left: a click there shows the
  // drawing and leaves the values face.
  const ImGuiWindow* window = ImGui::FindWindowByName("Umformen");
  ASSERT_NE(window, nullptr);
  const ImVec2 start = window->DC.CursorStartPos;
  const ImVec2 right_edge(start.x + transform_window_layout(900, 900).width - 10, start.y + 8);
  for (const bool down : {false, true, false}) {
    f.gui.pointer(right_edge, down);
    f.step();
  }
  EXPECT_FALSE(w.show_form_page);
  EXPECT_FALSE(w.order_tab);
}

}  // namespace
