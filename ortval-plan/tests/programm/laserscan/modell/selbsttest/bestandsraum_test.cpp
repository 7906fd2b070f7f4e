// The as-built self-test run end to end into a temporary test folder: its files, the summary, the pointer
// to the last run, a second run in the next folder, and the refusal when every run folder name is taken.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/selbsttest.hpp"

namespace {
using namespace ortval::laserscan::modell;
namespace fs = std::filesystem;

// Gives each test a temporary folder of its own, which the destructor removes even when an ASSERT
// leaves the test early. The tests go from writing one text file, through reading a scan source
// back under a size limit, to whole runs that put their results into numbered folders. A pointer
// file beside those folders names the run last completed, and slurp reads both pointer and results
// for comparison.
struct TempDir {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-bestandsraum");
  TempDir() {}
  ~TempDir() {
    // With an error code, a failed removal is reported in ec instead of thrown; an exception
    // leaving a destructor would end the test program.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, so a missing
// file looks the same as an empty one.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ScanModelSelfTest, TextFileReplacedOrFailureNamed) {
  TempDir tmp;
  ASSERT_TRUE(write_text_file(tmp.dir, "Ablauf.json", "erster langer Inhalt"));
  // The second text is shorter than the first, so any remainder of the old content would show in
  // the comparison.
  ASSERT_TRUE(write_text_file(tmp.dir, "Ablauf.json", "zweiter"));
  EXPECT_EQ(slurp(tmp.dir / "Ablauf.json"), "zweiter");
  // The folder "fehlt" does not exist and is not created by the write, so the system's own "not
  // found" text comes back.
  auto missing = write_text_file(tmp.dir / "fehlt", "Ablauf.json", "x");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, grundlage::system_error_text(ENOENT));
  EXPECT_EQ(missing.error().text.rfind("Die Datei wurde nicht gefunden.", 0), 0u) << missing.error().text;
}

// The scan's bytes are read again from a copy of its source record, from memory as from a file.
TEST(ScanModelSelfTest, SourceBytesReadAgainFromACopiedRecord) {
  TempDir tmp;
  const std::string ply = "ply\nformat ascii 1.0\nelement vertex 0\nend_header\n";
  // Both files must be on disk before the case table is built, because the table takes the value
  // of each path lookup at once.
  ASSERT_TRUE(write_text_file(tmp.dir, "Wohnung.ply", ply));
  ASSERT_TRUE(write_text_file(tmp.dir, "Leer.ply", ""));
  struct Case {
    const char* name;
    ortval::laserscan::ScanSourceDescriptor source;
    // The greatest number of bytes accepted. One byte less than the text is long is already
    // refused, and an empty source is refused with the same message.
    std::uint64_t limit;
    const char* outcome;  // the bytes, or the refusal
  };
  const Case cases[] = {
      {"memory", ortval::laserscan::memory_scan_source("Wohnung.ply", ply), 4'000'000, ply.c_str()},
      {"file",
       ortval::laserscan::local_source_from_path((tmp.dir / "Wohnung.ply").string()).value(),
       4'000'000,
       ply.c_str()},
      {"empty",
       ortval::laserscan::local_source_from_path((tmp.dir / "Leer.ply").string()).value(),
       4'000'000,
       "„Leer.ply“ ist leer oder überschreitet die Dateigröße für diese Prüfung."},
      {"above the limit",
       ortval::laserscan::memory_scan_source("Wohnung.ply", ply),
       ply.size() - 1,
       "„Wohnung.ply“ ist leer oder überschreitet die Dateigröße für diese Prüfung."},
  };
  // One digest, taken from the memory source, serves for the file as well: equal bytes must give
  // an equal SHA-256 wherever they come from.
  const auto digest = ortval::laserscan::hash_scan_source(cases[0].source, nullptr, 4'000'000);
  ASSERT_TRUE(digest);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = ortval::laserscan::read_scan_source_bytes(
        ortval::laserscan::copy_scan_source(c.source), grundlage::new_cancel_flag(), c.limit);
    // Bytes and refusal share one comparison, so a read that succeeds where a refusal is due fails
    // here, and the other way round.
    EXPECT_EQ(read ? *read->bytes : read.error().text, c.outcome);
    if (read) EXPECT_EQ(read->sha256, digest->sha256);
  }
}

TEST(ScanModelSelfTest, RunsEndToEndIntoNumberedFolders) {
  TempDir tmp;
  const fs::path tests = tmp.dir / "AUF-14";
  fs::create_directories(tests / "0.9.9-1");  // never used: numbers below 10 carry a leading zero
  auto run = run_scan_model_test(tests);
  ASSERT_TRUE(run) << run.error().text;
  // The pointer holds the bare folder name, without a path or a line break.
  EXPECT_EQ(slurp(tests / "Letzter-Test.txt"), "0.9.9-01");
  const fs::path folder = tests / "0.9.9-01";
  for (const char* f : {"Wohnung.ply",
                        "Bestand.oplan",
                        "Ablauf.json",
                        "Eingepasst/Scanvergleich.csv",
                        "Eingepasst/Bestandsbeleg.json",
                        "Breiter/Scanvergleich.csv",
                        "Dicker/Scanvergleich.csv",
                        "Ruecknahme/Bestandsbeleg.json"})
    EXPECT_TRUE(fs::is_regular_file(folder / f)) << f;
  // Taking the changes back must reproduce the fitted comparison byte for byte. The wider variant
  // has to differ, which shows that the table does react to a change in the model.
  EXPECT_EQ(slurp(folder / "Eingepasst/Scanvergleich.csv"), slurp(folder / "Ruecknahme/Scanvergleich.csv"));
  EXPECT_NE(slurp(folder / "Eingepasst/Scanvergleich.csv"), slurp(folder / "Breiter/Scanvergleich.csv"));

  auto summary = grundlage::json::parse_value(slurp(folder / "Ablauf.json"));
  ASSERT_TRUE(summary);
  const std::string text = slurp(folder / "Ablauf.json");
  EXPECT_TRUE(text.starts_with("{\n  \"flaechen\": ")) << text.substr(0, 40);
  EXPECT_NE(text.find("\"gegenproben\""), std::string::npos);
  EXPECT_NE(text.find("\"Atelier\""), std::string::npos);
  EXPECT_NE(text.find("\"angle\": 13.0"), std::string::npos);

  // The first run's folder is now taken, so the same call moves on to 02 and the pointer follows
  // it.
  ASSERT_TRUE(run_scan_model_test(tests));
  EXPECT_EQ(slurp(tests / "Letzter-Test.txt"), "0.9.9-02");
}

// Occupies each number from 1 to 999, so the search has to give up. The pointer file must not
// appear, since no run took place.
TEST(ScanModelSelfTest, RefusedWithoutAFreeRunFolder) {
  TempDir tmp;
  const fs::path tests = tmp.dir / "AUF-14";
  for (int n = 1; n <= 999; ++n) {
    char name[32];
    // %02d pads to at least two digits: 1 becomes 01, while 100 keeps its three.
    std::snprintf(name, sizeof name, "0.9.9-%02d", n);
    fs::create_directories(tests / name);
  }
  auto run = run_scan_model_test(tests);
  ASSERT_FALSE(run);
  EXPECT_EQ(run.error().text, "Kein freier Prüfordner.");
  EXPECT_FALSE(fs::exists(tests / "Letzter-Test.txt"));
}

}  // namespace
