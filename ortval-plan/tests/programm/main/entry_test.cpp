// The command line of the program as a child process: exact flags, near-misses, argument counts and
// exit codes; and the snapshot file's write path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "Grundlage/json/json.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/konto/auftrag/auftrag.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/fensterprobe/options.hpp"
#include "ortval-plan/src/programm/fensterprobe/wolkenprobe.hpp"
#include "ortval-plan/src/programm/laserscan/wolken/lauf/lauf.hpp"
#include "ortval-plan/src/programm/main/campus_test.hpp"
#include "ortval-plan/src/programm/main/entry.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/standin.hpp"

extern char** environ;

namespace {

namespace json = grundlage::json;

struct Outcome {
  int code = -1;
  std::string err, out;
};

std::string read_file(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), {});
}

// Runs the program without a display, so a window start fails fast with exit code 1; `env` adds to the
// child's few variables.
Outcome run(std::vector<std::string> args, std::vector<std::string> env_text = {}) {
  args.insert(args.begin(), ORTVAL_PLAN_PROGRAM);
  const ortval::test_files::TempFolder folder("ortval-entry");
  const auto err_file = (folder / "err").string(), out_file = (folder / "out").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int create = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), create, 0600);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), create, 0600);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  env_text.insert(env_text.begin(), {"PATH=/usr/bin:/bin", "HOME=/tmp"});
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  Outcome r;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  r.err = read_file(err_file);
  r.out = read_file(out_file);
  std::filesystem::remove(err_file);
  std::filesystem::remove(out_file);
  return r;
}

TEST(CommandLine, SnapshotModeNeedsExactlyTwoPathsAsFirstArgument) {
  for (auto args : {std::vector<std::string>{"--bp-snapshot", "plan.oplan"},
                    std::vector<std::string>{"--bp-snapshot", "a", "b", "c"},
                    std::vector<std::string>{"--bp-snapshot"}}) {
    Outcome r = run(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "Plan und Ausgabe erforderlich\n");
  }
  const ortval::test_files::TempFolder folder("ortval-snapshot");
  const auto out = folder / "snapshot.json";
  Outcome r = run({"--bp-snapshot", "/nonexistent/plan.oplan", out.string()});
  EXPECT_EQ(r.code, 2);
  EXPECT_FALSE(r.err.empty());
  EXPECT_FALSE(std::filesystem::exists(out));
  // After another argument the flag is not the snapshot mode: the window is tried, and without a
  // display it cannot start.
  r = run({"--cpu", "--bp-snapshot", "a", "b"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.starts_with("ORTVAL.plan: ")) << r.err;
}

namespace fs = std::filesystem;

fs::path program_tests() {
  return fs::path(ORTVAL_BASE_DIR) / "Test";
}

// Tests that count the packages the capture test adds to the shared "Test/KER-09" run one at a time, also
// when ctest runs them in separate processes.
class CapturePackagesLock {
 public:
  CapturePackagesLock() {
    fs::create_directories(program_tests() / "KER-09");
    fd_ = ::open((program_tests() / "KER-09" / ".Zaehlsperre").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~CapturePackagesLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  CapturePackagesLock(const CapturePackagesLock&) = delete;
  CapturePackagesLock& operator=(const CapturePackagesLock&) = delete;

 private:
  int fd_ = -1;
};

std::set<fs::path> entries_of(const fs::path& folder) {
  std::set<fs::path> out;
  std::error_code ec;
  if (fs::is_directory(folder, ec))
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path());
  return out;
}

std::vector<fs::path> added_since(const fs::path& folder, const std::set<fs::path>& before) {
  std::vector<fs::path> out;
  for (const fs::path& p : entries_of(folder))
    if (!before.contains(p)) out.push_back(p);
  return out;
}

TEST(CommandLine, SelfTestFlagsMatchWholeArgumentsInTableOrder) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* err_part;  // the flag named in the message; null: the window was tried
  };
  // The capture test runs to its end and prints nothing; its packages are removed afterwards.
  const CapturePackagesLock lock;
  const fs::path capture_packages = program_tests() / "KER-09";
  const auto before = entries_of(capture_packages);
  const Case cases[] = {
      {{"--kern-probe", "--aufnahme-test"}, 0, ""},
      {{"--aufnahme-test", "--kern-probe"}, 0, ""},
      {{"--cpu", "--aufnahme-test"}, 0, ""},
      {{"--messung=123"}, 2, ""},
      {{"--messung=+1000"}, 0, ""},  // the performance run on the smallest sample
      {{"--messung=abc", "--aufnahme-test"}, 0, ""},
      {{"--campus-test=Klein"}, 1, ""},  // keys are case-sensitive; the campus test prints nothing
      {{"--bp-library-test"}, 2, "Ziel"},
      {{"--fang-test2"}, 1, nullptr},
      {{"--Fang-test"}, 1, nullptr},
      {{"-fang-test"}, 1, nullptr},
      {{"--messung=abc"}, 1, nullptr},
      {{"--cpu", "--bp-library-test"}, 1, nullptr},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0];
    if (!c.err_part) {
      EXPECT_TRUE(r.err.starts_with("ORTVAL.plan: ")) << c.args[0] << ": " << r.err;
    } else if (*c.err_part) {
      EXPECT_NE(r.err.find(c.err_part), std::string::npos) << c.args[0] << ": " << r.err;
    } else {
      EXPECT_EQ(r.err, "") << c.args[0];
    }
  }
  EXPECT_EQ(added_since(capture_packages, before).size(), 4u) << "one package per capture test";
  for (const fs::path& p : added_since(capture_packages, before)) fs::remove_all(p);
}

