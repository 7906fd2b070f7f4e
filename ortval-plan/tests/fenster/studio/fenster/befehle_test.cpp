// The editor's commands as a user meets them, headless: each from its key and from "Befehl suchen", the
// "Modell" menu, the workspaces, the component search and the refusals of windows this program lacks.
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <set>
#include <span>
#include <string_view>
#include <thread>
#include <tuple>

#include "Grundlage/tests/support/jobs.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"
#include "ortval-plan/src/dienste/konto/auftrag/auftrag.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/view_cache.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/studio/arbeitsbereiche.hpp"
#include "ortval-plan/src/fenster/studio/bedienung/bedienung.hpp"
#include "ortval-plan/src/fenster/studio/befehlssuche.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/fenster/ausgabebereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensterdetailsfenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/gelaendefenster.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/hintergrund.hpp"
#include "ortval-plan/src/fenster/studio/kontoauftrag.hpp"
#include "ortval-plan/src/fenster/studio/modellmenue.hpp"
#include "ortval-plan/src/fenster/studio/offene_arbeit.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/file_commands.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_order.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_panel.hpp"
#include "ortval-plan/src/fenster/tafeln/buero/steuerung/steuerung.hpp"
#include "ortval-plan/src/fenster/tafeln/dateien/leiste/leiste.hpp"
#include "ortval-plan/src/fenster/tafeln/raum/einstieg/cad_view.hpp"
#include "ortval-plan/src/fenster/tafeln/referenzen/fenster/window.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/werkzeug.hpp"
#include "ortval-plan/src/fenster/tafeln/versatz/offset.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/modell/netze/beispiel/examples.hpp"
#include "ortval-plan/src/modell/phasen/ausgabe/ausgabe.hpp"
#include "ortval-plan/src/modell/planbuch/ausgabe/issue.hpp"
#include "ortval-plan/src/modell/projekt/kopf/project_header.hpp"
#include "ortval-plan/src/modell/raum/prepared.hpp"
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/journal/ausstattung/link_check.hpp"
#include "ortval-plan/src/zustand/querschnitt/blatt.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/linie.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/tests/support/dictation.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace ortval::studio {
namespace {

using einstieg::command_catalogue;

// An editor on a house of two storeys of four 10 m walls (1 … 4 below, 101 … 104 above).
struct Editor {
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  studio::Shell shell;  // the editor's windows, ended before the window's context
  std::unique_ptr<app::EditorState> state = new_editor_state(headless.context());
  Editor() {
    ImGuiIO& io = ImGui::GetIO();
    for (ImGuiKey_ k : {ImGuiKey_Enter, ImGuiKey_Escape, ImGuiKey_Home, ImGuiKey_Delete, ImGuiKey_Backspace})
      io.KeyMap[k] = 400 + k;
    auto h = fixtures::house_of(2);
    app::install_project(*state, h.working, std::move(h.model), "Hof");
    step(2);
  }
  // The reference window reads the own project on the job runner, and a switch into 3D builds the scene on
  // other threads: they must be done before the process ends.
  ~Editor() {
    if (auto& w = shell.project->held; w.references)
      if (w.references->reference_job) grundlage::testing::until_finished(w.references->reference_job->job);
    EXPECT_TRUE(raumansicht::wait_for_scene_jobs(std::chrono::seconds(30)));
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      headless.bare([&] { run_editor_frame(*state, shell.parts(), shell.calls); });
    }
  }
  void key(int code, bool ctrl = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeysDown[code] = true;
    step();
    io.KeysDown[code] = false;
    io.KeyCtrl = false;
  }
  // Strg+K, the text typed into the search, Enter: the first hit runs in that frame.
  void search(const std::string& text) {
    key('K', true);
    run_search(text);
  }
  // The same search opened from the "Modell" menu: the way to it while a proposal is reviewed, when the
  // keys answer only Escape.
  void menu_search(const std::string& text) {
    EXPECT_TRUE(run_model_menu_entry(*state, shell.parts(), "Befehl suchen   Strg+K"));
    run_search(text);
  }
  void run_search(const std::string& text) {
    step(2);
    ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
    step();
    key(ImGui::GetIO().KeyMap[ImGuiKey_Enter]);
  }
  std::string notice() const {
    return state->project_view.status_notice ? state->project_view.status_notice->text : "";
  }
};

// The chooser on show answered as a user does: the path typed into its field, then one of its buttons.
void click_in_chooser(Editor& e, const char* button) {
  e.step();
  ImGuiWindow* w = ImGui::FindWindowByName("##dateiwahl");
  ASSERT_TRUE(w && w->Active) << button;
  ImGui::ActivateItem(w->GetID(button));
  e.step(2);
}
void answer_chooser(Editor& e, const std::string& path, const char* button) {
  ASSERT_TRUE(e.state->session.file_chooser.open);
  e.state->session.file_chooser.name = path;
  click_in_chooser(e, button);
}
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

using Check = std::function<bool(app::EditorState&, studio::Shell&)>;
bool tool_is(app::EditorState& s, std::uint8_t t) {
  return s.view.tool == t && !s.view.three_d_mode;
}

struct Case {
  const char* title;
  int key;  // 0: the command has no single key of its own here
  Check check;
};

const Case cases[] = {
    {"Wand zeichnen", 'W', [](auto& s, auto&) { return tool_is(s, 0); }},
    {"Raum zeichnen", 'R', [](auto& s, auto&) { return tool_is(s, 10); }},
    {"Tür einsetzen", 'T', [](auto& s, auto&) { return tool_is(s, 3); }},
    {"Fenster einsetzen", 'F', [](auto& s, auto&) { return tool_is(s, 4); }},
    {"Abstand bemaßen", 'M', [](auto& s, auto&) { return tool_is(s, 5); }},
    {"Linie zeichnen", 'L', [](auto& s, auto&) { return tool_is(s, 1); }},
    {"Kreis zeichnen", 'K', [](auto& s, auto&) { return tool_is(s, 2); }},
    {"Leuchte setzen", 'E', [](auto& s, auto&) { return tool_is(s, 6); }},
    {"Luftauslass setzen", 'A', [](auto& s, auto&) { return tool_is(s, 7); }},
    {"Ausschnitt verschieben", 'H', [](auto& s, auto&) { return tool_is(s, 11); }},
    {"Raumbuch", 0, [](auto& s, auto&) { return s.project_view.dialogs.room_data.has_value(); }},
    {"Bauteiltypen",
     0,
     [](auto& s, auto&) { return s.project_view.type_draft && *s.project_view.type_draft; }},
    {"Maßbindungen",
     0,
     [](auto&, auto& shell) {
       return shell.project->shell.bindings_window && *shell.project->shell.bindings_window;
     }},
    {"Projektstruktur",
     0,
     [](auto&, auto& shell) {
       return shell.project->shell.structure_dialog && *shell.project->shell.structure_dialog;
     }},
    {"Mengen und Kosten",
     0,
     [](auto&, auto& shell) { return shell.project->shell.cost_view && *shell.project->shell.cost_view; }},
    {"Verbinden",
     'Z',
     [](auto&, auto& shell) { return verbinden::wall_join_tool(shell.project->shell.wall_join) != nullptr; }},
    {"Treppe",
     'G',
     [](auto& s, auto&) {
       return s.view.views.stair_design_view || s.project_view.stair_design.has_value();
     }},
    {"Schnitt", 'S', [](auto& s, auto&) { return s.view.views.section_view; }},
    {"Ausgabe", 'P', [](auto& s, auto&) { return s.view.views.plan_output_view; }},
    {"Technik",
     0,
     [](auto& s, auto&) { return s.view.views.services_view && s.view.tool == app::EditorTool::Select; }},
    {"Gebäudemodell", 0, [](auto& s, auto&) { return s.view.three_d_mode; }},
    {"Umbauphasen",
     0,
     [](auto&, auto& shell) {
       return shell.project->shell.phase_dialog.open && shell.project->shell.phase_dialog.choice == 255;
     }},
    {"Baustelle", 0, [](auto&, auto& shell) { return shell.project->shell.site_dialog.open; }},
    {"Startfenster",
     0,
     [](auto&, auto& shell) {
       return shell.window->shell.command_search.open && !shell.window->shell.command_search.search;
     }},
    {"Profile zeichnen",
     0,
     [](auto&, auto& shell) {
       const auto& w = shell.project->held;
       return w.profile && w.profile_open;
     }},
    // The house has no openings: the window's own opener refuses.
    {"Öffnungen versetzen",
     0,
     [](auto& s, auto&) {
       return s.project_view.status_notice->text == "Zuerst mindestens ein Fenster oder eine Tür zeichnen.";
     }},
    {"Gelände und Varianten",
     0,
     [](auto&, auto& shell) {
       const auto& w = shell.project->held;
       return bool(w.terrain);
     }},
    {"Abtrag und Auftrag",
     0,
     [](auto&, auto& shell) {
       const auto& w = shell.project->held;
       return bool(w.earthworks);
     }},
    {"IFC überlagern",
     0,
     [](auto&, auto& shell) {
       const auto& w = shell.project->held;
       return bool(w.references);
     }},
    {"Änderungsfolgen",
     0,
     [](auto&, auto& shell) {
       const auto& w = shell.project->held;
       return bool(w.consequences);
     }},
    {"Gebäudeanalyse",
     0,
     [](auto&, auto& shell) {
       const auto& w = shell.project->held;
       return bool(w.analysis);
     }},
    {"Leitungsnetze",
     0,
     [](auto&, auto& shell) {
       const auto& w = shell.project->held;
       return bool(w.networks);
     }},
    {"Änderungsverlauf",
     0,
     [](auto&, auto& shell) {
       const auto& w = shell.project->held;
       return bool(w.journal);
     }},
    {"Bürovorlagen",
     0,
     [](auto&, auto& shell) {
       const auto& w = shell.project->held;
       return bool(w.office);
     }},
    {"Sprachbefehle",
     0,
     [](auto&, auto& shell) {
       const auto& w = shell.project->held;
       return bool(w.voice);
     }},
    // The account window opens in the frame after the command.
    {"KI und Konto",
     0,
     [](auto& s, auto& shell) {
       const auto& account = shell.window->held.account;
       return s.session.account_window_open || (account && account->window_open);
     }},
    {"Planbuch",
     0,
     [](auto&, auto& shell) {
       const auto& w = shell.project->held;
       return bool(w.plan_book);
     }},
    {"Platten und Dächer",
     0,
     [](auto&, auto& shell) {
       const auto& w = shell.project->held;
       return w.bodies && !w.bodies->turn;
     }},
    {"Orthogonal umschalten",
     0,
     [](auto& s, auto&) {
       return s.view.ortho_enabled && s.project_view.status_notice->text == "Orthogonal eingeschaltet.";
     }},
    {"Leeres Blatt", 0, [](auto& s, auto&) { return s.document.items.empty(); }},
};

TEST(EditorCommands, EachRunsFromItsKeyAndFromTheSearch) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    {
      Editor e;
      e.search(c.title);
      EXPECT_FALSE(e.shell.window->shell.command_search.open && std::string(c.title) != "Startfenster");
      EXPECT_TRUE(c.check(*e.state, e.shell)) << e.notice();
    }
    if (c.key) {
      Editor e;
      e.key(c.key);
      EXPECT_TRUE(c.check(*e.state, e.shell)) << e.notice();
    }
  }
}

// The mode keys and the drawing tools act from the 3D view as from the plan; Pos1 is the camera's there.
TEST(EditorCommands, ModeAndToolKeysActFromThe3dView) {
  using Check = std::function<bool(const app::EditorState&)>;
  const std::pair<int, Check> keys[] = {
      {'G',
       [](auto& s) { return s.view.views.stair_design_view || s.project_view.stair_design.has_value(); }},
      {'S', [](auto& s) { return s.view.views.section_view; }},
      {'W', [](auto& s) { return s.view.tool == app::EditorTool(0) && !s.view.three_d_mode; }},
      {'H', [](auto& s) { return s.view.tool == app::EditorTool::Pan && s.view.three_d_mode; }},
  };
  for (const auto& [key, check] : keys) {
    SCOPED_TRACE(char(key));
    Editor e;
    e.state->view.three_d_mode = true;
    e.step(2);
    e.key(key);
    EXPECT_TRUE(check(*e.state)) << e.notice();
  }
  Editor e;
  app::EditorState& s = *e.state;
  s.view.three_d_mode = true;
  s.view.view3d.camera.yaw = 1;
  e.step(2);
  // A swing to an element still under way ends too: it would turn the reset camera away again.
  s.view.view3d.camera.focus_target = app::OrbitFocus{3, 4};
  e.key(ImGui::GetIO().KeyMap[ImGuiKey_Home]);
  EXPECT_FLOAT_EQ(s.view.view3d.camera.yaw, -0.65f);
  EXPECT_FLOAT_EQ(s.view.view3d.camera.pitch, 0.69f);
  EXPECT_FALSE(s.view.view3d.camera.focus_target);
  EXPECT_TRUE(s.view.three_d_mode);
  // Escape is the plan's step back there too: the selection goes and the plan comes back.
  auswahl::select_plan_element(s, s.document.items.front().id);
  ASSERT_TRUE(s.project_view.selection.item);
  e.key(ImGui::GetIO().KeyMap[ImGuiKey_Escape]);
  EXPECT_FALSE(s.project_view.selection.item);
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);
  EXPECT_FALSE(s.view.three_d_mode);
}

// The stair design and the output view answer only Escape, the section view only the drawing tools besides
// its own keys: Entf, F8 and the tool keys leave the plan alone there.
TEST(EditorCommands, TheStairDesignAndTheSectionKeepTheirKeys) {
  Editor e;
  app::EditorState& s = *e.state;
  e.key('G');
  e.step();
  ASSERT_TRUE(s.view.views.stair_design_view);
  for (int key : {int('W'), int('D'), int(plattform::fenster::key_f8)}) {
    e.key(key);
    EXPECT_TRUE(s.view.views.stair_design_view) << key;
    EXPECT_FALSE(s.view.ortho_enabled);
  }
  e.key(ImGui::GetIO().KeyMap[ImGuiKey_Escape]);
  EXPECT_FALSE(s.view.views.stair_design_view);

  e.key('S');
  e.step();
  ASSERT_TRUE(s.view.views.section_view) << e.notice();
  auswahl::select_plan_element(s, s.document.items.front().id);
  const std::size_t items = s.document.items.size();
  e.key(plattform::fenster::key_f8);
  e.key(ImGui::GetIO().KeyMap[ImGuiKey_Delete]);
  EXPECT_FALSE(s.view.ortho_enabled);
  EXPECT_EQ(s.document.items.size(), items);
  e.key('L');
  EXPECT_EQ(s.view.tool, app::EditorTool(std::uint8_t(gebaeude::Kind::line)));

  // The output view answers only Escape: no tool, no mode, no switch of the plan behind it.
  e.key(ImGui::GetIO().KeyMap[ImGuiKey_Escape]);
  e.key('P');
  e.step();
  ASSERT_TRUE(s.view.views.plan_output_view) << e.notice();
  const app::EditorTool tool = s.view.tool;
  for (int key : {int('W'), int('G'), int('Z'), int(plattform::fenster::key_f8)}) {
    e.key(key);
    EXPECT_TRUE(s.view.views.plan_output_view) << key;
    EXPECT_EQ(s.view.tool, tool) << key;
    EXPECT_FALSE(s.view.views.stair_design_view) << key;
    EXPECT_FALSE(s.view.ortho_enabled) << key;
  }
  e.key(ImGui::GetIO().KeyMap[ImGuiKey_Escape]);
  EXPECT_FALSE(s.view.views.plan_output_view);
}

// A tool switch ends the section line tool's picking: the view opened again shows the section, not the line
// editor with the point picked before.
TEST(EditorCommands, AToolSwitchEndsTheSectionLinePicking) {
  Editor e;
  app::EditorState& s = *e.state;
  e.key('S');
  e.step();
  ASSERT_TRUE(s.view.views.section_view) << e.notice();
  schnitt_ui::SectionViewState& view = e.shell.project->held.section->view;
  schnitt_ui::toggle_new_line(view);
  view.first_point = gebaeude::Pt{1, 2};
  e.key('L');
  EXPECT_FALSE(s.view.views.section_view);
  EXPECT_FALSE(view.line_editing);
  EXPECT_FALSE(view.new_line);
  EXPECT_FALSE(view.first_point);
}

// The keys come before the bars: in the frame in which Escape discards a proposal, the floor plan's tool row
// already offers "Eigenschaften" again, which it leaves out while the proposal holds the side panel open.
TEST(EditorCommands, TheHeaderOfAKeysFrameShowsWhatTheKeyDid) {
  Editor e;
  e.state->project_view.open_proposal = app::PlanProposal{};
  e.step(3);  // past the windows' first, auto-fitting frames
  // While the proposal is reviewed Strg+K opens no command search: only Escape acts.
  e.key('K', true);
  EXPECT_FALSE(e.shell.window->shell.command_search.open);
  const ImGuiWindow* header = ImGui::FindWindowByName("##werkzeugzeile");
  ASSERT_TRUE(header);
  const float row_end_with_proposal = header->DC.CursorPosPrevLine.x;
  e.key(ImGui::GetIO().KeyMap[ImGuiKey_Escape]);
  EXPECT_FALSE(e.state->project_view.open_proposal);
  EXPECT_GT(header->DC.CursorPosPrevLine.x, row_end_with_proposal);
}

// The network draft works on copies of the plan: not while a proposal is open, a plan order is about to
// bring one or the services preview holds changes; a second opening keeps the draft that is already open.
TEST(EditorCommands, TheNetworkDraftWaitsForAnOpenProposalAndKeepsItsWork) {
  const std::pair<const char*, std::function<void(Editor&)>> busy[] = {
      {"open proposal", [](Editor& e) { e.state->project_view.open_proposal = app::PlanProposal{}; }},
      {"running plan order",
       [](Editor& e) { e.state->project_view.assistant_order = app::FloorPlanOrder{}; }},
      {"changed services preview",
       [](Editor& e) {
         e.search("Technik");
         e.step(2);
         studio::ServicesWorkspace& w = *e.shell.project->held.services;
         w.view.placing = true;
         ASSERT_EQ(technik::add_service_point(w.view, w.work, e.state->document.model, {4, 4}), std::nullopt);
         e.step(1);
         ASSERT_TRUE(e.state->project_view.services_preview_open);
       }},
  };
  for (const auto& [name, make_busy] : busy) {
    SCOPED_TRACE(name);
    Editor e;
    make_busy(e);
    e.menu_search("Leitungsnetze");
    EXPECT_EQ(e.notice(), "Zuerst die Planvorschau abschließen.");
    EXPECT_FALSE(e.shell.project->held.networks);
  }
  Editor e;
  ASSERT_TRUE(e.shell.parts().open_window(*e.state, "networks"));
  ASSERT_TRUE(e.shell.project->held.networks);
  e.shell.project->held.networks->editor.network.counter = 77;  // stands for drawn, unadopted points
  ASSERT_TRUE(e.shell.parts().open_window(*e.state, "networks"));
  EXPECT_EQ(e.shell.project->held.networks->editor.network.counter, 77u);
}

// The opening dialog's outside release reads the account the account window signed in with.
TEST(EditorCommands, TheWindowsShareTheAccountOnceItsWindowIsOpen) {
  Editor e;
  EXPECT_EQ(e.shell.parts().hooks().account(*e.state), nullptr);
  e.search("KI und Konto");
  e.step(2);
  const auto& held = e.shell.window->held.account;
  ASSERT_TRUE(held);
  EXPECT_EQ(e.shell.parts().hooks().account(*e.state), held.get());
  // The frame draws the settings window with the panel "Planungsassistent" inside.
  const ImGuiWindow* settings = ImGui::FindWindowByName("KI und Konto###einstellungen-konto");
  EXPECT_TRUE(settings && settings->Active);

  // Leaving the project stops a reading of the local accounts; other tasks are not the project's.
  konto::AccountState& account = *e.shell.window->held.account;
  konto::start_account_loading(account);
  ASSERT_TRUE(account.task && account.task->loading);
  request_project_open(*e.state, e.shell.parts(), app::OpenSource{app::OpenSource::Kind::blank, {}});
  EXPECT_EQ(e.state->document.project_title, "Unbenannt");
  EXPECT_FALSE(account.task);
}

TEST(EditorCommands, EverySingleKeyHintOfTheCatalogueIsBound) {
  // Letters the frame binds (tools and plan commands); the others are Pos1, F8 and the Strg combinations.
  const std::set<std::string> bound = {
      "W", "R", "T", "F", "M", "V", "L",    "K",  "Z",      "O",      "B",      "J",      "E",
      "A", "H", "S", "D", "G", "P", "Pos1", "F8", "Strg+Z", "Strg+Y", "Strg+N", "Strg+O", "Strg+S"};
  std::set<std::string> seen;
  for (const auto& e : command_catalogue())
    if (!e.key_hint.empty()) {
      EXPECT_TRUE(bound.contains(std::string(e.key_hint))) << e.title;
      EXPECT_TRUE(seen.insert(std::string(e.key_hint)).second) << "twice: " << e.key_hint;
    }
}

// "Quellen am Bauteil" opens on the active storey's first wall and is drawn; on a storey without walls it is
// refused and nothing changes.
TEST(EditorCommands, SourcesCommandOpensItsWindowOrIsRefused) {
  Editor e;
  e.search("Quellen am Bauteil");
  const studio::HeldWindows& w = e.shell.project->held;
  ASSERT_TRUE(w.survey.sources) << e.notice();
  e.step(2);
  EXPECT_TRUE(ImGui::FindWindowByName("Quellen am Bauteil##fenster"));
  e.shell.project->held.survey.sources.reset();

  Editor bare;
  app::install_project(*bare.state, {}, projekt::default_book(), "Leer");
  bare.step(2);
  bare.search("Quellen am Bauteil");
  EXPECT_EQ(bare.notice(), "Zuerst eine Wand, eine Öffnung oder eine Strecke wählen.");
  EXPECT_TRUE(bare.state->document.items.empty());
  EXPECT_FALSE(bare.shell.project->held.survey.sources);
}

// "Geschosse anordnen …" of the storey menu opens the storey stack window with the frame after it.
TEST(EditorCommands, StoreyArrangementOpensTheStackWindow) {
  Editor e;
  e.state->project_view.dialogs.storey_arrangement_open = true;
  e.step(2);
  EXPECT_FALSE(e.state->project_view.dialogs.storey_arrangement_open);
  ASSERT_TRUE(e.shell.project->held.storey_stack.order) << e.notice();
  stapel::close_storey_stack_dialog(e.shell.project->held.storey_stack);
  e.step();
  EXPECT_FALSE(e.shell.project->held.storey_stack.order);
}

// "Ausgabe …" of the body window asks the editor's chooser and writes the chosen file once it answered; a
// second export under the same name leaves the file alone.
TEST(EditorCommands, ProfileBodyExportGoesWhereTheChooserSays) {
  Editor e;
  app::EditorState& s = *e.state;
  const ortval::test_files::TempFolder dir_folder("ortval-koerperausgabe");
  const std::filesystem::path dir = dir_folder / "ortval-koerperausgabe";
  std::filesystem::create_directories(dir);
  e.search("Körper aus Profil");
  profilbau::ProfileBodyEditor& body = *e.shell.project->held.profile_body;
  profilbau::load_example_body(body, s.document, 1);
  e.step(3);
  ASSERT_TRUE(body.workpiece && !body.workpiece->error);
  const std::filesystem::path path = dir / "Sitzring.csv";
  const auto export_to = [&] {
    ImGui::ActivateItem(ImGui::FindWindowByName(profilbau::kBodyWindowTitle)->GetID("Ausgabe …"));
    e.step(2);
    ASSERT_TRUE(s.session.file_chooser.open);
    EXPECT_EQ(s.session.file_chooser.title, "Profilkörper und Schnitt ausgeben");
    std::vector<std::string> labels;
    for (const app::ChooserFilter& f : s.session.file_chooser.filters) labels.push_back(f.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"3D in Metern", "Schnitt", "Mengen", "Rechenweg"}));
    if (std::filesystem::exists(path)) {
      // The chooser refuses an existing name at once, with no replace question.
      s.session.file_chooser.folder = dir.string();
      s.session.file_chooser.name = path.filename().string();
      EXPECT_EQ(dateiwahl::confirm_chooser(s.session.file_chooser), std::nullopt);
      EXPECT_EQ(dateiwahl::replace_question(s.session.file_chooser), std::nullopt);
      EXPECT_EQ(s.session.file_chooser.problem, "Datei ist bereits vorhanden. Einen neuen Namen wählen.");
    }
    take_chosen_file(s, e.shell.parts(), path.string());
    s.session.file_chooser.open = false;
    e.step(2);
  };
  export_to();
  EXPECT_EQ(body.info, "Ausgegeben · " + path.string()) << body.error;
  std::ifstream in(path);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, "\xEF\xBB\xBFGröße;Wert;Einheit\r");
  // An existing file is never replaced, even one handed back as chosen.
  std::ofstream(path) << "alt";
  export_to();
  EXPECT_EQ(body.error, "Datei bereits vorhanden. Einen freien Namen wählen.");
  EXPECT_EQ(std::filesystem::file_size(path), 3u);
  std::filesystem::remove_all(dir);
}

// The profile windows wait for a group selection, even of one element, and for a pending height edit.
TEST(EditorCommands, ProfileWindowsWaitForAGroupSelectionAndAHeightEdit) {
  for (const bool height_edit : {false, true}) {
    Editor e;
    app::EditorState& s = *e.state;
    if (height_edit)
      s.project_view.pending_storey_inputs.emplace();
    else
      s.project_view.plan_interaction.selected = {1};
    studio::start_profile_body_order(s, e.shell.project->held, "");
    EXPECT_EQ(e.notice(), "Die laufende Änderung zuerst abschließen.") << height_edit;
    studio::start_body_link_order(s, e.shell.project->held, "");
    EXPECT_EQ(e.notice(), "Die aktuelle Änderung zuerst beenden.") << height_edit;
    EXPECT_FALSE(e.shell.project->held.profile_body);
    EXPECT_FALSE(e.shell.project->held.link);
  }
}

TEST(EditorCommands, ProfileBodyCommandOpensItsWindowAndCloseLeavesNothing) {
  Editor e;
  e.search("Körper aus Profil");
  const studio::HeldWindows& w = e.shell.project->held;
  ASSERT_TRUE(w.profile_body);
  EXPECT_EQ(w.profile_body->inputs.body.name, "Profilkörper");
  e.step(2);
  EXPECT_TRUE(ImGui::FindWindowByName(profilbau::kBodyWindowTitle));
  e.shell.project->held.profile_body->leave = profilbau::BodyLeave{};
  e.step(2);
  EXPECT_FALSE(e.shell.project->held.profile_body);

  e.search("Übergänge im Aufmaß");
  EXPECT_TRUE(e.shell.project->held.transitions);
}

