// The opening edit from opening to adoption: typed values with anchor and hold, a direct order taken into
// the draft, the check and its adoption as one undoable step, and the refusals of a stale or unfitting edit.
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/bearbeiten.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <functional>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/jobs.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/pruefen.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/dictation.hpp"
#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {

using namespace ortval;
using namespace ortval::greifen;
using fixtures::message;

// A 6 m wall, 2.5 m high, with window 10 at 1 … 2.2 m, sill 1 m, height 1.4 m, and door 11 at 4 … 5 m.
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
  OpeningEdit open() {
    auto e = open_opening_edit(s, 10);
    EXPECT_TRUE(e) << e.error().text;
    return std::move(*e);
  }
};

const gebaeude::Item& item(const gebaeude::Items& items, std::uint32_t id) {
  for (const auto& it : items)
    if (it.id == id) return it;
  throw std::runtime_error("missing");
}

TEST(OpeningEdit, TypedValueOrderCheckAndAdoption) {
  Editor ed;
  OpeningEdit e = ed.open();
  EXPECT_DOUBLE_EQ(e.context.prior.left, 1);
  EXPECT_DOUBLE_EQ(e.context.prior.width, 1.2);
  EXPECT_DOUBLE_EQ(e.context.prior.sill, 1.0);
  EXPECT_EQ(e.entry_text, "1200");
  EXPECT_EQ(e.storey_openings.front().second, "Fenster #10 · Wand #1");

  start_measure_entry(e, MeasureKind::width, true);
  e.entry_text = "1,26 m";
  ASSERT_TRUE(apply_measure_entry(e));
  EXPECT_DOUBLE_EQ(e.values.width, 1.26);
  EXPECT_DOUBLE_EQ(e.values.left, 0.97);  // the centre stays
  EXPECT_FALSE(e.entry_active);

  enter_order_mode(e);
  e.order_text = "Brüstung 90 cm";
  ASSERT_TRUE(check_order_directly(e));
  ASSERT_TRUE(e.proposal);
  EXPECT_EQ(message(check_opening_edit(e, ed.s)), "Die Eingabe zuerst abschließen.");  // order mode is on
  ASSERT_TRUE(take_proposal_into_draft(e));
  EXPECT_EQ(e.info, "Entwurf übernommen. Griffe und Maße bleiben bearbeitbar.");
  EXPECT_DOUBLE_EQ(e.values.sill, 0.9);
  EXPECT_DOUBLE_EQ(e.values.height, 1.4);  // hold height

  EXPECT_EQ(message(adopt_opening_edit(e, ed.s)), "Maße zuerst prüfen.");
  auto checked = check_opening_edit(e, ed.s);
  ASSERT_TRUE(checked) << checked.error().text;
  EXPECT_NEAR(e.check->change.area, 1.26 * 1.4, 1e-12);
  EXPECT_NEAR(e.check->change.difference, 1.26 * 1.4 - 1.2 * 1.4, 1e-12);

  const gebaeude::Items before = ed.s.document.items;
  auto adopted = adopt_opening_edit(e, ed.s);
  ASSERT_TRUE(adopted) << adopted.error().text;
  EXPECT_TRUE(e.close_requested);
  const gebaeude::Item& w = item(ed.s.document.items, 10);
  EXPECT_DOUBLE_EQ(w.a.x, 0.97);
  EXPECT_DOUBLE_EQ(w.b.x, 0.97 + 1.26);
  EXPECT_DOUBLE_EQ(w.sill, 0.9);
  EXPECT_EQ(ed.s.project_view.status_notice->text,
            "Fenster #10 · 1260 mm × 1400 mm · Strg+Z macht beide Maße und die Lage rückgängig.");
  journal::undo_redo_command(ed.s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(ed.s.document.items, before);  // one step takes back position and both measures
}

TEST(OpeningEdit, AnchorsHoldsAndUnfittingValues) {
  Editor ed;
  struct Case {
    Anchor anchor;
    double left;
  };
  for (auto [anchor, left] : {Case{Anchor::start, 1.0}, Case{Anchor::center, 0.9}, Case{Anchor::end, 0.8}}) {
    OpeningEdit e = ed.open();
    set_anchor(e, anchor);
    start_measure_entry(e, MeasureKind::width, true);
    e.entry_text = "1400";
    ASSERT_TRUE(apply_measure_entry(e));
    EXPECT_NEAR(e.values.left, left, 1e-12);
  }
  OpeningEdit e = ed.open();
  set_hold(e, Hold::head);
  start_measure_entry(e, MeasureKind::sill, true);
  e.entry_text = "105 cm";
  ASSERT_TRUE(apply_measure_entry(e));
  EXPECT_NEAR(e.values.height, 1.35, 1e-12);  // the head stays at 2.4 m

  e.entry_text = "viel";
  start_measure_entry(e, MeasureKind::width, true);
  e.entry_text = "viel";
  EXPECT_EQ(message(apply_measure_entry(e)), "Maß in mm, cm oder m angeben.");
  e.entry_text = "7 m";
  EXPECT_EQ(message(apply_measure_entry(e)), "Öffnung reicht über das Wandende. Wandlänge 6000 mm.");
  EXPECT_DOUBLE_EQ(e.values.width, 7);  // applied, but the check refuses it
  EXPECT_EQ(message(check_opening_edit(e, ed.s)), "Öffnung reicht über das Wandende. Wandlänge 6000 mm.");
  start_measure_entry(e, MeasureKind::width, true);
  e.entry_text = "1200";
  ASSERT_TRUE(apply_measure_entry(e));
  start_measure_entry(e, MeasureKind::position, true);  // the centre, anchor center
  e.entry_text = "4000";
  EXPECT_EQ(message(apply_measure_entry(e)),
            "Überlappt Tür #11 auf Wand #1 um 600 mm. Lage oder Breite ändern.");

  reset_to_starting_measures(e);
  EXPECT_EQ(message(check_opening_edit(e, ed.s)), "Die Öffnung ist unverändert.");
  request_close_opening_edit(e);
  EXPECT_TRUE(e.close_requested);
}

// An interior wall meeting the host between window and door: moving the window onto the junction is refused
// as an unfitting edit, and nothing is adopted.
TEST(OpeningEdit, RefusesAWindowAcrossAJunction) {
  Editor ed;
  ed.s.document.items.push_back(fixtures::wall(7, {3, 0}, {3, 4}));
  ed.s.document.saved_items = ed.s.document.items;
  OpeningEdit e = ed.open();
  ASSERT_EQ(e.context.joining.size(), 1u);
  EXPECT_EQ(e.context.joining.front().id, 7u);
  start_measure_entry(e, MeasureKind::position, true);  // the centre, anchor center
  e.entry_text = "2600";
  EXPECT_NE(message(apply_measure_entry(e)).find("Trifft den Anschluss von Wand #7 an Wand #1"),
            std::string::npos);
  const gebaeude::Items before = ed.s.document.items;
  EXPECT_NE(message(check_opening_edit(e, ed.s)).find("Trifft den Anschluss von Wand #7"), std::string::npos);
  EXPECT_EQ(ed.s.document.items, before);
}

// The guard every opening edit passes first: each pending step of the editor refuses the edit.
TEST(OpeningEdit, GuardRefusesWhileAnotherChangeIsUnderWay) {
  const std::string busy = "Die aktuelle Änderung zuerst beenden.";
  const std::pair<const char*, std::function<void(app::EditorState&)>> cases[] = {
      {"idle", [](app::EditorState&) {}},
      {"copy unchanged", [](app::EditorState& s) { s.project_view.selection.copy = s.document.items[1]; }},
      {"proposal open", [](app::EditorState& s) { s.project_view.open_proposal.emplace(); }},
      {"floor-plan order running", [](app::EditorState& s) { s.project_view.assistant_order.emplace(); }},
      {"element drag", [](app::EditorState& s) { s.project_view.placement.emplace(); }},
      {"drawing step",
       [](app::EditorState& s) {
         s.project_view.step_start = gebaeude::Pt{1, 1};
       }},
      {"copy edited",
       [](app::EditorState& s) {
         s.project_view.selection.copy = s.document.items[1];
         s.project_view.selection.copy->sill = 0.9;
       }},
      {"copy of a removed item",
       [](app::EditorState& s) {
         s.project_view.selection.copy = s.document.items[1];
         s.project_view.selection.item = 99;
       }},
  };
  for (const auto& [name, arrange] : cases) {
    Editor ed;
    arrange(ed.s);
    const bool passes = std::string_view(name) == "idle" || std::string_view(name) == "copy unchanged";
    if (passes) {
      EXPECT_TRUE(check_no_pending_change(ed.s)) << name;
      EXPECT_TRUE(open_opening_edit(ed.s, 10)) << name;
    } else {
      EXPECT_EQ(message(check_no_pending_change(ed.s)), busy) << name;
      EXPECT_EQ(message(open_opening_edit(ed.s, 10)), busy) << name;
    }
  }
}

TEST(OpeningEdit, StaleWhenThePlanChanges) {
  Editor ed;
  OpeningEdit e = ed.open();
  start_measure_entry(e, MeasureKind::width, true);
  e.entry_text = "1000";
  ASSERT_TRUE(apply_measure_entry(e));
  ASSERT_TRUE(check_opening_edit(e, ed.s));
  EXPECT_TRUE(opening_still_current(e, ed.s));

  gebaeude::Items moved = ed.s.document.items;
  moved[0].b.x = 6.5;  // the host wall grows
  ASSERT_TRUE(app::apply_checked_change(ed.s, moved));
  ed.s.project_view.selection.item = 10;
  EXPECT_FALSE(opening_still_current(e, ed.s));
  EXPECT_EQ(message(adopt_opening_edit(e, ed.s)),
            "Auswahl, Wand oder Stand geändert. Öffnung erneut aufrufen.");
  EXPECT_EQ(ed.s.document.items, moved);

  e.stale = true;
  step_back_opening_edit(e, ed.s);  // drops the check, keeps the values
  EXPECT_FALSE(e.check);
  EXPECT_DOUBLE_EQ(e.values.width, 1.0);
  EXPECT_EQ(message(check_opening_edit(e, ed.s)), "Die Eingabe zuerst abschließen.");
  step_back_opening_edit(e, ed.s);
  EXPECT_EQ(e.mode, EditMode::discard_question);
  step_back_opening_edit(e, ed.s);
  EXPECT_EQ(e.mode, EditMode::normal);
  EXPECT_FALSE(e.close_requested);
}

TEST(OpeningDialog, OpensDrawsAndClosesOnAdoption) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  Editor ed;
  auto step = [&] {
    gui.bare([&] { show_opening_window_frame(ed.s, app::WindowCalls{}, ed.opening_edit); });
  };
  start_opening_order(ed.s, ed.opening_edit, 77);
  EXPECT_EQ(ed.s.project_view.status_notice->text, "Im aktiven Geschoss ein Fenster oder eine Tür wählen.");
  start_opening_order(ed.s, ed.opening_edit, 10);
  ASSERT_TRUE(ed.opening_edit && *ed.opening_edit);
  OpeningEdit& e = **ed.opening_edit;
  step();
  start_measure_entry(e, MeasureKind::width, true);
  step();
  e.entry_text = "1,26 m";
  ASSERT_TRUE(apply_measure_entry(e));
  enter_order_mode(e);
  step();
  // An order too long to read stays whole in the field as it is typed on, for the order's own check.
  const std::string long_order(2600, 'x');
  e.order_text = long_order;
  step();
  ASSERT_TRUE(gui.type_into(gui.id_in("/##seite-0001-10", "##auftrag"), ImGuiKey_End, "\xC3\xB6", step));
  EXPECT_EQ(e.order_text, long_order + "\xC3\xB6");
  e.order_text = "Brüstung 90 cm";
  ASSERT_TRUE(check_order_directly(e));
  step();
  ASSERT_TRUE(take_proposal_into_draft(e));
  ASSERT_TRUE(check_opening_edit(e, ed.s));
  step();
  ASSERT_TRUE(adopt_opening_edit(e, ed.s));
  step();
  EXPECT_FALSE(*ed.opening_edit);
  EXPECT_DOUBLE_EQ(item(ed.s.document.items, 10).sill, 0.9);
}

