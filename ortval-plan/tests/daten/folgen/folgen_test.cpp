// The status word of a consequences row, which rows count as to check, recomputed or reused, and the
// number texts of the consequence views.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/folgen/folgen.hpp"

namespace {
using namespace ortval::folgen;

// The wall key is the one row() puts in its entry, so state and row speak of the same wall. Only
// net varies between calls, which lets a test change the area and nothing else.
State wall_state(double net) {
  State s;
  s.method = 1;
  s.wall = "k0000000000000001000000010000000000000001";
  s.net = net;
  return s;
}

// A missing prior stays a null pointer and a missing current an empty optional. Those two gaps are
// what the tests use for a new and a removed wall. The change flags keep their defaults, so a test
// that needs one sets it afterwards.
WallConsequence row(std::optional<State> prior, std::optional<State> current) {
  WallConsequence e;
  e.key = "k0000000000000001000000010000000000000001";
  if (prior) e.prior = std::make_shared<const Signed>(Signed{*prior, std::string(64, '0')});
  e.current = std::move(current);
  return e;
}

TEST(ConsequenceRows, StatusFollowsTheFirstRuleThatApplies) {
  const State s = wall_state(10);
  State moved = s;
  // One added neighbour at end 0 is the only difference from s. With no change flag set, the row
  // must still count as different and name the join.
  moved.at.adjoining[0].push_back({4, "item/4"});
  struct Case {
    const char* what;
    WallConsequence entry;
    const char* status;
    bool differs;
  } cases[] = {
      {"removed", row(s, std::nullopt), "Entfernt", true},
      {"new", row(std::nullopt, s), "Erstprüfung", true},
      {"same", row(s, s), "Unverändert", false},
      {"join only", row(s, moved), "Bezug geändert", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(consequence_status(c.entry), c.status) << c.what;
    EXPECT_EQ(consequence_differs(c.entry), c.differs) << c.what;
  }
  WallConsequence marked = row(s, wall_state(9));
  // All the causes are set at once and then cleared from the strongest down, so each status shows
  // only when nothing above it applies: net, then material, then shape, then price.
  marked.change.net = marked.change.material = marked.change.shape = true;
  marked.repriced = true;
  EXPECT_EQ(consequence_status(marked), "Fläche geändert");
  marked.change.net = false;
  EXPECT_EQ(consequence_status(marked), "Menge geändert");
  marked.change.material = false;
  EXPECT_EQ(consequence_status(marked), "Geometrie geändert");
  marked.change.shape = false;
  EXPECT_EQ(consequence_status(marked), "Preis geändert");
  // With no current state the prior one stands in, giving 10; otherwise the current one wins,
  // giving 3.
  EXPECT_EQ(consequence_state(row(s, std::nullopt)).net, 10);
  EXPECT_EQ(consequence_state(row(s, wall_state(3))).net, 3);
}

TEST(ConsequenceRows, CountsOverAList) {
  const State s = wall_state(10);
  std::vector<WallConsequence> rows{
      row(s, std::nullopt), row(std::nullopt, s), row(s, s), row(s, wall_state(9))};
  // Removed, new and changed rows make 3 to check, the two marked rows are the 2 recomputed, and
  // the unchanged row is the 1 reused.
  rows[1].calculated = true;
  rows[3].calculated = true;
  EXPECT_EQ(count_consequences(rows), (ConsequenceCounts{3, 2, 1}));  // the removed wall is neither
}

TEST(ConsequenceRows, NumberTexts) {
  EXPECT_EQ(format_millimetres(1.25), "1250");
  EXPECT_EQ(format_millimetres(1.2505), "1250,5");
  EXPECT_EQ(format_millimetres(0.0125), "12,5");
  EXPECT_EQ(format_millimetres(0.3), "300");
  // The value rounds to zero at four places, and the minus sign has to go with it.
  EXPECT_EQ(format_decimal_comma(-0.00004, 4), "0,0000");
  EXPECT_EQ(format_axis_point(1.5, -2), "1,500 / -2,000 m");
  State s = wall_state(1);
  EXPECT_EQ(format_end_joins(s, 1), "frei");
  s.at.adjoining[1] = {{4, "item/4"}, {12, "item/12"}};
  EXPECT_EQ(format_end_joins(s, 1), "#4, #12");
  ortval::raeume::kosten::Position p;
  p.volume = 0.123456;
  EXPECT_EQ(format_line_quantity(p), "0,12346 m³");
  // An opening is measured by area with four places, while other lines show volume with five.
  p.opening = true;
  p.area = 2.5;
  EXPECT_EQ(format_line_quantity(p), "2,5000 m²");
  EXPECT_EQ(format_line_amount(p), "Preis offen");
  p.charge = 12.346;
  p.rate.currency = "EUR";
  EXPECT_EQ(format_line_amount(p), "12,35 EUR");
}

}  // namespace
