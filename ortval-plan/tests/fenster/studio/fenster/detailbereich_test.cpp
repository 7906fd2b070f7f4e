// The detail workspace in the plan's area: its four panels and their sizes, the editor closing in the same
// frame its element goes, the assistant bar's dictation, and the type panel's save of a wall-type order that
// the detail editor handed over. The detail orders panel on the editor's orders: the queue it reads, its
// requests, the side panels that show it, and a stored detail proposal.
#include "ortval-plan/src/fenster/studio/fenster/detailbereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/ausgabebereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/detailauftraege.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <unistd.h>
#include <cfloat>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/jobs.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/drawing_pane.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/review.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/panel.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/detail/ui/base_drawing.hpp"
#include "ortval-plan/src/modell/detail/ui/pane.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/app/work_state.hpp"
#include "ortval-plan/src/zustand/ebenen/gebaeude/building.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/dictation.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

struct Editor {
  plattform::testing::HeadlessWindow gui;
  Shell shell;  // the editor's windows, ended before the window's context
  std::unique_ptr<app::EditorState> state = studio::new_editor_state(gui.context());
  explicit Editor(float width = 1440) : gui(ImVec2(int(width), 900)) {
    auto h = fixtures::house_of(2);
    app::install_project(*state, h.working, std::move(h.model), "Hof");
    step(2);
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      gui.bare([&] { studio::run_editor_frame(*state, shell.parts(), shell.calls); });
    }
  }
  void open_detail(std::uint32_t id) {
    state->project_view.detail_focus.open = true;
    state->project_view.detail_focus.id = id;
    state->project_view.detail_focus.junction = 3;
    step(2);
  }
};

const ImGuiWindow* drawn(const char* name) {
  const ImGuiWindow* w = ImGui::FindWindowByName(name);
  return w && w->Active ? w : nullptr;
}

// A window drawn this frame below `parent` whose name holds `child`.
bool child_of(std::string_view parent, std::string_view child) {
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    const std::string_view name = w->Name;
    if (w->Active && name.starts_with(parent) && name.find(child) != std::string_view::npos) return true;
  }
  return false;
}

