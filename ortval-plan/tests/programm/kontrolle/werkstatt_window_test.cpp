// "--werkstatt-ki" in the program's window: the nine pictures of the services and window tools, the project
// file, services table and IFC4 file it writes on the way, and the adoption road of the model's window
// details, once against the model-server stand-in and once without a local model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ortval-plan/tests/support/window_run.hpp"

namespace ortval::fixtures::window_run {
namespace {

const std::vector<const char*> pictures = {"Werkstatt-0-Grundriss.png",
                                           "Werkstatt-1-Serie.png",
                                           "Werkstatt-2-Versatz.png",
                                           "Werkstatt-3-Elektro.png",
                                           "Werkstatt-4-Luft.png",
                                           "Werkstatt-5-IFC.png",
                                           "Werkstatt-6-Auftrag.png",
                                           "Werkstatt-7-Pruefung.png",
                                           "Werkstatt-8-Detail.png"};

// The model's sill proposals, in the order the workshop sends its windows: 21, then 57.
const std::string answer_21 =
    R"({"set":{"projection":60,"slope":6},"reason":"Fensterbank mit 60 mm Überstand.",)"
    R"("check":"Wie schließt die Fensterbank an die Laibung an?"})";
const std::string answer_57 =
    R"({"set":{"projection":55,"slope":6},"reason":"Obergeschoss mit 55 mm Überstand.",)"
    R"("check":"Reicht die Überdämmung am Sturz?"})";

void expect_lines(const std::string& report, const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    EXPECT_NE(report.find("\n" + line + "\n"), std::string::npos) << line << "\n" << report;
}

// Both windows answered: the group is adopted with 21's hand decision, the project file reads back equal,
// and one undo restores the model.
TEST(WorkshopWindowRun, TheModelsTwoProposalsAreAdoptedReadBackAndUndone) {
  Outcome o;
  std::vector<grundlage::json::Value> requests;
  fs::path folder;
  {
    StandIn standin("werkstatt-ki");
    standin.answer({answer_21, answer_57});
    folder = finished_run("--werkstatt-ki", "Werkstatt", "Werkstatt-", o);
    requests = standin.requests();
    ::unsetenv("ORTVAL_LLAMA_SERVER");
    ::unsetenv("ORTVAL_GGUF");
  }
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  expect_pictures(folder, pictures);
  EXPECT_EQ(requests.size(), 2u);  // one detail order per marked window

  const std::string report = file_text(folder / "Werkstatt.txt");
  EXPECT_EQ(report.rfind("IFC (Körper, Dreiecke, übersprungen) = Some((", 0), 0u) << report;
  EXPECT_NE(report.find("\n21 · KI true · "), std::string::npos) << report;
  EXPECT_NE(
      report.find(" · Obergeschoss mit 55 mm Überstand. · Reicht die Überdämmung am Sturz? · Fehler \n"),
      std::string::npos)
      << report;
  expect_lines(report, {"Zwei gültige KI-Vorschläge = true", "Übernahme = Ok(())", "JSON stimmt = true"});
  EXPECT_TRUE(report.ends_with("\nRücknahme = true\n")) << report;

  // The adopted project holds 21's hand value beside the model's 55 mm for 57; the first copy neither.
  const std::string adopted = file_text(folder / "Werkstatt-Ergebnis.json");
  const std::string start = file_text(folder / "Werkstatt.json");
  EXPECT_GT(start.size(), 1000u);
  EXPECT_NE(adopted.find("\"projection\": 65"), std::string::npos);
  EXPECT_NE(adopted.find("\"projection\": 55"), std::string::npos);
  EXPECT_EQ(start.find("\"projection\": 65"), std::string::npos);

  const std::string csv = file_text(folder / "Werkstatt-Technik.csv");
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_NE(csv.find("Ebene;Gruppe;Folge;Punkt;ID;Wert;Einheit;Abschnitt m\r\n"), std::string::npos) << csv;
  for (const char* group : {"E-01", "E-02", "L-01"}) EXPECT_NE(csv.find(group), std::string::npos) << group;

  const std::string ifc = file_text(folder / "Werkstatt.ifc");
  EXPECT_EQ(ifc.rfind("ISO-10303-21;", 0), 0u);
  EXPECT_NE(ifc.find("FILE_SCHEMA(('IFC4'))"), std::string::npos);
  EXPECT_NE(ifc.find("IFCWINDOW("), std::string::npos);
  fs::remove_all(folder);
}

// The stand-in has no answer left for 57 and asks back: only 21 is valid, the group's adoption is still
// tried, and 57's open proposal refuses it.
TEST(WorkshopWindowRun, OneValidProposalLeavesTheGroupUnadopted) {
  Outcome o;
  const fs::path folder =
      finished_run_with_model("--werkstatt-ki", "Werkstatt", "Werkstatt-", {answer_21}, o);
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  const std::string report = file_text(folder / "Werkstatt.txt");
  EXPECT_NE(report.find("\n21 · KI true · "), std::string::npos) << report;
  EXPECT_NE(report.find("\n57 · "), std::string::npos) << report;
  expect_lines(report, {"Zwei gültige KI-Vorschläge = false", "Änderungen = 0"});
  EXPECT_NE(report.find("\nÜbernahme = Err(\""), std::string::npos) << report;
  EXPECT_TRUE(report.ends_with("\nRücknahme = false\n")) << report;
  EXPECT_FALSE(fs::exists(folder / "Werkstatt-Ergebnis.json"));
  fs::remove_all(folder);
}

// Without a local model the orders fail: the run still takes all its pictures and reports the refused
// adoption, with no adopted project and no undo.
TEST(WorkshopWindowRun, WithoutAModelTheRefusedAdoptionIsReported) {
  Outcome o;
  const fs::path folder = finished_run("--werkstatt-ki", "Werkstatt", "Werkstatt-", o);
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  expect_pictures(folder, {"Werkstatt-7-Pruefung.png", "Werkstatt-8-Detail.png"});
  const std::string report = file_text(folder / "Werkstatt.txt");
  EXPECT_NE(report.find("\n21 · KI false · "), std::string::npos) << report;
  expect_lines(report, {"Zwei gültige KI-Vorschläge = false", "JSON stimmt = true"});
  EXPECT_NE(report.find("\nÜbernahme = Err(\""), std::string::npos) << report;
  EXPECT_TRUE(report.ends_with("\nRücknahme = false\n")) << report;
  EXPECT_FALSE(fs::exists(folder / "Werkstatt-Ergebnis.json"));
  EXPECT_TRUE(fs::exists(folder / "Werkstatt.ifc"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace ortval::fixtures::window_run
