// The plan snapshot as the user meets it: the built program writes it from a saved sample house in an empty
// home folder, and the study program's reader takes it into the model the envelope analysis gives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Bibliothek/src/library.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/dienste/analyse/bauphysik/snapshot.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/analyse/huelle/huelle.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-study/src/model/snapshot.hpp"
#include "ortval-study/src/study/plan_link.hpp"

// Saves sample houses as plan files in a temporary folder and checks the snapshot made from them
// along three paths: the spawned planner program, the snapshot builder called directly, and the
// study program's fetch. Expected values come from loading the same saved file and analysing it
// again, so the snapshot is compared with the stored plan and not with the house in memory.
// Failing runs must exit with 2 and leave no output file. A last test needs no files and checks
// the face azimuths on bare numbers.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace ortval;

// What one run of the program left behind. The code stays -1 when the program could not be started
// or was ended by a signal.
struct Outcome {
  int code = -1;
  std::string out, err;
};

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened reads
// as empty text.
std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The program in a home folder of its own, without a display.
Outcome run(const fs::path& home, std::vector<std::string> args) {
  // The program's path is both the file to start and the first entry of its argument list.
  args.insert(args.begin(), ORTVAL_PLAN_PROGRAM);
  // Both files lie beside the home folder, not in it, so the home holds only what the program puts
  // there. Each run truncates them, so no output of an earlier run remains.
  auto out_file = home.parent_path() / "stdout.txt", err_file = home.parent_path() / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The lists hold pointers into args and env_text, so neither may change or go away before the
  // spawn; each ends with a null pointer as posix_spawn requires.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // This replaces the whole environment: no display variable and no setting of the calling shell
  // reaches the program.
  std::vector<std::string> env_text = {"PATH=/usr/bin:/bin", "HOME=" + home.string()};
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  Outcome r;
  // posix_spawn returns an error number rather than setting errno, so 0 means started.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // Read only after waitpid, when the program has ended and its output is complete.
  r.out = read_file(out_file);
  r.err = read_file(err_file);
  return r;
}

// Gives each test a fresh temporary folder with an empty home in it and removes both afterwards;
// plans and snapshots are written next to that home.
class Snapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ortval::test_files::make_temp_folder("ortval-bp");
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Stores a plan under the test's folder and returns its path. A failed save is recorded, but the
  // path is still returned, since a fatal assertion cannot be used in a function with a return
  // value.
  fs::path save(const projekt::Book& model, const gebaeude::Items& items, const std::string& name) {
    auto path = dir_ / name;
    auto saved = modellkern::speicher::save_without_loaded_store(path.string(), items, model, std::nullopt);
    EXPECT_TRUE(saved) << (saved ? "" : saved.error().text);
    return path;
  }
  fs::path dir_;
};