TEST(DetailWorkspace, SidePanelWidthFollowsTheUsableWidth) {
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

// The plan workspace's two bottom bars keep inner margins at their sides only: 16 points for the hint bar,
// 18 for the assistant bar above it.
TEST(PlanWorkspace, BottomBarsHaveInnerMarginsAtTheSidesOnly) {
  Editor e;
  const ImGuiWindow *hint = drawn("##statuszeile"), *order = drawn("##auftragsleiste");
  ASSERT_TRUE(hint && order);
  EXPECT_FLOAT_EQ(hint->WindowPadding.x, 16);
  EXPECT_FLOAT_EQ(hint->WindowPadding.y, 0);
  EXPECT_FLOAT_EQ(order->WindowPadding.x, 18);
  EXPECT_FLOAT_EQ(order->WindowPadding.y, 0);
}

TEST(DetailWorkspace, DeletedElementClosesTheEditorInTheSameFrame) {
  Editor e;
  e.open_detail(2);
  ASSERT_TRUE(drawn("##detail-zeichnung"));
  std::erase_if(e.state->document.items, [](const app::Item& i) { return i.id == 2; });
  e.step();
  EXPECT_FALSE(e.state->project_view.detail_focus.open);
  EXPECT_FALSE(drawn("##detail-kopf"));
  EXPECT_FALSE(drawn("##detail-zeichnung"));
}

// Pos1 sets the detail drawing back to its whole view; the plan's fit, Entf and F8 wait for the plan.
TEST(DetailWorkspace, PosOneResetsTheDrawingAndThePlanKeysWait) {
  Editor e;
  e.open_detail(1);
  ASSERT_TRUE(e.shell.project->held.detail);
  detail_ui::DetailWork& work = *e.shell.project->held.detail;
  work.pane.view = {2.5f, 30, -20};
  e.state->project_view.selection.item = 1;
  const app::Items before = e.state->document.items;
  const bool ortho = e.state->view.ortho_enabled;
  for (ImGuiKey key : {ImGuiKey_Home, ImGuiKey_Delete}) {
    e.gui.hold_key(key);
    e.step();
    e.gui.hold_key(key, false);
    e.step();
  }
  e.gui.io().KeysDown[plattform::fenster::key_f8] = true;
  e.step();
  e.gui.io().KeysDown[plattform::fenster::key_f8] = false;
  e.step();
  EXPECT_EQ(work.pane.view.zoom, 1.0f);
  EXPECT_EQ(work.pane.view.pan_x, 0.0f);
  EXPECT_EQ(work.pane.view.pan_y, 0.0f);
  EXPECT_FALSE(e.state->view.fit_pending);
  EXPECT_EQ(e.state->document.items, before);
  EXPECT_EQ(e.state->view.ortho_enabled, ortho);
  EXPECT_TRUE(e.state->project_view.detail_focus.open);

  // Escape closes the editor, and a tool key of the same frame still switches the tool.
  e.state->project_view.selection = {};
  e.gui.hold_key(ImGuiKey_Escape);
  e.gui.io().KeysDown['W'] = true;
  e.step();
  e.gui.hold_key(ImGuiKey_Escape, false);
  e.gui.io().KeysDown['W'] = false;
  e.step();
  EXPECT_FALSE(e.state->project_view.detail_focus.open);
  EXPECT_EQ(e.state->view.tool, std::uint8_t(gebaeude::Kind::wall));
}

// While a value is dragged or its typing popup is open, the editor's keys wait: Escape, Pos1 and a tool key
// leave the editor, its drawing and the tool as they are.
TEST(DetailWorkspace, AValueEditInTheDrawingHoldsTheEditorKeys) {
  using Pane = detail_ui::DetailPaneState;
  const std::pair<const char*, void (*)(Pane&)> edits[] = {
      {"value drag",
       [](Pane& p) {
         p.drag = Pane::Drag{1, 120};
       }},
      {"typing popup",
       [](Pane& p) {
         p.popup = Pane::Popup{"120", 1, {400, 300}, false, false};
       }},
  };
  for (const auto& [name, start_edit] : edits) {
    SCOPED_TRACE(name);
    Editor e;
    e.open_detail(1);
    ASSERT_TRUE(e.shell.project->held.detail);
    detail_ui::DetailWork& work = *e.shell.project->held.detail;
    work.pane.view = {2.5f, 30, -20};
    start_edit(work.pane);
    for (ImGuiKey key : {ImGuiKey_Home, ImGuiKey_Escape}) {
      e.gui.hold_key(key);
      e.gui.io().KeysDown['W'] = true;
      e.step();
      e.gui.hold_key(key, false);
      e.gui.io().KeysDown['W'] = false;
      e.step();
      EXPECT_TRUE(e.state->project_view.detail_focus.open) << key;
      EXPECT_EQ(e.state->view.tool, app::EditorTool::Select) << key;
      EXPECT_EQ(work.pane.view.zoom, 2.5f) << key;
      // The popup takes Escape itself; the drag stays until the button is let go.
      if (!work.pane.drag && !work.pane.popup) break;
    }
  }
}

// The central panel holds the construction drawing: a dimension clicked there and typed over becomes the
// element's hand edit.
TEST(DetailWorkspace, CentralPanelTakesTypedDimensions) {
  Editor e;
  e.open_detail(1);
  const ImGuiWindow* panel = drawn("##detail-zeichnung");
  ASSERT_TRUE(panel);
  ASSERT_TRUE(e.shell.project->held.detail);
  detail_ui::DetailWork& work = *e.shell.project->held.detail;
  const detail_ui::PaneRect& pane = work.pane.last_pane;
  EXPECT_GE(pane.x0, panel->Pos.x);
  EXPECT_LE(pane.x1, panel->Pos.x + panel->Size.x) << "the drawing stays inside the central panel";
  // The insulation's dimension as the pane lays it out (its smallest box, half a pixel in).
  const detail::Basis target = *gebaeude::wall_figures(e.state->document.items, 1);
  const detail::Spec before = detail::lookup_detail_record(e.state->document.model, target);
  detail_ui::DetailPicture picture;
  detail_ui::draw_base_detail(picture, 3, before, target);
  detail_ui::DetailView view = work.pane.view;
  std::optional<detail_ui::PaneRect> box;
  for (const auto& b : detail::detail_pane_hit_boxes(picture, detail_ui::detail_drawing_rect(view, pane)))
    if (b.field == 1 && (!box || b.box.width() * b.box.height() < box->width() * box->height())) box = b.box;
  ASSERT_TRUE(box);
  const ImVec2 at{std::floor((box->x0 + box->x1) / 2) + 0.5f, std::floor((box->y0 + box->y1) / 2) + 0.5f};
  for (bool down : {false, true, false}) {
    e.gui.pointer(at, down);
    e.step();
  }
  ASSERT_TRUE(work.pane.popup);
  e.step(2);
  ImGui::GetIO().AddInputCharactersUTF8("212,5");
  e.step();
  e.gui.hold_key(ImGuiKey_Enter);
  e.step();
  e.gui.hold_key(ImGuiKey_Enter, false);
  e.step();
  ASSERT_TRUE(work.orders.contains(1));
  EXPECT_FLOAT_EQ(work.orders.at(1).spec.insulation, 212.5f);
  EXPECT_TRUE(work.orders.at(1).edited);
}

TEST(DetailWorkspace, RemovingTheTopStoreyDropsTheReviewsOfItsElements) {
  // Reviews of the ground storey's wall 2 and the top storey's wall 102; with none left afterwards the
  // workshop kept hidden for them goes too.
  const struct {
    std::vector<std::uint32_t> reviews;
    bool workshop_kept;
  } cases[] = {{{2, 102}, true}, {{102}, false}};
  for (const auto& c : cases) {
    Editor e;
    HeldWindows& w = e.shell.project->held;
    w.detail.emplace();
    for (std::uint32_t id : c.reviews) w.detail->orders[id].source.basis.id = id;
    w.detail->attempts[102] = 1;
    w.window_details = std::make_unique<WindowDetailsWindow>();
    w.window_details->shown = false;

    ASSERT_TRUE(ebenen::confirm_storey_removal(*e.state, e.shell.calls));
    ASSERT_EQ(e.state->document.model.house->levels.size(), 1u);
    EXPECT_EQ(w.detail->orders.contains(2), c.reviews.size() == 2);
    EXPECT_FALSE(w.detail->orders.contains(102));
    EXPECT_FALSE(w.detail->attempts.contains(102));
    EXPECT_EQ(bool(w.window_details), c.workshop_kept);
  }
}

TEST(DetailWorkspace, DictationFillsTheOrderTextOrReportsItsFailure) {
  Editor e;
  app::EditorState& s = *e.state;
  DetailWorkspace w;
  take_detail_dictation(s, w);  // not listening: nothing is taken
  s.session.dictation = fixtures::ended_dictation(std::string("Fensterbank mit 50 mm Überstand"));
  take_detail_dictation(s, w);
  EXPECT_TRUE(s.session.dictation) << "another window's dictation stays where it is";
  w.listening = true;
  take_detail_dictation(s, w);
  EXPECT_EQ(w.strip.order_text, "Fensterbank mit 50 mm Überstand");
  EXPECT_FALSE(w.listening);
  EXPECT_FALSE(s.session.dictation);

  w.listening = true;
  fixtures::TestDictation dictation{s.session};
  take_detail_dictation(s, w);
  EXPECT_TRUE(w.listening) << "still listening";
  dictation.end(grundlage::fail("Kein Mikrofon gefunden."));
  take_detail_dictation(s, w);
  EXPECT_FALSE(w.listening);
  EXPECT_EQ(w.strip.order_text, "Fensterbank mit 50 mm Überstand") << "a failure keeps the text";
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Kein Mikrofon gefunden.");
}

TEST(DetailWorkspace, TypePanelSavesTheHandedOverWallOrderAndForgetsIt) {
  Editor e;
  app::EditorState& s = *e.state;
  HeldWindows& held = e.shell.project->held;
  if (!held.detail) held.detail.emplace();
  detail_ui::DetailWork& work = *held.detail;
  const detail::Basis wall = *gebaeude::wall_figures(s.document.items, 1);
  detail::Spec spec = detail::lookup_detail_record(s.document.model, wall);
  spec.insulation += 20;
  detail_ui::store_hand_edit(work, s.document.model, wall, spec);
  ASSERT_EQ(detail::open_wall_type_review(work, s, 1), std::nullopt);
  ASSERT_TRUE(work.prepared_drafts.contains(1));

  // The wall moved on since the review: the save is refused and the order kept.
  for (app::Item& it : s.document.items)
    if (it.id == 1) it.thick += 0.01;
  EXPECT_FALSE(typen::fenster::save_type_draft(s, e.shell.hooks.wall_type_order_save()));
  EXPECT_TRUE(work.prepared_drafts.contains(1));
  ASSERT_TRUE(s.project_view.type_draft && *s.project_view.type_draft);
  EXPECT_EQ((*s.project_view.type_draft)->message,
            "Der Auftrag oder der Bezug zur Ausgangswand hat sich geändert. Zum Detail zurückkehren.");
  for (app::Item& it : s.document.items)
    if (it.id == 1) it.thick -= 0.01;

  const std::size_t steps = s.document.history.undo.size();
  ASSERT_TRUE(typen::fenster::save_type_draft(s, e.shell.hooks.wall_type_order_save()))
      << (*s.project_view.type_draft)->message.value_or("");
  EXPECT_EQ(s.document.history.undo.size(), steps + 1) << "one undoable step";
  EXPECT_FALSE(s.project_view.type_draft && *s.project_view.type_draft)
      << "the order's draft closes with the save";
  EXPECT_FALSE(work.prepared_drafts.contains(1));
  EXPECT_FALSE(work.orders.contains(1)) << "the wall's orders are forgotten";
  EXPECT_EQ(s.project_view.selection.item, 1u) << "the wall is focused in the plan";
}

TEST(DetailWorkspace, StripReadingsAndTheReviewOfWaitingDrafts) {
  Editor e;
  app::EditorState& s = *e.state;
  detail_ui::DetailWork work;
  detail::DetailOrderRun run;
  EXPECT_FALSE(open_detail_review(s, e.shell.calls, work)) << "nothing waits";
  for (std::uint32_t id : {2u, 3u, 4u}) {
    work.orders[id] =
        detail_ui::make_detail_order(s.document.model, *gebaeude::wall_figures(s.document.items, id));
    work.orders[id].status = id == 3 ? detail::OrderStatus::edited : detail::OrderStatus::ready;
  }
  auto readings = detail_strip_readings(s.document, work, run);
  EXPECT_EQ(readings.waiting, 2u);
  EXPECT_FALSE(readings.running);

  grundlage::testing::Release release;  // the order runs until the test ends
  const auto started = std::chrono::steady_clock::now() - std::chrono::seconds(12);
  run.running = detail::RunningDetailOrder{
      4, work.orders.at(4), grundlage::testing::held_job(release, detail::DetailOrderOutcome()), started, 1};
  readings = detail_strip_readings(s.document, work, run);
  ASSERT_TRUE(readings.running);
  EXPECT_EQ(ebenen::stempel::running_order_label(*readings.running, started + std::chrono::seconds(12)),
            gebaeude::storey_label(s.document.model, 0) + "    ·    Wand 04    ·    12 s");

  ASSERT_TRUE(open_detail_review(s, e.shell.calls, work));
  EXPECT_TRUE(s.project_view.detail_focus.open);
  EXPECT_EQ(s.project_view.detail_focus.id, 2u) << "the first waiting draft";
  EXPECT_EQ(work.tab, 1) << "its review";
}

// Presses the labelled button of a window, drawn under `pushed_id` when given: the pointer sweeps along the
// window's middle row, then rows below and above it, until the toolkit reports the button under it. False
// when it is not found.
bool press(Editor& e, const char* window, const char* label, std::optional<int> pushed_id = std::nullopt) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImGuiWindow* w = drawn(window);
  if (!w) return false;
  ImGuiID seed = w->ID;
  if (pushed_id) seed = ImHashData(&*pushed_id, sizeof(int), seed);
  const ImGuiID button = ImHashStr(label, 0, seed);
  ImGuiIO& io = ImGui::GetIO();
  for (float row : {0.5f, 0.65f, 0.8f, 0.35f, 0.2f})
    for (float x = 0; x < w->Size.x; x += 8) {
      io.MousePos = ImVec2(w->Pos.x + x, w->Pos.y + w->Size.y * row);
      e.step();
      if (g.HoveredIdPreviousFrame != button) continue;
      io.MouseDown[0] = true;
      e.step();
      io.MouseDown[0] = false;
      e.step();
      io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
      e.step();  // the frame that shows what the click did
      return true;
    }
  return false;
}

