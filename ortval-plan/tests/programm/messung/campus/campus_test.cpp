// The campus run: the structure figures of a named size, one whole run on the small park whose report
// passes with every step clean and every storey checked, and the start-up's refusals.
#include "ortval-plan/src/programm/messung/campus/campus.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;
namespace json = grundlage::json;

// Each test passes its own name, so the two tests of this file work under separately named base
// folders.
fs::path fresh_base(const char* name) {
  return ortval::test_files::make_temp_folder(name);
}

// Reads in binary mode so line ends arrive unchanged, which the byte-counted prefix check in the
// small park test relies on. A file that can't be opened raises nothing here: the result is an
// empty string, and that prefix check then fails.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Both areas are compared for exact equality, so a change in the order of the floating-point steps
// can show up here. The second size gives the 1440.5004 that the small park's report must repeat.
TEST(CampusRun, ExpectedInnerArea) {
  EXPECT_EQ(expected_inner_area(bueropark::gross_park), 28900.7784);
  EXPECT_EQ(expected_inner_area({12, 2, 2}), 1440.5004);
}

TEST(CampusRun, SmallParkPassesAndReopens) {
  const fs::path base = fresh_base("campus-klein");
  // The run doesn't make this folder itself; without it the first report can't be written, as the
  // refusals test below shows.
  fs::create_directories(campus_test_folder(base));
  auto ran = run_campus_check(bueropark::parse_park_size("klein").value(), "klein", base);
  ASSERT_TRUE(ran) << ran.error().text;
  EXPECT_TRUE(fs::exists(base / "Test/Campus/Bueropark-klein.json"));

  // The second argument of the run names the report, while the park's project file beside it
  // carries the prefix "Bueropark-".
  const std::string text = read_text(base / "Test/Campus/klein.json");
  // The first 15 characters end after two digits of the active count, which is 344 in full.
  ASSERT_EQ(text.substr(0, 15), "{\n  \"aktiv\": 34");  // pretty, keys in byte order
  auto report = json::read<CampusReport>(text);
  ASSERT_TRUE(report) << report.error().text;
  EXPECT_EQ(report->name, "klein");
  EXPECT_EQ(report->geschosse, 2u);
  // Works out to (168 + 4) * 2 = 344 objects on the active storey; two storeys of that size make
  // the 688 expected on the next line.
  EXPECT_EQ(report->aktiv, (14u * 12 + 4) * 2);
  EXPECT_EQ(report->objekte, 2 * report->aktiv);
  EXPECT_EQ(report->bueros_pro_geschoss, 48u);
  EXPECT_EQ(report->flure_pro_geschoss, 2u);
  // 48 offices and 2 corridors give the 50 rooms of one storey.
  EXPECT_EQ(report->raeume_soll_aktiv, 50u);
  EXPECT_EQ(report->raeume_ist_aktiv, 50u);
  EXPECT_EQ(report->raeume_mit_innenkante, 50u);
  // The area of one storey, not the sum of both: each storey check below expects the same
  // 1440.5004.
  EXPECT_NEAR(report->innenflaeche_m2, 1440.5004, 1e-5);
  EXPECT_GT(report->bytes, 0u);
  EXPECT_EQ(report->speicherfehler, std::nullopt);
  EXPECT_TRUE(report->erneut_geoeffnet);
  EXPECT_TRUE(report->vollstaendig);

  // Names and run counts are pinned in report order, so a step added, renamed or moved in the run
  // must be changed here too.
  const std::pair<const char*, std::uint64_t> steps[] = {{"Räume erkennen", 12},
                                                         {"Fang und Treffertest", 80},
                                                         {"Planausschnitt", 20},
                                                         {"Übersicht", 20},
                                                         {"Fenster verschieben und zurücknehmen", 20},
                                                         {"Direktvorschau DE und IT", 20},
                                                         {"Projekt dekodieren", 5}};
  ASSERT_EQ(report->messungen.size(), std::size(steps));
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const StepRecord& r = report->messungen[i];
    EXPECT_EQ(r.vorgang, steps[i].first);
    EXPECT_EQ(r.laeufe, steps[i].second) << r.vorgang;
    EXPECT_TRUE(r.fehler.empty()) << r.vorgang << ": " << (r.fehler.empty() ? "" : r.fehler[0]);
    // Both figures are optional; the check for presence comes first, so a missing one fails the
    // test instead of being dereferenced.
    EXPECT_TRUE(r.median_ms && r.p95_ms && *r.median_ms <= *r.p95_ms) << r.vorgang;
  }
  ASSERT_EQ(report->geschosse_geprueft.size(), 2u);
  for (std::size_t n = 0; n < 2; ++n) {
    const StoreyCheck& c = report->geschosse_geprueft[n];
    EXPECT_EQ(c.ebene, n);
    EXPECT_EQ(c.raeume, 50u);
    EXPECT_NEAR(c.flaeche_m2, 1440.5004, 1e-5);
    EXPECT_TRUE(c.ok);
  }
}

TEST(CampusRun, RefusalsOfTheStartUpAndAnUnwritableReport) {
  const fs::path base = fresh_base("campus-refusals");
  // Without the campus folder the first report cannot be written: the run ends with that error.
  auto ran = run_campus_check({12, 2, 2}, "klein", base);
  // Must stop the test when the run succeeds, since the next line reads the error.
  ASSERT_FALSE(ran);
  EXPECT_FALSE(ran.error().text.empty());
  EXPECT_FALSE(fs::exists(base / "Test/Campus/klein.json"));
}

}  // namespace
}  // namespace ortval::kontrolle
