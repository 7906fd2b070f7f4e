// What the program writes, as a user meets it in its window: the export choosers say what they save, the
// plan book's PDF asks where it goes, every notice of a written file names it (keys reach the window through
// the X server); and the "Liesmich.md" the missing-model notice names lies beside the program.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/programm/fensterprobe/options.hpp"
#include "ortval-plan/src/programm/main/entry.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"
// Last: it brings Xlib's macros.
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/tests/support/window_script.hpp"

namespace {

using namespace ortval::fixtures;
namespace fs = std::filesystem;
using ortval::app::EditorState;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An empty home folder of its own and no local model.
struct Home {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-ausgaben");
  Home() {
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "Plaene");
    setenv("HOME", (dir / "home").c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    for (const char* name : {"ORTVAL_LLM_PORT", "ORTVAL_LLAMA_SERVER", "ORTVAL_GGUF", "ORTVAL_LLM_MODEL"})
      unsetenv(name);
  }
  ~Home() { fs::remove_all(dir); }
};

// The item `label` of the window `window` takes the keyboard, as a click on it would.
Step activate(const char* window, const char* label) {
  return [window, label](EditorState&) {
    ImGuiWindow* w = ImGui::FindWindowByName(window);
    if (!w || !w->Active) return false;
    ImGui::ActivateItem(w->GetID(label));
    return true;
  };
}
std::string notice(const EditorState& s) {
  return s.project_view.status_notice ? s.project_view.status_notice->text : "";
}

// A new sheet with one wall, saved under `path`.
std::vector<Step> a_saved_sheet(const std::string& path) {
  return {
      frames(3),
      ctrl('N'),
      [](EditorState& s) { return s.document.project_title == "Unbenannt"; },
      key(XK_w),
      click_at(0.3, 0.5),
      frames(3),
      click_at(0.6, 0.5),
      [](EditorState& s) { return !s.document.items.empty(); },
      ctrl('S'),
      [](EditorState& s) { return s.session.file_chooser.open; },
      frames(2),
      type(path),
      key(XK_Return),
      [](EditorState& s) { return !s.session.file_chooser.open && s.document.current_file.has_value(); },
  };
}

TEST(Exports, ChoosersSayWhatTheySaveAndEveryNoticeNamesTheWrittenFile) {
  Home home;
  const fs::path plans = home.dir / "Plaene";
  Script script;
  script.close_without_asking = true;
  script.steps = a_saved_sheet((plans / "Hof.oplan").string());

  // The file menu's copies: each chooser titled for its format, proposing the project's folder; Enter
  // writes the proposed name there and the notice names it.
  struct Copy {
    const char* format;
    const char* title;
    const char* notice;
  };
  static constexpr Copy copies[] = {{"dxf", "DXF exportieren", "Gespeichert   "},
                                    {"svg", "SVG exportieren", "Gespeichert   "},
                                    {"json", "JSON-Kopie exportieren", "JSON-Kopie exportiert · "}};
  std::vector<std::string> titles, folders, names, notices;
  for (const Copy& c : copies) {
    script.steps.push_back(
        act([&c](EditorState& s) { ortval::studio::save_project_as_dialog(s, c.format); }));
    script.steps.push_back([&](EditorState& s) {
      if (!s.session.file_chooser.open) return false;
      titles.push_back(s.session.file_chooser.title);
      folders.push_back(s.session.file_chooser.folder);
      names.push_back(s.session.file_chooser.name);
      return true;
    });
    script.steps.push_back(frames(2));
    script.steps.push_back(key(XK_Return));
    script.steps.push_back([&](EditorState& s) {
      if (s.session.file_chooser.open) return false;
      notices.push_back(notice(s));
      return true;
    });
  }

  // The plan book, opened from the command search: its PDF asks the chooser, which starts beside the project
  // file with the proposed name.
  std::string pdf_title, pdf_folder, pdf_name, pdf_status;
  for (Step step : {ctrl('K'), frames(2), type("Planbuch"), frames(2), key(XK_Return), frames(3)})
    script.steps.push_back(step);
  script.steps.push_back(activate("Planbuch##fenster", "Planbuch als PDF"));
  script.steps.push_back([&](EditorState& s, ortval::studio::Shell& shell) {
    if (!s.session.file_chooser.open) return false;
    pdf_title = s.session.file_chooser.title;
    pdf_folder = s.session.file_chooser.folder;
    pdf_name = s.session.file_chooser.name;
    if (auto& book = shell.project->held.plan_book) book->status.clear();
    return true;
  });
  script.steps.push_back(frames(2));
  script.steps.push_back(key(XK_Return));
  script.steps.push_back([&](EditorState& s, ortval::studio::Shell& shell) {
    const auto& w = shell.project->held;
    if (s.session.file_chooser.open || !w.plan_book || w.plan_book->status.empty()) return false;
    pdf_status = w.plan_book->status;
    return true;
  });
  ASSERT_TRUE(script.run({"ortval-plan"}));

  ASSERT_EQ(titles.size(), std::size(copies));
  ASSERT_EQ(notices.size(), std::size(copies));
  for (std::size_t i = 0; i < std::size(copies); ++i) {
    const fs::path written = plans / names[i];
    EXPECT_TRUE(names[i].ends_with(std::string(".") + copies[i].format)) << names[i];
    EXPECT_EQ(titles[i], copies[i].title);
    EXPECT_EQ(folders[i], plans.string());
    EXPECT_EQ(notices[i], copies[i].notice + written.string());
    EXPECT_TRUE(fs::is_regular_file(written)) << written;
  }
  EXPECT_EQ(pdf_title, "Planbuch als PDF speichern");
  EXPECT_EQ(pdf_folder, plans.string());
  ASSERT_TRUE(pdf_name.ends_with("-Planbuch.pdf")) << pdf_name;
  EXPECT_EQ(pdf_status, "Planbuch als PDF gespeichert · " + (plans / pdf_name).string());
  EXPECT_EQ(read(plans / pdf_name).rfind("%PDF-", 0), 0u);
}

// "IFC4 speichern" of the IFC comparison view, pressed by its label: the export runs on its worker, then the
// chooser asks for the proposed file, Enter writes it and the notice names it.
TEST(Exports, TheIfcButtonExportsOnItsWorkerAndWritesTheChosenFile) {
  Home home;
  std::string name, written_notice;
  bool job_seen = false;
  Script script;
  script.close_without_asking = true;
  script.steps = {
      frames(3),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        s.view.views.plan_output_view = true;
        ortval::studio::output_workspace(shell.project->held).view = 5;
      }),
      frames(3),
      press_control("##ausgabe", "IFC4 speichern"),
      [&](EditorState& s, ortval::studio::Shell& shell) {
        job_seen =
            job_seen || ortval::studio::output_workspace(shell.project->held).reference.export_job.active();
        if (!s.session.file_chooser.open) return false;
        name = s.session.file_chooser.name;
        // The path field takes a whole path: the file goes into the test's own folder.
        s.session.file_chooser.name = (home.dir / name).string();
        return true;
      },
      frames(2),
      key(XK_Return),
      [&](EditorState& s) {
        written_notice = notice(s);
        return !s.session.file_chooser.open && written_notice.starts_with("Gespeichert");
      },
  };
  ASSERT_TRUE(script.run({"ortval-plan", "--wohnhaus"})) << written_notice;
  EXPECT_TRUE(job_seen);
  EXPECT_TRUE(name.ends_with("-Modell.ifc")) << name;
  const fs::path written = home.dir / name;
  EXPECT_EQ(written_notice, "Gespeichert   " + written.string());
  const std::string text = read(written);
  EXPECT_EQ(text.rfind("ISO-10303-21;", 0), 0u);
  EXPECT_NE(text.find("FILE_SCHEMA(('IFC4'));"), std::string::npos);
}

