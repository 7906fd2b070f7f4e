// The window tour: its station table and options, the scaled window held before any capture, captures of
// the wrong size thrown away, every station prepared in turn on the real editor to the end of the tour, the
// stations of other windows, the start station, the time limit, and the end of the process
// without the exit handlers.
#include "ortval-plan/src/programm/fensterprobe/rundgang.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/fenster/aufmassfenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/bearbeiten.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/rundgang/rundgang.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/panel.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/programm/fensterprobe/szenen.hpp"
#include "ortval-plan/src/programm/fensterprobe/update.hpp"
#include "ortval-plan/src/programm/folgen/probe/probe.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/gelaende/erdarbeit/fenster/fenster.hpp"
#include "ortval-plan/src/zustand/profilbau/schnitt/dialog/fenster.hpp"

namespace ortval::fensterprobe {
namespace {

namespace fs = std::filesystem;

// Stations open the 3D pane, whose scene jobs run on their own threads: the test process ends only after
// they finished, as the program does at its end.
class SceneJobsEnd : public ::testing::Environment {
 public:
  void TearDown() override { EXPECT_TRUE(raumansicht::wait_for_scene_jobs(std::chrono::seconds(30))); }
};
[[maybe_unused]] const auto* const scene_jobs_end = ::testing::AddGlobalTestEnvironment(new SceneJobsEnd);
using namespace std::chrono_literals;

TEST(WindowTour, StationsOptionsAndFolder) {
  const auto& st = tour_stations();
  EXPECT_EQ(st[0].name, "Einstieg");
  EXPECT_EQ(st[109].name, "Schacht");
  EXPECT_EQ(st[118].name, "Griff");
  EXPECT_EQ(st[128].name, "SchachtImHaus");
  EXPECT_EQ(st[130].name, "Putz");
  EXPECT_EQ(st[140].name, "Westecke");
  EXPECT_EQ(st[10].group, "Aufnahmeprüfung");
  for (std::size_t i : {3u, 5u, 15u, 16u, 82u, 90u, 95u, 129u, 140u}) EXPECT_TRUE(st[i].waits_for_3d) << i;
  for (std::size_t i : {0u, 4u, 81u, 89u, 108u}) EXPECT_FALSE(st[i].waits_for_3d) << i;
  for (const auto& s : st) EXPECT_FALSE(s.name.empty());

  struct Case {
    std::vector<std::string> args;
    std::optional<std::size_t> start;
  } cases[] = {
      {{"ortval", "--pruefab=118"}, 118},
      {{"ortval", "--pruefab=+130"}, 130},
      {{"ortval", "--pruefab=117"}, std::nullopt},
      {{"ortval", "--pruefab=-109", "--pruefab=109"}, 109},
      {{"ortval", "--pruefab=12x", "--pruefab=128"}, 128},
      {{"--pruefab=118"}, std::nullopt},  // the program path is never an option
  };
  for (const Case& c : cases) EXPECT_EQ(parse_start_station(c.args), c.start) << c.args.back();

  EXPECT_EQ(tour_folder("/b", {1440, 900, 150}), fs::path("/b/Test/Fenster/0.9.9/1440-150"));
  EXPECT_EQ(tour_folder("/b", {1280, 720, std::nullopt}), fs::path("/b/Test/Fenster/0.9.9/1280"));
}

// A window stand-in: its density and size, and a screenshot of the size it is given.
struct FakeWindow {
  float density = 1;
  std::array<float, 2> size{800, 600};
  int shot_width = 2160, shot_height = 1350;
  bool requested = false, closed = false, view_current = false;
  int size_requests = 0;
  TourWindow window() {
    TourWindow w;
    w.close = [this] { closed = true; };
    w.repaint_after = [](std::chrono::milliseconds) {};
    w.request_screenshot = [this] { requested = true; };
    w.take_screenshot = [this]() -> std::optional<plattform::bild::Image> {
      if (!requested) return std::nullopt;
      requested = false;
      plattform::bild::Image i;
      i.width = shot_width;
      i.height = shot_height;
      i.rgba.assign(std::size_t(shot_width) * std::size_t(shot_height) * 4, 200);
      return i;
    };
    w.pixel_density = [this] { return density; };
    w.set_pixel_density = [this](float d) { density = d; };
    w.inner_size = [this] { return size; };
    w.request_inner_size = [this](int wd, int ht) {
      ++size_requests;
      size = {float(wd), float(ht)};
    };
    w.view_3d_current = [this](const app::EditorState&) { return view_current; };
    return w;
  }
};

TEST(WindowTour, ScaledWindowCapturesEveryStationToTheEnd) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  const ortval::test_files::TempFolder f("ortval-rundgang");
  ASSERT_TRUE(prepare_window_probe(*s, shell.calls, f.path(), {1440, 900, 150}, {"ortval"}));
  std::shared_ptr<TourState> tour = current_tour();
  ASSERT_TRUE(tour);
  EXPECT_TRUE(s->session.start_dialog.open);
  const fs::path folder = f.path() / "Test" / "Fenster" / "0.9.9" / "1440-150";
  EXPECT_EQ(tour->folder, folder);

