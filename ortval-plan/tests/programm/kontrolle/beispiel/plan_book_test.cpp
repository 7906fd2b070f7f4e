// The example plan book: a reset example house (default tool, item 21 inspected, default room book) with its
// section line and four sheets, counted as saved, and the plan book window asked to open; every view fits,
// so the book can be issued. An open proposal keeps the project as it is.
#include "ortval-plan/src/programm/kontrolle/beispiel/plan_book.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/dienste/kontrolle/uebergabe/handover.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::kontrolle {
namespace {

std::vector<std::string> opened;

// A module above that holds the plan book window only.
struct PlanBookWindow final : studio::WindowHooks {
  bool open(app::EditorState&, std::string_view window) const override {
    opened.emplace_back(window);
    return window == "plan_book";
  }
};

struct ExamplePlanBook : ::testing::Test {
  app::EditorState s;
  studio::ShellState window;
  studio::ProjectWindows project;
  PlanBookWindow plan_book;
  void SetUp() override {
    opened.clear();
    auto f = fixtures::house_of(1);
    app::install_project(s, std::move(f.working), std::move(f.model), "Anderes");
    s.document.items.pop_back();  // an unsaved change of the other project
  }
};

TEST_F(ExamplePlanBook, OpensTheFourSheetsOnTheSavedExampleHouse) {
  open_example_plan_book(s, {&window, &project, &plan_book});
  EXPECT_EQ(opened, std::vector<std::string>{"plan_book"});
  EXPECT_EQ(s.document.project_title, "Haus am Hof");
  EXPECT_FALSE(app::has_unsaved_changes(s.document));
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);
  EXPECT_EQ(s.project_view.inspected.id, 21u);
  EXPECT_FALSE(s.document.model.rooms.records.empty());
  ASSERT_TRUE(s.document.model.section);
  EXPECT_EQ(*s.document.model.section, (gebaeude::Axis{{-1.0, 1.4}, {13.0, 1.4}}));
  std::vector<std::string> sheets;
  for (const planbuch::Sheet& p : s.document.model.sheets.pages)
    sheets.push_back(p.nr + " " + p.name + " " + p.index);
  EXPECT_EQ(sheets,
            (std::vector<std::string>{"A-01 Grundriss und Schnitt A",
                                      "A-02 Hof und Obergeschoss A",
                                      "D-01 Fenster am Hof A",
                                      "D-02 Sockel und Deckenrand A"}));
  EXPECT_EQ(s.document.model.sheets.pages[3].format, 0u);
  EXPECT_TRUE(planbuch::check_plan_book(s.document.model.sheets));
  // Every view names what it shows by the token the project gives it, so it follows a renumbering.
  for (const planbuch::Sheet& p : s.document.model.sheets.pages)
    for (const planbuch::View& v : p.views) {
      const auto* at = std::get_if<planbuch::Source::detail>(&v.source);
      const std::string want =
          at ? identitaet::identity_token_u32(s.document.model.identities, "item", at->id)
             : identitaet::identity_token_u64(s.document.model.identities,
                                              "storey",
                                              v.source.index() == planbuch::Source::plan
                                                  ? std::get<0>(v.source)
                                                  : std::get<1>(v.source));
      EXPECT_EQ(v.token, want) << p.nr;
    }
  // Every view fits what it shows: the book can be issued as it is.
  auto issued = issue_plan_book(s.document.model, s.document.items);
  ASSERT_TRUE(issued) << issued.error().text;
  EXPECT_EQ(issued->sheets.log.at(0).sheets.size(), 4u);
}

TEST_F(ExamplePlanBook, AnOpenProposalOrAMissingWindowIsTheNotice) {
  s.project_view.open_proposal = app::PlanProposal{};
  open_example_plan_book(s, {&window, &project, &plan_book});
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(s.document.project_title, "Anderes");
  EXPECT_TRUE(s.document.model.sheets.pages.empty());
  EXPECT_TRUE(app::has_unsaved_changes(s.document));
  ASSERT_TRUE(s.project_view.status_notice);

  s.project_view.open_proposal.reset();
  open_example_plan_book(s, {&window, &project});
  EXPECT_EQ(s.document.project_title, "Haus am Hof");
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text,
            "„Planbuch“ ist in diesem Programmstand noch nicht enthalten.");
}

}  // namespace
}  // namespace ortval::kontrolle
