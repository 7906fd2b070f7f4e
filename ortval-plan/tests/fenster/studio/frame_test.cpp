// The editor frame driven headless: a GUI context with a display size and no renderer, frames stepped
// here, the state inspected after each.
#include <gtest/gtest.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <imgui.h>
#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/jobs.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/bausatz/zeitmessung/phase_timer.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/kontoauftrag.hpp"
#include "ortval-plan/src/fenster/studio/notice.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

using namespace std::chrono_literals;

// Members are built top to bottom and destroyed in reverse: state needs the context that headless
// creates, so headless has to stay first, and state goes before the context does.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  // The shell's record parts the frames draw and change.
  ShellState window;
  ProjectWindows project;
  // Points at the two members above, so whatever a test sets in window or project between steps is
  // what the next frame draws from.
  ShellParts shell{&window, &project};
  std::unique_ptr<app::EditorState> state = new_editor_state(headless.context());
  // A frame in the building model view starts the 3D pane's scene threads; they end before the program does.
  ~Frames() { EXPECT_TRUE(raumansicht::wait_for_scene_jobs(30s)); }
  // Runs n whole frames back to back with empty WindowCalls. State can only be checked between
  // calls, so a test that cares about one particular frame steps singly.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      headless.bare([&] { run_editor_frame(*state, shell, app::WindowCalls{}); });
    }
  }
};

TEST(EditorState, FreshStateHasItsDefaults) {
  Frames f;
  const app::EditorState& s = *f.state;
  EXPECT_TRUE(s.document.history.undo.empty() && s.document.history.redo.empty());
  EXPECT_FALSE(s.project_view.open_proposal || s.project_view.status_notice);
  EXPECT_EQ(s.view.tool, 8);
  EXPECT_EQ(s.view.navigation_mode, "Auto");
  EXPECT_TRUE(s.view.last_field_rect.rect.empty());
  EXPECT_EQ(s.document.items.size(), 36u);
  EXPECT_EQ(s.project_view.inspected.id, 18u);
  EXPECT_FALSE(app::has_unsaved_changes(s.document));
  // Dear ImGui's own defaults are 8 and 4, so these two values show that the editor's look is
  // applied before a frame has run.
  EXPECT_EQ(ImGui::GetStyle().ItemSpacing.x, 6);
  EXPECT_EQ(ImGui::GetStyle().FramePadding.x, 9);
  // The 3D view state is there from the start, empty, and the frames work on that same one.
  const raumansicht::SceneWindow* view = f.window.scene_window->get();
  ASSERT_TRUE(view);
  EXPECT_FALSE(raumansicht::is_3d_view_current(*view));
  f.step(2);
  EXPECT_EQ(f.window.scene_window->get(), view);
}

TEST(EditorFrame, FitsThePlanLaysOutTheWorkAreaAndOpensTheSampleHouse) {
  Frames f;
  app::EditorState& s = *f.state;
  f.window.right_panel_setting = 1;  // "Eigenschaften" switched on
  f.step();
  EXPECT_FALSE(s.view.fit_pending);
  EXPECT_FALSE(s.view.last_field_rect.rect.empty());
  // At 1440 points the rail leaves 1440 - 72 = 1368, well above 920, so the panel has its wide 340
  // and the plan ends at 1100 less the window padding.
  EXPECT_EQ(s.view.last_field_rect.rect.max_x,
            1440 - 340 - ImGui::GetStyle().WindowPadding.x);  // beside the side panel
  EXPECT_GT(s.view.zoom, 40);
  s.session.start_dialog.open = true;
  // The request is checked only after the next frame. By then it must be used up, and the start
  // dialog, deliberately left open above, must be closed.
  request_project_open(s, f.shell, app::OpenSource{app::OpenSource::Kind::sample_house, {}});
  f.step();
  EXPECT_FALSE(s.session.pending_open);
  EXPECT_FALSE(s.session.start_dialog.open);
  EXPECT_EQ(s.document.project_title, "Wohnhaus mit Anbau");
  EXPECT_EQ(s.document.items.size(), 45u);
  EXPECT_TRUE(s.document.history.undo.empty());
  f.step(2);
  EXPECT_FALSE(s.view.fit_pending);
}

