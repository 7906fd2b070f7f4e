// The scan finding self-test in a temporary base folder: two runs in their own folders, three saved findings
// of which "Auswahl" lacks plane 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ortval-plan/src/laserscan_station/selbsttest.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval::laserscan;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ScanFindingSelfTest, TwoRunsThreeFindings) {
  const fs::path base = fs::temp_directory_path() / ("ortval-auf11-" + std::to_string(::getpid()));
  fs::remove_all(base);
  auto first = run_scan_finding_test(base);
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(first->filename(), "0.9.9");
  auto second = run_scan_finding_test(base);
  ASSERT_TRUE(second) << second.error().text;
  EXPECT_EQ(second->filename(), "0.9.9-01");
  for (const char* sub : {"Automatik", "Manuell", "Auswahl"})
    for (const char* file : {"Flaechen.json", "Messwerte.csv", "Flaechen.csv", "Schnittkanten.csv", "Eckpunkte.csv"})
      EXPECT_TRUE(fs::exists(*first / sub / file)) << sub << "/" << file;
  EXPECT_TRUE(fs::exists(*first / "Eckraum.ply"));
  auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
  EXPECT_EQ(lines(read(*first / "Auswahl" / "Flaechen.csv")) + 1, lines(read(*first / "Automatik" / "Flaechen.csv")));
  EXPECT_EQ(read(*first / "Automatik" / "Flaechen.csv"), read(*second / "Automatik" / "Flaechen.csv"));
  fs::remove_all(base);
}

}  // namespace
