// The wall-type order check end to end on the model-server stand-in: the report under the next free number
// read by an independent parser, a proposal beyond the order, a missing model and a full test folder, each
// failure with its message in "KI-Fehler.txt".
#include "ortval-plan/src/programm/typen/probe/probe.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ortval::typen::probe;

// The proposal's core 185 and insulation 195 add up to 380 mm; the edited state the first test
// expects under "after", 175 and 205, has the same sum, with 10 mm moved between the layers.
const std::string ordered =
    "{\"set\":{\"material\":\"CLT\",\"wood\":true,\"core\":185,\"insulation\":195},"
    "\"reason\":\"Holzbau nach Auftrag.\",\"check\":\"Brandschutz der Tragschicht prüfen.\"}";

struct Folder {
  fs::path path = ortval::test_files::make_temp_folder("ortval-wandtyp-ordner");
  Folder() {}
  ~Folder() { fs::remove_all(path); }
  // A file that can't be opened reads as an empty string, so a caller that must tell missing from
  // empty asks fs::exists. Binary mode keeps the line ends as written.
  std::string read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Occupies one report number: %02d pads to two digits, so 4 gives "Lokaler-Auftrag-04.json".
  void touch(int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "Lokaler-Auftrag-%02d.json", n);
    std::ofstream(path / name) << "{}";
  }
};

// Needs ordered_json, which keeps the order of the file; plain nlohmann::json sorts the keys
// itself, and the check would pass for any text. Keys must ascend strictly, and a value that isn't
// an object counts as sorted.
bool keys_sorted(const nlohmann::ordered_json& v) {
  if (v.is_object()) {
    std::string last;
    bool first = true;
    for (const auto& [key, value] : v.items()) {
      if (!first && !(last < key)) return false;
      first = false;
      last = key;
      if (!keys_sorted(value)) return false;
    }
  }
  return true;
}

TEST(WallTypeOrderTest, ReportUnderTheNextFreeNumber) {
  ortval::fixtures::StandIn standin("wandtyp");
  standin.answer({ordered});
  Folder f;
  for (int n = 1; n <= 3; ++n) f.touch(n);
  ASSERT_EQ(run_wall_type_order_entry(f.path), 0) << f.read("KI-Fehler.txt");
  EXPECT_FALSE(fs::exists(f.path / "KI-Fehler.txt"));
  const std::string text = f.read("Lokaler-Auftrag-04.json");
  // Stops here on a missing or empty report, since back() on an empty string is undefined.
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  EXPECT_NE(text.find("\n  \"versuch\": {"), std::string::npos) << "two blanks per level";
  const auto report = nlohmann::ordered_json::parse(text);
  EXPECT_TRUE(keys_sorted(report));
  EXPECT_EQ(report["modell"], "ortval-local");
  EXPECT_GT(report["sekunden"].get<double>(), 0);
  const auto& v = report["versuch"];
  EXPECT_EQ(v["aufbauten"], 5);
  EXPECT_EQ(v["geschosse"], 3);
  EXPECT_EQ(v["typ"], 1);
  EXPECT_EQ(v["ausnahmen"], nlohmann::json::parse("{\"fenster\":125,\"wand\":121}"));
  for (const char* flag : {"abbrechen", "direkt_gleich", "erneut_gelesen", "ruecknahme", "wiederholung"})
    EXPECT_EQ(v[flag], true) << flag;
  const auto& note = v["entwurf"];
  EXPECT_TRUE(keys_sorted(note));
  EXPECT_EQ(note["ai"], true);
  EXPECT_EQ(note["edited"], true);
  EXPECT_EQ(note["after"]["core"], 175.0);
  EXPECT_EQ(note["after"]["insulation"], 205.0);
  EXPECT_EQ(note["suggested"]["core"], 185.0);
  EXPECT_EQ(note["request"], wall_type_order_text);
  // The five walls grow from 360 to 405 mm.
  EXPECT_GT(v["volumen_m3"].get<double>(), 0);
  // One order asked, no correction round.
  EXPECT_EQ(standin.requests().size(), 1u);
}

// The three blocks share one folder and their order matters: the first expects no report 01, which
// the last one creates along with the others up to 99. The later runs find the failure file of the
// run before; the exact comparison at the end shows that its text is replaced and not appended to.
TEST(WallTypeOrderTest, FailuresGoIntoTheFailureFile) {
  Folder f;
  {
    ortval::fixtures::StandIn standin("wandtyp-putz");
    standin.answer(
        {"{\"set\":{\"material\":\"CLT\",\"wood\":true,\"core\":185,\"insulation\":195,\"outside\":20},"
         "\"reason\":\"Dickerer Putz.\",\"check\":\"Sockel prüfen.\"}"});
    EXPECT_EQ(run_wall_type_order_entry(f.path), 1);
    const std::string message = f.read("KI-Fehler.txt");
    EXPECT_EQ(message.rfind("Der Vorschlag weicht vom Auftrag ab. [\"", 0), 0u) << message;
    EXPECT_NE(message.find("\"Außenputz   10 → 20 mm\""), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with("\"]")) << message;
    EXPECT_FALSE(fs::exists(f.path / "Lokaler-Auftrag-01.json"));
  }
  {
    ortval::fixtures::StandIn standin("wandtyp-ohne");
    ::setenv("ORTVAL_LLAMA_SERVER", (f.path / "kein-server").c_str(), 1);
    ::setenv("ORTVAL_GGUF", (f.path / "kein-modell.gguf").c_str(), 1);
    EXPECT_EQ(run_wall_type_order_entry(f.path), 1);
    EXPECT_NE(f.read("KI-Fehler.txt").find("ORTVAL_GGUF"), std::string::npos) << f.read("KI-Fehler.txt");
  }
  {
    ortval::fixtures::StandIn standin("wandtyp-voll");
    standin.answer({ordered});
    for (int n = 1; n <= 99; ++n) f.touch(n);
    EXPECT_EQ(run_wall_type_order_entry(f.path), 1);
    EXPECT_EQ(f.read("KI-Fehler.txt"), "Kein Dateiname frei.");
  }
}

}  // namespace