  FakeWindow win;
  const TourWindow w = win.window();
  std::vector<std::size_t> prepared;
  const StationPreparation prepare = [&](app::EditorState& state, studio::Shell& on, std::size_t n) {
    prepared.push_back(n);
    return prepare_tour_station(state, on, n);
  };
  // A wrong-sized screenshot of the first station is thrown away and the station waits again.
  win.shot_width = 1440;
  std::optional<TourEnd> end;
  for (int i = 0; i < 12 && !end; ++i) end = step_window_tour(*tour, *s, shell, w, prepare);
  EXPECT_FLOAT_EQ(win.density, 1.5f);
  EXPECT_EQ(win.size_requests, 1);
  EXPECT_FALSE(fs::exists(folder / "Einstieg.png"));
  win.shot_width = 2160;
  win.view_current = true;
  // The tour's clock held at its start: a loaded machine must not run the whole tour into its time limit.
  for (int i = 0; i < 5000 && !end && !win.closed; ++i)
    end = step_window_tour(*tour, *s, shell, w, prepare, tour->started);
  // With the reference captures and the sample measuring room the build writes below the base folder,
  // every station is prepared in turn and captured at the scaled size, and the tour closes the window.
  ASSERT_FALSE(end) << end->text;
  EXPECT_TRUE(win.closed);
  EXPECT_TRUE(s->session.closing);
  EXPECT_EQ(tour->station, tour_station_count);
  EXPECT_FALSE(fs::exists(folder / "Fehler.txt"));
  std::vector<std::size_t> expected;
  for (std::size_t n = 0; n < tour_station_count; ++n) {
    if (n > 0) expected.push_back(n);
    const std::string name(tour_stations()[n].name);
    std::ifstream png(folder / (name + ".png"), std::ios::binary);
    auto bytes = std::vector<std::uint8_t>(std::istreambuf_iterator<char>(png), {});
    auto image = plattform::bild::decode_png(bytes);
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(image->width, 2160) << name;
    EXPECT_EQ(image->height, 1350) << name;
  }
  EXPECT_EQ(prepared, expected);
  // The camera stations' test field lies beside the captures, not among them.
  EXPECT_TRUE(fs::exists(folder / "Messfeld" / "Feld-08.png"));
  EXPECT_FALSE(fs::exists(folder / "Feld-01.png"));
  set_current_tour(nullptr);
}

// The stations of the sources window and of the profile dialog are prepared on the real editor, each
// leaving its window open for the capture (the niche applied into the plan closes its dialog).
TEST(WindowTour, SourcesProfileAndRoundingStationsArePrepared) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  for (std::size_t n : {44, 45, 46}) {
    auto prepared = prepare_tour_station(*s, shell, n);
    ASSERT_TRUE(prepared) << n << ": " << prepared.error().text;
    EXPECT_EQ(tour_stations()[n].group, "Bauteilquellen");
    EXPECT_TRUE(shell.project->held.survey.sources) << n;
  }
  // The take-over station works on the practice measures of the sample house's field book.
  auto take_over = prepare_tour_station(*s, shell, 47);
  ASSERT_TRUE(take_over) << take_over.error().text;
  EXPECT_TRUE(shell.project->held.survey.sources);
  for (std::size_t n : {71, 72, 73, 74, 75, 76, 91, 92, 93, 94}) {
    auto prepared = prepare_tour_station(*s, shell, n);
    ASSERT_TRUE(prepared) << n << ": " << prepared.error().text;
    EXPECT_EQ(tour_stations()[n].group, n < 90 ? "Profil" : "Punktmaß");
    EXPECT_EQ(bool(shell.project->held.profile), n != 76) << n;
  }
  for (std::size_t n : {106, 107, 108}) {
    s->view.three_d_mode = true;
    s->view.view3d.camera.yaw = 0;
    auto prepared = prepare_tour_station(*s, shell, n);
    ASSERT_TRUE(prepared) << n << ": " << prepared.error().text;
    EXPECT_EQ(tour_stations()[n].group, "Rundung");
    // The house scene under the tour's view preset.
    EXPECT_EQ(s->document.project_title, "Wohnhaus mit Anbau") << n;
    EXPECT_FALSE(s->view.three_d_mode) << n;
    EXPECT_FLOAT_EQ(s->view.view3d.camera.yaw, -0.65f) << n;
    EXPECT_FLOAT_EQ(s->view.view3d.camera.pitch, 0.46f) << n;
    EXPECT_TRUE(shell.project->held.profile) << n;
  }
  // The as-built stations need the room the sample cloud gives at 56.
  for (std::size_t n : {57, 60, 66}) {
    auto without_room = prepare_tour_station(*s, shell, n);
    ASSERT_FALSE(without_room) << n;
    EXPECT_EQ(without_room.error().text, "Raum fehlt.") << n;
  }
  // The redo station needs the history the station before it opened.
  auto missing = prepare_tour_station(*s, shell, 64);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, "Verlauf fehlt.");
}

// The series stations run on the window the editor holds and keep its texture upload through a reset; the
// transition stations close the series window and open theirs; the body tool and fitting-view stations open
// their windows on the sample house.
TEST(WindowTour, SeriesTransitionBodyAndViewStationsArePrepared) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  studio::HeldWindows& held = shell.project->held;

  // The unchanging mark removal has no window to work on yet.
  auto early = prepare_tour_station(*s, shell, 43);
  ASSERT_FALSE(early);
  EXPECT_EQ(early.error().text, "Bereich fehlt.");

  for (std::size_t n : {28, 29, 30, 31}) {
    auto prepared = prepare_tour_station(*s, shell, n);
    ASSERT_TRUE(prepared) << n << ": " << prepared.error().text;
    ASSERT_TRUE(held.series) << n;
    EXPECT_TRUE(held.series->image_textures.upload) << n;
    EXPECT_EQ(tour_stations()[n].group, "Bildfolge");
  }
  EXPECT_TRUE(held.series->open_series && held.series->checking);
  EXPECT_EQ(held.series->mode, bildserie::SeriesPage::images);

  auto opened = prepare_tour_station(*s, shell, 42);
  ASSERT_TRUE(opened) << opened.error().text;
  EXPECT_FALSE(held.series);
  ASSERT_TRUE(held.transitions);
  EXPECT_FALSE(held.transitions->status_error);
  auto cut = prepare_tour_station(*s, shell, 43);
  ASSERT_TRUE(cut) << cut.error().text;
  ASSERT_TRUE(held.transitions);
  EXPECT_TRUE(held.transitions->status_error);
  EXPECT_EQ(held.transitions->status,
            "Am Eingang fehlen zwei Passpunkte. Treppenhaus und Keller haben keinen Projektbezug.");

  auto body = prepare_tour_station(*s, shell, 83);
  ASSERT_TRUE(body) << body.error().text;
  EXPECT_TRUE(held.profile_body);
  for (std::size_t n : {95, 97}) {
    auto view = prepare_tour_station(*s, shell, n);
    ASSERT_TRUE(view) << n << ": " << view.error().text;
    EXPECT_TRUE(s->view.three_d_mode) << n;
  }
  // The storey view: the overview camera from above, with only the active storey shown.
  s->view.view3d.camera.zoom = 3;
  ASSERT_TRUE(prepare_tour_station(*s, shell, 16));
  EXPECT_EQ(s->view.view3d.camera.zoom, 1.0f);
  EXPECT_EQ(s->view.view3d.camera.pitch, 0.92f);
  EXPECT_TRUE(s->view.view3d.single_storey);
}