// "Profile zeichnen" is a modal window: its "SVG / DXF …" opens the chooser over it, the profile window stays
// beneath, and the curves go into the file named there.
TEST(Exports, TheProfileCurvesAskForTheirFileOverTheProfileWindow) {
  Home home;
  const std::string window = "Profile zeichnen###profildialog";
  const fs::path target = home.dir / "Plaene" / "Nische.dxf";
  std::string title;
  bool over_profile = false, profile_after = false;
  Script script;
  script.close_without_asking = true;
  script.steps = {
      frames(3),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ortval::studio::open_profile_sketch_order(s, shell.project->held);
      }),
      until(
          [](EditorState&, ortval::studio::Shell& shell) { return shell.project->held.profile.has_value(); }),
      press_control(window, "Beispielnische"),
      until([](EditorState&, ortval::studio::Shell& shell) {
        const auto& p = shell.project->held.profile;
        return p && p->draft.outside.has_value();
      }),
      press_control(window, "SVG / DXF …"),
      until([&](EditorState& s) {
        // The chooser is drawn, the profile window still open under it.
        ImGuiWindow* top = shown_window("");
        if (!s.session.file_chooser.open || !top ||
            std::string(top->Name).find("##dateiwahl") == std::string::npos)
          return false;
        title = s.session.file_chooser.title;
        over_profile = shown_window(window) != nullptr;
        return true;
      }),
      frames(2),
      type(target.string()),
      key(XK_Return),
      until([&](EditorState& s, ortval::studio::Shell& shell) {
        if (s.session.file_chooser.open || !fs::exists(target)) return false;
        const auto& p = shell.project->held.profile;
        profile_after = p && p->notice_text == "Profil in Metern gespeichert · " + target.string();
        return true;
      }),
      frames(3),
      until([&](EditorState&) { return profile_after = profile_after && shown_window(window) != nullptr; }),
  };
  ASSERT_TRUE(script.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_EQ(title, "Profil als Kurven ausgeben");
  EXPECT_TRUE(over_profile);
  EXPECT_TRUE(profile_after);
  const std::string dxf = read(target);
  EXPECT_NE(dxf.find("ENTITIES"), std::string::npos) << dxf.substr(0, 80);
}

