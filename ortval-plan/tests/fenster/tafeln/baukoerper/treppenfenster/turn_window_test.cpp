// The landing-stair window: where it opens, the frame's checks and status line, variants from the edited
// stair and from measures, the variant order on the model-server stand-in with a hand edit winning, and
// the window drawn headless with its adopt and discard requests.
#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/jobs.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/tests/support/glyph_width.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/tafeln/baukoerper/treppenfenster/turn_window.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {
using namespace ortval;
using namespace ortval::baukoerper;
namespace json = grundlage::json;

// A slab 10 m square around the origin, from -5 to 5 on both axes. Clearing its level frees it
// from any storey, so the stair heights below follow from z = 3.06 alone: 18 risers of 0.170 m.
// Change z and the expected step counts and status texts change with it.
Volumes upper_slab(const projekt::Book& model) {
  Volumes v;
  Body up = new_body(BodyKind::slab, {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, model);
  up.level.reset();
  up.z = 3.06;
  up.label = "OG-Platte";
  v.bodies.push_back(up);
  return v;
}

TEST(OpenTurnWindow, StoredNewOrTheExampleBetweenTwoSlabs) {
  const projekt::Book none;
  // A free slab above 0.5 m gets a new stair.
  Volumes v = upper_slab(none);
  TurnWindow w = open_turn_window(v, {}, none, false);
  EXPECT_FALSE(w.stored);
  EXPECT_FALSE(w.example);
  // The new stair is tied to the slab by id, not by its place in the list.
  EXPECT_EQ(w.edited.host, v.bodies[0].id);
  // A stored stair opens as it is.
  auto placed = place_turn(v, w.edited);
  ASSERT_TRUE(placed);
  // place_turn hands back new volumes that contain the stair, so the window is opened on that
  // result and not on v, which has none.
  TurnWindow s = open_turn_window(*placed, {}, none, false);
  ASSERT_TRUE(s.stored);
  EXPECT_EQ(*s.stored, s.edited);
  EXPECT_FALSE(turn_pending(s));

  // The example lies right of every body corner and wall end; one storey: the exit slab at 3.12 m.
  struct Case {
    std::size_t storeys;
    double wall_x;
    double x0;
  };
  // Each case gives the storeys, the x of an extra wall and the left edge expected for the
  // example. With the wall at -3 the example still starts at 0, at 12.4 the wall decides, and with
  // two storeys the house walls reaching 10 outweigh the wall at 2.
  for (const Case c : {Case{0, -3, 0}, Case{1, 12.4, 12.4}, Case{2, 2, 10}}) {
    projekt::Book model;
    gebaeude::Items items;
    if (c.storeys) {
      // With one storey the house's own walls are left out of items, so the extra wall at 12.4
      // alone sets the position.
      auto f = fixtures::house_of(c.storeys, 0);
      model = std::move(f.model);
      if (c.storeys == 2) items = f.working;  // walls up to x 10
    }
    // The wall's second end has no usable y. Its NaN must not disturb the search for the rightmost
    // x, which the exact comparison with x0 further down would reveal.
    items.push_back(fixtures::wall(1, {c.wall_x, 0}, {c.wall_x - 1, std::nan("")}));
    Volumes working;
    // The example writes its two slabs into the volumes passed in. They start out empty, so entry
    // and exit are found at index 0 and 1.
    TurnWindow e = open_turn_window(working, items, model, true);
    ASSERT_EQ(working.bodies.size(), 2u);
    const Body& entry = working.bodies[0];
    const Body& exit = working.bodies[1];
    EXPECT_TRUE(e.example);
    EXPECT_EQ(entry.label, "Treppenhaus · Antritt");
    EXPECT_EQ(exit.label, "Treppenhaus · Austritt");
    EXPECT_EQ(entry.ring.front().x, c.x0) << c.storeys;
    EXPECT_EQ(entry.ring[2].x, c.x0 + 5.8);
    EXPECT_EQ(entry.ring[2].y, 7.6);
    EXPECT_EQ(entry.level, identitaet::identity_token_i32(model.identities, "storey", 0));
    // Below two storeys there is no upper storey to refer to, so the exit slab carries an absolute
    // height. With two, it refers to storey 1 and sits at offset 0 from it.
    if (c.storeys < 2) {
      EXPECT_FALSE(exit.level);
      EXPECT_EQ(exit.z, 3.12);
    } else {
      EXPECT_EQ(exit.level, identitaet::identity_token_i32(model.identities, "storey", 1));
      EXPECT_EQ(exit.z, 0);
    }
    EXPECT_EQ(e.edited.host, exit.id);
    EXPECT_EQ(e.edited.base, entry.id);
  }
}

TEST(TurnVariants, FromTheEditedStairOrFromMeasures) {
  const projekt::Book none;
  Volumes v = upper_slab(none);
  TurnWindow w = open_turn_window(v, {}, none, false);
  w.edited.form = TurnForm::L;
  w.edited.right = true;
  // The result is an optional error text: nullopt means the list was built. Without measures, the
  // edited stair is varied over both forms and both hands, which makes four entries.
  ASSERT_EQ(make_turn_variants(w, std::nullopt), std::nullopt);
  ASSERT_EQ(w.variants.size(), 4u);
  const char* expected[] = {"L rechts", "L links", "U rechts", "U links"};
  for (std::size_t i = 0; i < 4; ++i) {
    // Compares the beginning of the label, since step count and going follow the form and hand.
    EXPECT_EQ(turn_variant_label(w.variants[i], false).substr(0, std::string(expected[i]).size()),
              expected[i]);
    EXPECT_EQ(w.variants[i].count, w.edited.count);
    // Variants keep the id of the edited stair, so taking one over changes that same stair instead
    // of adding a second.
    EXPECT_EQ(w.variants[i].id, w.edited.id);
  }
  // The flag adds the closing exclamation mark. The window sets it when test_turn_variant returns
  // something for the variant.
  EXPECT_EQ(turn_variant_label(w.variants[0], true), "L rechts  ·  18 × 265 mm  !");

  agent::TurnMeasures m{"U", 17, 270, 1100, 2200, 1200};
  ASSERT_EQ(make_turn_variants(w, m), std::nullopt);
  // A named form leaves just the two hands to vary, hence two entries instead of four.
  ASSERT_EQ(w.variants.size(), 2u);
  EXPECT_EQ(w.variants[0].form, TurnForm::U);
  // The flight before the landing gets half the count, rounded down: 17 gives 8 here, and 19 gives
  // 9 in the order test below.
  EXPECT_EQ(w.variants[0].first, 8u);
  // Measures arrive in millimetres while the stair is kept in metres: 270 becomes 0.27.
  EXPECT_EQ(w.variants[0].going, 0.27);
  EXPECT_NE(w.variants[0].right, w.variants[1].right);
  // Measures outside the stair's limits keep the old list.
  agent::TurnMeasures bad = m;
  bad.breite_mm = 50;
  // A returned text is the refusal. The list of two built above must survive it, so a bad proposal
  // doesn't cost the user the earlier choices.
  EXPECT_TRUE(make_turn_variants(w, bad));
  EXPECT_EQ(w.variants.size(), 2u);
  agent::TurnMeasures none_form = m;
  none_form.form = "Z";
  EXPECT_EQ(make_turn_variants(w, none_form), std::string("Als Form L, U oder beide wählen."));
}

TEST(TurnFrame, StatusLineRemovalAndPending) {
  const projekt::Book none;
  Volumes v = upper_slab(none);
  TurnWindow w = open_turn_window(v, {}, none, false);
  // The frame is worked out from the window, the volumes and the model without drawing. It holds
  // the built body or its error, the trial volumes, and the line to show with its warning flag.
  const TurnFrame f = derive_turn_frame(w, v, none);
  ASSERT_TRUE(f.body) << f.body.error().text;
  EXPECT_FALSE(f.status) << *f.status;
  // rfind with position 0 matches at the start of the line and nowhere else. The post count after
  // this prefix is left open.
  EXPECT_EQ(f.line.rfind("Höhe 3,060 m   ·   18 × 0,170 m   ·   Geländer mit Pfosten ", 0), 0u) << f.line;
  EXPECT_NE(f.line.find("Freiraum 2,100 m geprüft"), std::string::npos);
  EXPECT_TRUE(turn_adopt_enabled(w, true)) << "a new stair is pending";

  auto placed = place_turn(v, w.edited);
  ASSERT_TRUE(placed);
  TurnWindow s = open_turn_window(*placed, {}, none, false);
  EXPECT_FALSE(turn_adopt_enabled(s, true)) << "nothing changed";
  // Closing is granted while nothing is pending. Once the removal is marked below, the same
  // request is refused and leaves its reason in the message.
  EXPECT_TRUE(request_turn_close(s));
  s.remove = true;
  const TurnFrame r = derive_turn_frame(s, *placed, none);
  EXPECT_EQ(r.line, "Die beiden Platten bleiben erhalten. Die Öffnung wird geschlossen.");
  ASSERT_TRUE(r.trial);
  // The removal is carried out on the trial volumes: the stair is gone there, while the placed
  // volumes stay as they were until the user adopts.
  EXPECT_TRUE(r.trial->turns.empty());
  EXPECT_FALSE(request_turn_close(s));
  EXPECT_EQ(s.message, turn_pending_refusal);
  // A stair too wide for its slab fails its checks: the status line shows the error.
  s.remove = false;
  s.edited.pivot = {40, 40};  // the opening far outside its slab
  const TurnFrame bad = derive_turn_frame(s, *placed, none);
  ASSERT_TRUE(bad.status);
  EXPECT_TRUE(bad.line_warning);
  EXPECT_EQ(bad.line, *bad.status);
}

TEST(StairVariantOrder, ContextRequestAndStrictAnswer) {
  Turn t = new_turn(upper_slab(projekt::Book{}).bodies[0]);
  const std::string long_order(700, 'x');
  // The order is trimmed before it is cut to 640 characters. Cut first, the two leading blanks
  // would take up part of the limit. The closing quote in the expectation below proves that
  // nothing follows the 640th x.
  const json::Value context = stair_variant_context(t, 3.06, "  " + long_order + "  ");
  const std::string text = json::write(context);
  EXPECT_NE(text.find(R"("auftrag":")" + std::string(640, 'x') + "\""), std::string::npos);
  // Lengths leave as millimetres with a decimal part, the riser count as a whole number. The match
  // is on text, so a conversion that left 264.99999 would fail here.
  EXPECT_NE(text.find(R"("auftritt_mm":265.0)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("geschosshoehe_mm":3060.0)"), std::string::npos);
  EXPECT_NE(text.find(R"("steigungen":18)"), std::string::npos);
  const std::string request = json::write(stair_variant_request("qwen", context));
  EXPECT_NE(request.find(R"("name":"Podesttreppe")"), std::string::npos);
  EXPECT_NE(request.find(R"("max_tokens":250)"), std::string::npos);
  EXPECT_NE(request.find(R"("enum":["L","U","beide"])"), std::string::npos);

  // Wraps a text the way a chat completion does: choices, message, content. The content is itself
  // JSON in a string, so the reader has to parse a second time.
  auto reply = [](std::string content) {
    return json::Value(json::Object{
        {"choices", json::Array{json::Object{{"message", json::Object{{"content", content}}}}}}});
  };
  auto ok = read_stair_variant_answer(reply(
      R"({"form":"beide","steigungen":19,"auftritt_mm":270,"breite_mm":1000,"freiraum_mm":2100,"podest_mm":1100})"));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->steigungen, 19u);
  // Each text departs from a valid answer in one point: an unknown form, an extra key, a negative
  // count. The count is held unsigned, so -1 must be refused before conversion or it would turn
  // into a huge number.
  for (
      const char* bad :
      {R"({"form":"X","steigungen":19,"auftritt_mm":270,"breite_mm":1000,"freiraum_mm":2100,"podest_mm":1100})",
       R"({"form":"L","steigungen":19,"auftritt_mm":270,"breite_mm":1000,"freiraum_mm":2100,"podest_mm":1100,"x":1})",
       R"({"form":"L","steigungen":-1,"auftritt_mm":270,"breite_mm":1000,"freiraum_mm":2100,"podest_mm":1100})"}) {
    auto r = read_stair_variant_answer(reply(bad));
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().text, "Der Vorschlag enthält ungültige Maße.");
  }
  // An answer without choices gets its own message, which tells a silent model apart from one that
  // proposed bad measures.
  auto missing = read_stair_variant_answer(json::Object{});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, "Keine Antwort des lokalen Modells.");
}

