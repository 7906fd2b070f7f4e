#include "ortval-study/src/entry/calculation.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ortval-study/src/catalog/wall_types.hpp"
#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/model/result_checks.hpp"
#include "ortval-study/src/model/snapshot.hpp"
#include "ortval-study/src/store/fingerprints.hpp"
#include "ortval-study/src/study/results.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"
#include "ortval-study/tests/support/fixtures.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::entry {
namespace {

using records::CalculationKind;

grundlage::Result<records::Record> run(const records::Project& p, std::uint64_t c, CalculationKind k,
                                       const grundlage::CancelFlag& cancel = nullptr,
                                       std::uint64_t zone = 0) {
  return run_calculation(p, c, zone, k, ".", cancel);
}

TEST(RunCalculation, RefusalsInOrder) {
  records::Project p = testing::box_project();
  p.component = true;
  auto flag = grundlage::new_cancel_flag();
  flag->cancel();
  EXPECT_EQ(run(p, 9, CalculationKind::light, flag).error().text,
            text_needs_room);  // before the flag and the case
  EXPECT_EQ(run(p, 9, CalculationKind::heat, flag).error().text, "Abgebrochen / Interrotto");
  EXPECT_EQ(run(p, 2, CalculationKind::heat).error().text, "Variante");

  // Exterior walls of two wall types and no representative build-up: every kind but Light is refused.
  p = testing::box_project();
  p.catalog = {{0, {}}, {1, {}}};
  p.catalog[0].wall.id = "AW-0";
  EXPECT_EQ(run(p, 1, CalculationKind::bridge).error().text, catalog::text_mixed_walls);
  // Light is not refused: it reaches its engine, which finds the one-walled box no room.
  EXPECT_EQ(run(p, 1, CalculationKind::light).error().text, "Raumgeometrie / Geometria");
  p.cases[1].fabric.rsi = 0;
  p.catalog.clear();
  EXPECT_EQ(run(p, 1, CalculationKind::heat).error().text, "Aufbau / Stratigrafia");  // the engine's own text
}

TEST(RunCalculation, RecordsAndTheirProvenance) {
  const records::Project p = testing::box_project();
  for (CalculationKind k : {CalculationKind::heat, CalculationKind::bridge}) {
    auto r = run(p, 1, k, grundlage::new_cancel_flag(), 3);
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(r->result.kind(), k);
    EXPECT_EQ(r->version, records::engine_version(k));
    EXPECT_EQ(r->case_index, 1u);
    EXPECT_EQ(r->zone, 0u);  // the zone counts for daylight and acoustics only
    EXPECT_EQ(r->stamp, store::calculation_input_fingerprint(k, p, 1, 0));
    EXPECT_FALSE(r->id.empty());
  }
  EXPECT_TRUE(std::get<records::Bridge>(run(p, 1, CalculationKind::bridge)->result)
                  .change);  // resolution 12 compares at 6
}

TEST(RunCalculation, StoringKeepsOneCurrentRecordPerKindCaseAndZone) {
  records::Study s = testing::box_study();
  auto heat = run(s.project, 1, CalculationKind::heat);
  auto bridge = run(s.project, 1, CalculationKind::bridge);
  auto heat_a = run(s.project, 0, CalculationKind::heat);
  ASSERT_TRUE(heat && bridge && heat_a);
  EXPECT_TRUE(store_calculation_result(s, *heat));
  EXPECT_TRUE(store_calculation_result(s, *bridge));
  EXPECT_TRUE(store_calculation_result(s, *heat_a));
  records::Record again = *heat;
  again.id = "later";
  EXPECT_TRUE(store_calculation_result(s, again));
  ASSERT_EQ(s.records.size(), 3u);
  EXPECT_EQ(s.records[0].result.kind(), CalculationKind::bridge);
  EXPECT_EQ(s.records[2].id, "later");  // replaced at the end

  // Inputs changed while the run was going on: the record is dropped.
  auto stale = run(s.project, 1, CalculationKind::bridge);
  s.project.cases[1].detail.width = 1.5;
  EXPECT_FALSE(store_calculation_result(s, *stale));
  EXPECT_EQ(s.records.size(), 3u);
  EXPECT_EQ(s.records[0].id, bridge->id);
}

// A hygrothermal record is stamped with the solver it was made with: current while that solver is set, stale
// under another one.
TEST(RunCalculation, HygroRecordIsCurrentForTheSolverThatMadeIt) {
  records::Study s = testing::box_study();
  s.project.weather = weather::sample_weather();
  s.project.weather_site = model::weather_site_fingerprint(s.project);
  const std::string digest = *engine::file_sha256_hex(HYGRO_STANDIN);
  ::setenv("ORTVAL_BP_SOLVER", HYGRO_STANDIN, 1);
  ::setenv("ORTVAL_BP_SOLVER_SHA256", digest.c_str(), 1);
  const std::string runs = testing::temp_path("Laeufe");
  auto r = run_calculation(s.project, 1, 0, CalculationKind::hygro, runs, grundlage::new_cancel_flag());
  ASSERT_TRUE(r) << r.error().text;
  const auto* run = std::get_if<records::Run>(&r->result);
  ASSERT_TRUE(run);
  EXPECT_EQ(r->id, run->id);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(runs) / run->id / "result.json"));
  EXPECT_EQ(r->version, "HAM-adapter-1.0");
  ASSERT_TRUE(store_calculation_result(s, *r));
  s.selected = 1;
  EXPECT_TRUE(study::current_record_for_selection(s, CalculationKind::hygro));
  EXPECT_TRUE(model::check_result_complete(r->result));

  ::setenv("ORTVAL_BP_SOLVER_SHA256", std::string(64, 'f').c_str(), 1);
  EXPECT_FALSE(store_calculation_result(s, *r));  // accepted only under the solver it was made with
  // A stored record keeps being judged by its own solver digest.
  EXPECT_TRUE(study::current_record_for_selection(s, CalculationKind::hygro));
  s.project.cases[1].moisture.room_rh = 55;
  EXPECT_FALSE(study::current_record_for_selection(s, CalculationKind::hygro));
  ::unsetenv("ORTVAL_BP_SOLVER");
  ::unsetenv("ORTVAL_BP_SOLVER_SHA256");
}

TEST(RunCalculation, AllCases) {
  records::Study s = testing::box_study();
  s.project.component = true;
  ASSERT_TRUE(calculate_all_cases(s));
  ASSERT_EQ(s.records.size(), 4u);  // Heat and Bridge of both cases, no room methods
  EXPECT_EQ(s.records[3].case_index, 1u);
  EXPECT_EQ(s.records[3].result.kind(), CalculationKind::bridge);
  ASSERT_TRUE(calculate_all_cases(s));
  EXPECT_EQ(s.records.size(), 4u);  // the second run replaces the first

  s.project.cases[1].detail.resolution = 2;
  EXPECT_EQ(calculate_all_cases(s).error().text, "Detailgrenzen / Parametri del nodo");
  EXPECT_EQ(s.records.size(), 4u);

  s.link = records::Link{};
  s.link->path.text = "/nirgends/Haus.oplan";
  EXPECT_EQ(calculate_all_cases(s).error().text, "Plan prüfen / Verificare piano");
}

}  // namespace
}  // namespace studie::entry