TEST(OpeningDialog, DragsTheWidthHandleInRasterSteps) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  Editor ed;
  auto step = [&](ViewPt at, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(static_cast<float>(at.x), static_cast<float>(at.y));
    io.MouseDown[0] = down;
    gui.bare([&] { show_opening_window_frame(ed.s, app::WindowCalls{}, ed.opening_edit); });
  };
  start_opening_order(ed.s, ed.opening_edit, 10);
  OpeningEdit& e = **ed.opening_edit;
  choose_grip_mode(e.view, ViewMode::elevation);  // the view opens in 3D
  step({0, 0}, false);
  step({0, 0}, false);
  const GripProjection p = project_grip_view(e.context, e.view, e.view.view);
  const auto labels = place_grip_labels(e.context, e.view, p, e.view.view, e.values, e.anchor);
  const auto width =
      std::find_if(labels.begin(), labels.end(), [](const GripLabel& l) { return l.kind == label_width; });
  ASSERT_NE(width, labels.end());
  EXPECT_EQ(e.view.raster, 0.005);
  // Start anchor: the handle sits on the end edge. The toolkit works in whole pixels, so the travel is the
  // pixel count nearest to two steps of a 25 mm raster.
  set_anchor(e, Anchor::start);
  e.view.raster = 0.025;
  step({0, 0}, false);
  const ViewPt h{std::floor(width->handle.x), std::floor(width->handle.y)};
  const double travel = std::round(2 * 0.025 * p.a.x);
  ASSERT_NEAR(std::round((1.2 + travel / p.a.x) / 0.025) * 0.025, 1.25, 1e-12);
  step(h, false);
  step(h, true);
  step({h.x + 30, h.y}, true);  // past the toolkit's drag threshold
  EXPECT_EQ(e.view.drag.kind, label_width);
  step({h.x + travel, h.y}, true);
  step({h.x + travel, h.y}, false);
  EXPECT_EQ(e.view.drag.kind, no_label);
  EXPECT_NEAR(e.values.width, 1.25, 1e-12);
  EXPECT_NEAR(e.values.left, 1, 1e-12);
  EXPECT_EQ(e.active, MeasureKind::width);
  EXPECT_EQ(item(ed.s.document.items, 10).b.x, 2.2);  // nothing reaches the plan before the adoption

  // Dragged far past the wall end: the view keeps the last valid state under its veil.
  step(h, true);
  step({h.x + 3000, h.y}, true);
  step({h.x + 3000, h.y}, true);
  EXPECT_GT(e.values.width, 5.0);
  EXPECT_FALSE(e.view.message.empty());
  step({h.x + 3000, h.y}, false);
}