// Runs the polling until the job is cleared. After 20 seconds the loop gives up, so a stuck worker
// becomes a failure instead of a hanging run. The ASSERT leaves this helper and not its caller, so
// the checks after a call still run.
void poll_until_done(TurnWindow& w) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (w.job && std::chrono::steady_clock::now() < give_up) {
    grundlage::job_runner().take_finished();  // as the editor frame does before drawing
    poll_turn_variant_order(w);
    std::this_thread::yield();
  }
  ASSERT_FALSE(w.job);
}

TEST(StairVariantOrder, AnswerOnTheStandInAndHandEditWins) {
  fixtures::StandIn standin("podesttreppe");
  ::setenv("STANDIN_MODELS", R"({"data":[{"id":"qwen"}]})", 1);
  const std::string answer =
      R"({"form":"U","steigungen":19,"auftritt_mm":270,"breite_mm":1000,"freiraum_mm":2100,"podest_mm":1100})";
  // Two answers are queued, one for each of the two orders placed in this test.
  standin.answer({answer, answer});
  const projekt::Book none;
  Volumes v = upper_slab(none);
  TurnWindow w = open_turn_window(v, {}, none, false);
  // The snapshot records the stair the order was placed for. When the answer arrives, it is
  // compared with the edited stair, so it has to be taken before the job starts.
  w.snapshot = w.edited;
  w.job = start_stair_variant_job(nullptr, w.edited, 3.06, "19 Steigungen, U");
  ASSERT_TRUE(w.job);
  poll_until_done(w);
  EXPECT_EQ(w.message, "");
  ASSERT_EQ(w.variants.size(), 2u);
  EXPECT_EQ(w.variants[0].count, 19u);
  EXPECT_EQ(w.variants[0].first, 9u);
  ASSERT_EQ(standin.requests().size(), 1u);

  // The stair edited while the model works: the answer is dropped.
  w.variants.clear();
  w.snapshot = w.edited;
  w.job = start_stair_variant_job(nullptr, w.edited, 3.06, "19 Steigungen, U");
  // The change comes after the snapshot and before the first poll, so the answer always meets a
  // stair that differs, however fast the worker is.
  w.edited.width = 1.1;
  poll_until_done(w);
  ::unsetenv("STANDIN_MODELS");
  EXPECT_EQ(w.message, "Manuelle Änderung beibehalten. Bitte die Varianten neu anfordern.");
  EXPECT_TRUE(w.variants.empty());

  // A worker that ended without an outcome.
  w.snapshot = w.edited;
  // This job has already ended without a result, so a single poll is enough and no waiting loop is
  // needed.
  w.job = VariantJob{grundlage::testing::interrupted_job<VariantOutcome>()};
  poll_turn_variant_order(w);
  EXPECT_EQ(w.message, "Der lokale Auftrag wurde beendet.");
}