TEST(EditorCommands, GuardsAndMessagesOfTheShell) {
  Editor e;
  app::EditorState& s = *e.state;
  const auto run = [&](einstieg::Command c) { handle_editor_shortcut(s, e.shell.parts(), {c, 0, 0, 0}); };
  run(einstieg::Command::toggle_snap);
  EXPECT_EQ(e.notice(), "Fang ausgeschaltet.");
  run(einstieg::Command::toggle_snap);
  EXPECT_EQ(e.notice(), "Fang eingeschaltet.");
  EXPECT_TRUE(s.view.snap_enabled);

  // F8 flips the orthogonal lock without a message.
  s.project_view.status_notice.reset();
  e.key(plattform::fenster::key_f8);
  EXPECT_TRUE(s.view.ortho_enabled);
  EXPECT_FALSE(s.project_view.status_notice);

  for (std::optional<std::uint32_t> pick :
       {std::optional<std::uint32_t>{}, std::optional<std::uint32_t>{1}}) {
    auswahl::select_plan_element(s, pick);
    run(einstieg::Command::opening_series);
    EXPECT_EQ(e.notice(), "Zuerst eine Tür oder ein Fenster wählen.");
  }
  e.key('B');
  EXPECT_EQ(e.notice(), "Bitte zuerst ein Fenster oder eine Tür wählen.");

  // "Parallelversatz" from the 3D view goes back to the plan with the selection tool for its row.
  auswahl::select_plan_element(s, std::optional<std::uint32_t>{1});
  s.view.three_d_mode = true;
  run(einstieg::Command::parallel_offset);
  EXPECT_FALSE(s.view.three_d_mode);
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);
  EXPECT_TRUE(e.shell.project->held.offset);
  e.shell.project->held.offset.reset();

  // "Letzte Datei" and "Arbeitsstand wiederherstellen" without a stored file change nothing.
  s.document.current_file.reset();
  const app::Items before = s.document.items;
  s.project_view.status_notice.reset();
  run(einstieg::Command::recent_file);
  EXPECT_EQ(s.document.items, before);
  EXPECT_FALSE(s.project_view.status_notice);
  s.session.latest_local_save.reset();
  run(einstieg::Command::restore_work_state);
  EXPECT_EQ(s.document.items, before);
  EXPECT_FALSE(s.project_view.status_notice);
  EXPECT_FALSE(s.session.pending_open);

  // A floor-plan order keeps the section and the services view closed.
  s.project_view.open_proposal = app::PlanProposal{};
  run(einstieg::Command::services);
  EXPECT_EQ(e.notice(), "Zuerst den Grundrissauftrag abschließen.");
  EXPECT_FALSE(s.view.views.services_view);
  run(einstieg::Command::section);
  EXPECT_FALSE(s.view.views.section_view);
  run(einstieg::Command::output);
  EXPECT_EQ(e.notice(), "Bitte zuerst den Grundrissauftrag abschließen.");
  EXPECT_FALSE(s.view.views.plan_output_view);
  run(einstieg::Command::types);
  EXPECT_EQ(e.notice(), "Bitte zuerst den Zeichenvorschlag abschließen.");
  EXPECT_FALSE(s.project_view.type_draft && *s.project_view.type_draft);
}

// The tools menu's openers as reached from the search: while a proposal is open the spoken commands and the
// reference overlay are refused and stay closed; otherwise they open on the selection and the project
// language, and the office templates follow an Italian project.
TEST(EditorCommands, OpenersRefuseWhileAProposalIsOpenAndFollowTheProjectLanguage) {
  for (const auto& [title, refusal] :
       {std::pair{"Sprachbefehle", "Bitte zuerst den laufenden Auftrag abschließen."},
        std::pair{"IFC überlagern", "Zuerst die laufende Bearbeitung abschließen."}}) {
    SCOPED_TRACE(title);
    Editor e;
    e.state->project_view.open_proposal = app::PlanProposal{};
    e.menu_search(title);
    EXPECT_EQ(e.notice(), refusal);
    const auto& w = e.shell.project->held;
    EXPECT_FALSE((w.voice || w.references));
  }
  {
    Editor e;
    e.state->document.model.meta.lang = 1;
    e.search("Bürovorlagen");
    const auto& w = e.shell.project->held;
    ASSERT_TRUE(w.office);
    EXPECT_TRUE(w.office->italian);
  }
  Editor e;
  e.state->document.model.meta.lang = 1;
  auswahl::select_plan_element(*e.state, 1);
  e.search("Sprachbefehle");
  studio::HeldWindows& w = e.shell.project->held;
  ASSERT_TRUE(w.voice);
  EXPECT_TRUE(w.voice->had_selection);
  EXPECT_EQ(w.voice->selected_id, 1u);
  EXPECT_EQ(w.voice->dictation_language, 1);
  // A second opening keeps the window as it is.
  w.voice->order = "Fenster 3 breiter";
  studio::open_spoken_commands(*e.state, e.shell.project->held);
  EXPECT_EQ(w.voice->order, "Fenster 3 breiter");
}

TEST(EditorCommands, TypeBookOpensForTheSelectedKind) {
  Editor e;
  app::EditorState& s = *e.state;
  s.document.items.push_back(fixtures::window(7, {1, 0}, {2, 0}, 1));
  s.document.items.push_back(fixtures::wall(8, {0, 5}, {3, 5}));
  s.document.items.back().kind = gebaeude::Kind::line;
  const std::pair<std::optional<std::uint32_t>, gebaeude::Kind> rows[] = {{1, gebaeude::Kind::wall},
                                                                          {7, gebaeude::Kind::window},
                                                                          {8, gebaeude::Kind::window},
                                                                          {{}, gebaeude::Kind::window}};
  for (const auto& [pick, kind] : rows) {
    s.project_view.type_draft.reset();
    auswahl::select_plan_element(s, pick);
    handle_editor_shortcut(s, e.shell.parts(), {einstieg::Command::types, 0, 0, 0});
    ASSERT_TRUE(s.project_view.type_draft && *s.project_view.type_draft);
    EXPECT_EQ((*s.project_view.type_draft)->definition.kind, kind);
  }
}

TEST(EditorCommands, ComponentSearchSwitchesStoreyAndZoomsToTheItem) {
  Editor e;
  app::EditorState& s = *e.state;
  // Wall 101 lies on the upper storey and is 10 m long.
  handle_editor_shortcut(s, e.shell.parts(), {einstieg::Command::component, 0, 101, 1});
  EXPECT_EQ(s.document.model.house->active, 1u);
  EXPECT_EQ(s.project_view.selection.item, 101u);
  EXPECT_FLOAT_EQ(s.view.zoom, 29.4f);
  EXPECT_FALSE(s.view.fit_pending);

  // A short item zooms to the limit.
  s.document.items.push_back(fixtures::wall(150, {1, 1}, {1.2, 1}));
  handle_editor_shortcut(s, e.shell.parts(), {einstieg::Command::component, 0, 150, 1});
  EXPECT_FLOAT_EQ(s.view.zoom, 170.0f);

  // Gone meanwhile: the storey is switched and the error shown.
  auswahl::select_plan_element(s, std::nullopt);
  handle_editor_shortcut(s, e.shell.parts(), {einstieg::Command::component, 0, 999, 0});
  EXPECT_EQ(s.document.model.house->active, 0u);
  EXPECT_EQ(e.notice(), "Das gewählte Bauteil ist nicht mehr vorhanden.");
  EXPECT_EQ(s.project_view.status_notice->kind, 1);

  // Work under way keeps the storey and the view where they are.
  using Hold = std::function<void(app::EditorState&)>;
  const std::pair<const char*, Hold> holds[] = {
      {"proposal", [](auto& s) { s.project_view.open_proposal = app::PlanProposal{}; }},
      {"several selected",
       [](auto& s) {
         s.project_view.plan_interaction.selected = {1, 2};
       }},
      {"storey removal awaiting confirmation",
       [](auto& s) { s.project_view.dialogs.storey_removal = app::StoreyRemovalDialog{}; }},
      {"floor-plan order", [](auto& s) { s.project_view.assistant_order.emplace(); }},
  };
  for (const auto& [name, hold] : holds) {
    SCOPED_TRACE(name);
    hold(s);
    handle_editor_shortcut(s, e.shell.parts(), {einstieg::Command::component, 0, 101, 1});
    EXPECT_EQ(s.document.model.house->active, 0u);
    EXPECT_EQ(e.notice(), "Vor der Bauteilsuche die aktuelle Bearbeitung abschließen.");
    EXPECT_EQ(s.project_view.status_notice->kind, 0);
    s.project_view.open_proposal.reset();
    s.project_view.plan_interaction.selected.clear();
    s.project_view.dialogs.storey_removal.reset();
    s.project_view.assistant_order.reset();
  }
}

TEST(CommandSearch, FindsElementsOfEveryStoreyAndJumpsToThem) {
  Editor e;
  app::EditorState& s = *e.state;
  const auto hits = search_components(s.document, "wand 10");
  ASSERT_EQ(hits.size(), 4u);  // walls 101 … 104 of the upper storey
  EXPECT_EQ(hits.front().label, "Wand 101 · Geschoss 2");
  EXPECT_TRUE(search_components(s.document, "  ").empty());
  EXPECT_EQ(search_components(s.document, "wand", 3).size(), 3u);
  // A search that names no command takes the first element on Enter.
  e.search("Wand 103");
  EXPECT_EQ(s.document.model.house->active, 1u);
  EXPECT_EQ(s.project_view.selection.item, 103u);
}

TEST(CommandSearch, FindsByTitleWordsAndKeyInAnyCase) {
  const auto cat = command_catalogue();
  const auto first_title = [&](std::string_view text) {
    const auto hits = einstieg::search_commands(text);
    return hits.empty() ? std::string() : std::string(cat[hits.front()].title);
  };
  EXPECT_EQ(first_title("Grundriss"), "Grundriss");
  EXPECT_EQ(first_title("fang"), "Fang umschalten");
  EXPECT_EQ(first_title("ÄNDERUNGSFOLGEN"), "Änderungsfolgen");
  EXPECT_EQ(first_title("strg+y"), "Wiederholen");
  EXPECT_EQ(first_title("  kosten  mengen "), "Mengen und Kosten");
  EXPECT_TRUE(einstieg::search_commands("xyzzy").empty());
  EXPECT_EQ(einstieg::search_commands("").size(), cat.size());
  // Every title finds its own row first.
  for (std::size_t i = 0; i < cat.size(); ++i) EXPECT_EQ(einstieg::search_commands(cat[i].title).front(), i);
}

TEST(ModelMenu, EntriesCloseTheMenuAndRunTheirTools) {
  Editor e;
  app::EditorState& s = *e.state;
  const auto labels = model_menu_labels(s.document);
  ASSERT_EQ(labels.size(), 24u);
  EXPECT_EQ(labels[3], "Trimmen und verbinden   Z");
  EXPECT_EQ(labels[5], "Tastaturhilfe    F1");
  EXPECT_EQ(labels.back(), "Befehl suchen   Strg+K");
  EXPECT_EQ(model_menu_label(s, e.shell.parts()), "Modell");

  EXPECT_TRUE(run_model_menu_entry(s, e.shell.parts(), "Raumbuch"));
  EXPECT_TRUE(s.project_view.dialogs.room_data);
  // The keyboard help opens from the menu also while a proposal is reviewed; F1 then does not.
  s.project_view.open_proposal = app::PlanProposal{};
  EXPECT_TRUE(run_model_menu_entry(s, e.shell.parts(), "Tastaturhilfe    F1"));
  EXPECT_TRUE(e.shell.window->shell.keyboard_help_open);
  EXPECT_EQ(model_menu_label(s, e.shell.parts()), "Modell •");
  s.project_view.open_proposal.reset();
  EXPECT_TRUE(run_model_menu_entry(s, e.shell.parts(), "Befehl suchen   Strg+K"));
  EXPECT_TRUE(e.shell.window->shell.command_search.open && e.shell.window->shell.command_search.search);

  // A room whose assignment awaits review marks the room book entry.
  raeume::Record r;
  r.state = raeume::RecordState::review;
  s.document.model.rooms.records.push_back(r);
  EXPECT_EQ(model_menu_labels(s.document)[1], "Raumbuch · Zuordnung prüfen");
  EXPECT_TRUE(run_model_menu_entry(s, e.shell.parts(), "Raumbuch · Zuordnung prüfen"));

  // The landing stair opens on the bodies' working copy; an open body draft refuses it.
  EXPECT_TRUE(run_model_menu_entry(s, e.shell.parts(), "L- und U-Treppe"));
  const auto& held = e.shell.project->held;
  ASSERT_TRUE(held.bodies && held.bodies->turn);
  EXPECT_TRUE(studio::holds_work(e.shell.project->held));  // a new stair is a draft until stored
  // Chosen again, an edited stair draft refuses a fresh one and keeps its own.
  baukoerper::TurnWindow& turn = *e.shell.project->held.bodies->turn;
  turn.edited.form =
      turn.opened.form == baukoerper::TurnForm::U ? baukoerper::TurnForm::L : baukoerper::TurnForm::U;
  const baukoerper::TurnForm edited = turn.edited.form;
  s.project_view.status_notice.reset();
  EXPECT_TRUE(run_model_menu_entry(s, e.shell.parts(), "L- und U-Treppe"));
  ASSERT_TRUE(held.bodies && held.bodies->turn);
  EXPECT_EQ(held.bodies->turn->edited.form, edited);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Den offenen Baukörperentwurf erst abschließen.");
  e.shell.project->held.bodies.reset();
  EXPECT_TRUE(run_model_menu_entry(s, e.shell.parts(), "Platten und Dächer"));
  baukoerper::add_body(
      *e.shell.project->held.bodies, baukoerper::BodyKind::slab, s.document.items, s.document);
  EXPECT_TRUE(studio::holds_work(e.shell.project->held));
  EXPECT_TRUE(run_model_menu_entry(s, e.shell.parts(), "L- und U-Treppe"));
  EXPECT_FALSE(e.shell.project->held.bodies->turn);
  EXPECT_EQ(s.project_view.status_notice->text, "Den offenen Baukörperentwurf erst abschließen.");
}

// The status line carries the hint line of the active tool with the grid choice and the two switches.
TEST(HintLine, ShowsTheToolHintAndItsControlsSwitchTheEditor) {
  Editor e;
  app::EditorState& s = *e.state;
  s.view.ortho_enabled = false;
  s.view.snap_enabled = true;
  e.step(2);
  ImGuiWindow* bar = ImGui::FindWindowByName("##statuszeile");
  ASSERT_TRUE(bar && bar->Active);
  ImGui::ActivateItem(bar->GetID("##toolOrthogonal"));
  e.step(2);
  EXPECT_TRUE(s.view.ortho_enabled);
  ImGui::ActivateItem(bar->GetID("##toolFang"));
  e.step(2);
  EXPECT_FALSE(s.view.snap_enabled);

  // The grid's list comes from the shell: "Aus" turns the grid off, and the label follows.
  ImGui::ActivateItem(bar->GetID("##raster"));
  e.step(2);
  ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00");
  ASSERT_TRUE(list && list->Active);
  ImGui::ActivateItem(list->GetID("Aus"));
  e.step(2);
  EXPECT_EQ(s.view.grid_step, 0.0);
  EXPECT_EQ(netz::grid_snap_label(s.view.grid_step), "Kein Raster");
}

TEST(ModelMenu, OpensByPointerFromTheStatusLine) {
  Editor e;
  // The pointer sweeps along the status line until the toolkit reports the button under it.
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ImGuiWindow* bar = ImGui::FindWindowByName("##statuszeile");
  ASSERT_TRUE(bar);
  const ImGuiID button = bar->GetID("Modell##modellmenue");
  ImGuiIO& io = ImGui::GetIO();
  bool found = false;
  for (float x = 0; x < bar->Size.x && !found; x += 6) {
    io.MousePos = ImVec2(bar->Pos.x + x, bar->Pos.y + bar->Size.y / 2);
    e.step();
    found = g.HoveredIdPreviousFrame == button;
  }
  ASSERT_TRUE(found);
  io.MouseDown[0] = true;
  e.step();
  io.MouseDown[0] = false;
  e.step(2);
  ASSERT_FALSE(g.OpenPopupStack.empty());
  EXPECT_TRUE(g.OpenPopupStack.back().Window);
}

TEST(Workspaces, NavigationWidthFollowsModeWindowAndFullWidth) {
  struct Row {
    std::uint8_t mode;
    float width;
    bool full;
    float bar;
  };
  const Row rows[] = {{0, 1399, false, 72},
                      {0, 1400, false, 224},
                      {0, 959, false, 0},
                      {0, 1229, true, 0},
                      {0, 1230, true, 72},
                      {1, 979, false, 72},
                      {1, 1379, true, 72},
                      {1, 1380, true, 224},
                      {2, 2000, false, 72},
                      {3, 2000, false, 0}};
  for (const Row& r : rows)
    EXPECT_EQ(navigation_width(r.mode, r.width, r.full), r.bar)
        << int(r.mode) << " " << r.width << " " << r.full;
}

TEST(Workspaces, ChoosingOneOpensItsWindowAndMarksIt) {
  for (const char* id : {"mengen",
                         "baustelle",
                         "standort",
                         "umbau",
                         "aufmass",
                         "projekt",
                         "ausbau",
                         "ausgabe",
                         "koordination",
                         "analyse"}) {
    Editor e;
    EXPECT_EQ(active_workspace(*e.state, e.shell.parts()), "entwurf");
    choose_workspace(*e.state, e.shell.parts(), id);
    EXPECT_EQ(active_workspace(*e.state, e.shell.parts()), id);
    e.step(2);  // the window drawn
    EXPECT_EQ(active_workspace(*e.state, e.shell.parts()), id);
  }
  // The services networks and the plan book mark their workspaces as the modes do.
  for (const auto& [window, id] : {std::pair{"networks", "ausbau"}, std::pair{"plan_book", "ausgabe"}}) {
    Editor e;
    ASSERT_TRUE(e.shell.parts().open_window(*e.state, window));
    EXPECT_EQ(active_workspace(*e.state, e.shell.parts()), id) << window;
  }
  {
    // An output held back for the check of its evidence marks the survey.
    Editor e;
    e.shell.project->held.survey.parked_output.emplace();
    EXPECT_EQ(active_workspace(*e.state, e.shell.parts()), "aufmass");
    e.shell.project->held.survey.parked_output.reset();
  }
  {
    // A new network point starts on the active storey, 2.4 m up.
    Editor e;
    ASSERT_TRUE(e.shell.parts().open_window(*e.state, "networks"));
    const auto& editor = e.shell.project->held.networks->editor;
    EXPECT_EQ(editor.current_storey, projekt::active_storey(e.state->document.model));
    EXPECT_EQ(editor.current_height, 2.4);
  }
  // The project page wins over every other open window.
  Editor e;
  choose_workspace(*e.state, e.shell.parts(), "mengen");
  choose_workspace(*e.state, e.shell.parts(), "projekt");
  EXPECT_EQ(active_workspace(*e.state, e.shell.parts()), "projekt");
}

TEST(DetailEditor, OpensFromTheSidePanelAndFromDAndClosesWithoutWallFigures) {
  Editor e;
  app::EditorState& s = *e.state;
  const auto window_drawn = [] {
    const ImGuiWindow* w = ImGui::FindWindowByName("##detail-zeichnung");
    return w && w->Active;
  };
  auswahl::select_plan_element(s, 1);
  e.step();
  // The side panel offers the selected wall's details; its button opens them.
  ImGuiWindow* panel = ImGui::FindWindowByName("##seitenleiste");
  ASSERT_NE(panel, nullptr);
  ImGui::ActivateItem(panel->GetID("Konstruktionsdetails öffnen  ·  D"));
  e.step(3);
  EXPECT_TRUE(s.project_view.detail_focus.open);
  EXPECT_EQ(s.project_view.detail_focus.id, 1u);
  EXPECT_TRUE(window_drawn());
  const auto& held = e.shell.project->held;
  ASSERT_TRUE(held.detail);
  EXPECT_EQ(held.detail->junction, s.project_view.detail_focus.junction);
  EXPECT_FALSE(has_open_drafts(s, e.shell.parts()));  // opened, nothing edited

  switch_editor_tool(s,
                     e.shell.calls,
                     app::EditorTool::Select);  // back to the plan closes the focus, the window follows
  e.step();
  EXPECT_FALSE(window_drawn());
  e.key('D');
  e.step();
  EXPECT_TRUE(s.project_view.detail_focus.open);
  EXPECT_TRUE(window_drawn());

  // A focused element without wall figures (a door) draws no editor and ends the focus.
  s.document.items.push_back(fixtures::door(900, {2, 0}, {3, 0}, 1));
  s.project_view.detail_focus.id = 900;
  e.step(2);
  EXPECT_FALSE(s.project_view.detail_focus.open);
  EXPECT_FALSE(window_drawn());
}

TEST(StairOrderPanel, IsShownWithTheStairWorkspaceWhileTheDesignExists) {
  Editor e;
  app::EditorState& s = *e.state;
  const auto strip_drawn = [] {
    const ImGuiWindow* w = ImGui::FindWindowByName("##treppenauftrag");
    return w && w->Active;
  };
  e.step();
  EXPECT_FALSE(strip_drawn());
  e.key('G');
  e.step();
  ASSERT_TRUE(s.view.views.stair_design_view);
  ASSERT_TRUE(s.project_view.stair_design);
  EXPECT_TRUE(strip_drawn());
  s.project_view.assistant_fields.stair_order = "Plane 17 Steigungen.";
  // Back in the plan the panel goes with the workspace; the design and the order text stay for the next
  // opening, and an answer arriving meanwhile is announced in the status line.
  switch_editor_tool(s, e.shell.calls, app::EditorTool::Select);
  e.step();
  EXPECT_FALSE(s.view.views.stair_design_view);
  EXPECT_FALSE(strip_drawn());
  EXPECT_FALSE(e.shell.project->held.stair_orders->orders.panel_open);
  ASSERT_TRUE(s.project_view.stair_design);
  e.key('G');
  e.step();
  ASSERT_TRUE(s.view.views.stair_design_view);
  EXPECT_TRUE(strip_drawn());
  EXPECT_EQ(s.project_view.assistant_fields.stair_order, "Plane 17 Steigungen.");
  // Without a design the panel closes and stays closed until the workspace opens again.
  s.project_view.stair_design.reset();
  e.step(2);
  EXPECT_FALSE(strip_drawn());
  ASSERT_TRUE(e.shell.project->held.stair_orders);
  EXPECT_FALSE(e.shell.project->held.stair_orders->orders.panel_open);
}

// The room book, the cost list and the site handover take their size from the screen in every frame,
// within their limits.
TEST(WorkspaceWindows, FollowTheScreenWithinTheirLimits) {
  Editor e;
  app::EditorState& s = *e.state;
  struct Case {
    einstieg::Command command;
    const char* window;
    ImVec2 small, large;  // the sizes on a 700 × 500 and on a 1440 × 900 screen
  };
  const Case cases[] = {
      {einstieg::Command::room_book, "Raumbuch###raumbuch", {640, 300}, {976, 570}},
      {einstieg::Command::quantities, "Mengen und Kosten###kosten", {790, 284}, {1170, 580}},
      {einstieg::Command::site, "Baustelle##fenster", {785, 276}, {1140, 588}},
  };
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  for (const Case& c : cases) {
    handle_editor_shortcut(s, e.shell.parts(), {c.command, 0, 0, 0});
    for (const auto& [screen, size] : {std::pair{ImVec2(700, 500), c.small}, std::pair{display, c.large}}) {
      ImGui::GetIO().DisplaySize = screen;
      e.step(2);
      const ImGuiWindow* w = ImGui::FindWindowByName(c.window);
      ASSERT_TRUE(w && w->Active) << c.window;
      EXPECT_EQ(w->Size.x, size.x) << c.window << " at " << screen.x;
      EXPECT_EQ(w->Size.y, size.y) << c.window << " at " << screen.y;
    }
    e.key(ImGui::GetIO().KeyMap[ImGuiKey_Escape]);
    e.step(2);
  }
  ImGui::GetIO().DisplaySize = display;
}

TEST(OutputWorkspace, TakesThePlanAreaWithItsTabsPanelAndOpenDraft) {
  Editor e;
  app::EditorState& s = *e.state;
  e.shell.window->shell.right_panel_setting = 1;
  const auto drawn = [](const char* name) {
    const ImGuiWindow* w = ImGui::FindWindowByName(name);
    return w && w->Active;
  };
  e.key('P');
  e.step();
  ASSERT_TRUE(s.view.views.plan_output_view);
  EXPECT_TRUE(drawn("##ausgabe"));
  EXPECT_TRUE(drawn("##ausgabe_seite"));
  EXPECT_FALSE(drawn("##seitenleiste"));
  EXPECT_FALSE(drawn("##grundriss"));
  // The sheet page stands on its darker ground, the other pages on the pale one.
  const auto fill = [] { return ImGui::FindWindowByName("##ausgabe")->DrawList->VtxBuffer[0].col; };
  EXPECT_EQ(fill(), IM_COL32(227, 234, 240, 255));
  // Inner margins of 19 and 14; the status notice takes the panel's rectangle, which the plan does not
  // follow.
  const ImGuiWindow* central = ImGui::FindWindowByName("##ausgabe");
  EXPECT_EQ(central->WindowPadding.x, 19);
  EXPECT_EQ(central->WindowPadding.y, 14);
  EXPECT_FALSE(s.view.last_field_rect.known);
  EXPECT_EQ(s.view.last_field_rect.rect.min_x, central->Pos.x + 19);
  EXPECT_EQ(s.view.last_field_rect.rect.min_y, central->Pos.y + 14);
  EXPECT_EQ(s.view.last_field_rect.rect.max_x, central->Pos.x + central->Size.x - 19);
  studio::OutputWorkspace& w = *e.shell.project->held.output;
  // A page button selects its page and clears the row filter.
  w.checks.row_filter = "Küche";
  const int mengen = 2;  // each tab stands in a scope of its index
  ImGui::ActivateItem(ImHashStr(
      "##toolMengen", 0, ImHashData(&mengen, sizeof mengen, ImGui::FindWindowByName("##ausgabe")->ID)));
  e.step(2);
  EXPECT_EQ(w.view, 2);
  EXPECT_EQ(w.checks.row_filter, "");
  EXPECT_EQ(fill(), IM_COL32(248, 250, 252, 255));
  // A draft of the output data is open work until adopted or discarded.
  EXPECT_FALSE(has_open_drafts(s, e.shell.parts()));
  w.order.draft = s.document.model.meta;
  w.order.draft->project = "Hof Süd";
  EXPECT_TRUE(has_open_drafts(s, e.shell.parts()));
  // Escape goes back to the plan and its side panel.
  e.key(ImGui::GetIO().KeyMap[ImGuiKey_Escape]);
  e.step();
  EXPECT_FALSE(s.view.views.plan_output_view);
  EXPECT_TRUE(drawn("##grundriss"));
  EXPECT_TRUE(drawn("##seitenleiste"));
  // Strg+P opens the workspace and keeps it open; P alone then closes it.
  e.key('P', true);
  e.step();
  EXPECT_TRUE(s.view.views.plan_output_view);
  e.key('P', true);
  e.step();
  EXPECT_TRUE(s.view.views.plan_output_view);
  e.key('P');
  EXPECT_FALSE(s.view.views.plan_output_view);
}