// The name of the content window of a workspace panel.
std::string content_of(std::string_view panel) {
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    const std::string_view name = w->Name;
    if (w->Active && name.starts_with(panel) && name.substr(panel.size()).starts_with("/##inhalt"))
      return w->Name;
  }
  return {};
}

// The kind tiles of the top bar: a click shows that junction from a fresh view with its preset view value,
// dropping a correction under way and its pending text.
TEST(DetailWorkspace, KindTileShowsTheJunctionFromAFreshView) {
  Editor e;
  app::DetailFocus& f = e.state->project_view.detail_focus;
  e.open_detail(1);  // a wall on the lowest storey: "Sockel", and "Deckenrand" once another storey is active
  struct Click {
    const char* chip;
    std::uint8_t junction, preset;
  };
  // The tile of the kind already shown resets the view all the same.
  for (const Click& c : {Click{"Sockel", 3, 16}}) {
    SCOPED_TRACE(c.chip);
    f.zoom = 2.5f;
    f.scroll = 40;
    f.pending_text = "alt";
    f.correction_pending = true;
    ASSERT_TRUE(press(e, content_of("##detail-kopf").c_str(), "##schnittart", c.junction));
    EXPECT_EQ(f.junction, c.junction);
    EXPECT_EQ(f.preset, c.preset);
    EXPECT_EQ(f.zoom, 1.0f);
    EXPECT_EQ(f.scroll, 0);
    EXPECT_FALSE(f.pending_text);
    EXPECT_FALSE(f.correction_pending);
    ASSERT_TRUE(e.shell.project->held.detail);
    EXPECT_EQ(e.shell.project->held.detail->junction, c.junction) << "the drawing pane follows";
  }
  EXPECT_FALSE(press(e, content_of("##detail-kopf").c_str(), "##schnittart", 4))
      << "a wall of the lowest storey offers no slab edge";
}