// "Agent fragen": offered only with an order text, a built body and no removal; refused while busy.
TEST(StairVariantOrder, StartOnlyWhenOfferedAndIdle) {
  const projekt::Book none;
  Volumes v = upper_slab(none);
  TurnWindow w = open_turn_window(v, {}, none, false);
  const TurnFrame f = derive_turn_frame(w, v, none);
  ASSERT_TRUE(f.body);
  w.order = "  \t ";
  EXPECT_FALSE(variant_order_startable(w, f.body)) << "a blank order";
  w.order = "20 Steigungen";
  EXPECT_TRUE(variant_order_startable(w, f.body));
  w.remove = true;
  EXPECT_FALSE(variant_order_startable(w, f.body)) << "marked for removal";
  w.remove = false;
  const grundlage::Result<TurnBody> failed = grundlage::fail("Lauf passt nicht.");
  EXPECT_FALSE(variant_order_startable(w, failed)) << "no body, no order";
  ASSERT_EQ(make_turn_variants(w, std::nullopt), std::nullopt);
  // The last argument says that the agent is busy. The refusal comes before the list is cleared
  // and before any job is created.
  start_variant_order(w, f.body, nullptr, true);
  EXPECT_EQ(w.message, "Der lokale Agent ist beschäftigt.");
  EXPECT_FALSE(w.job);
  EXPECT_EQ(w.variants.size(), 4u) << "a refused start keeps the list";
}

