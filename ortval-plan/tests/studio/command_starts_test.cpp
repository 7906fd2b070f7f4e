// The command starts that open a window on the current plan, as the editor runs them: each refuses with
// its own notice while a proposal is open or a floor-plan order runs and changes nothing, and opens its
// window once the editor is free; the plan-output scenario's start; "Speichern unter …" of the file menu
// writing the project through the editor's file chooser.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/app/project.hpp"
#include "ortval-plan/src/bedienung/bedienung.hpp"
#include "ortval-plan/src/studio/befehle.hpp"
#include "ortval-plan/src/studio/editor_state.hpp"
#include "ortval-plan/src/studio/frame.hpp"
#include "ortval-plan/src/studio/schale.hpp"
#include "ortval-plan/src/studio_auswahl/auswahl.hpp"
#include "ortval-plan/src/studio_fenster/fenster.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

// The editor with its windows on a house of two storeys whose wall 1 holds window 21.
struct Editor {
  plattform::gui::HeadlessGui gui{1440, 900};
  std::unique_ptr<app::EditorState> state = new_editor_state(gui.context());
  Editor() {
    studio_fenster::install();
    auto h = fixtures::house_of(2);
    h.working.push_back(fixtures::window(21, {4, 0}, {5, 0}, 1));
    app::install_project(*state, h.working, std::move(h.model), "Hof");
    step(2);
  }
  ~Editor() { release_shell_state(*state); }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      gui.begin_frame();
      run_editor_frame(*state);
      gui.end_frame();
    }
  }
};

void run(app::EditorState& s, einstieg::Command c) { handle_editor_shortcut(s, {c, 0, 0, 0}); }

// What a command start may open; a refused start leaves all of it as it was.
struct Opened {
  bool section, output, structure, offset, series;
  std::uint8_t tool;
  friend bool operator==(const Opened&, const Opened&) = default;
};
Opened opened(const app::EditorState& s) {
  const studio_fenster::HeldWindows* w = studio_fenster::find_held_windows(s);
  return {s.views.section_view, s.views.plan_output_view,
          s.dialogs.structure_dialog && *s.dialogs.structure_dialog, w && w->offset.has_value(),
          w && w->opening_series.has_value(), s.tool};
}

TEST(CommandStarts, EachRefusesWhileBusyWithItsOwnNoticeAndOpensOnceFree) {
  struct Start {
    const char* name;
    std::uint32_t selected;
    std::function<void(app::EditorState&)> start;
    const char* refusal;
    std::uint8_t kind;         // 0 information
    bool order_blocks;         // a running order refuses too, not only a proposal
    bool Opened::*opens;
  };
  const Start starts[] = {
      {"Schnitt", 1, [](auto& s) { run(s, einstieg::Command::section); }, "Zuerst den Grundrissauftrag abschließen.",
       0, true, &Opened::section},
      {"Ausgabe", 1, [](auto& s) { run(s, einstieg::Command::output); },
       "Bitte zuerst den Grundrissauftrag abschließen.", 0, true, &Opened::output},
      {"Projektstruktur", 1, [](auto& s) { run(s, einstieg::Command::structure); },
       "Den laufenden Auftrag zuerst prüfen.", 0, true, &Opened::structure},
      {"Versatz", 1, [](auto& s) { run(s, einstieg::Command::parallel_offset); },
       "Zuerst den offenen Zeichenauftrag abschließen.", 0, true, &Opened::offset},
      {"Bauteilserie", 21,
       [](auto& s) {
         if (bedienung::series_button_command(s) == bedienung::RowCommand::opening_series)
           open_hooked_window(s, "opening_series");
       },
       "Zuerst den Zeichenvorschlag abschließen.", 1, false, &Opened::series},
  };
  for (const Start& c : starts)
    for (const bool proposal : {true, false}) {
      Editor e;
      app::EditorState& s = *e.state;
      select_plan_element(s, c.selected);
      const app::Items items = s.items;
      if (proposal)
        s.open_proposal = app::OpenProposal{};
      else
        s.assistant_order.emplace();
      const Opened before = opened(s);
      c.start(s);
      if (proposal || c.order_blocks) {
        ASSERT_TRUE(s.status_notice) << c.name;
        EXPECT_EQ(s.status_notice->text, c.refusal) << c.name;
        EXPECT_EQ(s.status_notice->kind, c.kind) << c.name;
        EXPECT_EQ(opened(s), before) << c.name << (proposal ? " Vorschlag" : " Auftrag");
      } else {
        EXPECT_TRUE(opened(s).*c.opens) << c.name << " Auftrag";
      }
      EXPECT_EQ(s.items, items) << c.name;

      s.open_proposal.reset();
      s.assistant_order.reset();
      s.status_notice.reset();
      c.start(s);
      EXPECT_TRUE(opened(s).*c.opens) << c.name << (s.status_notice ? ": " + s.status_notice->text : "");
    }
}

