/*
 * Covers the checks a linked plan passes before a calculation may start: the form of its path, the
 * building of error texts, and the comparison of the plan file with the stamp kept in the study.
 * The last test takes one study through no link, no stamp, a matching stamp and a rewritten file,
 * so its steps depend on their order.
 */
#include "ortval-study/src/study/plan_check.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ortval-study/src/runs/runs.hpp"
#include "ortval-study/tests/support/fixtures.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::study {
namespace {

TEST(PlanCheck, LocalPlanPaths) {
  const struct {
    const char* path;
    bool ok;
  } rows[] = {
      {"/home/a/Haus.oplan", true},
      {"/home/a/Haus.bp-plan.json", true},
      {"Haus.oplan", false},                 // relative
      {"//server/share/Haus.oplan", false},  // network share
      {"\\\\server\\share\\Haus.oplan", false},
      {"/home/a/Haus.json", false},
      {"/home/a/Haus.OPLAN", true},
      {"/home/a/Haus.BP-PLAN.JSON", false},  // the snapshot suffix is exact
  };
  for (const auto& r : rows) EXPECT_EQ(check_local_plan_path(r.path).has_value(), r.ok) << r.path;
  EXPECT_EQ(check_local_plan_path("Haus.oplan").error().text, "Lokale .oplan / File locale");
}

// A linked plan rewritten after it was read blocks the run start with the check's text.
// Error templates: braces stay in a text without arguments; otherwise each "{}" takes the next argument.
TEST(PlanCheck, ErrorTemplates) {
  EXPECT_EQ(format_error_message("Plan {} prüfen").text, "Plan {} prüfen");
  EXPECT_EQ(format_error_message("{}: {}", {"Keine Berechtigung", "/p/a.oplan"}).text,
            "Keine Berechtigung: /p/a.oplan");
  // One argument for three placeholders: the first becomes "a", the other two stay as written.
  EXPECT_EQ(format_error_message("{} · {} · {}", {"a"}).text, "a · {} · {}");
}

TEST(PlanCheck, ChangedPlanBlocksTheRun) {
  const std::string plan = std::filesystem::absolute(testing::temp_path("Haus.oplan")).string();
  std::ofstream(plan) << "erster Stand";
  records::Study s = testing::box_study();
  EXPECT_TRUE(check_plan_unchanged(s));  // no plan
  s.link = records::Link{};
  s.link->path.text = plan;
  // A link without a stamp counts as changed, because there is nothing to compare the file with.
  EXPECT_EQ(check_plan_unchanged(s).error().text, text_check_plan);  // not stamped
  s.link->stamp = plan_file_stamp(plan);
  ASSERT_TRUE(s.link->stamp);
  EXPECT_TRUE(check_plan_unchanged(s));
  // The stamp in the study still belongs to the first text, so the same check now fails.
  std::ofstream(plan) << "zweiter, längerer Stand";
  EXPECT_EQ(check_plan_unchanged(s).error().text, text_check_plan);

  std::optional<CalculationRun> run;
  std::string status;
  const MethodJob heat[] = {{1, records::CalculationKind::heat}};
  // The refusal shows in three places: no run is created, the status takes the check's text, and
  // the returned message is marked as a warning.
  const auto refused = start_calculation_run(s, run, status, heat, "");
  EXPECT_FALSE(run);
  EXPECT_EQ(status, text_check_plan);
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->warning);

  // A message already stored in the link is reported in place of the general text, although the
  // stamp is still outdated here too.
  s.link->last_message = "Zonen geändert / Zone modificate";
  EXPECT_EQ(check_plan_unchanged(s).error().text, "Zonen geändert / Zone modificate");
  std::filesystem::remove(plan);
}

}  // namespace
}  // namespace studie::study