// The as-built stations: 56 derives the room from the sample apartment on the house, 57-59 turn the
// workflow window's pages, 60 confirms the preview; the comparison pane needs the contour probe's check.
TEST(WindowTour, AsBuiltStationsWalkTheWorkflowWindow) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  auto room = prepare_tour_station(*s, shell, 56);
  ASSERT_TRUE(room) << room.error().text;
  const auto& w = shell.project->held.asbuilt;
  ASSERT_TRUE(w && w->derivation && !w->job);
  // The derived gaps are unclear; the studio window's is labelled a window, as the tools would after its
  // check, so that the preview holds a window over 2 m for the contour probe.
  auto studio_gap = laserscan::modell::find_studio_window(w->derivation->recipe);
  ASSERT_TRUE(studio_gap) << studio_gap.error().text;
  w->derivation->recipe.rooms[studio_gap->area].walls[studio_gap->wall].cuts[studio_gap->cut].label =
      laserscan::modell::GapLabel::window;
  for (std::size_t n : {57, 58, 59, 60}) {
    auto prepared = prepare_tour_station(*s, shell, n);
    ASSERT_TRUE(prepared) << n << ": " << prepared.error().text;
    EXPECT_EQ(tour_stations()[n].group, "Bestandsraum");
  }
  EXPECT_EQ(w->tool.page, laserscan::modell::ToolPage::position);
  EXPECT_TRUE(w->preview && w->confirmed);
  auto pane = prepare_tour_station(*s, shell, 62);
  ASSERT_FALSE(pane);
  EXPECT_EQ(pane.error().text, "Bestandsprüfung fehlt.");

  // 61, the contour probe, on a base folder of its own: the plan saved as a copy, the preview adopted, its
  // first window over 2 m widened by 0.16 m and the adopted as-built checked against the original.
  const ortval::test_files::TempFolder base_folder("ortval-konturprobe");
  const fs::path base = base_folder / "ortval-konturprobe";
  std::vector<laserscan::modell::Recorded> before = w->preview->receipt.snapshot.items;
  std::span<const laserscan::modell::Recorded> rest(before);
  const laserscan::modell::Recorded* wide = laserscan::modell::next_wide_window(rest);
  ASSERT_NE(wide, nullptr);
  auto probe = laserscan::modell::run_contour_probe(*w, *s, app::WindowCalls{}, base);
  ASSERT_TRUE(probe) << probe.error().text;
  ASSERT_TRUE(w->check && !w->derivation && !w->preview);
  ASSERT_TRUE(w->check->page.comparison && w->check->original_state);
  EXPECT_EQ(w->check->page.receipt->snapshot.items.at(w->check->selected).item.id, wide->item.id);
  const auto& lines = w->check->page.comparison->lines;
  ASSERT_LT(w->check->selected, lines.size());
  EXPECT_TRUE(lines[w->check->selected].modified) << "the widened window shows as changed";
  EXPECT_TRUE(w->check->page.comparison->verified_original);
  ASSERT_TRUE(s->session.last_project_path);
  const fs::path copy = *s->session.last_project_path;
  EXPECT_EQ(copy.parent_path(), base / "target" / "Konturprobe");
  EXPECT_TRUE(copy.filename().string().starts_with("Fenster-") && copy.extension() == ".oplan") << copy;
  const auto widened = std::find_if(s->document.items.begin(), s->document.items.end(), [&](const auto& it) {
    return it.id == wide->item.id;
  });
  ASSERT_NE(widened, s->document.items.end());
  EXPECT_NEAR(std::hypot(widened->b.x - widened->a.x, widened->b.y - widened->a.y),
              std::hypot(wide->item.b.x - wide->item.a.x, wide->item.b.y - wide->item.a.y) + 0.16,
              1e-9);
  EXPECT_EQ(widened->a, wide->item.a);
  auto again = laserscan::modell::run_contour_probe(*w, *s, app::WindowCalls{}, base);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().text, "Veränderung fehlt.");
  auto shown = prepare_tour_station(*s, shell, 62);
  ASSERT_TRUE(shown) << shown.error().text;
  EXPECT_TRUE(w->check->pane);
  fs::remove_all(base);

  // 65 derives afresh and opens the image check of the studio window: a cut wider than 1.8 m above 0.5 m.
  auto studio = prepare_tour_station(*s, shell, 65);
  ASSERT_TRUE(studio) << studio.error().text;
  ASSERT_TRUE(w && w->derivation && !w->preview && w->tool.image_check);
  EXPECT_EQ(w->tool.page, laserscan::modell::ToolPage::wall);
  const auto& cut = w->derivation->recipe.rooms[w->tool.area].walls[w->tool.wall].cuts[w->tool.cut];
  EXPECT_TRUE(cut.width > 1.8 && cut.sill > 0.5);
  // 65 opened the example photo (step 'A'); 66-68 crop it, judge its edges and take the built-in answer.
  EXPECT_TRUE(w->tool.image_check->photo);
  for (std::size_t n : {66, 67, 68}) {
    auto step = prepare_tour_station(*s, shell, n);
    ASSERT_TRUE(step) << n << ": " << step.error().text;
  }
  ASSERT_TRUE(w->tool.image_check->proposal);
  EXPECT_EQ(w->tool.image_check->step, 3);
}

// Editor frames drawn over the prepared station, as the tour does before its capture.
void draw_frames(plattform::testing::HeadlessWindow& gui, app::EditorState& s, studio::Shell& shell,
                 int frames = 3) {
  for (int i = 0; i < frames; ++i) {
    gui.bare([&] { studio::run_editor_frame(s, shell.parts(), shell.calls); });
  }
}

// Each station that needs the one before it fails with its text when reached alone.
TEST(WindowTour, WindowStationsReachedAloneFail) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  const ortval::test_files::TempFolder f("ortval-rundgang");
  struct Case {
    std::size_t station;
    const char* failure;
  } cases[] = {
      {14, "Entwurf fehlt."},
      {25, "Laserscans fehlt."},
      {26, "Laserscans fehlt."},
      {64, "Verlauf fehlt."},
  };
  for (const Case& c : cases) {
    auto prepared = prepare_tour_station(*s, shell, c.station);
    ASSERT_FALSE(prepared) << c.station;
    EXPECT_EQ(prepared.error().text, c.failure) << c.station;
  }
  auto camera_values = prepare_camera_tour_station(*s, shell, 18, f.path());
  ASSERT_FALSE(camera_values);
  EXPECT_EQ(camera_values.error().text, "Kameraprofil fehlt.");
  // An empty base folder holds no sample measuring room.
  for (std::size_t n : {32, 33}) {
    auto cloud = prepare_scan_tour_station(*s, shell, n, f.path());
    ASSERT_FALSE(cloud) << n;
    EXPECT_EQ(cloud.error().text, "Das Beispiel fehlt.") << n;
  }
  // The camera window refuses while a drawing proposal is open; the survey reference only posts its notice.
  s->project_view.open_proposal.emplace();
  auto camera = prepare_camera_tour_station(*s, shell, 17, f.path());
  ASSERT_FALSE(camera);
  EXPECT_EQ(camera.error().text, "Den laufenden Entwurf zuerst prüfen.");
  prepare_survey_tour_station(*s, shell, 22);
  EXPECT_FALSE(shell.project->held.survey.reference);
  ASSERT_TRUE(s->project_view.status_notice);
  EXPECT_EQ(s->project_view.status_notice->text, "Zuerst den Planungsauftrag abschließen.");
  // Without a tour the camera stations have no folder for their series.
  s->project_view.open_proposal.reset();
  auto no_tour = prepare_tour_station(*s, shell, 17);
  ASSERT_FALSE(no_tour);
  EXPECT_EQ(no_tour.error().text, "Der Ordner des Rundgangs fehlt.");
}