// The shaft runs from the command line: each takes a new numbered folder below Test/CAD-09; the typed run
// ends with its step record, the model run without a local model with its sentence, written into its own
// folder and into Test/CAD-09.
TEST(CommandLine, ShaftRunsEndWithTheirStepRecordOrTheirSentence) {
  const std::filesystem::path folder = std::filesystem::path(ORTVAL_BASE_DIR) / "Test" / "CAD-09";
  auto run_in_new_folder = [&](const std::vector<std::string>& args, Outcome& r) {
    std::set<std::filesystem::path> before;
    if (std::filesystem::exists(folder))
      for (const auto& entry : std::filesystem::directory_iterator(folder)) before.insert(entry.path());
    r = run(args);
    std::vector<std::filesystem::path> added;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (!before.contains(entry.path()) && entry.is_directory()) added.push_back(entry.path());
    return added;
  };
  const auto read = read_file;

  Outcome r;
  auto added = run_in_new_folder({"--cpu", "--schacht-test"}, r);
  EXPECT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(added.size(), 1u);
  EXPECT_TRUE(added[0].filename().string().starts_with("0.9.9-Schacht-")) << added[0];
  EXPECT_TRUE(std::filesystem::exists(added[0] / "Schritte.json"));
  EXPECT_FALSE(std::filesystem::exists(added[0] / "Fehler.txt"));

  added = run_in_new_folder({"--schacht-ki-test"}, r);
  EXPECT_EQ(r.code, 1);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_TRUE(added[0].filename().string().starts_with("0.9.9-Lokal-")) << added[0];
  const std::string sentence = read(added[0] / "Fehler.txt");
  EXPECT_TRUE(sentence.starts_with("Lokales Modell fehlt.")) << sentence;
  EXPECT_EQ(read(folder / "Fehler.txt"), sentence);
  EXPECT_EQ(r.err, sentence + "\n");
  EXPECT_FALSE(std::filesystem::exists(added[0] / "Schritte.json"));
}

TEST(LaunchOptions, FirstFlagDecidesAndMeasuringWindowCarriesItsScale) {
  using ortval::fensterprobe::parse_launch_options;
  auto o = parse_launch_options({"p", "--gpu-probe", "--gpu-treffer", "--start-komplex", "--start-xxl"});
  EXPECT_EQ(o.gpu_run_mode, 9);
  EXPECT_EQ(o.start_path_probe, 1);
  EXPECT_FALSE(o.point_cloud_probe);
  o = parse_launch_options({"--gpu-treffer", "--fensterprobe=1440-150", "--wolken-test"});
  EXPECT_FALSE(o.gpu_run_mode);  // the program path is never a flag
  ASSERT_TRUE(o.window_probe);
  EXPECT_EQ(o.window_probe->width, 1440);
  EXPECT_EQ(o.window_probe->height, 900);
  EXPECT_EQ(o.window_probe->scale_percent, 150);
  EXPECT_TRUE(o.point_cloud_probe);
  EXPECT_FALSE(parse_launch_options({"p", "--gpu-Probe", "--wolken-test=1"}).gpu_run_mode);
}

TEST(LaunchOptions, MeasuringWindowTakesOnlyTheFourSizeKeysAndTheirTwoScales) {
  using ortval::fensterprobe::parse_launch_options;
  struct Row {
    std::vector<std::string> args;
    int width, height;  // 0: no tour
    std::optional<int> scale;
  };
  const Row rows[] = {
      {{"p", "--fensterprobe=720"}, 720, 640, std::nullopt},
      {{"p", "--fensterprobe=1024-100"}, 1024, 620, 100},
      {{"p", "--fensterprobe=1280"}, 1280, 720, std::nullopt},
      {{"p", "--fensterprobe=1440-150"}, 1440, 900, 150},
      {{"p", "--fensterprobe=1440-125"}, 0, 0, std::nullopt},
      {{"p", "--fensterprobe=800"}, 0, 0, std::nullopt},
      {{"p", "--fensterprobe=1440-"}, 0, 0, std::nullopt},
      // The first argument that parses counts.
      {{"p", "--fensterprobe=800", "--fensterprobe=1280-150", "--fensterprobe=720"}, 1280, 720, 150},
  };
  for (const Row& r : rows) {
    const auto o = parse_launch_options(r.args);
    SCOPED_TRACE(r.args.at(1));
    if (r.width == 0) {
      EXPECT_FALSE(o.window_probe);
      continue;
    }
    ASSERT_TRUE(o.window_probe);
    EXPECT_EQ(o.window_probe->width, r.width);
    EXPECT_EQ(o.window_probe->height, r.height);
    EXPECT_EQ(o.window_probe->scale_percent, r.scale);
  }
}