// The side panel's palette scrolls in an area of its own per selected item, so going back to an item
// finds the palette where it was left.
TEST(EditorFrame, SidePanelPaletteScrollsPerSelection) {
  Frames f;
  app::EditorState& s = *f.state;
  f.window.right_panel_setting = 1;
  // Returns the name of the palette's child window, or an empty string if the panel or palette is
  // not there. Dear ImGui keeps windows that are no longer drawn in its list, so without the test
  // on Active the area of the item selected before could be found instead.
  const auto palette_area = [] {
    const ImGuiWindow* panel = ImGui::FindWindowByName("##seitenleiste");
    std::string name;
    if (panel)
      for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (w->ParentWindow == panel && w->Active &&
            std::string_view(w->Name).find("palette/") != std::string_view::npos)
          name = w->Name;
    return name;
  };
  s.project_view.selection.item = 5;
  f.step(2);
  const std::string first = palette_area();
  // Stops here on an empty name, because the last comparison of the test would also hold for two
  // empty strings.
  ASSERT_FALSE(first.empty());
  s.project_view.selection.item = 6;
  f.step(2);
  const std::string second = palette_area();
  EXPECT_FALSE(second.empty());
  EXPECT_NE(second, first);
  s.project_view.selection.item = 5;
  f.step(2);
  // Dear ImGui keeps the scroll position with the window, and a window is known by its name, so
  // the same name means the old position is back.
  EXPECT_EQ(palette_area(), first);
}

// The side panel narrows when the room beside the navigation falls below 920 points: at 990 points the
// rail takes 72 and leaves 918, at 1000 it leaves 928.
TEST(EditorFrame, SidePanelNarrowsBesideTheNavigation) {
  EXPECT_EQ(plan_side_panel_width(919), 300);
  EXPECT_EQ(plan_side_panel_width(920), 340);
  for (const auto& [screen, side] : {std::pair{990.0f, 300.0f}, std::pair{1000.0f, 340.0f}}) {
    // The display size is given when the headless window is built, so each width gets its own
    // context, state and shell, and nothing carries over from the case before.
    plattform::testing::HeadlessWindow gui({screen, 900});
    auto state = new_editor_state(gui.context());
    ShellState window;
    ProjectWindows project;
    window.right_panel_setting = 1;
    for (int i = 0; i < 2; ++i) {
      gui.bare([&] { run_editor_frame(*state, {&window, &project}, app::WindowCalls{}); });
    }
    const ImGuiWindow* panel = ImGui::FindWindowByName("##seitenleiste");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->Size.x, side) << screen;
    EXPECT_EQ(panel->Pos.y + panel->Size.y, 900 - 34 - 66) << "above the assistant and hint bars";
    const ImGuiWindow* bar = ImGui::FindWindowByName("##auftragsleiste");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->Pos.x + bar->Size.x, screen) << "the assistant bar runs on under the side panel";
    // At 990 points the plan ends at 990 - 300 = 690, at 1000 at 1000 - 340 = 660, each less the
    // padding: the slightly larger screen leaves the smaller plan.
    EXPECT_EQ(state->view.last_field_rect.rect.max_x, screen - side - ImGui::GetStyle().WindowPadding.x)
        << screen;
  }
}

TEST(EditorFrame, BindingsWindowTakesItsSizeFromTheScreen) {
  struct Case {
    float screen_x, screen_y, width, height;
  } cases[] = {{700, 400, 715, 350}, {1000, 700, 890, 578}, {1600, 1000, 1170, 720}};
  for (const Case& c : cases) {
    plattform::testing::HeadlessWindow gui({c.screen_x, c.screen_y});
    auto state = new_editor_state(gui.context());
    ShellState window;
    ProjectWindows project;
    open_bindings(*state, {&window, &project});
    // The first operand tests the holder, which has to exist before the second may look at what it
    // holds.
    ASSERT_TRUE(project.bindings_window && *project.bindings_window);
    for (int i = 0; i < 2; ++i) {
      // The shell parts are a temporary here as in open_bindings above. The open window survives
      // from call to call because both point at the same project.
      gui.bare([&] { run_editor_frame(*state, {&window, &project}, app::WindowCalls{}); });
    }
    const ImGuiWindow* w = ImGui::FindWindowByName("Maßbindungen##fenster");
    ASSERT_TRUE(w) << c.screen_x;
    EXPECT_EQ(w->Size.x, c.width) << c.screen_x;
    EXPECT_EQ(w->Size.y, c.height) << c.screen_y;
  }
}

