// The editor shell as a user meets it, in the program's window with an empty home folder: the views and the
// storey strip are found by their labels and clicked through the X server, Escape and the backdrop close
// what they promise to close, the plan stays under the pointer while the side panel comes and goes,
// "KI und Konto" ends its reading of the accounts even when no keyring answers, each header button opens its
// window and the shortcuts follow the characters of a German keyboard.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/window_fit.hpp"
#include "Plattform/zugang/zugang.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/konto/tresor/tresor.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/studio/arbeitsbereiche.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/feld/ansicht.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/modellmenue.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/netze/dialog/panel.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/schnitt/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/kosten/ansicht/cost_view.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/adopt.hpp"
#include "ortval-plan/src/modell/ebenen/inputs.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"
#include "ortval-plan/src/modell/treppe/design.hpp"
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/ebenen/gebaeude/building.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/tests/daten/laserscan/scanned_room.hpp"
// Last: it brings Xlib's macros.
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/tests/support/window_script.hpp"

namespace {

namespace fs = std::filesystem;
using ortval::app::EditorState;
using namespace ortval::fixtures;

struct Home {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-rahmen");
  Home() {
    fs::create_directories(dir / "home");
    setenv("HOME", (dir / "home").c_str(), 1);
    unsetenv("XDG_DATA_HOME");
  }
  // A reading left to its limit may still let go of its store's lock while the folder goes: try again.
  ~Home() {
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::error_code ec;
      fs::remove_all(dir, ec);
      if (!ec) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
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

// In the building model the strip adds an empty storey, which the saved file holds; the wall tool is taken
// up while the model view stays, and the new top storey's removal is offered from the same strip.
TEST(EditorShell, TheStoreyStripAddsAStoreyThatIsSavedAndOffersItsRemoval) {
  Home home;
  const std::string path = (home.dir / "Geschosse.oplan").string();
  std::size_t before = 0, after = 0;
  std::string remove_label;
  bool removal_open = false, wall_tool = false, still_3d = false;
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
        wall_tool = s.view.tool == std::uint8_t(ortval::gebaeude::Kind::wall);
        still_3d = s.view.three_d_mode;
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
  EXPECT_TRUE(wall_tool);
  EXPECT_TRUE(still_3d);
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
                    until([&](EditorState&, ortval::studio::Shell& shell) {
                      return link_closed_by_escape = window_gone(link);
                    }),
                };
  ASSERT_TRUE(steps.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_GT(width_first, 0);
  EXPECT_EQ(width_later, width_first);
  EXPECT_TRUE(account_closed);
  EXPECT_TRUE(tool_kept);
  EXPECT_TRUE(link_closed_by_escape);
  EXPECT_TRUE(link_closed_by_click);
}

const std::string account_window = "KI und Konto###einstellungen-konto";

const ortval::konto::AccountState* account_of(EditorState&, ortval::studio::Shell& shell) {
  return shell.window->held.account.get();
}

bool reading(EditorState& s, ortval::studio::Shell& shell) {
  const auto* a = account_of(s, shell);
  return a && a->task && a->task->loading;
}

// Like `click_control`, for controls off its two sweeps: the pointer visits `place(window, n)` for n = 0, 1,
// … until the control with that label is under it, and clicks there; no place means it was never found.
using Place = std::function<std::optional<ImVec2>(const ImGuiWindow&, int)>;
Step sweep_click(std::string window, std::string label, Place place) {
  struct Sweep {
    int at = -1, wait = 0;
    ImVec2 pos{};
  };
  auto sweep = std::make_shared<Sweep>();
  return [=](EditorState&) {
    ImGuiWindow* w = shown_window(window);
    if (!w) return false;
    if (sweep->at >= 0) {
      const ImVec2 m = ImGui::GetIO().MousePos;
      if ((std::abs(m.x - sweep->pos.x) > 0.5f || std::abs(m.y - sweep->pos.y) > 0.5f) && ++sweep->wait < 4)
        return false;
      if (ImGui::GetCurrentContext()->HoveredId == w->GetID(label.c_str())) {
        click(int(sweep->pos.x), int(sweep->pos.y));
        return true;
      }
    }
    sweep->wait = 0;
    const auto next = place(*w, ++sweep->at);
    if (!next) return false;
    sweep->pos = *next;
    plattform::testing::Sender().motion(int(next->x), int(next->y));
    return false;
  };
}

// Along rows from the window's bottom upwards.
std::optional<ImVec2> rows_from_bottom(const ImGuiWindow& w, int n) {
  const int columns = std::max(1, int((w.Size.x - 12) / 20));
  const ImVec2 p(w.Pos.x + 6 + 20.0f * float(n % columns),
                 w.Pos.y + w.Size.y - 6 - 8.0f * float(n / columns));
  return p.y < w.Pos.y ? std::nullopt : std::optional(p);
}

// Down columns from the window's left edge.
std::optional<ImVec2> columns_from_left(const ImGuiWindow& w, int n) {
  const int rows = std::max(1, int((w.Size.y - 12) / 8));
  const ImVec2 p(w.Pos.x + 12 + 20.0f * float(n / rows), w.Pos.y + 6 + 8.0f * float(n % rows));
  return p.x > w.Pos.x + w.Size.x ? std::nullopt : std::optional(p);
}

// A session bus that takes the connection and never answers, as a hung keyring does. It is announced only
// once the window runs (`announce`), for the reading alone.
struct SilentBus {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  fs::path path;
  explicit SilentBus(fs::path at) : path(std::move(at)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd, 8), 0);
  }
  void announce() const { setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path.string()).c_str(), 1); }
  ~SilentBus() {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::close(fd);
  }
};

// An account store whose profile needs the keyring's key to be read.
void protected_store(const fs::path& data) {
  const fs::path folder = data / "ORTVAL/Plan/ChatGPT";
  fs::create_directories(folder);
  std::ofstream(folder / "profile.bin", std::ios::binary) << std::string(64, 'x');
  setenv("XDG_DATA_HOME", data.c_str(), 1);
}

// Without a session bus the reading ends with the accounts; the order bar's button closes the window again.
// With a keyring that never answers, "Abbrechen" ends the reading and closes the window at once, a reading
// left alone ends with the store's message within its limit, and choosing a workspace closes the window.
TEST(EditorShell, TheAccountWindowEndsItsReadingAndEveryCloseControlClosesIt) {
  Home home;
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const auto order_bar_button = click_control("##auftragsleiste", "Einstellungen · KI und Konto");
  bool loaded = false, closed_by_button = false;
  Script quiet;
  quiet.steps = new_sheet() +
                std::vector<Step>{
                    order_bar_button,
                    until([&](EditorState&) { return shown_window(account_window) != nullptr; }),
                    until([&](EditorState& s, ortval::studio::Shell& shell) { return !reading(s, shell); }),
                    frames(2),
                    act([&](EditorState& s, ortval::studio::Shell& shell) {
                      loaded = account_of(s, shell)->accounts_loaded && !account_of(s, shell)->notice &&
                               shown_window(account_window);
                    }),
                    click_control("##auftragsleiste", "Einstellungen · KI und Konto"),
                    until([&](EditorState&) { return closed_by_button = window_gone(account_window); }),
                };
  ASSERT_TRUE(quiet.run({"ortval-plan"}));
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(closed_by_button);

  SilentBus bus(home.dir / "bus");
  protected_store(home.dir / "daten1");
  using clock = std::chrono::steady_clock;
  clock::time_point started{}, ended{};
  bool closed_by_cancel = false, still_shown = false, closed_by_workspace = false;
  std::string notice;
  const auto open_reading = std::vector<Step>{
      click_control("##auftragsleiste", "Einstellungen · KI und Konto"),
      until([&](EditorState& s, ortval::studio::Shell& shell) {
        return shown_window(account_window) && reading(s, shell);
      }),
      act([&](EditorState&) { started = clock::now(); }),
  };
  Script silent;
  silent.steps =
      new_sheet() + std::vector<Step>{act([&](EditorState&) { bus.announce(); })} + open_reading +
      std::vector<Step>{
          sweep_click(account_window, "Abbrechen", rows_from_bottom),
          until([&](EditorState& s, ortval::studio::Shell& shell) {
            return closed_by_cancel = window_gone(account_window) && !reading(s, shell);
          }),
          // The first reading still hangs on the store's lock and the bus: the next one reads another store.
          act([&](EditorState&) { protected_store(home.dir / "daten2"); }),
      } +
      open_reading +
      std::vector<Step>{
          [&](EditorState& s, ortval::studio::Shell& shell) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(50));  // the frame budget outlasts the limit
            if (reading(s, shell)) return false;
            ended = clock::now();
            return true;
          },
          frames(2),
          act([&](EditorState& s, ortval::studio::Shell& shell) {
            if (account_of(s, shell)->notice) notice = account_of(s, shell)->notice->text;
            still_shown = shown_window(account_window) != nullptr;
          }),
          // The floor plan's tool row offers the workspace choice while the navigation is hidden.
          act([&](EditorState& s) { s.view.navigation_mode = "Aus"; }),
          frames(2),
          sweep_click("##werkzeugzeile", "##arbeitsbereich", columns_from_left),
          click_control("", "Architektur"),
          until([&](EditorState&) { return closed_by_workspace = window_gone(account_window); }),
      };
  ASSERT_TRUE(silent.run({"ortval-plan"}));
  EXPECT_TRUE(closed_by_cancel);
  EXPECT_EQ(notice, ortval::konto::store_unavailable_text);
  EXPECT_TRUE(still_shown) << "the message is shown in the window";
  EXPECT_LT(ended - started, ortval::konto::account_read_limit + std::chrono::seconds(3));
  EXPECT_TRUE(closed_by_workspace);
}