// A window a station opened is gone once a station of another group is prepared, so no capture shows it
// behind its own window; 38 itself opens nothing.
TEST(WindowTour, WindowsOfEarlierStationsAreClosedForTheNext) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  using Shown = bool (*)(app::EditorState&, studio::Shell&);
  struct Case {
    std::size_t station;
    const char* window;
    Shown shown;
  } cases[] = {
      {1,
       "KI und Konto",
       [](app::EditorState&, studio::Shell& shell) {
         const auto& account = shell.window->held.account;
         return account && account->window_open;
       }},
      {7, "Schnitt", [](app::EditorState& e, studio::Shell&) { return e.view.views.section_view; }},
      {8,
       "Projektstruktur",
       [](app::EditorState&, studio::Shell& shell) {
         return shell.project->shell.structure_dialog.has_value();
       }},
      {9,
       "Aufmaß",
       [](app::EditorState&, studio::Shell& shell) { return bool(shell.project->held.survey.workspace); }},
      {28,
       "Bildfolge",
       [](app::EditorState&, studio::Shell& shell) { return bool(shell.project->held.series); }},
      {42,
       "Übergänge",
       [](app::EditorState&, studio::Shell& shell) { return bool(shell.project->held.transitions); }},
      {71,
       "Profile zeichnen",
       [](app::EditorState&, studio::Shell& shell) { return shell.project->held.profile_open; }},
      {77,
       "Erdarbeiten",
       [](app::EditorState&, studio::Shell& shell) { return shell.project->held.earthworks.has_value(); }},
      {98,
       "Umformen",
       [](app::EditorState&, studio::Shell& shell) {
         return shell.project->shell.transform_window.has_value();
       }},
      {109,
       "Körper verschneiden",
       [](app::EditorState&, studio::Shell& shell) { return bool(shell.project->held.link); }},
      {118,
       "Am Bauteil ändern",
       [](app::EditorState&, studio::Shell& shell) { return shell.project->shell.opening_edit.has_value(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    ASSERT_TRUE(install_house_scene(*s, shell));
    auto opened = prepare_tour_station(*s, shell, c.station);
    ASSERT_TRUE(opened) << opened.error().text;
    draw_frames(gui, *s, shell);
    ASSERT_TRUE(c.shown(*s, shell)) << "opened by its station";
    ASSERT_TRUE(prepare_tour_station(*s, shell, 38));
    draw_frames(gui, *s, shell);
    EXPECT_FALSE(c.shown(*s, shell));
  }
}

// 13 opens the storey window on the house with a new storey "Tiefkeller" below, 14 shows the stack it gives.
TEST(WindowTour, StoreyStationsShowTheNewStoreysStack) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  for (std::size_t n : {13, 14}) {
    auto prepared = prepare_tour_station(*s, shell, n);
    ASSERT_TRUE(prepared) << n << ": " << prepared.error().text;
    EXPECT_EQ(tour_stations()[n].group, "Geschossprüfung");
    draw_frames(gui, *s, shell);
  }
  const stapel::StoreyStackDialog& d = shell.project->held.storey_stack;
  ASSERT_TRUE(d.order);
  EXPECT_EQ(d.order->name, "Tiefkeller");
  EXPECT_DOUBLE_EQ(d.order->clear, 2.45);
  EXPECT_EQ(d.order->target, 0u);
  EXPECT_TRUE(s->view.three_d_mode);
  ASSERT_TRUE(d.proposal) << d.error;
  ASSERT_TRUE(s->document.model.house);
  EXPECT_EQ(d.proposal->rows.size(), s->document.model.house->levels.size() + 1);
  EXPECT_EQ(d.proposal->rows.back().before, "Neu") << "the new storey is the lowest";
  EXPECT_EQ(d.proposal->summary, "Tiefkeller einfügen");
  // The storeys above keep their levels (the ground floor is the reference); the new one lies below the
  // cellar by its clear height and a slab.
  EXPECT_TRUE(d.proposal->rows.back().after.starts_with("Tiefkeller · -")) << d.proposal->rows.back().after;
  for (std::size_t i = 0; i + 1 < d.proposal->rows.size(); ++i) {
    ASSERT_TRUE(d.proposal->rows[i].delta) << i;
    EXPECT_DOUBLE_EQ(*d.proposal->rows[i].delta, 0.0) << i;
  }
  // The next station's capture shows no storey window.
  ASSERT_TRUE(prepare_tour_station(*s, shell, 15));
  EXPECT_FALSE(d.order);
  EXPECT_FALSE(d.proposal);
}

// 17 writes the test field into the run's folder and imports it, 18 computes the profile, 19 shows the typed
// lens, 20 adopts the profile and shows it among the project's.
TEST(WindowTour, CameraStationsCalibrateFromTheTestField) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  const ortval::test_files::TempFolder f("ortval-rundgang");
  ASSERT_TRUE(prepare_window_probe(*s, shell.calls, f.path(), {1440, 900, std::nullopt}, {"ortval"}));
  ASSERT_TRUE(install_house_scene(*s, shell));
  const std::optional<kamera::CalibrationDialog>& d = shell.project->held.survey.calibration;
  auto field = prepare_tour_station(*s, shell, 17);
  ASSERT_TRUE(field) << field.error().text;
  const fs::path series = current_tour()->folder / "Messfeld";
  for (int k = 1; k <= 8; ++k) {
    const std::string name = "Feld-0" + std::to_string(k) + ".png";
    std::ifstream png(series / name, std::ios::binary);
    auto image =
        plattform::bild::decode_png(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(png), {}));
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(image->width, 1280);
    EXPECT_EQ(image->height, 960);
  }
  ASSERT_TRUE(d && d->open);
  ASSERT_EQ(d->photos.size(), 8u) << d->message;
  for (const kamera::CalibrationPhoto& p : d->photos)
    EXPECT_TRUE(p.in_use()) << p.photo.name << ": " << p.note;
  EXPECT_EQ(d->photos.front().photo.name, "Feld-01.png");
  EXPECT_EQ(d->camera_label, "Hauptkamera · 1×");
  EXPECT_EQ(d->tab, kamera::CalibrationTab::field);
  draw_frames(gui, *s, shell);
  ASSERT_TRUE(d && d->open) << "the window stays open over its frames";

  auto computed = prepare_tour_station(*s, shell, 18);
  ASSERT_TRUE(computed) << computed.error().text;
  ASSERT_TRUE(d->computed) << d->message;
  const kamera::Profile profile = *d->computed;
  ASSERT_TRUE(prepare_tour_station(*s, shell, 19));
  EXPECT_EQ(d->tab, kamera::CalibrationTab::manual);
  EXPECT_EQ(d->manual_lens.size, (std::array<std::uint32_t, 2>{1280, 960}));

  ASSERT_TRUE(s->document.model.cameras.items.empty());
  auto adopted = prepare_tour_station(*s, shell, 20);
  ASSERT_TRUE(adopted) << adopted.error().text;
  ASSERT_EQ(s->document.model.cameras.items.size(), 1u);
  EXPECT_EQ(s->document.model.cameras.items[0], profile);
  EXPECT_EQ(d->tab, kamera::CalibrationTab::project);
  EXPECT_EQ(d->catalog, s->document.model.cameras);
  EXPECT_FALSE(d->computed) << "a fresh window";
  draw_frames(gui, *s, shell);
  EXPECT_TRUE(d && d->open);
  set_current_tour(nullptr);
}