// The variables the model service and the dictation read, from their sources.
std::set<std::string> variables_read() {
  std::set<std::string> names;
  const std::regex read_call(R"re((?:getenv|env)\("(ORTVAL_[A-Z_]+)"\))re");
  for (const char* file : {"ortval-plan/src/modell/lokal/dienst.cpp",
                           "ortval-plan/src/fenster/tafeln/verbinden/dialog/auftrag.cpp",
                           "ortval-plan/src/modell/laserscan/modell/bild/pruefung/pruefung.cpp",
                           "ortval-plan/src/modell/mikro/diktat.cpp"}) {
    const std::string text = read(fs::path(ORTVAL_SOURCE_DIR) / file);
    EXPECT_FALSE(text.empty()) << file;
    for (std::sregex_iterator it(text.begin(), text.end(), read_call), end; it != end; ++it)
      names.insert((*it)[1]);
  }
  return names;
}

// The missing-model notice ("… Bitte die Modellpfade in Liesmich.md prüfen.") points at this file: it lies
// beside the program and in the repository, and names every variable the model service and dictation read.
TEST(MissingModel, TheReadmeLiesBesideTheProgramAndNamesWhatIsRead) {
  const std::set<std::string> variables = variables_read();
  EXPECT_TRUE(variables.contains("ORTVAL_LLAMA_SERVER") && variables.contains("ORTVAL_GGUF") &&
              variables.contains("ORTVAL_LLM_PORT"));
  for (const fs::path& readme : {fs::path(ORTVAL_PLAN_PROGRAM).parent_path() / "Liesmich.md",
                                 fs::path(ORTVAL_SOURCE_DIR) / "Liesmich.md"}) {
    const std::string text = read(readme);
    ASSERT_FALSE(text.empty()) << readme;
    for (const std::string& name : variables)
      EXPECT_NE(text.find("`" + name + "`"), std::string::npos) << readme << ": " << name;
    for (const char* path : {"Torvik/engine/runtime", "b13171/llama-server", "Qwen3.5-9B-Q4_K_M.gguf"})
      EXPECT_NE(text.find(path), std::string::npos) << readme << ": " << path;
  }
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