// The account step at the end of the frame: the release is shown over the screen only while the account
// window is closed, and the answer of the sent order is taken in the frame it arrives.
TEST(EditorFrame, AccountReleaseIsShownAndTheSentOrdersAnswerTakenOver) {
  // Static because the local struct below returns its address, and a local class cannot use
  // automatic variables of the function around it.
  static konto::AccountState shared;
  konto::AccountState& account = shared;
  // The static outlives one run of the test, so it is reset here, or a repeated run in the same
  // process would start with the last one's account.
  account = {};
  const konto::AccountKey key{"client", "1"};
  account.accounts = {{key, "Konto", true, true}};
  account.models = {{"gpt-test", "GPT Test"}};
  account.passed_test = konto::PassedTest{key, "gpt-test"};
  account.chatgpt_chosen = true;
  struct SharedAccount final : WindowHooks {
    konto::AccountState* account(app::EditorState&) const override { return &shared; }
  } hooks;
  std::vector<konto::AccountDrawingJob> jobs;
  const grundlage::testing::Reply<konto::AccountOrderResult> reply;
  // Reaches no service: it records each job in jobs and hands back one whose answer the test
  // supplies later by calling reply.
  const AccountOrderSender standin =
      [&](konto::AccountDrawingJob job) -> grundlage::Result<grundlage::Job<konto::AccountOrderResult>> {
    jobs.push_back(std::move(job));
    return reply.start();
  };

  // Declared after hooks, jobs and reply so that it is destroyed before them, since shell.above
  // points at hooks and the project holds the job started from reply.
  Frames f;
  f.shell.above = &hooks;
  auto house = fixtures::house_of(1);
  house.working.push_back(fixtures::window(21, {4, 0}, {5, 0}, 1));
  app::install_project(*f.state, house.working, std::move(house.model), "Haus");
  f.state->project_view.assistant_fields.floor_plan_order = "Fenster 125 mm nach rechts";
  ASSERT_TRUE(prepare_account_order(
      *f.state, f.project, account, std::nullopt, std::nullopt, "Fenster 125 mm nach rechts"));
  account.window_open = true;
  f.step(2);
  const ImGuiWindow* release = ImGui::FindWindowByName("einmalige-chatgpt-freigabe");
  // A window that was never drawn is not found at all, one drawn earlier is found but inactive.
  // Both count as not shown.
  EXPECT_TRUE(!release || !release->Active) << "not over the account window";
  account.window_open = false;
  f.step(2);
  release = ImGui::FindWindowByName("einmalige-chatgpt-freigabe");
  ASSERT_TRUE(release && release->Active);
  EXPECT_EQ(release->Size.x, 1440);
  EXPECT_EQ(release->Size.y, 900);

  ASSERT_TRUE(send_prepared_account_order(*f.state, f.project, account, standin));
  ASSERT_EQ(jobs.size(), 1u);
  app::Item moved = jobs[0].items.back();
  // Both ends move by the same amount, so the item keeps its length. Plan coordinates are in
  // metres, so the order's 125 mm are 0.125.
  moved.a.x += 0.125;
  moved.b.x += 0.125;
  reply(std::vector<agent::Op>{agent::Set{moved}});
  ASSERT_TRUE(sent_account_order(f.project));
  // Waits for the job to finish, so that the single frame below is the one that must take the
  // answer. Without the wait that frame could come too early.
  grundlage::testing::until_finished(sent_account_order(f.project)->job);
  f.step();
  ASSERT_TRUE(f.state->project_view.open_proposal);
  EXPECT_EQ(f.state->project_view.open_proposal->items.back(), moved);
  EXPECT_FALSE(account.order_running);
}

