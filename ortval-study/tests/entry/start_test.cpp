// The program as a user starts it: a fresh home folder, arguments, standard streams, "Fehler.txt" and the
// exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ortval-study/src/entry/start.hpp"
#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/tests/support/plan_snapshot.hpp"
#include "ortval-study/tests/support/project_file.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::entry {
namespace {

namespace fs = std::filesystem;
using namespace studie::testing;

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Outcome {
  int code{};
  std::string out, err;
};

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp_path("start");
    fs::remove_all(dir);
    fs::create_directories(dir + "/user");
    snapshot = dir + "/Haus.json";
    std::ofstream(snapshot) << plan_snapshot(plan_inputs(u_group(), site_group()));
  }
  void TearDown() override { fs::remove_all(dir); }

  Outcome run(const std::string& args, const std::string& display = "") {
    // No display: a failed interactive start would otherwise wait in its message box.
    const std::string cmd = "cd '" + dir + "' && DISPLAY='" + display + "' HOME='" + dir +
                            "/user' ORTVAL_BP_HOME='" + dir + "/home' '" ORTVAL_STUDY_PROGRAM "' " + args +
                            " >'" + dir + "/out' 2>'" + dir + "/err'";
    int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), read(dir + "/out"), read(dir + "/err")};
  }
  std::string error_file() { return read(dir + "/home/Fehler.txt"); }

  std::string dir, snapshot;
};

TEST_F(Program, VersionAndCommandLineFailures) {
  Outcome v = run("--version --Unbekannt");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.out, "ORTVAL.kelvora 0.6.0-alpha.5\n");
  EXPECT_FALSE(fs::exists(dir + "/home/Fehler.txt"));

  const std::pair<std::string, std::string> rows[] = {
      {"--Unbekannt --version", "Argument / Argomento"},
      {"a.ortvalbp b.ortvalbp", "Argument / Argomento"},
      {"Haus.json --save", "Pfad / percorso"},
      {"Haus.json --hygro", "--calculate / --hygro + --export / --save"},
      {"--plan-bz Haus.JSON", "Plan JSON"},
      {"fehlt.ortvalbp --save x.ortvalbp", "No such file or directory"},
  };
  for (const auto& [args, text] : rows) {
    Outcome r = run(args);
    EXPECT_EQ(r.code, 1) << args;
    EXPECT_NE(error_file().find(text), std::string::npos) << args << ": " << error_file();
    EXPECT_EQ(r.err, error_file() + "\n") << args;
  }
}

