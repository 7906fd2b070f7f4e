// The view runs: the model and camera of each pass, the room detection of the endurance runs, the steps'
// failures and the end of the camera motion, the window captures and the failure record.
#include <gtest/gtest.h>

#include <imgui.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/raum/gpu/paint.hpp"
#include "ortval-plan/src/programm/raum/messfenster/view_run.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {

using namespace ortval;
using namespace ortval::raum::messfenster;
namespace fs = std::filesystem;
namespace json = grundlage::json;
using Clock = std::chrono::steady_clock;
using Phase = ViewRunState::Phase;

// The tests take the view runs through their parts: loading a pass's model and camera, stepping
// the pass through its phases, judging window captures and recording a failure. A ViewRunState is
// filled by hand, and its mode and passes_done select the pass, so a test can jump straight to the
// one it needs. Results gather as JSON in the state's pass, where the tests read them back. The 3D
// pane lives in the shell and is shared by test and code, so counters and failures set there reach
// the next step.
struct TempFolder {
  fs::path path = ortval::test_files::make_temp_folder(
      std::string("ortval-view-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() { fs::remove_all(path); }
};

// A small park stands in for both large ones so that loading stays quick. 184 is the object count
// of this size, and loading compares it with what was built, so a change to the size or to the
// park's contents needs a new count.
ViewRunModels small_models() {
  ViewRunModels m;
  m.xxl = m.komplex = {3, 2, 2};
  m.xxl_objects = m.komplex_objects = 184;
  return m;
}

// Gives the value as JSON text, so a null reads "null" while a missing key reads "–". Tests use
// the dash to prove that a key was not written.
std::string key(const json::Object& o, const std::string& k) {
  return o.contains(k) ? json::write(o.at(k)) : std::string("–");
}

// Both the slot and the pointer in it may be empty, and then a pane is made. An existing pane is
// kept, so a test can set a flag before the step and read the pane's state after it.
raumansicht::SceneWindow& pane(studio::ShellState& shell) {
  auto& slot = shell.scene_window;
  if (!slot || !*slot) slot = std::make_shared<raumansicht::SceneWindow>();
  return **slot;
}

// Waits, without sleeping, until the condition holds or five seconds have passed.
template <class F>
bool eventually(F&& f) {
  // Uses the steady clock, so a change to the system time cannot shorten or stretch the wait.
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (!f() && Clock::now() < end) std::this_thread::yield();
  // Asks once more after the loop, so a condition that came true at the deadline still counts. The
  // condition must therefore bear being called again after it has held.
  return f();
}

TEST(ViewRunModel, PassesOfTheComparisonRun) {
  app::EditorState s;
  studio::ShellState shell;
  ViewRunState r;
  r.mode = 9;
  r.models = small_models();
  struct Pass {
    std::uint64_t p;
    const char *fall, *modell, *pfad, *abstand, *dach, *pitch, *zoom, *pan;
    bool cpu;
  };
  // For the passes listed, the number reads as three bits: 1 for CPU, 2 for zoom, 4 for the park
  // instead of the house. Pass 7 is 4 + 2 + 1, hence XXL-CPU-Zoom. The long decimals are floats
  // written as doubles: 1.15f becomes 1.149999976158142.
  const Pass passes[] = {
      {0,
       "\"Haus-GPU-Gesamt\"",
       "\"Haus am Hof\"",
       "\"GPU\"",
       "1.149999976158142",
       "false",
       "0.6100000143051147",
       "1.0",
       "[0.0,0.0]",
       false},
      {1,
       "\"Haus-CPU-Gesamt\"",
       "\"Haus am Hof\"",
       "\"CPU\"",
       "1.149999976158142",
       "false",
       "0.6100000143051147",
       "1.0",
       "[0.0,0.0]",
       true},
      {2,
       "\"Haus-GPU-Zoom\"",
       "\"Haus am Hof\"",
       "\"GPU\"",
       "1.149999976158142",
       "false",
       "0.5899999737739563",
       "2.25",
       "[0.03999999910593033,-0.2199999988079071]",
       false},
      {4,
       "\"XXL-GPU-Gesamt\"",
       "\"Büropark XXL\"",
       "\"GPU\"",
       "0.0",
       "true",
       "0.5600000023841858",
       "1.0",
       "[0.0,0.0]",
       false},
      {7,
       "\"XXL-CPU-Zoom\"",
       "\"Büropark XXL\"",
       "\"CPU\"",
       "0.0",
       "true",
       "0.4000000059604645",
       "3.0",
       "[0.10000000149011612,-0.4699999988079071]",
       true},
  };
  for (const Pass& t : passes) {
    SCOPED_TRACE(t.p);
    // State, editor and shell are reused across the passes, so each load must replace what the
    // previous pass left, the CPU mode and the zoom among them.
    r.passes_done = t.p;
    auto ok = load_gpu_run_model(r, s, app::WindowCalls{}, shell);
    ASSERT_TRUE(ok) << ok.error().text;
    EXPECT_EQ(key(r.pass, "fall"), t.fall);
    EXPECT_EQ(key(r.pass, "modell"), t.modell);
    EXPECT_EQ(key(r.pass, "pfad"), t.pfad);
    EXPECT_EQ(key(r.pass, "abstand_m"), t.abstand);
    EXPECT_EQ(key(r.pass, "dach"), t.dach);
    EXPECT_EQ(key(r.pass, "pitch"), t.pitch);
    EXPECT_EQ(key(r.pass, "zoom"), t.zoom);
    EXPECT_EQ(key(r.pass, "pan"), t.pan);
    EXPECT_EQ(key(r.pass, "yaw_start"), "-0.6499999761581421");
    EXPECT_EQ(key(r.pass, "orbit_rad_pro_s"), "0.23499999940395355");
    // No pass listed here aims at a room, so the key must be missing, not null.
    EXPECT_EQ(key(r.pass, "zimmer"), "–");
    EXPECT_EQ(pane(shell).cpu_mode, t.cpu);
    EXPECT_TRUE(s.view.three_d_mode);
    EXPECT_EQ(r.phase, Phase::build);
  }
  // The state still holds pass 7, the last in the table, so these are the figures of the small
  // park.
  EXPECT_EQ(key(r.pass, "objekte"), "184");
  EXPECT_EQ(key(r.pass, "geschosse"), "2");

  // The park must have the size the run was made for.
  r.models.xxl_objects = 107904;
  // Pass 4 is a park pass: it builds 184 objects while 107,904 are now expected, and the message
  // names the count found.
  r.passes_done = 4;
  auto wrong = load_gpu_run_model(r, s, app::WindowCalls{}, shell);
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().text, "Unerwartete Objektzahl 184");
}

TEST(ViewRunModel, TargetRoomOnTheTopStorey) {
  app::EditorState s;
  studio::ShellState shell;
  ViewRunState r;
  r.mode = 7;
  r.models = small_models();
  ASSERT_TRUE(load_gpu_run_model(r, s, app::WindowCalls{}, shell));
  ASSERT_TRUE(s.document.model.house);
  // Storeys count from zero, so 1 is the upper of the two.
  EXPECT_EQ(s.document.model.house->active, 1u);
  EXPECT_FALSE(s.view.view3d.show_roof);
  EXPECT_EQ(key(r.pass, "modell"), "\"Büropark XXL\"");
  EXPECT_EQ(key(r.pass, "zimmer"), "–");

  // Takes a light from the model just loaded, so the target is a place that exists whatever
  // coordinates the park gives it.
  const auto light = std::find_if(s.document.items.begin(),
                                  s.document.items.end(),
                                  [](const gebaeude::Item& it) { return it.kind == gebaeude::Kind::light; });
  ASSERT_NE(light, s.document.items.end());
  // The target room is given by position, not by id, and loading looks for the light standing
  // there.
  r.models.xxl_room = {light->a.x, light->a.y};
  r.passes_done = 1;
  auto ok = load_gpu_run_model(r, s, app::WindowCalls{}, shell);
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_EQ(key(r.pass, "fall"), "\"XXL-GPU-Zoom\"");
  EXPECT_EQ(key(r.pass, "pitch"), "0.5600000023841858");  // target-room passes keep the overall camera
  EXPECT_EQ(key(r.pass, "zimmer"),
            "{\"achsraster_m\":[4.5,6.0],\"geschoss\":1,\"leuchte\":" + std::to_string(light->id) +
                ",\"mitte_m\":[" + json::write(json::Value(light->a.x)) + "," +
                json::write(json::Value(light->a.y)) + "]}");
  // Stops the test if no target was set, before the lines below read through it.
  ASSERT_TRUE(s.view.view3d.camera.focus_target);
  EXPECT_FLOAT_EQ(s.view.view3d.camera.focus_target->height, 1.55f);
  EXPECT_FLOAT_EQ(s.view.view3d.camera.focus_target->distance, 9.6f);
  EXPECT_EQ(s.view.view3d.camera.focus_target->scale, 0.0f);

  // A millionth off the light's position is already too far: loading reports the missing room
  // instead of taking the nearest one.
  r.models.xxl_room[0] += 1e-6;
  auto missing = load_gpu_run_model(r, s, app::WindowCalls{}, shell);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, "Zielraum fehlt");
}