// A long dictated order stays whole in its field: deleting its last character drops that one only.
TEST(StairVariantOrder, ALongOrderStaysWholeInItsField) {
  plattform::testing::HeadlessWindow gui({1000, 300}, "Podesttreppe");
  const projekt::Book none;
  Volumes v = upper_slab(none);
  TurnWindow w = open_turn_window(v, {}, none, false);
  const TurnFrame f = derive_turn_frame(w, v, none);
  std::string order;
  for (int i = 0; i < 1500; ++i) order += "\xC3\xA4";  // 3,000 bytes
  w.order = order;
  // The controls are drawn alone, without the rest of the window, and write the typed text back
  // into w.order.
  const auto body = [&] { show_variant_order_controls(w, f.body, nullptr, false); };
  gui.frame(body);
  gui.activate_for_typing(gui.id("##variantenauftrag"));
  gui.frame(body);
  // Without a focused field the key presses below would go nowhere, and the size check would fail
  // for a misleading reason.
  ASSERT_NE(ImGui::GetActiveID(), 0u);
  // Press and release get a frame each, because ImGui reads key changes once per frame. End puts
  // the caret behind the last character before Backspace is used.
  gui.hold_key(ImGuiKey_End);
  gui.frame(body);
  gui.hold_key(ImGuiKey_End, false);
  gui.frame(body);
  gui.hold_key(ImGuiKey_Backspace);
  gui.frame(body);
  gui.hold_key(ImGuiKey_Backspace, false);
  gui.frames(2, body);
  // One ä takes two bytes in UTF-8, so 3,000 bytes shrink to 2,998. A field with a smaller fixed
  // buffer would have cut the text much further.
  EXPECT_EQ(w.order.size(), order.size() - 2);
  EXPECT_TRUE(order.starts_with(w.order));
}

