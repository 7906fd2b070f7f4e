// The program itself under a virtual display: "--bilder" takes its three pictures into a fresh run
// folder and closes the window, "--ablauf" its five with the verdict, "--campus-bilder" and "--drehbilder"
// their four, the house, section, stair, window detail and sheet scenarios theirs with their files; a run
// whose script is not built ends with exit code 2 and says what is missing, an assistant variant without a
// local model with the missing model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/tests/support/window_run.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ortval::fixtures::window_run;
using ortval::fixtures::StandIn;

TEST(DailyCheckWindow, WorkflowPicturesAreStoredAndTheWindowCloses) {
  Outcome o;
  const fs::path folder = run_folder("--bilder", fs::path(ORTVAL_BASE_DIR) / "Test" / "Bilder", o);
  ASSERT_EQ(o.exit_code, 0) << o.output;
  ASSERT_FALSE(folder.empty()) << o.output;
  SCOPED_TRACE(o.output);
  expect_pictures(folder, {"01 Grundriss.png", "02 Modell.png", "03 Zeichnen.png"});
  EXPECT_FALSE(fs::exists(folder / "04 KI-Pruefung.png"));
  EXPECT_FALSE(fs::exists(folder / "Lauf.txt"));
  fs::remove_all(folder);
}

// Without a local model the order is refused at once: the run still takes all five pictures, writes its
// verdict and closes.
TEST(DailyCheckWindow, TheSequenceRunWritesItsVerdict) {
  Outcome o;
  const fs::path folder = finished_run("--ablauf", "Bilder", "Ablauf-", o);
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  expect_pictures(
      folder,
      {"01 Grundriss.png", "02 Modell.png", "03 Zeichnen.png", "04 KI-Pruefung.png", "05 Uebernommen.png"});
  const std::string text = file_text(folder / "Lauf.txt");
  const std::string first = text.substr(0, text.find('\n'));
  EXPECT_TRUE(first == "Fensterprüfung FEHLER" || first == "Fensterprüfung OK") << first;
  EXPECT_NE(text.find("\"items\": ["), std::string::npos);
  fs::remove_all(folder);
}

TEST(DailyCheckWindow, CampusPicturesAreStoredAndTheWindowCloses) {
  Outcome o;
  const fs::path folder = finished_run("--campus-bilder", "Campus", "Campus-", o);
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  expect_pictures(folder, {"Start.png", "Uebersicht.png", "Ausschnitt.png", "Raumbuch.png"});
  fs::remove_all(folder);
}

TEST(DailyCheckWindow, RotationPicturesAndTheOrbitTiming) {
  Outcome o;
  const fs::path folder = finished_run("--drehbilder", "Campus", "Drehen-", o);
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  expect_pictures(folder,
                  {"Fenster-Gesamt.png", "Fenster-Orbit.png", "Fenster-Detail.png", "Fenster-Ohne-Dach.png"});
  const std::string text = file_text(folder / "Fenster.json");
  EXPECT_EQ(text.substr(0, 15), "{\n  \"anzeige_s\"");
  EXPECT_NE(text.find("\"mode\": \"XXL\""), std::string::npos);
  fs::remove_all(folder);
}