TEST(ViewRunModel, EnduranceKeepsTheRoomDetectionBusy) {
  app::EditorState s;
  studio::ShellState shell;
  ViewRunState r;
  r.mode = 13;
  r.models = small_models();
  ASSERT_TRUE(load_gpu_run_model(r, s, app::WindowCalls{}, shell));
  ASSERT_TRUE(r.rooms);
  // The detection works in the background, so its first run has to be waited for. It must still be
  // running after that, since it repeats until it is stopped.
  EXPECT_TRUE(eventually([&] { return r.rooms->runs() > 0; }));
  EXPECT_TRUE(r.rooms->running());
  r.rooms.reset();  // stops; the runner joins it

  // A storey without rooms ends the detection at once, seen at the runner's next round.
  auto idle = RoomCalculation::start({});
  ASSERT_TRUE(idle);
  // The comma operator calls take_finished() on each round and then yields the second value.
  // Without that call the runner would not take in the ended job, and running() might never turn
  // false.
  EXPECT_TRUE(eventually([&] { return grundlage::job_runner().take_finished(), !(*idle)->running(); }));
  EXPECT_EQ((*idle)->runs(), 0u);
}

// The window is declared before gui because members are initialized in that order and gui takes
// its context from the window. With a framebuffer scale of 1, the display size set by a test is
// also the size in pixels.
struct ViewRunStep : ::testing::Test {
  plattform::testing::HeadlessWindow window{{1920, 1200}};
  ImGuiContext* gui = window.context();
  void SetUp() override { ImGui::GetIO().DisplayFramebufferScale = ImVec2(1, 1); }
};