// 21 opens "Georeferenzierung" empty; 22 and 23 place the built-in series, on the residual page and on the
// check of the reference; each station opens the window afresh and closes the camera window.
TEST(WindowTour, SurveyStationsOpenTheReferenceWindow) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  ASSERT_TRUE(install_house_scene(*s, shell));
  studio::SurveyWindows& survey = shell.project->held.survey;
  survey.calibration.emplace();
  ASSERT_TRUE(prepare_tour_station(*s, shell, 21));
  EXPECT_FALSE(survey.calibration);
  ASSERT_TRUE(survey.reference && survey.reference->open);
  EXPECT_TRUE(survey.reference->system.pairs.empty());
  EXPECT_EQ(survey.reference->tab, vermessung::SurveyTab::reference);

  ASSERT_TRUE(prepare_tour_station(*s, shell, 22));
  ASSERT_TRUE(survey.reference);
  EXPECT_EQ(survey.reference->tab, vermessung::SurveyTab::residuals) << survey.reference->status;
  EXPECT_FALSE(survey.reference->system.pairs.empty());
  EXPECT_FALSE(survey.reference->status_is_error) << survey.reference->status;
  EXPECT_FALSE(survey.reference->check_page);

  ASSERT_TRUE(prepare_tour_station(*s, shell, 23));
  EXPECT_TRUE(survey.reference->check_page) << survey.reference->status;
  EXPECT_FALSE(survey.reference->status_is_error) << survey.reference->status;
  EXPECT_EQ(s->document.model.coordinates, std::nullopt) << "nothing adopted";
  draw_frames(gui, *s, shell);
  EXPECT_TRUE(survey.reference && survey.reference->open);
}

// 24 opens "Laserscans" empty, 25 fits the built-in station pair, 26 and 27 show its pass points and its
// view; 32 and 33 open the corner room in the point-cloud window once the sample measuring room exists, 33
// with the planes the search found.
TEST(WindowTour, ScanStationsFitAndShowTheClouds) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  ASSERT_TRUE(install_house_scene(*s, shell));
  const std::unique_ptr<laserscan::ScanDialogState>& d = shell.project->held.scan;
  std::optional<vermessung::SurveyDialogState>& reference = shell.project->held.survey.reference;
  reference.emplace();
  ASSERT_TRUE(prepare_tour_station(*s, shell, 24));
  ASSERT_TRUE(d);
  EXPECT_FALSE(reference) << "the survey station's window does not show behind the scans";
  EXPECT_FALSE(d->workspace.a || d->workspace.b);
  auto fitted = prepare_tour_station(*s, shell, 25);
  ASSERT_TRUE(fitted) << fitted.error().text;
  ASSERT_TRUE(d->workspace.a && d->workspace.b);
  EXPECT_TRUE(d->workspace.fit);
  EXPECT_FALSE(d->status_is_warning) << d->status;
  ASSERT_TRUE(prepare_tour_station(*s, shell, 26));
  EXPECT_EQ(d->page, laserscan::ScanPage::pairs);
  ASSERT_TRUE(prepare_tour_station(*s, shell, 27));
  EXPECT_EQ(d->page, laserscan::ScanPage::view);
  EXPECT_FALSE(d->check_open) << "the scan view is shown, not the station check";
  draw_frames(gui, *s, shell);
  ASSERT_TRUE(d);
  for (std::size_t n : {24, 25, 26, 27}) EXPECT_EQ(tour_stations()[n].group, "Laserscan");
  ASSERT_TRUE(prepare_tour_station(*s, shell, 28));
  EXPECT_FALSE(d);

  const ortval::test_files::TempFolder base("ortval-rundgang");
  fs::create_directories(base.path() / "target" / "Messraum");
  studio::open_series_window(*s, shell.project->held);
  for (std::size_t n : {32, 33}) {
    auto cloud = prepare_scan_tour_station(*s, shell, n, base.path());
    ASSERT_TRUE(cloud) << n << ": " << cloud.error().text;
    ASSERT_TRUE(d && d->cloud) << n;
    ASSERT_TRUE(d->workspace.a) << n;
    EXPECT_FALSE(d->workspace.b) << n;
    EXPECT_DOUBLE_EQ(d->cloud->camera.yaw, -0.49);
    EXPECT_FLOAT_EQ(d->pick.pitch, 0.15f);
    EXPECT_EQ(d->cloud->planes.plane_mode, n == 33);
    // The room opens with its measuring planes found, not with the plane mode waiting for a search.
    EXPECT_EQ(d->cloud->planes.finding && !d->cloud->planes.finding->planes.empty(), n == 33) << n;
    EXPECT_FALSE(d->cloud->planes.job) << n;
    EXPECT_FALSE(shell.project->held.series) << "the series does not cover the cloud";
    // The cloud is the measuring room's file, not the bytes built for it.
    const auto* file = std::get_if<laserscan::LocalScanFile>(&d->workspace.a->source.descriptor.where);
    ASSERT_NE(file, nullptr) << n;
    EXPECT_EQ(fs::path(file->path), base.path() / "target" / "Messraum" / "Eckraum.ply") << n;
  }
  draw_frames(gui, *s, shell);
  ASSERT_TRUE(d && d->cloud);
  EXPECT_TRUE(d->cloud->view && d->cloud->planes.plane_mode) << "the plane panel over the imported cloud";
  EXPECT_NE(d->cloud->message, std::optional<std::string>("Kein lokaler Arbeitsordner verfügbar."));
  d->cloud.reset();  // stops its import before the folder goes
}

