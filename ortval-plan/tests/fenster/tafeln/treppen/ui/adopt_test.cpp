// Adopting a stair design: one journal step that undo and redo take back and forth with its log entry,
// the refusals that leave model, log and design untouched, the remove mark closing the design, and a stair
// order's answer becoming the proposal.
#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/tafeln/treppen/ui/adopt.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/answer.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/modell/treppe/figures.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;

app::EditorState example() {
  app::EditorState s;
  EXPECT_TRUE(treppen::load_example_stair(s, app::WindowCalls{}));
  return s;
}

TEST(AdoptStair, OneStepWithItsLogEntry) {
  app::EditorState s = example();
  ASSERT_TRUE(s.project_view.stair_design);
  const stufen::Stair before = s.document.model.house->stairs.at(0);
  s.project_view.stair_design->current.width = 1.2;
  s.project_view.stair_design->task = "Breiter.";
  const std::size_t steps = s.document.history.undo.size();
  ASSERT_EQ(treppen::adopt_stair_and_opening(s, app::WindowCalls{}), std::nullopt);
  EXPECT_EQ(s.project_view.status_notice->text, treppen::stair_adopted_notice);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  ASSERT_EQ(s.document.model.house->stairs.size(), 1u);
  EXPECT_EQ(s.document.model.house->stairs[0].width, 1.2);
  ASSERT_EQ(s.document.model.house->stair_log.size(), 1u);
  const stufen::Log& log = s.document.model.house->stair_log[0];
  EXPECT_EQ(log.original, before);
  EXPECT_EQ(log.applied->width, 1.2);
  EXPECT_FALSE(log.proposed);
  EXPECT_EQ(log.task, "Breiter.");
  EXPECT_EQ(log.clear, s.document.model.house->levels[0].clear);
  EXPECT_NEAR(log.height,
              s.document.model.house->levels[0].clear + s.document.model.house->levels[1].plate.slab +
                  s.document.model.house->levels[1].plate.finish,
              1e-12);
  // The stair stays on the storey, so a fresh unchanged design of it is open.
  ASSERT_TRUE(s.project_view.stair_design);
  EXPECT_TRUE(treppe::stair_design_unchanged(*s.project_view.stair_design));
  EXPECT_EQ(treppen::adopt_stair_and_opening(s, app::WindowCalls{}), "Keine Änderung.");

  // One undo takes back the stair and its log entry together.
  ASSERT_TRUE(std::holds_alternative<journal::Done>(journal::step_journal(s, false)));
  EXPECT_EQ(s.document.model.house->stairs.at(0), before);
  EXPECT_TRUE(s.document.model.house->stair_log.empty());
  ASSERT_TRUE(std::holds_alternative<journal::Done>(journal::step_journal(s, true)));
  EXPECT_EQ(s.document.model.house->stairs.at(0).width, 1.2);
  EXPECT_EQ(s.document.model.house->stair_log.size(), 1u);
}

// A stair whose opening reaches a room edge above is refused where it is drawn, with the IFC export's own
// sentence, rather than by the output package later; one clear of the edges is adopted.
TEST(AdoptStair, AnOpeningTheExportCannotCutIsRefusedHere) {
  const struct {
    double end_x;
    const char* refusal;
  } cases[] = {
      {5.0, nullptr},
      {9.88,
       "Die Treppenöffnung berührt eine Raumkante im 1. OG. Der IFC-Export kann diesen Raum noch nicht "
       "korrekt ausschneiden."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end_x);
    auto f = fixtures::house_of(2);
    app::EditorState s;
    app::install_project(s, f.working, std::move(f.model), "Hof");
    const gebaeude::House& house = *s.document.model.house;
    s.project_view.stair_design = treppe::new_stair_design(house, s.document.items, 0);
    s.project_view.stair_design->current = stufen::Stair{0, {c.end_x - 3, 5}, {c.end_x, 5}, 1.0, 16, 2, 0.05};
    const auto before = house.stairs;
    const std::optional<std::string> answer = treppen::adopt_stair_and_opening(s, app::WindowCalls{});
    if (c.refusal) {
      EXPECT_EQ(answer, c.refusal);
      EXPECT_EQ(s.document.model.house->stairs, before);
    } else {
      EXPECT_EQ(answer, std::nullopt);
      ASSERT_EQ(s.document.model.house->stairs.size(), 1u);
    }
  }
}

