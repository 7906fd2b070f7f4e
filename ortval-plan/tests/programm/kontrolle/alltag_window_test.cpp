// The everyday run as two program starts under a virtual display, sharing one empty user folder: the first
// ("--alltag-stopp") closes while the model-server stand-in still works on window 20, the second ("--alltag")
// finds the backup, the interrupted and the paused job and the hand value, and writes its pictures, the
// project copy and the three report lines into the first start's run folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/tests/support/window_run.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ortval::fixtures::window_run;
using ortval::fixtures::StandIn;

// HOME and XDG_DATA_HOME of the started programs: the work-state folder lies below it.
struct OwnUserFolder {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-alltag");
  OwnUserFolder() {
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  }
  ~OwnUserFolder() { fs::remove_all(dir); }
};

TEST(EverydayWindow, TheRestartFindsTheInterruptedAndThePausedJobAndTheHandValue) {
  OwnUserFolder user;
  StandIn standin("alltag");
  standin.delay_answers(60000);  // window 20 is still being worked on when the first start closes

  Outcome first;
  const fs::path folder = finished_run("--alltag-stopp", "Alltag", "Alltag-", first);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(file_text(folder / "Alltag.txt"),
            "Lokales Modell bereit · F-20 läuft · F-21 von Hand 65 mm · F-24 wartet\n")
      << first.output;
  const std::size_t sent = standin.requests().size();
  EXPECT_LE(sent, 1u) << "only window 20's order may have reached the model";

  Outcome second = run_program("--alltag");
  ASSERT_EQ(second.exit_code, 0) << second.output;
  SCOPED_TRACE(second.output);
  EXPECT_EQ(file_text(folder / "Alltag.txt"),
            "Lokales Modell bereit · F-20 läuft · F-21 von Hand 65 mm · F-24 wartet\n"
            "Neuer Prozess · F-20 Unterbrochen · F-21 65 mm · F-24 Pausiert · keine automatische Ausführung\n"
            "Projekt getrennt von Detailentwürfen gespeichert und erneut gelesen.\n");
  expect_pictures(folder,
                  {"Alltag-0-Einstieg.png",
                   "Alltag-1-Auftraege.png",
                   "Alltag-2-Suche.png",
                   "Alltag-3-Anschluss.png",
                   "Alltag-4-Wechsel.png",
                   "Alltag-5-Leer.png"});
  EXPECT_GT(fs::file_size(folder / "Alltag-Modell.json"), 1000u);
  EXPECT_FALSE(fs::exists(folder / "Fehler.txt"));
  EXPECT_EQ(standin.requests().size(), sent) << "nothing was sent after the restart";
  fs::remove_all(folder);
}

}  // namespace
