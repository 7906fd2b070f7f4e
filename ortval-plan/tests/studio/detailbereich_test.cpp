// The detail workspace in the plan's area: its four panels and their sizes, the editor closing in the same
// frame its element goes, the assistant bar's dictation, and the type panel's save of a wall-type order that
// the detail editor handed over.
#include "ortval-plan/src/studio_fenster/detailbereich.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>

#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/app/project.hpp"
#include "ortval-plan/src/detail_ablage/ablage.hpp"
#include "ortval-plan/src/detail_ui_bild/review.hpp"
#include "ortval-plan/src/gebaeude_bezug/elevation.hpp"
#include "ortval-plan/src/gebaeude_modell/figures.hpp"
#include "ortval-plan/src/gebaeude_modell/model.hpp"
#include "ortval-plan/src/gebaeude_modell/levels.hpp"
#include "ortval-plan/src/studio/editor_state.hpp"
#include "ortval-plan/src/studio/frame.hpp"
#include "ortval-plan/src/studio/schale.hpp"
#include "ortval-plan/src/studio_auswahl/auswahl.hpp"
#include "ortval-plan/src/studio_fenster/fenster.hpp"
#include "ortval-plan/src/typen_fenster/panel.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio_fenster {
namespace {

struct Editor {
  // Declared before the state, whose initialiser needs the GUI's context; members are built in
  // this order and destroyed in reverse.
  plattform::gui::HeadlessGui gui;
  std::unique_ptr<app::EditorState> state = studio::new_editor_state(gui.context());
  explicit Editor(float width = 1440) : gui(int(width), 900) {
    install();
    auto h = fixtures::house_of(2);
    app::install_project(*state, h.working, std::move(h.model), "Hof");
    step(2);
  }
  // Runs while both members still exist, so the shell state is released before the editor state
  // and the GUI context go.
  ~Editor() { studio::release_shell_state(*state); }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      gui.begin_frame();
      studio::run_editor_frame(*state);
      gui.end_frame();
    }
  }
  // Sets the focus directly instead of going through a command, then draws two frames so that the
  // panels exist when the test looks at them.
  void open_detail(std::uint32_t id) {
    state->detail_focus.open = true;
    state->detail_focus.id = id;
    state->detail_focus.junction = 3;
    step(2);
  }
};

// ImGui keeps a window in its list after it is no longer submitted, so finding the name is not
// enough. Active tells whether the latest frame drew it; null covers both a window never created
// and one that has gone.
const ImGuiWindow* drawn(const char* name) {
  const ImGuiWindow* w = ImGui::FindWindowByName(name);
  return w && w->Active ? w : nullptr;
}

TEST(DetailWorkspace, SidePanelWidthFollowsTheUsableWidth) {
  // The width jumps instead of scaling: 800 and 1250 both give 302, while 1251 and 2000 both give
  // 343, so 1250 itself still belongs to the narrow side.
  const std::pair<float, float> rows[] = {{1250, 302}, {1251, 343}, {800, 302}, {2000, 343}};
  for (auto [usable, width] : rows) EXPECT_EQ(detail_side_width(usable), width) << usable;
}

TEST(DetailWorkspace, FourPanelsFillThePlanArea) {
  for (float display : {1440.0f, 1600.0f}) {
    Editor e(display);
    e.open_detail(1);
    const ImGuiWindow *top = drawn("##detail-kopf"), *bar = drawn("##detail-assistent"),
                      *side = drawn("##detail-seite"), *drawing = drawn("##detail-zeichnung");
    ASSERT_TRUE(top && bar && side && drawing) << display;
    EXPECT_EQ(top->Size.y, detail_top_bar_height);
    EXPECT_EQ(bar->Size.y, detail_assistant_bar_height);
    EXPECT_EQ(top->Pos.x + top->Size.x, display) << "the bars span the area to the window's right edge";
    // The side width is derived from the top bar's width, not the display's, because the workspace
    // covers only the plan's area. The drawing gets the remainder.
    EXPECT_EQ(side->Size.x, detail_side_width(top->Size.x)) << display;
    EXPECT_EQ(side->Pos.x + side->Size.x, display);
    EXPECT_EQ(drawing->Pos.x, top->Pos.x);
    EXPECT_EQ(drawing->Size.x + side->Size.x, top->Size.x);
    EXPECT_EQ(side->Pos.y, top->Pos.y + top->Size.y);
    EXPECT_EQ(drawing->Pos.y, side->Pos.y);
    EXPECT_EQ(bar->Pos.y, side->Pos.y + side->Size.y) << "the assistant bar closes the area below";
    EXPECT_FALSE(drawn("##seitenleiste")) << "the plan's side panel gives way";
  }
}

