/*
 * Checks the tables that the report shows for analyses and rule topics. The first test takes a
 * study through calculating, storing and editing, and reads the rows after each step. The rule
 * tests start from a complete Berlin site and change a field or a note at a time, first as status
 * numbers and then as table texts. The last argument of the row functions picks the language:
 * false gives German, true Italian.
 */
#include "ortval-study/src/report/status.hpp"

#include <gtest/gtest.h>

#include "ortval-study/src/entry/calculation.hpp"
#include "ortval-study/src/rules/packages.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::report {
namespace {

using records::CalculationKind;

TEST(AnalysisStatus, OpenCurrentAndChangedPerCaseAndZone) {
  records::Study s = testing::box_study();
  // The row function gets no case index, so the selection decides which case it reports. It has to
  // match the 1 passed to run_calculation, or the stored record would belong to another case.
  s.selected = 1;
  const CalculationKind methods[] = {CalculationKind::heat, CalculationKind::light, CalculationKind::hygro};
  auto rows = analysis_status_rows(methods, s, false);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (AnalysisRow{"Wärmeschutz", "Offen", "–", ""}));
  EXPECT_EQ(rows[2].method, "Hygrothermik");

  auto heat = entry::run_calculation(s.project, 1, 0, CalculationKind::heat, ".", nullptr);
  ASSERT_TRUE(heat);
  // Fixed before storing, so that the expected "7 ms" does not depend on the speed of the machine.
  heat->elapsed_ms = 7;
  ASSERT_TRUE(entry::store_calculation_result(s, *heat));
  // A light record of another zone does not count for the selected one.
  records::Record light = *heat;
  light.result = records::Output(records::Light{});
  light.zone = 3;
  s.records.push_back(light);
  rows = analysis_status_rows(methods, s, true);
  EXPECT_EQ(rows[0], (AnalysisRow{"Isolamento termico", "Attuale", "7 ms", heat->stamp.substr(0, 12)}));
  EXPECT_EQ(rows[1].status, "Aperto");

  s.project.cases[1].fabric.layers[0].mm = 250;  // the record stays but is no longer current
  rows = analysis_status_rows(methods, s, false);
  // A changed row drops the run time and the stamp of the kept record, so only the status text
  // tells it from an open one.
  EXPECT_EQ(rows[0], (AnalysisRow{"Wärmeschutz", "Geändert", "–", ""}));
}

// The region has to be filled in: an empty one alone lowers the status to 1, and one outside the
// areas of the package lowers it to 0.
records::Site complete_site() {
  records::Site site = testing::berlin();
  site.region = "Berlin";
  return site;
}

TEST(RuleTopicStatus, SiteAndNoteCases) {
  const auto& de = rules::country_packages()[0];
  records::Note full{"DIN 4108", "2013", "5.1", "", "", false, ""};
  records::Note only_source{"DIN 4108", "", "", "", "", false, ""};
  records::Note blanks{" ", " ", "\t", "", "", false, ""};
  records::Note spaced_clause{"DIN 4108", "2013", "\u2003", "", "", false, ""};
  records::Note empty{};
  struct Case {
    const char* name;
    void (*edit)(records::Site&);
    const records::Note* note;
    std::uint64_t topic;
    int status;
  };
  // A defect of the site outweighs the note. A full note gives 2, but with month 13 in the date
  // the result is 1, and with the kind "New" it is 0. A note of blanks gives 1, while a note with
  // nothing in it counts as no note and gives 3.
  const Case cases[] = {
      {"no note", [](records::Site&) {}, nullptr, 0, 3},
      {"full note", [](records::Site&) {}, &full, 1, 2},
      {"source only", [](records::Site&) {}, &only_source, 1, 1},
      {"blank texts", [](records::Site&) {}, &blanks, 1, 1},
      {"clause of an em space", [](records::Site&) {}, &spaced_clause, 1, 1},
      {"empty note", [](records::Site&) {}, &empty, 1, 3},
      {"other country", [](records::Site& s) { s.country = "AT"; }, nullptr, 0, 0},
      {"topic past 12", [](records::Site&) {}, nullptr, 13, 0},
      {"bad date", [](records::Site& s) { s.date = "2024-13-01"; }, &full, 4, 1},
      {"blank city", [](records::Site& s) { s.city = "  "; }, nullptr, 0, 1},
      {"no-break space kind", [](records::Site& s) { s.kind = "\u00A0"; }, nullptr, 0, 1},
      {"empty region", [](records::Site& s) { s.region.clear(); }, nullptr, 0, 1},
      {"region outside", [](records::Site& s) { s.region = "Tirol"; }, nullptr, 0, 0},
      {"capital kind", [](records::Site& s) { s.kind = "New"; }, &full, 0, 0},
      {"unknown use", [](records::Site& s) { s.use_case = "hotel"; }, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh site for each row keeps the edits from adding up.
    records::Site site = complete_site();
    c.edit(site);
    EXPECT_EQ(rule_topic_status(de, site, c.topic, c.note), c.status) << c.name;
  }
  // The topic index has to lie below the number of subjects, so without subjects even topic 0
  // gives 0.
  records::Package none = de;
  none.subjects.clear();
  EXPECT_EQ(rule_topic_status(none, complete_site(), 0, nullptr), 0);
}

TEST(RuleRows, TopicAndCountryTables) {
  const records::Site site = complete_site();
  std::map<std::uint64_t, records::Note> notes;
  notes[1] = {"  DIN 4108 ", "2013", "5.1", "", "", false, ""};
  const auto& packages = rules::country_packages();
  auto rows = rule_topic_rows(check_topics().subspan(0, 2), 0, notes, packages[0], site, false);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (TopicRow{"Wärmeschutz", "Offen", "Ungeprüft"}));
  EXPECT_EQ(rows[1], (TopicRow{"Wärmebrücken", "DIN 4108", "Quelle in Prüfung"}));
  // The index counts from the first topic given.
  rows = rule_topic_rows(check_topics().subspan(1, 1), 1, notes, packages[0], site, true);
  EXPECT_EQ(rows[0], (TopicRow{"Ponti termici", "DIN 4108", "Fonte in esame"}));

  records::Site vienna = site;
  vienna.country = "AT";
  vienna.city = "Wien";
  vienna.region = packages[1].areas.front();
  auto table = rule_package_rows(check_topics(), 0, packages, vienna, {}, false);
  ASSERT_EQ(table.size(), 13u);
  // r has to stay a reference: its distance from table.data() is the topic index used below, which
  // a copy would not give.
  for (const auto& r : table) {
    EXPECT_EQ(r.status[0], "Ungeprüft") << r.topic;
    EXPECT_EQ(r.status[2], "Ungeprüft") << r.topic;
    EXPECT_EQ(r.status[1],
              rule_status_text(rule_topic_status(packages[1], vienna, &r - table.data(), nullptr), false));
  }
  EXPECT_EQ(table[12].topic, "Fensterprüfung");
}

}  // namespace
}  // namespace studie::report
