// The transform self-test end to end in a temporary test folder: the numbered run folder, the eight
// revisions of the project file and "Schritte.json" read by an independent parser, keys sorted.
#include "ortval-plan/src/programm/umformen/probe/probe.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ortval::umformen;

// Every object's keys in ascending byte order, as written.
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
  if (v.is_array())
    for (const auto& value : v)
      if (!keys_sorted(value)) return false;
  return true;
}

grundlage::Result<grundlage::json::Value> direct_run(const fs::path& run) {
  return run_transform_test(run, false);
}
grundlage::Result<grundlage::json::Value> local_run(const fs::path& run) {
  return run_transform_test(run, true);
}

TEST(TransformSelfTest, RunsTheScriptAndWritesItsRecord) {
  const ortval::test_files::TempFolder folder_folder("ortval-umformen");
  const fs::path folder = folder_folder / "ortval-umformen";
  ASSERT_EQ(run_self_test_in_folder(folder, "Anbau", direct_run, true), 0);
  const fs::path run = folder / "0.9.9-Anbau-01";
  EXPECT_TRUE(fs::exists(run / "Anbau-Ausgang.oplan"));
  for (const char* stage : {"Ausgang", "Gespiegelt", "Gedreht", "Geteilt", "Gestreckt"}) {
    for (const char* ext : {".svg", ".dxf", ".ifc"})
      EXPECT_GT(fs::file_size(run / (std::string(stage) + ext)), 100u);
    std::ifstream pdf(run / (std::string(stage) + ".pdf"), std::ios::binary);
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-") << stage;
    std::ifstream document(run / (std::string(stage) + ".json"));
    EXPECT_FALSE(nlohmann::json::parse(document)["items"].empty()) << stage;
    EXPECT_FALSE(
        fs::exists(run / (std::string(stage) + "-Fenster.csv")));  // the opening lists are the grip test's
  }
  std::ifstream in(run / "Schritte.json");
  const auto record = nlohmann::ordered_json::parse(in);
  EXPECT_TRUE(keys_sorted(record));
  EXPECT_EQ(record["revision"], 8);
  EXPECT_EQ(record["direkt_gleich"], true);
  EXPECT_LT(record["tuerspitze_fehler_m"].get<double>(), 1e-8);
  EXPECT_EQ(record["abgewiesen"][0], "Der Schnitt trifft Fenster #125. Vor 800 mm oder nach 3600 mm teilen.");
  EXPECT_EQ(record["abgewiesen"][1], "Die Auswahl oder das Projekt hat sich geändert. Umformen neu starten.");
  EXPECT_EQ(record["auftrag"]["indices"], nlohmann::json::parse("[3,1,2,0,0,0,0,0]"));
  EXPECT_EQ(record["folgeschritt"]["back_swing"], true);
  // The split's preview: wall 122 gets its new half 139, and window 125 moves onto it.
  const auto& split = record["teilung"]["preview"];
  EXPECT_EQ(split["copies"], nlohmann::json::parse(R"({"122":139})"));
  EXPECT_EQ(split["hosts"], nlohmann::json::parse("[[125,122,139]]"));
  EXPECT_EQ(split["chosen"], nlohmann::json::parse("[139]"));
  EXPECT_EQ(split["next"].size(), 3u);
  EXPECT_EQ(split["next"]["139"]["id"], 139);

  // A second run takes the next number; a failing test leaves its message in its run folder only.
  const auto failing = [](const fs::path&) -> grundlage::Result<grundlage::json::Value> {
    return grundlage::fail("Prüfung fehlt.");
  };
  auto text_of = [](const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  ASSERT_EQ(run_self_test_in_folder(folder, "Anbau", failing, true), 1);
  EXPECT_EQ(text_of(folder / "0.9.9-Anbau-02" / "Fehler.txt"), "Prüfung fehlt.");
  EXPECT_FALSE(fs::exists(folder / "Fehler.txt"));

  // No free run folder: the transform run files that in its test folder, the grip run only prints it.
  for (int n = 3; n <= 999; ++n)
    fs::create_directory(folder / ("0.9.9-Anbau-" + std::string(n < 10 ? "0" : "") + std::to_string(n)));
  ASSERT_EQ(run_self_test_in_folder(folder, "Anbau", failing, false), 1);
  EXPECT_FALSE(fs::exists(folder / "Fehler.txt"));
  ASSERT_EQ(run_self_test_in_folder(folder, "Anbau", failing, true), 1);
  EXPECT_EQ(text_of(folder / "Fehler.txt"), "Kein Messordner.");
  fs::remove_all(folder);
}

// The local model variant against the model-server stand-in: the free order's measures assigned by the
// model go through the same script; a contradictory answer fails the run with the assembly's message.
TEST(TransformSelfTest, LocalModelVariantOnTheStandIn) {
  ortval::fixtures::StandIn standin("umformen-probe");
  standin.answer({R"({"winkel": 1, "x": 2, "y": 3})"});
  const fs::path folder = standin.dir / "CAD-07";
  ASSERT_EQ(run_self_test_in_folder(folder, "Lokal", local_run, true), 0);
  std::ifstream in(folder / "0.9.9-Lokal-01" / "Schritte.json");
  const auto record = nlohmann::ordered_json::parse(in);
  EXPECT_TRUE(keys_sorted(record));
  EXPECT_EQ(record["auftrag"]["model"], "ortval-local");
  EXPECT_EQ(record["auftrag"]["indices"], nlohmann::json::parse("[1,2,3,0,0,0,0,0]"));
  EXPECT_EQ(record["direkt_gleich"], true);
  EXPECT_EQ(record["revision"], 8);
  ASSERT_EQ(standin.requests().size(), 1u);

  standin.answer({R"({"winkel": 1, "x": 3, "y": 2})"});

  ASSERT_EQ(run_self_test_in_folder(folder, "Lokal", local_run, true), 1);
  std::ifstream failure(folder / "0.9.9-Lokal-02" / "Fehler.txt");
  std::string text((std::istreambuf_iterator<char>(failure)), {});
  EXPECT_EQ(text, "Die Achsen passen nicht zum Auftrag. X und Y einzeln prüfen.");
}

}  // namespace
