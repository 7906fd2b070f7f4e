// The editor shell as a user meets it, in the program's window with an empty home folder: the views and the
// storey strip are found by their labels and clicked through the X server, Escape and the backdrop close
// what they promise to close, and the plan stays under the pointer while the side panel comes and goes.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/fenster/studio/feld/ansicht.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/schnitt/fenster/fenster.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
// Last: it brings Xlib's macros.
#include "ortval-plan/tests/support/window_script.hpp"

namespace {

namespace fs = std::filesystem;
using ortval::app::EditorState;
using namespace ortval::fixtures;

struct Home {
  fs::path dir = fs::temp_directory_path() / ("ortval-rahmen-" + ortval::dateien::unique_stamp());
  Home() {
    fs::create_directories(dir / "home");
    setenv("HOME", (dir / "home").c_str(), 1);
    unsetenv("XDG_DATA_HOME");
  }
  ~Home() { fs::remove_all(dir); }
};

std::vector<Step> new_sheet() {
  return {frames(3),
          ctrl('N'),
          until([](EditorState& s) { return s.document.project_title == "Unbenannt"; }),
          frames(2)};
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bool window_gone(const std::string& name) {
  return shown_window(name) == nullptr;
}

// A new sheet has no building, and the switcher still takes it into 3D and back.
TEST(EditorShell, TheViewSwitcherTakesANewSheetIntoThe3DViewAndBack) {
  Home home;
  bool in_3d = false, back = true;
  Script run;
  run.steps = new_sheet() + std::vector<Step>{
                                click_control("##ansichtswahl", "##toolcube3D"),
                                frames(3),
                                act([&](EditorState& s) { in_3d = s.view.three_d_mode; }),
                                click_control("##ansichtswahl", "##toolplanGrundriss"),
                                frames(3),
                                act([&](EditorState& s) { back = s.view.three_d_mode; }),
                            };
  ASSERT_TRUE(run.run({"ortval-plan"}));
  EXPECT_TRUE(in_3d);
  EXPECT_FALSE(back);
}

// In the building model the strip adds an empty storey, which the saved file holds; the new top storey's
// removal is offered from the same strip.
TEST(EditorShell, TheStoreyStripAddsAStoreyThatIsSavedAndOffersItsRemoval) {
  Home home;
  const std::string path = (home.dir / "Geschosse.oplan").string();
  std::size_t before = 0, after = 0;
  std::string remove_label;
  bool removal_open = false;
  Script run;
  run.steps = {
      frames(3),
      act([&](EditorState& s) {
        before = s.document.model.house ? s.document.model.house->levels.size() : 0;
      }),
      click_control("##ansichtswahl", "##toolcube3D"),
      until([](EditorState& s) { return s.view.three_d_mode; }),
      click_control("##geschossleiste", "+ Geschoss"),
      click_control("", "Leere Ebene mit Platte"),
      until([&](EditorState& s) {
        return s.document.model.house && (after = s.document.model.house->levels.size()) > before;
      }),
      frames(2),
      act([&](EditorState& s) {
        remove_label =
            "##tooltrash" + ortval::gebaeude::storey_label(s.document.model, after - 1) + " löschen";
      }),
      ctrl('S'),
      until([](EditorState& s) { return s.session.file_chooser.open; }),
      frames(2),
      type(path),
      key(XK_Return),
      until([](EditorState& s) { return !s.session.file_chooser.open && s.document.current_file; }),
      frames(2),
      click_control("##geschossleiste", [&](EditorState&) { return remove_label; }),
      until([&](EditorState& s) { return removal_open = s.project_view.dialogs.storey_removal.has_value(); }),
      key(XK_Escape),
      until([](EditorState& s) { return !s.project_view.dialogs.storey_removal; }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_GT(before, 0u);
  EXPECT_EQ(after, before + 1);
  EXPECT_TRUE(removal_open);
  auto saved = ortval::modellkern::speicher::load_project_store(path);
  ASSERT_TRUE(saved) << saved.error().text;
  ASSERT_TRUE(saved->model.house);
  EXPECT_EQ(saved->model.house->levels.size(), before + 1);
}

// "KI und Konto" keeps its size while the pointer moves over it and closes on Escape, which leaves the
// plan's tool alone; "Körper verschneiden" steps back on a click beside it and on Escape, each closing the
// freshly opened window.
TEST(EditorShell, EscapeAndTheBackdropCloseTheWindowsThatPromiseIt) {
  Home home;
  const std::string account = "KI und Konto###einstellungen-konto";
  const std::string link = ortval::profilbau::kLinkWindowTitle;
  float width_first = 0, width_later = 0;
  int moves = 0;
  bool tool_kept = false;  // the wall tool chosen before: Escape in the window is not the plan's Escape
  bool account_closed = false, link_closed_by_escape = false, link_closed_by_click = false;
  Script run;
  run.steps = new_sheet() +
              std::vector<Step>{
                  key(XK_w),
                  frames(2),
                  click_control("##auftragsleiste", "Einstellungen · KI und Konto"),
                  until([&](EditorState&) { return shown_window(account) != nullptr; }),
                  frames(3),
                  act([&](EditorState&) { width_first = shown_window(account)->Size.x; }),
                  [&](EditorState&) {
                    const ImGuiWindow* w = shown_window(account);
                    if (!w) return true;
                    plattform::testing::Sender().motion(int(w->Pos.x + 40 + 7 * moves), int(w->Pos.y + 60));
                    return ++moves >= 20;
                  },
                  frames(3),
                  act([&](EditorState&) {
                    if (const ImGuiWindow* w = shown_window(account)) width_later = w->Size.x;
                  }),
                  key(XK_Escape),
                  until([&](EditorState&) { return account_closed = window_gone(account); }),
                  frames(2),
                  act([&](EditorState& s) { tool_kept = s.view.tool == 0; }),
              };
  ASSERT_TRUE(run.run({"ortval-plan"}));

  // The model menu opens "Körper verschneiden" on the sample house.
  const auto open_link = std::vector<Step>{
      frames(3),
      click_control("##statuszeile", "Modell##modellmenue"),
      click_control("", "Körper verschneiden"),
      until([&](EditorState&) { return shown_window(link) != nullptr; }),
      frames(3),
  };
  Script steps;
  steps.steps = open_link +
                std::vector<Step>{
                    act([&](EditorState&) {
                      const ImGuiWindow* w = shown_window(link);
                      // Above and left of the window, which takes nearly all of the program's window.
                      click(int(w->Pos.x / 2), int(w->Pos.y / 2));
                    }),
                    until([&](EditorState&) { return link_closed_by_click = window_gone(link); }),
                } +
                open_link +
                std::vector<Step>{
                    key(XK_Escape),
                    until([&](EditorState&) { return link_closed_by_escape = window_gone(link); }),
                };
  ASSERT_TRUE(steps.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_GT(width_first, 0);
  EXPECT_EQ(width_later, width_first);
  EXPECT_TRUE(account_closed);
  EXPECT_TRUE(tool_kept);
  EXPECT_TRUE(link_closed_by_escape);
  EXPECT_TRUE(link_closed_by_click);
}

// The wall tool opens the side panel and Escape closes it again; the model point under the pointer stays
// under it each time.
TEST(EditorShell, ThePlanStaysUnderThePointerWhileTheSidePanelOpensAndCloses) {
  Home home;
  using ortval::flaeche::ScreenPt;
  ScreenPt pointer{};
  std::vector<std::pair<float, ortval::flaeche::Pt>>
      seen;  // the field's right edge, the point under the pointer
  const auto look = [&](EditorState& s) {
    seen.emplace_back(s.view.last_field_rect.rect.max_x,
                      ortval::flaeche::screen_to_model(s.view, s.view.last_field_rect.rect, pointer));
  };
  Script run;
  run.steps = new_sheet() + std::vector<Step>{
                                act([&](EditorState& s) {
                                  const auto& r = s.view.last_field_rect.rect;
                                  pointer = {r.min_x + 200, r.min_y + 150};
                                  plattform::testing::Sender().motion(int(pointer.x), int(pointer.y));
                                }),
                                frames(3),
                                act(look),
                                key(XK_w),
                                frames(4),
                                act(look),
                                key(XK_Escape),
                                key(XK_Escape),
                                frames(4),
                                act(look),
                            };
  ASSERT_TRUE(run.run({"ortval-plan"}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NE(seen[1].first, seen[0].first) << "the wall tool opens the side panel";
  EXPECT_NE(seen[2].first, seen[1].first) << "Escape closes it";
  for (const auto& [edge, under] : seen) {
    EXPECT_NEAR(under.x, seen[0].second.x, 1e-6) << edge;
    EXPECT_NEAR(under.y, seen[0].second.y, 1e-6) << edge;
  }
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