// A local order's reply is taken only while the dialog still shows what the order was started with.
// "Diktieren" in order mode: the flag follows the editor's slot, a recognised text follows the order text
// after one space, a failure becomes the error, and one step back stops the recording.
TEST(OpeningEdit, DictationFollowsTheEditorsSlot) {
  Editor ed;
  OpeningEdit e = ed.open();
  ed.s.session.dictation = fixtures::listening_dictation();
  enter_order_mode(e);
  EXPECT_FALSE(start_opening_dictation(e, ed.s, app::WindowCalls{}));  // another dictation holds the slot
  e.order_text = "Breite 1,26 m";
  for (const app::DictationMessage& reply :
       {app::DictationMessage("Mitte halten"),
        app::DictationMessage(grundlage::fail("Kein Mikrofon gefunden."))}) {
    e.dictation = true;
    fixtures::TestDictation dictation{ed.s.session};
    poll_opening_orders(e, ed.s);
    EXPECT_TRUE(e.dictation);
    dictation.end(reply);
    poll_opening_orders(e, ed.s);
    EXPECT_FALSE(e.dictation);
    EXPECT_FALSE(ed.s.session.dictation);
    if (reply) EXPECT_EQ(e.info, "Diktat prüfen. Die Öffnung bleibt unverändert.");
  }
  EXPECT_EQ(e.order_text, "Mitte halten") << "the dictation replaces the order text";
  EXPECT_EQ(e.error, "Kein Mikrofon gefunden.");

  e.dictation = true;
  ed.s.session.dictation = fixtures::listening_dictation();
  step_back_opening_edit(e, ed.s);
  EXPECT_FALSE(e.dictation);
  EXPECT_FALSE(ed.s.session.dictation);
  EXPECT_EQ(e.info, "Diktat verworfen.");
  EXPECT_TRUE(e.order_mode);
}