// In the building model the strip sits between the plan and the order bar and reads the held detail orders:
// "Änderungen prüfen" opens the waiting draft's review; with an order running, "Im Grundriss weiter" leaves
// the model view, and the strip goes with it.
TEST(DetailWorkspace, AssistantStripOfTheBuildingModel) {
  Editor e;
  app::EditorState& s = *e.state;
  EXPECT_FALSE(drawn("##detail-ki-leiste")) << "the floor plan has no strip";
  HeldWindows& held = e.shell.project->held;
  if (!held.detail) held.detail.emplace();
  detail_ui::DetailWork& work = *held.detail;
  work.orders[2] =
      detail_ui::make_detail_order(s.document.model, *gebaeude::wall_figures(s.document.items, 2));
  work.orders[2].status = detail::OrderStatus::ready;
  s.view.three_d_mode = true;
  e.step(2);
  const ImGuiWindow *strip = drawn("##detail-ki-leiste"), *plan = drawn("##grundriss"),
                    *bar = drawn("##auftragsleiste");
  ASSERT_TRUE(strip && plan && bar);
  EXPECT_EQ(strip->Size.y, studio::detail_strip_height);
  EXPECT_EQ(plan->Pos.y + plan->Size.y, strip->Pos.y);
  EXPECT_EQ(strip->Pos.y + strip->Size.y, bar->Pos.y);
  EXPECT_EQ(strip->Size.x, plan->Size.x);

  ASSERT_TRUE(press(e, "##detail-ki-leiste", "Änderungen prüfen"));
  EXPECT_TRUE(s.project_view.detail_focus.open);
  EXPECT_EQ(s.project_view.detail_focus.id, 2u);
  EXPECT_EQ(work.tab, 1) << "the draft's review";
  EXPECT_FALSE(drawn("##detail-ki-leiste")) << "the detail workspace has its own assistant bar";

  s.project_view.detail_focus.open = false;
  s.view.three_d_mode = true;
  work.orders.clear();
  grundlage::testing::Release release;  // the order runs until the test ends
  held.detail_run.running = detail::RunningDetailOrder{
      3,
      detail_ui::make_detail_order(s.document.model, *gebaeude::wall_figures(s.document.items, 3)),
      grundlage::testing::held_job(release, detail::DetailOrderOutcome()),
      std::chrono::steady_clock::now(),
      1};
  s.session.jobs.detail_order_running = true;
  e.step(2);
  ASSERT_TRUE(drawn("##detail-ki-leiste"));
  ASSERT_TRUE(press(e, "##detail-ki-leiste", "Im Grundriss weiter"));
  EXPECT_FALSE(s.view.three_d_mode);
  EXPECT_TRUE(held.detail_run.running) << "the order keeps running";
  EXPECT_FALSE(drawn("##detail-ki-leiste"));
  EXPECT_EQ(drawn("##grundriss")->Pos.y + drawn("##grundriss")->Size.y, drawn("##auftragsleiste")->Pos.y);
  held.detail_run.running.reset();
  s.session.jobs.detail_order_running = false;
}

// The drawing's floor level: the elevation of the element's storey (the active one for an unknown element);
// above the ground storey a draft's floor build-up moves it by its difference to the model's.
TEST(DetailWorkspace, DrawingLevelFollowsTheStoreyAndTheDraftsFloor) {
  for (std::size_t active : {0u, 1u}) {
    app::EditorState s;
    auto f = fixtures::house_of(2, active);
    app::install_project(s, f.working, std::move(f.model), "Hof");
    const gebaeude::House& h = *s.document.model.house;
    const detail::Basis ground =
        *gebaeude::wall_figures(*gebaeude::model_storey_items(s.document.model, s.document.items, 0), 1);
    const detail::Spec model = detail::lookup_detail_record(s.document.model, ground);
    detail::Spec draft = model;
    draft.screed += 5;
    const float moved = active != 0 ? 5.0f : 0.0f;
    const float upper = float(bezug::storey_elevation(h, 1) * 1000),
                lower = float(bezug::storey_elevation(h, 0) * 1000);
    detail::Basis b = ground;
    EXPECT_NEAR(*detail_reference_height(s.document, b, model, model), lower, 1e-3) << active;
    EXPECT_NEAR(*detail_reference_height(s.document, b, draft, model), lower + moved, 1e-3) << active;
    b.id = b.wall = 101;
    EXPECT_NEAR(*detail_reference_height(s.document, b, draft, model), upper + moved, 1e-3) << active;
    b.id = b.wall = 999;
    EXPECT_NEAR(*detail_reference_height(s.document, b, model, model), active ? upper : lower, 1e-3)
        << active;
  }
  app::EditorState empty;
  EXPECT_FALSE(detail_reference_height(empty.document, detail::Basis{}, detail::Spec{}, detail::Spec{}));
}