// A window that cannot open, for want of a display or with one that is not there, leaves its text once in
// the error file; a crash during the start leaves the crash's text there.
TEST_F(Program, AFailedOrCrashedStartLeavesItsTextOnceInTheErrorFile) {
  for (const std::string display : {"", ":987"}) {
    Outcome r = run("", display);
    EXPECT_EQ(r.code, 1) << display;
    const std::string text = error_file();
    ASSERT_FALSE(text.empty()) << display;
    EXPECT_EQ(r.err, text + "\n") << display;
    // The text is not the window system's message twice over.
    const std::string half = text.substr(0, text.size() / 2);
    EXPECT_FALSE(text.size() % 2 == 0 && text == half + half) << text;
  }

  setenv("ORTVAL_BP_HOME", (dir + "/home").c_str(), 1);
  const struct {
    int signal;
    const char* text;
  } crashes[] = {{SIGSEGV, "SIGSEGV: Speicherzugriffsfehler / Errore di accesso alla memoria"},
                 {SIGABRT, "SIGABRT: Programm abgebrochen / Programma interrotto"}};
  for (const auto& c : crashes) {
    fs::remove(dir + "/home/Fehler.txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string name = "ortval-study";
      char* argv[] = {name.data(), nullptr};
      const int sig = c.signal;
      run_physics_app(1, argv, [sig](auto, auto, const auto&) -> grundlage::Result<void> {
        std::raise(sig);
        return {};
      });
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.text;
    EXPECT_EQ(error_file(), c.text);
  }
  unsetenv("ORTVAL_BP_HOME");
}

TEST_F(Program, HeadlessSaveOpensAgain) {
  Outcome saved = run("Haus.json --it --save Studien/Haus.ortvalbp");
  ASSERT_EQ(saved.code, 0) << saved.err;
  EXPECT_FALSE(fs::exists(dir + "/home/Fehler.txt"));
  auto study = store::read_project_file(dir + "/Studien/Haus.ortvalbp");
  ASSERT_TRUE(study) << study.error().text;
  EXPECT_EQ(study->lang, records::Lang::it);
  EXPECT_EQ(study->project.uid, "P-7");

  // Saving over an existing file is refused and leaves it as it was; a second save from the saved study
  // writes the same bytes.
  const std::string before = read(dir + "/Studien/Haus.ortvalbp");
  Outcome again = run("Studien/Haus.ortvalbp --save Studien/Haus.ortvalbp");
  EXPECT_EQ(again.code, 1);
  EXPECT_EQ(error_file(), "Datei vorhanden / File esistente");
  EXPECT_EQ(read(dir + "/Studien/Haus.ortvalbp"), before);
  ASSERT_EQ(run("Studien/Haus.ortvalbp --save Kopie.ortvalbp").code, 0);
  // A parent folder that cannot be made: the German sentence with the folder, nothing written.
  Outcome blocked = run("Studien/Haus.ortvalbp --save Kopie.ortvalbp/Neu/Haus.ortvalbp");
  EXPECT_EQ(blocked.code, 1);
  EXPECT_TRUE(error_file().starts_with("Ein Teil des Pfades ist kein Ordner.")) << error_file();
  EXPECT_TRUE(error_file().ends_with("Kopie.ortvalbp/Neu")) << error_file();
  EXPECT_EQ(read(dir + "/Kopie.ortvalbp"), before);

  Outcome wrong = run("Haus.json --save Haus2.json");
  EXPECT_EQ(wrong.code, 1);
  EXPECT_EQ(error_file(), ".ortvalbp");
  EXPECT_FALSE(fs::exists(dir + "/Haus2.json"));
}

TEST_F(Program, TheSampleCalculatedAtTheStart) {
  Outcome saved = run("--save Muster.ortvalbp");
  ASSERT_EQ(saved.code, 0) << saved.err;
  auto study = store::read_project_file(dir + "/Muster.ortvalbp");
  ASSERT_TRUE(study) << study.error().text;
  EXPECT_EQ(study->project.name, "Haus am Hof");
  EXPECT_FALSE(study->link);
  EXPECT_EQ(study->opening, 21u);
  EXPECT_EQ(study->zone, 3u);
  // Methods 0 to 4 for both variants, each still current.
  ASSERT_EQ(study->records.size(), 10u);
  for (const auto& r : study->records)
    EXPECT_EQ(r.result.kind() == records::CalculationKind::light ||
                      r.result.kind() == records::CalculationKind::sound
                  ? 3u
                  : 0u,
              r.zone);
}

TEST_F(Program, SaveThenExport) {
  Outcome both = run("Haus.json --export Berichte/Haus --save Haus.ortvalbp");
  ASSERT_EQ(both.code, 0) << both.err;
  EXPECT_TRUE(fs::exists(dir + "/Haus.ortvalbp"));
  for (const char* ext : {".json", ".csv", ".pdf"})
    EXPECT_TRUE(fs::exists(dir + "/Berichte/Haus/Arbeitsbericht-DE" + ext)) << ext;
  // The study is saved first; the existing report folder then fails the export.
  Outcome again = run("Haus.json --it --save Zwei.ortvalbp --export Berichte/Haus");
  EXPECT_EQ(again.code, 1);
  EXPECT_EQ(error_file(), "Ziel existiert / Cartella esistente");
  EXPECT_TRUE(fs::exists(dir + "/Zwei.ortvalbp"));
  EXPECT_FALSE(fs::exists(dir + "/Berichte/Haus/Relazione-IT.pdf"));

  // A report named like a PDF file is refused; neither a folder nor a file of that name appears.
  Outcome pdf = run("Haus.json --export Bericht.pdf");
  EXPECT_EQ(pdf.code, 1);
  EXPECT_EQ(error_file(),
            "Ziel ist ein PDF-Dateiname · Einen Ordner angeben / Il nome indica un file PDF · Indicare una "
            "cartella");
  EXPECT_FALSE(fs::exists(dir + "/Bericht.pdf"));
}

TEST_F(Program, PilotPlanPlacedInTheProvince) {
  std::string unoriented = plan_snapshot(plan_inputs(u_group(), site_group("0", "12", "")), "null");
  unoriented.replace(unoriented.find(R"("meta":{"project":"Haus",)"), 25, R"("meta":{)");
  std::ofstream(dir + "/Hof.json") << unoriented;
  ASSERT_EQ(run("--plan-bz Hof.json --save Hof.ortvalbp").code, 0) << error_file();
  auto study = store::read_project_file(dir + "/Hof.ortvalbp");
  ASSERT_TRUE(study) << study.error().text;
  const auto& site = study->project.site;
  EXPECT_EQ(site.country, "IT");
  EXPECT_EQ(site.region, "Provincia autonoma di Dadoruv");
  EXPECT_EQ(site.lat, 46.5);
  EXPECT_EQ(site.lon, 11.35);
  EXPECT_EQ(study->project.name, "Hof");

  std::ofstream(dir + "/Alt.json") << plan_snapshot("");
  EXPECT_EQ(run("--plan-bz Alt.json --save Alt.ortvalbp").code, 1);
  EXPECT_EQ(error_file(), "Aktueller Analyseexport erforderlich / Esportazione aggiornata necessaria");
}

// The window gets the digest of the bytes the start read: a save by another window after that read is not
// taken for the file's state.
TEST_F(Program, TheWindowTakesTheDigestOfTheBytesTheStartRead) {
  ASSERT_EQ(run("Haus.json --save Haus.ortvalbp").code, 0);
  const std::string path = dir + "/Haus.ortvalbp";
  const auto read_at_start = store::project_file_digest(path);
  std::optional<std::string> handed;
  const WindowRunner saved_elsewhere = [&](auto, auto, const Options& o) -> grundlage::Result<void> {
    std::ofstream(path, std::ios::app) << ' ';
    handed = o.study_file_digest;
    return {};
  };
  std::string out;
  ASSERT_TRUE(start_physics_app({path}, out, saved_elsewhere));
  ASSERT_TRUE(read_at_start);
  EXPECT_EQ(handed, read_at_start);
  EXPECT_NE(store::project_file_digest(path), read_at_start);
}

// A window that closed without the native picture fails the start with the text of its back-end.
TEST_F(Program, NativeProbeMissingAfterTheWindowNamesItsBackEnd) {
  const WindowRunner closes_at_once = [](auto, auto, const auto&) -> grundlage::Result<void> { return {}; };
  std::string out;
  for (auto [software, text] :
       {std::pair{false, "Kein natives Bild / Nessuna immagine nativa"}, std::pair{true, "Windows · PNG"}}) {
    std::vector<std::string> args = {snapshot, "--native-probe", dir + "/Bilder/Fenster.png"};
    if (software) args.push_back("--software");
    auto started = start_physics_app(args, out, closes_at_once);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().text, text);
  }
}