// Named as the session bus from the start, a bus that never answers holds the window back no longer than
// the accessibility bus's limit; the program then runs without it.
TEST(EditorShell, StartsOnASilentSessionBus) {
  Home home;
  SilentBus bus(home.dir / "bus");
  bus.announce();
  using clock = std::chrono::steady_clock;
  const clock::time_point started = clock::now();
  clock::time_point first_frame{};
  bool drawn = false;
  Script run;
  run.steps =
      std::vector<Step>{act([&](EditorState&) { first_frame = clock::now(); })} + new_sheet() +
      std::vector<Step>{act([&](EditorState& s) { drawn = s.document.project_title == "Unbenannt"; })};
  ASSERT_TRUE(run.run({"ortval-plan"}));
  EXPECT_LT(first_frame - started, plattform::zugang::connect_limit + std::chrono::seconds(10));
  EXPECT_TRUE(drawn);
}

// The wall tool opens the side panel and Escape closes it again; the model point under the pointer stays
// under it each time.
TEST(EditorShell, ThePlanStaysUnderThePointerWhileTheSidePanelOpensAndCloses) {
  Home home;
  using ortval::plan::ScreenPt;
  ScreenPt pointer{};
  std::vector<std::pair<float, ortval::gebaeude::Pt>>
      seen;  // the field's right edge, the point under the pointer
  const auto look = [&](EditorState& s) {
    seen.emplace_back(s.view.last_field_rect.rect.max_x,
                      ortval::studio::screen_to_model(s.view, s.view.last_field_rect.rect, pointer));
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

// Each button of the floor plan's tool row, found by its label on the sample house and clicked through the X
// server, opens its window (the order list, for "Detailaufträge"; "KI parallel" is ticked): none of their
// clicks lands on the side panel's switch before them.
TEST(EditorShell, EachHeaderButtonOpensItsWindow) {
  const auto held = [](const auto& slot) { return slot && *slot; };
  struct Case {
    std::string label;
    ControlPath path;
    std::function<bool(EditorState&, ortval::studio::Shell&)> opened;
    std::function<void(EditorState&)> prepare = [](EditorState&) {};
  };
  // "Umformen" works on the selection.
  const auto select_wall = [](EditorState& s) {
    for (const auto& i : s.document.items)
      if (i.kind == ortval::gebaeude::Kind::wall) return ortval::auswahl::select_plan_element(s, i.id);
  };
  const std::vector<Case> cases = {
      {"Detailaufträge",
       {{"ki-detailauftraege"}, {}, "##toolaiDetailaufträge"},
       [](EditorState& s, ortval::studio::Shell&) { return s.view.views.detail_orders_view; }},
      {"KI parallel",
       {{}, {}, "KI parallel"},
       [](EditorState& s, ortval::studio::Shell&) { return s.project_view.detail_orders.enabled; }},
      {"Maßbindungen",
       {{}, {}, "Maßbindungen"},
       [&](EditorState&, ortval::studio::Shell& shell) {
         return held(shell.project->shell.bindings_window);
       }},
      {"Projektstruktur …",
       {{}, {}, "Projektstruktur …"},
       [&](EditorState&, ortval::studio::Shell& shell) {
         return held(shell.project->shell.structure_dialog);
       }},
      {"Umformen",
       {{}, {}, "Umformen"},
       [&](EditorState&, ortval::studio::Shell& shell) {
         return held(shell.project->shell.transform_window) && shown_window("Umformen");
       },
       select_wall},
      {"Bauteiltypen",
       {{}, {}, "Bauteiltypen"},
       [&](EditorState& s, ortval::studio::Shell&) {
         return held(s.project_view.type_draft) && shown_window("Bauteiltypen###bauteiltypen");
       }},
      {"Mengen und Kosten",
       {{}, {}, "Mengen und Kosten"},
       [&](EditorState&, ortval::studio::Shell& shell) {
         return held(shell.project->shell.cost_view) && shown_window("Mengen und Kosten###kosten");
       }},
      {"Laserscans",
       {{}, {}, "Laserscans"},
       [](EditorState&, ortval::studio::Shell& shell) {
         return shell.project->held.scan && shown_window("Laserscans");
       }},
  };
  Home home;
  for (const Case& c : cases) {
    bool before = true, after = false;
    Script run;
    run.steps = {
        frames(3),
        act(c.prepare),
        frames(2),
        act([&](EditorState& s, ortval::studio::Shell& shell) { before = c.opened(s, shell); }),
        press_control("##werkzeugzeile", c.path),
        until([&](EditorState& s, ortval::studio::Shell& shell) { return after = c.opened(s, shell); }),
    };
    run.close_without_asking = true;
    EXPECT_TRUE(run.run({"ortval-plan", "--wohnhaus"})) << c.label;
    EXPECT_FALSE(before) << c.label;
    EXPECT_TRUE(after) << c.label;
  }
}

// The German layout in the test's X server for one scope, the US layout after it.
struct GermanKeyboard {
  bool set = std::system("setxkbmap de") == 0;
  ~GermanKeyboard() { (void)std::system("setxkbmap us"); }
};

// Under a German layout the shortcuts go by the character on the key: Ctrl + the key labelled "Z" takes a
// step back and Ctrl + "Y" makes it again; the key labelled "Y" alone opens nothing, the one labelled "Z"
// opens "Trimmen und verbinden".
TEST(EditorShell, ShortcutsGoByTheCharacterOnTheKeyUnderAGermanLayout) {
  GermanKeyboard german;
  ASSERT_TRUE(german.set) << "setxkbmap de";
  const std::string join_window = "Trimmen und verbinden##fenster";
  const auto join_open = [&](EditorState&, ortval::studio::Shell& shell) {
    const auto& slot = shell.project->shell.wall_join;
    return slot && *slot && shown_window(join_window);
  };
  std::size_t items = 0, items_after_undo = 0, items_after_redo = 0;
  bool join_after_y = true, join_after_z = false;
  Script run;
  run.steps = {
      frames(3),
      act([&](EditorState& s) {
        items = s.document.items.size();
        ortval::app::Items fewer = s.document.items;
        fewer.pop_back();
        ASSERT_TRUE(ortval::app::apply_checked_change(s, std::move(fewer)));
      }),
      frames(2),
      ctrl('Z'),
      until([](EditorState& s) { return !s.document.history.redo.empty(); }),
      act([&](EditorState& s) { items_after_undo = s.document.items.size(); }),
      ctrl('Y'),
      until([](EditorState& s) { return s.document.history.redo.empty(); }),
      act([&](EditorState& s) { items_after_redo = s.document.items.size(); }),
      key(XK_y),
      frames(6),
      act([&](EditorState& s, ortval::studio::Shell& shell) { join_after_y = join_open(s, shell); }),
      key(XK_z),
      until([&](EditorState& s, ortval::studio::Shell& shell) { return join_after_z = join_open(s, shell); }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_EQ(items_after_undo, items);
  EXPECT_EQ(items_after_redo, items - 1);
  EXPECT_FALSE(join_after_y);
  EXPECT_TRUE(join_after_z);
}

// Escape in a window above the workspace is that window's: "Planbuch" in the output workspace leaves the
// workspace where it is, and Escape once the plan has the keyboard again goes back to "Architektur".
TEST(EditorShell, EscapeInAWindowDoesNotSwitchTheWorkspaceBehindIt) {
  Home home;
  bool output = false, kept = false, left = true;
  Script run;
  run.steps = {
      frames(3),
      key(XK_p),
      until([&](EditorState& s) { return output = s.view.views.plan_output_view; }),
      frames(2),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ASSERT_TRUE(shell.parts().open_window(s, "plan_book"));
      }),
      until([](EditorState&) { return shown_window("Planbuch##fenster") != nullptr; }),
      frames(3),
      key(XK_Escape),
      frames(4),
      act([&](EditorState& s) { kept = s.view.views.plan_output_view; }),
      act([](EditorState&) { ImGui::SetWindowFocus(nullptr); }),
      frames(2),
      key(XK_Escape),
      until([&](EditorState& s) { return !(left = s.view.views.plan_output_view); }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_TRUE(output);
  EXPECT_TRUE(kept) << "Escape in the window switched the workspace behind it";
  EXPECT_FALSE(left);
}

// The window in front: the top pop-up, else the window with the keyboard.
std::string front_window() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  if (!g.OpenPopupStack.empty() && g.OpenPopupStack.back().Window)
    return g.OpenPopupStack.back().Window->RootWindow->Name;
  if (g.NavWindow && g.NavWindow->WasActive) return g.NavWindow->RootWindow->Name;
  return {};
}

// The frame's own panels, placed and sized by the frame: no window in front.
bool fixed_panel(const std::string& name) {
  const ImGuiWindow* w = name.empty() ? nullptr : ImGui::FindWindowByName(name.c_str());
  return !w || ((w->Flags & ImGuiWindowFlags_NoMove) && !(w->Flags & ImGuiWindowFlags_Popup));
}

// The width of a window's content in the frame just drawn and in the one before. The toolkit keeps the
// one before's: in the frame a scroll bar comes, it still holds the width laid out without one, and a
// width a window measures for the next frame is taken up one frame late.
float settled_content_width(const ImGuiWindow& w) {
  return std::min(w.ContentSize.x, w.DC.CursorMaxPos.x - w.DC.CursorStartPos.x);
}

// The windows named from `window` (the window and its children) whose content is wider than the window
// without a scroll bar for it: a text or a button runs past its box.
// A multi-line text field's own scroll region (a child window that cannot move) is left out: it scrolls its
// text itself.
std::vector<std::string> overflowing_windows(const std::string& window) {
  std::vector<std::string> out;
  constexpr ImGuiWindowFlags text_field = ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_NoMove;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (w->WasActive && std::string(w->Name).rfind(window, 0) == 0 && (w->Flags & text_field) != text_field &&
        settled_content_width(*w) > w->InnerRect.GetWidth() - 2 * w->WindowPadding.x + 1 && !w->ScrollbarX)
      out.push_back(w->Name);
  return out;
}

// The rectangle of a control the step before found with `press_control(…, false)`, as drawn.
ImRect found_control() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  return ImGui::WindowRectRelToAbs(g.NavWindow, g.NavWindow->NavRectRel[0]);
}

// A window of the program and how a user opens it.
struct WindowCase {
  std::string name;
  std::function<void(EditorState&, ortval::studio::Shell&)> open;
};

// Every window of the model menu, of the hooked windows the command search and the header open, of the
// workspace choice, the command search itself, the "Datei" menu and the storey menu.
std::vector<WindowCase> every_window() {
  std::vector<WindowCase> cases;
  for (const std::string& label : ortval::studio::model_menu_labels(EditorState{}.document)) {
    // The stair variants' window holds a new stair as its draft; the command search comes below.
    if (label == "L- und U-Treppe" || label.rfind("Befehl suchen", 0) == 0) continue;
    cases.push_back({label, [label](EditorState& s, ortval::studio::Shell& shell) {
                       ortval::studio::run_model_menu_entry(s, shell.parts(), label);
                     }});
  }
  for (const char* hooked : {"consequences",     "references",     "plan_book",
                             "transform_pick",   "analysis",       "networks",
                             "history",          "transitions",    "capture",
                             "survey",           "calibration",    "survey_reference",
                             "measure_control",  "window_details", "voice",
                             "office_templates", "scan",           "series",
                             "bodies",           "offset",         "property_sources",
                             "opening_series",   "opening_shift"})
    cases.push_back({hooked, [hooked](EditorState& s, ortval::studio::Shell& shell) {
                       shell.parts().open_window(s, hooked);
                     }});
  const auto command = [](ortval::einstieg::Command c) {
    return [c](EditorState& s, ortval::studio::Shell& shell) {
      ortval::studio::handle_editor_shortcut(s, shell.parts(), {c});
    };
  };
  cases.push_back({"Befehl suchen", command(ortval::einstieg::Command::command_search)});
  cases.push_back({"KI und Konto", command(ortval::einstieg::Command::account)});
  cases.push_back({"Arbeitsbereich Projekt", [](EditorState& s, ortval::studio::Shell& shell) {
                     ortval::studio::choose_workspace(s, shell.parts(), "projekt");
                   }});
  cases.push_back({"Datei · Projektstruktur", command(ortval::einstieg::Command::structure)});
  cases.push_back({"Datei · Öffnen", command(ortval::einstieg::Command::open_file)});
  cases.push_back({"Geschosse anordnen", [](EditorState& s, ortval::studio::Shell&) {
                     s.project_view.dialogs.storey_arrangement_open = true;
                   }});
  cases.push_back({"Oberstes Geschoss entfernen", [](EditorState& s, ortval::studio::Shell&) {
                     ortval::ebenen::open_storey_removal(s, ortval::app::WindowCalls{});
                   }});
  return cases;
}

// Before each window: "Umformen", "Am Bauteil ändern" and the opening windows work on the selection, a wall
// or a door.
Step select_for(const WindowCase& c) {
  return act([&c](EditorState& s) {
    const bool door = c.name == "Am Bauteil ändern" || c.name.rfind("opening_", 0) == 0;
    const auto kind = door ? ortval::gebaeude::Kind::door : ortval::gebaeude::Kind::wall;
    for (const auto& i : s.document.items)
      if (i.kind == kind) {
        ortval::auswahl::select_plan_element(s, i.id);
        break;
      }
  });
}

// Every window, freshly opened on the sample house and unchanged, keeps a letter typed in it from the plan's
// tools behind it (the one labelled "W" under a German layout) and closes on one Escape, which leaves the
// workspace and the plan's tool behind it.
TEST(EditorShell, EscapeStepsBackInTheWindowInFront) {
  GermanKeyboard german;
  ASSERT_TRUE(german.set) << "setxkbmap de";
  const std::vector<WindowCase> cases = every_window();
  // One run goes through the table, each window opened after the one before was closed.
  struct Seen {
    std::string front;
    bool in_front = false, closed = false, workspace_kept = false, tool_kept = false;
    int tool = -1;
  };
  std::vector<Seen> seen(cases.size());
  Home home;
  Script run;
  run.steps = {frames(3)};
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const WindowCase& c = cases[n];
    Seen& out = seen[n];
    run.steps.insert(run.steps.end(),
                     {act([](EditorState& s, ortval::studio::Shell& shell) {
                        ortval::studio::switch_editor_tool(s, shell.calls, ortval::app::EditorTool::Select);
                      }),
                      select_for(c),
                      frames(2),
                      act(c.open),
                      frames(8),
                      act([&out](EditorState&) {
                        out.front = front_window();
                        out.in_front = !fixed_panel(out.front);
                      }),
                      key(XK_w),
                      frames(3),
                      key(XK_Escape),
                      frames(8),
                      act([&out](EditorState& s) {
                        out.closed = out.in_front && shown_window(out.front) == nullptr;
                        out.workspace_kept = !s.view.views.plan_output_view && !s.view.three_d_mode;
                        out.tool_kept = s.view.tool == ortval::app::EditorTool::Select;
                        out.tool = int(s.view.tool);
                      })});
  }
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  for (std::size_t n = 0; n < cases.size(); ++n) {
    EXPECT_TRUE(seen[n].in_front) << cases[n].name << ": no window came to the front";
    EXPECT_TRUE(seen[n].closed) << cases[n].name << " (" << seen[n].front << ") stays open on Escape";
    EXPECT_TRUE(seen[n].workspace_kept) << cases[n].name;
    EXPECT_TRUE(seen[n].tool_kept) << cases[n].name << ": a letter typed in it switched the plan's tool "
                                   << seen[n].tool;
  }
}

// At 1440 × 900 and at 1280 × 800 the header and the floor plan's tool row hold all their controls, every
// window lies inside the program window, its content is not cut at the right, and its footer (the line it
// draws last: "Schließen", "Übernehmen", a close question) lies in its visible area without scrolling. A
// window with work in it shows its close question in that line too; after the first step in a window its
// columns cut none of their rows.
TEST(EditorShell, EveryWindowFitsTheProgramWindowWithItsFooterInView) {
  struct Case {
    WindowCase window;
    std::vector<Step> then, close;  // after the window is shown; what closes it instead of Escape
    bool columns = false;           // its columns and panes are measured too: none cuts its rows
    std::pair<std::string, std::string> in_view{};  // a window and a control it shows whole in its pane
  };
  std::vector<Case> cases;
  // Of the plain windows these have their columns measured too; the command search's list and the other
  // windows' scrolled lists are left to scroll.
  const std::set<std::string> measured{"Profile zeichnen", "window_details", "voice"};
  for (WindowCase& c : every_window()) {
    const bool columns = measured.contains(c.name);
    cases.push_back({std::move(c), {}, {}, columns});
  }
  const std::string sketch = "Profile zeichnen###profildialog";
  cases.push_back(
      {{"Profile zeichnen · Entwurf verwerfen?",
        [](EditorState& s, ortval::studio::Shell& shell) { shell.parts().open_window(s, "profile_sketch"); }},
       {press_control(sketch, "Beispielnische"), frames(4), key(XK_Escape), frames(4)},
       {press_control(sketch, "Verwerfen"), frames(4), key(XK_Escape)},
       true});
  const auto hooked = [](const char* name) {
    return [name](EditorState& s, ortval::studio::Shell& shell) { shell.parts().open_window(s, name); };
  };
  // The stair variants hold a new stair as their draft from the start: closed by their record.
  cases.push_back(
      {{"L- und U-Treppe", hooked("turn")}, {}, {act([](EditorState&, ortval::studio::Shell& shell) {
         shell.project->held.bodies.reset();
       })}});
  // What the first steps in a window bring: a network, the transform's own window, a scan.
  cases.push_back({{"Leitungsnetze · Beispiel", hooked("networks")},
                   {press_control("Leitungsnetze##fenster", "Beispiel"), frames(6)},
                   {}});
  cases.push_back({{"Umformen · Auswahl · Weiter", hooked("transform_pick")},
                   {press_control("Umformen · Auswahl", "Weiter"), frames(6)},
                   {}});
  cases.push_back({{"Laserscans · Beispiel laden", hooked("scan")},
                   {press_control("Laserscans", "Beispiel laden"), frames(30)},
                   {},
                   true});
  // "Eingeben" in the climate group shows its "Wert setzen" rows in the details column.
  const std::string analysis = "Gebäudeanalyse##fenster";
  cases.push_back(
      {{"Gebäudeanalyse · Klima · Eingeben",
        [](EditorState& s, ortval::studio::Shell& shell) {
          ortval::studio::run_model_menu_entry(s, shell.parts(), "Gebäudeanalyse");
        }},
       {press_control(analysis, "Hülle und Nutzung"),
        frames(4),
        press_control(analysis, ControlPath{{""}, {2}, "Eingeben"}),
        frames(6)},
       {act([](EditorState&, ortval::studio::Shell& shell) { shell.project->held.analysis.reset(); })},
       true});
  // The examples a window offers as its first step: analysis data, a terrain, survey points.
  const auto reset = [](auto member) {
    return std::vector<Step>{
        act([member](EditorState&, ortval::studio::Shell& shell) { (shell.project->held.*member).reset(); })};
  };
  using ortval::studio::HeldWindows;
  cases.push_back({{"Gebäudeanalyse · Beispieldaten einsetzen", hooked("analysis")},
                   {press_control(analysis, "Beispieldaten einsetzen"), frames(6)},
                   reset(&HeldWindows::analysis),
                   true});
  cases.push_back({{"Gelände und Varianten · Beispiel laden", hooked("terrain")},
                   {press_control("Gelände und Varianten##fenster", "Beispiel laden"), frames(6)},
                   reset(&HeldWindows::terrain),
                   true});
  cases.push_back(
      {{"Georeferenzierung · Beispiel", hooked("survey_reference")},
       {press_control("Georeferenzierung", "Beispiel"), frames(6)},
       {press_control("Georeferenzierung", ControlPath{{"close_or_discard"}, {}, "###close"}), frames(4)},
       true});
  // The camera's and the photo series' examples run as jobs: the rows wait for their results.
  const std::string camera = "Kameraprofil##kalibrierung", series = "Bilder auf der Baustelle";
  cases.push_back({{"Kameraprofil · Beispiel laden", hooked("calibration")},
                   {press_control(camera, "Beispiel laden"),
                    until([](EditorState&, ortval::studio::Shell& shell) {
                      const auto& d = shell.project->held.survey.calibration;
                      return d && !d->task && !d->photos.empty();
                    }),
                    frames(6)},
                   {act([](EditorState&, ortval::studio::Shell& shell) {
                     shell.project->held.survey.calibration.reset();
                   })},
                   true});
  cases.push_back({{"Bilder auf der Baustelle · Bildbeispiel laden", hooked("series")},
                   {press_control(series, "Bildbeispiel laden"),
                    until([](EditorState&, ortval::studio::Shell& shell) {
                      const auto& w = shell.project->held.series;
                      return w && w->open_series && !w->work;
                    }),
                    frames(6)},
                   reset(&HeldWindows::series),
                   true});
  cases.push_back({{"Referenzmodelle · Beispiel", hooked("references")},
                   {press_control("Referenzmodelle##fenster", "Beispiel"), frames(6)},
                   {},
                   true});
  // A window whose only example is its order text: the press fills the text; a door is chosen for it.
  cases.push_back({{"opening_shift · Beispieltext", hooked("opening_shift")},
                   {press_control("Öffnungen versetzen", "Auftrag eingeben"),
                    frames(4),
                    press_control("Öffnungen versetzen", "Beispieltext"),
                    frames(6)},
                   {},
                   true});
  // The same in "Am Bauteil ändern" on a door: the first Escape leaves the order mode and its text, the
  // second closes.
  cases.push_back({{"opening_edit · Beispieltext",
                    [](EditorState& s, ortval::studio::Shell& shell) {
                      ortval::studio::run_model_menu_entry(s, shell.parts(), "Am Bauteil ändern");
                    }},
                   {press_control("Am Bauteil ändern", "Auftrag eingeben"),
                    frames(4),
                    press_control("Am Bauteil ändern", "Beispieltext"),
                    frames(6)},
                   {key(XK_Escape), frames(4), key(XK_Escape), frames(8)},
                   true});
  // The order page of the two slabs' example, with the three buttons of "Freier Auftrag".
  const std::string link = ortval::profilbau::kLinkWindowTitle;
  cases.push_back(
      {{"Körper verschneiden · Auftrag", hooked("body_link")},
       {press_control(link, "Zwei Decken"), frames(6), press_control(link, "Auftrag eingeben"), frames(6)},
       {key(XK_Escape),
        frames(4),
        key(XK_Escape),
        frames(4),
        press_control(link, "Entwurf verwerfen"),
        frames(4)},
       true,
       {link, "ChatGPT-Freigabe prüfen"}});
  // Chosen in the command search, measured in the first frames it is drawn.
  cases.push_back(
      {{"Körper verschneiden · Befehl suchen",
        [](EditorState& s, ortval::studio::Shell& shell) {
          ortval::studio::handle_editor_shortcut(
              s, shell.parts(), {ortval::einstieg::Command::command_search});
        }},
       {frames(2),
        type("verschneiden"),
        until([](EditorState&, ortval::studio::Shell& shell) {
          return shell.window->shell.command_search.text == "verschneiden";
        }),
        key(XK_Return),
        until([](EditorState&) { return shown_window("Körper verschneiden###Verschneiden") != nullptr; }),
        frames(1)},
       {},
       true});
  // The derivation of the scanned room, and the check of an adopted as-built in "Laserscans".
  cases.push_back({{"Bestand aus Laserscan",
                    [](EditorState&, ortval::studio::Shell& shell) {
                      const auto& scanned = ortval::laserscan::raumprobe::scanned_room();
                      shell.project->held.asbuilt = ortval::laserscan::modell::start_derivation_job(
                          {scanned.finding, {}, scanned.scan.source, scanned.link}, nullptr);
                    }},
                   {until([](EditorState&, ortval::studio::Shell& shell) {
                      const auto& w = shell.project->held.asbuilt;
                      return w && w->derivation;
                    }),
                    frames(4)},
                   {key(XK_Escape),
                    frames(4),
                    press_control("Bestand aus Laserscan##fenster", "Ja, verwerfen"),
                    frames(4)},
                   true});
  cases.push_back({{"Laserscans · Scanvergleich",
                    [](EditorState& s, ortval::studio::Shell& shell) {
                      s.document.model.stock = {std::make_shared<const ortval::laserscan::modell::Receipt>()};
                      shell.parts().open_window(s, "scan");
                      shell.project->held.scan->comparison =
                          ortval::laserscan::open_scan_comparison_view(s, 0, nullptr);
                    }},
                   {control_drawn("Laserscans", "Erneut prüfen")},
                   {act([](EditorState& s, ortval::studio::Shell& shell) {
                     shell.project->held.scan.reset();
                     s.document.model.stock.clear();
                   })},
                   true});
  // The question about unsaved work before a new sheet; Escape keeps working.
  cases.push_back({{"Ungespeicherte Änderungen",
                    [](EditorState& s, ortval::studio::Shell& shell) {
                      s.document.changed_mark = true;
                      ortval::studio::request_project_open(
                          s, shell.parts(), {ortval::app::OpenSource::Kind::blank});
                    }},
                   {},
                   {}});
  struct Seen {
    std::string front;
    plattform::testing::WindowFit fit;
    std::vector<std::string> over;
    bool control_cut = false;
  };
  Home home;
  for (const ImVec2 size : {ImVec2(1440, 900), ImVec2(1280, 800)}) {
    std::vector<Seen> seen(cases.size());
    // The header and the tool row, on the sample house and with one of its doors chosen, hold every control
    // in view.
    std::vector<std::string> header_over{"-"}, header_over_door{"-"};
    const auto over = [] {
      std::vector<std::string> cut = overflowing_windows("##kopfzeile");
      for (std::string& tools : overflowing_windows("##werkzeugzeile")) cut.push_back(std::move(tools));
      return cut;
    };
    const WindowCase door{"opening_shift", {}};
    Script run;
    run.steps = {
        act([&](EditorState&) { plattform::fenster::request_inner_size(int(size.x), int(size.y)); }),
        until([&](EditorState&) {
          const ImVec2 d = ImGui::GetIO().DisplaySize;
          return d.x == size.x && d.y == size.y;
        }),
        frames(3),
        act([&](EditorState&) { header_over = over(); }),
        select_for(door),
        frames(3),
        act([&](EditorState&) { header_over_door = over(); }),
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
      const Case& c = cases[n];
      Seen& out = seen[n];
      run.steps.insert(run.steps.end(), {select_for(c.window), frames(2), act(c.window.open), frames(8)});
      run.steps.insert(run.steps.end(), c.then.begin(), c.then.end());
      if (!c.in_view.first.empty())
        run.steps.insert(run.steps.end(),
                         {control_drawn(c.in_view.first, c.in_view.second), act([&out](EditorState&) {
                            const ImGuiWindow* pane = ImGui::GetCurrentContext()->NavWindow;
                            out.control_cut = !pane->InnerClipRect.Contains(found_control());
                          })});
      run.steps.push_back(act([&out, &c](EditorState&) {
        out.front = front_window();
        out.fit = plattform::testing::window_fit(fixed_panel(out.front) ? nullptr : shown_window(out.front));
        if (c.columns && !fixed_panel(out.front)) out.over = overflowing_windows(out.front);
      }));
      if (c.close.empty())
        run.steps.insert(run.steps.end(), {key(XK_Escape), frames(8)});
      else
        run.steps.insert(run.steps.end(), c.close.begin(), c.close.end());
      run.steps.push_back(frames(4));
    }
    run.close_without_asking = true;
    const std::string at = " bei " + std::to_string(int(size.x)) + "×" + std::to_string(int(size.y));
    ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"})) << at;
    const ImRect screen(ImVec2(0, 0), size);
    EXPECT_TRUE(header_over.empty()) << "the header row is cut" << at;
    EXPECT_TRUE(header_over_door.empty()) << "the header row is cut with a door chosen" << at;
    for (std::size_t n = 0; n < cases.size(); ++n) {
      const std::string what = cases[n].window.name + " (" + seen[n].front + ")" + at;
      plattform::testing::expect_fits(seen[n].fit, screen, what);
      for (const std::string& cut : seen[n].over)
        ADD_FAILURE() << what << ": " << cut << " is cut at the right";
      EXPECT_FALSE(seen[n].control_cut) << what << ": " << cases[n].in_view.second << " is cut";
    }
  }
}

// Escape closes the window in front and nothing behind it: the keyboard help over "Planausgabe" leaves the
// workspace where it is, and a file chooser over "Standort · Mengen" leaves that window as it was.
TEST(EditorShell, EscapeReachesOnlyTheWindowInFront) {
  Home home;
  const std::string help = "###tastaturhilfe-fenster", site = ortval::studio::earthworks_window_title;
  bool output = false, help_shown = false, help_closed = false, output_kept = false;
  Script over_output;
  over_output.steps = {
      frames(3),
      key(XK_p),
      until([&](EditorState& s) { return output = s.view.views.plan_output_view; }),
      frames(2),
      key(XK_F1),
      until([&](EditorState&) { return help_shown = shown_window(help) != nullptr; }),
      frames(3),
      key(XK_Escape),
      frames(6),
      act([&](EditorState& s) {
        help_closed = window_gone(help);
        output_kept = s.view.views.plan_output_view;
      }),
  };
  over_output.close_without_asking = true;
  ASSERT_TRUE(over_output.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_TRUE(output);
  EXPECT_TRUE(help_shown);
  EXPECT_TRUE(help_closed) << "Escape left the keyboard help open";
  EXPECT_TRUE(output_kept) << "Escape over the keyboard help left the output workspace";

  bool chooser_shown = false, chooser_closed = false, site_kept = false;
  Script over_site;
  over_site.steps = {
      frames(3),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ASSERT_TRUE(shell.parts().open_window(s, "earthworks"));
      }),
      until([&](EditorState&) { return shown_window(site) != nullptr; }),
      frames(3),
      act([&](EditorState& s) {
        ortval::dateiwahl::ask_for_save_file(s.session.file_chooser,
                                             "probe",
                                             "Massen und Flächen ausgeben",
                                             {{"Erdarbeiten", {"csv"}}},
                                             home.dir.string(),
                                             "Erdarbeiten.csv");
      }),
      until([&](EditorState& s) { return chooser_shown = s.session.file_chooser.open && window_gone(site); }),
      frames(3),
      key(XK_Escape),
      frames(8),
      act([&](EditorState& s) {
        chooser_closed = !s.session.file_chooser.open;
        site_kept = shown_window(site) != nullptr && front_window() == site;
      }),
  };
  over_site.close_without_asking = true;
  ASSERT_TRUE(over_site.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_TRUE(chooser_shown);
  EXPECT_TRUE(chooser_closed);
  EXPECT_TRUE(site_kept) << "the chooser's Escape also reached the window behind it";
}

// Nothing takes a click meant for the plan or moves under the pointer: the notice after a typed width lets
// the pointer through to the plan below it, and in "Koordination" → "BCF" the buttons keep their place
// while a description is typed.
TEST(EditorShell, NoticesAndControlsStayOutOfTheClicksWay) {
  Home home;
  std::string under_pointer;
  bool notice_shown = false;
  Script notice;
  notice.steps = {
      frames(3),
      key(XK_t),
      frames(2),
      type("1,01"),
      key(XK_Return),
      until([&](EditorState&) { return notice_shown = shown_window("##status-notice") != nullptr; }),
      frames(2),
      act([](EditorState&) {
        const ImVec2 c = shown_window("##status-notice")->Rect().GetCenter();
        plattform::testing::Sender().motion(int(c.x) - 40, int(c.y));
      }),
      frames(4),
      act([&](EditorState&) {
        const ImGuiWindow* w = ImGui::GetCurrentContext()->HoveredWindow;
        under_pointer = w ? w->RootWindow->Name : "";
      }),
  };
  notice.close_without_asking = true;
  ASSERT_TRUE(notice.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_TRUE(notice_shown);
  EXPECT_NE(under_pointer, "##status-notice") << "the notice takes the click meant for the plan";

  const std::string coordination = "Referenzmodelle##fenster";
  ImRect before, after;
  Script bcf;
  bcf.steps = {
      frames(3),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ASSERT_TRUE(shell.parts().open_window(s, "references"));
      }),
      until([&](EditorState&) { return shown_window(coordination) != nullptr; }),
      act([](EditorState&, ortval::studio::Shell& shell) { shell.project->held.references->step = 4; }),
      frames(3),
      control_drawn(coordination, "Mit aktueller Ansicht anlegen"),
      act([&](EditorState&) { before = found_control(); }),
      press_control(coordination, "##beschreibung"),
      frames(2),
      type("Fenster"),
      until([](EditorState&, ortval::studio::Shell& shell) {
        return !shell.project->held.references->description_input.empty();
      }),
      frames(2),
      control_drawn(coordination, "Mit aktueller Ansicht anlegen"),
      act([&](EditorState&) { after = found_control(); }),
  };
  bcf.close_without_asking = true;
  ASSERT_TRUE(bcf.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_GT(before.GetWidth(), 0);
  EXPECT_EQ(after.Min.y, before.Min.y) << "the button moved while a description was typed";
}

// The program window's close over the photo series, with its job running and once it has its result, asks
// as it does for any work in a window, and "Verwerfen" ends the program; "Stoppen" stands where no button
// of the result comes to lie, so that a click meant for it lands on nothing else.
TEST(EditorShell, TheProgramClosesOverThePhotoSeriesAfterAsking) {
  const std::string series = "Bilder auf der Baustelle";
  const auto held = [](EditorState&, ortval::studio::Shell& shell) {
    return shell.project->held.series.get();
  };
  for (const bool with_result : {false, true}) {
    Home home;
    bool asked = false;
    ImRect stop, report;
    Script run;
    run.steps = {
        act([](EditorState&) { plattform::fenster::request_inner_size(1280, 800); }),
        frames(3),
        act([](EditorState& s, ortval::studio::Shell& shell) {
          ASSERT_TRUE(shell.parts().open_window(s, "series"));
        }),
        until([&](EditorState&) { return shown_window(series) != nullptr; }),
        press_control(series, "Bildbeispiel laden"),
        control_drawn(series, "Stoppen"),
        act([&](EditorState&) { stop = found_control(); }),
    };
    if (with_result)
      run.steps.insert(run.steps.end(),
                       {until([&](EditorState& s, ortval::studio::Shell& shell) {
                          return held(s, shell)->open_series && !held(s, shell)->work;
                        }),
                        control_drawn(series, "Bericht …"),
                        act([&](EditorState&) { report = found_control(); })});
    run.steps.insert(run.steps.end(),
                     {act([](EditorState&) { plattform::testing::Sender().close_request(); }),
                      until([&](EditorState&) { return asked = shown_window("##ungespeichert") != nullptr; }),
                      press_control("##ungespeichert", "Verwerfen"),
                      frames(300)});
    EXPECT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
    EXPECT_TRUE(asked) << (with_result ? "result" : "job") << ": the close asked nothing";
    EXPECT_FALSE(run.ran_out) << (with_result ? "result" : "job") << ": the program kept running";
    EXPECT_GT(stop.GetWidth(), 0);
    if (with_result) EXPECT_FALSE(stop.Overlaps(report)) << "\"Bericht …\" lies where \"Stoppen\" was";
  }
}

// Where the pointer rests does not decide where keys and clicks go: a window whose file chooser Escape
// closed while the pointer was outside the program window opens it again by its button once the pointer is
// back, even where it comes back to the point it left from, and takes Escape itself.
TEST(EditorShell, AWindowKeepsItsButtonsAndEscapeAfterItsChooserWherePointerRests) {
  struct Case {
    const char* hooked;
    std::string window, button;
  };
  const Case cases[] = {{"plan_book", "Planbuch##fenster", "Planbuch als PDF"},
                        {"references", "Referenzmodelle##fenster", "IFC wählen …"}};
  for (const Case& c : cases) {
    Home home;
    ImRect button;
    bool closed_by_escape = false, again = false, window_closed = false;
    const auto chooser = [](EditorState& s) { return s.session.file_chooser.open; };
    Script run;
    run.steps = {
        frames(3),
        act([&](EditorState& s, ortval::studio::Shell& shell) {
          ASSERT_TRUE(shell.parts().open_window(s, c.hooked));
        }),
        until([&](EditorState&) { return shown_window(c.window) != nullptr; }),
        frames(3),
        control_drawn(c.window, c.button),
        act([&](EditorState&) { button = found_control(); }),
        press_control(c.window, c.button),
        until(chooser),
        frames(3),
        act([](EditorState&) { plattform::testing::Sender().leave(); }),
        frames(2),
        key(XK_Escape),
        frames(6),
        act([&](EditorState& s) { closed_by_escape = !chooser(s) && shown_window(c.window); }),
        act([&](EditorState&) {
          const ImVec2 at = button.GetCenter();
          plattform::testing::Sender().enter(int(at.x), int(at.y));
          click(int(at.x), int(at.y));
        }),
        until([&](EditorState& s) { return again = chooser(s); }),
        frames(3),
        key(XK_Escape),
        frames(4),
        act([](EditorState&) { plattform::testing::Sender().leave(); }),
        frames(2),
        key(XK_Escape),
        until([&](EditorState&) { return window_closed = window_gone(c.window); }),
    };
    run.close_without_asking = true;
    EXPECT_TRUE(run.run({"ortval-plan", "--wohnhaus"})) << c.window;
    EXPECT_TRUE(closed_by_escape) << c.window;
    EXPECT_TRUE(again) << c.window << ": the button opened no chooser";
    EXPECT_TRUE(window_closed) << c.window << ": Escape did not reach the window";
  }
}

// The plan's side panel lies below the windows: coming back with a drawing tool (chosen in the plan, not by
// a key typed in the window) it leaves "Bauteiltypen" and "Referenzmodelle" drawn over it and their keys.
TEST(EditorShell, TheSidePanelStaysBelowTheWindows) {
  struct Case {
    std::function<void(EditorState&, ortval::studio::Shell&)> open;
    std::string window;
  };
  const Case cases[] = {
      {[](EditorState& s, ortval::studio::Shell& shell) {
         ortval::studio::run_model_menu_entry(s, shell.parts(), "Bauteiltypen");
       },
       "Bauteiltypen###bauteiltypen"},
      {[](EditorState& s, ortval::studio::Shell& shell) { shell.parts().open_window(s, "references"); },
       "Referenzmodelle##fenster"}};
  // The place of a window in the order the toolkit draws them, back to front.
  const auto drawn_at = [](const std::string& name) {
    const ImVector<ImGuiWindow*>& order = ImGui::GetCurrentContext()->Windows;
    for (int i = 0; i < order.Size; ++i)
      if (order[i]->Name == name) return i;
    return -1;
  };
  for (const Case& c : cases) {
    Home home;
    int window = -1, panel = -1;
    std::string front;
    Script run;
    run.steps = {
        act([](EditorState&) { plattform::fenster::request_inner_size(1280, 800); }),
        frames(3),
        act(c.open),
        until([&](EditorState&) { return shown_window(c.window) != nullptr; }),
        frames(4),
        act([](EditorState& s, ortval::studio::Shell& shell) {
          ortval::studio::switch_editor_tool(s, shell.calls, 0);
        }),
        until([](EditorState&) { return shown_window("##seitenleiste") != nullptr; }),
        frames(4),
        act([&](EditorState&) {
          window = drawn_at(c.window);
          panel = drawn_at("##seitenleiste");
          front = front_window();
        }),
    };
    run.close_without_asking = true;
    EXPECT_TRUE(run.run({"ortval-plan", "--wohnhaus"})) << c.window;
    EXPECT_GT(window, panel) << c.window << " lies below the side panel";
    EXPECT_EQ(front, c.window);
  }
}

// Small things a user trips over: "Bauteiltypen" opened and left alone holds no work of the user's and
// shows its type row in its header line;
// "Mengen und Kosten" asks before a ticked "Preis ansetzen" is dropped by Escape; "Raumbuch" keeps
// "Schließen" beside "Eingaben zurücksetzen" while there are inputs.
TEST(EditorShell, WindowsLeftAloneHoldNoWorkAndClosingAsksWhereWorkWouldBeLost) {
  Home home;
  std::string menu_label;
  bool types_shown = false;
  ImRect type_row;
  float window_top = 0;
  Script types;
  types.steps = {
      frames(3),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ortval::studio::run_model_menu_entry(s, shell.parts(), "Bauteiltypen");
      }),
      until(
          [&](EditorState&) { return types_shown = shown_window("Bauteiltypen###bauteiltypen") != nullptr; }),
      frames(6),
      act([&](EditorState& s, ortval::studio::Shell& shell) {
        menu_label = ortval::studio::model_menu_label(s, shell.parts());
      }),
      control_drawn("Bauteiltypen###bauteiltypen", "Neuer Typ"),
      act([&](EditorState&) {
        type_row = found_control();
        window_top = shown_window("Bauteiltypen###bauteiltypen")->InnerRect.Min.y;
      }),
  };
  types.close_without_asking = true;
  ASSERT_TRUE(types.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_TRUE(types_shown);
  EXPECT_EQ(menu_label, "Modell") << "opening the type window marked the model changed";
  EXPECT_GE(type_row.Min.y, window_top) << "the type row stands above the window, its rule across the title";

  const std::string costs = "Mengen und Kosten###kosten";
  bool kept_on_escape = false, asked = false, gone_after_discard = false;
  Script cost;
  cost.steps = {
      frames(3),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ortval::studio::run_model_menu_entry(s, shell.parts(), "Mengen und Kosten");
      }),
      until([&](EditorState&) { return shown_window(costs) != nullptr; }),
      act([](EditorState&, ortval::studio::Shell& shell) { (*shell.project->shell.cost_view)->row = 0; }),
      frames(3),
      press_control(costs, "Preis ansetzen"),
      frames(4),
      key(XK_Escape),
      frames(6),
      act([&](EditorState&) { kept_on_escape = shown_window(costs) != nullptr; }),
      control_drawn(costs, "Weiter bearbeiten"),
      act([&](EditorState&) { asked = true; }),
      press_control(costs, "Verwerfen"),
      frames(4),
      act([&](EditorState&) { gone_after_discard = window_gone(costs); }),
  };
  cost.close_without_asking = true;
  ASSERT_TRUE(cost.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_TRUE(kept_on_escape) << "Escape dropped the ticked price without asking";
  EXPECT_TRUE(asked);
  EXPECT_TRUE(gone_after_discard);

  const std::string book = "Raumbuch###raumbuch";
  bool close_drawn = false, reset_drawn = false;
  Script rooms;
  rooms.steps = {
      frames(3),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ortval::studio::run_model_menu_entry(s, shell.parts(), "Raumbuch");
      }),
      until([&](EditorState&) { return shown_window(book) != nullptr; }),
      act([](EditorState& s) {
        auto& d = *s.project_view.dialogs.room_data;
        d.editor_open = true;
        d.chosen_room = 0;
      }),
      frames(3),
      control_drawn(book, "Eingaben zurücksetzen"),
      act([&](EditorState&) { reset_drawn = true; }),
      control_drawn(book, "Schließen"),
      act([&](EditorState&) { close_drawn = true; }),
  };
  rooms.close_without_asking = true;
  EXPECT_TRUE(rooms.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_TRUE(reset_drawn);
  EXPECT_TRUE(close_drawn) << "\"Schließen\" gave way to \"Eingaben zurücksetzen\"";
}