TEST(SnapshotFile, CreatesOnlyNewFilesAndNeverTouchesAnExistingOne) {
  auto dir = ortval::test_files::make_temp_folder("ortval-snap");
  auto file = dir / "auszug.json";
  ASSERT_TRUE(ortval::main::write_snapshot_file(file, "{\"alt\":1}"));
  auto again = ortval::main::write_snapshot_file(file, "{\"neu\":2}");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().text, std::strerror(EEXIST));
  std::ifstream f(file);
  std::string text((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(text, "{\"alt\":1}");
  EXPECT_FALSE(ortval::main::write_snapshot_file(dir / "fehlt" / "auszug.json", "{}"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  std::filesystem::remove_all(dir);
}

TEST(Start, RestoresTheWorkStateFolderAndOpensTheStartFileThroughTheStore) {
  namespace fs = std::filesystem;
  auto dir = ortval::test_files::make_temp_folder("ortval-start");
  fs::create_directories(dir / "Arbeit");
  std::ofstream(dir / "Arbeit" / "zuletzt.json") << "\"/tmp/Haus.oplan\"";
  std::ofstream(dir / "Arbeit" / "Navigation.json") << "\"Symbole\"";
  ortval::studio::ShellState shell;
  auto s = ortval::studio::new_editor_state(nullptr);
  ortval::main::restore_work_state(*s, shell, dir / "Arbeit");
  EXPECT_FALSE(s->session.work_state_problem);
  EXPECT_TRUE(s->session.work_state_store);
  EXPECT_EQ(s->session.last_project_path, "/tmp/Haus.oplan");
  EXPECT_EQ(s->view.navigation_mode, "Symbole");
  EXPECT_EQ(shell.work_state_folder, dir / "Arbeit") << "where the CAD views are kept";
  std::ofstream(dir / "Datei") << "x";
  auto t = ortval::studio::new_editor_state(nullptr);
  ortval::main::restore_work_state(*t, shell, dir / "Datei" / "Arbeit");
  ASSERT_TRUE(t->session.work_state_problem);
  EXPECT_EQ(*t->session.work_state_problem,
            "Automatische Sicherung nicht verfügbar. Ein Teil des Pfades ist kein Ordner. (Not a directory)");
  EXPECT_FALSE(t->session.work_state_store);
  // A folder the store refuses gives nothing else either, not even its readable last project.
  fs::create_directory_symlink(dir / "Arbeit", dir / "Verweis");
  auto v = ortval::studio::new_editor_state(nullptr);
  ortval::main::restore_work_state(*v, shell, dir / "Verweis");
  ASSERT_TRUE(v->session.work_state_problem);
  EXPECT_FALSE(v->session.last_project_path);
  EXPECT_FALSE(v->session.work_state_store);

  auto h = ortval::fixtures::house_of(2);
  h.model.meta.uid = "ORTVAL-TEST-START";
  auto plan = (dir / "Start.oplan").string();
  ASSERT_TRUE(
      ortval::modellkern::speicher::save_without_loaded_store(plan, h.working, h.model, std::nullopt));
  ortval::fensterprobe::set_process_arguments({"ortval-plan", plan});
  auto u = ortval::studio::new_editor_state(nullptr);
  ortval::studio::Shell shell_u;
  ASSERT_TRUE(ortval::main::prepare_start(*u, shell_u));
  ASSERT_TRUE(u->document.current_file);
  EXPECT_EQ(u->document.current_file->path, plan);
  EXPECT_EQ(u->document.project_title, "Start");
  EXPECT_TRUE(ortval::gebaeude::same_items(u->document.items, h.working));
  EXPECT_EQ(u->project_view.status_notice->text, "Projekt geöffnet · Dateirevision 1");
  EXPECT_TRUE(u->session.work_state_store);
  EXPECT_EQ(u->session.last_project_path, plan);
  u.reset();
  fs::remove_all(dir);
}

// The stair scenarios start on the example house with its stair and the stair step open on storey 0, the
// example being the unchanged baseline.
TEST(Start, StairScenariosStartOnTheExampleStair) {
  for (const char* flag : {"--treppe", "--treppe-ki"}) {
    ortval::fensterprobe::set_process_arguments({"ortval-plan", flag});
    auto s = ortval::studio::new_editor_state(nullptr);
    ortval::studio::Shell shell_s;
    ASSERT_TRUE(ortval::main::prepare_start(*s, shell_s));
    ASSERT_TRUE(s->document.model.house) << flag;
    ASSERT_EQ(s->document.model.house->stairs.size(), 1u) << flag;
    EXPECT_EQ(std::size_t(s->document.model.house->stairs[0].rises), 18u) << flag;
    EXPECT_TRUE(s->project_view.stair_design) << flag;
    EXPECT_FALSE(s->document.changed_mark) << flag;
    EXPECT_TRUE(s->document.history.undo.empty()) << flag;
  }
  // The first scenario in the table's order wins: the example house comes before the output order.
  ortval::fensterprobe::set_process_arguments({"ortval-plan", "--europa-ki", "--haus"});
  auto s = ortval::studio::new_editor_state(nullptr);
  ortval::studio::Shell shell_s;
  ASSERT_TRUE(ortval::main::prepare_start(*s, shell_s));
  EXPECT_FALSE(s->view.views.plan_output_view);
  EXPECT_FALSE(s->project_view.stair_design);
}

// A plain start shows the example house with its stair on the plan, the room book filled, window 21 in the
// inspector, and nothing that counts as a change.
TEST(Start, PlainStartShowsTheExampleHouseWithItsStairAndRoomBook) {
  ortval::fensterprobe::set_process_arguments({"ortval-plan"});
  auto s = ortval::studio::new_editor_state(nullptr);
  ortval::studio::Shell shell_s;
  ASSERT_TRUE(ortval::main::prepare_start(*s, shell_s));
  ASSERT_TRUE(s->document.model.house);
  ASSERT_EQ(s->document.model.house->stairs.size(), 1u);
  EXPECT_FALSE(s->document.model.rooms.records.empty());
  EXPECT_FALSE(s->document.model.tech.nodes.empty());
  EXPECT_FALSE(s->view.views.stair_design_view);
  EXPECT_FALSE(s->view.three_d_mode);
  EXPECT_EQ(s->project_view.inspected.id, std::optional<std::uint32_t>(21));
  EXPECT_TRUE(s->view.fit_pending);
  EXPECT_FALSE(ortval::app::has_unsaved_changes(s->document));
  EXPECT_TRUE(s->document.history.undo.empty());
}

// The window detail runs start on the new editor's sample plan with window 18 selected and its detail
// editor open on the sill junction.
TEST(Start, WindowDetailRunsStartOnWindow18sSill) {
  for (const char* flag : {"--studio", "--parallel"}) {
    ortval::fensterprobe::set_process_arguments({"ortval-plan", flag});
    auto s = ortval::studio::new_editor_state(nullptr);
    ortval::studio::Shell shell_s;
    ASSERT_TRUE(ortval::main::prepare_start(*s, shell_s));
    EXPECT_EQ(s->project_view.selection.item, std::optional<std::uint32_t>(18)) << flag;
    EXPECT_TRUE(s->project_view.detail_focus.open) << flag;
    EXPECT_EQ(s->project_view.detail_focus.id, std::optional<std::uint32_t>(18)) << flag;
    EXPECT_EQ(s->project_view.detail_focus.junction, 0) << flag;
    EXPECT_EQ(s->document.items.size() + 1, 37u) << flag;  // the scenario's line makes 37
  }
}

// "--konto" opens the account window with the local accounts being read on their own thread; accounts
// already read are not read a second time.
TEST(Start, AccountWindowReadsTheLocalAccountsOnce) {
  char pattern[] = "/tmp/ortval-konto-XXXXXX";
  const fs::path data = ::mkdtemp(pattern);
  const char* kept = std::getenv("XDG_DATA_HOME");
  const std::optional<std::string> before = kept ? std::optional<std::string>(kept) : std::nullopt;
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  ortval::fensterprobe::set_process_arguments({"ortval-plan", "--konto"});
  {
    auto s = ortval::studio::new_editor_state(nullptr);
    ortval::studio::Shell shell_s;
    ASSERT_TRUE(ortval::main::prepare_start(*s, shell_s));
    EXPECT_TRUE(s->session.account_window_open);
    const auto& account = shell_s.window->held.account;
    ASSERT_TRUE(account);
    ASSERT_TRUE(account->task);
    EXPECT_EQ(account->task->progress, "Lokale Konten werden gelesen …");

    auto t = ortval::studio::new_editor_state(nullptr);
    ortval::studio::Shell shell_t;
    auto& loaded = shell_t.window->held.account;
    loaded = std::make_unique<ortval::konto::AccountState>();
    loaded->accounts_loaded = true;
    ASSERT_TRUE(ortval::main::prepare_start(*t, shell_t));
    EXPECT_TRUE(t->session.account_window_open);
    EXPECT_FALSE(loaded->task);
  }
  if (before)
    ::setenv("XDG_DATA_HOME", before->c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  // The first state's reading thread may still be writing into the folder; it is gone once that ends.
  std::error_code ec;
  for (int tries = 0; tries < 100 && fs::exists(data, ec); ++tries) {
    fs::remove_all(data, ec);
    if (ec) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The rotation pictures read their park from the campus folder; a missing, broken or other project there
// keeps the window shut with its reason and leaves the state as it was.
TEST(Start, RotationParkFileThatCannotBeShownIsRefused) {
  namespace fs = std::filesystem;
  const fs::path base = fs::path(::testing::TempDir()) / "ortval-drehbilder";
  fs::remove_all(base);
  fs::create_directories(base / "Test" / "Campus");
  auto small = ortval::fixtures::house_of(1);
  small.model.meta.uid = "ORTVAL-TEST-KLEIN";
  const std::string small_project = *ortval::dateien::encode_project_file(small.working, small.model);
  struct Case {
    const char* name;
    std::optional<std::string> content;  // none: no file
    std::string error_start;
  } cases[] = {
      {"no file", std::nullopt, "XXL-Projekt · " + ortval::main::rotation_park_file(base).string() + " · "},
      {"no project", "{\"kein\": \"Projekt\"}", "XXL-Inhalt · "},
      {"another project",
       small_project,
       "XXL-Inhalt · " + std::to_string(small.working.size()) + " statt 13488 Elemente"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(ortval::main::rotation_park_file(base));
    if (c.content) std::ofstream(ortval::main::rotation_park_file(base), std::ios::binary) << *c.content;
    auto s = ortval::studio::new_editor_state(nullptr);
    const std::string title = s->document.project_title;
    const std::size_t items = s->document.items.size();
    auto installed = ortval::main::install_rotation_park(*s, base);
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error().text.substr(0, c.error_start.size()), c.error_start)
        << installed.error().text;
    EXPECT_EQ(s->document.project_title, title);
    EXPECT_EQ(s->document.items.size(), items);
    EXPECT_FALSE(s->view.three_d_mode);
  }
  fs::remove_all(base);
}

// The rotation pictures start on the XXL office park the build wrote into the campus folder, in its 3D view,
// not on the default plan or the start dialog; the campus pictures' flag beside it yields, as the daily check
// runs the rotation pictures then.
TEST(Start, RotationPicturesStartOnTheLargeOfficePark) {
  ASSERT_TRUE(std::filesystem::is_regular_file(ortval::main::rotation_park_file(ORTVAL_BASE_DIR)));
  ortval::fensterprobe::set_process_arguments({"ortval-plan", "--alltag", "--campus-bilder", "--drehbilder"});
  auto s = ortval::studio::new_editor_state(nullptr);
  ortval::studio::Shell shell_s;
  s->view.view3d.storey_spacing_m = 3;
  s->view.view3d.show_roof = false;
  ASSERT_TRUE(ortval::main::prepare_start(*s, shell_s));
  EXPECT_EQ(s->document.project_title, "Büropark XXL");
  EXPECT_EQ(s->document.items.size(), ortval::main::rotation_park_items);
  EXPECT_EQ(s->document.items.size(), (14u * 80 + 4) * 12);
  ASSERT_TRUE(s->document.model.house);
  EXPECT_EQ(s->document.model.house->levels.size(), 8u);
  EXPECT_TRUE(s->view.three_d_mode);
  EXPECT_EQ(s->view.view3d.storey_spacing_m, 0.0f);
  EXPECT_TRUE(s->view.view3d.show_roof);
  EXPECT_FALSE(s->project_view.status_notice);
  EXPECT_FALSE(s->session.start_dialog.open);
  EXPECT_FALSE(s->document.current_file);
}

// The transform self-test carries the profile shaping run: its record under "profil" in "Schritte.json".
TEST(CommandLine, TransformSelfTestFilesTheShapingRecord) {
  namespace fs = std::filesystem;
  const fs::path tests = fs::path(ORTVAL_BASE_DIR) / "Test" / "CAD-07";
  std::set<fs::path> before;
  if (fs::exists(tests))
    for (const auto& e : fs::directory_iterator(tests)) before.insert(e.path());
  const Outcome o = run({"--umformen-test"});
  ASSERT_EQ(o.code, 0) << o.err;
  // The same run started by another test job at the same time claims a folder beside this one: of the new
  // folders, a finished one (its record written last) is looked at, never one whose run is still going.
  std::optional<fs::path> made;
  for (const auto& e : fs::directory_iterator(tests))
    if (!before.contains(e.path()) && e.path().filename().string().starts_with("0.9.9-Anbau-") &&
        fs::exists(e.path() / "Schritte.json"))
      made = e.path();
  ASSERT_TRUE(made);
  std::ifstream in(*made / "Schritte.json");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  auto record = grundlage::json::parse_value(text);
  ASSERT_TRUE(record) << text.substr(0, 200);
  const auto* steps = record->get<grundlage::json::Object>();
  ASSERT_TRUE(steps);
  EXPECT_TRUE(steps->contains("revision")) << "the transform run's own record stays";
  const auto shaping = steps->find("profil");
  ASSERT_NE(shaping, steps->end());
  const auto* profile = shaping->second.get<grundlage::json::Object>();
  ASSERT_TRUE(profile);
  for (const char* key : {"gerundet", "geteilt", "kontur", "vergleich", "vorher"})
    EXPECT_TRUE(profile->contains(key)) << key;
  EXPECT_TRUE(fs::exists(*made / "Kontur.svg"));
  fs::remove_all(*made);
}

fs::path fresh_folder(const char* name) {
  std::string pattern = (fs::temp_directory_path() / (std::string("ortval-") + name + "-XXXXXX")).string();
  return ::mkdtemp(pattern.data());
}

// The study program's test data: two saves of the example house with the library wall on every wall, the
// copy of the first, and a snapshot after each; the same target a second time is refused untouched.
TEST(SelfTestRuns, BuildingPhysicsLibraryTestWritesTwoRevisionsAndTheirSnapshots) {
  const fs::path dir = fresh_folder("bp");
  const fs::path target = dir / "Ziel";
  Outcome r = run({"--bp-library-test", target.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::set<std::string> names;
  for (const fs::path& p : entries_of(target)) names.insert(p.filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"A.oplan", "Haus.oplan", "R1.bp-plan.json", "R2.bp-plan.json"}));

  auto last = ortval::modellkern::speicher::load_project_file((target / "Haus.oplan").string());
  ASSERT_TRUE(last) << last.error().text;
  EXPECT_EQ(last->revision.number, 2u);
  auto first = ortval::modellkern::speicher::load_project_file((target / "A.oplan").string());
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(first->revision.number, 1u);
  ASSERT_FALSE(last->model.walls.empty());
  std::size_t walls = 0;
  for (const auto& item : last->items) walls += item.kind == ortval::gebaeude::Kind::wall;
  EXPECT_EQ(last->model.walls.size(), walls) << "every wall of the active storey carries the library wall";
  for (const auto& [id, spec] : last->model.walls) {
    ASSERT_TRUE(spec.catalogue) << id;
    EXPECT_EQ(spec.catalogue->wall.revision, 2u);
    EXPECT_EQ(spec.catalogue->materials[1].lambda, 0.048);
  }
  EXPECT_EQ(first->model.walls.begin()->second.catalogue->wall.revision, 1u);
  EXPECT_FALSE(last->model.analysis.model_hash.empty()) << "the analysis record was renewed";
  EXPECT_FALSE(last->model.rooms.records.empty()) << "the rooms were named";

  const std::string r1 = read_file(target / "R1.bp-plan.json"), r2 = read_file(target / "R2.bp-plan.json");
  ASSERT_TRUE(grundlage::json::parse_value(r1)) << r1.substr(0, 200);
  ASSERT_TRUE(grundlage::json::parse_value(r2)) << r2.substr(0, 200);
  EXPECT_NE(r1, r2);

  const std::string before = read_file(target / "Haus.oplan");
  r = run({"--bp-library-test", target.string()});
  EXPECT_EQ(r.code, 2);
  EXPECT_FALSE(r.err.empty());
  EXPECT_EQ(read_file(target / "Haus.oplan"), before);
  EXPECT_EQ(entries_of(target).size(), 4u);
  r = run({"--bp-library-test", (dir / "fehlt" / "Ziel").string()});
  EXPECT_EQ(r.code, 2) << "no parents are made";
  EXPECT_FALSE(fs::exists(dir / "fehlt"));
  fs::remove_all(dir);
}

// The sample house: a new package with "Messungen.csv" and the saved plan, whose path is the one line on
// standard output; the output package beside it. Earlier in the table than the dictation test.
TEST(SelfTestRuns, SampleHouseTestSavesAndReopensThePlanItPrints) {
  const fs::path folder = program_tests() / "Wohnhaus";
  const auto before = entries_of(folder);
  const Outcome r = run({"--diktat-test", "--wohnhaus-test"});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
  const fs::path plan = r.out.substr(0, r.out.size() - 1);
  EXPECT_EQ(plan.filename(), "Wohnhaus.oplan");
  EXPECT_EQ(plan.parent_path().parent_path(), folder);
  EXPECT_TRUE(plan.parent_path().filename().string().starts_with("0.9.9")) << plan;
  auto loaded = ortval::modellkern::speicher::load_project_file(plan.string());
  ASSERT_TRUE(loaded) << loaded.error().text;
  EXPECT_EQ(loaded->revision.number, 1u);
  EXPECT_FALSE(read_file(plan.parent_path() / "Messungen.csv").empty());
  const auto added = added_since(folder, before);
  EXPECT_EQ(added.size(), 2u) << "the measurement package and the output package";
  for (const fs::path& p : added) fs::remove_all(p);
}

// The capture test publishes its note package and runs its checks there on the reference captures the
// build writes below the base folder, the pictures decoded by the photo series' decoder.
TEST(SelfTestRuns, CaptureTestRunsOnTheReferenceCaptures) {
  const CapturePackagesLock lock;
  const fs::path folder = program_tests() / "KER-09";
  const auto before = entries_of(folder);
  const Outcome r = run({"--aufnahme-test"});
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<fs::path> packages;
  for (const fs::path& p : added_since(folder, before))
    if (fs::is_directory(p)) packages.push_back(p);
  ASSERT_EQ(packages.size(), 1u);
  EXPECT_TRUE(packages[0].filename().string().starts_with("0.9.9")) << packages[0];
  EXPECT_EQ(read_file(packages[0] / "Hinweis.txt"), "Synthetischer Raum und synthetisches Wohnhaus");
  const std::string result = read_file(packages[0] / "Ergebnis.json");
  EXPECT_NE(result.find("\"wiederherstellen\""), std::string::npos) << result;
  EXPECT_EQ(result.find('\n'), std::string::npos) << "compact JSON";
  EXPECT_NE(result.find("640"), std::string::npos) << result;
  fs::remove_all(packages[0]);
}

// The campus test keeps its last failure in "Letzter-Fehler.txt" and prints nothing; a campus folder that
// cannot be made is exit code 2 alone.
TEST(SelfTestRuns, CampusTestKeepsItsLastFailureAndPrintsNothing) {
  const fs::path failure = program_tests() / "Campus" / "Letzter-Fehler.txt";
  struct Case {
    const char* value;
    int code;
    const char* text;  // the failure file's content; null: the system's text, not checked
  };
  const Case cases[] = {
      {"Klein", 1, "Modellgröße unbekannt"},
      {"", 1, "Modellgröße unbekannt"},
      {"klein", 0, nullptr},
  };
  for (const Case& c : cases) {
    fs::remove(failure);
    const Outcome r = run({std::string("--campus-test=") + c.value});
    EXPECT_EQ(r.code, c.code) << c.value << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.value;
    EXPECT_EQ(fs::exists(failure), c.code != 0) << c.value;
    if (c.text) {
      EXPECT_EQ(read_file(failure), c.text) << c.value;
    }
  }
  EXPECT_TRUE(fs::exists(program_tests() / "Campus" / "klein.json"));

  const fs::path blocked = fresh_folder("campus");
  fs::create_directories(blocked / "Test");
  std::ofstream(blocked / "Test" / "Campus") << "x";
  EXPECT_EQ(ortval::main::run_campus_test("klein", blocked), 2);
  EXPECT_EQ(ortval::main::expected_park_elements({12, 2, 2}), 688u);
  fs::remove_all(blocked);
}

// The rotation images against the kept checksums of the three park sizes: every size drawn, its result
// file agreeing with the reference, both pictures kept. A tampered checksum of "gross" fails there with the
// comparison's text, "klein" keeps its images and "xxl" is not tried.
TEST(SelfTestRuns, CampusRotationImagesMatchTheKeptChecksums) {
  const fs::path rotation = program_tests() / "Campus" / "Drehen";
  const auto reference = json::read<json::Value>(read_file(rotation / "referenz.json"));
  ASSERT_TRUE(reference) << "referenz.json";
  const json::Array& kept = *reference->get<json::Array>();
  ASSERT_EQ(kept.size(), 3u);
  const std::pair<const char*, std::uint64_t> sizes[] = {
      {"klein", 688}, {"gross", 12 * 8 * 564}, {"xxl", 12 * 8 * 1124}};
  for (const auto& [key, count] : sizes) fs::remove(rotation / (std::string(key) + ".json"));

  const Outcome r = run({"--campus-test=drehen"});
  EXPECT_EQ(r.code, 0) << read_file(program_tests() / "Campus" / "Letzter-Fehler.txt");
  EXPECT_EQ(r.err, "");
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string key = sizes[k].first;
    const auto result = json::read<json::Value>(read_file(rotation / (key + ".json")));
    ASSERT_TRUE(result) << key;
    const json::Object& o = *result->get<json::Object>();
    EXPECT_EQ(o.at("vergleich_ohne_dachkorrektur"), json::Value(true)) << key;
    EXPECT_EQ(o.at("crc32_mit_alten_symbolen"), kept[k].get<json::Object>()->at("crc32")) << key;
    EXPECT_EQ(o.at("gesamt"), json::Value(sizes[k].second)) << key;
    for (const char* picture : {"-bewegung.png", "-detail.png"})
      EXPECT_TRUE(fs::exists(rotation / (key + picture))) << key;
  }

  const fs::path base = fresh_folder("drehen");
  const fs::path copy = base / "Test" / "Campus" / "Drehen";
  fs::create_directories(copy);
  json::Array tampered = kept;
  json::Array& crc = *tampered[1].get<json::Object>()->at("crc32").get<json::Array>();
  crc[4] = json::Value(std::string(*crc[4].get<std::string>() == "00000000" ? "00000001" : "00000000"));
  std::ofstream(copy / "referenz.json") << json::write_pretty(json::Value(tampered));
  EXPECT_EQ(ortval::main::run_campus_test("drehen", base), 1);
  EXPECT_EQ(read_file(base / "Test" / "Campus" / "Letzter-Fehler.txt"),
            "Detailvergleich gross fehlgeschlagen");
  for (const char* file : {"klein.json", "klein-bewegung.png", "klein-detail.png", "gross.json"})
    EXPECT_TRUE(fs::exists(copy / file)) << file;
  EXPECT_FALSE(fs::exists(copy / "xxl.json"));
  const auto failed = json::read<json::Value>(read_file(copy / "gross.json"));
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->get<json::Object>()->at("vergleich_ohne_dachkorrektur"), json::Value(false));
  fs::remove_all(base);
}

// The point-cloud probe's start: without the 3D view's GPU state it ends with "GPU fehlt."; with it the run
// takes the first free folder, "0.9.9-01" beside an existing "0.9.9", and is stored for the context; with
// every name taken it ends with "Prüfordner belegt.". Each end is exit code 2 with the text in Fehler.txt.
TEST(PointCloudProbe, StartTakesTheFirstFreeFolderOrEndsWithItsText) {
  const fs::path base = fresh_folder("wolke");
  const fs::path tests = base / "Test" / "GPU-06";
  {
    plattform::testing::HeadlessWindow window({1440, 900});
    ImGuiContext* gui = window.context();
    const plattform::fenster::CreationContext context{gui, std::nullopt};
    EXPECT_EXIT(ortval::fensterprobe::start_point_cloud_probe(context, base),
                ::testing::ExitedWithCode(2),
                "GPU fehlt.");
    EXPECT_EQ(read_file(tests / "Fehler.txt"), "GPU fehlt.");

    ortval::gpu::store_shared_gpu_state(
        gui, ortval::raum::SharedGpuState{ortval::raum::gpu::default_max_buffer_size, false, true});
    fs::create_directories(tests / "0.9.9");
    ortval::fensterprobe::start_point_cloud_probe(context, base);
    auto run = ortval::laserscan::cloud_gpu_run_state(gui);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->state.folder, tests / "0.9.9-01");
    EXPECT_TRUE(fs::is_directory(tests / "0.9.9-01"));
  }

  for (int n = 2; n <= 999; ++n) {
    char name[24];
    std::snprintf(name, sizeof name, "0.9.9-%02d", n);
    fs::create_directory(tests / name);
  }
  plattform::testing::HeadlessWindow fresh({1440, 900});
  ImGuiContext* second = fresh.context();
  ortval::gpu::store_shared_gpu_state(
      second, ortval::raum::SharedGpuState{ortval::raum::gpu::default_max_buffer_size, false, true});
  EXPECT_EXIT(ortval::fensterprobe::start_point_cloud_probe({second, std::nullopt}, base),
              ::testing::ExitedWithCode(2),
              "Prüfordner belegt.");
  EXPECT_EQ(read_file(tests / "Fehler.txt"), "Prüfordner belegt.");
  fs::remove_all(base);
}

// The wall-type test in a new run folder of Test/KER-05: its plan, IFC files, drawings, layer lists and the
// comparison list of the five core constructions in table order.
TEST(SelfTestRuns, WallTypeTestFilesItsComparisonList) {
  const fs::path folder = program_tests() / "KER-05";
  const auto before = entries_of(folder);
  const Outcome r = run({"--fang-test", "--wandtyp-test"});  // the earlier table entry wins
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<fs::path> runs;
  for (const fs::path& p : added_since(folder, before))
    if (fs::is_directory(p)) runs.push_back(p);
  ASSERT_EQ(runs.size(), 1u);
  const fs::path run_folder = runs[0];
  EXPECT_TRUE(run_folder.filename().string().starts_with("0.9.9")) << run_folder;
  for (const char* name : {"Wandtypen.oplan",
                           "Vorher.ifc",
                           "Ausnahmen.ifc",
                           "MASONRY.ifc",
                           "CLT.ifc",
                           "Detail-121.svg",
                           "Detail-125.svg",
                           "Schnitt.svg",
                           "Schichten-DE.csv",
                           "Schichten-FR.csv"})
    EXPECT_FALSE(read_file(run_folder / name).empty()) << name;
  auto list = grundlage::json::parse_value(read_file(run_folder / "Vergleich.json"));
  ASSERT_TRUE(list);
  const auto* records = list->get<grundlage::json::Array>();
  ASSERT_TRUE(records);
  std::vector<std::string> codes;
  for (const auto& record : *records)
    codes.push_back(*record.get<grundlage::json::Object>()->at("code").get<std::string>());
  EXPECT_EQ(codes,
            (std::vector<std::string>{
                "MASONRY", "REINFORCED_CONCRETE", "CLT", "STEEL_STUD_WALL", "TIMBER_CONCRETE_COMPOSITE"}));
  fs::remove_all(run_folder);
}

// The journal self-test in its prepared test folder: a new run folder named in "Letzter-Test.txt", the plan
// at revision 5, and both office-park runs in "Schritte.json" (the large one keeping all its 12 steps).
TEST(SelfTestRuns, JournalTestRecordsBothOfficeParkRuns) {
  const fs::path folder = program_tests() / "KER-07";
  fs::create_directories(folder);
  const auto before = entries_of(folder);
  const Outcome r = run({"--journal-test"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<fs::path> runs;
  for (const fs::path& p : added_since(folder, before))
    if (fs::is_directory(p)) runs.push_back(p);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(read_file(folder / "Letzter-Test.txt"), runs[0].filename().string());
  auto plan = ortval::modellkern::speicher::load_project_file((runs[0] / "Zwei-Geschosse.oplan").string());
  ASSERT_TRUE(plan) << plan.error().text;
  EXPECT_EQ(plan->revision.number, 5u);
  auto steps = grundlage::json::parse_value(read_file(runs[0] / "Schritte.json"));
  ASSERT_TRUE(steps);
  const auto& parks = *steps->get<grundlage::json::Object>()->at("buero").get<grundlage::json::Array>();
  ASSERT_EQ(parks.size(), 2u);
  const auto& large = *parks[1].get<grundlage::json::Object>();
  EXPECT_EQ(large.at("objekte"), grundlage::json::Value(std::uint64_t(500000)));
  EXPECT_EQ(large.at("gehalten"), grundlage::json::Value(std::uint64_t(12)));
  EXPECT_EQ(large.at("werte"), grundlage::json::Value(std::uint64_t(24)));
  fs::remove_all(runs[0]);
}

// The assistant order probe through the program against the model-server stand-in: both orders pass, the
// progress on standard output; a wrong second answer is its text on the error stream and exit code 1.
TEST(SelfTestRuns, AssistantOrderProbeRunsAgainstTheStandIn) {
  const char* window =
      R"({"ops":[{"op":"add","item":{"id":0,"kind":"window","a":{"x":3,"y":2},"b":{"x":5,"y":2},)"
      R"("thick":0.24,"height":1.5,"sill":0.9,"host":1}}]})";
  const std::vector<std::string> vars = {
      "ORTVAL_LLAMA_SERVER", "ORTVAL_GGUF", "STANDIN_UNHEALTHY", "STANDIN_LOG", "STANDIN_ANSWERS"};
  auto env = [&] {
    std::vector<std::string> out;
    for (const std::string& v : vars) out.push_back(v + "=" + std::getenv(v.c_str()));
    return out;
  };
  {
    ortval::fixtures::StandIn standin("entry-ki");
    standin.answer({window, R"({"ops":[{"op":"move","id":1,"dx":0.4,"dy":0}]})"});
    const Outcome r = run({"--ki-test"}, env());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Mitgeführte Öffnung OK nach "), std::string::npos) << r.out;
    EXPECT_EQ(standin.requests().size(), 2u);
  }
  {
    ortval::fixtures::StandIn standin("entry-ki-falsch");
    standin.answer(
        {window, R"({"ops":[{"op":"move","id":1,"dx":0.4,"dy":0},{"op":"move","id":2,"dx":0.4,"dy":0}]})"});
    const Outcome r = run({"--ki-test"}, env());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Bewegung falsch\n");
  }
}

// A fresh build has no test folder yet: the earthworks run makes "Test/BIM-08" itself and files its run.
TEST(SelfTestRuns, EarthworksTestMakesItsTestFolderOnAFreshBuild) {
  const fs::path folder = program_tests() / "BIM-08";
  fs::remove_all(folder);
  const Outcome r = run({"--gelaende-test"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(read_file(folder / "Letzter.txt"), "0.9.9-Keil-01");
  EXPECT_TRUE(fs::exists(folder / "0.9.9-Keil-01" / "Baugrund.oplan"));
  fs::remove_all(folder);
}

}  // namespace
