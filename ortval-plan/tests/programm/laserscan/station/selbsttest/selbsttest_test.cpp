// The scan and scan finding self-tests in a temporary base folder: two runs each in their own folders; the
// finding run's three saved findings of which "Auswahl" lacks plane 1; the scan run's files and summary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/programm/laserscan/station/selbsttest/selbsttest.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval::laserscan;

// Runs each self-test twice in the same base folder and checks the folder names returned, the
// files written and selected contents. Every result is asserted before its path is used, so a
// failed run ends the test with its error text. read returns a file's raw bytes, or an empty
// string if it cannot be opened; for that reason the expected files are first checked for
// existence.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ScanFindingSelfTest, TwoRunsThreeFindings) {
  const ortval::test_files::TempFolder base_folder("ortval-auf11");
  // The test does not create this subfolder, so the run itself has to make its base.
  const fs::path base = base_folder / "ortval-auf11";
  auto first = run_scan_finding_test(base);
  ASSERT_TRUE(first) << first.error().text;
  // The first run takes the plain version as its folder name and only a repeat adds a number, so
  // the second run ends in 01.
  EXPECT_EQ(first->filename(), "0.9.9");
  auto second = run_scan_finding_test(base);
  ASSERT_TRUE(second) << second.error().text;
  EXPECT_EQ(second->filename(), "0.9.9-01");
  for (const char* sub : {"Automatik", "Manuell", "Auswahl"})
    for (const char* file :
         {"Flaechen.json", "Messwerte.csv", "Flaechen.csv", "Schnittkanten.csv", "Eckpunkte.csv"})
      EXPECT_TRUE(fs::exists(*first / sub / file)) << sub << "/" << file;
  EXPECT_TRUE(fs::exists(*first / "Eckraum.ply"));
  // Counts line breaks, which is enough to compare the number of rows in two tables.
  auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
  // One line fewer in the selection means one plane fewer, as the other lines of both tables
  // correspond.
  EXPECT_EQ(lines(read(*first / "Auswahl" / "Flaechen.csv")) + 1,
            lines(read(*first / "Automatik" / "Flaechen.csv")));
  // Two runs must write the same bytes, so nothing that changes from run to run, such as a time or
  // a folder name, may enter this table.
  EXPECT_EQ(read(*first / "Automatik" / "Flaechen.csv"), read(*second / "Automatik" / "Flaechen.csv"));
  fs::remove_all(base);
}

// Checks the measured result as well as the files: which check point fails, what the summary
// holds, and how its entries refer to the scans.
TEST(ScanSelfTest, TwoRunsWithReportsAndSummary) {
  const ortval::test_files::TempFolder base_folder("ortval-auf09");
  const fs::path base = base_folder / "ortval-auf09";
  auto first = run_scan_test(base);
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(first->filename(), "0.9.9");
  for (const char* file : {"Originale/Erdgeschoss.xyz",
                           "Originale/Erdgeschoss.ply",
                           "Originale/Erdgeschoss.las",
                           "Originale/Erdgeschoss.laz",
                           "Originale/Erdgeschoss.e57",
                           "Originale/Eingang.e57",
                           "Aufmass.oplan",
                           "Stationen.json",
                           "Punktliste.csv",
                           "Abweichungen.csv",
                           "Nachmessung.csv",
                           "Probe.json"})
    EXPECT_TRUE(fs::exists(*first / file)) << file;
  // Only the displaced check point K2 is over 20 mm in the second registration.
  std::istringstream rows(read(*first / "Nachmessung.csv"));
  std::string row;
  int over = 0;
  while (std::getline(rows, row))
    if (row.find(";nein") != std::string::npos) {
      ++over;
      EXPECT_TRUE(row.starts_with("K2;Kontrolle;")) << row;
    }
  // Without this count, a table with no failing row at all would pass, because the check in the
  // loop would never run.
  EXPECT_EQ(over, 1);
  // Kept as text so that it can be compared again after the second run.
  const std::string probe = read(*first / "Probe.json");
  auto summary = grundlage::json::parse_value(probe);
  ASSERT_TRUE(summary) << summary.error().text;
  // This refers into summary, which must stay alive as long as the object is used.
  const auto& object = *summary->get<grundlage::json::Object>();
  std::vector<std::string> keys;
  for (const auto& [key, value] : object) keys.push_back(key);
  // The complete key list is compared, so any change to the summary's fields has to be made here
  // too.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"abdeckung",
                                      "drehung_grad",
                                      "ende_mm",
                                      "formate",
                                      "kontrolle_mm",
                                      "naht_m",
                                      "originale",
                                      "projekt_sha256",
                                      "pruefpunkte",
                                      "revision",
                                      "start_mm",
                                      "stationen_sha256"}));
  // The five formats in the order written; the LAZ scan is station A of the link.
  const auto& formats = *object.at("formate").get<grundlage::json::Array>();
  std::vector<std::string> files;
  for (const auto& f : formats)
    files.push_back(*f.get<grundlage::json::Object>()->at("datei").get<std::string>());
  EXPECT_EQ(
      files,
      (std::vector<std::string>{
          "Erdgeschoss.xyz", "Erdgeschoss.ply", "Erdgeschoss.las", "Erdgeschoss.laz", "Erdgeschoss.e57"}));
  // Index 3 is the LAZ file, counting from zero: xyz, ply, las, laz.
  const auto& laz = *formats[3].get<grundlage::json::Object>()->at("beleg").get<grundlage::json::Object>();
  // The first original is recorded by its hash, and that hash must equal the one in the LAZ file's
  // own record. This ties the link to the very file that was read.
  EXPECT_EQ(*object.at("originale").get<grundlage::json::Array>()->front().get<std::string>(),
            *laz.at("hash").get<std::string>());
  // Agrees with the single failing row above: the displaced point lies beyond the 20 mm limit.
  EXPECT_GT(*object.at("kontrolle_mm").get<double>(), 20.0);
  ASSERT_TRUE(
      object.at("naht_m").get<grundlage::json::Array>());         // a local frame places the seam in the plan
  EXPECT_NE(probe.find("\n  \"abdeckung\""), std::string::npos);  // two-space indentation

  auto second = run_scan_test(base);
  ASSERT_TRUE(second) << second.error().text;
  EXPECT_EQ(second->filename(), "0.9.9-01");
  // The second run must leave the first run's summary untouched, which shows that it writes only
  // to its own folder.
  EXPECT_EQ(read(*first / "Probe.json"), probe);
  fs::remove_all(base);
}

}  // namespace