// A draft changed in an order window is not dropped by Escape unasked: "Leitungsnetze" with a changed draft
// and "Öffnungen versetzen" with two rows ask "Entwurf verwerfen?", and "Ja, verwerfen" closes them.
TEST(EditorShell, OrderWindowsAskBeforeEscapeDropsTheirDraft) {
  struct Case {
    const char* hooked;
    std::string window;
    Step first_step;
  };
  const Case cases[] = {
      // The sample house has its network: the draft loses its points as by deleting them.
      {"networks", "Leitungsnetze##fenster", act([](EditorState&, ortval::studio::Shell& shell) {
         auto& draft = shell.project->held.networks->editor.network;
         draft.points.clear();
         draft.links.clear();
       })},
      {"opening_shift", "Öffnungen versetzen", act([](EditorState&, ortval::studio::Shell& shell) {
         shell.project->held.opening_move->rows = {{"125", "125", true}, {"57", "175", true}};
       })}};
  for (const Case& c : cases) {
    Home home;
    bool kept = false, asked = false, gone = false;
    Script run;
    run.steps = {
        frames(3),
        act([](EditorState& s) {  // the door "Öffnungen versetzen" starts from
          for (const auto& i : s.document.items)
            if (i.kind == ortval::gebaeude::Kind::door) return ortval::auswahl::select_plan_element(s, i.id);
        }),
        act([&](EditorState& s, ortval::studio::Shell& shell) {
          ASSERT_TRUE(shell.parts().open_window(s, c.hooked));
        }),
        until([&](EditorState&) { return shown_window(c.window) != nullptr; }),
        frames(3),
        c.first_step,
        frames(6),
        key(XK_Escape),
        frames(6),
        act([&](EditorState&) { kept = shown_window(c.window) != nullptr; }),
        control_drawn(c.window, "Weiter prüfen"),
        act([&](EditorState&) { asked = true; }),
        press_control(c.window, "Ja, verwerfen"),
        until([&](EditorState&) { return gone = window_gone(c.window); }),
    };
    run.close_without_asking = true;
    EXPECT_TRUE(run.run({"ortval-plan", "--wohnhaus"})) << c.window;
    EXPECT_TRUE(kept) << c.window << ": Escape dropped the draft without asking";
    EXPECT_TRUE(asked) << c.window;
    EXPECT_TRUE(gone) << c.window;
  }
}

