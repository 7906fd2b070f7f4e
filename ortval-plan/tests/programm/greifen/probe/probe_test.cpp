// The opening grip self-test end to end in a temporary test folder, its record read by an independent
// parser.
#include "ortval-plan/src/programm/greifen/probe/probe.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/programm/umformen/probe/probe.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {

namespace fs = std::filesystem;

TEST(GripSelfTest, RunsTheScriptAndWritesItsRecord) {
  const ortval::test_files::TempFolder folder_folder("ortval-griff");
  const fs::path folder = folder_folder / "ortval-griff";
  // The inner folder is not created here, so the run has to create it, and as nothing lies in it
  // yet the run takes number 01. The second argument becomes the middle of the run folder's name,
  // and 0 means the whole script passed.
  ASSERT_EQ(
      ortval::umformen::run_self_test_in_folder(folder, "Fenster", ortval::greifen::run_grip_test, false), 0);
  const fs::path run = folder / "0.9.9-Fenster-01";
  EXPECT_TRUE(fs::exists(run / "Wand-122.oplan"));
  for (const char* stage : {"Ausgang", "Sturz", "Korrektur", "Tuer"}) {
    for (const char* ext : {".svg", ".dxf", ".ifc", ".pdf", "-Fenster.csv", "-Mengen.csv", "-Schichten.csv"})
      EXPECT_TRUE(fs::exists(run / (std::string(stage) + ext))) << stage << ext;
    // A missing or malformed document makes parse throw, which fails the test. A document without
    // "items" fails as well, since operator[] then adds a null and null counts as empty.
    std::ifstream document(run / (std::string(stage) + ".json"));
    EXPECT_FALSE(nlohmann::json::parse(document)["items"].empty()) << stage;
  }
  // The window list follows the adopted sill and head.
  std::ifstream before(run / "Ausgang-Fenster.csv"), after(run / "Korrektur-Fenster.csv");
  const std::string a{std::istreambuf_iterator<char>(before), {}},
      b{std::istreambuf_iterator<char>(after), {}};
  // The list has to start with the UTF-8 byte order mark.
  EXPECT_TRUE(a.starts_with("\xEF\xBB\xBF"));
  EXPECT_NE(a, b);
  std::ifstream in(run / "Schritte.json");
  const auto record = nlohmann::json::parse(in);
  EXPECT_EQ(record["version"], "0.9.9");
  // The whole array is compared, so the number and order of the refusals count too. The last one
  // states its own sum: head 3420 minus wall top 3000 gives the 420 mm to take off.
  EXPECT_EQ(record["blocked"], nlohmann::json::parse(R"([
    "Auswahl, Wand oder Stand geändert. Öffnung erneut aufrufen.",
    "Eingaben seit der Prüfung geändert. Erneut prüfen.",
    "Auswahl, Wand oder Stand geändert. Öffnung erneut aufrufen.",
    "Oberkante 3420 mm · Wand endet bei 3000 mm. Um 420 mm reduzieren."])"));
  EXPECT_NEAR(record["manual"]["left"].get<double>(), 0.9, 1e-9);
  EXPECT_EQ(record["order"]["station"], "center");
  EXPECT_EQ(record["order"]["hold"], "head");
  // Without a model the source is null; the local variant below names one here.
  EXPECT_EQ(record["order"]["source"], nullptr);
  fs::remove_all(folder);
}

// The local model variant against the model-server stand-in: the free order's measures come from the model
// and the script ends with the same record as the direct one.
TEST(GripSelfTest, LocalModelVariantOnTheStandIn) {
  ortval::fixtures::StandIn standin("griff-probe");
  standin.answer({R"({"breite": 2, "lage": 0, "unterkante": 1, "oberkante": 0, "hoehe": 0})"});
  const fs::path folder = standin.dir / "CAD-10";
  ASSERT_EQ(
      ortval::umformen::run_self_test_in_folder(folder, "Lokal", ortval::greifen::run_local_grip_test, false),
      0);
  std::ifstream in(folder / "0.9.9-Lokal-01" / "Schritte.json");
  const auto record = nlohmann::json::parse(in);
  EXPECT_EQ(record["order"]["source"], "ortval-local");
  EXPECT_EQ(record["order"]["station"], "center");
  EXPECT_EQ(record["order"]["hold"], "head");
  EXPECT_NEAR(record["order"]["size"]["width"].get<double>(), 2.6, 1e-9);
  // Exactly one request: a retry or a second question to the model would fail here.
  EXPECT_EQ(standin.requests().size(), 1u);
}

}  // namespace