TEST(TurnWindowBody, PlanViewCellStoresThePickedPivotOrShowsTheError) {
  plattform::testing::HeadlessWindow gui(
      {900, 700}, "Vorschau", {800, 600}, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoDecoration);
  const projekt::Book none;
  Volumes v = upper_slab(none);
  TurnWindow w = open_turn_window(v, {}, none, false);
  TurnFrame f = derive_turn_frame(w, v, none);
  ASSERT_TRUE(f.body) << f.body.error().text;
  // Moves the pointer there, presses and releases, one frame each: the button is down in step 1
  // alone.
  auto click = [&](const TurnFrame& frame) {
    for (int step = 0; step < 3; ++step) {
      ImGuiIO& io = ImGui::GetIO();
      io.MousePos = ImVec2(400, 150);
      io.MouseDown[0] = step == 1;
      gui.frame([&] { plan_view_cell(w, v, frame, 500); });
    }
  };
  const Pt before = w.edited.pivot;
  click(f);
  EXPECT_TRUE(w.edited.pivot.x != before.x || w.edited.pivot.y != before.y) << "the click moves the pivot";
  // The picked pivot snaps to steps of 0.05 m: times 20 it must be a whole number, as 1.25 gives
  // 25. The tolerance absorbs binary rounding.
  EXPECT_NEAR(w.edited.pivot.x * 20, std::round(w.edited.pivot.x * 20), 1e-9);

  // Without a body the cell shows the message and a click changes nothing.
  const Pt picked = w.edited.pivot;
  f.body = grundlage::fail("Die Treppe passt nicht in die Platte.");
  click(f);
  EXPECT_EQ(w.edited.pivot.x, picked.x);
  EXPECT_EQ(w.edited.pivot.y, picked.y);
}