// A run in its camera motion that has just ended, with `frames` paint times recorded.
void end_of_motion(ViewRunState& r, studio::ShellState& shell, int frames, int previews) {
  auto& st = *pane(shell).stats;
  r.phase = Phase::motion;
  r.pass_start = Clock::now();
  // 61 seconds back, so the motion is over at the next step without any waiting.
  r.motion_start = Clock::now() - std::chrono::seconds(61);
  // Notes the counters before the frames are added, because the step judges the difference. Taken
  // afterwards, the motion would seem to have painted nothing.
  r.motion_counters = {st.painted_frames.load(), st.buffer_builds.load(), pane(shell).previews_shown};
  raum::gpu::start_frame_times(st);
  for (int i = 0; i < frames; ++i) raum::gpu::record_frame_time(st);
  // Splits the frames between the two counters: 3 frames with 1 preview give GPU 2, CPU 1 and 3
  // timestamps. previews must not exceed frames, or the negative difference would wrap to a huge
  // unsigned number.
  st.painted_frames += std::uint64_t(frames - previews);
  pane(shell).previews_shown += std::uint64_t(previews);
}

TEST_F(ViewRunStep, FailuresOfOneStep) {
  struct Case {
    const char* what;
    std::uint8_t mode;
    std::uint64_t p;
    std::function<void(ViewRunState&, studio::ShellState&)> set_up;
    const char* error;  // empty: the step passes
  };
  // Mode and pass decide how the same frames are judged. A single preview among three frames fails
  // the GPU motion of mode 11, while pass 1 of mode 9 is a CPU pass and four previews with no GPU
  // frame are what it should show. One frame fails because it gives no interval to measure.
  const Case cases[] = {
      {"failed pane",
       7,
       0,
       [](ViewRunState&, studio::ShellState& shell) { pane(shell).failed = true; },
       "3D-Aufbau fehlgeschlagen"},
      {"time limit",
       7,
       0,
       [](ViewRunState& r, studio::ShellState&) { r.pass_start -= std::chrono::seconds(139); },
       "Zeitlimit für 3D-Aufbau oder Fensteraufnahme erreicht"},
      {"window stays small",
       7,
       0,
       [](ViewRunState& r, studio::ShellState&) {
         ImGui::GetIO().DisplaySize = ImVec2(1920, 1080);
         // Past the time allowed for the window to reach its size. The next case has the same
         // small window but a fresh start, and passes.
         r.pass_start -= std::chrono::seconds(31);
       },
       "Auflösung 1920 × 1080 statt 1920 × 1200."},
      {"window still growing",
       7,
       0,
       [](ViewRunState&, studio::ShellState&) { ImGui::GetIO().DisplaySize = ImVec2(1920, 1080); },
       ""},
      {"one frame in the motion",
       12,
       0,
       [](ViewRunState& r, studio::ShellState& shell) { end_of_motion(r, shell, 1, 0); },
       "Bildfolge nicht belegbar. GPU 1, CPU 0, Zeitstempel 1"},
      {"a preview in a GPU motion",
       11,
       0,
       [](ViewRunState& r, studio::ShellState& shell) { end_of_motion(r, shell, 3, 1); },
       "Bildfolge nicht belegbar. GPU 2, CPU 1, Zeitstempel 3"},
      {"buffers rebuilt",
       11,
       0,
       [](ViewRunState& r, studio::ShellState& shell) {
         end_of_motion(r, shell, 3, 0);
         // Must follow end_of_motion, which notes the counter; raised before it, the rebuild would
         // be part of the starting value and go unseen.
         ++pane(shell).stats->buffer_builds;
       },
       "Geometriepuffer während Kamerafahrt neu geladen"},
      {"room detection ended",
       13,
       1,
       [](ViewRunState& r, studio::ShellState& shell) {
         r.rooms = std::move(*RoomCalculation::start({}));
         // A failed ASSERT leaves this lambda, not the test, so the loop would still go on to run
         // the step.
         ASSERT_TRUE(
             eventually([&] { return grundlage::job_runner().take_finished(), !r.rooms->running(); }));
         // Comes after the wait, so the time spent there does not count towards the pass.
         end_of_motion(r, shell, 3, 0);
       },
       "Raumberechnung im Hintergrund nicht aktiv"},
      {"target pass without target",
       8,
       1,
       [](ViewRunState& r, studio::ShellState& shell) { end_of_motion(r, shell, 3, 0); },
       "Fehlender Zielpunkt"},
      {"CPU motion of previews",
       9,
       1,
       [](ViewRunState& r, studio::ShellState& shell) { end_of_motion(r, shell, 4, 4); },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The ImGui settings belong to the fixture's context and outlast a case, so a small window set
    // by one case has to be undone for the next.
    ImGui::GetIO().DisplaySize = ImVec2(1920, 1200);
    app::EditorState s;
    studio::ShellState shell;  // each case on a fresh 3D pane
    ViewRunState r;
    r.mode = c.mode;
    r.passes_done = c.p;
    // Set before set_up, because some cases move this time back.
    r.pass_start = Clock::now();
    c.set_up(r, shell);
    auto ok = run_gpu_view_check(r, s, app::WindowCalls{}, shell);
    if (*c.error) {
      ASSERT_FALSE(ok);
      EXPECT_EQ(ok.error().text, c.error);
    } else {
      EXPECT_TRUE(ok) << ok.error().text;
    }
  }
}

TEST_F(ViewRunStep, EndOfAZoomMotion) {
  app::EditorState s;
  studio::ShellState shell;
  ViewRunState r;
  r.mode = 11;
  r.passes_done = 1;
  end_of_motion(r, shell, 3, 0);
  // Out of order on purpose: sorted they are 5, 7, 9, so the median is 7 and the 95th percentile
  // 9. Taking the middle entry unsorted would give 5.
  r.ui_frame_times = {9, 5, 7};
  ASSERT_TRUE(run_gpu_view_check(r, s, app::WindowCalls{}, shell));
  EXPECT_EQ(r.phase, Phase::motion_shot);
  // 8 × 0.235 − 0.65 is 1.23. With the 61 seconds that have really passed, the yaw would be about
  // 13.7, so this shows that the time is capped.
  EXPECT_FLOAT_EQ(s.view.view3d.camera.yaw, 8 * 0.235f - 0.65f);  // the motion stops after its 8 s
  EXPECT_EQ(s.view.view3d.camera.zoom, 10.0f);
  EXPECT_EQ(key(r.pass, "zoom_ende"), "10.0");
  EXPECT_EQ(key(r.pass, "ui_p50_ms"), "7.0");
  EXPECT_EQ(key(r.pass, "ui_p95_ms"), "9.0");
  EXPECT_EQ(key(r.pass, "gpu_callbacks"), "3");
  EXPECT_EQ(key(r.pass, "cpu_vorschauen"), "0");
  EXPECT_EQ(key(r.pass, "uploads_im_orbit"), "0");
  const json::Object& camera = *r.pass.at("kamera").get<json::Object>();
  EXPECT_EQ(key(camera, "bilder"), "3");
  // Three paint times have two gaps between them.
  EXPECT_EQ(camera.at("abstaende_ms").get<json::Array>()->size(), 2u);
  EXPECT_TRUE(r.pass.contains("letztes_bild"));
}

TEST_F(ViewRunStep, FailureIsWrittenWithThePassLabel) {
  TempFolder tmp;
  app::EditorState s;
  studio::ShellState shell;
  // An address that differs from the real context and has no run stored under it. It serves as a
  // lookup key and must not be read as a context.
  ImGuiContext* other = reinterpret_cast<ImGuiContext*>(&s);
  auto missing = step_view_run(s, app::WindowCalls{}, shell, other);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, "Prüflauf wurde nicht initialisiert.");

  // The test keeps its own share of the run, so it can change the state after the run has been
  // stored.
  auto run = std::make_shared<ViewRun>();
  run->state.mode = 8;
  run->state.passes_done = 1;
  run->state.folder = tmp.path;
  run->state.pass_start = run->state.record.ui_start = Clock::now();
  // Stands for the one pass that passes_done counts, so the failure record has a finished pass to
  // keep.
  run->state.record.passes.push_back(json::Object{{"fall", "Komplex-GPU-Gesamt"}});
  store_view_run_state(gui, run);
  pane(shell).failed = true;
  auto failed = step_view_run(s, app::WindowCalls{}, shell, gui);
  ASSERT_FALSE(failed);
  // The label comes from mode 8 and pass 1 and is put in front of the step's own message; the file
  // below must hold the same text.
  EXPECT_EQ(failed.error().text, "Komplex-GPU-Zoom · 3D-Aufbau fehlgeschlagen");
  // The lambda closes the file when it returns, and parsing then works on the text alone.
  auto file = json::read<json::Value>([&] {
    std::ifstream in(tmp.path / "Messung.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }());
  ASSERT_TRUE(file);
  const json::Object& o = *file->get<json::Object>();
  EXPECT_EQ(key(o, "stand"), "\"Fehler\"");
  EXPECT_EQ(key(o, "fehler"), "\"Komplex-GPU-Zoom · 3D-Aufbau fehlgeschlagen\"");
  EXPECT_EQ(o.at("durchlaeufe").get<json::Array>()->size(), 1u);  // the finished passes stay

  // The pane is still marked as failed, so a step that went ahead would report the error again.
  // Success shows that it returned early.
  run->state.done = true;  // a done run is no longer stepped
  EXPECT_TRUE(step_view_run(s, app::WindowCalls{}, shell, gui));
}

TEST(ViewRunImage, CapturesOfTheWindow) {
  TempFolder tmp;
  app::EditorState s;
  studio::ShellState shell;
  s.view.last_field_rect.rect = {100, 100, 1820, 1100};
  auto image = [](int w, int h, std::uint8_t grey) {
    // Fills all four bytes of a pixel with the same value, so two images differ just when their
    // grey or their size does.
    return plattform::bild::Image{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, grey)};
  };
  ViewRunState r;
  r.mode = 11;
  r.folder = tmp.path;

  auto wide = measure_window_image(r, s, shell, image(1920, 1080, 100), "Ruhe", 1.0f);
  ASSERT_FALSE(wide);
  EXPECT_EQ(wide.error().text,
            "Die Bilddatei hat 1920 × 1080 Pixel. Der Referenzlauf erfordert 1920 × 1200.");
  // Grey 250 is too close to white to count as model content, while the 100 used next does count.
  auto white = measure_window_image(r, s, shell, image(1920, 1200, 250), "Ruhe", 1.0f);
  ASSERT_FALSE(white);
  EXPECT_EQ(white.error().text, "Zu wenig Modellinhalt in Komplex-GPU-Gesamt-Ruhe.png");

  // The accepted picture at rest becomes the one that the picture in motion is compared with, so
  // it must come first.
  ASSERT_TRUE(measure_window_image(r, s, shell, image(1920, 1200, 100), "Ruhe", 1.0f));
  EXPECT_TRUE(fs::exists(tmp.path / "Komplex-GPU-Gesamt-Ruhe.png"));
  const json::Object& rest = *r.pass.at("Ruhe").get<json::Object>();
  EXPECT_EQ(key(rest, "datei"), "\"Komplex-GPU-Gesamt-Ruhe.png\"");
  EXPECT_EQ(key(rest, "bild_px"), "[1920,1200]");
  // Cut from the field 100, 100, 1820, 1100: 4 pixels off the left and right, 58 off the top and
  // 54 off the bottom.
  EXPECT_EQ(key(rest, "modellbereich_px"), "[104,158,1816,1046]");
  // The picture is one even grey, so all 1712 × 888 = 1,520,256 pixels of that area count.
  EXPECT_EQ(key(rest, "kontrastpunkte"), std::to_string(1712 * 888));
  auto unchanged = measure_window_image(r, s, shell, image(1920, 1200, 100), "Bewegung", 1.0f);
  ASSERT_FALSE(unchanged);
  EXPECT_EQ(unchanged.error().text, "Die Kamera hat das Fensterbild nicht geändert.");
  // Grey 90 against 100 is change enough, and the refusal before it has not replaced the picture
  // at rest.
  EXPECT_TRUE(measure_window_image(r, s, shell, image(1920, 1200, 90), "Bewegung", 1.0f));

  // A field 4 pixels wide has nothing left once 4 are taken off each side: the left edge lands at
  // 104 and the right at 100.
  s.view.last_field_rect.rect = {100, 100, 104, 1100};
  auto narrow = measure_window_image(r, s, shell, image(1920, 1200, 100), "Ruhe", 1.0f);
  ASSERT_FALSE(narrow);
  EXPECT_EQ(narrow.error().text, "Modellfenster zu klein oder außerhalb der Aufnahme");

  // The endurance run keeps the captures of its first two and last two passes; "--gpu-probe" any size.
  s.view.last_field_rect.rect = {100, 100, 1820, 1100};
  r.mode = 12;
  // Names count from one with three digits, so pass 0 is 001 and pass 118 is 119. Pass 5 lies in
  // the middle: it is measured like the others, but its file entry is null and no picture is
  // written.
  for (std::uint64_t p : {0u, 5u, 118u}) {
    r.passes_done = p;
    ASSERT_TRUE(measure_window_image(r, s, shell, image(1920, 1200, 100), "Ruhe", 1.0f));
    const std::string datei = key(*r.pass.at("Ruhe").get<json::Object>(), "datei");
    EXPECT_EQ(datei, p == 5 ? "null" : "\"Dauer-" + std::string(p == 0 ? "001" : "119") + "-Ruhe.png\"");
  }
  EXPECT_FALSE(fs::exists(tmp.path / "Dauer-006-Ruhe.png"));
  r.mode = 9;
  r.passes_done = 0;
  // The field still reaches to x 1820, past the 1280 pixels of this picture, and the measurement
  // has to cope with that as well as with the other size.
  EXPECT_TRUE(measure_window_image(r, s, shell, image(1280, 800, 100), "Ruhe", 1.0f));
}

}  // namespace