TEST(DetailWorkspace, DeletedElementClosesTheEditorInTheSameFrame) {
  Editor e;
  e.open_detail(2);
  ASSERT_TRUE(drawn("##detail-zeichnung"));
  std::erase_if(e.state->items, [](const app::Item& i) { return i.id == 2; });
  // One frame only: a second one would hide a frame in which the panels were still drawn for the
  // erased element.
  e.step();
  EXPECT_FALSE(e.state->detail_focus.open);
  EXPECT_FALSE(drawn("##detail-kopf"));
  EXPECT_FALSE(drawn("##detail-zeichnung"));
}

TEST(DetailWorkspace, DictationFillsTheOrderTextOrReportsItsFailure) {
  Editor e;
  app::EditorState& s = *e.state;
  DetailWorkspace w;
  take_detail_dictation(s, w);  // not listening: nothing is taken
  s.dictation_channel.emplace();
  // The text is sent while this workspace is not listening. The call must leave it in the channel,
  // because the same message is taken further down once the flag is set.
  s.dictation_channel->sender().send(std::string("Fensterbank mit 50 mm Überstand"));
  take_detail_dictation(s, w);
  EXPECT_TRUE(s.dictation_channel) << "another window's dictation stays where it is";
  w.listening = true;
  take_detail_dictation(s, w);
  EXPECT_EQ(w.strip.order_text, "Fensterbank mit 50 mm Überstand");
  EXPECT_FALSE(w.listening);
  EXPECT_FALSE(s.dictation_channel);

  // A fresh channel without a message is not a failure: the call returns with the flag still set
  // and can be repeated until something arrives.
  w.listening = true;
  s.dictation_channel.emplace();
  take_detail_dictation(s, w);
  EXPECT_TRUE(w.listening) << "still listening";
  s.dictation_channel->sender().send(grundlage::fail("Kein Mikrofon gefunden."));
  take_detail_dictation(s, w);
  EXPECT_FALSE(w.listening);
  EXPECT_EQ(w.strip.order_text, "Fensterbank mit 50 mm Überstand") << "a failure keeps the text";
  ASSERT_TRUE(s.status_notice);
  EXPECT_EQ(s.status_notice->text, "Kein Mikrofon gefunden.");
}

TEST(DetailWorkspace, TypePanelSavesTheHandedOverWallOrderAndForgetsIt) {
  Editor e;
  app::EditorState& s = *e.state;
  HeldWindows& held = held_windows(s);
  // The frames already drawn may have created the detail work, so it is added only when absent.
  // The reference below points into this optional and must not outlive a replacement.
  if (!held.detail) held.detail.emplace();
  detail_ui::DetailWork& work = *held.detail;
  const detail::Basis wall = *gebaeude::wall_figures(s.items, 1);
  detail::Spec spec = detail::lookup_detail_record(s.model, wall);
  // The changed insulation makes the draft differ from the model's record. The hand edit has to be
  // stored before the review is opened, which then turns it into a wall-type draft; nullopt means
  // no refusal.
  spec.insulation += 20;
  detail_ui::store_hand_edit(work, s.model, wall, spec);
  ASSERT_EQ(detail_ui::open_wall_type_review(work, s, 1), std::nullopt);
  ASSERT_TRUE(work.wall_type_drafts.contains(1));

  // The wall moved on since the review: the save is refused and the order kept.
  for (app::Item& it : s.items)
    if (it.id == 1) it.thick += 0.01;
  EXPECT_FALSE(typen::fenster::save_type_draft(s));
  EXPECT_TRUE(work.wall_type_drafts.contains(1));
  ASSERT_TRUE(s.type_draft && *s.type_draft);
  EXPECT_EQ((*s.type_draft)->message,
            "Der Auftrag oder der Bezug zur Ausgangswand hat sich geändert. Zum Detail zurückkehren.");
  // Puts the wall back to its thickness at the review, so the kept draft can be saved without
  // opening a new review.
  for (app::Item& it : s.items)
    if (it.id == 1) it.thick -= 0.01;

  const std::size_t steps = s.history.undo.size();
  // The message after << is evaluated only when the assertion fails. That matters because a
  // successful save empties type_draft, and reading it then would dereference nothing.
  ASSERT_TRUE(typen::fenster::save_type_draft(s)) << (*s.type_draft)->message.value_or("");
  EXPECT_EQ(s.history.undo.size(), steps + 1) << "one undoable step";
  EXPECT_FALSE(s.type_draft && *s.type_draft) << "the order's draft closes with the save";
  EXPECT_FALSE(work.wall_type_drafts.contains(1));
  EXPECT_FALSE(work.orders.contains(1)) << "the wall's orders are forgotten";
  EXPECT_EQ(s.selection.item, 1u) << "the wall is focused in the plan";
}