// The assistant's plan-output order from the workspace's order field: refused while the local model is busy,
// a proposal waits or the text is empty; sent, its answer becomes the draft under review.
TEST(OutputWorkspace, OrderFieldSendsThePlanOutputOrderToTheLocalModel) {
  fixtures::StandIn standin("ausgabe-auftrag");
  standin.answer({R"({"lang":"FR","paper":"A1","scale":100,"revision":"C"})",
                  R"({"lang":"IT","paper":"A2","scale":50,"revision":"B"})"});
  Editor e;
  app::EditorState& s = *e.state;
  e.key('P');
  e.step();
  studio::OutputWorkspace& w = *e.shell.project->held.output;
  EXPECT_EQ(w.assistant.text, stuecke::kOutputOrderExample);
  // Output data that fails its check stops the order before the text is looked at.
  EXPECT_EQ(studio::start_plan_output_order(s, w, w.assistant.text).value_or("started"),
            "Projekt-ID hat keinen gültigen Eintrag.");
  s.document.model.meta = messung::new_project_meta("Hof");
  struct Refusal {
    std::function<void()> set, reset;
    std::string text, message;
  };
  const Refusal refusals[] = {
      {[&] { s.session.jobs.stair_job_running = true; },
       [&] { s.session.jobs.stair_job_running = false; },
       w.assistant.text,
       studio::local_model_busy_text},
      {[&] { s.session.dictation = fixtures::listening_dictation(); },
       [&] { s.session.dictation.reset(); },
       w.assistant.text,
       studio::local_model_busy_text},
      {[&] { w.order.suggestion = s.document.model.meta; },
       [&] { w.order.suggestion.reset(); },
       w.assistant.text,
       "Bitte zuerst den Vorschlag prüfen."},
      {[] {}, [] {}, " \t ", "Bitte einen Auftrag eingeben."},
  };
  for (const Refusal& r : refusals) {
    r.set();
    EXPECT_EQ(studio::start_plan_output_order(s, w, r.text).value_or("started"), r.message);
    EXPECT_FALSE(w.output_run.running());
    r.reset();
  }
  // While an order runs the panel's file commands refuse as beside an open draft; its answer waits for
  // review.
  ASSERT_EQ(studio::start_plan_output_order(s, w, "Auf Französisch"), std::nullopt);
  EXPECT_TRUE(w.order.running_order);
  ausgabe::ui::run_output_file_command(s, w.order, 1, [](auto, auto, auto) -> std::optional<std::string> {
    ADD_FAILURE() << "no file is asked for";
    return std::nullopt;
  });
  EXPECT_EQ(e.notice(), "Bitte zuerst den Entwurf übernehmen oder verwerfen.");
  for (int i = 0; i < 4000 && w.output_run.running(); ++i) {
    e.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(w.order.running_order);
  ASSERT_TRUE(w.order.suggestion) << (w.assistant.message ? *w.assistant.message : "");
  ausgabe::ui::discard_output_proposal(w.order);
  e.step();
  ImGuiWindow* area = ImGui::FindWindowByName("##ausgabe");
  ASSERT_TRUE(area);
  // Wherever the output stood, the proposal opens on its first page at full size.
  w.view = 3;
  w.checks.sheet_zoom = 2.0f;
  ImGui::ActivateItem(area->GetID("Ausgabe vorbereiten"));
  e.step(2);
  ASSERT_TRUE(w.output_run.running() || w.order.suggestion)
      << (w.assistant.message ? *w.assistant.message : "");
  for (int i = 0; i < 4000 && w.output_run.running(); ++i) {
    e.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(w.order.suggestion) << (w.assistant.message ? *w.assistant.message : "");
  EXPECT_EQ(w.order.suggestion->scale, 50u);
  EXPECT_EQ(w.view, 0);
  EXPECT_EQ(w.checks.sheet_zoom, 1.0f);
  EXPECT_EQ(w.order.draft, w.order.suggestion);
  EXPECT_EQ(w.order.order_text, stuecke::kOutputOrderExample);
  EXPECT_TRUE(w.assistant.proposal_open);
  EXPECT_FALSE(s.session.jobs.plan_output_running);
  EXPECT_EQ(standin.requests().size(), 2u);
  // The order panel's "Vorschlag verwerfen" drops the waiting proposal and brings the order field back.
  e.step();
  area = ImGui::FindWindowByName("##ausgabe");
  ImGui::ActivateItem(area->GetID("Vorschlag verwerfen"));
  e.step(2);
  EXPECT_FALSE(w.order.suggestion || w.order.draft);
  EXPECT_FALSE(w.assistant.proposal_open);
  // "Abbrechen" under a running order drops it: the order field is back and the answer it owes is never read.
  const grundlage::testing::Release owed;
  w.output_run.result = grundlage::testing::held_job(owed, ausgabe_ki::OutputResult(grundlage::fail("-")));
  w.assistant.job_started = ImGui::GetTime();
  s.session.jobs.plan_output_running = true;
  e.step();
  area = ImGui::FindWindowByName("##ausgabe");
  ImGui::ActivateItem(area->GetID("Abbrechen"));
  e.step(2);
  EXPECT_FALSE(w.output_run.running());
  EXPECT_FALSE(w.order.running_order || s.session.jobs.plan_output_running || w.assistant.job_started);
  ::unsetenv("ORTVAL_LLAMA_SERVER");  // the other tests of this program run without a model server
  ::unsetenv("ORTVAL_GGUF");
}

// An answer that arrives after the plan or the output settings were edited keeps the user's work.
TEST(OutputWorkspace, AnswerToAnEditedPlanOrSettingsIsNotInstalled) {
  const std::function<void(app::EditorState&, studio::OutputWorkspace&)> edits[] = {
      [](app::EditorState& s, studio::OutputWorkspace&) { s.document.items.front().b.x += 0.5; },
      [](app::EditorState& s, studio::OutputWorkspace& w) {
        w.order.draft = s.document.model.meta;
        w.order.draft->revision = "Z";
      },
  };
  for (const auto& edit : edits) {
    fixtures::StandIn standin("ausgabe-veraltet");
    standin.answer({R"({"lang":"IT","paper":"A2","scale":50,"revision":"B"})"});
    Editor e;
    app::EditorState& s = *e.state;
    s.document.model.meta = messung::new_project_meta("Hof");
    e.key('P');
    e.step();
    studio::OutputWorkspace& w = *e.shell.project->held.output;
    ASSERT_EQ(studio::start_plan_output_order(s, w, "Auf Italienisch"), std::nullopt);
    edit(s, w);
    const auto draft_before = w.order.draft;
    const app::Items items_before = s.document.items;
    for (int i = 0; i < 4000 && w.output_run.running(); ++i) {
      e.step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(w.order.running_order);
    EXPECT_FALSE(w.order.suggestion);
    EXPECT_EQ(w.order.draft, draft_before);
    EXPECT_EQ(s.document.items, items_before);
    EXPECT_EQ(w.assistant.message.value_or(""),
              "Stand inzwischen geändert. Deine Bearbeitung bleibt erhalten.");
    ASSERT_TRUE(s.project_view.status_notice);
    EXPECT_EQ(s.project_view.status_notice->kind, 1);
  }
  ::unsetenv("ORTVAL_LLAMA_SERVER");
  ::unsetenv("ORTVAL_GGUF");
}

// The package, a single file and the detail series ask the editor's chooser for their place, also while the
// project has no file yet; a cancelled chooser writes nothing.
TEST(OutputWorkspace, PackageFilesAndDetailSeriesGoWhereTheChooserSays) {
  Editor e;
  app::EditorState& s = *e.state;
  const std::filesystem::path dir = ortval::test_files::make_temp_folder("ortval-ausgabeort");
  s.document.current_file.reset();
  const auto answer = [&](const std::string& path) {
    ASSERT_TRUE(s.session.file_chooser.open);
    take_chosen_file(s, e.shell.parts(), path);
    s.session.file_chooser.open = false;
    e.step(2);
  };
  e.key('P');
  e.step();
  studio::OutputWorkspace& w = *e.shell.project->held.output;
  const auto choose_location = [&] {
    w.output_package_dialog_open = true;
    e.step(2);
    ImGuiWindow* dialog = ImGui::FindWindowByName("Ausgabepaket speichern");
    ASSERT_TRUE(dialog && dialog->Active);
    ImGui::ActivateItem(dialog->GetID("Speicherort wählen …"));
    e.step(2);
    EXPECT_FALSE(w.output_package_dialog_open);
  };
  // Escape cancels like "Abbrechen": the dialog closes and no chooser opens.
  w.output_package_dialog_open = true;
  e.step(2);
  ASSERT_TRUE(ImGui::FindWindowByName("Ausgabepaket speichern")->Active);
  e.key(ImGui::GetIO().KeyMap[ImGuiKey_Escape]);
  e.step(2);
  EXPECT_FALSE(w.output_package_dialog_open);
  EXPECT_FALSE(ImGui::FindWindowByName("Ausgabepaket speichern")->Active);
  EXPECT_FALSE(s.session.file_chooser.open);
  EXPECT_TRUE(s.view.views.plan_output_view);
  choose_location();
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(dateiwahl::chooser_mode(s.session.file_chooser), dateiwahl::ChooserMode::folder);
  EXPECT_EQ(s.session.file_chooser.title, "Zielordner für das neue Ausgabepaket");
  s.session.file_chooser.open = false;  // cancelled
  e.step(2);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  EXPECT_TRUE(w.order.last_package_folder.empty());
  // Output data that do not pass their check write nothing.
  choose_location();
  answer(dir.string());
  EXPECT_EQ(e.notice(), "Projekt-ID hat keinen gültigen Eintrag.");
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  s.document.model.meta.uid = "ORTVAL-TEST-HOF";
  choose_location();
  answer(dir.string());
  const std::string package = (dir / ausgabe::plan_base_name(s.document.model.meta)).string();
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(package) / "Manifest.json")) << e.notice();
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(package))
    files += entry.is_regular_file();
  EXPECT_EQ(e.notice(), std::to_string(files) + " Dateien gespeichert   ·   " + package);
  EXPECT_EQ(w.order.last_package_folder, package);

  w.view = 4;
  e.step(2);
  ImGui::ActivateItem(ImGui::FindWindowByName("##ausgabe")->GetID("Protokoll speichern"));
  e.step(2);
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(dateiwahl::chooser_mode(s.session.file_chooser), dateiwahl::ChooserMode::save_file);
  const std::string report = ausgabe::plan_base_name(s.document.model.meta) + "-Pruefung.txt";
  EXPECT_EQ(s.session.file_chooser.name, report);
  answer((dir / report).string());
  EXPECT_EQ(e.notice(), "Gespeichert   " + (dir / report).string());
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / report));

  // An SVG export through the chooser: its proposed name and one filter, then the written sheet.
  const auto chosen_svg =
      [&](const std::string& proposed, const char* filter, const char* file, const char* done) {
        ASSERT_TRUE(s.session.file_chooser.open);
        EXPECT_EQ(dateiwahl::chooser_mode(s.session.file_chooser), dateiwahl::ChooserMode::save_file);
        EXPECT_EQ(s.session.file_chooser.name, proposed);
        ASSERT_EQ(s.session.file_chooser.filters.size(), 1u);
        EXPECT_EQ(s.session.file_chooser.filters[0].label, filter);
        answer((dir / file).string());
        EXPECT_EQ(e.notice(), std::string(done) + " · " + (dir / file).string());
        std::ifstream in(dir / file);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(text.starts_with("<svg") && text.ends_with("</svg>")) << text.substr(0, 80);
      };
  e.key(ImGui::GetIO().KeyMap[ImGuiKey_Escape]);
  e.step();
  auswahl::select_plan_element(s, 1);
  studio::save_detail_series_svg(s, studio::choose_detail_series_file(s));
  chosen_svg("Hof - W-01 - Anschlüsse.svg", "Detailserie", "Serie.svg", "Detailserie als SVG gespeichert");
  // The section sheet as well: the title and " - Schnitt A-A.svg" proposed.
  querschnitt::save_building_section(s, studio::choose_section_sheet_file(s));
  chosen_svg(s.document.project_title + " - Schnitt A-A.svg",
             "Gebäudeschnitt",
             "Schnitt.svg",
             "Schnitt und verknüpfte Details gespeichert");
  std::filesystem::remove_all(dir);
}

// "Bericht …" of the consequences asks the chooser for its folder; the report folder is made there.
TEST(ConsequencesWindow, TheReportGoesIntoTheChosenFolder) {
  Editor e;
  app::EditorState& s = *e.state;
  const std::filesystem::path dir = ortval::test_files::make_temp_folder("ortval-folgen");
  studio::open_consequences(s, e.shell.project->held);
  e.step(2);
  ImGuiWindow* window = ImGui::FindWindowByName("Änderungsfolgen##fenster");
  ASSERT_TRUE(window && window->Active);
  ImGui::ActivateItem(window->GetID("Bericht …"));
  e.step(2);
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(dateiwahl::chooser_mode(s.session.file_chooser), dateiwahl::ChooserMode::folder);
  EXPECT_EQ(s.session.file_chooser.title, "Vergleich der gewählten Wände als CSV und JSON");
  take_chosen_file(s, e.shell.parts(), dir.string());
  s.session.file_chooser.open = false;
  e.step(2);
  const auto& view = *e.shell.project->held.consequences;
  EXPECT_FALSE(view.error_mark) << view.message;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Aenderungsfolgen")) << view.message;
  std::filesystem::remove_all(dir);
}

// "Als Bürovorlage speichern …" asks the chooser for the file, "Studio.ortval-profil.json" proposed.
TEST(OfficeWindow, TheTemplateIsSavedWhereTheChooserSays) {
  Editor e;
  app::EditorState& s = *e.state;
  const std::filesystem::path dir = ortval::test_files::make_temp_folder("ortval-buero");
  s.document.model.meta.uid = "ORTVAL-TEST-HOF";  // output data that pass their check
  e.search("Bürovorlagen");
  e.step(2);
  ImGuiWindow* window = ImGui::FindWindowByName("Bürovorlagen##fenster");
  ASSERT_TRUE(window && window->Active);
  char form[256];
  // The form is a child inside the table "buero-spalten", whose id seeds the child's.
  ImFormatString(form,
                 sizeof form,
                 "%s/%s_%08X",
                 window->Name,
                 "buero-formular",
                 ImHashStr("buero-formular", 0, window->GetID("buero-spalten")));
  ImGuiWindow* child = ImGui::FindWindowByName(form);
  ASSERT_TRUE(child);
  ImGui::SetScrollY(child, child->ScrollMax.y);  // the button stands at the form's end
  e.step();
  ImGui::ActivateItem(child->GetID("Als Bürovorlage speichern …"));
  e.step(2);
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(dateiwahl::chooser_mode(s.session.file_chooser), dateiwahl::ChooserMode::save_file);
  EXPECT_EQ(s.session.file_chooser.name, "Studio.ortval-profil.json");
  const std::string path = (dir / "Studio.ortval-profil.json").string();
  take_chosen_file(s, e.shell.parts(), path);
  s.session.file_chooser.open = false;
  e.step(2);
  EXPECT_EQ(e.shell.project->held.office->status, "Bürovorlage gespeichert · " + path);
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
  std::filesystem::remove_all(dir);
}

TEST(PlanBook, AdoptsItsSheetsAsOneStepAndAsksBeforeDroppingChanges) {
  Editor e;
  app::EditorState& s = *e.state;
  studio::open_plan_book_dialog(s, e.shell.project->held);
  e.step(2);
  const ImGuiWindow* win = ImGui::FindWindowByName("Planbuch##fenster");
  ASSERT_TRUE(win && win->Active);
  auto& ws = *e.shell.project->held.plan_book;
  const std::size_t sheets = ws.sheets.pages.size();
  ASSERT_GT(sheets, 0u);
  EXPECT_FALSE(has_open_drafts(s, e.shell.parts()));

  ASSERT_TRUE(ausgabe::add_sheet(ws, s.document.model.meta));
  EXPECT_TRUE(has_open_drafts(s, e.shell.parts()));
  // Closing with changed sheets asks first and keeps them.
  studio::handle_plan_book_requests(s, e.shell.project->held, {.close = true});
  ASSERT_TRUE(e.shell.project->held.plan_book);
  EXPECT_TRUE(ws.close_question);
  // Closing on the issue page only leaves that page, and withdraws the question.
  ws.mode = 1;
  studio::handle_plan_book_requests(s, e.shell.project->held, {.close = true});
  ASSERT_TRUE(e.shell.project->held.plan_book);
  EXPECT_EQ(ws.mode, 2);
  EXPECT_FALSE(ws.close_question);
  // Adopting takes them into the project as one undoable step and closes the window.
  const std::size_t steps = s.document.history.undo.size();
  studio::handle_plan_book_requests(s, e.shell.project->held, {.apply = true});
  EXPECT_EQ(s.document.model.sheets.pages.size(), sheets + 1);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  EXPECT_FALSE(e.shell.project->held.plan_book);
  EXPECT_FALSE(has_open_drafts(s, e.shell.parts()));
  // Adopting without an edit closes it too, without a step.
  studio::open_plan_book_dialog(s, e.shell.project->held);
  studio::handle_plan_book_requests(s, e.shell.project->held, {.apply = true});
  EXPECT_FALSE(e.shell.project->held.plan_book);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);

  // "Verwerfen" drops a changed working copy without touching the project.
  studio::open_plan_book_dialog(s, e.shell.project->held);
  ASSERT_TRUE(ausgabe::add_sheet(*e.shell.project->held.plan_book, s.document.model.meta));
  studio::handle_plan_book_requests(s, e.shell.project->held, {.keep_open = false});
  EXPECT_FALSE(e.shell.project->held.plan_book);
  EXPECT_EQ(s.document.model.sheets.pages.size(), sheets + 1);

  // A plan book changed elsewhere while the working copy was open is not overwritten by adopting it.
  studio::open_plan_book_dialog(s, e.shell.project->held);
  auto& again = *e.shell.project->held.plan_book;
  ASSERT_TRUE(ausgabe::add_sheet(again, s.document.model.meta));
  ASSERT_TRUE(ausgabe::add_sheet(again, s.document.model.meta));
  journal::undo_redo_command(
      s, ortval::app::WindowCalls{}, false);  // takes the sheet adopted above out of the project
  const planbuch::Sheets undone = s.document.model.sheets;
  ASSERT_NE(undone.pages.size(), sheets + 1);
  const std::size_t before = s.document.history.undo.size();
  studio::handle_plan_book_requests(s, e.shell.project->held, {.apply = true});
  EXPECT_EQ(again.status, "Das Planbuch hat sich zwischenzeitlich geändert.");
  EXPECT_TRUE(s.document.model.sheets == undone);
  EXPECT_EQ(s.document.history.undo.size(), before);
  EXPECT_TRUE(e.shell.project->held.plan_book != nullptr);
}

// "Freigeben und Ordner wählen …" asks the chooser for the folder, also while the project has no file, and
// the prepared issue is published in the folder chosen.
TEST(PlanBook, TheReleaseGoesIntoTheChosenFolder) {
  Editor e;
  app::EditorState& s = *e.state;
  s.document.model.meta.uid = "ORTVAL-TEST-HOF";
  s.document.current_file.reset();
  const ortval::test_files::TempFolder folder("ortval-freigabe");
  const std::filesystem::path& dir = folder.path();
  studio::open_plan_book_dialog(s, e.shell.project->held);
  e.step(2);
  auto& ws = *e.shell.project->held.plan_book;
  const auto click = [&](const char* button) {
    ImGuiWindow* win = ImGui::FindWindowByName("Planbuch##fenster");
    ASSERT_TRUE(win && win->Active);
    ImGui::ActivateItem(win->GetID(button));
    e.step(2);
  };
  click("Ausgabestand …");
  ASSERT_TRUE(ws.held) << ws.status;
  click("Freigeben und Ordner wählen …");
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(dateiwahl::chooser_mode(s.session.file_chooser), dateiwahl::ChooserMode::folder);
  EXPECT_EQ(s.session.file_chooser.title, "Zielordner für die Planbuchausgabe");
  answer_chooser(e, dir.string(), "Ordner wählen");
  e.step(4);
  std::vector<std::string> published;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    published.push_back(entry.path().string());
  ASSERT_EQ(published.size(), 1u) << ws.status << " · " << e.notice();
  EXPECT_TRUE(published[0].ends_with("-Ausgabe-01")) << published[0];
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(published[0]) / "Planbuch.pdf"));

  // "Paket prüfen …" of the logged issue asks for the folder to check, and checks the one chosen.
  ASSERT_EQ(ws.sheets.log.size(), 1u) << ws.status;
  const ImGuiWindow* column = nullptr;
  for (ImGuiWindow* c : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(c->Name).starts_with("Planbuch##fenster/planbuch.spalte")) column = c;
  ASSERT_TRUE(column);
  ImGui::ActivateItem(const_cast<ImGuiWindow*>(column)->GetID("Ausgabeprotokoll"));
  e.step(2);
  const int entry = 0;
  ImGui::ActivateItem(
      ImHashStr("Paket prüfen …", 0, ImHashData(&entry, sizeof entry, column->IDStack.back())));
  e.step(2);
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(dateiwahl::chooser_mode(s.session.file_chooser), dateiwahl::ChooserMode::folder);
  answer_chooser(e, published[0], "Ordner wählen");
  EXPECT_EQ(ws.status, "Ausgabe 01 · Manifest und vier Dateien geprüft. Alle SHA-256-Prüfsummen stimmen.");
  std::filesystem::remove_all(dir);
}

TEST(TransformPick, AsksWhatToTransformWhileNothingIsSelected) {
  Editor e;
  app::EditorState& s = *e.state;
  e.search("Umformen");
  e.step();
  const ImGuiWindow* win = ImGui::FindWindowByName("Umformen · Auswahl");
  ASSERT_TRUE(win && win->Active);
  EXPECT_FALSE(e.shell.project->shell.transform_window && *e.shell.project->shell.transform_window);
  // "Weiter" with nothing chosen keeps the window and says why.
  studio::confirm_transform_pick(s, e.shell);
  ASSERT_TRUE(e.shell.project->held.transform_pick);
  EXPECT_EQ(e.shell.project->held.transform_pick->message, "Mindestens ein Bauteil wählen.");
  // Two walls chosen: they become the selection and the transform window takes the order text.
  auto& pick = *e.shell.project->held.transform_pick;
  pick.chosen = {1, 2};
  pick.order_text = "um 90 Grad drehen";
  studio::confirm_transform_pick(s, e.shell);
  EXPECT_FALSE(e.shell.project->held.transform_pick);
  EXPECT_EQ(s.project_view.plan_interaction.selected, (std::set<std::uint32_t>{1, 2}));
  ASSERT_TRUE(e.shell.project->shell.transform_window && *e.shell.project->shell.transform_window)
      << e.notice();
  EXPECT_EQ((*e.shell.project->shell.transform_window)->order_text, "um 90 Grad drehen");

  // Asked again while the transform window is held: the pick window stands in its place until it closes.
  const auto shown = [](const char* name) {
    const ImGuiWindow* w = ImGui::FindWindowByName(name);
    return w && w->Active;
  };
  e.step();
  ASSERT_TRUE(shown("Umformen"));
  studio::open_transform_pick(e.shell.project->held);
  e.step();
  EXPECT_TRUE(shown("Umformen · Auswahl"));
  EXPECT_FALSE(shown("Umformen"));
  EXPECT_TRUE(e.shell.project->shell.transform_window && *e.shell.project->shell.transform_window);
  e.shell.project->held.transform_pick.reset();
  e.step();
  EXPECT_TRUE(shown("Umformen"));

  // An entry that hands over an order text while nothing is selected opens the pick window on that text,
  // in place of the transform window it drops; a start with a selection closes the pick window again.
  s.project_view.plan_interaction.selected.clear();
  umformen::start_transform_order(
      s, e.shell.project->shell.transform_window, "um 45 Grad drehen", e.shell.hooks.transform_pick());
  ASSERT_TRUE(e.shell.project->held.transform_pick);
  EXPECT_EQ(e.shell.project->held.transform_pick->order_text, "um 45 Grad drehen");
  EXPECT_FALSE(e.shell.project->shell.transform_window && *e.shell.project->shell.transform_window);
  EXPECT_FALSE(s.project_view.status_notice &&
               s.project_view.status_notice->text == "Im Plan eine Wand, Linie oder Gruppe wählen.");
  s.project_view.plan_interaction.selected = {1};
  umformen::start_transform_order(
      s, e.shell.project->shell.transform_window, "", e.shell.hooks.transform_pick());
  EXPECT_FALSE(e.shell.project->held.transform_pick);
  EXPECT_TRUE(e.shell.project->shell.transform_window && *e.shell.project->shell.transform_window);
}

TEST(ToolWindows, AnalysisAndNetworkDraftsAdoptOnlyOntoTheirOwnPlan) {
  Editor e;
  app::EditorState& s = *e.state;
  ASSERT_TRUE(e.shell.parts().open_window(s, "analysis"));
  auto& held = e.shell.project->held;
  // The plan moved on after the window opened: the draft is refused and nothing changes.
  s.document.items.push_back(fixtures::wall(900, {0, -4}, {6, -4}));
  const std::size_t steps = s.document.history.undo.size();
  EXPECT_EQ(studio::adopt_analysis_settings(*held.analysis, s), "Modell wurde geändert. Analyse neu öffnen.");
  EXPECT_EQ(s.document.history.undo.size(), steps);
  // The window's refusals stand in the editor's status line, and the window stays open.
  std::string& date = held.analysis->draft.date;
  date = date == "2027-06-21" ? "2027-06-22" : "2027-06-21";
  studio::answer_analysis_request(s, held, analyse::AnalysisRequest::close);
  ASSERT_TRUE(held.analysis);
  EXPECT_EQ(e.notice(), "Bitte die Vorschau übernehmen oder verwerfen.");
  studio::answer_analysis_request(s, held, analyse::AnalysisRequest::adopt);
  ASSERT_TRUE(held.analysis);
  EXPECT_EQ(e.notice(), "Modell wurde geändert. Analyse neu öffnen.");
  EXPECT_EQ(s.project_view.status_notice->kind, 1);
  held.analysis->project.reset();
  EXPECT_EQ(studio::adopt_analysis_settings(*held.analysis, s), "Kein Modell geladen.");
  studio::answer_analysis_request(s, held, analyse::AnalysisRequest::close);
  EXPECT_FALSE(held.analysis);

  // A network draft's folder comes from the chooser, also for a project without a file; cancelled, nothing
  // is written and the message stays.
  ASSERT_TRUE(e.shell.parts().open_window(s, "networks"));
  s.document.current_file.reset();
  e.step();
  held.networks->save_requested = true;
  e.step();
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(dateiwahl::chooser_mode(s.session.file_chooser), dateiwahl::ChooserMode::folder);
  EXPECT_EQ(s.session.file_chooser.title, "Zielordner für das Netzschema");
  const std::string status = held.networks->editor.status;
  s.session.file_chooser.open = false;
  e.step(2);
  EXPECT_EQ(held.networks->editor.status, status);
  const ImGuiWindow* win = ImGui::FindWindowByName("Leitungsnetze##fenster");
  EXPECT_TRUE(win && win->Active);

  // The project's network changed after the draft was taken: adopting the draft does not overwrite it.
  s.document.model.network.counter += 5;
  const netze::Network changed = s.document.model.network;
  const std::size_t before = s.document.history.undo.size();
  held.networks->adopt_requested = true;
  e.step();
  EXPECT_EQ(held.networks->editor.status, "Modell inzwischen geändert. Netz erneut öffnen.");
  EXPECT_TRUE(s.document.model.network == changed);
  EXPECT_EQ(s.document.history.undo.size(), before);
}

