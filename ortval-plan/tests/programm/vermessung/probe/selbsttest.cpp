// Runs the survey reference self-test twice into a fresh base folder: both pass, the second in "0.9.9-01";
// the files carry the example's residuals and the transformation table; with all 1,000 folder names taken
// the run is refused before it writes anything. Exit code 1 with the message.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <unistd.h>

#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/programm/vermessung/probe/probe.hpp"

namespace {
namespace fs = std::filesystem;
namespace json = grundlage::json;

// A missing file reads as empty text, so the searches for required text below report it as a
// failure too.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int fail(const std::string& text) {
  std::cerr << text << '\n';
  return 1;
}

}  // namespace

int main() {
  const ortval::test_files::TempFolder root_folder("bezug-selbsttest");
  const fs::path root = root_folder / "bezug-selbsttest";
  const fs::path base = root / "KER-08";
  fs::create_directories(base);
  // Runs on every return from main, the early ones too, and before root_folder is destroyed, as
  // locals go in reverse order.
  struct Cleanup {
    fs::path root;
    ~Cleanup() { fs::remove_all(root); }
  } cleanup{root};

  // The base starts empty, so the pass fixes the folder name: the first run takes 0.9.9, the
  // second 0.9.9-01.
  for (const char* name : {"0.9.9", "0.9.9-01"}) {
    if (auto r = ortval::vermessung::run_reference_test(base); !r) return fail(r.error().text);
    for (const char* file : {"Vermessung.oplan",
                             "Vermessung.json",
                             "Pass-und-Kontrollpunkte.csv",
                             "Abweichungen.csv",
                             "Wohnhaus.ifc",
                             "Wohnhaus-lokal.ifc",
                             "Koordinaten.json"})
      if (!fs::exists(base / name / file)) return fail(std::string(name) + " ohne " + file);
  }
  const fs::path run = base / "0.9.9-01";
  // The last column is the horizontal length: the root of 3² + 4² is 5, while counting the
  // height's -2 as well would give about 5.385. The line ends on both sides pin the whole row.
  if (slurp(run / "Abweichungen.csv")
          .find("\r\nK1;Kontrolle;670010.000000;5160010.000000;262.000000;-3.000;-4.000;-2.000;5.000\r\n") ==
      std::string::npos)
    return fail("Abweichungen.csv ohne die Abweichung von K1:\n" + slurp(run / "Abweichungen.csv"));
  if (slurp(run / "Vermessung.json").find("\"source\": \"Ties\"") == std::string::npos)
    return fail("Vermessung.json ohne die eingepasste Quelle");
  const std::string with = slurp(run / "Wohnhaus.ifc"), without = slurp(run / "Wohnhaus-lokal.ifc");
  if (with.find("IFCMAPCONVERSION") == std::string::npos ||
      without.find("IFCMAPCONVERSION") != std::string::npos)
    return fail("Die Kartenumrechnung gehört nur in die Ausgabe mit Bezug.");

  // 25 steps of 17 points make 425 rows in one flat array; row k belongs to step k / 17, counted
  // from 0.
  auto table = json::parse_value(slurp(run / "Koordinaten.json"));
  if (!table || !table->get<json::Array>() || table->get<json::Array>()->size() != 425)
    return fail("Koordinaten.json hat nicht 425 Einträge.");
  const json::Array& rows = *table->get<json::Array>();
  auto placement = [&](std::size_t k, const char* key) {
    return rows[k].get<json::Object>()->at("abbildung").get<json::Object>()->at(key);
  };
  auto near = [](const json::Value& v, double want) {
    return v.get<double>() && std::abs(*v.get<double>() - want) < 1e-9;
  };
  // Rows 0 and 16 are the ends of the first step, 17 and 33 those of the second, so a shifted
  // block would show.
  if (!near(placement(0, "angle"), -179.16) || !near(placement(16, "scale"), 1.0) ||
      !near(placement(17, "angle"), -164.23) || !near(placement(33, "scale"), 0.9996))
    return fail("Koordinaten.json: Winkel oder Maßstab der ersten Schritte weichen ab.");
  // k runs 8, 25, 42 and on to 416, one row per step. The comparison is exact, without the
  // tolerance of near.
  for (std::size_t k = 8; k < rows.size(); k += 17)
    if (rows[k].get<json::Object>()->at("lokal") != json::Value(json::Array{0.0, 0.0, 0.0}))
      return fail("Der neunte Punkt jedes Schritts liegt nicht im Ursprung.");

  // All names taken: refused before anything is written.
  const fs::path full = root / "voll";
  fs::create_directories(full / "0.9.9");
  // %02d pads 1 to 01 and leaves 999 as it is, which gives the same form of name the runs take.
  for (int n = 1; n <= 999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "0.9.9-%02d", n);
    fs::create_directory(full / name);
  }
  auto refused = ortval::vermessung::run_reference_test(full);
  // The message is compared as well, so a run that fails for another reason doesn't pass as a
  // refusal.
  if (refused || refused.error().text != "Prüfordner belegt.")
    return fail("Ein voller Prüfbereich wurde nicht abgelehnt.");
  return 0;
}