TEST(DetailWorkspace, StripReadingsAndTheReviewOfWaitingDrafts) {
  Editor e;
  app::EditorState& s = *e.state;
  detail_ui::DetailWork work;
  detail_ui::DetailOrderRun run;
  EXPECT_FALSE(open_detail_review(s, work)) << "nothing waits";
  // Drafts 2 and 4 are ready and 3 is merely edited. Only ready ones count as waiting, hence the 2
  // expected below.
  for (std::uint32_t id : {2u, 3u, 4u}) {
    work.orders[id] = detail_ui::make_detail_order(s.model, *gebaeude::wall_figures(s.items, id));
    work.orders[id].status = id == 3 ? detail::OrderStatus::edited : detail::OrderStatus::ready;
  }
  auto readings = detail_strip_readings(s, work, run);
  EXPECT_EQ(readings.waiting, 2u);
  EXPECT_FALSE(readings.running);

  auto [sender, receiver] = detail_ui::DetailOutcomeChannel::open();
  // The label is later asked for the moment started plus 12 s, not for the current time, so the
  // expected "12 s" does not depend on how long the test takes.
  const auto started = std::chrono::steady_clock::now() - std::chrono::seconds(12);
  run.running = detail_ui::RunningDetailOrder{4, work.orders.at(4), std::move(receiver), started, 1};
  readings = detail_strip_readings(s, work, run);
  ASSERT_TRUE(readings.running);
  EXPECT_EQ(ebenen::stempel::running_order_label(*readings.running, started + std::chrono::seconds(12)),
            gebaeude::storey_label(s.model, 0) + "    ·    Wand 04    ·    12 s");

  ASSERT_TRUE(open_detail_review(s, work));
  EXPECT_TRUE(s.detail_focus.open);
  EXPECT_EQ(s.detail_focus.id, 2u) << "the first waiting draft";
  EXPECT_EQ(work.tab, 1) << "its review";
}

// Presses the labelled button of a window: the pointer sweeps along the window's middle row until the
// toolkit reports the button under it. False when it is not found.
bool press(Editor& e, const char* window, const char* label) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImGuiWindow* w = drawn(window);
  if (!w) return false;
  // The id is hashed with the window's own seed, so the label must match the button's text
  // exactly. GetID is not const, hence the cast.
  const ImGuiID button = const_cast<ImGuiWindow*>(w)->GetID(label);
  ImGuiIO& io = ImGui::GetIO();
  // Steps of 8 pixels find the button without knowing its position, provided it crosses the
  // window's middle row.
  for (float x = 0; x < w->Size.x; x += 8) {
    io.MousePos = ImVec2(w->Pos.x + x, w->Pos.y + w->Size.y / 2);
    e.step();
    // This field holds the id hovered in the frame before the one just drawn, so a match belongs
    // to the pointer position 8 pixels back. The button must be wide enough to contain both
    // positions.
    if (g.HoveredIdPreviousFrame != button) continue;
    // An ImGui button fires on release after a press on the same item, so press and release each
    // need a frame of their own.
    io.MouseDown[0] = true;
    e.step();
    io.MouseDown[0] = false;
    e.step();
    // This position is ImGui's marker for no mouse, so the pointer does not keep hovering over
    // something in the frames that follow.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    e.step();  // the frame that shows what the click did
    return true;
  }
  return false;
}