// The network draft is adopted only onto the plan it was opened on: one moved wall end refuses it, its own
// check refuses a broken draft, and once both hold it goes in as one step and the window closes.
TEST(ToolWindows, NetworkDraftAdoptsOntoItsOwnPlanAndCloses) {
  Editor e;
  app::EditorState& s = *e.state;
  ASSERT_TRUE(e.shell.parts().open_window(s, "networks"));
  e.step();
  auto& held = e.shell.project->held;
  netze::load_dialog_example_network(held.networks->editor, s.document.model);
  const netze::Network draft = held.networks->editor.network;
  const std::size_t steps = s.document.history.undo.size();

  s.document.items[0].a.x += 0.01;  // an edit elsewhere after the window opened
  held.networks->adopt_requested = true;
  e.step();
  ASSERT_TRUE(held.networks);
  EXPECT_EQ(held.networks->editor.status, "Modell inzwischen geändert. Netz erneut öffnen.");
  EXPECT_TRUE(s.document.model.network.points.empty());
  EXPECT_EQ(s.document.history.undo.size(), steps);
  s.document.items[0].a.x -= 0.01;

  held.networks->editor.network.points.begin()->second.group = 0;
  held.networks->adopt_requested = true;
  e.step();
  ASSERT_TRUE(held.networks);
  EXPECT_EQ(held.networks->editor.status,
            "Anschluss " + std::to_string(draft.points.begin()->first) + " prüfen.");
  EXPECT_TRUE(s.document.model.network.points.empty());

  held.networks->editor.network = draft;
  held.networks->adopt_requested = true;
  e.step();
  EXPECT_FALSE(held.networks) << "a successful adoption closes the window";
  EXPECT_EQ(e.notice(), "Leitungsnetz im Projekt übernommen.");
  EXPECT_TRUE(s.document.model.network == draft);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
}

// References changed in the project after the window took them are not overwritten by adopting its copy.
TEST(ReferenceWindow, AdoptingOverChangedReferencesIsRefused) {
  Editor e;
  app::EditorState& s = *e.state;
  ASSERT_TRUE(e.shell.parts().open_window(s, "references"));
  e.step();
  auto& r = *e.shell.project->held.references;
  r.references.tolerance_mm = 3;
  s.document.model.references.tolerance_mm = 2;  // changed elsewhere meanwhile
  const std::size_t steps = s.document.history.undo.size();
  r.apply_requested = true;
  e.step();
  EXPECT_EQ(r.texts.notice, "Das Modell wurde geändert. Die Referenzen neu öffnen.");
  EXPECT_EQ(s.document.model.references.tolerance_mm, 2);
  EXPECT_EQ(s.document.history.undo.size(), steps);

  // An edit of the plan is a change too, even with the references as the window took them.
  r.references.tolerance_mm = 2;
  s.document.items[0].b.y += 0.5;
  r.apply_requested = true;
  e.step();
  EXPECT_EQ(r.texts.notice, "Das Modell wurde geändert. Die Referenzen neu öffnen.");
  EXPECT_EQ(s.document.history.undo.size(), steps);

  // Opened afresh, the window's copy goes into the project as one step and the window closes.
  if (r.reference_job) grundlage::testing::until_finished(r.reference_job->job);
  e.shell.project->held.references.reset();
  ASSERT_TRUE(e.shell.parts().open_window(s, "references"));
  e.step();
  auto& fresh = *e.shell.project->held.references;
  if (fresh.reference_job) grundlage::testing::until_finished(fresh.reference_job->job);
  fresh.references.tolerance_mm = 3;
  fresh.apply_requested = true;
  e.step();
  EXPECT_FALSE(e.shell.project->held.references);
  EXPECT_EQ(s.document.model.references.tolerance_mm, 3);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  EXPECT_EQ(e.notice(), "Referenzlagen im Projekt übernommen.");
}

// An outside wall marked on the wall page comes in with its door as one undo step; the window closes and
// the plan shows the adopted wall selected.
TEST(ReferenceWindow, AdoptedIfcWallEndsSelectedInThePlan) {
  const auto dir = ortval::test_files::make_temp_folder("ortval-refwand");
  // Wall 1 stands free: the export joins walls that meet, and only a plain box is adopted.
  gebaeude::Items room = fixtures::four_walls(1);
  room[1].a.y = room[3].b.y = 1;
  room.push_back(fixtures::door(5, {2, 0}, {3, 0}, 1));
  std::ofstream(dir / "Bestand.ifc", std::ios::binary)
      << *ifc::export_ifc4_step(room, projekt::Book{}, ausgabe::Meta{}, 0);

  Editor e;
  app::EditorState& s = *e.state;
  ASSERT_TRUE(e.shell.parts().open_window(s, "references"));
  auto& r = *e.shell.project->held.references;
  const auto loaded = [&] {
    for (int i = 0; i < 2000 && r.reference_job; ++i) {
      e.step();
      std::this_thread::yield();
    }
  };
  loaded();
  referenzen::start_reference_load(
      grundlage::job_runner(), r.reference_job, r.texts, 1, (dir / "Bestand.ifc").string());
  loaded();
  ASSERT_TRUE(r.models[1]) << r.texts.notice;
  r.references.sources[1]->alignment.origin = {20, 0, 0};
  for (const auto& [key, element] : r.models[1]->elements)
    if (element.name == "Wand 01") r.selected_key = key;
  r.side = 1;
  r.step = 3;
  r.pending_adoption = referenzen::AdoptionMark{r.selected_key, 1, false};
  const std::size_t items = s.document.items.size(), steps = s.document.history.undo.size();
  r.apply_requested = true;
  e.step();
  EXPECT_FALSE(e.shell.project->held.references) << e.notice();
  EXPECT_EQ(e.notice(), "IFC-Wand mit ihren Öffnungen übernommen. Strg+Z nimmt die Gruppe zurück.");
  ASSERT_EQ(s.document.items.size(), items + 2);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);
  ASSERT_TRUE(s.project_view.selection.item);
  const auto wall = std::ranges::find_if(
      s.document.items, [&](const gebaeude::Item& i) { return i.id == *s.project_view.selection.item; });
  ASSERT_NE(wall, s.document.items.end());
  EXPECT_EQ(wall->kind, gebaeude::Kind::wall);
  EXPECT_TRUE(std::ranges::none_of(std::span(s.document.items).first(items), [&](const gebaeude::Item& i) {
    return i.id == *s.project_view.selection.item;
  })) << "the new wall, not one of the plan's own";
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.items.size(), items);
  std::filesystem::remove_all(dir);
}

// The title bar's close of a structure window keeps a changed working copy open (nothing is said); once the
// copy is back as it was taken, the window closes.
TEST(StructureWindows, TitleBarCloseKeepsAChangedCopy) {
  struct Case {
    const char* hook;
    const char* window;
    void (*change)(studio::HeldWindows&, bool back);
    bool (*open)(const studio::HeldWindows&);
  };
  const Case cases[] = {
      {"networks",
       "Leitungsnetze##fenster",
       [](studio::HeldWindows& w, bool back) {
         auto& asked = w.networks->editor.network.inquiries;  // an opening request drawn, then taken back
         if (back)
           asked.pop_back();
         else
           asked.emplace_back();
       },
       [](const studio::HeldWindows& w) { return bool(w.networks); }},
      {"references",
       "Referenzmodelle##fenster",
       [](studio::HeldWindows& w, bool back) {
         w.references->references.tolerance_mm = back ? w.references->project_references.tolerance_mm : 4;
       },
       [](const studio::HeldWindows& w) { return bool(w.references); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hook);
    Editor e;
    app::EditorState& s = *e.state;
    auto close = [&] {
      ImGuiWindow* win = ImGui::FindWindowByName(c.window);
      ASSERT_TRUE(win && win->Active);
      ImGui::ActivateItem(win->GetID("#CLOSE"));
      e.step(2);
    };
    ASSERT_TRUE(e.shell.parts().open_window(s, c.hook));
    e.step(2);
    c.change(e.shell.project->held, false);
    ASSERT_NO_FATAL_FAILURE(close());
    ASSERT_TRUE(c.open(e.shell.project->held)) << "a changed copy stays";
    c.change(e.shell.project->held, true);
    ASSERT_NO_FATAL_FAILURE(close());
    EXPECT_FALSE(c.open(e.shell.project->held)) << "an unchanged one closes";
  }
}

// The reference window's title-bar close also keeps the load of a chosen file that still runs and a topic
// or reply being typed, and asks whether to drop them; once the load is over and the texts are empty again,
// it closes.
TEST(StructureWindows, ReferenceWindowCloseKeepsARunningLoadAndTypedTexts) {
  using Field = std::string referenzen::ReferenceDialogState::*;
  const std::pair<const char*, Field> texts[] = {
      {"Titel des Prüfpunkts", &referenzen::ReferenceDialogState::title_input},
      {"Was soll geprüft werden?", &referenzen::ReferenceDialogState::description_input},
      {"Rückmeldung", &referenzen::ReferenceDialogState::comment_input},
  };
  struct Case {
    std::string name;
    std::function<void(referenzen::ReferenceDialogState&, bool back)> change;
  };
  std::vector<Case> cases{
      {"running load", [&](referenzen::ReferenceDialogState& r, bool back) {
         if (back) {
           r.reference_job.reset();
           return;
         }
         // Stands for a reader still at work: it ends only when it is given up.
         auto reader = grundlage::job_runner().start(
             "IFC-Geometrie", [](const grundlage::CancelFlag& flag) -> referenzen::ReferenceOutcome {
               while (!flag->cancelled) std::this_thread::yield();
               return grundlage::fail("abgebrochen");
             });
         ASSERT_TRUE(reader);
         r.reference_job = referenzen::ReferenceJob{std::move(*reader), "/nirgends/b.ifc", 1};
       }}};
  for (const auto& [label, field] : texts)
    cases.push_back({label, [field](referenzen::ReferenceDialogState& r, bool back) {
                       r.*field = back ? "" : "Brüstung prüfen";
                     }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    app::EditorState& s = *e.state;
    ASSERT_TRUE(e.shell.parts().open_window(s, "references"));
    auto& held = e.shell.project->held;
    // The stand-in load never ends by itself: it must be gone before the editor waits for its loads.
    struct DropLoad {
      studio::HeldWindows& held;
      ~DropLoad() {
        if (held.references) held.references->reference_job.reset();
      }
    } drop_load{held};
    // The own project's load of the opening runs out first.
    while (held.references->reference_job) {
      std::this_thread::yield();
      e.step();
    }
    auto close = [&] {
      ImGuiWindow* win = ImGui::FindWindowByName("Referenzmodelle##fenster");
      ASSERT_TRUE(win && win->Active);
      ImGui::ActivateItem(win->GetID("#CLOSE"));
      e.step(2);
    };
    c.change(*held.references, false);
    ASSERT_NO_FATAL_FAILURE(close());
    ASSERT_TRUE(held.references) << "the window stays";
    EXPECT_TRUE(held.references->discard_pending) << "and asks whether to drop the work";
    EXPECT_TRUE(studio::holds_work(e.shell.project->held));
    c.change(*held.references, true);
    ASSERT_NO_FATAL_FAILURE(close());
    EXPECT_FALSE(held.references) << "nothing left to lose: it closes";
  }
}

// The earthworks window is out of date while a floor-plan order runs, local or with the outside account:
// its answer would change the plan under the window. It is current again once the order has ended.
TEST(EarthworksWindow, IsOutOfDateWhileAPlanOrderRuns) {
  konto::AccountState account;
  const konto::AccountKey key{"client", "1"};
  account.accounts = {{key, "Konto", true, true}};
  account.models = {{"gpt-test", "GPT Test"}};
  account.passed_test = konto::PassedTest{key, "gpt-test"};
  account.chatgpt_chosen = true;
  // The sent order runs until the project drops it.
  const grundlage::testing::Reply<konto::AccountOrderResult> never;
  const AccountOrderSender standin =
      [&](konto::AccountDrawingJob) -> grundlage::Result<grundlage::Job<konto::AccountOrderResult>> {
    return never.start();
  };
  struct Case {
    const char* name;
    std::function<void(app::EditorState&, studio::ProjectWindows&)> start, end;
  };
  const Case cases[] = {
      {"local order",
       [](auto& s, auto&) { s.project_view.assistant_order = app::FloorPlanOrder{}; },
       [](auto& s, auto&) { s.project_view.assistant_order.reset(); }},
      {"account order",
       [&](auto& s, auto& windows) {
         s.project_view.assistant_fields.floor_plan_order = "Wand 1 um 10 cm verlängern";
         ASSERT_TRUE(prepare_account_order(
             s, windows, account, std::nullopt, std::nullopt, "Wand 1 um 10 cm verlängern"));
         ASSERT_TRUE(send_prepared_account_order(s, windows, account, standin));
         ASSERT_TRUE(account_order_sent(windows));
       },
       [&](auto&, auto& windows) { drop_account_orders(windows, &account); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    app::EditorState& s = *e.state;
    e.search("Abtrag und Auftrag");
    e.step();
    const auto& held = e.shell.project->held;
    ASSERT_TRUE(held.earthworks);
    EXPECT_FALSE(held.earthworks->stale);
    ASSERT_NO_FATAL_FAILURE(c.start(s, e.shell.project->shell));
    e.step();
    ASSERT_TRUE(held.earthworks);
    EXPECT_TRUE(held.earthworks->stale) << "a running order";
    c.end(s, e.shell.project->shell);
    e.step();
    ASSERT_TRUE(held.earthworks);
    EXPECT_FALSE(held.earthworks->stale) << "the order ended";
  }
}

// Cut and fill is the modal "Standort · Mengen" over the frame. Escape and a click on the backdrop step
// back as its closing button does: a typed order asks first, a second request withdraws the question, an
// unedited window closes.
TEST(EarthworksWindow, IsAModalThatStepsBackOnEscapeAndBackdrop) {
  Editor e;
  e.search("Abtrag und Auftrag");
  e.step(2);
  auto& held = e.shell.project->held;
  ASSERT_TRUE(held.earthworks);
  const ImGuiWindow* win = ImGui::FindWindowByName("Standort · Mengen");
  ASSERT_TRUE(win && win->Active);
  EXPECT_TRUE(win->Flags & ImGuiWindowFlags_Modal);
  EXPECT_EQ(ImGui::GetTopMostPopupModal(), win);
  const auto escape = [&] {
    e.key(ImGui::GetIO().KeyMap[ImGuiKey_Escape]);
    e.step();
  };
  const auto backdrop_click = [&] {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(4, 890);
    io.MouseDown[0] = true;
    e.step();
    io.MouseDown[0] = false;
    e.step();
  };
  held.earthworks->order_text = "Planum auf 128 m";
  escape();
  ASSERT_TRUE(held.earthworks);
  EXPECT_TRUE(held.earthworks->leave_notice) << "a typed order asks first";
  backdrop_click();
  ASSERT_TRUE(held.earthworks);
  EXPECT_FALSE(held.earthworks->leave_notice) << "a second request withdraws the question";
  held.earthworks->order_text.clear();
  backdrop_click();
  EXPECT_FALSE(held.earthworks) << "an unedited window closes";
}

TEST(VoiceWindow, HandsEachKindOfCheckedOrderToThePlan) {
  struct VoiceCase {
    const char* order;
    std::function<bool(app::EditorState&, const studio::HeldWindows&)> handed;
    std::optional<std::string> refusal;  // the window then stays with this message
  };
  const VoiceCase voice_cases[] = {
      {"Wähle Fenster 21",
       [](auto& s, auto&) { return s.project_view.selection.item == 21u && !s.project_view.open_proposal; },
       {}},
      {"Dieses Fenster 1,80 m breit",
       [](auto& s, auto&) {
         if (!s.project_view.open_proposal || s.project_view.open_proposal->focus != 21u) return false;
         const auto& items = s.project_view.open_proposal->items;
         const auto it =
             std::find_if(items.begin(), items.end(), [](const app::Item& i) { return i.id == 21; });
         // Nothing is changed in the plan until the proposal is accepted there.
         const auto now = std::find_if(
             s.document.items.begin(), s.document.items.end(), [](const app::Item& i) { return i.id == 21; });
         return it != items.end() &&
                std::abs(std::hypot(it->b.x - it->a.x, it->b.y - it->a.y) - 1.8) < 1e-6 &&
                std::abs(std::hypot(now->b.x - now->a.x, now->b.y - now->a.y) - 1.2) < 1e-6;
       },
       {}},
      {"Planausgabe Italienisch A2 1:50",
       [](auto& s, auto& w) {
         return s.view.views.plan_output_view && w.output && w.output->order.suggestion &&
                w.output->order.suggestion->scale == 50u &&
                w.output->order.draft == w.output->order.suggestion;
       },
       {}},
      {"Details für alle Fenster",
       [](auto&, auto& w) {
         return w.window_details && w.window_details->series.marked == std::set<std::uint32_t>{21};
       },
       {}},
  };
  for (const VoiceCase& c : voice_cases) {
    SCOPED_TRACE(c.order);
    Editor e;
    app::EditorState& s = *e.state;
    s.document.items.push_back(fixtures::window(21, {2, 0}, {3.2, 0}, 1));
    s.document.model.meta.uid = "O-1-2";
    auswahl::select_plan_element(s, 21u);
    e.search("Sprachbefehle");
    auto& held = e.shell.project->held;
    ASSERT_TRUE(held.voice);
    buero::set_voice_order(*held.voice, c.order);
    buero::check_voice_order(*held.voice, s, false);
    ASSERT_TRUE(held.voice->proposal) << held.voice->message.value_or("");
    const std::size_t steps = s.document.history.undo.size();
    EXPECT_EQ(studio::hand_voice_proposal(s, e.shell, *held.voice->proposal, c.order), c.refusal);
    EXPECT_TRUE(c.handed(s, e.shell.project->held));
    EXPECT_EQ(s.document.history.undo.size(), steps);  // handing over is no step of its own
    e.step(2);
    const ImGuiWindow* win = ImGui::FindWindowByName("Sprachsteuerung##fenster");
    EXPECT_TRUE(win && win->Active);
  }
}

// While an assistant output order still runs, the voice window refuses a plan output command already at
// its check, as the hand-over would.
TEST(VoiceWindow, OutputCommandWaitsForARunningOutputOrder) {
  Editor e;
  app::EditorState& s = *e.state;
  s.document.model.meta.uid = "O-1-2";
  e.search("Sprachbefehle");
  auto& held = e.shell.project->held;
  ASSERT_TRUE(held.voice);
  // The order's job runs until the test drops it.
  auto& run = studio::output_workspace(e.shell.project->held).output_run;
  const grundlage::testing::Release owed;
  run.result = grundlage::testing::held_job(owed, ausgabe_ki::OutputResult(grundlage::fail("-")));
  e.step();
  buero::set_voice_order(*held.voice, "Planausgabe Italienisch A2 1:50");
  buero::check_voice_order(*held.voice, s, false);
  EXPECT_FALSE(held.voice->proposal);
  EXPECT_EQ(held.voice->message.value_or(""), "Zuerst den offenen Ausgabevorschlag abschließen.");

  run.result.reset();
  e.step();
  buero::check_voice_order(*held.voice, s, false);
  EXPECT_TRUE(held.voice->proposal) << held.voice->message.value_or("");
}

// The keyboard help opens in the project's output language until the user chooses one in it; that choice
// holds for later openings. The voice window shows the project's language too.
TEST(KeyboardHelp, OpensInTheRememberedLanguageElseInTheProjects) {
  Editor e;
  app::EditorState& s = *e.state;
  s.document.model.meta.lang.value = 1;  // Italian
  // Opens the help with F1 and presses one of its controls; true when that closed the window.
  auto press = [&](const char* label) {
    e.key(290);
    e.step();
    ImGuiWindow* win = ImGui::FindWindowByName("###tastaturhilfe-fenster");
    EXPECT_TRUE(win && win->Active);
    if (!win) return false;
    ImGui::ActivateItem(ImHashStr(label, 0, win->ID));
    e.step(2);
    return !e.shell.window->shell.keyboard_help_open;
  };
  EXPECT_TRUE(press("Chiudi · Esc")) << "Italian, as the project";
  EXPECT_FALSE(press("DE"));
  ImGuiWindow* win = ImGui::FindWindowByName("###tastaturhilfe-fenster");
  ASSERT_TRUE(win);
  ImGui::ActivateItem(ImHashStr("Schließen · Esc", 0, win->ID));
  e.step(2);
  EXPECT_FALSE(e.shell.window->shell.keyboard_help_open) << "German once chosen";
  EXPECT_TRUE(press("Schließen · Esc")) << "the choice holds over the project's language";

  e.search("Sprachbefehle");
  e.step(2);
  EXPECT_TRUE(e.shell.project->held.voice_italian);
  win = ImGui::FindWindowByName("Sprachsteuerung##fenster");
  ASSERT_TRUE(win && win->Active);
  ImGui::ActivateItem(ImHashStr("Chiudi", 0, win->ID));
  e.step(2);
  EXPECT_FALSE(e.shell.project->held.voice) << "its Italian \"Chiudi\" closes it";
}

TEST(KeyboardHelp, F1ShowsTheHelpWindowAndEscClosesIt) {
  Editor e;
  e.key(290);
  e.step();
  const ImGuiWindow* win = ImGui::FindWindowByName("###tastaturhilfe-fenster");
  ASSERT_TRUE(win && win->Active);
  EXPECT_TRUE(e.shell.window->shell.keyboard_help_open);
  e.key(ImGui::GetIO().KeyMap[ImGuiKey_Escape]);
  e.step();
  EXPECT_FALSE(e.shell.window->shell.keyboard_help_open);

  // The rail's "Tastaturhilfe" below its areas opens the same window; an area entry switches the workspace.
  ImGuiWindow* rail = ImGui::FindWindowByName("##navigation");
  ASSERT_TRUE(rail && rail->Active);
  ImGui::ActivateItem(ImHashStr("hilfe", 0, rail->GetID("ORTVAL-Bereich")));
  e.step(2);
  EXPECT_TRUE(e.shell.window->shell.keyboard_help_open);
  e.shell.window->shell.keyboard_help_open = false;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(w->Name).starts_with("##navigation/##arbeitsbereiche"))
      ImGui::ActivateItem(ImHashStr("mengen", 0, w->GetID("ORTVAL-Bereich")));
  e.step(2);
  EXPECT_EQ(active_workspace(*e.state, e.shell.parts()), "mengen");
}

TEST(ServicesWorkspace, TakesThePlanAreaAndAdoptsItsWorkAsOneStep) {
  Editor e;
  app::EditorState& s = *e.state;
  e.search("Technik");
  e.step(2);
  auto& held = e.shell.project->held;
  ASSERT_TRUE(held.services);
  const ImGuiWindow* view = ImGui::FindWindowByName("##technik");
  ASSERT_TRUE(view && view->Active);
  studio::ServicesWorkspace& w = *held.services;
  EXPECT_EQ(w.work.items, s.document.items);

  // A placed light is work of the workspace only, until it is adopted as one undoable step.
  w.view.placing = true;
  ASSERT_EQ(technik::add_service_point(w.view, w.work, s.document.model, {4, 4}), std::nullopt);
  const std::uint32_t light = w.work.items.back().id;
  EXPECT_TRUE(studio::holds_work(e.shell.project->held));
  EXPECT_EQ(s.document.items.size(), w.work.adopted_items.size());
  const std::size_t steps = s.document.history.undo.size();
  ASSERT_EQ(studio::adopt_services_work(w, s), std::nullopt);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  EXPECT_EQ(s.document.items.back().id, light);
  ASSERT_EQ(s.document.model.tech.nodes.size(), 1u);
  EXPECT_EQ(s.document.model.tech.nodes[0].id, light);
  EXPECT_FALSE(studio::holds_work(e.shell.project->held));

  // The card above the side panel's lists asks for the file of every storey's lights and air outlets.
  ImGuiWindow* side = ImGui::FindWindowByName("##technik_eigenschaften");
  ASSERT_TRUE(side && side->Active);
  ImGui::ActivateItem(side->GetID("      CSV-Liste"));
  e.step(2);
  EXPECT_TRUE(s.session.file_chooser.open);
  EXPECT_TRUE(s.session.file_chooser.name.ends_with("-Technik.csv")) << s.session.file_chooser.name;
  s.session.file_chooser.open = false;

  // Work begun on a plan that then moved on (here: an undo) is refused and changes nothing.
  ASSERT_EQ(technik::add_service_point(w.view, w.work, s.document.model, {6, 4}), std::nullopt);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  const app::Items before = s.document.items;
  EXPECT_EQ(studio::adopt_services_work(w, s), "Der Plan hat sich geändert. Technik bitte neu öffnen.");
  EXPECT_EQ(s.document.items, before);
  EXPECT_TRUE(s.document.model.tech.nodes.empty());
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, true);

  // A light taken out of the work whose services point stays would leave a point without its light.
  w.work.items.pop_back();
  EXPECT_EQ(studio::adopt_services_work(w, s), "Zu einem Technikpunkt fehlt das passende Objekt.");
  EXPECT_EQ(s.document.model.tech.nodes.size(), 1u);
  w.work.items = w.work.adopted_items;
  w.work.nodes = w.work.adopted_nodes;

  // An item of the storey that took another identity is another plan, though the list reads the same.
  ASSERT_EQ(technik::add_service_point(w.view, w.work, s.document.model, {6, 4}), std::nullopt);
  const std::string slot = "item/" + std::to_string(s.document.items.front().id);
  s.document.model.identities[slot] = identitaet::new_identity_token();
  EXPECT_EQ(studio::adopt_services_work(w, s), "Der Plan hat sich geändert. Technik bitte neu öffnen.");
  s.document.model.identities.erase(slot);
  w.work.items = w.work.adopted_items;
  w.work.nodes = w.work.adopted_nodes;

  // The list goes where the chooser says, also while the project has no file; the name proposed is the
  // output files' stem, not the project file's.
  s.document.current_file.reset();
  s.document.model.meta.code = "HOF 1";
  s.document.model.meta.revision = "B";
  s.document.model.meta.lang = 0;
  studio::save_services_list(s);
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(s.session.file_chooser.name, "Plan-HOF_1-B-DE-Technik.csv");
  ASSERT_EQ(s.session.file_chooser.filters.size(), 1u);
  EXPECT_EQ(s.session.file_chooser.filters[0].label, "CSV");
  const std::filesystem::path dir = ortval::test_files::make_temp_folder("ortval-technik");
  take_chosen_file(s, e.shell.parts(), (dir / "Hof-Technik.csv").string());
  s.session.file_chooser.open = false;
  e.step(2);
  EXPECT_EQ(e.notice(), "Gespeichert   " + (dir / "Hof-Technik.csv").string());
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "Hof-Technik.csv"));
  std::filesystem::remove_all(dir);
}