// 63 shows the history after window 125 moved 175 mm in one step, 64 with that step taken back; 69 reads
// the sample order for windows 125 and 57 into "Öffnungen versetzen", 70 checks it to the preview without
// changing the plan.
TEST(WindowTour, HistoryStationsShowTheJournalAndTheMoveWindow) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  studio::HeldWindows& held = shell.project->held;
  auto steps = prepare_tour_station(*s, shell, 63);
  ASSERT_TRUE(steps) << steps.error().text;
  EXPECT_EQ(s->document.history.undo.size(), 1u);
  ASSERT_TRUE(held.journal);
  const app::Items after_move = s->document.items;
  ASSERT_TRUE(prepare_tour_station(*s, shell, 64));
  EXPECT_EQ(s->document.history.undo.size(), 0u);
  EXPECT_EQ(s->document.history.redo.size(), 1u);
  ASSERT_TRUE(held.journal);
  EXPECT_TRUE(held.journal->from_redo);
  EXPECT_NE(s->document.items, after_move);
  draw_frames(gui, *s, shell);
  EXPECT_TRUE(held.journal);

  held.asbuilt = std::make_unique<laserscan::modell::AsBuiltWindow>();  // as stations 65-68 leave it
  auto order = prepare_tour_station(*s, shell, 69);
  ASSERT_TRUE(order) << order.error().text;
  EXPECT_FALSE(held.journal);
  EXPECT_FALSE(held.asbuilt) << "no as-built window behind the move window";
  ASSERT_TRUE(held.opening_move);
  EXPECT_EQ(held.opening_move->rows,
            (std::vector<journal::MoveRow>{{"125", "125", true}, {"57", "175", true}}))
      << held.opening_move->message;
  const app::Items before = s->document.items;
  auto check = prepare_tour_station(*s, shell, 70);
  ASSERT_TRUE(check) << check.error().text;
  EXPECT_FALSE(held.opening_move->check);
  EXPECT_TRUE(held.opening_move->preview) << held.opening_move->message;
  EXPECT_EQ(s->document.items, before);
  draw_frames(gui, *s, shell);
  EXPECT_TRUE(held.opening_move);
  for (std::size_t n : {63, 64, 69, 70}) EXPECT_EQ(tour_stations()[n].group, "Verlauf");
}

// The consequence stations: without the sample the window to widen is missing; on it the window moved by
// the tool shows as a consequence, and each station opens the review on its own page.
TEST(WindowTour, ConsequenceStationsOpenTheReview) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  studio::HeldWindows& held = shell.project->held;
  auto early = prepare_tour_station(*s, shell, 49);
  ASSERT_FALSE(early);
  EXPECT_EQ(early.error().text, "Wand oder Fenster fehlt.");
  EXPECT_FALSE(held.consequences);

  const std::uint8_t tabs[] = {0, 1, 2, 0};
  for (std::size_t n = 48; n <= 51; ++n) {
    auto prepared = prepare_tour_station(*s, shell, n);
    ASSERT_TRUE(prepared) << n << ": " << prepared.error().text;
    ASSERT_TRUE(held.consequences) << n;
    EXPECT_EQ(held.consequences->tab, tabs[n - 48]) << n;
    EXPECT_TRUE(held.consequences->focused.set && held.consequences->focused.id == 125) << n;
    EXPECT_GT(folgen::count_open_consequences(*held.consequences), 0u) << n;
    EXPECT_EQ(tour_stations()[n].group, "Änderungsfolgen");
  }
  const auto wall = std::find_if(
      s->document.items.begin(), s->document.items.end(), [](const auto& it) { return it.id == 122; });
  ASSERT_NE(wall, s->document.items.end());
  EXPECT_DOUBLE_EQ(wall->thick, 0.36);
  EXPECT_FALSE(s->view.three_d_mode);
}

// The measure-control stations open a fresh window on the open plan each, in the state of the station; an
// open proposal refuses them with the opener's text.
TEST(WindowTour, MeasureControlStationsOpenTheControlWindow) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  ASSERT_TRUE(prepare_tour_station(*s, shell, 48));
  studio::SurveyWindows& survey = shell.project->held.survey;
  for (std::size_t n = 52; n <= 54; ++n) {
    auto prepared = prepare_tour_station(*s, shell, n);
    ASSERT_TRUE(prepared) << n << ": " << prepared.error().text;
    ASSERT_TRUE(survey.control) << n;
    const auto& d = *survey.control;
    const aufmass::ObservationRole role = n == 52   ? aufmass::ObservationRole::building
                                          : n == 53 ? aufmass::ObservationRole::fabrication
                                                    : aufmass::ObservationRole::detail;
    EXPECT_EQ(d.role, role) << n;
    EXPECT_EQ(d.confirming, n == 54) << n;
    EXPECT_EQ(d.note, n == 54 ? "Fensterbreite mit dem unabhängigen Beispielmaß M-03 abgeglichen." : "") << n;
    EXPECT_EQ(d.view_mode, n == 53) << n;
    EXPECT_EQ(tour_stations()[n].group, "Maßkontrolle");
  }
  EXPECT_EQ(s->document.project_title, "Wohnhaus mit Anbau");
  // The last station confirms the detail state first, on the independent practice measure of the sample
  // house's field book.
  auto proof = prepare_tour_station(*s, shell, 55);
  ASSERT_TRUE(proof) << proof.error().text;
  EXPECT_TRUE(survey.control);
  EXPECT_EQ(tour_stations()[55].group, "Maßkontrolle");
  survey.control.reset();
  s->project_view.open_proposal = app::PlanProposal{};
  auto refused = prepare_tour_station(*s, shell, 52);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Bitte zuerst die aktuelle Bearbeitung abschließen.");
  EXPECT_FALSE(survey.control);
}

// The terrain stations lead the earthworks window on the sample house from the existing terrain to the
// adopted formation shown in 3D; only the last one changes the project's site.
TEST(WindowTour, TerrainStationsWalkTheEarthworksWindow) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  std::optional<gelaende::EarthworksWindow>& w = shell.project->held.earthworks;
  for (std::size_t n = 77; n <= 82; ++n) {
    auto prepared = prepare_tour_station(*s, shell, n);
    ASSERT_TRUE(prepared) << n << ": " << prepared.error().text;
    ASSERT_TRUE(w && w->form.existing) << n;
    EXPECT_EQ(tour_stations()[n].group, "Gelände");
    EXPECT_EQ(bool(s->document.model.site.work), n == 82) << n;
    EXPECT_EQ(s->view.three_d_mode, n == 82) << n;
    if (n == 78) {
      EXPECT_EQ(w->form.value_texts[0], "4,5");
    }
    if (n == 79) {
      EXPECT_TRUE(w->form.target);
    }
    if (n == 80) {
      EXPECT_TRUE(w->order_open && !w->order_text.empty() && !w->proposal);
    }
    if (n == 81) {
      EXPECT_TRUE(w->check_shown && w->checked_site && w->form.origin);
    }
  }
  EXPECT_TRUE(s->document.model.site.show_land);
  EXPECT_EQ(w->notice_text, "Planum in 3D. Unter Grundstück die Erdarbeiten und Höhen prüfen.");
}

