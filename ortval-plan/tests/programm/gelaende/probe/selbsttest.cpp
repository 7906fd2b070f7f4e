// Runs the earthworks self-test twice into a fresh test root: both runs pass with their own plan file,
// the second in the next numbered folder, and "Letzter.txt" names it; a third, whose "Letzter.txt" cannot
// be replaced, fails with the writer's message. Exit code 1 with the message.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/programm/gelaende/probe/probe.hpp"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  (void)argc;
  (void)argv;
  const ortval::test_files::TempFolder base("gelaende-selbsttest");
  const fs::path root = base / "BIM-08";
  // Without the test root nothing is written.
  if (auto r = ortval::gelaende::run_earthworks_test(root); r || fs::exists(root)) {
    std::cerr << "Ohne Testordner darf kein Lauf beginnen.\n";
    return 1;
  }
  fs::create_directories(root);
  for (const char* expected : {"0.9.9-Keil-01", "0.9.9-Keil-02"}) {
    if (auto r = ortval::gelaende::run_earthworks_test(root); !r) {
      std::cerr << r.error().text << '\n';
      return 1;
    }
    std::ifstream last(root / "Letzter.txt");
    std::stringstream name;
    name << last.rdbuf();
    if (name.str() != expected) {
      std::cerr << "Letzter.txt nennt " << name.str() << " statt " << expected << ".\n";
      return 1;
    }
  }
  std::ifstream record(root / "0.9.9-Keil-02" / "Pruefung.json");
  std::stringstream text;
  text << record.rdbuf();
  const std::string json = text.str();
  for (const char* key : {"\"punkte\": 16",
                          "\"stand\": 5",
                          "\"teilflaeche\": \"Zuerst die nicht erfassten Ränder prüfen.\"",
                          "\"version\": \"0.9.9\"",
                          "\"task\": \"Plane Gelände mit gleicher Erdmenge"})
    if (json.find(key) == std::string::npos) {
      std::cerr << "Pruefung.json ohne " << key << ":\n" << json << '\n';
      return 1;
    }
  for (const char* file : {"Soll.csv",
                           "Keil/Bestand.csv",
                           "Hofwiese/Planung.csv",
                           "Korrektur/Erdarbeiten.svg",
                           "Ausgleich/Erdarbeiten.json",
                           "Baugrund.oplan",
                           "Hofwiese.oplan"})
    if (!fs::exists(root / "0.9.9-Keil-02" / file)) {
      std::cerr << "Datei fehlt: " << file << '\n';
      return 1;
    }
  // A "Letzter.txt" that cannot be replaced fails the run with the writer's message; the run's record stands.
  fs::remove(root / "Letzter.txt");
  fs::create_directory(root / "Letzter.txt");
  const auto blocked = ortval::gelaende::run_earthworks_test(root);
  if (blocked || blocked.error().text.find("keine reguläre Datei") == std::string::npos ||
      !fs::exists(root / "0.9.9-Keil-03" / "Pruefung.json")) {
    std::cerr << "Ein nicht ersetzbares Letzter.txt gibt " << (blocked ? "Erfolg" : blocked.error().text)
              << ".\n";
    return 1;
  }
  return 0;
}