// The side panel's lists scroll in an area of their own per network: switching to air and back finds the
// electrical list where it was.
TEST(ServicesWorkspace, SidePanelScrollsApartPerNetwork) {
  Editor e;
  e.search("Technik");
  e.step(2);
  studio::ServicesWorkspace& w = *e.shell.project->held.services;
  const ImGuiWindow* side = ImGui::FindWindowByName("##technik_eigenschaften");
  ASSERT_TRUE(side && side->Active);
  const auto list_area = [&] {
    ImGuiID id = 0;
    for (const ImGuiWindow* win : ImGui::GetCurrentContext()->Windows)
      if (win->ParentWindow == side && win->Active) id = win->ID;
    return id;
  };
  const ImGuiID electrical = list_area();
  ASSERT_NE(electrical, 0u);
  w.view.air = true;
  e.step(2);
  EXPECT_NE(list_area(), electrical);
  w.view.air = false;
  e.step(2);
  EXPECT_EQ(list_area(), electrical);

  // The properties column steps from 288 to 314 points once the window is wider than 1150.
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  for (const auto [width, side_width] : {std::pair{1150.0f, 288.0f}, std::pair{1151.0f, 314.0f}}) {
    ImGui::GetIO().DisplaySize = ImVec2(width, display.y);
    e.step(2);
    EXPECT_EQ(side->Size.x, side_width) << width;
  }
  ImGui::GetIO().DisplaySize = display;
}

// Placed lights not yet adopted hold the editor's guards, also after the workspace was left, until they
// are adopted or dropped.
TEST(ServicesWorkspace, WorkNotYetAdoptedHoldsTheGuards) {
  Editor e;
  app::EditorState& s = *e.state;
  e.search("Technik");
  e.step(2);
  studio::ServicesWorkspace& w = *e.shell.project->held.services;
  EXPECT_FALSE(s.project_view.services_preview_open);
  w.view.placing = true;
  ASSERT_EQ(technik::add_service_point(w.view, w.work, s.document.model, {4, 4}), std::nullopt);
  e.step();
  EXPECT_TRUE(s.project_view.services_preview_open);
  EXPECT_TRUE(open_previews_exist(s.project_view));
  EXPECT_FALSE(journal::require_idle_editor(s));
  return_to_default_tool(s, e.shell.calls);
  e.step(2);
  ASSERT_FALSE(s.view.views.services_view);
  EXPECT_TRUE(s.project_view.services_preview_open) << "the work stays with the workspace";
  e.search("Technik");
  e.step(2);
  ImGuiWindow* side = ImGui::FindWindowByName("##technik_eigenschaften");
  ASSERT_TRUE(side && side->Active);
  ImGui::ActivateItem(side->GetID("Verwerfen"));
  e.step(2);
  EXPECT_FALSE(technik::services_work_changed(w.work));
  EXPECT_FALSE(s.project_view.services_preview_open);
  EXPECT_TRUE(journal::require_idle_editor(s));
}

// Work left on another storey is never adopted there; the side panel's notice leads back or drops it.
TEST(ServicesWorkspace, PreviewLeftOnAnotherStoreyShowsItsNoticeAndLeadsBack) {
  Editor e;
  app::EditorState& s = *e.state;
  e.search("Technik");
  e.step(2);
  studio::ServicesWorkspace& w = *e.shell.project->held.services;
  EXPECT_FALSE(studio::services_preview_notice(w, s.document));
  w.view.placing = true;
  ASSERT_EQ(technik::add_service_point(w.view, w.work, s.document.model, {4, 4}), std::nullopt);
  EXPECT_FALSE(studio::services_preview_notice(w, s.document)) << "the preview stands on its own storey";
  const std::string below = gebaeude::storey_name(s.document.model, 0, 0, false);

  ASSERT_TRUE(app::set_active_storey(s, e.shell.calls, 1));  // leaves the workspace; its work stays
  e.search("Technik");
  e.step(2);
  const auto notice = studio::services_preview_notice(w, s.document);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->heading, "Offene Technikvorschau · " + below);
  EXPECT_EQ(notice->text,
            "Die Vorschau liegt auf einer anderen Ebene. Wechsle zurück, um dort weiterzuarbeiten.");
  const app::Items upper = s.document.items;
  EXPECT_TRUE(studio::adopt_services_work(w, s));
  EXPECT_EQ(s.document.items, upper) << "nothing of the lower storey's work lands on this one";

  ImGuiWindow* side = ImGui::FindWindowByName("##technik_eigenschaften");
  ASSERT_TRUE(side && side->Active);
  ImGui::ActivateItem(side->GetID("Zur Vorschau"));
  e.step(2);
  ASSERT_TRUE(s.document.model.house);
  EXPECT_EQ(s.document.model.house->active, 0u);
  EXPECT_FALSE(studio::services_preview_notice(w, s.document));
  EXPECT_EQ(studio::adopt_services_work(w, s), std::nullopt);
  ASSERT_EQ(s.document.model.tech.nodes.size(), 1u);

  // A preview made on a plan that changed since is dropped from the notice.
  ASSERT_EQ(technik::add_service_point(w.view, w.work, s.document.model, {6, 4}), std::nullopt);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  e.step(2);
  ASSERT_TRUE(studio::services_preview_notice(w, s.document));
  EXPECT_FALSE(studio::services_preview_notice(w, s.document)->elsewhere);
  ImGui::ActivateItem(side->GetID("Vorschau verwerfen"));
  e.step(2);
  EXPECT_FALSE(studio::services_preview_notice(w, s.document));
  EXPECT_FALSE(technik::services_work_changed(w.work));
}

TEST(CopyRow, OpensForOneWallOrLineAndItsCopiesAreOneStep) {
  for (auto [thick, mm] :
       std::vector<std::pair<double, std::uint32_t>>{{0.005, 10}, {2.5, 2000}, {0.2404, 240}}) {
    Editor e;
    app::EditorState& s = *e.state;
    s.document.items[0].thick = thick;
    auswahl::select_plan_element(s, s.document.items[0].id);
    e.key('O');
    const auto& w = e.shell.project->held;
    ASSERT_TRUE(w.offset) << e.notice();
    EXPECT_EQ(w.offset->thickness, mm);
    EXPECT_EQ(w.offset->distance, 1200u);
    EXPECT_FALSE(w.offset->as_lines);
  }
  Editor e;
  app::EditorState& s = *e.state;
  e.search("Parallelversatz");
  EXPECT_EQ(e.notice(), "Für den Versatz eine Wand oder Linie auswählen.");
  EXPECT_FALSE(e.shell.project->held.offset);

  auswahl::select_plan_element(s, s.document.items[0].id);
  e.step(2);
  e.key('O');
  auto& held = e.shell.project->held;
  ASSERT_TRUE(held.offset);
  held.offset->count = 4;
  e.step(2);
  const ImGuiWindow* win = ImGui::FindWindowByName("Parallelversatz##fenster");
  EXPECT_TRUE(win && win->Active);
  auto copies = versatz::offset_copies(*held.offset, s);
  ASSERT_TRUE(copies) << copies.error().text;
  const std::size_t before = s.document.items.size(), steps = s.document.history.undo.size();
  studio::apply_offset_copies(s, *copies, 4);
  EXPECT_EQ(s.document.items.size(), before + 4);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  EXPECT_EQ(e.notice(), "4 Kopien angelegt. Strg+Z nimmt die ganze Reihe zurück.");
  EXPECT_EQ(s.project_view.selection.item, s.document.items.back().id);

  // A row whose wall was deleted meanwhile closes without a trace.
  held.offset->source = 424242;
  e.step();
  EXPECT_FALSE(held.offset);
}

TEST(SiteWindow, OpensWithBaustelleAndRefusesBadFilesWithoutAChange) {
  Editor e;
  app::EditorState& s = *e.state;
  e.search("Baustelle");
  e.step(2);
  const ImGuiWindow* win = ImGui::FindWindowByName("Baustelle##fenster");
  ASSERT_TRUE(win && win->Active);
  const std::size_t steps = s.document.history.undo.size();
  studio::HeldWindows& held = e.shell.project->held;
  studio::take_site_reply(s, held, "/nicht/vorhanden/antwort.json");
  studio::prepare_site_handover_from(s, held, "/nicht/vorhanden");
  studio::write_site_package(s, held, std::filesystem::temp_directory_path().string());
  const auto& d = *e.shell.project->held.site;
  EXPECT_FALSE(d.error.empty());
  EXPECT_FALSE(d.package || d.incoming);
  EXPECT_EQ(s.document.history.undo.size(), steps);
  EXPECT_FALSE(studio::holds_work(e.shell.project->held));
}

// The bottom row: "Zum Planbuch" opens the plan book and closes the window, "Schließen" closes it, but asks
// first while a reply waits on the shown "Eingang" tab; "Verwerfen und schließen" drops that reply.
TEST(SiteWindow, BottomRowOpensThePlanBookAndAsksBeforeDroppingAReply) {
  Editor e;
  e.search("Baustelle");
  e.step(2);
  ImGuiWindow* win = ImGui::FindWindowByName("Baustelle##fenster");
  ASSERT_TRUE(win && win->Active);
  const auto press = [&](const char* label) {
    ImGui::ActivateItem(win->GetID(label));
    e.step(2);
  };
  press("Zum Planbuch");
  EXPECT_TRUE(e.shell.project->held.plan_book != nullptr);
  EXPECT_FALSE(e.shell.project->shell.site_dialog.open);
  e.search("Baustelle");
  e.step(2);
  ASSERT_TRUE(e.shell.project->shell.site_dialog.open);

  // On another tab the waiting reply does not hold the window.
  e.shell.project->held.site->incoming.emplace();
  e.shell.project->held.site->tab = baustelle::tab_package;
  e.step(2);
  press("Schließen");
  EXPECT_FALSE(e.shell.project->shell.site_dialog.open);
  e.search("Baustelle");
  e.step(2);
  ASSERT_TRUE(e.shell.project->shell.site_dialog.open);
  ASSERT_TRUE(e.shell.project->held.site != nullptr);
  EXPECT_FALSE(e.shell.project->held.site->incoming) << "a closed window starts afresh";

  auto& d = *e.shell.project->held.site;
  d.incoming.emplace();
  d.tab = baustelle::tab_incoming;
  e.step(2);
  press("Schließen");
  EXPECT_TRUE(d.confirm_discard);
  EXPECT_TRUE(e.shell.project->shell.site_dialog.open) << "asked first";
  press("Weiter prüfen");
  EXPECT_FALSE(d.confirm_discard);
  EXPECT_TRUE(d.incoming);
  press("Schließen");
  press("Verwerfen und schließen");
  EXPECT_FALSE(e.shell.project->shell.site_dialog.open);
  EXPECT_EQ(e.shell.project->held.site, nullptr);
}

// The issue and the package's target are folders chosen in the editor's chooser; a folder that is not local
// is refused, a chosen pair hands the package over and registers it.
TEST(SiteWindow, IssueAndTargetAreChosenLocalFolders) {
  namespace fs = std::filesystem;
  Editor e;
  app::EditorState& s = *e.state;
  const ortval::test_files::TempFolder dir_folder("ortval-baustelle");
  const fs::path dir = dir_folder / "ortval-baustelle";
  fs::create_directories(dir / "Ausgabe");
  {
    app::Items items = s.document.items;
    items.push_back(fixtures::door(900, {0.5, 0}, {1.3, 0}, items.front().id));
    projekt::Book model = gebaeude::clone_model(s.document.model);
    model.meta.door_mm = 2000;  // the door falls short of the target: one check point
    model.meta.uid = "ORTVAL-TEST-BAUSTELLE";
    ASSERT_TRUE(app::commit_model_change(s, std::move(items), std::move(model), false));
  }
  planbuch::Sheets book;
  book.pages = {planbuch::Sheet{"A-01",
                                "Erdgeschoss",
                                "B",
                                0,
                                {planbuch::View{planbuch::Source::plan_of(0), "0", 20, 30, 100, 0.25f, {}}}}};
  auto issue = planbuch::export_revision_package(s.document.items, s.document.model, book);
  ASSERT_TRUE(issue) << issue.error().text;
  {
    projekt::Book model = gebaeude::clone_model(s.document.model);
    model.sheets = issue->sheets;
    ASSERT_TRUE(app::commit_model_change(s, s.document.items, std::move(model), false));
  }
  for (const auto& file : issue->files)
    std::ofstream(dir / "Ausgabe" / file.name, std::ios::binary) << file.bytes;

  e.search("Baustelle");
  e.step(2);
  ImGuiWindow* win = ImGui::FindWindowByName("Baustelle##fenster");
  ASSERT_TRUE(win && win->Active);
  const auto choose = [&](const char* button, const char* title, const std::string& path) {
    ImGui::ActivateItem(win->GetID(button));
    e.step(2);
    ASSERT_TRUE(s.session.file_chooser.open) << button;
    EXPECT_EQ(dateiwahl::chooser_mode(s.session.file_chooser), dateiwahl::ChooserMode::folder);
    EXPECT_EQ(s.session.file_chooser.title, title);
    take_chosen_file(s, e.shell.parts(), path);
    s.session.file_chooser.open = false;
    e.step(2);
  };
  const auto& d = *e.shell.project->held.site;
  ASSERT_NO_FATAL_FAILURE(choose("Ausgabe prüfen", "Letzte Planbuchausgabe wählen", "Ausgabe"));
  EXPECT_EQ(d.error, "Einen lokalen Ordner oder eine lokale Datei wählen.");
  EXPECT_FALSE(d.package);
  // The next command empties the message lines first, also when its chooser is cancelled.
  ImGui::ActivateItem(win->GetID("Ausgabe prüfen"));
  e.step(2);
  ASSERT_TRUE(s.session.file_chooser.open);
  s.session.file_chooser.open = false;
  e.step(2);
  EXPECT_EQ(d.error, "");
  ASSERT_NO_FATAL_FAILURE(
      choose("Ausgabe prüfen", "Letzte Planbuchausgabe wählen", (dir / "Ausgabe").string()));
  ASSERT_TRUE(d.package) << d.error;
  const std::size_t steps = s.document.history.undo.size();
  ASSERT_NO_FATAL_FAILURE(choose("Paket sichern", "Lokaler Zielordner für das Baustellenpaket", "Pakete"));
  EXPECT_EQ(d.error, "Einen lokalen Ordner oder eine lokale Datei wählen.");
  EXPECT_TRUE(s.document.model.field.deliveries.empty());
  ASSERT_NO_FATAL_FAILURE(
      choose("Paket sichern", "Lokaler Zielordner für das Baustellenpaket", dir.string()));
  EXPECT_EQ(d.error, "");
  EXPECT_EQ(
      d.status.rfind(
          "Paket geprüft. Projekt mit Register speichern. Einstieg über " + dir.string() + "/Baustelle-", 0),
      0u)
      << d.status;
  EXPECT_EQ(s.document.model.field.deliveries.size(), 1u);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);

  // A reply is read only from a regular file: a folder, a link or a pipe (which would hold the window until
  // something writes into it) is refused before anything is opened.
  const fs::path reply = dir / "Antwort.json";
  std::ofstream(reply) << "{}";
  fs::create_directory(dir / "Ordner.json");
  fs::create_symlink(reply, dir / "Verweis.json");
  ASSERT_EQ(::mkfifo((dir / "Rohr.json").c_str(), 0600), 0);
  for (const char* name : {"Ordner.json", "Verweis.json", "Rohr.json"}) {
    SCOPED_TRACE(name);
    studio::take_site_reply(s, e.shell.project->held, (dir / name).string());
    EXPECT_EQ(d.error, "Datei zu groß oder kein reguläres Dokument.");
    EXPECT_FALSE(d.incoming);
  }
  studio::take_site_reply(s, e.shell.project->held, "Antwort.json");
  EXPECT_EQ(d.error, "Einen lokalen Ordner oder eine lokale Datei wählen.");
  studio::take_site_reply(s, e.shell.project->held, reply.string());
  EXPECT_NE(d.error, "Datei zu groß oder kein reguläres Dokument.") << "a regular file is read and checked";

  fs::remove_all(dir);
}

TEST(SectionWorkspace, KeySShowsThePictureAndItsPanelsInThePlanArea) {
  Editor e;
  app::EditorState& s = *e.state;
  e.key('S');
  e.step(2);
  ASSERT_TRUE(s.view.views.section_view) << e.notice();
  for (const char* name : {"##schnitt", "##schnitt-seite"}) {
    const ImGuiWindow* win = ImGui::FindWindowByName(name);
    EXPECT_TRUE(win && win->Active) << name;
  }
  const ImGuiWindow* plan = ImGui::FindWindowByName("##grundriss");
  EXPECT_FALSE(plan && plan->Active);
  ASSERT_TRUE(e.shell.project->held.section);

  // The header row's tool group undoes and redoes from the section view.
  app::Items more = s.document.items;
  more.push_back(fixtures::wall(900, {30, 30}, {34, 30}));
  ASSERT_TRUE(app::commit_model_change(s, more, gebaeude::clone_model(s.document.model), false));
  const std::size_t drawn = s.document.items.size();
  e.step();
  ImGuiWindow* head = ImGui::FindWindowByName("##schnitt");
  ImGui::ActivateItem(ImHashStr("##toolundo", 0, head->GetID("rueckgaengig")));
  e.step(2);
  EXPECT_EQ(s.document.items.size(), drawn - 1);
  ImGui::ActivateItem(ImHashStr("##toolredo", 0, head->GetID("wiederholen")));
  e.step(2);
  EXPECT_EQ(s.document.items.size(), drawn);

  // "Größer" in the side panel's "Schnittführung" row hands the central area to the line editor.
  auto& view = e.shell.project->held.section->view;
  ImGuiWindow* properties = nullptr;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (w->Active && std::string_view(w->Name).starts_with("##schnitt-seite/Schnitteigenschaften"))
      properties = w;
  ASSERT_TRUE(properties);
  ImGui::ActivateItem(properties->GetID("##toolfitGrößer"));
  e.step(2);
  ASSERT_TRUE(view.enlarged);
  ImGuiWindow* central = ImGui::FindWindowByName("##schnitt");
  ImGui::GetIO().MousePos = {central->Pos.x + central->Size.x / 2, central->Pos.y + central->Size.y / 2};
  e.step(2);
  EXPECT_EQ(ImGui::GetCurrentContext()->HoveredId, central->GetID("##schnittlinie"));
  view.enlarged = false;
  ImGui::GetIO().MousePos = {-100, -100};
  e.step();

  // The view's own keys: Pos1 resets zoom and pan, D wants a wall or window, Esc leaves the view.
  view.zoom = 3;
  view.pan_x = 40;
  e.key(ImGui::GetIO().KeyMap[ImGuiKey_Home]);
  EXPECT_EQ(view.zoom, 1);
  EXPECT_EQ(view.pan_x, 0);
  auswahl::select_plan_element(s, std::nullopt);
  e.key('D');
  EXPECT_EQ(e.notice(), "Im Schnitt eine Wand oder ein Fenster auswählen.");
  EXPECT_FALSE(s.project_view.detail_focus.open);
  // "Detail" from the search asks the same in the section, rather than opening the plan's first wall.
  s.project_view.status_notice.reset();
  e.search("Detail");
  e.step();
  EXPECT_EQ(e.notice(), "Im Schnitt eine Wand oder ein Fenster auswählen.");
  EXPECT_FALSE(s.project_view.detail_focus.open);
  EXPECT_TRUE(s.view.views.section_view);
  e.key(ImGui::GetIO().KeyMap[ImGuiKey_Escape]);
  EXPECT_FALSE(s.view.views.section_view);
}

TEST(Workspaces, TheRailStandsLeftOfThePlanAndNarrowsInFullWidthModes) {
  Editor e;
  e.step();
  const ImGuiWindow* rail = ImGui::FindWindowByName("##navigation");
  const ImGuiWindow* plan = ImGui::FindWindowByName("##grundriss");
  ASSERT_TRUE(rail && rail->Active && plan && plan->Active);
  EXPECT_FLOAT_EQ(rail->Size.x, 224);  // expanded on a 1440-point window
  EXPECT_FLOAT_EQ(plan->Pos.x, 224);
  EXPECT_FLOAT_EQ(rail->WindowPadding.x, 10);  // inner margins: 10 left and right, 12 top and bottom
  EXPECT_FLOAT_EQ(rail->WindowPadding.y, 12);
  e.key('P');  // the output workspace is a full-width mode: symbols only
  e.step();
  EXPECT_FLOAT_EQ(rail->Size.x, 72);
  const ImGuiWindow* output = ImGui::FindWindowByName("##ausgabe");
  ASSERT_TRUE(output && output->Active);
  EXPECT_FLOAT_EQ(output->Pos.x, 72);
  e.state->view.navigation_mode = "Aus";
  e.step(2);
  EXPECT_FALSE(rail->Active);
}

// The header is 60 points high over every view. The view switcher's bar (46) stands under it except in the
// plan output and the building services; the floor plan's tool row (56) only over the plain floor plan.
TEST(Workspaces, TheBarsUnderTheHeaderFollowTheView) {
  const struct {
    const char* name;
    std::function<void(Editor&)> open;
    bool view_bar, plan_tools;
  } views[] = {
      {"Grundriss", [](Editor&) {}, true, true},
      {"3D", [](Editor& e) { e.state->view.three_d_mode = true; }, true, false},
      {"Schnitt", [](Editor& e) { e.key('S'); }, true, false},
      {"Treppe", [](Editor& e) { e.key('G'); }, true, false},
      {"Detail", [](Editor& e) { e.key('D'); }, true, false},
      {"Planausgabe", [](Editor& e) { e.key('P'); }, false, false},
      {"Technik", [](Editor& e) { e.state->view.views.services_view = true; }, false, false},
  };
  const auto drawn = [](const char* name) {
    const ImGuiWindow* w = ImGui::FindWindowByName(name);
    return w && w->Active ? w : nullptr;
  };
  for (const auto& v : views) {
    SCOPED_TRACE(v.name);
    Editor e;
    auswahl::select_plan_element(*e.state, 1);
    e.step(2);
    v.open(e);
    e.step(2);
    const ImGuiWindow *header = drawn("##kopfzeile"), *view_bar = drawn("##ansichtswahl"),
                      *tools = drawn("##werkzeugzeile");
    ASSERT_TRUE(header);
    EXPECT_FLOAT_EQ(header->Size.y, 60);
    ASSERT_EQ(view_bar != nullptr, v.view_bar);
    ASSERT_EQ(tools != nullptr, v.plan_tools);
    if (view_bar) {
      EXPECT_FLOAT_EQ(view_bar->Pos.y, 60);
      EXPECT_FLOAT_EQ(view_bar->Size.y, 46);
    }
    if (tools) {
      EXPECT_FLOAT_EQ(tools->Pos.y, 106);
      EXPECT_FLOAT_EQ(tools->Size.y, 56);
    }
  }
}

// A view that takes the plan's area forgets the plan's last canvas layout: when the plan comes back, its
// first frame is a fresh layout and no move of the canvas is followed.
TEST(Workspaces, AViewOverThePlanForgetsTheCanvasLayout) {
  const std::tuple<const char*, std::function<void(Editor&)>, std::function<bool(const app::EditorState&)>>
      views[] = {
          {"Planausgabe",
           [](Editor& e) { e.key('P'); },
           [](const auto& s) { return s.view.views.plan_output_view; }},
          {"Schnitt", [](Editor& e) { e.key('S'); }, [](const auto& s) { return s.view.views.section_view; }},
          {"Treppe",
           [](Editor& e) { e.key('G'); },
           [](const auto& s) { return s.view.views.stair_design_view; }},
          {"Detail",
           [](Editor& e) { e.key('D'); },
           [](const auto& s) { return s.project_view.detail_focus.open; }},
          {"Technik",
           [](Editor& e) {
             e.state->view.views.services_view = true;
             e.step();
           },
           [](const auto& s) { return s.view.views.services_view; }},
      };
  for (const auto& [name, open, shown] : views) {
    SCOPED_TRACE(name);
    Editor e;
    auswahl::select_plan_element(*e.state, 1);
    e.step(2);
    ASSERT_TRUE(e.state->view.last_field_rect.known);  // the plan's canvas has its layout
    open(e);
    ASSERT_TRUE(shown(*e.state)) << e.notice();
    EXPECT_FALSE(e.state->view.last_field_rect.known);
  }
}

TEST(ChangeHistory, WaitsForTheCurrentEditAndOpensAfresh) {
  Editor e;
  app::EditorState& s = *e.state;
  auswahl::select_plan_element(s, s.document.items.front().id);
  ASSERT_TRUE(s.project_view.selection.copy);
  s.project_view.selection.copy->thick = 0.5;  // edited in the inspector, not yet committed
  e.search("Änderungsverlauf");
  EXPECT_EQ(e.notice(), "Bitte zuerst die aktuelle Bearbeitung abschließen.");
  const auto& held = e.shell.project->held;
  EXPECT_FALSE(held.journal);
  s.project_view.selection.copy->thick = s.document.items.front().thick;
  // A storey removal awaiting its confirmation holds it back as well.
  s.project_view.dialogs.storey_removal = app::StoreyRemovalDialog{};
  ASSERT_TRUE(e.shell.parts().open_window(s, "history"));
  EXPECT_EQ(e.notice(), "Bitte zuerst die aktuelle Bearbeitung abschließen.");
  EXPECT_FALSE(held.journal);
  // So does the opening move, which the history's action row also starts.
  s.project_view.status_notice.reset();
  ASSERT_TRUE(e.shell.parts().open_window(s, "opening_shift"));
  EXPECT_EQ(e.notice(), "Bitte zuerst die aktuelle Bearbeitung abschließen.");
  EXPECT_EQ(s.project_view.status_notice->kind, 0);
  EXPECT_FALSE(held.opening_move);
  s.project_view.dialogs.storey_removal.reset();
  ASSERT_TRUE(e.shell.parts().open_window(s, "history"));
  auto& w = e.shell.project->held;
  ASSERT_TRUE(w.journal);
  w.journal->show_fields = true;
  ASSERT_TRUE(e.shell.parts().open_window(s, "history"));
  EXPECT_FALSE(w.journal->show_fields);

  // Its action row: "Öffnungen versetzen" runs the opening move (refused on a plan without openings), and
  // "Zum Plan" closes the window.
  auswahl::select_plan_element(s, std::nullopt);
  e.step();
  ImGuiWindow* win = ImGui::FindWindowByName("Änderungsverlauf##fenster");
  ASSERT_TRUE(win && win->Active);
  ImGui::ActivateItem(win->GetID("Öffnungen versetzen"));
  e.step(2);
  EXPECT_EQ(e.notice(), "Zuerst mindestens ein Fenster oder eine Tür zeichnen.");
  EXPECT_FALSE(w.opening_move);
  ASSERT_TRUE(w.journal);
  ImGui::ActivateItem(win->GetID("Zum Plan"));
  e.step(2);
  EXPECT_FALSE(w.journal);
}

