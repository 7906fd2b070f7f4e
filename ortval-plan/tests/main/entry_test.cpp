// The command line of the program as a child process: exact flags, near-misses, argument counts and
// exit codes; and the snapshot file's write path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <fstream>
#include <sstream>

#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/fensterprobe/options.hpp"
#include "ortval-plan/src/main/entry.hpp"
#include "ortval-plan/src/modellkern_speicher_projekt/project_store.hpp"
#include "ortval-plan/src/studio/editor_state.hpp"
#include "ortval-plan/src/studio/schale.hpp"
#include "ortval-plan/tests/support/houses.hpp"

extern char** environ;

namespace {

struct Outcome {
  int code = -1;
  std::string err;
};

// Runs the program without a display, so a window start fails fast with exit code 1.
Outcome run(std::vector<std::string> args) {
  args.insert(args.begin(), ORTVAL_PLAN_PROGRAM);
  auto err_file =
      std::filesystem::temp_directory_path() / ("ortval-entry-" + std::to_string(::getpid()) + ".txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = {"PATH=/usr/bin:/bin", "HOME=/tmp"};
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
  std::ifstream f(err_file);
  std::stringstream ss;
  ss << f.rdbuf();
  r.err = ss.str();
  std::filesystem::remove(err_file);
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
  auto out =
      std::filesystem::temp_directory_path() / ("ortval-snapshot-" + std::to_string(::getpid()) + ".json");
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

TEST(CommandLine, SelfTestFlagsMatchWholeArgumentsInTableOrder) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* err_part;  // the flag named in the message; null: the window was tried
  };
  const Case cases[] = {
      {{"--kern-probe", "--aufnahme-test"}, 1, "--aufnahme-test"},
      {{"--aufnahme-test", "--kern-probe"}, 1, "--aufnahme-test"},
      {{"--cpu", "--aufnahme-test"}, 1, "--aufnahme-test"},
      {{"--aufnahme-test"}, 1, "--aufnahme-test"},
      {{"--messung=123"}, 2, ""},
      {{"--messung=+1000"}, 0, ""},  // the performance run on the smallest sample
      {{"--messung=abc", "--aufnahme-test"}, 1, "--aufnahme-test"},
      {{"--wohnhaus-test", "--diktat-test"}, 1, "--wohnhaus-test"},
      {{"--campus-test=drehen"}, 1, "--campus-test=drehen"},
      {{"--campus-test="}, 2, "Modellgröße unbekannt"},
      {{"--bp-library-test"}, 2, "--bp-library-test"},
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
  auto read = [](const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
  };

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

TEST(SnapshotFile, CreatesOnlyNewFilesAndNeverTouchesAnExistingOne) {
  auto dir = std::filesystem::temp_directory_path() / ("ortval-snap-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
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
  auto dir = fs::temp_directory_path() / ("ortval-start-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Arbeit");
  std::ofstream(dir / "Arbeit" / "zuletzt.json") << "\"/tmp/Haus.oplan\"";
  std::ofstream(dir / "Arbeit" / "Navigation.json") << "\"Symbole\"";
  auto s = ortval::studio::new_editor_state(nullptr);
  ortval::main::restore_work_state(*s, dir / "Arbeit");
  EXPECT_FALSE(s->work_state_problem);
  EXPECT_TRUE(s->work_state_store);
  EXPECT_EQ(s->last_project_path, "/tmp/Haus.oplan");
  EXPECT_EQ(s->navigation_mode, "Symbole");
  EXPECT_EQ(ortval::studio::shell_state(*s).work_state_folder, dir / "Arbeit") << "where the CAD views are kept";
  std::ofstream(dir / "Datei") << "x";
  auto t = ortval::studio::new_editor_state(nullptr);
  ortval::main::restore_work_state(*t, dir / "Datei" / "Arbeit");
  ASSERT_TRUE(t->work_state_problem);
  EXPECT_TRUE(t->work_state_problem->starts_with("Automatische Sicherung nicht verfügbar. "));
  EXPECT_FALSE(t->work_state_store);

  auto h = ortval::fixtures::house_of(2);
  h.model.meta.uid = "ORTVAL-TEST-START";
  auto plan = (dir / "Start.oplan").string();
  ASSERT_TRUE(
      ortval::modellkern::speicher::save_without_loaded_store(plan, h.working, h.model, std::nullopt));
  ortval::fensterprobe::set_process_arguments({"ortval-plan", plan});
  auto u = ortval::studio::new_editor_state(nullptr);
  ortval::main::prepare_start(*u);
  ASSERT_TRUE(u->current_file);
  EXPECT_EQ(u->current_file->path, plan);
  EXPECT_EQ(u->project_title, "Start");
  EXPECT_TRUE(ortval::gebaeude::same_items(u->items, h.working));
  EXPECT_EQ(u->status_notice->text, "Projekt geöffnet · Dateirevision 1");
  EXPECT_TRUE(u->work_state_store);
  EXPECT_EQ(u->last_project_path, plan);
  u.reset();
  fs::remove_all(dir);
}

// The stair scenarios start on the example house with its stair and the stair step open on storey 0, the
// example being the unchanged baseline.
TEST(Start, StairScenariosStartOnTheExampleStair) {
  for (const char* flag : {"--treppe", "--treppe-ki"}) {
    ortval::fensterprobe::set_process_arguments({"ortval-plan", flag});
    auto s = ortval::studio::new_editor_state(nullptr);
    ortval::main::prepare_start(*s);
    ASSERT_TRUE(s->model.house) << flag;
    ASSERT_EQ(s->model.house->stairs.size(), 1u) << flag;
    EXPECT_EQ(std::size_t(s->model.house->stairs[0].rises), 18u) << flag;
    EXPECT_TRUE(s->stair_design) << flag;
    EXPECT_FALSE(s->changed_mark) << flag;
    EXPECT_TRUE(s->history.undo.empty()) << flag;
  }
}

// The window detail runs start on the new editor's sample plan with window 18 selected and its detail
// editor open on the sill junction.
TEST(Start, WindowDetailRunsStartOnWindow18sSill) {
  for (const char* flag : {"--studio", "--parallel"}) {
    ortval::fensterprobe::set_process_arguments({"ortval-plan", flag});
    auto s = ortval::studio::new_editor_state(nullptr);
    ortval::main::prepare_start(*s);
    EXPECT_EQ(s->selection.item, std::optional<std::uint32_t>(18)) << flag;
    EXPECT_TRUE(s->detail_focus.open) << flag;
    EXPECT_EQ(s->detail_focus.id, std::optional<std::uint32_t>(18)) << flag;
    EXPECT_EQ(s->detail_focus.junction, 0) << flag;
    EXPECT_EQ(s->items.size() + 1, 37u) << flag;  // the scenario's line makes 37
  }
}

// The rotation pictures start on the XXL office park, not on the default plan or the start dialog.
TEST(Start, RotationPicturesStartOnTheLargeOfficePark) {
  ortval::fensterprobe::set_process_arguments({"ortval-plan", "--alltag", "--drehbilder"});
  auto s = ortval::studio::new_editor_state(nullptr);
  ortval::main::prepare_start(*s);
  EXPECT_EQ(s->project_title, "Büropark");
  EXPECT_EQ(s->items.size(), (14u * 80 + 4) * 12);
  ASSERT_TRUE(s->model.house);
  EXPECT_EQ(s->model.house->levels.size(), 8u);
  EXPECT_FALSE(s->start_dialog.open);
  EXPECT_FALSE(s->current_file);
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
  std::optional<fs::path> made;
  for (const auto& e : fs::directory_iterator(tests))
    if (!before.contains(e.path()) && e.path().filename().string().starts_with("0.9.9-Anbau-")) made = e.path();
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
  for (const char* key : {"gerundet", "geteilt", "kontur", "vergleich", "vorher"}) EXPECT_TRUE(profile->contains(key)) << key;
  EXPECT_TRUE(fs::exists(*made / "Kontur.svg"));
  fs::remove_all(*made);
}

}  // namespace