// A draft of each kind on the two storeys' walls: the panel's queue sorts them into prepared orders and
// results, keeps the running one apart, and names each row's state.
struct OrdersFixture {
  Editor e;
  app::EditorState& s = *e.state;
  HeldWindows& held = e.shell.project->held;
  detail_ui::DetailWork& work = held.detail ? *held.detail : held.detail.emplace();
  detail::DetailOrderRun& run = held.detail_run;
  grundlage::testing::Release release;  // the running order's job ends with the fixture

  OrdersFixture() {
    const auto draft =
        [&](std::uint32_t id, detail::OrderStatus status, bool ai, bool edited, std::string error = {}) {
          const auto figures =
              gebaeude::wall_figures(detail::component_items(s.document.model, s.document.items, id), id);
          detail_ui::DetailOrder o = detail_ui::make_detail_order(s.document.model, *figures);
          o.status = status, o.ai = ai, o.edited = edited, o.error = std::move(error);
          work.orders[id] = o;
        };
    using detail::OrderStatus;
    draft(1, OrderStatus::waiting, false, false);
    draft(2, OrderStatus::ready, true, false);
    work.orders[2].group = 3;
    draft(3, OrderStatus::edited, true, true);
    draft(4, OrderStatus::cancelled, false, false, "Auftrag abgebrochen. Zum Fortsetzen bitte neu starten.");
    draft(101, OrderStatus::edited, false, true);
    draft(102, OrderStatus::failed, true, false, "Lokale KI nicht erreichbar.");
    draft(103, OrderStatus::ready, true, false);
    work.orders[103].source.basis.thickness += 10;  // made for a thinner wall
    draft(104, OrderStatus::running, false, false);
    // The running order's record travels with it; it has no draft of its own.
    run.running =
        detail::RunningDetailOrder{104,
                                   work.orders.at(104),
                                   grundlage::testing::held_job(release, detail::DetailOrderOutcome()),
                                   std::chrono::steady_clock::now(),
                                   1};
    work.orders.erase(104);
    work.running = 104;
    s.session.jobs.detail_order_running = true;
    s.project_view.detail_orders.queue = {1, 9};
  }
};

TEST(DetailOrdersPanelWiring, QueueOfTheEditorsOrdersAndTheRowsStates) {
  OrdersFixture f;
  detail::auftrag::DetailOrderQueue q = detail_order_queue(f.s, f.work, f.run);
  EXPECT_EQ(q.queue, (std::deque<std::uint32_t>{1, 9}));
  EXPECT_EQ(q.prepared.size(), 1u);
  EXPECT_TRUE(q.prepared.contains(1));
  EXPECT_EQ(q.results.size(), 6u);
  EXPECT_FALSE(q.results.contains(104)) << "the running order's draft is no result";
  ASSERT_TRUE(q.running);
  EXPECT_EQ(q.running->item, 104u);
  EXPECT_EQ(q.running->host, 104u);
  EXPECT_EQ(q.order_info.at(2).group, 3u);
  const std::pair<std::uint32_t, const char*> words[] = {
      {1, "Wartet"},
      {9, "Wartet"},
      {2, "Zur Prüfung"},
      {3, "Korrigiert"},
      {4, "Abgebrochen"},
      {101, "Manuell"},
      {102, "Fehler"},
      {103, "Konflikt"},
      {104, "Läuft"},
  };
  for (auto [item, word] : words) EXPECT_EQ(detail::auftrag::detail_order_status_word(q, item), word) << item;
  f.s.project_view.detail_orders.paused = true;
  q = detail_order_queue(f.s, f.work, f.run);
  EXPECT_EQ(detail::auftrag::detail_order_status_word(q, 9), "Pausiert");
  EXPECT_TRUE(
      detail::auftrag::detail_toggle_caption(q, detail::auftrag::Clock::now()).starts_with("KI  ·  "));
  // A result lists where its proposal differs from the stored build-up; an unchanged one lists nothing.
  f.work.orders.at(2).spec.wood = !f.work.orders.at(2).source.was.wood;
  q = detail_order_queue(f.s, f.work, f.run);
  EXPECT_EQ(q.results.at(2).lines.size(), 1u);
  EXPECT_TRUE(q.results.at(3).lines.empty());
}

TEST(DetailOrdersPanelWiring, RequestsActOnTheEditorsOrders) {
  {
    OrdersFixture f;  // discarding the running order stops it and leaves no draft behind
    detail::auftrag::DetailPanelRequests r;
    r.discard = 104;
    handle_detail_panel_requests(
        f.s, f.e.shell.parts(), f.work, f.run, detail_order_queue(f.s, f.work, f.run), r);
    EXPECT_FALSE(f.run.running);
    EXPECT_FALSE(f.s.session.jobs.detail_order_running);
    EXPECT_FALSE(f.work.orders.contains(104));
    EXPECT_TRUE(f.work.orders.contains(2));
  }
  {
    OrdersFixture
        f;  // collaboration off keeps the prepared order's item and switches automatic detailing off
    f.s.project_view.detail_orders.enabled = true;
    detail::auftrag::DetailOrderQueue q = detail_order_queue(f.s, f.work, f.run);
    q.collaborate = false;
    detail::auftrag::prune_queue_after_collaboration(q);
    handle_detail_panel_requests(f.s, f.e.shell.parts(), f.work, f.run, q, {});
    EXPECT_EQ(f.s.project_view.detail_orders.queue, (std::deque<std::uint32_t>{1}));
    EXPECT_FALSE(f.s.project_view.detail_orders.enabled);
    EXPECT_TRUE(f.work.orders.contains(1));
  }
  {
    OrdersFixture f;  // cancel, a row's focus and the way back to the properties
    f.s.view.views.detail_orders_view = true;
    detail::auftrag::DetailPanelRequests r;
    r.cancel_running = r.close_panel = true;
    r.focus = 2;
    handle_detail_panel_requests(
        f.s, f.e.shell.parts(), f.work, f.run, detail_order_queue(f.s, f.work, f.run), r);
    EXPECT_FALSE(f.run.running);
    EXPECT_EQ(f.work.orders.at(104).error, "Auftrag abgebrochen. Zum Fortsetzen bitte neu starten.");
    EXPECT_EQ(f.s.project_view.detail_orders.selected, 2u);
    EXPECT_FALSE(f.s.view.views.detail_orders_view);
  }
}