TEST(OpeningEdit, LocalOrderRepliesFitTheDialogOrAreDropped) {
  Editor ed;
  OpeningEdit e = ed.open();
  EXPECT_EQ(message(start_local_opening_order(e, ed.s)), "Einen aktuellen freien Auftrag verwenden.");
  enter_order_mode(e);
  e.order_text = "Brüstung 1050 mm, Breite 2600 mm, Sturz fest";
  auto order = check_opening_order_reply(
      grundlage::json::Object{
          {"choices",
           grundlage::json::Array{grundlage::json::Object{
               {"finish_reason", "stop"},
               {"message",
                grundlage::json::Object{
                    {"content",
                     R"({"breite": 2, "lage": 0, "unterkante": 1, "oberkante": 0, "hoehe": 0})"}}}}}}},
      e.order_text,
      "ortval-local",
      e.values,
      e.anchor,
      e.hold);
  ASSERT_TRUE(order) << order.error().text;
  auto service = std::make_shared<lokal::LocalModelService>();
  // A finished order with the answer, or one that ended without any.
  auto pending = [&](std::optional<OpeningModelResult> answer) {
    auto job = answer ? grundlage::testing::finished_job(std::move(*answer))
                      : grundlage::testing::interrupted_job<OpeningModelResult>();
    e.pending_local = PendingOpeningOrder{std::move(job), {}, e.order_text, e.values, e.anchor, e.hold};
  };

  pending(OpeningModelOutcome{service, *order});
  e.order_text += " ";  // typed meanwhile
  poll_opening_orders(e, ed.s);
  EXPECT_FALSE(e.pending_local);
  EXPECT_FALSE(e.proposal);
  EXPECT_EQ(e.error, "Stand oder Auftrag geändert. Lokale Antwort verworfen.");
  e.order_text.pop_back();

  pending(std::nullopt);
  poll_opening_orders(e, ed.s);
  EXPECT_EQ(e.error, "Lokaler Auftrag wurde unterbrochen.");

  e.error.clear();
  pending(OpeningModelOutcome{service, *order});
  poll_opening_orders(e, ed.s);
  EXPECT_TRUE(e.error.empty()) << e.error;
  ASSERT_TRUE(e.proposal);
  EXPECT_EQ(e.proposal->source, "ortval-local");
  EXPECT_EQ(ed.s.session.local_model, service);
  EXPECT_NEAR(e.proposal->size.width, 2.6, 1e-12);
}

