// Runs the consequences self-test twice into a fresh test folder: both pass, the second in the next run
// folder, "Letzter-Test.txt" names it, and every step left its report. Without the folder nothing starts; a
// marker that cannot be written fails the run with the system's text.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/programm/folgen/probe/probe.hpp"

int main() {
  namespace fs = std::filesystem;
  const ortval::test_files::TempFolder base("folgen-selbsttest");
  const fs::path root = base / "KER-06";
  if (auto r = ortval::folgen::run_consequences_test(root); r || fs::exists(root)) {
    std::cerr << "Ohne Testordner darf kein Lauf beginnen.\n";
    return 1;
  }
  fs::create_directories(root);
  for (const char* expected : {"0.9.9-01", "0.9.9-02"}) {
    if (auto r = ortval::folgen::run_consequences_test(root); !r) {
      std::cerr << r.error().text << '\n';
      return 1;
    }
    std::ifstream last(root / "Letzter-Test.txt");
    std::stringstream name;
    name << last.rdbuf();
    if (name.str() != expected) {
      std::cerr << "Letzter-Test.txt nennt " << name.str() << " statt " << expected << ".\n";
      return 1;
    }
  }
  for (const char* step : {"Ausgang", "Vorschlag", "Verschoben", "Breiter", "Dicker", "Preise", "Ergebnis"})
    for (const char* file : {"Vergleich.json", "Wandflaechen.csv", "Oeffnungen.csv", "Positionen.csv"})
      if (!fs::exists(root / "0.9.9-02" / step / file)) {
        std::cerr << "Bericht fehlt: " << step << "/" << file << '\n';
        return 1;
      }
  // The accepted proposal changed wall 122, and the step after the final redo finds nothing open.
  auto read = [&](const char* step) {
    std::ifstream in(root / "0.9.9-02" / step / "Wandflaechen.csv", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string proposal = read("Vorschlag"), result = read("Ergebnis");
  if (proposal.find("\r\n122;") == std::string::npos ||
      proposal.find(";Heute;Unverändert;") == std::string::npos ||
      (proposal.find(";Heute;Geometrie geändert;") == std::string::npos &&
       proposal.find(";Heute;Menge geändert;") == std::string::npos &&
       proposal.find(";Heute;Fläche geändert;") == std::string::npos)) {
    std::cerr << "Vorschlag ohne geänderte Wand:\n" << proposal << '\n';
    return 1;
  }
  if (result.find("geändert;") != std::string::npos) {
    std::cerr << "Ergebnis mit offener Änderung:\n" << result << '\n';
    return 1;
  }
  // A marker that cannot be written fails the run in the system's own words.
  fs::remove(root / "Letzter-Test.txt");
  fs::create_directory(root / "Letzter-Test.txt");
  if (auto r = ortval::folgen::run_consequences_test(root);
      r || r.error().text != grundlage::system_error_text(EISDIR)) {
    std::cerr << "Letzter-Test.txt als Ordner: " << (r ? std::string("kein Fehler") : r.error().text) << '\n';
    return 1;
  }
  return 0;
}
