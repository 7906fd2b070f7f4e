// The everyday run's pieces without a window: the restart finds the first start's run folder by its number
// and its one-line report, and its report line gives the hand value in its shortest decimal form.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/alltag.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;

TEST(EverydayRun, TheRestartContinuesInTheNewestFolderOfAFirstStart) {
  const ortval::test_files::TempFolder parent_folder("ortval-alltagsordner");
  const fs::path parent = parent_folder / "ortval-alltagsordner";
  EXPECT_EQ(first_start_folder(parent), std::nullopt) << "no family folder yet";
  const auto folder = [&](const char* name, std::optional<std::string> report) {
    fs::create_directories(parent / name);
    if (report) std::ofstream(parent / name / "Alltag.txt", std::ios::binary) << *report;
  };
  const std::string one = everyday_first_line(20);
  folder("Alltag-009", one);
  EXPECT_EQ(first_start_folder(parent), parent / "Alltag-009");
  folder("Alltag-010", one);
  folder("Alltag-1000", one);  // numbered past 999: newer than 999 though it sorts first by name
  folder("Alltag-1001", one + "Neuer Prozess …\n");  // a finished restart
  folder("Alltag-1002", std::nullopt);               // a first start that wrote nothing
  folder("Alltag-1003", "Lokales Modell bereit");    // a line without its line feed
  folder("Anderes-2000", one);
  EXPECT_EQ(first_start_folder(parent), parent / "Alltag-1000");
  fs::remove_all(parent);
}

TEST(EverydayRun, ReportLinesAsTheRunWritesThem) {
  EXPECT_EQ(everyday_first_line(20),
            "Lokales Modell bereit · F-20 läuft · F-21 von Hand 65 mm · F-24 wartet\n");
  EXPECT_EQ(
      everyday_second_line("Unterbrochen", 65.0f, "Pausiert"),
      "Neuer Prozess · F-20 Unterbrochen · F-21 65 mm · F-24 Pausiert · keine automatische Ausführung\n");
  EXPECT_EQ(everyday_second_line("Fehler", 62.5f, "Wartet"),
            "Neuer Prozess · F-20 Fehler · F-21 62.5 mm · F-24 Wartet · keine automatische Ausführung\n");
}

}  // namespace
}  // namespace ortval::kontrolle