// The facade probe's wall scenes: walls of one thickness and height numbered from 1, openings on a wall of
// their own scene; the stepped scene sets each piece back by 0.44 m.
TEST(WindowTour, FacadeWallScenes) {
  const struct {
    std::size_t station;
    std::size_t walls, windows;
  } cases[] = {
      {130, 2, 0}, {131, 3, 0}, {132, 2, 1}, {133, 3, 1}, {134, 2, 0}, {135, 3, 0}, {136, 7, 0}, {137, 0, 0}};
  for (const auto& c : cases) {
    const std::vector<gebaeude::Item> items = facade_wall_scene(c.station);
    std::size_t walls = 0, windows = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const gebaeude::Item& it = items[i];
      EXPECT_EQ(it.id, i + 1) << c.station;
      EXPECT_DOUBLE_EQ(it.thick, 0.36) << c.station;
      if (it.kind == gebaeude::Kind::wall) {
        ++walls;
        EXPECT_DOUBLE_EQ(it.height, 3.6) << c.station;
      } else {
        ++windows;
        ASSERT_TRUE(it.host >= 1 && it.host <= items.size()) << c.station;
        EXPECT_EQ(items[it.host - 1].kind, gebaeude::Kind::wall) << c.station;
      }
    }
    EXPECT_EQ(walls, c.walls) << c.station;
    EXPECT_EQ(windows, c.windows) << c.station;
  }
  const auto stepped = facade_wall_scene(136);
  EXPECT_NEAR(stepped.back().a.y - stepped.front().a.y, 3 * 0.44, 1e-9);
  EXPECT_NEAR(stepped.back().b.x - stepped.back().a.x, 1.4, 1e-9);
}

// The wall-type and transform stations on the house with its bodies: 38 closes the type window, 39 finds no
// wall type on the sample; the transform window holds the station's operation, checked where the station
// checks it, and 105 asks for the walls instead.
TEST(WindowTour, WallTypeAndTransformStationsArePrepared) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  typen::fenster::open_type_panel(*s, gebaeude::Kind::wall);
  ASSERT_TRUE(prepare_tour_station(*s, shell, 38));
  EXPECT_FALSE(s->project_view.type_draft && *s->project_view.type_draft);
  // The sample house carries no type: 39 derives them from its components and shows a wall type in use.
  auto types = prepare_tour_station(*s, shell, 39);
  ASSERT_TRUE(types) << types.error().text;
  ASSERT_TRUE(s->project_view.type_draft && *s->project_view.type_draft);
  bool wall_type_in_use = false;
  for (const auto& [item, link] : s->document.model.types.links) {
    const auto found = s->document.model.types.definitions.find(link.source);
    wall_type_in_use |=
        found != s->document.model.types.definitions.end() && found->second.kind == gebaeude::Kind::wall;
  }
  EXPECT_TRUE(wall_type_in_use);
  EXPECT_EQ(std::count_if(s->document.items.begin(),
                          s->document.items.end(),
                          [](const gebaeude::Item& i) { return i.id == 125; }),
            1)
      << "the type update leaves the plan's items as they are";

  using umformen::OperationKind;
  const struct {
    std::size_t station;
    OperationKind operation;
    bool checked;
  } cases[] = {{98, OperationKind::split, false},
               {99, OperationKind::split, true},
               {100, OperationKind::split, true},
               {101, OperationKind::mirror, false},
               {102, OperationKind::mirror, true},
               {103, OperationKind::stretch, false},
               {104, OperationKind::extend, false}};
  for (const auto& c : cases) {
    auto prepared = prepare_tour_station(*s, shell, c.station);
    ASSERT_TRUE(prepared) << c.station << ": " << prepared.error().text;
    ASSERT_TRUE(shell.project->shell.transform_window && *shell.project->shell.transform_window) << c.station;
    const umformen::TransformWindowState& w = **shell.project->shell.transform_window;
    EXPECT_EQ(w.form.operation, c.operation) << c.station;
    EXPECT_EQ(bool(w.proposal), c.checked) << c.station;
    EXPECT_TRUE(w.selection.selected.contains(122u)) << c.station;
    EXPECT_EQ(tour_stations()[c.station].group, "Umformen");
  }
  ASSERT_TRUE(prepare_tour_station(*s, shell, 105));
  EXPECT_TRUE(shell.project->held.transform_pick);
}

// The shaft, grip and breakthrough stations on the house with its bodies: the link window holds the shaft
// order parsed (113) or taken with the station's offset, the opening dialog the checked order or the
// station's values, and the breakthrough is adopted into the house.
TEST(WindowTour, ShaftGripAndBreakthroughStationsArePrepared) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  studio::HeldWindows& held = shell.project->held;
  for (std::size_t n = 109; n <= 117; ++n) {
    auto prepared = prepare_tour_station(*s, shell, n);
    ASSERT_TRUE(prepared) << n << ": " << prepared.error().text;
    ASSERT_TRUE(held.link) << n;
    EXPECT_EQ(tour_stations()[n].group, "Schacht");
    const profilbau::LinkEditorState& e = *held.link;
    EXPECT_EQ(bool(e.pending_order), n == 113) << n;
    EXPECT_EQ(e.order_stage, n == 113) << n;
    if (n != 113) {
      EXPECT_EQ(e.offset_texts[0], n == 117 ? "12400" : "320") << n;
    }
    EXPECT_EQ(bool(e.proposal), n == 115) << n;
    if (n == 114) {
      ASSERT_TRUE(e.preview.evaluation && *e.preview.evaluation);
      EXPECT_EQ((*e.preview.evaluation)->targets.size(), 2u);
    }
    if (n == 117) {
      EXPECT_TRUE(profilbau::shown_link_problem(e.preview, profilbau::current_editor_link(e))) << n;
    }
  }
  EXPECT_TRUE(s->document.model.cuts.size() == 1 && s->document.model.solids.size() >= 3);

  for (std::size_t n = 118; n <= 127; ++n) {
    auto prepared = prepare_tour_station(*s, shell, n);
    ASSERT_TRUE(prepared) << n << ": " << prepared.error().text;
    ASSERT_TRUE(shell.project->shell.opening_edit && *shell.project->shell.opening_edit) << n;
    const greifen::OpeningEdit& e = **shell.project->shell.opening_edit;
    EXPECT_EQ(e.context.original.id, n == 125 ? 126u : 125u) << n;
    EXPECT_TRUE(s->project_view.selection.item == e.context.original.id) << n;
    EXPECT_EQ(bool(e.proposal), n == 122) << n;
    EXPECT_EQ(bool(e.taken), n != 122 && n != 125) << n;
    if (n == 118) {
      EXPECT_TRUE(e.check);
    }
    if (n == 123) {
      EXPECT_TRUE(e.check && e.values.sill == 1.08);
    }
    if (n == 126) {
      EXPECT_FALSE(e.error.empty());
    }
    EXPECT_EQ(tour_stations()[n].group, "Griff");
  }

  // The adoption is the one undoable step on the freshly installed house.
  auto through = prepare_tour_station(*s, shell, 129);
  ASSERT_TRUE(through) << through.error().text;
  EXPECT_TRUE(s->view.three_d_mode && s->view.view3d.single_storey);
  EXPECT_FALSE(shell.project->shell.opening_edit &&
               *shell.project->shell.opening_edit);  // the new scene closed the grip stations' dialog
  EXPECT_FALSE(held.link);
  EXPECT_EQ(s->document.history.undo.size(), 1u);
  ASSERT_EQ(s->document.model.cuts.size(), 1u);
  const auto& link = s->document.model.cuts.begin()->second;
  EXPECT_NEAR(link.offset[0], 0.32, 1e-12);
  EXPECT_NEAR(link.offset[1], -0.08, 1e-12);
}