TEST(AdoptStair, RefusalsChangeNothing) {
  app::EditorState none;
  EXPECT_EQ(treppen::adopt_stair_and_opening(none, app::WindowCalls{}), "Kein Entwurf.");

  app::EditorState s = example();
  const gebaeude::House house = *s.document.model.house;
  const std::size_t steps = s.document.history.undo.size();
  // Small risers, all but two under the slab above: it cuts into the steps.
  s.project_view.stair_design->current.rises = 48;
  s.project_view.stair_design->current.covered = 46;
  EXPECT_EQ(treppen::adopt_stair_and_opening(s, app::WindowCalls{}),
            "Die Decke schneidet die Stufen. Öffnung verlängern.");
  // A run pushed through the outer wall.
  s.project_view.stair_design->current.rises = 18;
  s.project_view.stair_design->current.covered = 4;
  s.project_view.stair_design->current.start.y += 5;
  s.project_view.stair_design->current.end.y += 5;
  EXPECT_TRUE(treppen::adopt_stair_and_opening(s, app::WindowCalls{}).has_value());
  EXPECT_EQ(s.document.model.house->stairs, house.stairs);
  EXPECT_EQ(s.document.model.house->stair_log, house.stair_log);
  EXPECT_EQ(s.document.history.undo.size(), steps);
  ASSERT_TRUE(s.project_view.stair_design);
  EXPECT_EQ(s.project_view.stair_design->current.covered, 4u);

  // The storey changed under the design.
  s.project_view.stair_design->current = *s.project_view.stair_design->reference.stair;
  s.project_view.stair_design->current.width = 1.1;
  s.document.model.house->levels[0].clear += 0.01;
  EXPECT_EQ(treppen::adopt_stair_and_opening(s, app::WindowCalls{}),
            "Modell inzwischen geändert. Entwurf verwerfen und am aktuellen Stand beginnen.");
}

TEST(AdoptStair, RemoveMarkClosesTheDesign) {
  app::EditorState s = example();
  s.project_view.stair_design->remove = true;
  ASSERT_EQ(treppen::adopt_stair_and_opening(s, app::WindowCalls{}), std::nullopt);
  EXPECT_TRUE(s.document.model.house->stairs.empty());
  ASSERT_EQ(s.document.model.house->stair_log.size(), 1u);
  EXPECT_FALSE(s.document.model.house->stair_log[0].applied);
  EXPECT_TRUE(s.document.model.house->stair_log[0].original);
  EXPECT_FALSE(s.project_view.stair_design);
  EXPECT_FALSE(s.view.views.stair_design_view);
}

}  // namespace

namespace {

TEST(StairAnswer, ProposalOrItsRefusals) {
  app::EditorState s = example();
  const treppe::StairDesign snapshot = *s.project_view.stair_design;
  const gebaeude::House& house = *s.document.model.house;
  auto applied = treppen::build_stair_review(
      snapshot, house, s.document.items, agent::Answer{19, 2100, "Übergang zum Belag?"});
  ASSERT_TRUE(applied) << applied.error().text;
  EXPECT_EQ(std::uint64_t(applied->current.rises), 19u);
  EXPECT_EQ(applied->clear_target, 2.1);
  EXPECT_EQ(applied->proposed, applied->current);
  EXPECT_EQ(applied->question, "Übergang zum Belag?");
  EXPECT_EQ(snapshot.current, *snapshot.reference.stair);  // the snapshot stays

  struct Case {
    agent::Answer answer;
    const char* message;
  } cases[] = {
      {{49, 2100, "Belag?"}, "Zielwerte oder Prüfpunkt der Antwort sind unbrauchbar."},
      {{18, 999, "Belag?"}, "Zielwerte oder Prüfpunkt der Antwort sind unbrauchbar."},
      {{18, 2100, "  "}, "Zielwerte oder Prüfpunkt der Antwort sind unbrauchbar."},
      {{18, 2100, "\u3000\u00a0"}, "Zielwerte oder Prüfpunkt der Antwort sind unbrauchbar."},
      {{18, 2100, std::string(301, 'a')}, "Zielwerte oder Prüfpunkt der Antwort sind unbrauchbar."},
  };
  for (const Case& c : cases) {
    auto r = treppen::build_stair_review(snapshot, house, s.document.items, c.answer);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, c.message) << c.answer.steigungen << " " << c.answer.luft_mm;
  }
  // The same rises and a target that keeps the covered treads: the same stair.
  treppe::StairDesign fitted = snapshot;
  ASSERT_TRUE(treppe::fit_covered_steps(fitted.current, house, 2.1));
  auto same = treppen::build_stair_review(
      fitted, house, s.document.items, agent::Answer{std::uint64_t(fitted.current.rises), 2100, "Belag?"});
  ASSERT_FALSE(same);
  EXPECT_EQ(same.error().text, "Der Auftrag ergibt dieselbe Treppe. Ändere das Ziel oder die Steigungszahl.");
  s.document.model.house->levels[0].clear += 0.05;
  auto stale = treppen::build_stair_review(
      snapshot, *s.document.model.house, s.document.items, agent::Answer{19, 2100, "Belag?"});
  ASSERT_FALSE(stale);
  EXPECT_EQ(stale.error().text, "Treppenbezug hat sich geändert. Bitte neu beauftragen.");
}

}  // namespace