TEST(CommandStarts, OutputScenarioRunsTheStairScenarioAndOpensTheOutputOnceFree) {
  Editor e;
  app::EditorState& s = *e.state;
  s.open_proposal = app::OpenProposal{};
  bedienung::start_output_order_scenario(s);
  // The stair scenario ran on the plan as it is: the example stair stands in the house.
  ASSERT_TRUE(s.model.house);
  EXPECT_FALSE(s.model.house->stairs.empty());
  ASSERT_TRUE(s.status_notice);
  EXPECT_EQ(s.status_notice->text, "Bitte zuerst den Grundrissauftrag abschließen.");
  EXPECT_FALSE(s.views.plan_output_view);

  s.open_proposal.reset();
  s.views.detail_orders_view = true;
  bedienung::start_output_order_scenario(s);
  EXPECT_EQ(s.project_title, "Haus am Hof");
  EXPECT_TRUE(s.views.plan_output_view);
  EXPECT_FALSE(s.views.detail_orders_view);
  EXPECT_EQ(s.tool, app::default_tool);
}

TEST(FileMenu, SaveAsWritesTheProjectWhereTheChooserSaysAndBindsIt) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ortval-speichern-unter-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Editor e;
  app::EditorState& s = *e.state;
  s.last_project_path = (dir / "früher.oplan").string();  // the chooser opens in its folder
  s.model.meta.uid = "ORTVAL-TEST-HOF";                    // a project the store accepts

  ImGuiWindow* bar = ImGui::FindWindowByName("##kopfzeile");
  ASSERT_NE(bar, nullptr);
  ImGui::ActivateItem(bar->GetID("Datei"));
  e.step(2);
  char popup_name[32];
  ImFormatString(popup_name, sizeof popup_name, "##Popup_%08x", bar->GetID("##dateimenue"));
  ImGuiWindow* menu = ImGui::FindWindowByName(popup_name);
  ASSERT_TRUE(menu && menu->Active);
  ImGui::ActivateItem(menu->GetID("Speichern unter …     Strg+Umschalt+S"));
  e.step(2);
  ASSERT_TRUE(s.file_chooser.open);
  EXPECT_EQ(s.file_chooser.format, "oplan");
  EXPECT_EQ(s.file_chooser.name, "Hof.oplan");
  EXPECT_EQ(s.file_chooser.folder, dir.string());

  ImGuiWindow* chooser = ImGui::FindWindowByName("##dateiwahl");
  ASSERT_NE(chooser, nullptr);
  ImGui::ActivateItem(chooser->GetID("Speichern"));
  e.step(2);
  EXPECT_FALSE(s.file_chooser.open);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "Hof.oplan")) << (s.status_notice ? s.status_notice->text : "");
  ASSERT_TRUE(s.current_file);
  EXPECT_EQ(std::filesystem::path(s.current_file->path), dir / "Hof.oplan");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ortval::studio
