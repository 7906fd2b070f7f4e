/*
 * Checks when a stored calculation result still counts as current: its inputs must be unchanged,
 * its engine version must fit and the plan link must carry no message. Records that no longer fit
 * stay in the study and are merely not found.
 */
#include "ortval-study/src/study/results.hpp"

#include <gtest/gtest.h>

#include "ortval-study/src/entry/calculation.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::study {
namespace {

using records::CalculationKind;

TEST(CurrentRecord, FollowsTheInputsAndTheEngineVersion) {
  records::Study s = testing::box_study();
  auto heat = entry::run_calculation(s.project, 1, 0, CalculationKind::heat, ".", nullptr);
  ASSERT_TRUE(heat);
  ASSERT_TRUE(entry::store_calculation_result(s, *heat));
  EXPECT_EQ(find_current_record(s, CalculationKind::heat, 1, 0), &s.records.back());
  EXPECT_EQ(find_current_record(s, CalculationKind::heat, 1, 5),
            &s.records.back());  // the zone does not count
  // Both cases hold the same values apart from their names, yet the record made for case 1 does
  // not serve case 0.
  EXPECT_EQ(find_current_record(s, CalculationKind::heat, 0, 0), nullptr);
  s.selected = 1;
  EXPECT_EQ(current_record_for_selection(s, CalculationKind::heat), &s.records.back().result);

  const double mm = s.project.cases[1].fabric.layers[0].mm;
  s.project.cases[1].fabric.layers[0].mm = 250;
  EXPECT_EQ(find_current_record(s, CalculationKind::heat, 1, 0), nullptr);
  EXPECT_EQ(s.records.size(), 1u);  // stale, not deleted
  // Restoring the exact former value makes the old record current again without a new calculation.
  s.project.cases[1].fabric.layers[0].mm = mm;
  EXPECT_NE(find_current_record(s, CalculationKind::heat, 1, 0), nullptr);

  s.records.back().version = "HT-1.0";
  EXPECT_EQ(find_current_record(s, CalculationKind::heat, 1, 0), nullptr);
  s.records.back().version = "HT-1.1";
  // The version is put back first, so the missing result now comes from the message on the link.
  s.link = records::Link{};
  s.link->last_message = "Plan prüfen / Verificare piano";
  EXPECT_EQ(find_current_record(s, CalculationKind::heat, 1, 0), nullptr);
}

}  // namespace
}  // namespace studie::study
