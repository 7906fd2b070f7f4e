/*
 * Checks the two ways new cases come about. Duplicating appends a copy named by its position,
 * while deriving a baseline builds a separate study whose two cases both start from the selected
 * one, without the old link or results.
 */
#include "ortval-study/src/study/variants.hpp"

#include <gtest/gtest.h>

#include "ortval-study/src/canonical/canonical.hpp"
#include "ortval-study/src/study/plan_check.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::study {
namespace {

TEST(DuplicateCase, NamesFollowTheCaseCount) {
  records::Rows<records::Case> cases = std::vector<records::Case>{testing::box_case("A")};
  // Differs from the fixture's 0.13, so equal fabrics show that the value was copied and not set
  // anew.
  cases[0].fabric.rsi = 0.17;
  auto b = duplicate_case(cases, 0);
  ASSERT_TRUE(b);
  EXPECT_EQ(*b, 1u);
  EXPECT_EQ(cases[1].name, "B");
  EXPECT_EQ(cases[1].fabric, cases[0].fabric);
  EXPECT_EQ(cases[1].model, cases[0].model);

  ASSERT_TRUE(duplicate_case(cases, 0));  // C
  EXPECT_EQ(*duplicate_case(cases, 1), 3u);
  EXPECT_EQ(cases[3].name, "D");  // by the count, not by the copied case

  while (cases.size() < 26) ASSERT_TRUE(duplicate_case(cases, 0));
  EXPECT_EQ(cases[25].name, "Z");
  ASSERT_TRUE(duplicate_case(cases, 0));
  // The letters end with the 26th case; from then on the name is V and the new count.
  EXPECT_EQ(cases[26].name, "V27");
  ASSERT_TRUE(duplicate_case(cases, 0));
  EXPECT_EQ(cases[27].name, "V28");

  // An index equal to the size is one past the last case and must be refused without appending
  // anything.
  auto stale = duplicate_case(cases, cases.size());
  ASSERT_FALSE(stale);
  EXPECT_EQ(stale.error().text, "Variante");
  EXPECT_EQ(cases.size(), 28u);
}

TEST(BaselineStudy, ProposalBecomesBothStartingPoints) {
  records::Study s = testing::box_study();
  s.project.name = "Musterhaus";
  s.project.source = "abc";
  records::Case c = testing::box_case("Entwurf C");
  c.fabric.layers[0].mm = 240;
  s.project.cases.push_back(c);
  s.selected = 2;
  s.zone = 0;
  // The link and the record are there so that their absence from the derived study proves
  // something.
  s.link = records::Link{};
  s.records.push_back(records::Record{});
  // Taken from the selected case before deriving; the new study's source text ends with this hash,
  // after the old source, the old uid and the case name.
  const std::string fingerprint = store::hash_canonical_json(s.project.cases[2]);

  records::Study d = derive_baseline_study(s);
  EXPECT_EQ(d.project.name, "Musterhaus · Basis Entwurf C");
  ASSERT_EQ(d.project.cases.size(), 2u);
  EXPECT_EQ(d.project.cases[0].name, "A");
  EXPECT_EQ(d.project.cases[1].name, "B");
  EXPECT_EQ(d.project.cases[0].fabric, c.fabric);
  EXPECT_EQ(d.project.cases[1].model, c.model);
  EXPECT_EQ(d.project.source, "abc · BP-1 · Entwurf C · " + fingerprint);
  EXPECT_EQ(d.project.site, s.project.site);
  EXPECT_EQ(d.selected, 1u);
  EXPECT_EQ(d.opening, s.opening);
  EXPECT_FALSE(d.link);
  EXPECT_TRUE(d.records.empty());
  EXPECT_TRUE(check_plan_unchanged(d)) << "no plan link, nothing to check";

  s.lang = records::Lang::it;
  records::Study again = derive_baseline_study(s);
  EXPECT_EQ(again.project.name, "Musterhaus · Base Entwurf C");
  // Each derivation gets its own uid, even from the same study, and keeps the BP- prefix.
  EXPECT_NE(again.project.uid, d.project.uid);
  EXPECT_EQ(again.project.uid.rfind("BP-", 0), 0u);
}

}  // namespace
}  // namespace studie::study