TEST(OpeningSeries, KeyBOpensTheSeriesOfTheSelectedWindow) {
  Editor e;
  app::EditorState& s = *e.state;
  app::Items items = s.document.items;
  items.push_back(fixtures::window(50, {2, 0}, {3.2, 0}, items.front().id));
  ASSERT_TRUE(app::apply_checked_change(s, items)) << e.notice();
  auswahl::select_plan_element(s, std::nullopt);
  e.key('B');
  EXPECT_EQ(e.notice(), "Bitte zuerst ein Fenster oder eine Tür wählen.");
  e.step();  // the key is up again before the next press
  auswahl::select_plan_element(s, 50);
  e.key('B');
  auto& held = e.shell.project->held;
  ASSERT_TRUE(held.opening_series) << e.notice();
  e.step();
  const ImGuiWindow* win = ImGui::FindWindowByName(
      (std::string(serie::series_title(*held.opening_series)) + "###oeffnungsserie").c_str());
  EXPECT_TRUE(win && win->Active);
  // A commit request closes the window, also one that is refused.
  held.pending_opening_series = serie::SeriesChange{};
  e.step();
  EXPECT_FALSE(held.opening_series);
  EXPECT_EQ(e.notice(), "Plan inzwischen geändert. Serie neu öffnen.");

  // With a window in the plan the multi-storey move opens its own window.
  held.opening_series.reset();
  auswahl::select_plan_element(s, std::nullopt);
  e.search("Öffnungen versetzen");
  ASSERT_TRUE(held.opening_move) << e.notice();
  e.step();
}

// While a plan is read the open screen stands over the editor; its title row names the plan and offers
// "Öffnen abbrechen", which stops the worker and keeps the project.
TEST(BackgroundOpenRow, ShowsWhileAPlanIsReadAndGoesWithTheOpen) {
  Editor e;
  app::EditorState& s = *e.state;
  BackgroundOpen open;
  open.path = "/Projekte/Gross.oplan";
  open.cancel = grundlage::new_cancel_flag();
  open.request = {app::OpenSource::Kind::project_file, open.path};
  open.screen.project = "Gross.oplan";
  e.shell.window->shell.background_open = std::move(open);  // a worker that has not answered yet
  e.step();
  ImGuiWindow* screen = ImGui::FindWindowByName("Projekt wird geprüft");
  ASSERT_TRUE(screen && screen->Active);
  // It stands over the editor: the pointer over the plan reaches the screen, not the plan behind it.
  ImGui::GetIO().MousePos = {screen->Size.x / 2, screen->Size.y / 2};
  e.step(2);
  EXPECT_EQ(ImGui::GetCurrentContext()->HoveredWindow, screen);
  ImGui::GetIO().MousePos = {-100, -100};
  const grundlage::CancelFlag flag = e.shell.window->shell.background_open->cancel;
  ImGui::ActivateItem(screen->GetID("Öffnen abbrechen"));
  e.step(2);
  EXPECT_TRUE(flag->cancelled.load());
  EXPECT_FALSE(background_open_running(e.shell.window->shell));
  EXPECT_EQ(e.notice(), "Öffnen abgebrochen. Der bisherige Projektstand bleibt erhalten.");
  e.step(2);
  EXPECT_FALSE(screen->Active);
  EXPECT_EQ(s.document.project_title, "Hof");
}

// Opens the plan file on the background worker and steps the editor until the opening has ended;
// `while_running` runs after each frame in which it still reads.
void open_in_background(Editor& e, const std::string& plan, const std::function<void()>& while_running = {}) {
  app::EditorState& s = *e.state;
  auto started =
      start_background_open(s, e.shell.window->shell, {app::OpenSource::Kind::project_file, plan}, false);
  ASSERT_TRUE(started);
  e.shell.window->shell.background_open = std::move(*started);
  for (int i = 0; i < 3000 && background_open_running(e.shell.window->shell); ++i) {
    e.step();
    if (!background_open_running(e.shell.window->shell)) break;
    if (while_running) while_running();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(background_open_running(e.shell.window->shell));
}

// The planner's cancel and a failed open keep the project; the project page the open began on comes back
// empty, and only then.
TEST(BackgroundOpenRow, CancelOrFailureKeepsTheProjectAndReturnsToTheProjectPage) {
  Editor e;
  app::EditorState& s = *e.state;
  for (const bool from_page : {true, false}) {
    BackgroundOpen open;
    open.path = "/Projekte/Gross.oplan";
    open.cancel = grundlage::new_cancel_flag();
    open.request = {app::OpenSource::Kind::project_file, open.path};
    e.shell.window->shell.background_open = std::move(open);
    s.session.opened_from_start_window = from_page;
    s.session.start_dialog = {};
    s.session.start_dialog.search = "Gross";
    cancel_project_open(s, e.shell.window->shell);
    EXPECT_FALSE(background_open_running(e.shell.window->shell));
    EXPECT_EQ(e.notice(), "Öffnen abgebrochen. Der bisherige Projektstand bleibt erhalten.");
    EXPECT_EQ(s.session.start_dialog.open, from_page);
    EXPECT_EQ(s.session.start_dialog.search.empty(), from_page);
    EXPECT_FALSE(s.session.opened_from_start_window);
    EXPECT_EQ(s.document.project_title, "Hof");
  }
  s.session.start_dialog = {};
  s.session.opened_from_start_window = true;
  ASSERT_NO_FATAL_FAILURE(open_in_background(e, "/gibt/es/nicht/Gross.oplan"));
  EXPECT_TRUE(s.session.start_dialog.open);
  EXPECT_FALSE(s.session.opened_from_start_window);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->kind, 1);
  EXPECT_EQ(s.document.project_title, "Hof");
}

// A plan read on its worker: the open screen while it reads, the project installed with its timing record
// and the saved CAD view the watch starts from.
TEST(BackgroundOpenRow, InstallsThePlanWithItsTimingAndKeepsItsCadView) {
  namespace fs = std::filesystem;
  Editor e;
  app::EditorState& s = *e.state;
  const ortval::test_files::TempFolder dir_folder("ortval-hintergrund");
  const fs::path dir = dir_folder / "ortval-hintergrund";
  fs::create_directories(dir / "Arbeit");
  auto h = fixtures::house_of(2);
  h.model.meta.uid = "ORTVAL-TEST-HINTERGRUND";
  const std::string plan = (dir / "Gross.oplan").string();
  ASSERT_TRUE(modellkern::speicher::save_without_loaded_store(plan, h.working, h.model, std::nullopt));
  e.shell.window->shell.work_state_folder = dir / "Arbeit";
  ASSERT_NO_FATAL_FAILURE(open_in_background(e, plan, [] {
    ImGuiWindow* screen = ImGui::FindWindowByName("Projekt wird geprüft");
    EXPECT_TRUE(screen && screen->Active);
  }));
  ASSERT_TRUE(s.document.current_file) << e.notice();
  EXPECT_EQ(s.document.current_file->path, plan);
  const ShellState& sh = e.shell.window->shell;
  ASSERT_TRUE(sh.open_timing);
  EXPECT_EQ(sh.open_timing->revision, s.document.current_file->revision.number);
  EXPECT_TRUE(sh.open_timing->disk) << "no saved CAD view in the work state yet";
  EXPECT_TRUE(sh.open_timing->checked_ms);
  ASSERT_TRUE(sh.cad_view_watch.saved);

  fs::remove_all(dir);
}