// The vertices of every window named from `window` inside `r` whose colour is light but not the white of
// a text: a fill a white caption cannot be read on.
int light_fill_vertices(const std::string& window, const ImRect& r) {
  int n = 0;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    if (!w->WasActive || std::string(w->Name).rfind(window, 0) != 0) continue;
    for (const ImDrawVert& v : w->DrawList->VtxBuffer) {
      const ImU32 c = v.col;
      const int red = c & 0xff, green = (c >> 8) & 0xff, blue = (c >> 16) & 0xff;
      if (r.Contains(v.pos) && std::min({red, green, blue}) >= 230 && (c & 0xffffff) != 0xffffff) ++n;
    }
  }
  return n;
}

// A hovered selected button keeps its white caption on a dark fill: "L · Ecke" in "Trimmen und verbinden".
TEST(EditorShell, AHoveredSelectedButtonStaysReadable) {
  Home home;
  const std::string join = "Trimmen und verbinden##fenster";
  ImRect button;
  int light = -1;
  Script run;
  run.steps = {
      frames(3),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ortval::studio::run_model_menu_entry(s, shell.parts(), "Trimmen und verbinden   Z");
      }),
      until([&](EditorState&) { return shown_window(join) != nullptr; }),
      frames(3),
      control_drawn(join, "L · Ecke"),
      act([&](EditorState&) {
        button = found_control();
        plattform::testing::Sender().motion(int(button.GetCenter().x), int(button.GetCenter().y));
      }),
      frames(4),
      act([&](EditorState&) { light = light_fill_vertices(join, button); }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_GT(button.GetWidth(), 0);
  EXPECT_EQ(light, 0) << "the hovered button's fill is as light as its caption";
}