TEST(EditorFrame, NoticeExpiresByItsKindAndCanBeReplaced) {
  Frames f;
  app::EditorState& s = *f.state;
  struct Case {
    std::uint8_t kind;
    std::chrono::milliseconds age;
    bool visible;
  };
  // The limit itself no longer counts as visible: kind 0 lasts just under 5 s, kind 1 just under
  // 16 s. Kind 7 at 15 s shows that another number does not fall back to the short time.
  for (Case c : {Case{0, 4900ms, true},
                 Case{0, 5000ms, false},
                 Case{1, 15900ms, true},
                 Case{1, 16000ms, false},
                 Case{7, 15000ms, true}}) {
    app::show_status_notice(s, "Änderung übernommen. Strg+Z macht sie rückgängig.", c.kind);
    // Copied before the call, because notice_visible also clears a notice that has run out.
    // Passing the time in as an argument spares the test any waiting.
    auto shown = s.project_view.status_notice->shown_at;
    EXPECT_EQ(notice_visible(s.project_view, shown + c.age), c.visible)
        << int(c.kind) << " " << c.age.count();
    EXPECT_EQ(s.project_view.status_notice.has_value(), c.visible);
  }
  app::show_status_notice(s, "Erste.", 1);
  app::show_status_notice(s, "Zweite.", 0);
  EXPECT_EQ(s.project_view.status_notice->text, "Zweite.");
  EXPECT_EQ(s.project_view.status_notice->kind, 0);
  f.step(2);  // drawn without an assert, and still there
  EXPECT_TRUE(s.project_view.status_notice);
  // The frame goes by the real clock, so the notice is made older instead: 6 s is past the 5 s of
  // kind 0.
  s.project_view.status_notice->shown_at -= 6s;
  f.step();
  EXPECT_FALSE(s.project_view.status_notice);
}

TEST(PhaseTimer, BooksOnlyWhileStartedAndHandsOutOnce) {
  // The timer is not started yet, so this call must leave nothing behind for the take below.
  zeitmessung::end_frame_phase("Kopfzeile");
  EXPECT_TRUE(zeitmessung::take_frame_phases().get<grundlage::json::Object>()->empty());
  Frames f;
  for (int i = 0; i < 2; ++i) {
    zeitmessung::start_frame_phase();
    f.step();
    zeitmessung::end_frame_phase("Dialoge");
    zeitmessung::stop_frame_phase();
  }
  // Kept in a variable because the object read from it below is a reference into it. A temporary
  // would be gone by the next line.
  auto phases = zeitmessung::take_frame_phases();
  ASSERT_TRUE(phases.get<grundlage::json::Object>());
  const auto& o = *phases.get<grundlage::json::Object>();
  ASSERT_EQ(o.size(), 3u);
  for (const char* name : {"Ereignisse", "Kopfzeile", "Dialoge"}) {
    ASSERT_TRUE(o.contains(name)) << name;
    // Each name collects one entry per timed frame, so the two passes of the loop give two.
    EXPECT_EQ(o.find(name)->second.get<grundlage::json::Array>()->size(), 2u) << name;
  }
  zeitmessung::end_frame_phase("Kopfzeile");
  EXPECT_TRUE(zeitmessung::take_frame_phases().get<grundlage::json::Object>()->empty());
}

TEST(PhaseTimer, BooksBarsAndStoreysOnlyInTheBuildingModelView) {
  Frames f;
  app::EditorState& s = *f.state;
  request_project_open(s, f.shell, app::OpenSource{app::OpenSource::Kind::sample_house, {}});
  f.step();
  ASSERT_TRUE(s.document.model.house);
  struct Case {
    bool three_d, section, booked;
  };
  // Only the first case books the two phases: the second is the flat plan, the third is in 3D but
  // with the section view on.
  for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
    s.view.three_d_mode = c.three_d;
    s.view.views.section_view = c.section;
    zeitmessung::start_frame_phase();
    f.step();
    zeitmessung::stop_frame_phase();
    // Taking the phases also empties them. Otherwise the names booked in the first case would
    // still be there in the second, which expects them missing.
    const auto phases = zeitmessung::take_frame_phases();
    const auto& o = *phases.get<grundlage::json::Object>();
    EXPECT_EQ(o.contains("Werkzeugleisten"), c.booked) << c.three_d << c.section;
    EXPECT_EQ(o.contains("Geschosse"), c.booked) << c.three_d << c.section;
    // Booked in all three cases, which proves the timer ran, so a missing bar or storey phase is
    // not just a stopped timer.
    EXPECT_TRUE(o.contains("Kopfzeile"));
  }
}

