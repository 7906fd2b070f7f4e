// "--architektur" under a virtual display: the program walks its 24 workspaces from the floor plan to the
// site handover, takes one picture each and closes with exit code 0, the project copies, packages and
// plan-book files of the stages written into its fresh run folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ortval-plan/tests/support/window_run.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ortval::fixtures::window_run;

TEST(ArchitectureWindowRun, EveryStageIsPicturedAndItsFilesAreWritten) {
  Outcome o;
  const fs::path folder = finished_run("--architektur", "Architektur", "Architektur", o);
  ASSERT_FALSE(folder.empty());
  SCOPED_TRACE(o.output);
  expect_pictures(
      folder,
      {"Architektur-0-Grundriss.png",  "Architektur-1-Raumbuch.png",   "Architektur-2-Massbindung.png",
       "Architektur-3-Typen.png",      "Architektur-4-Umbau.png",      "Architektur-5-Dach.png",
       "Architektur-6-Referenzen.png", "Architektur-7-Treppe.png",     "Architektur-8-Anschluesse.png",
       "Architektur-9-Netz.png",       "Architektur-10-Planbuch.png",  "Architektur-11-Kosten.png",
       "Architektur-12-Gelaende.png",  "Architektur-13-Freiform.png",  "Architektur-14-Trassen.png",
       "Architektur-15-Buero.png",     "Architektur-16-Zonen.png",     "Architektur-17-Waerme.png",
       "Architektur-18-Sonne.png",     "Architektur-19-Stroemung.png", "Architektur-20-Sprache.png",
       "Architektur-21-Folgen.png",    "Architektur-22-Hilfe.png",     "Architektur-23-Baustelle.png"});
  std::size_t pictures = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    pictures += e.path().extension() == ".png";
  EXPECT_EQ(pictures, 24u);
  EXPECT_FALSE(fs::exists(folder / "Fehler.txt"));

  for (const char* name : {"Architektur-Modell.json",
                           "Architektur-Umbau.json",
                           "Architektur-Dach.json",
                           "Architektur-Planbuch.json"})
    EXPECT_GT(fs::file_size(folder / name), 1000u) << name;
  EXPECT_NE(file_text(folder / "Architektur-Umbau.json").find("Umbau · Atelier"), std::string::npos);
  const std::string roofs = file_text(folder / "Architektur-Dach.json");
  for (const char* body : {"UG · Keller", "EG · Seitenflügel", "L-Dach · Haupthaus und Flügel"})
    EXPECT_NE(roofs.find(body), std::string::npos) << body;
  EXPECT_EQ(file_text(folder / "Architektur-Modell.json").find("L-Dach"), std::string::npos);
  const std::string book = file_text(folder / "Architektur-Planbuch.json");
  for (const char* sheet :
       {"Grundriss und Schnitt", "Hof und Obergeschoss", "Fenster am Hof", "Sockel und Deckenrand"})
    EXPECT_NE(book.find(sheet), std::string::npos) << sheet;
  EXPECT_EQ(file_text(folder / "Architektur-Modell.json").find("Fenster am Hof"), std::string::npos);

  for (const char* package : {"Architektur", "Umbau", "Netzentwurf"}) {
    SCOPED_TRACE(package);
    EXPECT_TRUE(fs::is_directory(folder / package));
    EXPECT_FALSE(fs::is_empty(folder / package));
  }
  // The output package with the services network of the networks window, and its own project file.
  EXPECT_TRUE(fs::exists(folder / "Netzentwurf" / "Manifest.json"));
  EXPECT_NE(file_text(folder / "Netzentwurf" / "Anschluesse.csv").find("Verteiler 1"), std::string::npos);
  const std::string network = file_text(folder / "Netzentwurf" / "Modell.json");
  EXPECT_NE(network.find("\"name\": \"Verteiler 1\""), std::string::npos);
  EXPECT_EQ(file_text(folder / "Architektur-Modell.json").find("\"name\": \"Verteiler 1\""),
            std::string::npos);

  std::vector<std::string> books;
  for (const char* code : {"DE", "IT", "EN", "FR"}) {
    SCOPED_TRACE(code);
    books.push_back(file_text(folder / ("Architektur-Planbuch-" + std::string(code) + ".pdf")));
    EXPECT_EQ(books.back().rfind("%PDF-1.7", 0), 0u);
    EXPECT_NE(books.back().find("/Count 4"), std::string::npos);  // one page per example sheet
    EXPECT_NE(books.back().find("%%EOF"), std::string::npos);
  }
  // The writer stamps no date: the books differ by their language alone.
  for (std::size_t i = 0; i < books.size(); ++i)
    for (std::size_t j = i + 1; j < books.size(); ++j) EXPECT_NE(books[i], books[j]) << i << " " << j;
  fs::remove_all(folder);
}

}  // namespace
