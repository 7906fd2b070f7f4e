#include "ortval-study/src/runs/runs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/model/snapshot.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"
#include "ortval-study/tests/support/fixtures.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::study {
namespace {

using records::CalculationKind;

// Drains the run until it ends, as the frame does every frame.
RunProgress finish(records::Study& s, std::optional<CalculationRun>& run, std::string& status) {
  RunProgress last;
  bool changed = false, hygro = false;
  while (run) {
    last = receive_run_messages(s, run, status);
    changed = changed || last.changed;
    hygro = hygro || last.hygro_stored;
    if (run) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  last.changed = changed;
  last.hygro_stored = hygro;
  return last;
}

TEST(CalculationRun, JobLists) {
  const std::uint64_t cases[] = {0, 1};
  const MethodJob tail[] = {{1, CalculationKind::hygro}};
  const auto jobs = collect_method_jobs(cases, tail);
  ASSERT_EQ(jobs.size(), 11u);
  EXPECT_EQ(jobs[4], (MethodJob{0, CalculationKind::sound}));
  EXPECT_EQ(jobs[5], (MethodJob{1, CalculationKind::heat}));
  EXPECT_EQ(jobs[10], (MethodJob{1, CalculationKind::hygro}));
}

// A component project keeps Heat and Bridge of each case; the second job fails and the others are stored.
TEST(CalculationRun, StoresEveryRecordAndEndsWithTheLastError) {
  records::Study s = testing::box_study();
  s.project.component = true;
  s.project.cases[0].detail.resolution = 2;  // outside the detail limits
  std::optional<CalculationRun> run;
  std::string status = "alt";
  const std::uint64_t cases[] = {0, 1};
  start_calculation_run(s, run, status, collect_method_jobs(cases, {}), "");
  ASSERT_TRUE(run);
  EXPECT_EQ(run->pending, 4u);
  EXPECT_EQ(status, "");
  std::optional<CalculationRun> second;
  start_calculation_run(s, run, status, collect_method_jobs(cases, {}), "");  // a run exists: ignored
  const RunProgress end = finish(s, run, status);
  EXPECT_TRUE(end.changed);
  ASSERT_EQ(s.records.size(), 3u);
  EXPECT_EQ(status, "Wärmebrücken · Detailgrenzen / Parametri del nodo");
  ASSERT_TRUE(end.ended);
  EXPECT_EQ(end.ended->text, status);
  EXPECT_TRUE(end.ended->warning);

  // Only room methods in a component project: nothing starts and nothing is shown.
  const MethodJob rooms[] = {{0, CalculationKind::energy}, {1, CalculationKind::light}};
  status.clear();
  start_calculation_run(s, run, status, rooms, "");
  EXPECT_FALSE(run);
  EXPECT_EQ(status, "");
}

TEST(CalculationRun, EndNotices) {
  records::Study s = testing::box_study();
  s.lang = records::Lang::it;
  std::optional<CalculationRun> run;
  std::string status;
  const MethodJob heat[] = {{1, CalculationKind::heat}};
  start_calculation_run(s, run, status, heat, "");
  RunProgress end = finish(s, run, status);
  EXPECT_EQ(end.ended->text, "Calcolo concluso · Versione di sviluppo");
  EXPECT_FALSE(end.ended->warning);
  EXPECT_EQ(s.records.size(), 1u);
  EXPECT_FALSE(end.hygro_stored);

  // A stored hygrothermal record is reported, so that its view opens on the last time step.
  s.project.weather = weather::sample_weather();
  s.project.weather_site = model::weather_site_fingerprint(s.project);
  ::setenv("ORTVAL_BP_SOLVER", HYGRO_STANDIN, 1);
  ::setenv("ORTVAL_BP_SOLVER_SHA256", engine::file_sha256_hex(HYGRO_STANDIN)->c_str(), 1);
  const MethodJob hygro[] = {{1, CalculationKind::hygro}};
  start_calculation_run(s, run, status, hygro, testing::temp_path("Laeufe"));
  end = finish(s, run, status);
  ::unsetenv("ORTVAL_BP_SOLVER");
  ::unsetenv("ORTVAL_BP_SOLVER_SHA256");
  EXPECT_TRUE(end.hygro_stored) << status;
  EXPECT_EQ(s.records.size(), 2u);

  // Stopped before the worker reports: whatever arrives afterwards is dropped.
  s.records.clear();
  const MethodJob two[] = {{1, CalculationKind::bridge}, {1, CalculationKind::heat}};
  start_calculation_run(s, run, status, two, "");
  run->cancel->cancel();
  end = finish(s, run, status);
  EXPECT_EQ(end.ended->text, "Calcolo interrotto");
  EXPECT_TRUE(end.ended->warning);
  EXPECT_TRUE(s.records.empty());

  // An input edited while the run goes on: the record no longer matches and is dropped.
  s.lang = records::Lang::de;
  start_calculation_run(s, run, status, heat, "");
  s.project.cases[1].fabric.rsi = 0.25;
  end = finish(s, run, status);
  EXPECT_TRUE(s.records.empty());
  EXPECT_EQ(status, "Eingaben seit Laufstart geändert");
  EXPECT_EQ(end.ended->text, status);
}

}  // namespace
}  // namespace studie::study