konto::AccountState ready_account() {
  konto::AccountState a;
  a.accounts = {konto::AccountSummary{{"client-1", "g1"}, "Büro", true, true}};
  a.models = {{"gpt-test", "GPT Test"}, {"gpt-other", "GPT Other"}};
  a.chatgpt_chosen = true;
  a.passed_test = konto::PassedTest{{"client-1", "g1"}, "gpt-test"};
  return a;
}

// The outside route: the order and its context, the release that closes when anything moves, the local
// route held off while it is open, and a reply that becomes the proposal like a local one.
TEST(OpeningEdit, AccountOrderReleaseAndReply) {
  Editor ed;
  OpeningEdit e = ed.open();
  const std::string text = "Brüstung 1050 mm, Breite 2600 mm, Sturz fest";
  e.order_text = text;
  EXPECT_EQ(message(prepare_account_opening_order(e, ed.s)), "Einen aktuellen freien Auftrag verwenden.");
  enter_order_mode(e);
  e.order_text = "Breite";
  EXPECT_FALSE(prepare_account_opening_order(e, ed.s));  // the parser's message, before any account
  e.order_text = text;
  auto order = prepare_account_opening_order(e, ed.s);
  ASSERT_TRUE(order) << order.error().text;
  EXPECT_EQ(order->input,
            text + "\n\nNummer 1 = 1050 mm\nNummer 2 = 2600 mm\n\nWelche Nummern gehören zu den Maßen?");
  EXPECT_TRUE(order->instructions.starts_with("Ordne die nummerierten Maße einer Wandöffnung zu."));
  EXPECT_NE(order->instructions.find(R"("enum":[0,1,2])"), std::string::npos) << order->instructions;
  const auto context = grundlage::json::parse_value(order->selection);
  ASSERT_TRUE(context);
  const auto* list = context->get<grundlage::json::Array>();
  ASSERT_TRUE(list && list->size() == 7);
  EXPECT_EQ(grundlage::json::write((*list)[5]), "10");
  // The dialog's setting keeps its keys in the order size, station, hold, the measures theirs.
  const std::string setting = order->selection.substr(order->selection.rfind(R"({"size":)"));
  EXPECT_TRUE(setting.starts_with(R"({"size":{"left":)")) << setting;
  EXPECT_NE(setting.find(R"(,"width":)"), std::string::npos) << setting;
  EXPECT_TRUE(setting.ends_with(R"(},"station":"center","hold":"height"}])")) << setting;

  EXPECT_EQ(message(begin_opening_release(e, ed.s, konto::AccountState{})),
            "Unter KI und Konto ChatGPT wählen und den Testauftrag ausführen.");
  const konto::AccountState account = ready_account();
  ASSERT_TRUE(begin_opening_release(e, ed.s, account));
  EXPECT_TRUE(release_open(e));
  EXPECT_EQ(message(start_local_opening_order(e, ed.s)), "ChatGPT-Freigabe zuerst schließen.");
  step_back_opening_edit(e, ed.s);  // "Nicht senden"
  EXPECT_FALSE(release_open(e));
  EXPECT_EQ(e.info, "Freigabe verworfen. Nichts gesendet.");
  EXPECT_TRUE(e.order_mode);

  // A changed order text withdraws the release.
  ASSERT_TRUE(begin_opening_release(e, ed.s, account));
  e.order_text += ".";
  poll_opening_orders(e, ed.s, &account);
  EXPECT_FALSE(release_open(e));
  EXPECT_EQ(e.error, "Modell, Auftrag, Auswahl oder Konto geändert. Freigabe erneut prüfen.");
  e.order_text = text;

  // A sent release: stepping back ends the transfer; a finished one gives the proposal.
  grundlage::testing::Release answer;
  const konto::ReleaseResult reply =
      std::string(R"({"breite": 2, "lage": 0, "unterkante": 1, "oberkante": 0, "hoehe": 0})");
  ASSERT_TRUE(begin_opening_release(e, ed.s, account));
  e.release.job = grundlage::testing::held_job(answer, reply);
  step_back_opening_edit(e, ed.s);
  EXPECT_EQ(e.info, "Übertragung beendet. Die Antwort wird verworfen.");
  ASSERT_TRUE(begin_opening_release(e, ed.s, account));
  e.release.job = grundlage::testing::held_job(answer, reply);
  poll_opening_orders(e, ed.s, &account);
  EXPECT_TRUE(release_open(e));  // still at work
  answer();
  grundlage::testing::until_finished(e.release.job);
  poll_opening_orders(e, ed.s, &account);
  EXPECT_FALSE(release_open(e));
  ASSERT_TRUE(e.proposal) << e.error;
  EXPECT_EQ(e.proposal->source, "ChatGPT · gpt-test");
  EXPECT_NEAR(e.proposal->size.width, 2.6, 1e-12);
  EXPECT_NEAR(e.proposal->size.sill, 1.05, 1e-12);
}

// The release face in the dialog: drawn while the release fits, ended when the account state is gone.
TEST(OpeningDialog, ReleaseFaceFollowsTheAccount) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  Editor ed;
  const konto::AccountState account = ready_account();
  auto step = [&](const konto::AccountState* a) {
    gui.bare([&] { show_opening_window_frame(ed.s, app::WindowCalls{}, ed.opening_edit, a); });
  };
  start_opening_order(ed.s, ed.opening_edit, 10);
  OpeningEdit& e = **ed.opening_edit;
  enter_order_mode(e);
  e.order_text = "Brüstung 1050 mm, Breite 2600 mm, Sturz fest";
  step(&account);
  ASSERT_TRUE(begin_opening_release(e, ed.s, account));
  step(&account);
  step(&account);
  EXPECT_TRUE(release_open(e)) << e.error;
  step(nullptr);
  EXPECT_FALSE(release_open(e));
  EXPECT_EQ(e.error, "Keine Freigabe vorhanden.");
}

}  // namespace
