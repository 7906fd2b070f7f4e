#include "ortval-study/src/study/plan_link.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/study/plan_check.hpp"
#include "ortval-study/tests/support/plan_snapshot.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::study {
namespace {

namespace fs = std::filesystem;
using namespace studie::testing;

void write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string valid_snapshot() {
  return plan_snapshot(plan_inputs(u_group(), site_group()));
}

// A home folder of its own and a stand-in for the planner's snapshot mode.
class PlanLink : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp_path("plan-link");
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("ORTVAL_BP_HOME", (dir + "/home").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ORTVAL_BP_HOME");
    fs::remove_all(dir);
  }
  // A reader that writes `snapshot` to its third argument and ends with `code`; it also records its
  // arguments.
  std::string reader(const std::string& snapshot, int code) {
    write(dir + "/snapshot.json", snapshot);
    const std::string path = dir + "/ORTVAL-PlanReader";
    write(path,
          "#!/bin/sh\necho \"$@\" > '" + dir + "/args'\ncp '" + dir + "/snapshot.json' \"$3\"\nexit " +
              std::to_string(code) + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }
  std::string dir;
};

// Project names as file stems: blanks and punctuation give "_", letters of any script stay.
TEST(HomeFolder, FileNamesFromTitles) {
  const struct {
    const char* title;
    const char* stem;
  } rows[] = {
      {"Neues Projekt", "Neues_Projekt"},
      {"Haus Müller 2/3", "Haus_Müller_2_3"},
      {"Wohnhaus-Süd", "Wohnhaus-Süd"},
      {"A·B", "A_B"},
      {"", ""},
      {"ª²", "ª²"},
      {"a.b\\c", "a_b_c"},
  };
  for (const auto& r : rows) EXPECT_EQ(file_name_from_title(r.title), r.stem) << r.title;
}

TEST_F(PlanLink, AcceptanceOfSnapshotTexts) {
  auto ok = accept_plan_snapshot(valid_snapshot());
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_EQ(ok->revision, 4u);
  EXPECT_EQ(ok->project.uid, "P-7");

  auto with_commit = [](const std::string& commit) {
    std::string s = valid_snapshot();
    s.replace(s.find(R"("commit":{"number":4})"), 21, commit);
    return s;
  };
  records::Model gaps = box_model_y_down();
  gaps.gaps.push_back(grundlage::json::Value("Lücke"));
  std::string blank_uid = valid_snapshot();
  blank_uid.replace(blank_uid.find(R"("uid":"P-7")"), 11, R"("uid":"\u00a0\u2003")");
  std::string stale = valid_snapshot();
  stale.replace(stale.find(R"("stale":false)"), 13, R"("stale":true)");
  const std::pair<std::string, std::string> rows[] = {
      {with_commit(R"("commit":{"number":-1})"), "Planrevision"},
      {with_commit(R"("commit":{"number":1.5})"), "Planrevision"},
      {with_commit(R"("commit":{"digest":"x"})"), "Planrevision"},
      {plan_snapshot(""), "Plan-ID"},
      {blank_uid, "Plan-ID"},  // only Unicode white space
      // The import stops at a stale model before it takes the inputs over.
      {stale, "Plan-ID"},
      {plan_snapshot(plan_inputs(u_group(), site_group()), "270", "Y unten", gaps),
       "Offene Geometrie / Geometria incompleta"},
  };
  for (const auto& [text, message] : rows) {
    auto r = accept_plan_snapshot(text);
    ASSERT_FALSE(r) << message;
    EXPECT_EQ(r.error().text, message);
  }
  EXPECT_TRUE(accept_plan_snapshot("{").error().text.starts_with("ORTVAL.plan · JSON: "));
}

TEST_F(PlanLink, FetchThroughTheReader) {
  const std::string plan = dir + "/Haus.OPLAN";
  write(plan, "plan");
  auto ok = fetch_plan_snapshot(plan, reader(valid_snapshot(), 0));
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_EQ(ok->revision, 4u);
  const std::string args = read(dir + "/args");
  EXPECT_TRUE(args.starts_with("--bp-snapshot " + plan + " " + dir + "/home/Plan/")) << args;
  EXPECT_TRUE(fs::is_empty(dir + "/home/Plan"));  // the transient snapshot is gone

  // A snapshot written but exit code 2: refused, and the output file is still removed.
  auto refused = fetch_plan_snapshot(plan, reader(valid_snapshot(), 2));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Plan nicht lesbar / Piano non leggibile");
  EXPECT_TRUE(fs::is_empty(dir + "/home/Plan"));

  EXPECT_EQ(fetch_plan_snapshot(plan, dir + "/missing").error().text, "ORTVAL-PlanReader fehlt / manca");
  EXPECT_EQ(fetch_plan_snapshot(dir + "/Fehlt.oplan", reader(valid_snapshot(), 0)).error().text,
            "Plan fehlt / Piano assente");
  EXPECT_EQ(fetch_plan_snapshot("Haus.oplan", reader(valid_snapshot(), 0)).error().text,
            "Lokale .oplan / File locale");
  fs::create_directories(dir + "/Ordner.oplan");
  EXPECT_EQ(fetch_plan_snapshot(dir + "/Ordner.oplan", reader(valid_snapshot(), 0)).error().text,
            "Plan fehlt / Piano assente");

  // A home where the snapshot folder cannot be made: the system's German sentence and the folder.
  write(dir + "/blocked", "");
  setenv("ORTVAL_BP_HOME", (dir + "/blocked").c_str(), 1);
  const std::string blocked = fetch_plan_snapshot(plan, reader(valid_snapshot(), 0)).error().text;
  EXPECT_TRUE(blocked.starts_with("Ein Teil des Pfades ist kein Ordner.")) << blocked;
  EXPECT_TRUE(blocked.ends_with(": " + dir + "/blocked/Plan")) << blocked;
  setenv("ORTVAL_BP_HOME", (dir + "/home").c_str(), 1);

  // A reader that could not be located is named only after the plan path has passed its checks.
  const grundlage::Result<std::string> unknown = grundlage::fail("kein Programmpfad");
  EXPECT_EQ(fetch_plan_snapshot("Haus.oplan", unknown).error().text, "Lokale .oplan / File locale");
  EXPECT_EQ(fetch_plan_snapshot(dir + "/Fehlt.oplan", unknown).error().text, "Plan fehlt / Piano assente");
  EXPECT_EQ(fetch_plan_snapshot(plan, unknown).error().text, "kein Programmpfad");
}

TEST_F(PlanLink, SnapshotFileReadWithoutReader) {
  const std::string snapshot = dir + "/Haus.bp-plan.json";
  write(snapshot, valid_snapshot());
  auto ok = fetch_plan_snapshot(snapshot, dir + "/missing");
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_FALSE(fs::exists(dir + "/home"));
}

TEST_F(PlanLink, OpenedStudies) {
  const std::string snapshot = dir + "/Haus.bp-plan.json";
  write(snapshot, valid_snapshot());
  auto linked = read_study_project(snapshot);
  ASSERT_TRUE(linked) << linked.error().text;
  ASSERT_TRUE(linked->link);
  EXPECT_EQ(linked->link->path.text, snapshot);
  EXPECT_EQ(linked->link->revision, 4u);
  EXPECT_EQ(linked->link->stamp, plan_file_stamp(snapshot));
  EXPECT_EQ(linked->link->base, linked->project);
  EXPECT_TRUE(check_plan_unchanged(*linked));
  EXPECT_EQ(linked->opening, 21u);  // the first selection as for a study made from the model
  EXPECT_EQ(linked->zone, 0u);

  // The same text as a plain .json file: a new study without link, window 21 and its zone selected.
  const std::string json = dir + "/Haus.json";
  write(json, "\xEF\xBB\xBF" + valid_snapshot());
  auto plain = read_study_project(json);
  ASSERT_TRUE(plain) << plain.error().text;
  EXPECT_FALSE(plain->link);
  EXPECT_TRUE(plain->records.empty());
  EXPECT_EQ(plain->opening, 21u);
  EXPECT_EQ(plain->zone, 0u);
  EXPECT_EQ(plain->project, linked->project);

  // Saved and opened again, also with the extension in capitals.
  const std::string saved = dir + "/Haus.ORTVALBP";
  ASSERT_TRUE(store::save_study_project(*plain, saved));
  auto again = read_study_project(saved);
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_EQ(*again, *plain);

  // Names with direction overrides or marks open with those characters dropped and nothing else, so a zone
  // cannot be drawn as other text than it holds; the digest is of the bytes read.
  records::Study marked = *plain;
  marked.project.name = "\u200fHaus\u202e";
  marked.project.cases.front().model.zones.front().name = "K\u2066üche\u2069";
  ASSERT_TRUE(store::save_study_project(marked, saved));
  std::optional<std::string> digest;
  auto cleaned = read_study_project(saved, &digest);
  ASSERT_TRUE(cleaned) << cleaned.error().text;
  EXPECT_EQ(cleaned->project.name, "Haus");
  EXPECT_EQ(cleaned->project.cases.front().model.zones.front().name, "Küche");
  EXPECT_EQ(digest, store::project_file_digest(saved));

  for (const char* other : {"[1,2]", "7", R"({"name":"x"})"}) {
    write(json, other);
    EXPECT_EQ(read_study_project(json).error().text, "ORTVAL.plan Studie 1 / .ortvalbp / Pilot JSON")
        << other;
  }
  write(json, "{");
  EXPECT_FALSE(read_study_project(json));

  // A relative plan name while the working folder is gone: the reason in the program's words.
  const fs::path back = fs::current_path();
  const std::string gone = dir + "/weg";
  fs::create_directories(gone);
  fs::current_path(gone);
  fs::remove(gone);
  auto lost = open_study_from_plan("Haus.oplan");
  fs::current_path(back);
  ASSERT_FALSE(lost);
  EXPECT_EQ(lost.error().text, "Der Ordner wurde nicht gefunden. (No such file or directory): Haus.oplan");
}

TEST(NewStudy, SelectsTheExteriorWindow) {
  records::Project p = box_project();
  EXPECT_EQ(new_study_from_model(p).opening, 21u);
  p.cases[0].model.faces[0].openings[0].id = 5;
  EXPECT_EQ(new_study_from_model(p).opening, 5u);
  p.cases[0].model.faces[0].openings[0].kind = "door";
  auto s = new_study_from_model(p);
  EXPECT_FALSE(s.opening);
  EXPECT_EQ(s.zone, 0u);
  EXPECT_EQ(s.lang, records::Lang::de);
}

// What the Parts keep beside the program lies in the user's data folder, the report proposals in the
// documents: an installed program's folder is not writable.
TEST(HomeFolder, EnvironmentElseTheUsersDataAndDocumentsFolders) {
  const std::string dir = temp_path("heim");
  fs::remove_all(dir);
  fs::create_directories(dir + "/konfig");
  write(dir + "/konfig/user-dirs.dirs",
        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  struct Case {
    const char *bp_home, *home, *data, *config, *home_folder, *reports;
  } cases[] = {
      {"/srv/studien", "/home/anna", "/daten", nullptr, "/srv/studien", "/srv/studien/Berichte"},
      {nullptr, "/home/anna", "/daten", nullptr, "/daten/ortval-study/Lokal", "/home/anna/Berichte"},
      {nullptr,
       "/home/anna",
       "daten",
       nullptr,
       "/home/anna/.local/share/ortval-study/Lokal",
       "/home/anna/Berichte"},
      {nullptr,
       "/home/anna",
       nullptr,
       "konfig",
       "/home/anna/.local/share/ortval-study/Lokal",
       "/home/anna/Dokumente/Berichte"},
      {nullptr, nullptr, nullptr, nullptr, "Lokal", "Lokal/Berichte"},
  };
  auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
  const auto kept = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto home = kept("HOME"), data = kept("XDG_DATA_HOME");
  unsetenv("XDG_DOCUMENTS_DIR");
  for (const Case& c : cases) {
    set("ORTVAL_BP_HOME", c.bp_home);
    set("HOME", c.home);
    set("XDG_DATA_HOME", c.data);
    set("XDG_CONFIG_HOME", c.config ? (dir + "/" + c.config).c_str() : nullptr);
    EXPECT_EQ(study_home_folder(), c.home_folder) << c.home_folder;
    EXPECT_EQ(study_report_folder(), c.reports) << c.home_folder;
  }
  unsetenv("ORTVAL_BP_HOME");
  unsetenv("XDG_CONFIG_HOME");
  set("HOME", home ? home->c_str() : nullptr);
  set("XDG_DATA_HOME", data ? data->c_str() : nullptr);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace studie::study
