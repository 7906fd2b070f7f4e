// The stair inspector's edits and warning, the log card, and the side panel's review of a design against
// the model.
#include <gtest/gtest.h>

#include "ortval-plan/src/modell/treppe/inspect.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using stufen::Stair;

// The edits run in sequence on one stair, so each expectation builds on the state the previous
// call left.
TEST(StairInspector, FieldEdits) {
  // Positional order: lower storey, start, end, width, rises, covered treads, margin.
  Stair s{0, {0, 0}, {4, 0}, 1.0, 18, 12, 0.05};
  // Covered treads are capped at two fewer than the rises, so 12 drops to 8 when the rises go from
  // 18 to 10.
  treppe::set_stair_rises(s, 10);
  EXPECT_EQ(std::uint64_t(s.covered), 8u);
  treppe::set_stair_rises(s, 60);
  EXPECT_EQ(std::uint64_t(s.rises), 48u);
  treppe::reverse_run(s);
  EXPECT_EQ(s.start, (gebaeude::Pt{4, 0}));
  EXPECT_EQ(s.end, (gebaeude::Pt{0, 0}));
  // After the reversal the run points towards −x. The start stays put and the end is laid 3 m
  // along that direction: 4 − 3 = 1.
  treppe::set_run_length(s, 3);
  EXPECT_NEAR(s.end.x, 1, 1e-12);
  // Moving the start carries the end along, keeping length and direction: both shift by 0.5, so 1
  // becomes 1.5.
  treppe::move_run_start(s, {4.5, 0});
  EXPECT_NEAR(s.end.x, 1.5, 1e-12);
}

TEST(StairInspector, Warnings) {
  auto f = fixtures::house_of(2);
  treppe::StairDesign d = treppe::new_stair_design(*f.model.house, f.working, 0);
  d.current.covered = 0;
  const double free_height = d.reference.clear;  // nothing covered: the whole clear height
  // A free height exactly equal to the target must not warn.
  d.clear_target = free_height;
  EXPECT_EQ(treppe::inspector_warning(*f.model.house, d), std::nullopt);
  d.current.covered = 1;
  EXPECT_EQ(treppe::inspector_warning(*f.model.house, d), "Freies Maß unter deinem Ziel.");
  // One tread is still covered, so the free height is short as well; the unreachable target takes
  // precedence.
  d.clear_target = 2.6;  // above the storey's 2.5 m
  EXPECT_EQ(treppe::inspector_warning(*f.model.house, d),
            "Das Ziel liegt über der lichten Höhe dieser Ebene.");
}

TEST(StairLogCard, LinesAndLastEntryOfTheStorey) {
  const Stair a{0, {0, 0}, {4, 0}, 1.0, 18, 4, 0.05};
  stufen::Log removed{a, std::nullopt, std::nullopt, "", "", 2.9, 2.5};
  auto lines = treppe::stair_log_card_lines(removed);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Von Hand");
  // Searching with rfind from position 0 matches a prefix only, leaving the rest of the line
  // unchecked.
  EXPECT_EQ(lines[1].rfind("Vorher    18 Steigungen   ·   1,00 m breit   ·   ", 0), 0u);
  EXPECT_EQ(lines[2], "Treppe entfernt.");
  stufen::Log ordered{std::nullopt, a, a, "Plane 18 Steigungen.", "Geländer?", 2.9, 2.5};
  lines = treppe::stair_log_card_lines(ordered);
  EXPECT_EQ(lines.front(), "Plane 18 Steigungen.");
  EXPECT_EQ(lines.back(), "Geländer?");
  EXPECT_EQ(lines.size(), 4u);

  auto f = fixtures::house_of(3);
  Stair upper = a;
  upper.lower = 1;
  // The first entry has only an original stair and the last has no original, yet both count for
  // storey 0; the later one wins. The result points into the house's own log, hence the address
  // comparison.
  f.model.house->stair_log = {removed, stufen::Log{upper, {}, upper, "", "", 0, 0}, ordered};
  EXPECT_EQ(treppe::last_stair_log_entry(*f.model.house, 0), &f.model.house->stair_log[2]);
  EXPECT_EQ(treppe::last_stair_log_entry(*f.model.house, 1), &f.model.house->stair_log[1]);
  EXPECT_EQ(treppe::last_stair_log_entry(*f.model.house, 2), nullptr);
}

TEST(StairReview, ChangesOpeningAndProposal) {
  auto f = fixtures::house_of(2);
  gebaeude::House& house = *f.model.house;
  house.stairs = {Stair{0, {2, 5}, {6, 5}, 1.0, 16, 4, 0.05}};
  treppe::StairDesign d = treppe::new_stair_design(house, f.working, 0);
  // Changing the rises also alters the free height: the four covered treads take 4/17 of the
  // storey height instead of 4/16, which gives the second change line.
  d.current.rises = 17;
  d.current.width = 1.2;
  auto r = treppe::review_stair_design(house, d);
  EXPECT_EQ(r.heading, "Änderung prüfen");
  ASSERT_EQ(r.changes.size(), 3u);
  EXPECT_EQ(r.changes[0].rfind("16 → 17 Steigungen   ·   ", 0), 0u);
  EXPECT_EQ(r.changes[1].rfind("Frei   ", 0), 0u);
  EXPECT_EQ(r.changes[2], "Breite   1,000 m → 1,200 m");
  EXPECT_FALSE(r.hand_note);
  d.proposed = d.current;
  d.proposed->rises = 18;
  r = treppe::review_stair_design(house, d);
  EXPECT_EQ(r.heading, "KI-Vorschlag prüfen");
  ASSERT_TRUE(r.hand_note);
  EXPECT_EQ(r.hand_note->rfind("Von Hand geändert   ·   KI hatte 18 Steigungen und ", 0), 0u);
  // The proposal is still set here, so removal must override its heading.
  d.remove = true;
  r = treppe::review_stair_design(house, d);
  EXPECT_EQ(r.heading, "Treppe entfernen");
  EXPECT_TRUE(r.changes.empty());
  EXPECT_TRUE(r.opening.ends_with("→ 0,000 m²")) << r.opening;

  // A storey without a stair: the opening starts from nothing.
  house.stairs.clear();
  treppe::StairDesign fresh = treppe::new_stair_design(house, f.working, 0);
  fresh.current.width += 0.1;
  r = treppe::review_stair_design(house, fresh);
  EXPECT_EQ(r.opening.rfind("Öffnung   0,000 → ", 0), 0u);
  // Without an existing stair there is nothing to compare with, so even the widened run lists no
  // changes.
  EXPECT_TRUE(r.changes.empty());

  // The section reaches 2 m past both ends of this 4 m run: x from 2 − 2 to 6 + 2.
  const auto axis = treppe::section_along_run(Stair{0, {2, 5}, {6, 5}, 1.0, 16, 4, 0.05});
  EXPECT_EQ(axis, (gebaeude::Axis{{0, 5}, {8, 5}}));
}

}  // namespace