// The detail orders panel takes the place of the plan's tool palette and of the section's properties while it
// is switched on; otherwise the section's properties scroll in their own area.
TEST(DetailOrdersPanelWiring, SidePanelsShowThePanelWhileItIsOn) {
  Editor e;
  app::EditorState& s = *e.state;
  e.shell.window->shell.right_panel_setting = 1;
  e.step(2);
  EXPECT_FALSE(child_of("##seitenleiste", "detailauftraege-liste"));
  s.view.views.detail_orders_view = true;
  e.step(2);
  EXPECT_TRUE(child_of("##seitenleiste", "detailauftraege-liste"));
  s.view.views.section_view = true;
  e.step(2);
  EXPECT_TRUE(child_of("##schnitt-seite", "detailauftraege-liste"));
  s.view.views.detail_orders_view = false;
  e.step(2);
  EXPECT_FALSE(child_of("##schnitt-seite", "detailauftraege-liste"));
  EXPECT_TRUE(child_of("##schnitt-seite", detail::auftrag::section_properties_scroll_id));
}

// A window drawn this frame whose name starts with `prefix` and has no further child level after it.
const ImGuiWindow* window_named(std::string_view prefix) {
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    const std::string_view name = w->Name;
    if (w->Active && name.starts_with(prefix) && name.find('/', prefix.size()) == std::string_view::npos)
      return w;
  }
  return nullptr;
}

// The section and detail workspaces carry the detail-orders button in their heading row, at its right end
// beside redo and undo; it shows and hides the orders in the side panel, which no longer has one of its own.
TEST(DetailOrdersPanelWiring, HeadingRowsHoldTheDetailOrdersButton) {
  struct Workspace {
    const char* heading;  // the window the heading row is drawn in
    const char* side;
    void (*open)(Editor&);
  };
  const Workspace spaces[] = {
      {"##schnitt", "##schnitt-seite", [](Editor& e) { e.state->view.views.section_view = true; }},
      {"##detail-kopf/##inhalt_", "##detail-seite/##inhalt_", [](Editor& e) { e.open_detail(1); }},
  };
  const auto button_in = [](const ImGuiWindow* w) {
    return ImHashStr("##toolaiDetailaufträge", 0, ImHashStr("ki-detailauftraege", 0, w->ID));
  };
  for (const Workspace& w : spaces) {
    Editor e;
    w.open(e);
    e.step(2);
    const auto click = [&](const char* window) {
      const ImGuiWindow* host = window_named(window);
      ASSERT_TRUE(host) << window;
      const ImGuiID id = button_in(host);
      e.gui.bare([&] {
        ImGui::ActivateItem(id);
        studio::run_editor_frame(*e.state, e.shell.parts(), e.shell.calls);
      });
      e.step(2);
    };
    click(w.side);
    EXPECT_FALSE(e.state->view.views.detail_orders_view) << w.side;
    click(w.heading);
    EXPECT_TRUE(e.state->view.views.detail_orders_view) << w.heading;
    EXPECT_TRUE(child_of(w.side, "detailauftraege-liste")) << w.side;
  }
}

// The queue's two buttons in the section's side panel act on the editor's queue at once: pausing twice keeps
// the queue and drops the pick; "Liste leeren" takes the queue with its prepared order and lifts the pause,
// while the drafts under review and the running order stay.
TEST(DetailOrdersPanelWiring, QueueButtonsActOnTheEditorsQueue) {
  OrdersFixture f;
  f.s.view.views.section_view = true;
  f.s.view.views.detail_orders_view = true;
  f.e.step(2);
  const auto click = [&](const char* label) {
    const ImGuiWindow* side = window_named("##schnitt-seite");
    ASSERT_TRUE(side);
    f.e.gui.bare([&] {
      ImGui::ActivateItem(ImHashStr(label, 0, side->ID));
      studio::run_editor_frame(f.s, f.e.shell.parts(), f.e.shell.calls);
    });
    f.e.step(2);
  };
  f.s.project_view.detail_orders.selected = 9;
  click("Pausieren");
  EXPECT_TRUE(f.s.project_view.detail_orders.paused);
  EXPECT_FALSE(f.s.project_view.detail_orders.selected);
  f.s.project_view.detail_orders.selected = 9;
  click("Warteliste starten");
  EXPECT_FALSE(f.s.project_view.detail_orders.paused);
  EXPECT_FALSE(f.s.project_view.detail_orders.selected);
  EXPECT_EQ(f.s.project_view.detail_orders.queue, (std::deque<std::uint32_t>{1, 9}));
  click("Pausieren");
  click("Liste leeren");
  EXPECT_TRUE(f.s.project_view.detail_orders.queue.empty());
  EXPECT_FALSE(f.s.project_view.detail_orders.paused);
  EXPECT_FALSE(f.work.orders.contains(1)) << "the queue's prepared order goes with it";
  EXPECT_TRUE(f.work.orders.contains(2)) << "a draft under review stays";
  EXPECT_TRUE(f.run.running) << "the running order is untouched";
}

