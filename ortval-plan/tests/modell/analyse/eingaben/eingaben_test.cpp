// The validation of whole analysis settings: hashes, date, groups and history, first failure first. The
// runs' own checks are tested with a real envelope beside the run records.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/modell/analyse/eingaben/eingaben.hpp"

namespace {

using namespace ortval::analyse;

TEST(InputSettings, ValidationChecksHashesDateGroupsAndHistoryInOrder) {
  EXPECT_TRUE(analysis_settings_empty(Settings{}));
  EXPECT_FALSE(validate_analysis_inputs(Settings{}));
  Settings s = example_analysis_settings();
  EXPECT_EQ(s.groups[2].source, "Synthetisch · Klima");
  EXPECT_EQ(s.groups[2].version, "1.0");
  EXPECT_FALSE(validate_analysis_inputs(s));
  s.model_hash = std::string(64, 'A');
  EXPECT_FALSE(validate_analysis_inputs(s));
  s.model_hash = std::string(63, 'a');
  EXPECT_EQ(validate_analysis_inputs(s), "Ungültige Prüfsumme im Analysemodell.");
  s.model_hash.clear();
  for (const char* bad : {"2026-02-30", "2026-9-21", "21.09.2026", "0999-06-21"}) {
    s.date = bad;
    EXPECT_EQ(validate_analysis_inputs(s), "Sonnendatum als JJJJ-MM-TT eingeben.") << bad;
  }
  s.date = "2026-09-21";
  s.groups[1].values[0].number = 99;
  EXPECT_EQ(validate_analysis_inputs(s), "Raumtemperatur · Bereich 1 bis 45 °C prüfen.");
  s = example_analysis_settings();
  s.history.resize(3);
  EXPECT_EQ(validate_analysis_inputs(s), "Historie und Analysebezug stimmen nicht überein.");
}

}  // namespace
