// The performance run: the generated drawing sample, the order statistics of the samples, and one whole
// run on 1000 objects whose report holds every step without errors.
#include "ortval-plan/src/programm/messung/leistung/leistung.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;

// Checks the generator at both ends of its layout: 1000 objects fit on one storey, while 50000 are
// spread over five storeys of 10000, of which the working list holds just one. Ids start at 1 and
// run on across the storeys.
TEST(PerformanceRun, DrawingSample) {
  auto small = build_drawing_sample(1000);
  ASSERT_TRUE(small) << small.error().text;
  ASSERT_EQ(small->working.size(), 1000u);
  ASSERT_EQ(small->model.house->levels.size(), 1u);
  EXPECT_EQ(small->working[0].kind, gebaeude::Kind::wall);
  EXPECT_EQ(small->working[3].a, (gebaeude::Pt{0, 110}));
  EXPECT_EQ(small->working[3].b, (gebaeude::Pt{0, 0}));
  const gebaeude::Item& light = small->working[10];
  EXPECT_EQ(light.kind, gebaeude::Kind::light);
  EXPECT_EQ(light.a, (gebaeude::Pt{11, 1}));
  EXPECT_EQ(light.b, light.a);
  const gebaeude::Item& line = small->working[5];
  EXPECT_EQ(line.id, 6u);
  EXPECT_EQ(line.kind, gebaeude::Kind::line);
  EXPECT_EQ(line.a, (gebaeude::Pt{6, 1}));
  EXPECT_EQ(line.b, (gebaeude::Pt{6.7, 1.3}));
  // The grid has 100 columns: entry i stands at (i % 100 + 1, i / 100 + 1). Entry 5 is at (6, 1),
  // entry 10 at (11, 1), and entry 150 starts the second row's count again at (51, 2).
  EXPECT_EQ(small->working[150].a, (gebaeude::Pt{51, 2}));
  EXPECT_EQ(small->model.meta.project, "Zeichenprobe");

  auto large = build_drawing_sample(50000);
  ASSERT_TRUE(large) << large.error().text;
  EXPECT_EQ(large->working.size(), 10000u);
  ASSERT_EQ(large->model.house->levels.size(), 5u);
  const gebaeude::Items* top = gebaeude::storey_items_of(*large->model.house, large->working, 4);
  ASSERT_TRUE(top);
  // Four storeys of 10000 lie below, so the top one begins with id 40001.
  EXPECT_EQ(top->front().id, 40001u);
  EXPECT_EQ(top->back().id, 50000u);

  // 20000 is refused although it lies between two accepted sizes, so the size isn't checked as a
  // plain range.
  for (std::uint64_t refused : {0u, 999u, 20000u}) EXPECT_FALSE(build_drawing_sample(refused)) << refused;
}

// The rank is the fraction times the count, rounded up: 0.95 * 10 = 9.5 picks the 10th sample. The
// result is rounded to three decimals, which turns 10.00049 into 10.0. An empty list gives no
// value.
TEST(PerformanceRun, OrderStatistics) {
  std::vector<double> twenty;
  for (int i = 1; i <= 20; ++i) twenty.push_back(i + 0.00049);
  EXPECT_EQ(sample_at_fraction(twenty, 0.5), 10.0);   // the 10th smallest
  EXPECT_EQ(sample_at_fraction(twenty, 0.95), 19.0);  // the 19th smallest
  std::vector<double> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back(i * 1.0);
  EXPECT_EQ(sample_at_fraction(ten, 0.5), 5.0);
  EXPECT_EQ(sample_at_fraction(ten, 0.95), 10.0);
  EXPECT_EQ(sample_at_fraction({}, 0.5), std::nullopt);
  EXPECT_EQ(sample_at_fraction({2.0005}, 0.5), 2.001);  // a half rounds away from zero
  EXPECT_EQ(sample_at_fraction({0.25}, 0.0), 0.25);     // the index never goes below 0
}

TEST(PerformanceRun, ReportOfAThousandObjects) {
  const ortval::test_files::TempFolder base_folder("ortval-leistung");
  // The test doesn't create this subfolder or the report folders below it; the run has to make
  // them.
  const fs::path base = base_folder / "ortval-leistung";
  auto file = run_performance_check(1000, base);
  ASSERT_TRUE(file) << file.error().text;
  EXPECT_EQ(*file, base / "Test" / "Leistung" / "1000.json");
  std::ifstream in(*file);
  std::stringstream text;
  text << in.rdbuf();
  auto report = grundlage::json::read<PerformanceReport>(text.str());
  ASSERT_TRUE(report) << report.error().text;
  EXPECT_EQ(report->objekte, 1000u);
  // Equals the object count because a sample of this size has a single storey.
  EXPECT_EQ(report->aktive_ebene, 1000u);
  EXPECT_EQ(report->version, "0.9.9");
  EXPECT_GT(report->bytes, 0u);
  struct Expected {
    const char* name;
    std::uint64_t runs;
  };
  // The order matters: entry i is compared with step i of the report.
  const Expected expected[] = {{"Projekt dekodieren", 20},
                               {"Fang und Treffertest", 80},
                               {"Grundriss schwenken und tessellieren", 30},
                               {"Linie verschieben und zurücknehmen", 20},
                               {"IFC4 schreiben und intern prüfen", 10}};
  ASSERT_EQ(report->messungen.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    const StepRecord& r = report->messungen[i];
    // Adds the step's name to each failure message in the loop, including those that print no name
    // themselves.
    SCOPED_TRACE(r.vorgang);
    EXPECT_EQ(r.vorgang, expected[i].name);
    EXPECT_TRUE(r.fehler.empty()) << (r.fehler.empty() ? "" : r.fehler[0]);
    EXPECT_EQ(r.laeufe, expected[i].runs);
    // Stops before the comparison below dereferences a missing figure.
    ASSERT_TRUE(r.median_ms && r.p95_ms);
    EXPECT_LE(*r.median_ms, *r.p95_ms);
  }
  // Keys in byte order, pretty-printed with two spaces.
  EXPECT_TRUE(text.str().starts_with("{\n  \"aktive_ebene\": 1000,\n  \"bytes\": "))
      << text.str().substr(0, 80);
  // Reached only when no ASSERT above has failed, since those return from the test at once.
  fs::remove_all(base);
}

}  // namespace
}  // namespace ortval::kontrolle