TEST(CommandLine, ValuesAndLanguage) {
  auto o = parse_command_line({"--de", "--it", "--save", "--export", "Haus.ortvalbp", "--calculate"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->lang, records::Lang::it);
  EXPECT_EQ(o->save, "--export");  // the value is taken as it stands
  EXPECT_EQ(o->study_file, "Haus.ortvalbp");
  EXPECT_TRUE(o->calculate);
  EXPECT_EQ(parse_command_line({"-x"})->study_file, "-x");
  const std::string probe_dir = temp_path("probe-exists");
  std::filesystem::create_directories(probe_dir);
  EXPECT_EQ(parse_command_line({"--probe", probe_dir}).error().text,
            "Neuen Testordner wählen / Nuova cartella");
  EXPECT_EQ(parse_command_line({"--native-probe", probe_dir}).error().text,
            "Datei vorhanden / File esistente");
  std::filesystem::remove_all(probe_dir);
}

// The box gets the failure's full text, as the error file does, and only for an interactive start.
TEST_F(Program, AFailedInteractiveStartHandsItsTextToTheBox) {
  setenv("ORTVAL_BP_HOME", (dir + "/home").c_str(), 1);
  const std::string missing = dir + "/fehlt.ortvalbp";
  const struct {
    std::vector<std::string> args;
    bool box;
  } cases[] = {{{"ortval-study", missing}, true},
               {{"ortval-study", missing, "--save", dir + "/x.ortvalbp"}, false}};
  for (const auto& c : cases) {
    std::vector<char*> argv;
    for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    std::vector<std::string> shown;
    const int code = run_physics_app(
        int(argv.size()), argv.data(), {}, {}, [&](const std::string& text) { shown.push_back(text); });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(shown.size(), c.box ? 1u : 0u) << c.args.size();
    if (c.box) {
      EXPECT_EQ(shown[0], error_file());
    }
  }
  unsetenv("ORTVAL_BP_HOME");
}

// A failed start shows its box only where a user waits for the window: files alone, or the pilot's plan
// choice without a headless save or export.
TEST(CommandLine, OnlyAnInteractiveStartShowsItsFailureInABox) {
  const std::pair<std::vector<std::string>, bool> rows[] = {
      {{}, true},
      {{"Haus.ortvalbp"}, true},
      {{"a.ortvalbp", "b.ortvalbp"}, true},
      {{"--plan-bz"}, true},
      {{"--plan-bz", "--calculate"}, true},
      {{"--plan-bz", "--save", "x.ortvalbp"}, false},
      {{"--plan-bz", "--export", "Berichte"}, false},
      {{"Haus.ortvalbp", "--de"}, false},
      {{"--calculate", "Haus.ortvalbp"}, false},
      {{"--probe", "Tour"}, false},
      {{"-x"}, true},
  };
  for (const auto& [args, box] : rows) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_EQ(wants_error_box(args), box) << joined;
  }
}

}  // namespace
}  // namespace studie::entry