// "Bürovorlagen" gives the label column of its grids the width of its labels: "Land", "Region", "Ausgabe"
// stand on one line each, not one letter per line.
TEST(EditorShell, TheOfficeTemplateLabelsStandOnOneLine) {
  Home home;
  const std::string office = "Bürovorlagen##fenster";
  float narrowest = -1;
  int grids = 0;
  Script run;
  run.steps = {
      frames(3),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ortval::studio::run_model_menu_entry(s, shell.parts(), "Bürovorlagen");
      }),
      until([&](EditorState&) { return shown_window(office) != nullptr; }),
      frames(4),
      act([&](EditorState&) {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        const float region = ImGui::CalcTextSize("Region").x * 12 / ImGui::GetFontSize();
        for (int i = 0; i < g.Tables.GetMapSize(); ++i) {
          const ImGuiTable* t = g.Tables.TryGetMapData(i);
          if (!t || t->ColumnsCount != 2 || t->LastFrameActive < g.FrameCount - 2 || !t->OuterWindow ||
              office != t->OuterWindow->RootWindow->Name)
            continue;
          ++grids;
          const float w = t->Columns[0].WidthGiven;
          narrowest = narrowest < 0 ? w / region : std::min(narrowest, w / region);
        }
      }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_GT(grids, 0);
  EXPECT_GE(narrowest, 0.95f) << "a label column is narrower than \"Region\"";
}