// A plan whose work state holds a view direction for its state comes back in it: storey, gap and camera; a
// direction saved for another state of the plan is not taken, and a failed opening keeps its reason.
TEST(BackgroundOpenRow, RestoresTheViewSavedForThisStateOfThePlan) {
  namespace fs = std::filesystem;
  Editor e;
  app::EditorState& s = *e.state;
  const ortval::test_files::TempFolder dir_folder("ortval-blick");
  const fs::path dir = dir_folder / "ortval-blick";
  fs::create_directories(dir / "Arbeit");
  auto h = fixtures::house_of(2);
  h.model.meta.uid = "ORTVAL-TEST-BLICK";
  const std::string plan = (dir / "Gross.oplan").string();
  auto saved = modellkern::speicher::save_without_loaded_store(plan, h.working, h.model, std::nullopt);
  ASSERT_TRUE(saved);
  e.shell.window->shell.work_state_folder = dir / "Arbeit";
  const auto paths = raum::work_state_paths(dir / "Arbeit", plan);
  ASSERT_TRUE(paths);
  fs::create_directories(paths->direction.parent_path());
  const raum::View view{1.25f, 0.4f, 2.5f, {0.1f, -0.2f}, 1.5f, false, false, 1};
  auto open_plan = [&] { open_in_background(e, plan); };

  struct Case {
    const char* name;
    identitaet::Revision revision;
    bool restored;
  };
  const identitaet::Revision other{saved->revision.number + 1, saved->revision.digest};
  for (const Case& c : {Case{"another state", other, false}, Case{"this state", saved->revision, true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(raum::einstieg::save_view_direction(view, c.revision, paths->direction, 0));
    ASSERT_NO_FATAL_FAILURE(open_plan());
    ASSERT_TRUE(s.document.current_file) << e.notice();
    ASSERT_TRUE(s.document.model.house);
    EXPECT_FALSE(e.shell.window->shell.open_error);
    if (c.restored) {
      EXPECT_EQ(s.document.model.house->active, 1u);
      EXPECT_FLOAT_EQ(s.view.view3d.camera.yaw, 1.25f);
      EXPECT_FLOAT_EQ(s.view.view3d.camera.pitch, 0.4f);
      EXPECT_FLOAT_EQ(s.view.view3d.camera.zoom, 2.5f);
      EXPECT_FLOAT_EQ(s.view.view3d.camera.pan_y, -0.2f);
      EXPECT_FLOAT_EQ(s.view.view3d.storey_spacing_m, 1.5f);
      EXPECT_EQ(s.view.default_wall_height, s.document.model.house->levels[1].clear);
    } else {
      EXPECT_EQ(s.document.model.house->active, h.model.house->active);
      EXPECT_FLOAT_EQ(s.view.view3d.camera.zoom, 1.0f);
    }
  }

  // The plan is gone: the opening fails and says why.
  fs::remove(plan);
  ASSERT_NO_FATAL_FAILURE(open_in_background(e, plan));
  ASSERT_TRUE(e.shell.window->shell.open_error);
  EXPECT_EQ(e.notice(), *e.shell.window->shell.open_error);
  EXPECT_TRUE(open_timings(e.shell.window->shell).finished);
  EXPECT_FALSE(open_timings(e.shell.window->shell).running);

  fs::remove_all(dir);
}

// A large plan opened from its file writes its CAD view to the work state; the next opening enters through it
// and shows the saved direction.
TEST(BackgroundOpenRow, ALargePlanEntersThroughTheCadViewItSaved) {
  namespace fs = std::filesystem;
  Editor e;
  app::EditorState& s = *e.state;
  const ortval::test_files::TempFolder dir_folder("ortval-einstieg");
  const fs::path dir = dir_folder / "ortval-einstieg";
  fs::create_directories(dir / "Arbeit");
  auto park = bueropark::build_office_park_model({20, 4, 10});
  ASSERT_TRUE(park) << park.error().text;
  const std::string plan = (dir / "Gross.oplan").string();
  ASSERT_TRUE(
      modellkern::speicher::save_without_loaded_store(plan, park->working, park->model, std::nullopt));
  ASSERT_TRUE(is_large_plan_file(plan)) << fs::file_size(plan);
  e.shell.window->shell.work_state_folder = dir / "Arbeit";
  auto open_plan = [&] {
    open_in_background(e, plan);
    ASSERT_TRUE(s.document.current_file) << e.notice();
  };

  ASSERT_NO_FATAL_FAILURE(open_plan());
  const ShellState& sh = e.shell.window->shell;
  ASSERT_TRUE(sh.open_timing);
  EXPECT_TRUE(sh.open_timing->disk);
  ASSERT_TRUE(sh.cad_view_watch.job) << "the CAD view is being saved";
  for (int i = 0; i < 2000 && sh.cad_view_watch.job; ++i) {
    e.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(sh.cad_view_watch.job);
  ASSERT_FALSE(sh.cad_view_watch.error) << *sh.cad_view_watch.error;
  const auto paths = raum::work_state_paths(dir / "Arbeit", plan);
  ASSERT_TRUE(paths);
  const auto saved =
      modellkern::speicher::read_view_state(paths->direction.string(), s.document.current_file->revision);
  ASSERT_TRUE(saved);
  EXPECT_NEAR(std::sin(double(saved->yaw) - double(s.view.view3d.camera.yaw)), 0, 5e-5)
      << "the editor shows what it saved";

  s.view.view3d.camera.yaw = 0;
  ASSERT_NO_FATAL_FAILURE(open_plan());
  ASSERT_TRUE(sh.open_timing);
  EXPECT_FALSE(sh.open_timing->disk) << "entered through the saved CAD view";
  EXPECT_NEAR(std::sin(double(saved->yaw) - double(s.view.view3d.camera.yaw)), 0, 5e-5);
  EXPECT_FALSE(sh.cad_view_watch.job) << "nothing to save again";

  // A save gives the plan a new revision: its CAD view is written afresh, so the next opening still enters
  // through it.
  const std::uint64_t before = s.document.current_file->revision.number;
  {
    app::Items items = s.document.items;
    items.push_back(fixtures::wall(990001, {-5, -5}, {-1, -5}));
    ASSERT_TRUE(
        app::commit_model_change(s, std::move(items), gebaeude::clone_model(s.document.model), false));
  }
  ASSERT_TRUE(save_project_to_path(s, e.shell.parts(), plan, "oplan")) << e.notice();
  ASSERT_GT(s.document.current_file->revision.number, before);
  ASSERT_TRUE(sh.cad_view_watch.job) << "the new revision's CAD view is being saved";
  for (int i = 0; i < 2000 && sh.cad_view_watch.job; ++i) {
    e.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(sh.cad_view_watch.job);
  ASSERT_FALSE(sh.cad_view_watch.error) << *sh.cad_view_watch.error;
  ASSERT_NO_FATAL_FAILURE(open_plan());
  ASSERT_TRUE(sh.open_timing);
  EXPECT_FALSE(sh.open_timing->disk) << "entered through the CAD view saved with the new revision";

  fs::remove_all(dir);
}

TEST(TerrainStudy, AdoptsTheStudiedSiteAsOneStepOnlyOntoItsOwnPlan) {
  Editor e;
  app::EditorState& s = *e.state;
  const gelaende::Site before = s.document.model.site;
  e.search("Gelände und Varianten");
  auto& held = e.shell.project->held;
  ASSERT_TRUE(held.terrain) << e.notice();
  e.step();
  const ImGuiWindow* win = ImGui::FindWindowByName("Gelände und Varianten##fenster");
  EXPECT_TRUE(win && win->Active);
  // A second opening keeps what was studied so far.
  held.terrain->site = gelaende::build_courtyard_terrain_examples();
  ASSERT_TRUE(e.shell.parts().open_window(s, "terrain"));
  ASSERT_TRUE(held.terrain->site.land);
  EXPECT_TRUE(studio::holds_work(e.shell.project->held));

  // The chosen variant lies on the house: refused by the placement, nothing changes.
  const std::size_t steps = s.document.history.undo.size();
  held.terrain->adopt_variant = true;
  EXPECT_EQ(studio::adopt_terrain_variants(*held.terrain, s),
            "Der neue Flügel überlagert den Bestand. Standort ändern oder nur die Studie speichern.");
  EXPECT_EQ(s.document.history.undo.size(), steps);
  EXPECT_EQ(s.document.model.site, before);

  // Without the variant the terrain is one undoable step.
  held.terrain->adopt_variant = false;
  const gelaende::Site studied = held.terrain->site;
  EXPECT_EQ(studio::adopt_terrain_variants(*held.terrain, s), std::nullopt);
  EXPECT_EQ(s.document.model.site, studied);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  e.key('Z', true);
  EXPECT_EQ(s.document.model.site, before);

  // A study opened on another plan state, or one without its starting state, changes nothing.
  gelaende::TerrainDialogState late = gelaende::new_terrain_dialog_state(s.document.items, s.document.model);
  late.site = studied;
  s.document.items.push_back(fixtures::wall(900, {0, -4}, {6, -4}));
  EXPECT_EQ(studio::adopt_terrain_variants(late, s), "Projekt wurde geändert. Die Studie neu öffnen.");
  late.start.reset();
  EXPECT_EQ(studio::adopt_terrain_variants(late, s), "Der Ausgangsstand fehlt.");
  EXPECT_EQ(s.document.model.site, before);
}

TEST(TerrainStudy, AVariantPlacedOnAnEmptyPlanIsShownIn3d) {
  Editor e;
  app::EditorState& s = *e.state;
  app::install_project(s, {}, projekt::Book{}, "Leer");
  s.view.default_wall_height = 2.0;
  gelaende::Site site = gelaende::build_courtyard_terrain_examples();
  site.variants = {{"Haus", {0, 0}, 10, 8, 2, 3.1, 414.0}};
  site.selected = 0;
  s.document.model.site = site;
  gelaende::TerrainDialogState d = gelaende::new_terrain_dialog_state(s.document.items, s.document.model);
  d.adopt_variant = true;
  ASSERT_EQ(studio::adopt_terrain_variants(d, s), std::nullopt);
  ASSERT_TRUE(s.document.model.house);
  EXPECT_TRUE(s.view.three_d_mode);
  EXPECT_TRUE(s.view.fit_pending);
  EXPECT_EQ(s.view.default_wall_height, gebaeude::active_clear_height(s.document.model));
  EXPECT_NE(s.view.default_wall_height, 2.0);
}

// The window's own rows: the variant box under its text for a plan with a building, and "Übernehmen",
// which the placement refuses with the box ticked and which adopts the site without it.
TEST(TerrainStudy, VariantRowAndApplyRowDriveTheAdoption) {
  Editor e;
  app::EditorState& s = *e.state;
  e.search("Gelände und Varianten");
  auto& held = e.shell.project->held;
  ASSERT_TRUE(held.terrain) << e.notice();
  held.terrain->site = gelaende::build_courtyard_terrain_examples();
  ASSERT_FALSE(held.terrain->site.variants.empty());
  const gelaende::Site studied = held.terrain->site;
  e.step();
  ImGuiWindow* win = ImGui::FindWindowByName("Gelände und Varianten##fenster");
  ASSERT_TRUE(win && win->Active);
  const auto press = [&](const char* label) {
    ImGui::ActivateItem(win->GetID(label));
    e.step(2);
  };
  press("Gewählte Variante als zusätzliche freie Platten anlegen");
  ASSERT_TRUE(held.terrain && held.terrain->adopt_variant);
  press("Übernehmen");
  ASSERT_TRUE(held.terrain);
  EXPECT_EQ(held.terrain->error,
            "Der neue Flügel überlagert den Bestand. Standort ändern oder nur die Studie speichern.");
  press("Gewählte Variante als zusätzliche freie Platten anlegen");
  press("Übernehmen");
  EXPECT_FALSE(held.terrain);
  EXPECT_EQ(s.document.model.site, studied);
}

// The site header of the terrain window: "Vermessung" opens the survey reference window beside it, the
// header's close button ends the study.
TEST(TerrainStudy, SiteHeaderOpensTheSurveyReferenceAndCloses) {
  Editor e;
  e.search("Gelände und Varianten");
  auto& held = e.shell.project->held;
  ASSERT_TRUE(held.terrain) << e.notice();
  e.step();
  ImGuiWindow* win = ImGui::FindWindowByName("Gelände und Varianten##fenster");
  ASSERT_TRUE(win && win->Active);
  ImGui::ActivateItem(win->GetID("Vermessung"));
  e.step(2);
  EXPECT_TRUE(held.survey.reference) << e.notice();
  ASSERT_TRUE(held.terrain);
  ImGui::ActivateItem(win->GetID("##toolclose"));
  e.step(2);
  EXPECT_FALSE(held.terrain);
}

// The body option under the variant box: a free body keeps its height above the raised terrain, the
// variant's slabs come beside it at its base, all in one undoable step shown in 3D.
TEST(TerrainStudy, BodyOptionRefitsTheBodiesWhenAVariantIsAdopted) {
  Editor e;
  app::EditorState& s = *e.state;
  baukoerper::Body garage = baukoerper::new_body(
      baukoerper::BodyKind::slab, {{12, 10}, {16, 10}, {16, 14}, {12, 14}}, s.document.model);
  garage.level.reset();
  garage.label = "Garage";
  garage.z = 0.2;
  s.document.model.volumes.bodies = {garage};
  s.document.model.site = gelaende::build_courtyard_terrain_examples();
  e.search("Gelände und Varianten");
  auto& held = e.shell.project->held;
  ASSERT_TRUE(held.terrain) << e.notice();
  for (gelaende::Node& p : held.terrain->site.land->points) p.z += 0.5;
  held.terrain->site.variants = {{"Anbau", {11, 0}, 6, 6, 2, 3.0, 0}};
  held.terrain->site.selected = 0;
  gelaende::refresh_terrain_view(*held.terrain);
  e.step();
  ImGuiWindow* win = ImGui::FindWindowByName("Gelände und Varianten##fenster");
  ASSERT_TRUE(win && win->Active);
  const auto press = [&](const char* label) {
    ImGui::ActivateItem(win->GetID(label));
    e.step(2);
  };
  const std::size_t steps = s.document.history.undo.size();
  press("Baukörper an das neue Gelände anpassen");
  press("Gewählte Variante als zusätzliche freie Platten anlegen");
  ASSERT_TRUE(held.terrain && held.terrain->fit_bodies && held.terrain->adopt_variant);
  press("Übernehmen");
  ASSERT_FALSE(held.terrain);

  const auto& bodies = s.document.model.volumes.bodies;
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_EQ(bodies[0].id, garage.id);
  EXPECT_NEAR(bodies[0].z, 0.7, 1e-9);
  for (std::size_t k = 1; k < 3; ++k) {
    EXPECT_EQ(bodies[k].label.rfind("Anbau · ", 0), 0u) << bodies[k].label;
    EXPECT_NEAR(bodies[k].z, 3.0 * double(k - 1), 1e-9);
  }
  EXPECT_TRUE(s.view.three_d_mode);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  e.key('Z', true);
  ASSERT_EQ(s.document.model.volumes.bodies.size(), 1u);
  EXPECT_EQ(s.document.model.volumes.bodies[0].z, 0.2);
}

// Opens the top bar's "Datei" menu and chooses the entry; the menu's window, none when it did not open.
ImGuiWindow* choose_file_menu_entry(Editor& e, const char* entry) {
  ImGuiWindow* bar = ImGui::FindWindowByName("##kopfzeile");
  if (!bar) return nullptr;
  ImGui::ActivateItem(bar->GetID("Datei"));
  e.step(2);
  char popup_name[32];
  ImFormatString(popup_name, sizeof popup_name, "##Popup_%08x", bar->GetID("##dateimenue"));
  ImGuiWindow* menu = ImGui::FindWindowByName(popup_name);
  if (!menu || !menu->Active) return nullptr;
  ImGui::ActivateItem(menu->GetID(entry));
  e.step(2);
  return menu;
}

TEST(TopBar, ItsButtonsAndTheFileMenuRunTheEditorsCommands) {
  Editor e;
  ImGuiWindow* bar = ImGui::FindWindowByName("##kopfzeile");
  ASSERT_NE(bar, nullptr);
  ImGui::ActivateItem(bar->GetID("##befehlsfeld"));  // the search field of a 1440-point header
  e.step(2);
  EXPECT_TRUE(e.shell.window->shell.command_search.open);
  EXPECT_TRUE(e.shell.window->shell.command_search.search);
  e.shell.window->shell.command_search.open = false;
  e.step();

  ImGuiWindow* menu = choose_file_menu_entry(e, "Tastaturhilfe     F1");
  ASSERT_TRUE(menu);
  EXPECT_TRUE(e.shell.window->shell.keyboard_help_open);
  EXPECT_FALSE(menu->Active);
}

TEST(TopBar, DetailSeriesIsWrittenOrRefusedWithoutAFile) {
  Editor e;
  app::EditorState& s = *e.state;
  const std::filesystem::path dir = ortval::test_files::make_temp_folder("ortval-detailserie");
  std::string asked;
  const auto save_to = [&](std::string_view filter, std::string_view extension, std::string_view name) {
    asked = std::string(filter) + "|" + std::string(extension) + "|" + std::string(name);
    return std::optional<std::string>((dir / "serie.svg").string());
  };
  studio::save_detail_series_svg(s, save_to);
  EXPECT_EQ(e.notice(), "Aufbau und Geometrie vor der Ausgabe abgleichen.");
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "serie.svg"));

  auswahl::select_plan_element(s, 1);
  studio::save_detail_series_svg(s, save_to);
  EXPECT_EQ(e.notice(), "Detailserie als SVG gespeichert · " + (dir / "serie.svg").string());
  EXPECT_EQ(asked, "Detailserie|svg|Hof - W-01 - Anschlüsse.svg");
  std::ifstream in(dir / "serie.svg");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_TRUE(text.starts_with("<svg")) << text.substr(0, 80);
  EXPECT_TRUE(text.ends_with("</svg>"));
  std::filesystem::remove_all(dir);
}

TEST(RenovationWindow, RecordsTheExistingStateComparesAndWritesThePlans) {
  Editor e;
  app::EditorState& s = *e.state;
  s.document.model.meta.uid = "umbau-probe";  // the fixture's project was installed without an identifier
  handle_editor_shortcut(s, e.shell.parts(), EditorCommand{Command::phases});
  e.step(2);
  ImGuiWindow* w = ImGui::FindWindowByName("Umbau##fenster");
  ASSERT_TRUE(w && w->Active);
  const auto& held = e.shell.project->held;
  ASSERT_TRUE(held.renovation);
  // Without a recorded existing state the header keeps Rückbau and Neubau locked.
  ImGui::ActivateItem(w->GetID("Neubau"));
  e.step(2);
  EXPECT_EQ(stapel::shown_phase(held.renovation->state.phase), 0);
  ImGui::ActivateItem(w->GetID("Bestand festhalten"));
  e.step(2);
  ASSERT_EQ(s.document.model.phases.size(), 2u);
  EXPECT_EQ(held.renovation->state.status, "Bestand gesichert. Mit Strg+Z im Grundriss rückgängig machen.");

  EXPECT_TRUE(studio::renovation_comparison(s.document).rows.size() > 0);

  // Wall 1 demolished in the design: one Rückbau row for it.
  app::Items design = s.document.items;
  design.erase(design.begin());
  ASSERT_TRUE(journal::apply_model_change(s, design, gebaeude::clone_model(s.document.model), false));
  const phasen::PhaseComparison c = studio::renovation_comparison(s.document);
  EXPECT_EQ(std::count_if(c.rows.begin(),
                          c.rows.end(),
                          [](const phasen::PhaseRow& r) { return r.phase == 1 && r.item.id == 1; }),
            1);

  // The plan beside the positions: a click on the demolished wall in the Rückbau view selects it for the
  // course below, and a click far from every element clears the selection again.
  auto& held_state = e.shell.project->held.renovation->state;
  ImGui::ActivateItem(w->GetID("Rückbau"));
  e.step(2);
  ASSERT_EQ(held_state.phase, 1);
  EXPECT_TRUE(held_state.status.empty()) << "a phase choice clears the message line";
  const ImGuiWindow* plan = nullptr;
  for (ImGuiWindow* c : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(c->Name).starts_with("Umbau##fenster/umbau-links")) plan = c;
  ASSERT_TRUE(plan);
  const ImVec2 lo = plan->InnerRect.Min, hi = plan->InnerRect.Max;
  const phasen::PhaseComparison now = studio::renovation_comparison(s.document);
  const auto segments = phasen::layout_phase_plan(now.rows, 0, 1, {lo.x + 8, lo.y + 8, hi.x - 8, hi.y - 8});
  const auto wall = std::find_if(segments.begin(), segments.end(), [&](const phasen::PlanEntry& p) {
    return now.rows[p.row].phase == 1 && now.rows[p.row].item.id == 1;
  });
  ASSERT_NE(wall, segments.end());
  const auto click = [&](ImVec2 at) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = at;
    e.step();
    io.MouseDown[0] = true;
    e.step();
    io.MouseDown[0] = false;
    e.step();
  };
  click(ImVec2((wall->x1 + wall->x2) / 2, (wall->y1 + wall->y2) / 2));
  EXPECT_EQ(held_state.selected, now.rows[wall->row].token);
  click(ImVec2(hi.x - 2, hi.y - 2));
  EXPECT_FALSE(held_state.selected);

  // The phase's positions beside the plan: a click on the first row selects it, a second click clears it.
  const ImGuiWindow* list = nullptr;
  for (ImGuiWindow* c : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(c->Name).find("umbau-positionen-1-0") != std::string_view::npos) list = c;
  ASSERT_TRUE(list);
  const ImVec2 first_row(list->InnerRect.Min.x + 20, list->InnerRect.Min.y + 6);
  click(first_row);
  ASSERT_TRUE(held_state.selected);
  const auto demolished = std::find_if(now.rows.begin(), now.rows.end(), [&](const phasen::PhaseRow& r) {
    return r.phase == 1 && r.storey == 0 && r.token == *held_state.selected;
  });
  EXPECT_NE(demolished, now.rows.end()) << *held_state.selected;
  click(first_row);
  EXPECT_FALSE(held_state.selected);

  // The plans go into a new folder under the one the chooser names, also while the project has no file.
  const std::filesystem::path dir = ortval::test_files::make_temp_folder("ortval-umbau");
  s.document.current_file.reset();
  ImGui::ActivateItem(w->GetID("Alle Pläne und CSV sichern"));
  e.step(2);
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(dateiwahl::chooser_mode(s.session.file_chooser), dateiwahl::ChooserMode::folder);
  EXPECT_EQ(s.session.file_chooser.title, "Zielordner für die Umbaupläne");
  answer_chooser(e, dir.string(), "Ordner wählen");
  EXPECT_EQ(held.renovation->state.status, "Gesichert in " + (dir / "Umbau").string());
  for (const char* name : {"Phasen.csv", "Hinweise.txt", "00-Bestand.svg", "01-Neubau.svg"})
    EXPECT_TRUE(std::filesystem::exists(dir / "Umbau" / name)) << name;

  // Undo takes the recorded state back; the window closes with its own button and forgets its state.
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(s.document.model.phases.empty());
  ImGui::ActivateItem(w->GetID("Schließen"));
  e.step(2);
  EXPECT_FALSE(e.shell.project->shell.phase_dialog.open);
  EXPECT_FALSE(held.renovation);
  std::filesystem::remove_all(dir);
}

// The saves of the reference window, the analysis and the terrain study: each asks the chooser with its
// proposed name, also while the project has no file, and writes the file chosen. A second save to the same
// name asks before it replaces; a writer that only makes new files has the chooser refuse the name instead.
// A copy of `base` with a 2 m square slab "decke" 0.2 m thick and the shaft body "wzg" through it, both on
// the sketch "s-decke"; the links between them are the caller's.
projekt::Book with_slab_and_shaft(const projekt::Book& base) {
  profil::Drawing square;
  square.title = "Q";
  square.floor = "0";
  using geometriekern::Line;
  square.shape.outside = {{0, 0}, {Line{{2, 0}}, Line{{2, 2}}, Line{{0, 2}}, Line{{0, 0}}}};
  projekt::Book model = gebaeude::clone_model(base);
  model.sketches["s-decke"] = square;
  const auto body = [](std::string name, double floor, double height) {
    profil::Body b;
    b.name = std::move(name);
    b.sketch = "s-decke";
    b.form = {floor, geometriekern::Extrude{height, {}}};
    return b;
  };
  model.solids["decke"] = body("Decke", 0, 0.2);
  model.solids["wzg"] = body("Schacht", -1, 3);
  return model;
}

TEST(Saves, EachAsksTheChooserAndNeverReplacesUnasked) {
  Editor e;
  app::EditorState& s = *e.state;
  const ortval::test_files::TempFolder folder("ortval-sichern");
  const std::filesystem::path& dir = folder.path();
  s.document.current_file.reset();
  auto& held = e.shell.project->held;
  const auto click = [&](const char* window, const char* button) {
    ImGuiWindow* w = ImGui::FindWindowByName(window);
    ASSERT_TRUE(w && w->Active) << window;
    ImGui::ActivateItem(w->GetID(button));
    e.step(2);
  };
  const auto request = [&](referenzen::ReferenceDialogState::FileRequest r) {
    if (!held.references) {
      e.shell.parts().open_window(s, "references");
      e.step(2);
    }
    // The rules of "Wandübergabe" first, then those of "Fensterliste"; one review topic.
    referenzen::References& refs = held.references->references;
    refs.requirements.rules = {refs.requirements.rules.empty() ? referenzen::wall_handover_rule()
                                                               : referenzen::window_list_rule()};
    if (refs.issues.empty())
      refs.issues.push_back({.id = referenzen::new_bcf_guid(),
                             .view = referenzen::new_bcf_guid(),
                             .title = "Brüstung prüfen",
                             .status = "Open",
                             .author = "plan@example.org",
                             .date = "2027-01-01T10:00:00Z"});
    held.references->file_request = r;
    e.step(2);
  };
  // A slab and a shaft cut out of it: the link window on that link, its result ready.
  const auto link_window = [&] {
    if (!held.link) {
      projekt::Book model = with_slab_and_shaft(s.document.model);
      profil::Link link;
      link.name = "schacht";
      link.tool = "wzg";
      link.targets = {"decke"};
      link.offset = {1, 1, 0};
      model.cuts["schacht"] = link;
      s.document.model = std::move(model);
      e.search("Körper verschneiden");
      for (int i = 0; i < 200 && held.link && profilbau::poll_link_dialog(*held.link, s, nullptr); ++i) {
        e.step();
        std::this_thread::yield();
      }
      e.step(4);
    }
    ASSERT_TRUE(held.link) << e.notice();
    click(profilbau::kLinkWindowTitle, "Ausgeben …");
  };
  using Request = referenzen::ReferenceDialogState::FileRequest;
  struct Case {
    const char* what;
    std::function<void()> save;
    const char* title;
    const char* proposed;
    const char* written_start;  // how the written file begins
    bool replaces;
  } cases[] = {
      {"IDS", [&] { request(Request::save_ids); }, "IDS sichern", "Anforderungen.ids", "<?xml", true},
      {"BCF", [&] { request(Request::save_bcf); }, "BCF sichern", "Pruefpunkte.bcfzip", "PK", true},
      {"Analyse",
       [&] {
         if (!held.analysis) {
           e.shell.parts().open_window(s, "analysis");
           e.step(2);
         }
         click("Gebäudeanalyse##fenster", "JSON exportieren");
       },
       "Analyse als JSON exportieren",
       "ORTVAL-Analyse.json",
       "{",
       false},
      {"Gelände",
       [&] {
         if (!held.terrain) {
           e.shell.parts().open_window(s, "terrain");
           held.terrain->site = gelaende::build_courtyard_terrain_examples();
           e.step(2);
         }
         click("Gelände und Varianten##fenster", "CSV exportieren");
       },
       "CSV exportieren",
       "ORTVAL-Gelaende.csv",
       "",
       false},
      {"Verschneidung",
       link_window,
       "Ergebnis der Verschneidung ausgeben",
       "Verschneidung.obj",
       "# ORTVAL.plan",
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::filesystem::path path = dir / k.proposed;
    k.save();
    ASSERT_TRUE(s.session.file_chooser.open);
    EXPECT_EQ(dateiwahl::chooser_mode(s.session.file_chooser), dateiwahl::ChooserMode::save_file);
    EXPECT_EQ(s.session.file_chooser.title, k.title);
    EXPECT_EQ(s.session.file_chooser.name, k.proposed);
    answer_chooser(e, path.string(), "Speichern");
    EXPECT_FALSE(s.session.file_chooser.open);
    const std::string first = file_text(path);
    EXPECT_TRUE(!first.empty() && first.starts_with(k.written_start))
        << first.substr(0, 40) << (held.references ? held.references->texts.notice : "");
    if (held.references) held.references->texts.notice.clear();

    // The same name again: the file written a moment ago is not lost without a question.
    std::ofstream(path) << "alt";
    k.save();
    answer_chooser(e, path.string(), "Speichern");
    ASSERT_TRUE(s.session.file_chooser.open);
    if (k.replaces) {
      EXPECT_EQ(dateiwahl::replace_question(s.session.file_chooser), path.string());
      click_in_chooser(e, "Nicht ersetzen");
      EXPECT_TRUE(s.session.file_chooser.open);
      EXPECT_EQ(file_text(path), "alt");
      click_in_chooser(e, "Speichern");
      click_in_chooser(e, "Ersetzen");
      EXPECT_FALSE(s.session.file_chooser.open);
      EXPECT_TRUE(file_text(path).starts_with(k.written_start)) << file_text(path).substr(0, 40);
      EXPECT_NE(file_text(path), "alt");
    } else {
      EXPECT_FALSE(dateiwahl::replace_question(s.session.file_chooser));
      EXPECT_EQ(s.session.file_chooser.problem.value_or(""),
                "Datei ist bereits vorhanden. Einen neuen Namen wählen.");
      click_in_chooser(e, "Abbrechen");
      EXPECT_FALSE(s.session.file_chooser.open);
      EXPECT_EQ(file_text(path), "alt");
    }
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  std::filesystem::remove_all(dir);
}

TEST(WindowDetails, DraftsMarkedWindowsDirectlyAndAdoptsThemAsOneStep) {
  Editor e;
  app::EditorState& s = *e.state;
  app::Items with_window = s.document.items;
  with_window.push_back(fixtures::window(7, {2, 0}, {3.26, 0}, 1));
  ASSERT_TRUE(journal::apply_model_change(s, with_window, gebaeude::clone_model(s.document.model), false));
  handle_editor_shortcut(s, e.shell.parts(), EditorCommand{Command::window_details});
  e.step(2);
  ImGuiWindow* w = ImGui::FindWindowByName("Fensterdetails##fenster");
  ASSERT_TRUE(w && w->Active);
  auto& held = e.shell.project->held;
  ASSERT_TRUE(held.window_details);
  studio::WindowDetailsWindow& d = *held.window_details;
  EXPECT_EQ(studio::detail_series_windows(s.document), std::vector<std::uint32_t>{7});
  EXPECT_EQ(d.series.order_text, kontrolle::default_window_sill_order)
      << "a new series starts with the sill order";

  // Joint, over-insulation and indent stand in their rows only while reveal and lintel are adjusted: only
  // drawn rows bring a stored value into their range.
  d.series.input.gap = 3;
  e.step();
  EXPECT_EQ(d.series.input.gap, 3) << "no junction rows without the adjustment";
  d.series.reveal_and_lintel = true;
  e.step();
  EXPECT_EQ(d.series.input.gap, 5);
  d.series.reveal_and_lintel = false;

  // "Maße aus Vorlage lesen" takes the template's frame measures as the user's own and ticks the adjustment.
  d.series.input.projection = 70;
  ImGui::ActivateItem(w->GetID("Maße aus Vorlage lesen"));
  e.step(2);
  EXPECT_TRUE(d.series.reveal_and_lintel);
  const detail::Spec t =
      anschlussserie::comparison_template(s.document.items, s.document.model, d.series.template_window).spec;
  EXPECT_FLOAT_EQ(d.series.input.projection, t.projection);
  EXPECT_FLOAT_EQ(d.series.input.recess, t.recess);
  EXPECT_TRUE(d.state.direct_input) << "the measures row stands under the direct entry";
  ImGui::ActivateItem(w->GetID("Direkt vorbereiten"));
  e.step(2);
  EXPECT_EQ(d.state.message, "Mindestens ein Fenster markieren.");
  EXPECT_TRUE(d.series.prepared.empty());

  d.series.marked = {7};
  d.series.input.projection = 60;
  ImGui::ActivateItem(w->GetID("Direkt vorbereiten"));
  e.step(2);
  ASSERT_TRUE(d.series.prepared.contains(7)) << d.state.message;
  EXPECT_TRUE(d.series.review_open);
  EXPECT_FLOAT_EQ(d.series.prepared.at(7).current.projection, 60);

  const auto steps = s.document.history.undo.size();
  ImGui::ActivateItem(w->GetID("Auswahl übernehmen"));
  e.step(2);
  EXPECT_EQ(d.state.message, "");
  EXPECT_EQ(e.notice(), "1 Fensterdetails übernommen. Strg+Z nimmt die Gruppe zurück.");
  EXPECT_TRUE(d.series.prepared.empty());
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  EXPECT_TRUE(anschlussserie::latest_window_note(s.document.model, 7)) << "the adoption's history note";
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_FALSE(anschlussserie::latest_window_note(s.document.model, 7));

  ImGui::ActivateItem(w->GetID("Schließen"));
  e.step(2);
  EXPECT_FALSE(held.window_details);
}

// The workshop lists the windows of every storey, "Aktives Geschoss" marks the shown storey's, and the marked
// windows go to the local model one after the other: the queue pauses and starts from the bar, and the
// running row's "Abbrechen" stops its order.
TEST(WindowDetails, ListsEveryStoreysWindowsAndRunsTheirOrdersThroughTheQueue) {
  fixtures::StandIn standin("fensterdetails-ki");
  ::setenv("STANDIN_MODELS", R"({"data":[{"id":"qwen"}]})", 1);
  standin.delay_answers(8000);  // the first order stays running while the bar is worked
  Editor e;
  app::EditorState& s = *e.state;
  for (const auto& [storey, id, wall] : {std::tuple{1, 107u, 101u}, std::tuple{0, 7u, 1u}}) {
    ASSERT_TRUE(app::set_active_storey(s, e.shell.calls, std::size_t(storey)));
    app::Items with_window = s.document.items;
    with_window.push_back(fixtures::window(id, {2, 0}, {3.26, 0}, wall));
    ASSERT_TRUE(journal::apply_model_change(s, with_window, gebaeude::clone_model(s.document.model), false));
  }
  EXPECT_EQ(studio::detail_series_windows(s.document), (std::vector<std::uint32_t>{7, 107}));
  handle_editor_shortcut(s, e.shell.parts(), EditorCommand{Command::window_details});
  e.step(2);
  ImGuiWindow* w = ImGui::FindWindowByName("Fensterdetails##fenster");
  ASSERT_TRUE(w && w->Active);
  studio::WindowDetailsWindow& d = *e.shell.project->held.window_details;
  const auto press = [&](const char* label) {
    ImGui::ActivateItem(w->GetID(label));
    e.step(2);
  };
  press("Alle Fenster");
  EXPECT_EQ(d.series.marked, (std::set<std::uint32_t>{7, 107}));
  press("Aktives Geschoss");
  EXPECT_EQ(d.series.marked, (std::set<std::uint32_t>{7}));
  ASSERT_TRUE(app::set_active_storey(s, e.shell.calls, 1));
  e.step();
  press("Aktives Geschoss");
  EXPECT_EQ(d.series.marked, (std::set<std::uint32_t>{107}));

  press("Alle Fenster");
  press("An lokale KI senden");
  EXPECT_EQ(d.state.message, "");
  studio::HeldWindows& held = e.shell.project->held;
  const app::DetailOrderState& q = s.project_view.detail_orders;
  for (int i = 0; i < 600 && !held.detail_run.running; ++i) {
    e.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(held.detail_run.running) << e.notice();
  const std::uint32_t running = held.detail_run.running->id;
  EXPECT_EQ(q.queue, std::deque<std::uint32_t>{running == 7 ? 107u : 7u});

  press("Pausieren");
  EXPECT_TRUE(q.paused);
  // The running row's "Abbrechen" lives in the list's own scroll area, under the row's window id.
  ImGuiWindow* list = nullptr;
  for (ImGuiWindow* c : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(c->Name).find("fensterdetails-liste") != std::string_view::npos) list = c;
  ASSERT_TRUE(list);
  const int row = int(running);
  ImGui::ActivateItem(ImHashStr("Abbrechen", 0, ImHashData(&row, sizeof row, list->ID)));
  e.step(2);
  EXPECT_FALSE(held.detail_run.running) << "the order stopped";
  EXPECT_TRUE(q.paused) << "the paused queue starts nothing by itself";
  press("Warteliste starten");
  EXPECT_FALSE(q.paused);
  ::unsetenv("STANDIN_MODELS");
}

// "Fensterdetails" opened by its key on a project of twelve windows, with what a user checks on the screen:
// the window lies on the screen and does not scroll, its long list scrolls in its own area, and a control
// stands inside the window, where a label's activation reaches it and the pointer clicks it.
struct DetailsOnScreen {
  Editor e;
  ImGuiWindow* w = nullptr;
  studio::WindowDetailsWindow* d = nullptr;
  explicit DetailsOnScreen(ImVec2 display = {1440, 900}) {
    app::EditorState& s = *e.state;
    app::Items items = s.document.items;
    for (std::uint32_t k = 0; k < 6; ++k) {
      const double at = 0.5 + 1.5 * k;
      items.push_back(fixtures::window(200 + k, {at, 0}, {at + 1.26, 0}, 1));
      items.push_back(fixtures::window(300 + k, {10, at}, {10, at + 1.26}, 2));
    }
    EXPECT_TRUE(journal::apply_model_change(s, items, gebaeude::clone_model(s.document.model), false));
    ImGui::GetIO().DisplaySize = display;
    e.key('J');
    e.step(2);
    w = ImGui::FindWindowByName("Fensterdetails##fenster");
    d = e.shell.project->held.window_details.get();
  }
  void fits(const char* what) const {
    SCOPED_TRACE(what);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    EXPECT_TRUE(ImRect(0, 0, display.x, display.y).Contains(w->Rect()));
    EXPECT_EQ(w->ScrollMax.y, 0) << "the window itself never scrolls the footer away";
    const ImGuiWindow* list = nullptr;
    for (const ImGuiWindow* c : ImGui::GetCurrentContext()->Windows)
      if (c->Active && c->ParentWindow == w &&
          std::string_view(c->Name).find("fensterdetails-liste") != std::string_view::npos)
        list = c;
    ASSERT_TRUE(list);
    EXPECT_TRUE(w->InnerRect.Contains(list->Rect()));
    EXPECT_GT(list->ScrollMax.y, 0) << "the long list scrolls inside its own area";
  }
  // A label's activation reaches only a drawn control, which the navigation then holds with its rectangle,
  // kept from where the window's content starts.
  ImRect press(const char* label) {
    const ImGuiID id = w->GetID(label);
    ImGui::ActivateItem(id);
    e.step(4);  // the press, then the frames that lay the window out anew around a message it left
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    if (g.NavId != id || g.NavWindow != w) return {};
    return last_pressed();
  }
  ImRect last_pressed() const {
    ImRect at = w->NavRectRel[0];
    at.Translate(w->DC.CursorStartPos);
    return at;
  }
  void inside(const char* label, const ImRect& at) const {
    EXPECT_TRUE(at.GetArea() > 0 && w->InnerRect.Contains(at))
        << label << " at " << at.Min.y << " … " << at.Max.y << ", window to " << w->InnerRect.Max.y;
  }
};

TEST(WindowDetails, FitsTheScreenWithItsFooterInViewAndTheLongListScrolling) {
  DetailsOnScreen o;
  ASSERT_TRUE(o.w && o.w->Active && o.d);
  studio::WindowDetailsWindow& d = *o.d;
  o.fits("opened");

  // The order tab's footer; nothing is marked, so its buttons answer with the refusal.
  for (const char* label : {"Direkt vorbereiten", "An lokale KI senden"}) {
    d.state.message.clear();
    o.inside(label, o.press(label));
    EXPECT_EQ(d.state.message, "Mindestens ein Fenster markieren.") << label;
  }
  o.fits("with the message under the list");
  // The pointer where the label stands, with a message of one line kept so that the footer stays put.
  const ImRect prepare = o.press("Direkt vorbereiten");
  d.state.message = "alt";
  o.e.step(2);
  for (bool down : {false, true, false}) {
    o.e.headless.pointer(prepare.GetCenter(), down);
    o.e.step();
  }
  o.e.headless.pointer_away();
  EXPECT_EQ(d.state.message, "Mindestens ein Fenster markieren.") << "the pointer's click on the button";

  // The review tab's footer.
  d.state.message.clear();
  o.press("Prüfung");
  ASSERT_TRUE(d.series.review_open);
  o.fits("review tab");
  o.inside("Auswahl übernehmen", o.press("Auswahl übernehmen"));
  o.fits("review tab with its message");
  // "Schließen" ends the window with its press; the rectangle stays from the frame that took it.
  o.press("Schließen");
  EXPECT_FALSE(o.e.shell.project->held.window_details);
  o.inside("Schließen", o.last_pressed());
}

// Opened on a taller screen, the window keeps its footer in view when the program window is made lower,
// and when it is dragged down.
TEST(WindowDetails, KeepsItsFooterInViewOnAScreenMadeLower) {
  DetailsOnScreen o({1440, 1100});
  ASSERT_TRUE(o.w && o.w->Active && o.d);
  o.fits("opened at 1100");
  ImGui::GetIO().DisplaySize = ImVec2(1440, 900);
  o.e.step(4);
  o.fits("at 900");
  o.inside("Direkt vorbereiten", o.press("Direkt vorbereiten"));
  EXPECT_EQ(o.d->state.message, "Mindestens ein Fenster markieren.");
  // Dragged down, it comes back up as far as its foot needs.
  ImGui::SetWindowPos(o.w, ImVec2(o.w->Pos.x, 300));
  o.e.step(2);
  o.fits("dragged down");
}

TEST(BodyLinkWindow, OpensOnTheNewestLinkAfterTheEditGuardAndClosesClean) {
  Editor e;
  app::EditorState& s = *e.state;
  auswahl::select_plan_element(s, 1);
  s.project_view.selection.copy->a.x += 1;  // an inspected wall edited but not applied
  handle_editor_shortcut(s, e.shell.parts(), EditorCommand{Command::body_link});
  EXPECT_EQ(e.notice(), "Die aktuelle Änderung zuerst beenden.");
  EXPECT_FALSE(e.shell.project->held.link);

  auswahl::select_plan_element(s, 1);
  e.search("Körper verschneiden");
  e.step(2);
  const auto& held = e.shell.project->held;
  ASSERT_TRUE(held.link) << e.notice();
  const ImGuiWindow* w = ImGui::FindWindowByName(profilbau::kLinkWindowTitle);
  EXPECT_TRUE(w && w->Active);
  EXPECT_FALSE(studio::holds_work(e.shell.project->held)) << "an untouched link window holds no work";
}

// An order text opens the window in its order stage: evaluated on the newest link, or, without a link,
// with the hint to choose targets and tool first.
TEST(BodyLinkWindow, OrderTextIsEvaluatedOnTheNewestLinkOrAsksForTargetsFirst) {
  Editor e;
  app::EditorState& s = *e.state;
  const std::string order = "Schacht abziehen, X 240 mm, Y -80 mm, Z 0 mm";
  studio::start_body_link_order(s, e.shell.project->held, order);
  studio::HeldWindows* held = &e.shell.project->held;
  ASSERT_TRUE(held->link) << e.notice();
  EXPECT_EQ(held->link->task, order);
  EXPECT_EQ(held->link->hint, "Ziele und Werkzeug auswählen und dann den Auftrag prüfen.");
  EXPECT_FALSE(held->link->pending_order);
  held->link.reset();

  projekt::Book model = with_slab_and_shaft(s.document.model);
  for (const char* key : {"a-alt", "b-neu"}) {
    profil::Link link;
    link.name = key;
    link.tool = "wzg";
    link.targets = {"decke"};
    link.offset = {1, 1, 0};
    model.cuts[key] = link;
  }
  s.document.model = std::move(model);
  studio::start_body_link_order(s, e.shell.project->held, order);
  ASSERT_TRUE(held->link);
  EXPECT_EQ(held->link->key, "b-neu");
  EXPECT_TRUE(held->link->hint.empty());
  EXPECT_TRUE(held->link->status.empty()) << held->link->status;
  ASSERT_TRUE(held->link->pending_order);
  EXPECT_EQ(held->link->pending_order->task, order);
}

TEST(SurveyWindows, FieldBookAndMeasurementControlOpenFromTheirCommands) {
  Editor e;
  app::EditorState& s = *e.state;
  e.search("Aufmaß");
  e.step(2);
  const auto& held = e.shell.project->held;
  ASSERT_TRUE(held.survey.workspace) << e.notice();
  const ImGuiWindow* w = ImGui::FindWindowByName("Aufmaß##fenster");
  EXPECT_TRUE(w && w->Active);
  EXPECT_FALSE(studio::holds_work(e.shell.project->held)) << "an unchanged working copy";

  s.project_view.status_notice.reset();
  handle_editor_shortcut(s, e.shell.parts(), EditorCommand{Command::measure_control});
  e.step(2);
  const ImGuiWindow* control = ImGui::FindWindowByName("Bestandskontrolle##fenster");
  ASSERT_TRUE(held.survey.control) << e.notice();
  EXPECT_TRUE(control && control->Active);
}

// Closing the photo series or the calibration window shows the survey workspace again, unless a drawing
// proposal is open.
TEST(SurveyWindows, ClosingThePhotoSeriesOrCalibrationReturnsToTheSurvey) {
  using Held = studio::HeldWindows;
  struct Case {
    const char* window;
    std::function<bool(Held&)> is_open;
    std::function<void(Held&)> close;
  };
  const Case cases[] = {
      {"series", [](Held& h) { return bool(h.series); }, [](Held& h) { h.series->open = false; }},
      {"calibration",
       [](Held& h) { return bool(h.survey.calibration); },
       [](Held& h) { h.survey.calibration->open = false; }},
  };
  for (const Case& c : cases)
    for (const bool proposal : {false, true}) {
      Editor e;
      app::EditorState& s = *e.state;
      ASSERT_TRUE(e.shell.parts().open_window(s, c.window));
      e.step(1);
      Held& held = e.shell.project->held;
      ASSERT_TRUE(c.is_open(held) && !held.survey.workspace) << c.window;
      if (proposal) s.project_view.open_proposal = app::PlanProposal{};
      s.project_view.status_notice.reset();
      c.close(held);
      e.step(1);
      EXPECT_FALSE(c.is_open(held)) << c.window;
      EXPECT_EQ(bool(held.survey.workspace), !proposal) << c.window;
      EXPECT_EQ(e.notice(), proposal ? "Den laufenden Entwurf zuerst prüfen." : "") << c.window;
    }
}

// The calibration and survey reference windows open on their hooks and are drawn each frame; both refuse
// while a drawing proposal is open.
TEST(SurveyWindows, CalibrationAndReferenceOpenAndRefuse) {
  using Held = studio::HeldWindows;
  struct Case {
    const char* window;
    const char* refusal;
    std::uint8_t kind;  // of the refusal's notice
    std::function<bool(Held&)> is_open;
  };
  const Case cases[] = {
      {"calibration",
       "Den laufenden Entwurf zuerst prüfen.",
       1,
       [](Held& h) { return bool(h.survey.calibration); }},
      {"survey_reference",
       "Zuerst den Planungsauftrag abschließen.",
       0,
       [](Held& h) { return bool(h.survey.reference); }},
  };
  // Changed inputs count as the editor's open work.
  {
    Editor e;
    ASSERT_TRUE(e.shell.parts().open_window(*e.state, "calibration"));
    e.shell.project->held.survey.calibration->changed = true;
    EXPECT_TRUE(studio::holds_work(e.shell.project->held));
  }
  for (const Case& c : cases) {
    Editor e;
    app::EditorState& s = *e.state;
    ASSERT_TRUE(e.shell.parts().open_window(s, c.window));
    e.step(2);
    EXPECT_TRUE(c.is_open(e.shell.project->held)) << c.window << ": " << e.notice();
    EXPECT_FALSE(studio::holds_work(e.shell.project->held)) << c.window << " untouched";

    Editor refused;
    refused.state->project_view.open_proposal = app::PlanProposal{};
    ASSERT_TRUE(refused.shell.parts().open_window(*refused.state, c.window));
    EXPECT_FALSE(c.is_open(refused.shell.project->held)) << c.window;
    EXPECT_EQ(refused.notice(), c.refusal);
    ASSERT_TRUE(refused.state->project_view.status_notice);
    EXPECT_EQ(refused.state->project_view.status_notice->kind, c.kind) << c.window;
  }
}

// The capture dialog's "new field-book measure" opens the workspace with the measure form, unless a drawing
// proposal is open or the open working copy holds changes, which then stays as it was.
TEST(SurveyWindows, FieldBookForCaptureOpensTheMeasureForm) {
  Editor e;
  app::EditorState& s = *e.state;
  studio::SurveyWindows& w = e.shell.project->held.survey;
  studio::open_field_book_for_capture(s, w);
  ASSERT_TRUE(w.workspace);
  EXPECT_TRUE(w.workspace->open && !w.workspace->existing);

  w.workspace->form.evidence = "Laser · Blatt 2";
  studio::open_field_book_for_capture(s, w);
  EXPECT_EQ(e.notice(), "Zuerst Änderungen übernehmen oder verwerfen.");
  EXPECT_EQ(w.workspace->form.evidence, "Laser · Blatt 2");

  w.workspace.reset();
  s.project_view.open_proposal = app::PlanProposal{};
  studio::open_field_book_for_capture(s, w);
  EXPECT_EQ(e.notice(), "Den laufenden Entwurf zuerst prüfen.");
  EXPECT_FALSE(w.workspace);
}

// "Aufmaß" refuses over a drawing proposal and opens an empty field book on its new-measurement form. The
// windows it leads to open only while no change waits for adoption, and then take its place.
TEST(SurveyWindows, FieldBookHandsOverOnlyWithoutPendingChanges) {
  Editor e;
  app::EditorState& s = *e.state;
  studio::SurveyWindows& w = e.shell.project->held.survey;
  s.project_view.open_proposal = app::PlanProposal{};
  studio::open_measurement_dialog(s, w);
  EXPECT_EQ(e.notice(), "Den laufenden Entwurf zuerst prüfen.");
  ASSERT_FALSE(w.workspace);
  s.project_view.open_proposal.reset();
  s.document.model.survey.observations.clear();
  studio::open_measurement_dialog(s, w);
  ASSERT_TRUE(w.workspace);
  EXPECT_TRUE(w.workspace->open) << "an empty field book starts on the new measurement";

  aufnahme::WorkspaceRequests to_calibration;
  to_calibration.survey_sources.camera_profiles = true;
  w.workspace->form.evidence = "Laser · Blatt 2";
  studio::carry_out_field_book_requests(s, e.shell.project->held, e.shell.parts(), to_calibration);
  EXPECT_FALSE(w.calibration) << "unadopted changes keep the field book";
  ASSERT_TRUE(w.workspace);
  w.workspace->form = w.workspace->form_at_open;
  studio::carry_out_field_book_requests(s, e.shell.project->held, e.shell.parts(), to_calibration);
  EXPECT_TRUE(w.calibration);
  EXPECT_FALSE(w.workspace) << "the field book hands over to the camera profiles";

  // A refused transitions window opens nothing, so the field book stays with the notice.
  w.calibration.reset();
  studio::open_measurement_dialog(s, w);
  ASSERT_TRUE(w.workspace);
  s.project_view.open_proposal = app::PlanProposal{};
  aufnahme::WorkspaceRequests to_transitions;
  to_transitions.survey_sources.transitions = true;
  studio::carry_out_field_book_requests(s, e.shell.project->held, e.shell.parts(), to_transitions);
  EXPECT_EQ(e.notice(), "Den laufenden Entwurf zuerst prüfen.");
  EXPECT_FALSE(e.shell.project->held.transitions);
  EXPECT_TRUE(w.workspace) << "nothing opened, so the field book stays";
  s.project_view.open_proposal.reset();
  w.workspace.reset();
}

// "Bauteilquellen" shows the sources of the element the chosen observation measures, else those of the
// selection; the field book stays open beside them.
TEST(SurveyWindows, FieldBookSourcesFollowTheChosenObservation) {
  Editor e;
  app::EditorState& s = *e.state;
  studio::SurveyWindows& w = e.shell.project->held.survey;
  std::vector<std::uint32_t> walls;
  for (const app::Item& item : s.document.items)
    if (item.kind == gebaeude::Kind::wall) walls.push_back(item.id);
  ASSERT_GE(walls.size(), 2u);
  aufmass::SurveyObservation on_wall;
  on_wall.id = "K-1";
  on_wall.location = "EG";
  on_wall.frame = "Projekt";
  on_wall.evidence = "Laser";
  on_wall.segment = aufmass::Element{walls[1], {}, 1000, {}};
  on_wall.measured_mm = 1000;
  on_wall.sigma_mm = 1;
  aufmass::SurveyObservation free_line = on_wall;
  free_line.id = "K-2";
  free_line.segment = aufmass::Points{{0, 0, 0}, {1, 0, 0}, true};
  s.document.model.survey.observations = {on_wall, free_line};
  aufnahme::WorkspaceRequests to_sources;
  to_sources.open_sources = true;
  struct Case {
    const char* chosen;
    std::uint32_t part;
  } cases[] = {{"K-1", walls[1]}, {"K-2", walls[0]}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    w.workspace.reset();
    w.sources.reset();
    s.project_view.selection.item = walls[0];
    studio::open_measurement_dialog(s, w);
    ASSERT_TRUE(w.workspace);
    w.workspace->selected = c.chosen;
    studio::carry_out_field_book_requests(s, e.shell.project->held, e.shell.parts(), to_sources);
    ASSERT_TRUE(w.sources) << e.notice();
    EXPECT_EQ(w.sources->part_id, c.part);
    EXPECT_TRUE(w.workspace);
  }
  w.sources.reset();
  w.workspace.reset();
}

// "Laserscans" in the field book opens the point-cloud window on the project's newest stored scan, whose
// originals are read again from beside the project file; without a project file it opens empty.
TEST(SurveyWindows, PointCloudOpensOnTheNewestStoredScan) {
  Editor e;
  app::EditorState& s = *e.state;
  studio::HeldWindows& held = e.shell.project->held;
  studio::SurveyWindows& w = held.survey;
  s.document.model.scans.resize(2);
  s.document.model.scans[0].reference.hash = std::string(64, 'a');
  s.document.model.scans[1].reference.hash = std::string(64, 'b');
  aufnahme::WorkspaceRequests to_scans;
  to_scans.survey_sources.laser_scans = true;
  const std::string hof = (std::filesystem::temp_directory_path() / "Hof.oplan").string();
  s.session.last_project_path = hof;  // remembered from before, not this project's file
  studio::open_measurement_dialog(s, w);
  studio::carry_out_field_book_requests(s, e.shell.project->held, e.shell.parts(), to_scans);
  ASSERT_TRUE(held.scan);
  EXPECT_FALSE(w.workspace) << "the field book hands over";
  EXPECT_FALSE(held.scan->job) << "without a project file the window opens empty";
  held.scan.reset();

  s.document.current_file = app::CurrentFile{hof, "Hof", {}};
  studio::open_measurement_dialog(s, w);
  studio::carry_out_field_book_requests(s, e.shell.project->held, e.shell.parts(), to_scans);
  ASSERT_TRUE(held.scan);
  ASSERT_TRUE(held.scan->job);
  EXPECT_EQ(held.scan->job->label, laserscan::scan_job_label(laserscan::ScanJobKind::reopen_originals));
  held.scan.reset();
}

// "Feldbuch" in the measurement control measures the chosen line again: the field book opens at it with a
// new measurement filled from it, in the control's place; an unknown line leaves the form closed, and a
// refused field book keeps the control.
TEST(SurveyWindows, ControlHandsBackANewMeasurementOfItsLine) {
  Editor e;
  app::EditorState& s = *e.state;
  studio::SurveyWindows& w = e.shell.project->held.survey;
  aufmass::SurveyObservation line;
  line.id = "K-7";
  line.location = "EG · Flur";
  line.frame = "Projekt";
  line.evidence = "Laser · Blatt 3";
  line.segment = aufmass::Points{{0, 0, 0}, {4.2, 0, 0}, true};
  line.measured_mm = 4203;
  line.sigma_mm = 1.5;
  s.document.model.survey.observations = {line};

  w.workspace.reset();
  w.control = std::make_unique<aufnahme::ControlDialog>();
  studio::measure_again_in_field_book(s, w, line.id);
  ASSERT_TRUE(w.workspace);
  EXPECT_FALSE(w.control);
  const aufnahme::MeasureDialog& d = *w.workspace;
  EXPECT_EQ(d.selected, line.id);
  EXPECT_TRUE(d.open && !d.existing && !d.remeasure) << "a new measurement, not an edit of the old one";
  EXPECT_EQ(d.form.location, line.location);
  EXPECT_EQ(d.form.sigma_mm, line.sigma_mm);
  EXPECT_TRUE(d.form.evidence.empty()) << "the new measurement names its own evidence";
  EXPECT_EQ(d.form.measured_mm, 0) << "and its own value";
  EXPECT_EQ(d.form.end, (std::array<double, 3>{4.2, 0, 0}));
  EXPECT_FALSE(aufnahme::workspace_pending(d)) << "nothing typed yet";

  w.workspace.reset();
  studio::measure_again_in_field_book(s, w, std::string("K-unbekannt"));
  ASSERT_TRUE(w.workspace);
  EXPECT_FALSE(w.workspace->open);

  w.workspace.reset();
  w.control = std::make_unique<aufnahme::ControlDialog>();
  s.project_view.open_proposal = app::PlanProposal{};
  studio::measure_again_in_field_book(s, w, line.id);
  EXPECT_EQ(e.notice(), "Den laufenden Entwurf zuerst prüfen.");
  EXPECT_FALSE(w.workspace);
  EXPECT_TRUE(w.control);
  s.project_view.open_proposal.reset();
}

// The command starts that open a window on the current plan: each refuses with its own notice while a
// proposal is open or a floor-plan order runs and changes nothing, and opens its window once the editor is
// free; the plan-output scenario's start; "Speichern unter …" writing the project through the chooser.
void handle_editor_shortcut_of(app::EditorState& s, studio::ShellParts shell, einstieg::Command c) {
  handle_editor_shortcut(s, shell, {c, 0, 0, 0});
}

// What a command start may open; a refused start leaves all of it as it was.
struct Opened {
  bool section, output, structure, offset, series;
  std::uint8_t tool;
  friend bool operator==(const Opened&, const Opened&) = default;
};
Opened opened(const app::EditorState& s, const studio::Shell& shell) {
  const studio::HeldWindows& w = shell.project->held;
  const studio::ProjectWindows* project = &shell.project->shell;
  return {s.view.views.section_view,
          s.view.views.plan_output_view,
          project && project->structure_dialog && *project->structure_dialog,
          w.offset.has_value(),
          w.opening_series.has_value(),
          s.view.tool};
}

TEST(CommandStarts, EachRefusesWhileBusyWithItsOwnNoticeAndOpensOnceFree) {
  struct Start {
    const char* name;
    std::uint32_t selected;
    std::function<void(app::EditorState&, studio::ShellParts)> start;
    const char* refusal;
    std::uint8_t kind;  // 0 information
    bool order_blocks;  // a running order refuses too, not only a proposal
    bool Opened::*opens;
  };
  const Start starts[] = {
      {"Schnitt",
       1,
       [](auto& s, auto shell) { handle_editor_shortcut_of(s, shell, einstieg::Command::section); },
       "Zuerst den Grundrissauftrag abschließen.",
       0,
       true,
       &Opened::section},
      {"Ausgabe",
       1,
       [](auto& s, auto shell) { handle_editor_shortcut_of(s, shell, einstieg::Command::output); },
       "Bitte zuerst den Grundrissauftrag abschließen.",
       0,
       true,
       &Opened::output},
      {"Projektstruktur",
       1,
       [](auto& s, auto shell) { handle_editor_shortcut_of(s, shell, einstieg::Command::structure); },
       "Den laufenden Auftrag zuerst prüfen.",
       0,
       true,
       &Opened::structure},
      {"Versatz",
       1,
       [](auto& s, auto shell) { handle_editor_shortcut_of(s, shell, einstieg::Command::parallel_offset); },
       "Zuerst den offenen Zeichenauftrag abschließen.",
       0,
       true,
       &Opened::offset},
      {"Bauteilserie",
       21,
       [](auto& s, auto shell) {
         if (studio::series_button_command(s) == studio::RowCommand::opening_series)
           shell.open_window(s, "opening_series");
       },
       "Zuerst den Zeichenvorschlag abschließen.",
       1,
       false,
       &Opened::series},
      {"Öffnungsserie",
       21,
       [](auto& s, auto shell) { shell.open_window(s, "opening_series"); },
       "Zuerst den Zeichenvorschlag abschließen.",
       1,
       false,
       &Opened::series},
  };
  for (const Start& c : starts)
    for (const bool proposal : {true, false}) {
      Editor e;
      app::EditorState& s = *e.state;
      app::Items with_window = s.document.items;
      with_window.push_back(fixtures::window(21, {4, 0}, {5, 0}, 1));
      app::install_project(s, std::move(with_window), gebaeude::clone_model(s.document.model), "Hof");
      auswahl::select_plan_element(s, c.selected);
      const app::Items items = s.document.items;
      if (proposal)
        s.project_view.open_proposal = app::PlanProposal{};
      else
        s.project_view.assistant_order.emplace();
      const Opened before = opened(s, e.shell);
      c.start(s, e.shell.parts());
      if (proposal || c.order_blocks) {
        ASSERT_TRUE(s.project_view.status_notice) << c.name;
        EXPECT_EQ(s.project_view.status_notice->text, c.refusal) << c.name;
        EXPECT_EQ(s.project_view.status_notice->kind, c.kind) << c.name;
        EXPECT_EQ(opened(s, e.shell), before) << c.name << (proposal ? " Vorschlag" : " Auftrag");
      } else {
        EXPECT_TRUE(opened(s, e.shell).*c.opens) << c.name << " Auftrag";
      }
      EXPECT_EQ(s.document.items, items) << c.name;

      s.project_view.open_proposal.reset();
      s.project_view.assistant_order.reset();
      s.project_view.status_notice.reset();
      c.start(s, e.shell.parts());
      EXPECT_TRUE(opened(s, e.shell).*c.opens)
          << c.name << (s.project_view.status_notice ? ": " + s.project_view.status_notice->text : "");
    }
}

TEST(CommandStarts, OutputScenarioRunsTheStairScenarioAndOpensTheOutputOnceFree) {
  Editor e;
  app::EditorState& s = *e.state;
  s.project_view.open_proposal = app::PlanProposal{};
  ASSERT_TRUE(s.document.model.house);
  const auto stairs = s.document.model.house->stairs;
  studio::start_output_order_scenario(s, e.shell.calls);
  // The open proposal keeps the plan as it is: the example stair, refused by this house, is not left in it.
  ASSERT_TRUE(s.document.model.house);
  EXPECT_EQ(s.document.model.house->stairs, stairs);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Bitte zuerst den Grundrissauftrag abschließen.");
  EXPECT_FALSE(s.view.views.plan_output_view);

  s.project_view.open_proposal.reset();
  s.view.views.detail_orders_view = true;
  studio::start_output_order_scenario(s, e.shell.calls);
  EXPECT_EQ(s.document.project_title, "Haus am Hof");
  ASSERT_TRUE(s.document.model.house);
  EXPECT_EQ(s.document.model.house->stairs.size(), 1u);
  EXPECT_TRUE(s.view.views.plan_output_view);
  EXPECT_FALSE(s.view.views.detail_orders_view);
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);
}

TEST(FileMenu, SaveAsWritesTheProjectWhereTheChooserSaysAndBindsIt) {
  const std::filesystem::path dir = ortval::test_files::make_temp_folder("ortval-speichern-unter");
  Editor e;
  app::EditorState& s = *e.state;
  s.session.last_project_path = (dir / "früher.oplan").string();  // the chooser opens in its folder
  s.document.model.meta.uid = "ORTVAL-TEST-HOF";                  // a project the store accepts
  app::Item line = s.document.items.front();
  line.id = 90;
  line.kind = gebaeude::Kind::line;
  s.document.items.push_back(line);  // an unsaved change: the title carries the mark
  EXPECT_EQ(dateien::leiste::project_title_text(s.document), "Hof  •");

  ASSERT_TRUE(choose_file_menu_entry(e, "Speichern unter …     Strg+Umschalt+S"));
  ASSERT_TRUE(s.session.file_chooser.open);
  EXPECT_EQ(s.session.file_chooser.format, "oplan");
  EXPECT_EQ(s.session.file_chooser.name, "Hof.oplan");
  EXPECT_EQ(s.session.file_chooser.folder, dir.string());

  ImGuiWindow* chooser = ImGui::FindWindowByName("##dateiwahl");
  ASSERT_NE(chooser, nullptr);
  ImGui::ActivateItem(chooser->GetID("Speichern"));
  e.step(2);
  EXPECT_FALSE(s.session.file_chooser.open);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "Hof.oplan"))
      << (s.project_view.status_notice ? s.project_view.status_notice->text : "");
  ASSERT_TRUE(s.document.current_file);
  EXPECT_EQ(std::filesystem::path(s.document.current_file->path), dir / "Hof.oplan");
  EXPECT_EQ(dateien::leiste::project_title_text(s.document), "Hof");
  std::filesystem::remove_all(dir);
}

// The tool bar above the floor plan: its buttons switch the tool, its undo takes back one step, and
// "Raumflächen" hides the room stamps until it is pressed again, and "Profile" opens the profile sketch.
// While a proposal is reviewed only "Auswahl" stays usable.
TEST(DrawingToolBar, SwitchesToolsUndoesAndHidesRoomAreas) {
  Editor e;
  app::EditorState& s = *e.state;
  ImGuiWindow* plan = ImGui::FindWindowByName("##grundriss");
  ASSERT_TRUE(plan && plan->Active);
  const ImGuiID bar = plan->GetID("werkzeugleiste");
  const auto id = [&](const char* label) { return ImHashStr(label, 0, bar); };
  ImGui::ActivateItem(id("##toolwallWand"));
  e.step(2);
  EXPECT_EQ(s.view.tool, 0);
  ImGui::ActivateItem(id("##toolselectAuswahl"));
  e.step(2);
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);

  app::Item line = s.document.items.front();
  line.id = 90;
  line.kind = gebaeude::Kind::line;
  app::Items with_line = s.document.items;
  with_line.push_back(line);
  const app::Items before = s.document.items;
  ASSERT_TRUE(app::commit_model_change(s, with_line, gebaeude::clone_model(s.document.model), false));
  ImGui::ActivateItem(ImHashStr("##toolundo", 0, ImHashStr("rueckgaengig", 0, bar)));
  e.step(2);
  EXPECT_EQ(s.document.items, before);
  EXPECT_EQ(s.document.history.redo.size(), 1u);

  EXPECT_TRUE(e.shell.window->shell.room_areas_shown);
  ImGui::ActivateItem(id("##toolRaumflächen"));
  e.step(2);
  EXPECT_FALSE(e.shell.window->shell.room_areas_shown);
  ImGui::ActivateItem(id("##toolRaumflächen"));
  e.step(2);
  EXPECT_TRUE(e.shell.window->shell.room_areas_shown);

  s.project_view.open_proposal.emplace();
  s.project_view.open_proposal->items = s.document.items;
  e.step(2);
  ImGui::ActivateItem(id("##toolwallWand"));
  e.step(2);
  EXPECT_EQ(s.view.tool, app::EditorTool::Select) << "drawing waits for the proposal";

  // "Profile" at the bar's end opens the profile sketch once the proposal is done.
  s.project_view.open_proposal.reset();
  e.step(2);
  ImGui::ActivateItem(id("Profile"));
  e.step(2);
  EXPECT_TRUE(e.shell.project->held.profile_open);
}