// The whole window over the upper slab in a headless frame.
struct TurnWindowFrame {
  plattform::testing::HeadlessWindow gui{
      ImVec2(1300, 900), "Podesttreppe", ImVec2(1170, 900), ImGuiWindowFlags_NoDecoration};
  const projekt::Book none;
  Volumes v = upper_slab(none);
  TurnWindow w = open_turn_window(v, {}, none, false);
  TurnWindowRequests draw() { return show_turn_window(w, v, none, nullptr, false); }
};

TEST(TurnWindowBody, DrawnHeadlessWithItsRequests) {
  TurnWindowFrame f;
  // Bound by reference, so a change to w is the one that f.draw() shows.
  auto& [gui, none, v, w] = f;
  ASSERT_EQ(make_turn_variants(w, std::nullopt), std::nullopt);
  for (bool remove : {false, true}) {
    w.remove = remove;
    const TurnWindowRequests r = gui.frame([&] { return f.draw(); });
    EXPECT_FALSE(r.adopt || r.discard || r.close);
  }
  EXPECT_EQ(w.variants.size(), 4u);
  // The options scroll in their column beside the preview, 300 points wide.
  const ImGuiWindow* column = gui.holding("mehrlauf_spalte");
  ASSERT_NE(column, nullptr);
  const ImGuiWindow* options = nullptr;
  // ImGui keeps child windows in the same flat list as the others, so the scrolling child is found
  // through its parent.
  for (const ImGuiWindow* win : ImGui::GetCurrentContext()->Windows)
    if (win->ParentWindow == column) options = win;
  ASSERT_NE(options, nullptr);
  // ImGui takes over the content size at the next Begin, so the value is there thanks to the
  // second pass of the loop above.
  EXPECT_GE(options->ContentSize.x, 300);
}

// The footer's note is a small secondary line: its first glyph is the body face's "E" at 12 points.
TEST(TurnWindowBody, FooterNoteInTwelvePointSlate) {
  TurnWindowFrame f;
  auto& [gui, none, v, w] = f;
  gui.frame([&] { return show_turn_window_footer(w, true); });
  const ImGuiWindow* host = gui.named("Podesttreppe");
  ASSERT_NE(host, nullptr);
  const std::vector<ImVec2> slate = plattform::testing::HeadlessWindow::vertices(
      *host->DrawList, IM_COL32(look::muted.r, look::muted.g, look::muted.b, 255));
  ASSERT_GE(slate.size(), 4u);
  // ImGui writes a glyph as four corners, starting top left and going clockwise, so corners 0 and
  // 2 are opposite and their x distance is the glyph's width.
  EXPECT_NEAR(
      slate[2].x - slate[0].x, plattform::testing::glyph_width(plattform::gui::fonts().body, 'E', 12), 0.01f);
}

// Taking a variant over is no edit of a field: the window's message stays.
TEST(TurnWindowBody, TakingAVariantKeepsTheMessage) {
  TurnWindowFrame f;
  auto& [gui, none, v, w] = f;
  ASSERT_EQ(make_turn_variants(w, std::nullopt), std::nullopt);
  w.message = turn_pending_refusal;
  const auto draw = [&] { return f.draw(); };
  gui.frame(draw);
  // Must be an int: the id below hashes the bytes of this variable, as ImGui does for a pushed
  // integer id. Another type would give a different id and the press would miss the row.
  const int row = 1;  // the mirrored L
  const Turn mirrored = w.variants[row];
  // The button's id comes from its label, so the label must match the drawn one exactly, including
  // the mark for a variant that fails its test.
  const std::string label = turn_variant_label(mirrored, test_turn_variant(mirrored, v, none).has_value());
  gui.press(ImHashStr(label.c_str(), 0, ImHashData(&row, sizeof row, ImHashStr("Podesttreppe"))), draw);
  // Proves that the press reached the row. Otherwise the unchanged message would say nothing.
  ASSERT_EQ(w.edited, mirrored);
  EXPECT_EQ(w.message, turn_pending_refusal);
}

}  // namespace