TEST_F(Snapshot, SampleHouseThroughTheCommandLineReadsIntoTheEnvelopeModel) {
  auto house = wohnhaus::build_sample_house();
  ASSERT_TRUE(house) << house.error().text;
  auto plan = save(house->model, house->working, "Wohnhaus.oplan");
  auto out = dir_ / "auszug.json";
  Outcome r = run(dir_ / "home", {"--bp-snapshot", plan.string(), out.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const std::string text = read_file(out);

  // Compact, members in byte order at every depth, no line end at the end.
  auto tree = grundlage::json::parse_value(text);
  ASSERT_TRUE(tree);
  // Writing the parsed tree back has to give the same bytes, which holds the file to the exact
  // form of the JSON writer.
  EXPECT_EQ(grundlage::json::write(*tree), text);

  auto read = studie::model::read_snapshot_model(text);
  ASSERT_TRUE(read) << read.error().text;
  EXPECT_EQ(read->name, house->model.meta.project);
  EXPECT_EQ(read->uid, house->model.meta.uid);
  EXPECT_EQ(read->sheet, house->model.meta.code);

  // The same model as the analysis of the stored plan gives it.
  auto loaded = modellkern::speicher::load_project_file(plan.string());
  ASSERT_TRUE(loaded);
  auto envelope = analyse::analyse_building_envelope(loaded->items, loaded->model);
  ASSERT_FALSE(envelope.zones.empty());
  ASSERT_FALSE(envelope.faces.empty());
  // The planner's envelope and the study's model are different types, so the envelope goes through
  // JSON to become comparable.
  auto expected = grundlage::json::read<studie::records::Model>(
      grundlage::json::write(grundlage::json::to_value(envelope)));
  ASSERT_TRUE(expected) << expected.error().text;
  // Azimuths and open questions come from the analysis inputs, not from the envelope, so they are
  // added to the expected model by hand. The azimuths are matched to the faces by index.
  const auto azimuths = analyse::face_azimuths(envelope, loaded->model.analysis);
  for (std::size_t i = 0; i < expected->faces.size(); ++i) expected->faces[i].azimuth = azimuths[i];
  expected->questions = analyse::open_inputs(loaded->model.analysis);
  EXPECT_TRUE(read->model == *expected);
  EXPECT_EQ(read->model.zones.size(), envelope.zones.size());

  // Inputs never entered: every group open, then the missing date; no north, so no azimuths.
  if (analyse::analysis_settings_empty(loaded->model.analysis)) {
    EXPECT_EQ(read->model.questions,
              (std::vector<std::string>{"Hülle · Quelle und Version ergänzen.",
                                        "Nutzung · Quelle und Version ergänzen.",
                                        "Klima · Quelle und Version ergänzen.",
                                        "Sonnenstand · Quelle und Version ergänzen.",
                                        "Netzannahmen · Quelle und Version ergänzen.",
                                        "Sonnendatum fehlt."}));
    for (const auto& f : read->model.faces) EXPECT_FALSE(f.azimuth);
  }
  auto object = tree->get<grundlage::json::Object>();
  ASSERT_TRUE(object);
  // The catalog member is left out altogether here, not written as an empty object; the library
  // wall test shows it present.
  EXPECT_FALSE(object->contains("catalog"));
  EXPECT_EQ(object->at("approved"), grundlage::json::Value(false));
  EXPECT_EQ(object->at("stale"), grundlage::json::Value(false));
  const auto& inputs = *object->at("inputs").get<grundlage::json::Object>();
  EXPECT_FALSE(inputs.contains("history"));
  // The fingerprint ties the inputs to the envelope they were written with.
  EXPECT_EQ(inputs.at("model_hash"), grundlage::json::Value(envelope.fingerprint));
  // Pins the length of the method text in bytes, so an edit that changes it has to change this
  // number as well.
  EXPECT_EQ(std::string(analyse::snapshot_method_text).size(), 523u);

  // A second run never overwrites the first snapshot.
  r = run(dir_ / "home", {"--bp-snapshot", plan.string(), out.string()});
  // The existing target is reported with the system's own text for EEXIST, and the comparison
  // after it shows that the first snapshot kept its bytes.
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, std::string(std::strerror(EEXIST)) + "\n");
  EXPECT_EQ(read_file(out), text);
}

// Walls built from the material library carry their entry while their layers still match it.
TEST_F(Snapshot, CatalogOfLibraryWalls) {
  auto house = wohnhaus::build_sample_house();
  ASSERT_TRUE(house) << house.error().text;
  const auto library = bibliothek::builtin_library();
  // Index 2 is the core layer, in the same order as wall.mm below: outside, insulation, core,
  // inside. The search therefore picks a wall with a masonry core.
  const auto entry = std::find_if(library.begin(), library.end(), [](const bibliothek::Entry& e) {
    return e.materials[2].role == "MASONRY";
  });
  ASSERT_NE(entry, library.end());
  detail::Spec spec;
  spec.outside = entry->wall.mm[0];
  spec.insulation = entry->wall.mm[1];
  spec.core = entry->wall.mm[2];
  spec.inside = entry->wall.mm[3];
  // The wood flag has to agree with the entry's insulation material at index 1, as the thicknesses
  // do with wall.mm.
  spec.wood = entry->materials[1].role == "WOOD_FIBRE";
  spec.catalogue = *entry;
  std::vector<std::uint32_t> walls;
  for (const auto& it : house->working)
    if (it.kind == gebaeude::Kind::wall) walls.push_back(it.id);
  // Three walls are needed: two that match the library entry and one that is altered.
  ASSERT_GE(walls.size(), 3u);
  house->model.walls[walls[0]] = spec;
  house->model.walls[walls[1]] = spec;
  // The altered wall keeps its catalogue entry, so only the comparison of its layers can keep it
  // out of the catalog.
  detail::Spec changed = spec;
  changed.core += 10;  // no longer the library wall
  house->model.walls[walls[2]] = changed;
  auto plan = save(house->model, house->working, "Bibliothek.oplan");
  auto text = analyse::build_bp_plan_snapshot(plan.string());
  ASSERT_TRUE(text) << text.error().text;
  auto tree = grundlage::json::parse_value(*text);
  ASSERT_TRUE(tree);
  const auto& catalog = *tree->get<grundlage::json::Object>()->at("catalog").get<grundlage::json::Object>();
  // The catalog is keyed by the wall's id as text and holds the full entry, materials included.
  // Two of the three walls remain.
  ASSERT_EQ(catalog.size(), 2u);
  EXPECT_EQ(catalog.at(std::to_string(walls[0])), grundlage::json::to_value(*entry));
  EXPECT_TRUE(catalog.contains(std::to_string(walls[1])));
  EXPECT_FALSE(catalog.contains(std::to_string(walls[2])));
  EXPECT_TRUE(catalog.at(std::to_string(walls[0])).get<grundlage::json::Object>()->contains("materials"));
}

// ORTVAL_BP_HOME puts the study's folder inside the temporary one. It applies to the whole
// process, so it is unset right after the fetch, before an assertion can leave the test.
TEST_F(Snapshot, TheStudyProgramFetchesThePlanThroughThePlanReader) {
  auto house = wohnhaus::build_sample_house();
  ASSERT_TRUE(house);
  auto plan = save(house->model, house->working, "Wohnhaus.oplan");
  ::setenv("ORTVAL_BP_HOME", (dir_ / "studie").c_str(), 1);
  auto fetched = studie::study::fetch_plan_snapshot(plan.string(), ORTVAL_PLAN_READER);
  ::unsetenv("ORTVAL_BP_HOME");
  ASSERT_TRUE(fetched) << fetched.error().text;
  auto loaded = modellkern::speicher::load_project_file(plan.string());
  ASSERT_TRUE(loaded);
  // The fetched project has to name the revision number stored in the plan file.
  EXPECT_EQ(fetched->revision, loaded->revision.number);
  EXPECT_EQ(fetched->project.cases.front().model.zones.size(),
            analyse::analyse_building_envelope(loaded->items, loaded->model).zones.size());
  // The planner removed nothing but its own snapshot from the study's folder.
  EXPECT_TRUE(fs::is_empty(dir_ / "studie" / "Plan"));
}

TEST_F(Snapshot, FailuresExitWithTwoAndLeaveNoFile) {
  auto house = wohnhaus::build_sample_house();
  ASSERT_TRUE(house);
  auto good = save(house->model, house->working, "gut.oplan");
  // Analysis inputs that fail their check never reach a file: the whole-model check refuses the save.
  projekt::Book bad_inputs = gebaeude::clone_model(house->model);
  bad_inputs.analysis.date = "2026-13-01";
  auto refused = modellkern::speicher::save_without_loaded_store(
      (dir_ / "datum.oplan").string(), house->working, bad_inputs, std::nullopt);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().text.find("Sonnendatum als JJJJ-MM-TT eingeben."), std::string::npos)
      << refused.error().text;
  EXPECT_FALSE(fs::exists(dir_ / "datum.oplan"));
  auto out = dir_ / "auszug.json";
  struct Case {
    std::vector<std::string> args;
    std::string err;  // empty: any message
  };
  // One argument too few and one too many give the same usage message. For the missing plan any
  // message will do, while a missing output folder gives the system's text for ENOENT.
  const Case cases[] = {
      {{"--bp-snapshot", good.string()}, "Plan und Ausgabe erforderlich\n"},
      {{"--bp-snapshot", good.string(), out.string(), "mehr"}, "Plan und Ausgabe erforderlich\n"},
      {{"--bp-snapshot", (dir_ / "fehlt.oplan").string(), out.string()}, ""},
      {{"--bp-snapshot", good.string(), (dir_ / "fehlt" / "auszug.json").string()},
       std::string(std::strerror(ENOENT)) + "\n"},
  };
  for (const Case& c : cases) {
    Outcome r = run(dir_ / "home", c.args);
    // The last argument names the failing case in the test output.
    EXPECT_EQ(r.code, 2) << c.args.back();
    EXPECT_EQ(r.out, "");
    if (c.err.empty()) {
      EXPECT_FALSE(r.err.empty());
    } else {
      EXPECT_EQ(r.err, c.err);
    }
    EXPECT_FALSE(fs::exists(out));
  }
  // A folder that refuses new files.
  fs::create_directories(dir_ / "zu");
  fs::permissions(dir_ / "zu", fs::perms::owner_read | fs::perms::owner_exec);
  // A user such as root may write despite the permission bits; then the refusal cannot be provoked
  // and this part is skipped.
  if (::access((dir_ / "zu").c_str(), W_OK) != 0) {
    Outcome r = run(dir_ / "home", {"--bp-snapshot", good.string(), (dir_ / "zu" / "a.json").string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, std::string(std::strerror(EACCES)) + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "zu" / "a.json"));
  }
  // Write permission is given back so that TearDown could also delete a file left in this folder.
  fs::permissions(dir_ / "zu", fs::perms::owner_all);
}

TEST(FaceAzimuth, ClockwiseFromNorthInZeroTo360) {
  analyse::Settings s;
  analyse::fill_input_group(s, 3, false);
  analyse::EnvelopeModel m;
  // With north at 30 the azimuth is the plan angle minus north, brought into 0 up to but not
  // including 360: 10 - 30 = -20 becomes 340, 390 - 30 = 360 becomes 0, and 200 - 30 = 170 stays.
  for (double a : {10.0, 30.0, 390.0, 200.0}) m.faces.push_back({.plan_angle_deg = a});
  // Until north has a number, each face gets an empty azimuth rather than 0, which would mean due
  // north.
  EXPECT_EQ(analyse::face_azimuths(m, s), (std::vector<std::optional<double>>(4)));
  s.groups[3].values[2].number = 30;
  EXPECT_EQ(analyse::face_azimuths(m, s), (std::vector<std::optional<double>>{340.0, 0.0, 0.0, 170.0}));
  // Cutting the group to two values removes the north entry at index 2; the result is empty
  // azimuths again, not a failure.
  s.groups[3].values.resize(2);
  EXPECT_EQ(analyse::face_azimuths(m, s), (std::vector<std::optional<double>>(4)));
}

}  // namespace
