// The part sources self-test run twice in one base folder: both runs pass, the second takes the next
// folder name, and each leaves its plan, its four report stages and the field-book list.
#include "ortval-plan/src/programm/aufmass/belege/probe/probe.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval::aufmass::belege;

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SourcesProbe, TwoRunsLeaveTheirRecords) {
  const fs::path base = ortval::test_files::make_temp_folder("ortval-quellen");
  auto first = run_sources_test(base);
  ASSERT_TRUE(first) << first.error().text;
  auto second = run_sources_test(base);
  ASSERT_TRUE(second) << second.error().text;
  EXPECT_EQ(read_text(base / "Letzter-Test.txt"), (base / "0.9.9-1").string());
  for (const char* name : {"Quellen.oplan",
                           "Feldbuch.csv",
                           "Ausgang/Eigenschaften.csv",
                           "Fenster/Verlauf.csv",
                           "Befund/Belege.json",
                           "Angepasst/Verlauf.csv",
                           "Testantwort.oplan",
                           "Testantwort/Belege.json"}) {
    EXPECT_TRUE(fs::is_regular_file(base / "0.9.9" / name)) << name;
    EXPECT_TRUE(fs::is_regular_file(base / "0.9.9-1" / name)) << name;
  }
  // After the adopted length the core statements are stale.
  const std::string adjusted = read_text(base / "0.9.9" / "Angepasst" / "Eigenschaften.csv");
  EXPECT_NE(adjusted.find("\"Tragschicht\";\"Mauerwerk\";\"Ungeklärt\""), std::string::npos) << adjusted;
  // The adopted model answer shows in the last report as a proposal corrected by hand.
  const std::string answered = read_text(base / "0.9.9" / "Testantwort" / "Belege.json");
  EXPECT_NE(answered.find("\"user_changed\": true"), std::string::npos) << answered.substr(0, 2000);
  fs::remove_all(base);
}

TEST(SourcesProbe, MissingBaseIsReported) {
  const ortval::test_files::TempFolder base_folder("ortval-quellen-fehlt");
  const fs::path base = base_folder / "ortval-quellen-fehlt";
  auto run = run_sources_test(base);
  ASSERT_FALSE(run);
  // The system's reason in German, not its bare English description.
  EXPECT_EQ(run.error().text,
            "Lokales Mediendepot · " +
                grundlage::folder_error_text(std::make_error_code(std::errc::no_such_file_or_directory)));
  EXPECT_FALSE(fs::exists(base));
}

}  // namespace