// Beside the view switcher the floor plan zooms by a step each way and fits again.
TEST(DrawingToolBar, ZoomsAndFitsThePlan) {
  Editor e;
  app::EditorState& s = *e.state;
  e.step(2);
  ImGuiWindow* bar = ImGui::FindWindowByName("##ansichtswahl");
  ASSERT_TRUE(bar && bar->Active);
  const auto press = [&](const char* label) {
    ImGui::ActivateItem(bar->GetID(label));
    e.step(2);
  };
  const float fitted = s.view.zoom;
  press("##toolplus");
  EXPECT_FLOAT_EQ(s.view.zoom, fitted * 1.3f);
  press("##toolminus");
  press("##toolminus");
  EXPECT_NEAR(s.view.zoom, fitted / 1.3f, 1e-3f);
  press("##toolfit");
  EXPECT_FLOAT_EQ(s.view.zoom, fitted);
}

// The side panel follows the editor on its own (a selection or a drawing tool brings it) until
// "Eigenschaften" in the plan's tool row switches it explicitly; an open proposal keeps it shown regardless.
TEST(SidePanel, ShowsItselfForTheWorkUntilSwitchedInTheHeader) {
  Editor e;
  app::EditorState& s = *e.state;
  const auto drawn = [](const char* name) {
    const ImGuiWindow* w = ImGui::FindWindowByName(name);
    return w && w->Active;
  };
  const auto plan_right = [] { return ImGui::FindWindowByName("##grundriss")->Size.x; };
  EXPECT_FALSE(drawn("##seitenleiste")) << "nothing selected, the selection tool";
  const float wide = plan_right();
  auswahl::select_plan_element(s, 1);
  e.step(2);
  EXPECT_TRUE(drawn("##seitenleiste"));
  EXPECT_EQ(plan_right(), wide - 340) << "the plan makes room for it";

  ImGuiWindow* header = ImGui::FindWindowByName("##werkzeugzeile");
  ImGui::ActivateItem(header->GetID("Eigenschaften"));
  e.step(2);
  EXPECT_FALSE(drawn("##seitenleiste")) << "switched off, also with an element selected";
  EXPECT_EQ(plan_right(), wide);
  s.project_view.open_proposal.emplace();
  s.project_view.open_proposal->items = s.document.items;
  e.step(2);
  EXPECT_TRUE(drawn("##seitenleiste")) << "a proposal is reviewed there";
  s.project_view.open_proposal.reset();
  e.step(2);
  ImGui::ActivateItem(header->GetID("Eigenschaften"));
  e.step(2);
  EXPECT_EQ(e.shell.window->shell.right_panel_setting, 1);
  return_to_default_tool(s, e.shell.calls);
  e.step(2);
  EXPECT_TRUE(drawn("##seitenleiste")) << "switched on, also with nothing to show";

  // The detail orders' list opens from the header's button: a hidden panel shows itself for it and draws no
  // second button of its own.
  ImGui::ActivateItem(header->GetID("Eigenschaften"));
  e.step(2);
  ASSERT_FALSE(drawn("##seitenleiste"));
  ASSERT_TRUE(e.shell.window->shell.orders_button_in_header);
  ImGui::ActivateItem(ImHashStr("##toolaiDetailaufträge", 0, ImHashStr("ki-detailauftraege", 0, header->ID)));
  e.step(2);
  EXPECT_TRUE(s.view.views.detail_orders_view);
  EXPECT_TRUE(drawn("##seitenleiste"));
}

// Output settings taken over from an account answer open the output on its first page at full size, once:
// a page chosen afterwards stays.
TEST(AccountAnswer, OutputSettingsOpenTheFirstPageAtFullSize) {
  Editor e;
  app::EditorState& s = *e.state;
  studio::OutputWorkspace& w = studio::output_workspace(e.shell.project->held);
  w.view = 3;
  w.checks.sheet_zoom = 2.0f;
  AccountAnswer a;
  a.order_text = "Planausgabe A2 1:50";
  a.storey_items = s.document.items;
  a.model = gebaeude::clone_model(s.document.model);
  a.answer = OutputSettingsAnswer{"A2 1:50 it B"};
  ASSERT_FALSE(s.project_view.selection.item);
  ASSERT_TRUE(take_over_account_answer(a, s, e.shell.calls, e.shell.project->shell, a.order_text));
  e.step();
  EXPECT_TRUE(s.view.views.plan_output_view);
  EXPECT_EQ(w.view, 0);
  EXPECT_EQ(w.checks.sheet_zoom, 1.0f);
  w.view = 2;
  e.step();
  EXPECT_EQ(w.view, 2);
}

}  // namespace
}  // namespace ortval::studio