// A backup folder that cannot be used stays named atop the side panel, in its warning red, and in a small
// floating box of its own.
TEST(EditorFrame, UnusableBackupFolderIsShownInTheSidePanel) {
  namespace fs = std::filesystem;
  Frames f;
  app::EditorState& s = *f.state;
  // Counts vertices of exactly this colour in the panel's own draw list. Child windows have draw
  // lists of their own and are not counted.
  const auto red_vertices = [] {
    const ImGuiWindow* panel = ImGui::FindWindowByName("##seitenleiste");
    int n = 0;
    if (panel)
      for (const ImDrawVert& v : panel->DrawList->VtxBuffer) n += v.col == IM_COL32(174, 54, 34, 255);
    return n;
  };
  f.window.right_panel_setting = 1;
  const auto box_shown = [] {
    const ImGuiWindow* box = ImGui::FindWindowByName("##arbeitsstand-problem");
    return box && (box->Active || box->WasActive);
  };
  // A frame without a problem comes first and has no such red, so any found later comes from the
  // warning.
  f.step();
  EXPECT_EQ(backup_warning_text(s.session), "");
  EXPECT_EQ(red_vertices(), 0);
  EXPECT_FALSE(box_shown());
  const ortval::test_files::TempFolder folder("ortval-sicherung");
  const fs::path file = folder / "keine-Ablage";
  ortval::test_files::write_new_file(file, "keine Ablage");
  // A path below a plain file fails for every user, while a folder closed by permissions would
  // still open for root.
  set_work_state_folder(s, f.window, file / "Arbeit");  // below a plain file: no folder can be made there
  ASSERT_TRUE(s.session.work_state_problem);
  EXPECT_EQ(backup_warning_text(s.session), "Lokale Sicherung prüfen · " + *s.session.work_state_problem);
  EXPECT_TRUE(s.session.work_state_problem->starts_with("Automatische Sicherung nicht verfügbar. "));
  f.step();
  EXPECT_GT(red_vertices(), 0);
  EXPECT_TRUE(box_shown());
  fs::remove(file);
}

TEST(Look, ChoiceButtonsAreThirtyFourPointsHigh) {
  Frames f;
  float heights[3] = {};
  for (int frame = 0; frame < 2; ++frame) {
    f.headless.bare([&] {
      ImGui::Begin("Auswahl");
      for (int i = 0; i < 3; ++i) {
        // The three buttons share one label, and without an ID of its own for each Dear ImGui
        // would take them for the same item.
        ImGui::PushID(i);
        // Only the middle button is drawn as chosen, so the check covers both looks. The second
        // frame overwrites the heights of the first.
        heights[i] = look::semi_choice_button(80, "Wahl", i == 1).height;
        ImGui::PopID();
      }
      ImGui::End();
    });
  }
  for (float h : heights) EXPECT_EQ(h, 34);
}

}  // namespace
}  // namespace ortval::studio

namespace ortval::studio {
namespace {

// A full storey draws more than 65,536 vertices into one draw list.
TEST(EditorFrame, DrawsAStoreyOfTwentyThousandItems) {
  Frames f;
  app::Items items;
  for (std::uint32_t i = 0; i < 20000; ++i) {
    app::Item w;
    w.id = i + 1;
    // Rows of 200 on a 0.5 grid, 100 rows in all: i = 201 gets id 202 and starts at (0.5, 0.5). At
    // 0.45 long, each item ends 0.05 short of its neighbour.
    w.a = {double(i % 200) * 0.5, double(i / 200) * 0.5};
    w.b = {w.a.x + 0.45, w.a.y};
    w.thick = 0.12;
    items.push_back(w);
  }
  f.state->document.items = std::move(items);
  f.step(2);
  // 65,536 is as many vertices as a 16-bit index can tell apart. Four vertices for each item would
  // already make 80,000. The total runs over all draw lists of the frame.
  EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 65536);
}

}  // namespace
}  // namespace ortval::studio