// From start station 130 the tour walks the facade probe to its end and closes the window: one capture per
// station, every scene in the 3D pane.
TEST(WindowTour, FacadeProbeRunsToTheEnd) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  const ortval::test_files::TempFolder f("ortval-rundgang");
  ASSERT_TRUE(prepare_window_probe(
      *s, shell.calls, f.path(), {1440, 900, std::nullopt}, {"ortval", "--pruefab=130"}));
  std::shared_ptr<TourState> tour = current_tour();
  FakeWindow win;  // unscaled: small captures keep the run short
  win.shot_width = 32;
  win.shot_height = 20;
  win.view_current = true;
  const TourWindow w = win.window();
  std::vector<std::size_t> in_3d;
  const StationPreparation prepare = [&](app::EditorState& state, studio::Shell& on, std::size_t n) {
    auto ok = prepare_tour_station(state, on, n);
    if (ok && state.view.three_d_mode) in_3d.push_back(n);
    return ok;
  };
  std::optional<TourEnd> end;
  for (int i = 0; i < 400 && !end && !win.closed; ++i) end = step_window_tour(*tour, *s, shell, w, prepare);
  ASSERT_FALSE(end) << end->text;
  EXPECT_TRUE(win.closed);
  EXPECT_EQ(in_3d.size(), 11u);
  const fs::path folder = tour->folder;
  for (std::size_t n : {0u, 130u, 131u, 136u, 137u, 140u}) {
    std::ifstream png(folder / (std::string(tour_stations()[n].name) + ".png"), std::ios::binary);
    auto image =
        plattform::bild::decode_png(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(png), {}));
    ASSERT_TRUE(image) << n;
    EXPECT_EQ(image->width, 32) << n;
  }
  EXPECT_FALSE(fs::exists(folder / "Konto.png"));
  EXPECT_NEAR(s->view.view3d.camera.yaw, 1.95f, 1e-6);
  set_current_tour(nullptr);
}

// From start station 109 the tour walks shaft, grip, breakthrough and facade stations to the end.
TEST(WindowTour, ShaftStartRunsToTheEnd) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  studio::Shell shell;  // this test's own record of windows
  std::unique_ptr<app::EditorState> s = studio::new_editor_state(gui.context());
  const ortval::test_files::TempFolder f("ortval-rundgang");
  ASSERT_TRUE(prepare_window_probe(
      *s, shell.calls, f.path(), {1440, 900, std::nullopt}, {"ortval", "--pruefab=109"}));
  std::shared_ptr<TourState> tour = current_tour();
  FakeWindow win;
  win.shot_width = 32;
  win.shot_height = 20;
  win.view_current = true;
  const TourWindow w = win.window();
  std::optional<TourEnd> end;
  for (int i = 0; i < 800 && !end && !win.closed; ++i) end = step_window_tour(*tour, *s, shell, w);
  ASSERT_FALSE(end) << end->text;
  EXPECT_TRUE(win.closed);
  for (std::size_t n = 109; n < tour_station_count; ++n)
    EXPECT_TRUE(fs::exists(tour->folder / (std::string(tour_stations()[n].name) + ".png"))) << n;
  EXPECT_FALSE(fs::exists(tour->folder / "Wandauswahl.png"));
  set_current_tour(nullptr);
}

TEST(WindowTour, StartStationTimeLimitAndEnd) {
  app::EditorState s;
  const ortval::test_files::TempFolder f("ortval-rundgang");
  FakeWindow win;
  const TourWindow w = win.window();
  studio::Shell shell;
  TourState tour;
  tour.folder = f.path();
  tour.started = std::chrono::steady_clock::now();
  tour.start_station = 118;
  std::vector<std::size_t> prepared;
  const StationPreparation record =
      [&](app::EditorState&, studio::Shell&, std::size_t n) -> grundlage::Result<void> {
    prepared.push_back(n);
    return {};
  };
  s.session.start_dialog.open = true;
  for (int i = 0; i < 8; ++i) ASSERT_FALSE(step_window_tour(tour, s, shell, w, record));
  EXPECT_EQ(tour.station, 118u);
  EXPECT_EQ(prepared, std::vector<std::size_t>{118});
  EXPECT_FALSE(s.session.start_dialog.open);
  EXPECT_TRUE(fs::exists(f.path() / "Einstieg.png"));

  auto late = step_window_tour(tour, s, shell, w, record, tour.started + tour_time_limit + 1s);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->text, "Zeitlimit in Griff");

  tour.station = tour_station_count;
  EXPECT_FALSE(step_window_tour(tour, s, shell, w, record));
  EXPECT_TRUE(win.closed);
  EXPECT_TRUE(s.session.closing);
}

// A run ended in the middle of a frame leaves by the exit code alone: an exit handler, as static
// destruction would run them, must not get to change it.
TEST(WindowTourDeathTest, EndsTheProcessWithoutTheExitHandlers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit([] { std::_Exit(7); });
        end_run_process(2, "Griff · Bild nicht gespeichert");
      },
      testing::ExitedWithCode(2),
      "Griff · Bild nicht gespeichert");
}

}  // namespace
}  // namespace ortval::fensterprobe
