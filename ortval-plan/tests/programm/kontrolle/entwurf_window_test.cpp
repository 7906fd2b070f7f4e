// The design run under a virtual display: "--entwurf" copies the five selected items 9 m upwards, writes
// and reads back the project file and the IFC4 export, undoes the copy and reads the three IFC files into
// the 3D reference view; "--entwurf-ki" has the assistant propose the copy, ends with 3 when the proposal
// moves instead of copying, and with 2 and the status line's text when no model answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Grundlage/json/value.hpp"
#include "ortval-plan/tests/support/window_run.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ortval::fixtures::window_run;
using ortval::fixtures::StandIn;

const std::vector<const char*> all_pictures = {"Entwurf-0-Auswahl.png",
                                               "Entwurf-1-Vorschau.png",
                                               "Entwurf-2-Kopie.png",
                                               "Entwurf-3-Geschoss.png",
                                               "Entwurf-4-Kennungen.png",
                                               "Entwurf-5-Achsen.png",
                                               "Entwurf-6-Teilmodell.png",
                                               "Entwurf-7-Massstab.png"};

// Four walls and the space of the turned room; two walls and the slab of the partial model, its column
// left out; the room again, a thousand times too large.
const std::string design_report =
    "Kopie +5 · JSON erneut geladen · IFC geprüft · Rücknahme vollständig\n"
    "Achsen · (Körper, Dreiecke, ausgelassen) Some((5, 60, 0))\n"
    "Teilmodell · (Körper, Dreiecke, ausgelassen) Some((3, 36, 1))\n"
    "Massstab · (Körper, Dreiecke, ausgelassen) Some((5, 60, 0))\n";

const std::string assistant_report =
    "Auftrag · Kopiere die Auswahl 9 m nach oben. Der horizontale Abstand bleibt gleich.\n"
    "Auswahl · [1, 2, 4, 20, 24]\n"
    "Kopie · true\n"
    "Versatz in m · X 0 · Y -9\n"
    "Sollwert und Aktion stimmen · true\n";

// The copied state: the project file holds five more items than the start plan's saved copy would, and
// the IFC export is a whole STEP file.
void expect_copied_state(const fs::path& folder) {
  const std::string json = file_text(folder / "Entwurf-Stand.json");
  auto doc = grundlage::json::parse_value(json);
  ASSERT_TRUE(doc) << json.substr(0, 200);
  EXPECT_NE(json.find("\"cad_vela\""), std::string::npos);
  const std::string ifc = file_text(folder / "Entwurf-Stand.ifc");
  EXPECT_EQ(ifc.rfind("ISO-10303-21;", 0), 0u);
  EXPECT_NE(ifc.find("IFCPROJECT("), std::string::npos);
  EXPECT_NE(ifc.find("END-ISO-10303-21;"), std::string::npos);
}

TEST(DesignRunWindow, CopyFilesUndoAndTheThreeReferenceModels) {
  Outcome o;
  const fs::path folder = finished_run("--entwurf", "Entwurf", "Entwurf-", o);
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  expect_pictures(folder, all_pictures);
  EXPECT_EQ(file_text(folder / "Entwurf.txt"), design_report);
  expect_copied_state(folder);
  EXPECT_FALSE(fs::exists(folder / "Entwurf-KI.txt"));
  fs::remove_all(folder);
}

TEST(DesignRunWindow, TheAssistantsCopyMeetsTheTarget) {
  Outcome o;
  const fs::path folder = finished_run_with_model(
      "--entwurf-ki", "Entwurf", "Entwurf-", {R"({"action":"copy","x_m":0,"y_m":-9})"}, o);
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  expect_pictures(folder, all_pictures);
  EXPECT_EQ(file_text(folder / "Entwurf-KI.txt"), assistant_report);
  EXPECT_EQ(file_text(folder / "Entwurf.txt"), design_report);
  expect_copied_state(folder);
  fs::remove_all(folder);
}

TEST(DesignRunWindow, AMoveWithTheRightOffsetMissesTheTarget) {
  Outcome o;
  fs::path folder;
  {
    StandIn standin("entwurf-ki-verschieben");
    standin.answer({R"({"action":"move","x_m":0,"y_m":-9})"});
    folder = run_folder("--entwurf-ki", fs::path(ORTVAL_BASE_DIR) / "Test" / "Entwurf", o);
    ::unsetenv("ORTVAL_LLAMA_SERVER");
    ::unsetenv("ORTVAL_GGUF");
  }
  SCOPED_TRACE(o.output);
  EXPECT_EQ(o.exit_code, 3);
  ASSERT_FALSE(folder.empty());
  const std::string report = file_text(folder / "Entwurf-KI.txt");
  EXPECT_NE(report.find("\nKopie · false\n"), std::string::npos) << report;
  EXPECT_TRUE(report.ends_with("\nSollwert und Aktion stimmen · false\n")) << report;
  EXPECT_TRUE(fs::exists(folder / "Entwurf-1-Vorschau.png"));
  EXPECT_FALSE(fs::exists(folder / "Entwurf-Stand.json"));
  fs::remove_all(folder);
}

TEST(DesignRunWindow, WithoutAModelTheStatusLineIsTheReport) {
  Outcome o;
  const fs::path folder = run_folder("--entwurf-ki", fs::path(ORTVAL_BASE_DIR) / "Test" / "Entwurf", o);
  SCOPED_TRACE(o.output);
  EXPECT_EQ(o.exit_code, 2);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(file_text(folder / "Entwurf-KI.txt"),
            "Lokale KI fehlt. Bitte die Modellpfade in Liesmich.md prüfen.\n");
  expect_pictures(folder, {"Entwurf-0-Auswahl.png"});
  EXPECT_FALSE(fs::exists(folder / "Entwurf-1-Vorschau.png"));
  fs::remove_all(folder);
}

}  // namespace