// A click on the plan at the model point (x, y).
Step click_model(double x, double y) {
  return act([x, y](EditorState& s) {
    const auto& r = s.view.last_field_rect.rect;
    const double cx = (r.min_x + r.max_x) / 2, cy = (r.min_y + r.max_y) / 2;
    click(int(cx + (x - s.view.view_centre.x) * s.view.zoom),
          int(cy + (y - s.view.view_centre.y) * s.view.zoom));
  });
}

// The room numbers the plan's stamps show, from left to right.
std::vector<std::string> stamp_numbers_from_left(const EditorState& s) {
  std::vector<std::pair<double, std::string>> rooms;
  for (const auto& e : ortval::raeume::storey_room_list(s.document.items, s.document.model)) {
    double left = 1e300;
    for (const auto& p : e.room.outline) left = std::min(left, p.x);
    rooms.emplace_back(left, e.info.number);
  }
  std::sort(rooms.begin(), rooms.end());
  std::vector<std::string> out;
  for (auto& [left, number] : rooms) out.push_back(number);
  return out;
}

// A room drawn left of the others, a little higher, is detected first; they keep their numbers and it takes
// the next one.
TEST(EditorShell, ARoomDrawnLeftOfTheOthersTakesTheNextNumber) {
  Home home;
  std::vector<std::string> before, after;
  Script run;
  run.steps =
      new_sheet() + std::vector<Step>{
                        key(XK_r),      click_model(4, 1),
                        frames(3),      type("3;3"),
                        key(XK_Return), until([](EditorState& s) { return s.document.items.size() == 4; }),
                        key(XK_r),      click_model(8, 1),
                        frames(3),      type("3;3"),
                        key(XK_Return), until([](EditorState& s) { return s.document.items.size() == 8; }),
                        frames(2),      act([&](EditorState& s) { before = stamp_numbers_from_left(s); }),
                        key(XK_r),      click_model(0, 0),
                        frames(3),      type("3;3"),
                        key(XK_Return), until([](EditorState& s) { return s.document.items.size() == 12; }),
                        frames(2),      act([&](EditorState& s) { after = stamp_numbers_from_left(s); }),
                    };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan"}));
  ASSERT_EQ(before.size(), 2u);
  std::vector<std::string> expected{"R 03"};
  expected.insert(expected.end(), before.begin(), before.end());
  EXPECT_EQ(after, expected) << "the rooms already shown were renumbered";
}