// In the building model the strip sits between the plan and the order bar and reads the held detail orders:
// "Änderungen prüfen" opens the waiting draft's review; with an order running, "Im Grundriss weiter" leaves
// the model view, and the strip goes with it.
TEST(DetailWorkspace, AssistantStripOfTheBuildingModel) {
  Editor e;
  app::EditorState& s = *e.state;
  EXPECT_FALSE(drawn("##detail-ki-leiste")) << "the floor plan has no strip";
  HeldWindows& held = held_windows(s);
  if (!held.detail) held.detail.emplace();
  detail_ui::DetailWork& work = *held.detail;
  work.orders[2] = detail_ui::make_detail_order(s.model, *gebaeude::wall_figures(s.items, 2));
  work.orders[2].status = detail::OrderStatus::ready;
  s.three_d_mode = true;
  e.step(2);
  const ImGuiWindow *strip = drawn("##detail-ki-leiste"), *plan = drawn("##grundriss"),
                    *bar = drawn("##auftragsleiste");
  ASSERT_TRUE(strip && plan && bar);
  EXPECT_EQ(strip->Size.y, studio::detail_strip_height);
  // Plan, strip and order bar stack without gap or overlap: each one's lower edge is the next
  // one's upper edge.
  EXPECT_EQ(plan->Pos.y + plan->Size.y, strip->Pos.y);
  EXPECT_EQ(strip->Pos.y + strip->Size.y, bar->Pos.y);
  EXPECT_EQ(strip->Size.x, plan->Size.x);

  ASSERT_TRUE(press(e, "##detail-ki-leiste", "Änderungen prüfen"));
  EXPECT_TRUE(s.detail_focus.open);
  EXPECT_EQ(s.detail_focus.id, 2u);
  EXPECT_EQ(work.tab, 1) << "the draft's review";
  EXPECT_FALSE(drawn("##detail-ki-leiste")) << "the detail workspace has its own assistant bar";

  // Returns to the model view for the second case. The orders are cleared so that no draft waits
  // and the strip has only the running order to show.
  s.detail_focus.open = false;
  s.three_d_mode = true;
  work.orders.clear();
  auto [sender, receiver] = detail_ui::DetailOutcomeChannel::open();
  held.detail_run.running =
      detail_ui::RunningDetailOrder{3, detail_ui::make_detail_order(s.model, *gebaeude::wall_figures(s.items, 3)),
                                    std::move(receiver), std::chrono::steady_clock::now(), 1};
  // No real job was started, so the flag is set by hand next to the run.
  s.jobs.detail_order_running = true;
  e.step(2);
  ASSERT_TRUE(drawn("##detail-ki-leiste"));
  ASSERT_TRUE(press(e, "##detail-ki-leiste", "Im Grundriss weiter"));
  EXPECT_FALSE(s.three_d_mode);
  EXPECT_TRUE(held.detail_run.running) << "the order keeps running";
  EXPECT_FALSE(drawn("##detail-ki-leiste"));
  // With the strip gone, the plan reaches down to the order bar again.
  EXPECT_EQ(drawn("##grundriss")->Pos.y + drawn("##grundriss")->Size.y, drawn("##auftragsleiste")->Pos.y);
  // Takes back the order set up by hand before the editor is torn down.
  held.detail_run.running.reset();
  s.jobs.detail_order_running = false;
}

// The drawing's floor level: the elevation of the element's storey (the active one for an unknown element);
// above the ground storey a draft's floor build-up moves it by its difference to the model's.
TEST(DetailWorkspace, DrawingLevelFollowsTheStoreyAndTheDraftsFloor) {
  for (std::size_t active : {0u, 1u}) {
    app::EditorState s;
    auto f = fixtures::house_of(2, active);
    app::install_project(s, f.working, std::move(f.model), "Hof");
    const gebaeude::House& h = *s.model.house;
    // Wall 1 is read from storey 0 whichever storey is active, so both passes start from the same
    // basis.
    const detail::Basis ground = *gebaeude::wall_figures(*gebaeude::model_storey_items(s.model, s.items, 0), 1);
    const detail::Spec model = detail::lookup_detail_record(s.model, ground);
    detail::Spec draft = model;
    draft.screed += 5;
    // The shift depends on the active storey, not on the element's. With storey 1 active, 5 more
    // of screed raises even the ground wall's level by 5; with storey 0 active, wall 101 on the
    // upper storey stays where it is.
    const float moved = active != 0 ? 5.0f : 0.0f;
    // Elevations are multiplied by 1000 to match the unit of the returned height and of the
    // build-up.
    const float upper = float(bezug::storey_elevation(h, 1) * 1000), lower = float(bezug::storey_elevation(h, 0) * 1000);
    detail::Basis b = ground;
    EXPECT_NEAR(*detail_reference_height(s, b, model, model), lower, 1e-3) << active;
    EXPECT_NEAR(*detail_reference_height(s, b, draft, model), lower + moved, 1e-3) << active;
    b.id = b.wall = 101;
    EXPECT_NEAR(*detail_reference_height(s, b, draft, model), upper + moved, 1e-3) << active;
    // No storey holds 999, so the level falls back to the active storey's.
    b.id = b.wall = 999;
    EXPECT_NEAR(*detail_reference_height(s, b, model, model), active ? upper : lower, 1e-3) << active;
  }
  // Without a project there is no house to measure from, and the result is empty instead of zero,
  // which would be a valid height.
  app::EditorState empty;
  EXPECT_FALSE(detail_reference_height(empty, detail::Basis{}, detail::Spec{}, detail::Spec{}));
}

}  // namespace
}  // namespace ortval::studio_fenster
