// The question about unsaved work, answered in the program's window by clicking its buttons: for closing
// the window, opening a saved plan and a new sheet, each answer carries the request out as it says (the
// window ends, the plan opens, the sheet is saved through the chooser, the work state lies on disk) or,
// for "Weiterarbeiten", leaves the drawing as it was. Keys, clicks and the window manager's close reach the
// window through the X server; each run starts with an empty home folder.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-plan/src/dienste/arbeitsstand/arbeitsstand.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
// Last: it brings Xlib's macros.
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/tests/support/window_script.hpp"

namespace {

namespace fs = std::filesystem;
using ortval::app::EditorState;
using plattform::testing::Sender;
using namespace ortval::fixtures;

// An empty home folder of its own, and a saved plan of the sample house beside it.
struct Home {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-ungespeichert");
  Home() {
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "Plaene");
    setenv("HOME", (dir / "home").c_str(), 1);
    unsetenv("XDG_DATA_HOME");
  }
  ~Home() { fs::remove_all(dir); }
  std::string plan(const std::string& name) const { return (dir / "Plaene" / name).string(); }
  fs::path work_state_folder() const {
    return dir / "home" / ".local" / "share" / "ORTVAL" / "Lokal" / "Arbeitsstaende";
  }
};

std::size_t items_in_plan(const std::string& path) {
  auto loaded = ortval::modellkern::speicher::load_project_store(path);
  EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().text);
  return loaded ? loaded->items.size() : 0;
}

// The item counts of the work states in the folder.
std::vector<std::size_t> work_states_in(const fs::path& folder) {
  std::vector<std::size_t> counts;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.path().extension() != ".stand") continue;
    std::ifstream f(e.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << f.rdbuf();
    auto state = ortval::dateien::parse_work_state(bytes.str());
    EXPECT_TRUE(state) << e.path() << ": " << (state ? "" : state.error().text);
    if (state) counts.push_back(state->items.size());
  }
  return counts;
}

// Walks the pointer over the question, one point a frame, until the button `label` is under it, and clicks
// there: down the left edge, where the work-state button and the first button of the row lie, then along
// the row.
Step click_question_button(std::string label) {
  struct Walk {
    bool started = false, along_row = false;
    float x = 0, y = 0;
  };
  auto walk = std::make_shared<Walk>();
  return [label, walk](EditorState&) {
    ImGuiWindow* question = ImGui::FindWindowByName("##ungespeichert");
    if (!question || !question->WasActive || question->Size.y < 80) return false;
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    if (!walk->started) {
      walk->started = true;
      walk->x = question->Pos.x + 14;
      walk->y = question->Pos.y + 4;
    } else if (g.HoveredId == question->GetID(label.c_str())) {
      // Where the toolkit saw the pointer, which may trail the last point sent.
      click(int(g.IO.MousePos.x), int(g.IO.MousePos.y));
      return true;
    } else if (!walk->along_row && g.HoveredId == question->GetID("Weiterarbeiten")) {
      walk->along_row = true;
      walk->y = g.IO.MousePos.y;
    } else {
      (walk->along_row ? walk->x : walk->y) += walk->along_row ? 8 : 4;
    }
    Sender().motion(int(walk->x), int(walk->y));
    return false;
  };
}

enum class Request { close, open_plan, new_sheet };

struct Case {
  const char* name;
  Request request;
  const char* button;
  bool chooser;  // the answer saves the unnamed sheet through the chooser first
  // What follows: the window ends by itself, or the editor shows this title with this many items.
  bool window_ends;
  const char* title;
  std::size_t items;  // of the shown storey; an opened plan shows its own
  bool sheet_saved;   // the drawn room lies in the chosen file
  int work_states;    // work states on disk after the run holding the room; -1: not looked at
};

constexpr std::size_t room = 4;  // the room's walls