// The storey panel and the detail editor's side panel give their body up to the detail orders panel while it
// is on, and show it again once it is off.
TEST(DetailOrdersPanelWiring, StoreyAndDetailPanelsShowThePanelWhileItIsOn) {
  struct Host {
    const char* window;
    const char* body;  // a child window of the host's own body
    void (*open)(Editor&);
  };
  const Host hosts[] = {
      {"##geschosse",
       "##geschoss-",
       [](Editor& e) { e.state->project_view.dialogs.storey_panel_open = true; }},
      {"##detail-seite", "##detailinhalt-", [](Editor& e) { e.open_detail(1); }},
  };
  for (const Host& h : hosts) {
    Editor e;
    h.open(e);
    e.step(2);
    ASSERT_TRUE(drawn(h.window)) << h.window;
    EXPECT_FALSE(child_of(h.window, "detailauftraege-liste")) << h.window;
    EXPECT_TRUE(child_of(h.window, h.body)) << h.window;
    e.state->view.views.detail_orders_view = true;
    e.step(2);
    EXPECT_TRUE(child_of(h.window, "detailauftraege-liste")) << h.window;
    EXPECT_FALSE(child_of(h.window, h.body)) << h.window;
    e.state->view.views.detail_orders_view = false;
    e.step(2);
    EXPECT_TRUE(child_of(h.window, h.body)) << h.window;
  }
}

// Storing a component's values: the component leaves the queue, its running order stops, the values replace
// an earlier proposal while the assistant's answer stays beside them, and the model is not changed.
TEST(DetailOrdersPanelWiring, StoredDetailProposal) {
  OrdersFixture f;
  const projekt::Book before = f.s.document.model;
  const detail::Basis wall2 = *gebaeude::wall_figures(f.s.document.items, 2);
  const detail::Spec answer = f.work.orders.at(2).spec;
  f.s.project_view.detail_orders.queue.push_back(2);
  for (float impact : {45.0f, 50.0f}) {
    detail::Spec values = answer;
    values.impact = impact;
    store_detail_proposal(f.s, f.held, wall2, values);
    const detail_ui::DetailOrder& o = f.work.orders.at(2);
    EXPECT_EQ(o.spec.impact, impact);
    ASSERT_TRUE(o.suggested);
    EXPECT_EQ(*o.suggested, answer) << "the assistant's answer, not the first correction";
    EXPECT_TRUE(o.ai && o.edited);
    EXPECT_EQ(
        std::count(
            f.s.project_view.detail_orders.queue.begin(), f.s.project_view.detail_orders.queue.end(), 2),
        0);
  }
  const detail::Basis wall104 =
      *gebaeude::wall_figures(detail::component_items(f.s.document.model, f.s.document.items, 104), 104);
  detail::Spec values = f.run.running->order.spec;
  values.screed = 60;
  store_detail_proposal(f.s, f.held, wall104, values);
  EXPECT_FALSE(f.run.running) << "the running order stops";
  EXPECT_EQ(f.work.orders.at(104).spec.screed, 60);
  EXPECT_EQ(f.work.orders.at(104).error, "") << "no message of the stopped order on the stored values";
  EXPECT_TRUE(gebaeude::models_equal(f.s.document.model, before));
}

// The detail work of the work-state backup goes through its JSON form and comes back: drafts with their
// build-ups and sources, the queue with its prepared order and with an order made from the model, the
// running order as an interrupted draft, the queue paused until the user starts it.
TEST(DetailOrdersPanelWiring, DetailWorkOfTheBackupComesBackOnRestore) {
  OrdersFixture f;
  f.s.document.model.meta.uid = "ORTVAL-TEST-SICHERUNG";
  f.s.project_view.detail_orders.queue = {
      1, 4, 9, 101};  // 4 also has a draft; 9 is no wall; 101 is on the upper storey
  f.work.orders.erase(101);
  f.work.junctions.selected = {2, 9};
  f.s.project_view.detail_orders.selected = 101;  // picked in the list while the queue is paused
  const detail::auftraege::Snapshot collected = collect_detail_work(f.s, f.held);
  std::vector<std::pair<std::uint32_t, detail::OrderStatus>> jobs;
  for (const auto& e : collected.jobs) jobs.emplace_back(e.source.basis.id, e.status);
  using detail::OrderStatus;
  const std::vector<std::pair<std::uint32_t, OrderStatus>> expected = {{2, OrderStatus::ready},
                                                                       {3, OrderStatus::edited},
                                                                       {4, OrderStatus::cancelled},
                                                                       {102, OrderStatus::failed},
                                                                       {103, OrderStatus::ready},
                                                                       {104, OrderStatus::running},
                                                                       {1, OrderStatus::waiting},
                                                                       {101, OrderStatus::waiting}};
  EXPECT_EQ(jobs, expected);
  EXPECT_EQ(collected.selected.ids, (std::set<std::uint32_t>{2, 101}));

  detail::auftraege::Recovery written;
  written.tasks = collected;
  auto bytes = grundlage::json::write(written);
  ASSERT_TRUE(bytes);
  auto read = grundlage::json::read<detail::auftraege::Recovery>(*bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->tasks, collected);

  Editor fresh;  // the project restored beside the orders
  app::EditorState& s = *fresh.state;
  app::start_project_view(s.project_view);  // as the open leaves it
  s.document.items = f.s.document.items;
  s.document.model = f.s.document.model;
  restore_detail_orders(s, read->tasks);
  // A backup before the next frame's start keeps the restored work, not that of the windows still standing.
  const detail::auftraege::Snapshot before_start = fresh.shell.calls.collect_detail_work(s);
  start_project_part_over(fresh.shell, s.project_view);
  EXPECT_EQ(before_start, fresh.shell.calls.collect_detail_work(s));
  const detail_ui::DetailWork& work = *fresh.shell.project->held.detail;
  EXPECT_EQ(s.project_view.detail_orders.queue, (std::deque<std::uint32_t>{1, 101}));
  EXPECT_TRUE(s.project_view.detail_orders.paused);
  EXPECT_EQ(s.project_view.detail_orders.selected, 101u) << "the paused queue keeps its pick";
  EXPECT_EQ(work.orders.size(), 8u);
  EXPECT_EQ(work.orders.at(2), f.work.orders.at(2)) << "build-up, source and texts as they were";
  EXPECT_EQ(work.orders.at(104).status, OrderStatus::interrupted);
  EXPECT_EQ(work.orders.at(104).error,
            "Beim Beenden unterbrochen. Der Auftrag wurde nicht automatisch gestartet.");
  EXPECT_EQ(work.junctions.selected, (std::set<std::uint32_t>{2, 101}));

  Editor other;  // another project's work is not taken
  other.state->document.model.meta.uid = "anderes-projekt";
  restore_detail_orders(*other.state, read->tasks);
  EXPECT_TRUE(other.state->project_view.detail_orders.queue.empty());
}