// The stair designer's grey "Übernehmen" says why when pointed at: the sample's stair is unchanged.
TEST(EditorShell, TheStairDesignersGreyAdoptButtonSaysWhy) {
  Home home;
  bool grey = false, told = false;
  Script run;
  run.steps = {
      frames(3),
      click_control("##ansichtswahl", "##toolTreppe"),
      until([](EditorState& s) { return s.view.views.stair_design_view; }),
      frames(3),
      press_control("##grundriss/##leiste", "Übernehmen", false),
      act([&](EditorState& s) {
        grey = ortval::treppe::stair_design_unchanged(*s.project_view.stair_design);
        const ImRect button = found_control();
        plattform::testing::Sender().motion(int(button.GetCenter().x), int(button.GetCenter().y));
      }),
      frames(4),
      act([&](EditorState&) { told = shown_window("##Tooltip_00") != nullptr; }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_TRUE(grey);
  EXPECT_TRUE(told) << "the grey button gives no reason";
}

// A refused "Übernehmen" in the stair designer is told in the notice line too, where the user looks: the
// storey changed under the design of a house whose stairs were taken out.
TEST(EditorShell, TheStairDesignersRefusalStandsInTheNoticeLine) {
  Home home;
  std::string notice;
  Script run;
  run.steps = {
      frames(3),
      act([](EditorState& s) {
        ortval::projekt::Book copy = ortval::gebaeude::clone_model(s.document.model);
        copy.house->stairs.clear();
        ASSERT_TRUE(ortval::app::commit_model_change(s, s.document.items, std::move(copy), true));
      }),
      frames(2),
      click_control("##ansichtswahl", "##toolTreppe"),
      until([](EditorState& s) { return s.view.views.stair_design_view; }),
      frames(3),
      act([](EditorState& s) {  // the storey's clear height, as another window may change it meanwhile
        ortval::projekt::Book copy = ortval::gebaeude::clone_model(s.document.model);
        copy.house->levels[s.project_view.stair_design->reference.storey].clear += 0.1;
        ASSERT_TRUE(ortval::app::commit_model_change(s, s.document.items, std::move(copy), true));
      }),
      frames(2),
      press_control("##grundriss/##leiste", "Übernehmen"),
      frames(4),
      act([&](EditorState& s) {
        if (s.project_view.status_notice) notice = s.project_view.status_notice->text;
      }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_EQ(notice, "Modell inzwischen geändert. Entwurf verwerfen und am aktuellen Stand beginnen.");
}

// On a house without stairs the designer's first run clears the walls, so "Übernehmen" adopts it at once:
// the sample house with its stairs taken out, and a drawn house of 10 x 8 m whose corridor wall lies on the
// plate's middle line, where a first run across the middle would stand.
TEST(EditorShell, TheStairDesignersFirstRunCanBeAdopted) {
  using ortval::gebaeude::Item;
  using ortval::gebaeude::Kind;
  const auto wall = [](ortval::gebaeude::Pt a, ortval::gebaeude::Pt b, double thick, std::uint32_t id) {
    return Item{.a = a, .b = b, .thick = thick, .height = 2.5, .id = id, .kind = Kind::wall};
  };
  const std::vector<Item> drawn{wall({0, 0}, {10, 0}, 0.365, 1),
                                wall({10, 0}, {10, 8}, 0.365, 2),
                                wall({10, 8}, {0, 8}, 0.365, 3),
                                wall({0, 8}, {0, 0}, 0.365, 4),
                                wall({0, 4}, {10, 4}, 0.24, 5),
                                wall({3.5, 0}, {3.5, 4}, 0.115, 6),
                                wall({5.5, 4}, {5.5, 8}, 0.115, 7)};
  const std::function<void(EditorState&)> houses[] = {
      [](EditorState& s) {
        ortval::projekt::Book copy = ortval::gebaeude::clone_model(s.document.model);
        copy.house->stairs.clear();
        ASSERT_TRUE(ortval::app::commit_model_change(s, s.document.items, std::move(copy), true));
      },
      [&](EditorState& s) {
        auto house = ortval::ebenen::build_house_from_items(drawn);
        ASSERT_TRUE(house) << house.error().text;
        ASSERT_TRUE(ortval::gebaeude::add_storey(*house, drawn, true));
        ortval::projekt::Book model;
        model.house = std::move(*house);
        ortval::app::install_project(s, drawn, std::move(model), "Haus");
      },
  };
  for (const auto& house : houses) {
    Home home;
    std::size_t storey = 0;
    std::optional<std::string> refused;
    bool adopted = false;
    Script run;
    run.steps = {
        frames(3),
        act(house),
        frames(2),
        click_control("##ansichtswahl", "##toolTreppe"),
        until([](EditorState& s) { return s.view.views.stair_design_view; }),
        frames(3),
        act([&](EditorState& s) {
          storey = s.project_view.stair_design->reference.storey;
          refused = ortval::treppen::check_stair_change(
              *s.project_view.stair_design, *s.document.model.house, s.document.items);
        }),
        press_control("##grundriss/##leiste", "Übernehmen"),
        frames(4),
        act([&](EditorState& s) {
          for (const auto& st : s.document.model.house->stairs) adopted = adopted || st.lower == storey;
        }),
    };
    run.close_without_asking = true;
    ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
    EXPECT_EQ(refused.value_or("ok"), "ok");
    EXPECT_TRUE(adopted) << "the first run was not adopted";
  }
}

// Switching storeys keeps the plan where the user put it: place and zoom stay, the first switch too.
TEST(EditorShell, SwitchingStoreysKeepsTheView) {
  Home home;
  ortval::gebaeude::Pt centre;
  float zoom = 0;
  std::vector<std::pair<ortval::gebaeude::Pt, float>> after;
  std::string upper, ground;
  const auto switch_to = [&](std::size_t n, std::string& label) {
    return std::vector<Step>{
        act([&label, n](EditorState& s) {
          // The pick list runs from the top storey down.
          const auto list = ortval::gebaeude::storey_pick_list(*s.document.model.house);
          label = list[list.size() - 1 - n].text + "##" + std::to_string(n);
        }),
        click_control("##statuszeile", "##geschosswahl"),
        frames(2),
        click_control("", [&label](EditorState&) { return label; }),
        until([n](EditorState& s) { return s.document.model.house->active == n; }),
        frames(4),
        act([&](EditorState& s) { after.emplace_back(s.view.view_centre, s.view.zoom); }),
    };
  };
  Script run;
  run.steps =
      std::vector<Step>{
          frames(4),
          act([&](EditorState& s) {
            s.view.view_centre.x += 1.5;
            s.view.view_centre.y -= 0.75;
            s.view.zoom *= 1.25f;
            centre = s.view.view_centre;
            zoom = s.view.zoom;
          }),
          frames(2),
      } +
      switch_to(1, upper) + switch_to(0, ground);
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  ASSERT_EQ(after.size(), 2u);
  for (const auto& [c, z] : after) {
    EXPECT_NEAR(c.x, centre.x, 1e-6);
    EXPECT_NEAR(c.y, centre.y, 1e-6);
    EXPECT_FLOAT_EQ(z, zoom);
  }
}

// A section view open on a storey switch opens again through its own command on the new storey: it picks a
// component of the new storey's cut, as opening it there would.
TEST(EditorShell, SwitchingStoreysOpensTheSectionViewAgainForTheNewStorey) {
  Home home;
  std::string label;
  std::size_t target = 0;
  bool section_open = false;
  std::optional<std::uint32_t> chosen;
  Script run;
  run.steps = {
      frames(4),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ASSERT_TRUE(shell.parts().open_window(s, "section"));
      }),
      until([](EditorState& s) { return s.view.views.section_view; }),
      frames(2),
      act([&](EditorState& s) {
        // The switch is refused while the section's chosen component stays selected.
        ortval::auswahl::select_plan_element(s, std::nullopt);
        const auto& house = *s.document.model.house;
        target = house.active == 0 ? 1 : 0;
        const auto list = ortval::gebaeude::storey_pick_list(house);
        label = list[list.size() - 1 - target].text + "##" + std::to_string(target);
      }),
      click_control("##statuszeile", "##geschosswahl"),
      frames(2),
      click_control("", [&label](EditorState&) { return label; }),
      until([&target](EditorState& s) { return s.document.model.house->active == target; }),
      frames(2),
      act([&](EditorState& s) {
        section_open = s.view.views.section_view;
        chosen = s.project_view.selection.item;
      }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_TRUE(section_open);
  EXPECT_TRUE(chosen) << "the section view's own command chooses a cut component";
}

// Texts get the width they need or wrap: the zoom figure stands in the view row, the hints of "Baustelle"
// and "Koordination" stay inside their columns, and the room book's search field is as wide as its hint.
TEST(EditorShell, TextsFitTheirBoxes) {
  Home home;
  const std::string site = "Baustelle##fenster", coordination = "Referenzmodelle##fenster";
  const std::string book = "Raumbuch###raumbuch";
  std::vector<std::string> site_over{"-"}, coordination_over{"-"};
  float field = 0, hint = 0, zoom_bottom = 0, bar_bottom = 0;
  Script run;
  run.steps = {
      frames(3),
      control_drawn("##ansichtswahl", "##toolplus"),
      act([&](EditorState&) {
        zoom_bottom = found_control().Max.y;
        const ImGuiWindow* bar = shown_window("##ansichtswahl");
        bar_bottom = bar->Pos.y + bar->Size.y;
      }),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ortval::studio::run_model_menu_entry(s, shell.parts(), "Baustelle");
      }),
      until([&](EditorState&) { return shown_window(site) != nullptr; }),
      frames(4),
      act([&](EditorState&) { site_over = overflowing_windows(site); }),
      key(XK_Escape),
      until([&](EditorState&) { return window_gone(site); }),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ASSERT_TRUE(shell.parts().open_window(s, "references"));
      }),
      until([&](EditorState&) { return shown_window(coordination) != nullptr; }),
      act([](EditorState&, ortval::studio::Shell& shell) { shell.project->held.references->side = 1; }),
      frames(4),
      act([&](EditorState&) { coordination_over = overflowing_windows(coordination); }),
      key(XK_Escape),
      until([&](EditorState&) { return window_gone(coordination); }),
      act([](EditorState& s, ortval::studio::Shell& shell) {
        ortval::studio::run_model_menu_entry(s, shell.parts(), "Raumbuch");
      }),
      until([&](EditorState&) { return shown_window(book) != nullptr; }),
      frames(3),
      control_drawn(book, "##raumsuche"),
      act([&](EditorState&) {
        field = found_control().GetWidth();
        hint = ImGui::CalcTextSize("Nummer, Name, Nutzung, Belag …").x + 2 * ImGui::GetStyle().FramePadding.x;
      }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_TRUE(site_over.empty()) << site_over.front();
  EXPECT_TRUE(coordination_over.empty()) << coordination_over.front();
  EXPECT_GE(field, hint) << "the search field cuts its hint";
  EXPECT_GT(zoom_bottom, 0);
  EXPECT_LE(zoom_bottom, bar_bottom) << "the zoom row lies below the view row";
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