const Case cases[] = {
    {"SchliessenVerwerfen", Request::close, "Verwerfen", false, true, "", 0, false, 0},
    {"SchliessenSpeichern", Request::close, "Modell speichern", true, true, "", 0, true, 0},
    {"SchliessenArbeitsstand",
     Request::close,
     "Arbeitsstand lokal behalten und fortfahren",
     false,
     true,
     "",
     0,
     false,
     1},
    {"SchliessenWeiterarbeiten",
     Request::close,
     "Weiterarbeiten",
     false,
     false,
     "Unbenannt",
     room,
     false,
     -1},
    {"OeffnenVerwerfen", Request::open_plan, "Verwerfen", false, false, "Gespeichert", 0, false, 0},
    {"OeffnenSpeichern", Request::open_plan, "Modell speichern", true, false, "Gespeichert", 0, true, 0},
    {"OeffnenArbeitsstand",
     Request::open_plan,
     "Arbeitsstand lokal behalten und fortfahren",
     false,
     false,
     "Gespeichert",
     0,
     false,
     1},
    {"NeuesBlattVerwerfen", Request::new_sheet, "Verwerfen", false, false, "Unbenannt", 0, false, 0},
    {"NeuesBlattSpeichern", Request::new_sheet, "Modell speichern", true, false, "Unbenannt", 0, true, 0},
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class UnsavedQuestion : public ::testing::TestWithParam<Case> {};

TEST_P(UnsavedQuestion, EachButtonCarriesTheRequestOutAsItSays) {
  const Case& c = GetParam();
  Home home;
  const std::string saved = home.plan("Gespeichert.oplan"), sheet = home.plan("Blatt.oplan");
  auto house = ortval::wohnhaus::build_sample_house();
  ASSERT_TRUE(house) << house.error().text;
  auto written =
      ortval::modellkern::speicher::save_without_loaded_store(saved, house->working, house->model, {});
  ASSERT_TRUE(written) << written.error().text;
  const std::size_t house_items = items_in_plan(saved);

  std::size_t drawn = 0;
  std::string title;
  std::size_t items = 0;
  bool asked = false, closing_left_open = false;
  Script run;
  run.steps = {
      frames(3),
      ctrl('N'),
      [](EditorState& s) { return s.document.project_title == "Unbenannt"; },
      key(XK_r),
      click_at(0.3, 0.3),
      frames(3),
      type("4;3"),
      key(XK_Return),
      [&](EditorState& s) { return (drawn = s.document.items.size()) > 0; },
  };
  switch (c.request) {
    case Request::close:
      run.steps.push_back(act([](EditorState&) { Sender().close_request(); }));
      break;
    case Request::open_plan:
      run.steps.insert(run.steps.end(),
                       {ctrl('O'),
                        [](EditorState& s) { return s.session.file_chooser.open; },
                        frames(2),
                        type(saved),
                        key(XK_Return)});
      break;
    case Request::new_sheet:
      run.steps.push_back(ctrl('N'));
      break;
  }
  run.steps.push_back(
      [&](EditorState& s) { return asked = s.session.unsaved_changes_dialog && s.session.pending_open; });
  run.steps.push_back(click_question_button(c.button));
  if (c.chooser)
    run.steps.insert(
        run.steps.end(),
        {[](EditorState& s) { return s.session.file_chooser.open; }, frames(2), type(sheet), key(XK_Return)});
  if (c.window_ends) {
    // The answer ends the window; the script never gets past this step.
    run.steps.push_back([](EditorState&) { return false; });
  } else {
    run.steps.push_back(
        [](EditorState& s) { return !s.session.unsaved_changes_dialog && !s.session.file_chooser.open; });
    run.steps.push_back(frames(3));
    run.steps.push_back(act([&](EditorState& s) {
      title = s.document.project_title;
      items = s.document.items.size();
      closing_left_open = s.session.closing;
    }));
  }
  run.run({"ortval-plan"});

  EXPECT_EQ(drawn, room);
  EXPECT_TRUE(asked);
  if (c.window_ends) {
    EXPECT_EQ(run.stuck, "") << "the window did not end";
    EXPECT_FALSE(run.ran_out);
  } else {
    EXPECT_EQ(run.stuck, "");
    EXPECT_TRUE(run.ran_out);
    EXPECT_FALSE(closing_left_open);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(items, c.request == Request::open_plan ? house_items : c.items);
  }
  EXPECT_EQ(fs::exists(sheet), c.sheet_saved);
  if (c.sheet_saved && fs::exists(sheet)) {
    EXPECT_EQ(items_in_plan(sheet), room);
  }
  if (c.work_states >= 0) {
    const auto states = work_states_in(home.work_state_folder());
    EXPECT_EQ(std::count(states.begin(), states.end(), room), c.work_states)
        << "work states holding the room";
  }
  EXPECT_EQ(items_in_plan(saved), house_items);  // the plan that was opened stays as it was
}

INSTANTIATE_TEST_SUITE_P(Answers, UnsavedQuestion, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// Work kept on closing is offered when its file is opened again straight from the command line; restored
// and then discarded, it leaves neither its work state nor its lock file behind.
TEST(KeptWork, IsOfferedWhenItsFileIsOpenedDirectlyAndLeavesNoLockOnceDiscarded) {
  Home home;
  const std::string saved = home.plan("Gespeichert.oplan");
  auto house = ortval::wohnhaus::build_sample_house();
  ASSERT_TRUE(house) << house.error().text;
  ASSERT_TRUE(
      ortval::modellkern::speicher::save_without_loaded_store(saved, house->working, house->model, {}));
  std::size_t opened = 0;
  Script keep;
  keep.steps = {
      until(
          [&](EditorState& s) { return s.document.current_file && (opened = s.document.items.size()) > 0; }),
      frames(3),
      key(XK_w),
      click_at(0.3, 0.3),
      frames(2),
      click_at(0.45, 0.3),
      frames(2),
      key(XK_Escape),
      until([&](EditorState& s) { return s.document.items.size() > opened; }),
      frames(2),
      act([](EditorState&) { Sender().close_request(); }),
      click_question_button("Arbeitsstand lokal behalten und fortfahren"),
      [](EditorState&) { return false; },  // the answer ends the window
  };
  keep.run({"ortval-plan", saved});
  ASSERT_EQ(work_states_in(home.work_state_folder()).size(), 1u);

  bool offered = false, page_open = false, restored = false;
  std::string notice;
  Script again;
  again.steps = {
      until([&](EditorState& s) { return s.document.current_file && s.project_view.status_notice; }),
      act([&](EditorState& s) {
        offered = s.session.latest_local_save.has_value();
        page_open = s.session.start_dialog.open;
        notice = s.project_view.status_notice->text;
        s.session.start_dialog.open = false;
      }),
      // As the page's "Arbeitsstand wiederherstellen" does.
      act([](EditorState& s, ortval::studio::Shell& shell) {
        if (s.session.latest_local_save)
          ortval::studio::request_project_open(
              s,
              shell.parts(),
              {ortval::app::OpenSource::Kind::work_state_file, *s.session.latest_local_save});
      }),
      until([&](EditorState& s) { return restored = s.document.restored_work_state; }),
      frames(2),
      ctrl('N'),
      until([](EditorState& s) { return s.session.unsaved_changes_dialog && s.session.pending_open; }),
      click_question_button("Verwerfen"),
      until([](EditorState& s) { return s.document.project_title == "Unbenannt"; }),
  };
  ASSERT_TRUE(again.run({"ortval-plan", saved}));
  EXPECT_TRUE(offered);
  EXPECT_TRUE(page_open) << "the project page offers the kept work";
  EXPECT_NE(notice.find("Arbeitsstand"), std::string::npos) << notice;
  EXPECT_TRUE(restored);
  std::vector<std::string> left;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(home.work_state_folder(), ec))
    if (e.path().extension() == ".stand" || e.path().extension() == ".lock")
      left.push_back(e.path().filename().string());
  EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