// The scenarios without the assistant: their pictures and result files, none of the assistant's.
TEST(DailyCheckWindow, ScenariosWithoutTheAssistant) {
  struct Case {
    const char* flag;
    const char* folder;
    std::vector<const char*> pictures, files;
    const char* assistant_file;
  };
  const Case cases[] = {
      {"--haus",
       "Haus",
       {"Haus-0-Modell.png",
        "Haus-1-Hoehen.png",
        "Haus-2-Schnitt.png",
        "Haus-3-Grundriss.png",
        "Haus-4-Kompakt.png"},
       {"Haus.json", "Haus-Schnitt.svg"},
       "Haus-KI.txt"},
      {"--schnitt",
       "Schnitt",
       {"EG-0-Schnitt.png", "EG-1-Linie.png", "EG-2-Diagonal.png", "EG-3-Anschluss.png", "EG-4-Hoehen.png"},
       {"Schnitt.svg", "Schnitt-geaendert.svg"},
       "Schnitt-KI.txt"},
      {"--treppe",
       "Treppe",
       {"Treppe-0-Lauf.png",
        "Treppe-1-Grundriss.png",
        "Treppe-2-Oeffnung.png",
        "Treppe-3-Variante.png",
        "Treppe-4-Korrektur.png",
        "Treppe-5-Modell.png",
        "Treppe-6-Schnitt.png",
        "Treppe-7-Ergebnis.png"},
       {"Treppe.json",
        "Treppe.txt",
        "Treppe-Ergebnis.json",
        "Treppe-Plan-0.svg",
        "Treppe-Plan-0.dxf",
        "Treppe-Plan-1.svg",
        "Treppe-Plan-1.dxf",
        "Treppe-Schnitt.svg"},
       "Fehler.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    Outcome o;
    const fs::path folder = finished_run(c.flag, c.folder, std::string(c.folder) + "-", o);
    ASSERT_FALSE(folder.empty());
    SCOPED_TRACE(o.output);
    expect_pictures(folder, c.pictures);
    for (const char* name : c.files) EXPECT_GT(fs::file_size(folder / name), 100u) << name;
    EXPECT_FALSE(fs::exists(folder / c.assistant_file));
    if (std::string_view(c.flag) == "--treppe") {
      // 19 rises fitted to 2.1 m headroom give 5 covered treads; the corrected width is adopted and logged.
      const std::string text = file_text(folder / "Treppe.txt");
      for (const char* line : {"Lokale KI = false\n",
                               "19 Steigungen, 5 überdeckte Auftritte = true\n",
                               "Freigabe = true\n",
                               "Handkorrektur im Verlauf = true\n",
                               "Linie erhalten = true\n",
                               "JSON neu gelesen = true\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
      EXPECT_NE(text.find("\nÖffnung "), std::string::npos) << text;
    }
    fs::remove_all(folder);
  }
}

// "--treppe-ki" against the model-server stand-in: the review's proposal of 19 rises is the variant, the
// width is corrected by hand on top of it and the log keeps original, proposal and correction.
TEST(DailyCheckWindow, TheStairRunTakesTheAssistantsReview) {
  StandIn standin("treppe-ki");
  standin.answer(
      {R"({"steigungen":19,"luft_mm":2100,"frage":"Soll die Öffnung so klein wie möglich bleiben?"})"});
  Outcome o;
  const fs::path folder = finished_run("--treppe-ki", "Treppe", "Treppe-", o);
  // The later runs go without a local model again.
  ::unsetenv("ORTVAL_LLAMA_SERVER");
  ::unsetenv("ORTVAL_GGUF");
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  expect_pictures(folder, {"Treppe-0-Lauf.png", "Treppe-3-Variante.png", "Treppe-7-Ergebnis.png"});
  const std::string text = file_text(folder / "Treppe.txt");
  for (const char* line : {"Lokale KI = true\n",
                           "19 Steigungen, 5 überdeckte Auftritte = true\n",
                           "Soll die Öffnung so klein wie möglich bleiben? \n",
                           "Freigabe = true\n",
                           "Handkorrektur im Verlauf = true\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  std::ifstream log(standin.dir / "log");
  std::size_t requests = 0;
  for (std::string l; std::getline(log, l);) ++requests;
  EXPECT_EQ(requests, 1u);
  fs::remove_all(folder);
}

// Without a local model the assistant variants run like the plain ones up to their first order and end there
// with exit code 2: "--haus-ki" before the height change is adopted, "--schnitt-ki" after the raised sill.
TEST(DailyCheckWindow, AssistantScenariosWithoutALocalModelEndAtTheirFirstOrder) {
  struct Case {
    const char* flag;
    const char* folder;
    std::vector<const char*> pictures, files;
    const char* not_reached;  // a picture or file of the stage after the end
  };
  const Case cases[] = {
      {"--haus-ki", "Haus", {"Haus-0-Modell.png", "Haus-1-Hoehen.png"}, {"Haus.json"}, "Haus-Schnitt.svg"},
      {"--schnitt-ki",
       "Schnitt",
       {"EG-0-Schnitt.png", "EG-1-Linie.png", "EG-2-Diagonal.png", "EG-3-Anschluss.png", "EG-4-Hoehen.png"},
       {"Schnitt.svg", "Schnitt-geaendert.svg"},
       "Schnitt-KI.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    Outcome o;
    const fs::path folder = run_folder(c.flag, fs::path(ORTVAL_BASE_DIR) / "Test" / c.folder, o);
    SCOPED_TRACE(o.output);
    EXPECT_EQ(o.exit_code, 2);
    const std::string text =
        "Lauf " + std::string(c.flag) + ": Lokale KI fehlt. Bitte die Modellpfade in Liesmich.md prüfen.";
    EXPECT_NE(o.output.find(text), std::string::npos);
    ASSERT_FALSE(folder.empty());
    expect_pictures(folder, c.pictures);
    for (const char* name : c.files) EXPECT_GT(fs::file_size(folder / name), 100u) << name;
    EXPECT_FALSE(fs::exists(folder / c.not_reached));
    EXPECT_EQ(file_text(folder / "Fehler.txt"), text);
    fs::remove_all(folder);
  }
}

// With a local model "--haus-ki" adopts the height change with the slab-edge order, takes the assistant's
// proposal of 40 and 65 mm for wall 42, corrects the screed to 60 mm, adopts it and reads the project back;
// its report holds each verdict, the assistant's texts and the files of the adopted state.
TEST(DailyCheckWindow, TheHouseRunJudgesCorrectsAndAdoptsTheSlabEdge) {
  Outcome o;
  const fs::path folder = finished_run_with_model(
      "--haus-ki",
      "Haus",
      "Haus-",
      {R"({"set":{"impact":40,"screed":65},"reason":"Trittschall und Estrich je 5 mm stärker.",)"
       R"("check":"Passt die Türschwelle zur neuen Estrichhöhe?"})"},
      o);
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  expect_pictures(
      folder, {"Haus-4-Kompakt.png", "Haus-5-Deckenrand.png", "Haus-6-Verlauf.png", "Haus-7-Ergebnis.png"});
  const std::string report = file_text(folder / "Haus-KI.txt");
  EXPECT_EQ(report,
            "Geschosshöhe und 12 Wände = true\n"
            "KI-Vorschlag an Wand 42 · 40 und 65 mm = true\n"
            "Trittschall und Estrich je 5 mm stärker.  Passt die Türschwelle zur neuen Estrichhöhe?  \n"
            "Korrigiert und übernommen = true\n"
            "FFB 3,485 m, Dach 6,435 m, andere Wand und EG-Linie erhalten = true\n"
            "Gespeichert und neu eingelesen = true\n");
  for (const char* name : {"Haus-KI.json", "Haus-Deckenrand.svg", "Haus-Ergebnis.svg"})
    EXPECT_GT(fs::file_size(folder / name), 100u) << name;
  fs::remove_all(folder);
}

// The assistant's sill proposal of the window runs: 60 mm overhang and 6° slope.
const std::string sill_answer =
    R"({"set":{"projection":60,"slope":6},"reason":"Fensterbank mit 60 mm Überstand.",)"
    R"("check":"Wie schließt die Fensterbank an die Laibung an?"})";

// "--parallel" orders window 18's sill while a line is drawn, takes the assistant's 60 mm / 6° proposal,
// corrects it to 65 mm by hand, adopts it and reads the project back.
TEST(DailyCheckWindow, TheParallelRunCorrectsAndAdoptsTheSillProposal) {
  Outcome o;
  const fs::path folder = finished_run_with_model("--parallel", "Vela", "Vela-", {sill_answer}, o);
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  expect_pictures(folder, {"Vela-6-Vorschlag.png", "Vela-7-Verlauf.png"});
  EXPECT_TRUE(fs::exists(folder / "Anschluesse.svg"));
  EXPECT_EQ(file_text(folder / "Parallel.txt"),
            "Vorschlag am unveränderten Wandstand = true\nÜbernahme = true\n"
            "Korrektur und parallele Linie erhalten = true\nJSON-Rücklesen = true");
  EXPECT_GT(fs::file_size(folder / "Parallel.json"), 100u);
  fs::remove_all(folder);
}

// "--schnitt-ki" queues the section's detail orders, draws a line while they run, judges windows 19 and 24,
// corrects 19 to a 65 mm overhang and adopts it, discards 24 and reads the project back.
TEST(DailyCheckWindow, TheSectionRunJudgesItsWindowOrders) {
  Outcome o;
  const fs::path folder = finished_run_with_model(
      "--schnitt-ki", "Schnitt", "Schnitt-", std::vector<std::string>(24, sill_answer), o);
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  expect_pictures(folder, {"EG-5-Ergebnisse.png", "EG-6-Pruefung.png", "EG-7-Verlauf.png"});
  const std::string report = file_text(folder / "Schnitt-KI.txt");
  EXPECT_EQ(report.rfind("Aufträge = ", 0), 0u) << report;
  for (const char* line : {"Fenster 19 Auftrag erfüllt = true\n",
                           "Fenster 24 Auftrag erfüllt = true\n",
                           "Modell bis zur Prüfung unverändert = true\n",
                           "Korrigiert und übernommen = true\n",
                           "Zweites Fenster verworfen = true\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
  EXPECT_TRUE(report.ends_with("Schnitt, Linie, Korrektur neu eingelesen = true")) << report;
  EXPECT_GT(fs::file_size(folder / "Schnitt-KI.json"), 100u);
  fs::remove_all(folder);
}

// "--studio": window 18's five junctions and the floor plan, the junction sheet of five 840-pixel panels,
// and no trace of the parallel order.
TEST(DailyCheckWindow, TheStudioRunShowsTheJunctionsAndWritesTheirSheet) {
  Outcome o;
  const fs::path folder = finished_run("--studio", "Vela", "Vela-", o);
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  expect_pictures(folder,
                  {"Vela-0-Fensterbank.png",
                   "Vela-1-Laibung.png",
                   "Vela-2-Sturz.png",
                   "Vela-3-Sockel.png",
                   "Vela-4-Deckenrand.png",
                   "Vela-5-Grundriss.png"});
  EXPECT_FALSE(fs::exists(folder / "Vela-6-Vorschlag.png"));
  const std::string svg = file_text(folder / "Anschluesse.svg");
  EXPECT_NE(svg.find("height=\"4200\""), std::string::npos);
  EXPECT_FALSE(fs::exists(folder / "Parallel.txt"));
  fs::remove_all(folder);
}

// "--europa-ki" without a local model: the six workspace pictures, the floor plan in three languages and the
// IFC4 file, then the order's refusal in "Europa.txt" and a normal end after the proposal's picture.
TEST(DailyCheckWindow, TheSheetRunWithoutAModelEndsAfterTheOrder) {
  Outcome o;
  const fs::path folder = finished_run("--europa-ki", "Europa", "Europa-", o);
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  expect_pictures(folder,
                  {"Europa-0-Blatt.png",
                   "Europa-1-Raeume.png",
                   "Europa-2-Mengen.png",
                   "Europa-3-Oeffnungen.png",
                   "Europa-4-Pruefliste.png",
                   "Europa-5-IFC.png",
                   "Europa-6-Vorschlag.png"});
  EXPECT_FALSE(fs::exists(folder / "Europa-7-OG.png"));
  for (const char* pdf : {"Europa-DE.pdf", "Europa-EN.pdf", "Europa-FR.pdf"})
    EXPECT_EQ(file_text(folder / pdf).substr(0, 5), "%PDF-") << pdf;
  EXPECT_NE(file_text(folder / "Europa-DE.ifc").find("FILE_SCHEMA(('IFC4'))"), std::string::npos);
  EXPECT_NE(file_text(folder / "Europa-EN.pdf"), file_text(folder / "Europa-FR.pdf"));
  EXPECT_EQ(file_text(folder / "Europa.txt"),
            "KI fehlgeschlagen   Lokale KI fehlt. Bitte die Modellpfade in Liesmich.md prüfen.");
  fs::remove_all(folder);
}

// With the stand-in proposing Italian, A2, 1:50 and index "B", the proposal is judged, corrected to "B1",
// released, and the project file, the package and its IFC agree with what was written before; the package
// stage selects the fourth entry of the house's check list and the run ends after the correction picture.
TEST(DailyCheckWindow, TheSheetRunReleasesTheCorrectedProposal) {
  StandIn standin("europa-ki");
  standin.answer({R"({"lang":"IT","paper":"A2","scale":50,"revision":"B"})"});
  Outcome o;
  const fs::path folder = finished_run("--europa-ki", "Europa", "Europa-", o);
  ::unsetenv("ORTVAL_LLAMA_SERVER");
  ::unsetenv("ORTVAL_GGUF");
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  expect_pictures(
      folder, {"Europa-6-Vorschlag.png", "Europa-7-OG.png", "Europa-8-Paket.png", "Europa-9-Korrektur.png"});
  EXPECT_FALSE(fs::exists(folder / "Fehler.txt"));
  const std::string text = file_text(folder / "Europa.txt");
  for (const char* line : {"KI Meta { project: \"Haus am Hof\", code: \"A-101\",",
                           "revision: \"B\",",
                           "lang: 1, format: 1, scale: 50,",
                           "door_mm: 950, sill_mm: 800 }",
                           "\nKI korrekt vor Freigabe = true\n",
                           "\nKorrigiert = B1\n",
                           "\nJSON identisch = true\n",
                           ", 0, 0)\nSTEP = ",
                           "\nListen = [",
                           "\nHinweise = 6\n",
                           "\nPaket = "})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(text.find("IFC = (0,"), std::string::npos) << text;
  EXPECT_TRUE(fs::exists(folder / "Europa" / "Plan-A-101-B1-IT.ifc")) << text;
  EXPECT_GT(fs::file_size(folder / "Europa.json"), 1000u);
  EXPECT_EQ(standin.requests().size(), 1u);
  fs::remove_all(folder);
}

// "--anschluss-ki" orders window 21 through the window workshop, corrects the model's 60 mm overhang to
// 65 mm by hand, adopts it as the marked details, reads the project copy back and undoes the adoption.
TEST(DailyCheckWindow, TheJunctionRunCorrectsAdoptsAndUndoesTheWorkshopProposal) {
  Outcome o;
  const fs::path folder =
      finished_run_with_model("--anschluss-ki", "Anschluss", "Anschluss-", {sill_answer}, o);
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  const std::string report = file_text(folder / "Architektur-KI.txt");
  EXPECT_EQ(report.rfind("F-21 · ", 0), 0u) << report;
  for (const char* line : {"\nModellvorschlag · Fensterbank",
                           "\nGrund · Fensterbank mit 60 mm Überstand.\n",
                           "\nPrüfung · Wie schließt die Fensterbank an die Laibung an?\n",
                           "\nAutomatisierte Handkorrektur im Test · Überstand 65 mm\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  EXPECT_TRUE(
      report.ends_with("\nNeu geöffnet und Rücknahme geprüft. Die Übernahme wurde nur im synthetischen Test "
                       "automatisch bestätigt.\n"))
      << report;
  EXPECT_GT(fs::file_size(folder / "Architektur-KI.json"), 1000u);
  fs::remove_all(folder);
}

// Without a local model the order fails in the assistant: its error is the report and the run ends with 2.
TEST(DailyCheckWindow, TheJunctionRunWithoutAModelReportsTheInvalidProposal) {
  Outcome o;
  const fs::path folder = run_folder("--anschluss-ki", fs::path(ORTVAL_BASE_DIR) / "Test" / "Anschluss", o);
  SCOPED_TRACE(o.output);
  EXPECT_EQ(o.exit_code, 2);
  ASSERT_FALSE(folder.empty());
  const std::string report = file_text(folder / "Architektur-KI.txt");
  EXPECT_EQ(report.rfind("Kein gültiger Modellvorschlag · ", 0), 0u) << report;
  EXPECT_FALSE(fs::exists(folder / "Architektur-KI.json"));
  fs::remove_all(folder);
}

}  // namespace