// Another project opened: until the next frame's start the left project's windows still stand, and a backup
// in between carries none of their orders under the new project's name.
TEST(DetailOrdersPanelWiring, ABackupBeforeTheNextFrameTakesNoneOfTheLeftProjectsOrders) {
  OrdersFixture f;
  ASSERT_FALSE(f.e.shell.calls.collect_detail_work(f.s).jobs.empty());
  auto next = fixtures::house_of(1);
  app::install_project(f.s, next.working, std::move(next.model), "Anderes Haus");
  EXPECT_TRUE(f.e.shell.calls.collect_detail_work(f.s).jobs.empty());
  start_project_part_over(f.e.shell, f.s.project_view);
  EXPECT_TRUE(f.e.shell.calls.collect_detail_work(f.s).jobs.empty());
}

// A child editor with open detail work: one backup tick, then killed outright.
[[noreturn]] void back_up_detail_work_and_die(const std::filesystem::path& dir) {
  OrdersFixture f;
  f.s.document.model.meta.uid = "ORTVAL-TEST-ABSTURZ";
  f.s.project_view.detail_orders.queue = {1, 101};  // 101 waits without a prepared order
  f.work.orders.erase(101);
  f.s.document.items.front().thick = 0.42;
  app::claim_work_state_folder(f.s, dir);
  if (!f.s.session.work_state_store) std::_Exit(3);
  if (!studio::work_state_tick(f.s, f.e.shell.parts(), std::chrono::steady_clock::now())) std::_Exit(4);
  if (f.s.project_view.status_notice) {
    std::fputs(f.s.project_view.status_notice->text.c_str(), stderr);  // a failed write says why
    std::_Exit(5);
  }
  std::raise(SIGKILL);
  std::_Exit(6);
}

// The editor killed outright after a backup tick while detail work is open: the next start offers the work
// state, and opening it gives back the document and the detail orders as the backup wrote them.
TEST(DetailOrdersPanelWiring, DetailWorkSurvivesAKilledEditor) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const std::filesystem::path dir = ortval::test_files::make_temp_folder("ortval-detailabsturz");
  EXPECT_EXIT(back_up_detail_work_and_die(dir), ::testing::KilledBySignal(SIGKILL), "");
  {
    Editor next;
    app::EditorState& s = *next.state;
    app::claim_work_state_folder(s, dir);
    ASSERT_TRUE(s.session.latest_local_save);
    studio::request_project_open(
        s, next.shell.parts(), {app::OpenSource::Kind::work_state_file, *s.session.latest_local_save});
    EXPECT_EQ(s.document.model.meta.uid, "ORTVAL-TEST-ABSTURZ");
    ASSERT_FALSE(s.document.items.empty());
    EXPECT_EQ(s.document.items.front().thick, 0.42);
    // Order 1 was prepared for the wall before it was thickened: it comes back aside, with the note.
    EXPECT_EQ(s.project_view.detail_orders.queue, (std::deque<std::uint32_t>{101}));
    EXPECT_TRUE(s.project_view.detail_orders.paused) << "restored work waits for the user";
    start_project_part_over(next.shell, s.project_view);  // the next frame's start
    ASSERT_TRUE(next.shell.project->held.detail);
    const detail_ui::DetailWork& work = *next.shell.project->held.detail;
    using detail::OrderStatus;
    const std::pair<std::uint32_t, OrderStatus> expected[] = {{2, OrderStatus::ready},
                                                              {3, OrderStatus::edited},
                                                              {4, OrderStatus::cancelled},
                                                              {102, OrderStatus::failed},
                                                              {103, OrderStatus::ready},
                                                              {104, OrderStatus::interrupted}};
    for (auto [id, status] : expected) {
      ASSERT_TRUE(work.orders.contains(id)) << id;
      EXPECT_EQ(work.orders.at(id).status, status) << id;
    }
    EXPECT_EQ(work.orders.at(4).error, "Auftrag abgebrochen. Zum Fortsetzen bitte neu starten.");
    EXPECT_EQ(work.orders.at(102).error, "Lokale KI nicht erreichbar.");
    EXPECT_EQ(work.orders.at(1).error,
              "Bauteil oder Anschluss hat sich geändert. Den aktuellen Stand erneut prüfen.");
  }
  std::filesystem::remove_all(dir);
}

// The output workspace opens on the page asked for, a number past the last asked-for page on page 5; a
// refused opening leaves the page as it was.
TEST(OutputWorkspacePage, OpensOnTheAskedPage) {
  Editor e;
  app::EditorState& s = *e.state;
  OutputWorkspace& w = output_workspace(e.shell.project->held);
  for (const auto [tab, page] : {std::pair<std::size_t, int>{2, 2}, {0, 0}, {9, 5}}) {
    w.view = 1;
    studio::open_output_panel(s, e.shell.calls, e.shell.project->shell, tab);
    e.step();
    EXPECT_TRUE(s.view.views.plan_output_view) << tab;
    EXPECT_EQ(w.view, page) << tab;
  }
  s.project_view.open_proposal = app::PlanProposal{};
  studio::open_output_panel(s, e.shell.calls, e.shell.project->shell, 3);
  e.step();
  EXPECT_EQ(w.view, 5);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Bitte zuerst den Grundrissauftrag abschließen.");
}

}  // namespace
}  // namespace ortval::studio
