// The output checks' target rows: when "Anpassen …" is offered, the correction a row starts (clicked in a
// headless frame, then carried out), and "Im Plan zeigen" across storeys.
#include "ortval-plan/src/fenster/tafeln/ausgabe/korrektur/dialog/target_row.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe {
namespace {

app::EditorState house_with_narrow_door() {
  app::EditorState s;
  auto f = fixtures::house_of(2, 0);
  f.working.push_back(fixtures::door(10, {5 - 0.4425, 0}, {5 + 0.4425, 0}, 1));  // 885 mm
  f.working.push_back(fixtures::window(11, {7, 0}, {8, 0}, 1));
  app::install_project(s, f.working, f.model, "Test");
  s.document.model.meta = ausgabe::Meta{};  // valid output data
  return s;
}

ausgabe::TargetRow row_of(std::size_t storey, std::uint32_t id) {
  return ausgabe::TargetRow{"EG", "T-10", "885 mm", "950 mm", "Türrohöffnung unter dem Ziel", storey, id};
}

TEST(TargetRow, AdjustIsOfferedOnlyWithoutOpenProposalsAndWithValidOutputData) {
  app::EditorState s = house_with_narrow_door();
  ausgabe::Meta meta;
  EXPECT_TRUE(ausgabe::target_row_correctable(s.project_view, false, meta));
  EXPECT_FALSE(ausgabe::target_row_correctable(s.project_view, true, meta));
  ausgabe::Meta bad = meta;
  bad.scale = 75;
  EXPECT_FALSE(ausgabe::target_row_correctable(s.project_view, false, bad));
  s.project_view.open_proposal.emplace();
  EXPECT_FALSE(ausgabe::target_row_correctable(s.project_view, false, meta));
}

TEST(TargetRow, TheTargetFollowsTheItemKind) {
  const app::EditorState s = house_with_narrow_door();
  ausgabe::Meta meta;
  meta.door_mm = 1010;
  meta.sill_mm = 850;
  struct Case {
    std::size_t storey;
    std::uint32_t id;
    std::uint32_t value;
  };
  for (const Case& c : {Case{0, 10, 1010}, Case{0, 11, 850}, Case{0, 99, 850}, Case{7, 10, 850}}) {
    const ausgabe::CorrectionDialog d =
        ausgabe::start_target_correction(s.document, row_of(c.storey, c.id), meta);
    EXPECT_EQ(d.value_mm, c.value) << c.id << " on " << c.storey;
    EXPECT_EQ(d.hint.id, c.id);
    EXPECT_EQ(d.hint.storey, c.storey);
  }
}

// "Anpassen …" clicked in a frame starts the correction with the door target; the correction then widens
// the door to the target about its centre. While an output proposal is open neither button acts.
TEST(TargetRow, ADoorCorrectedFromItsRow) {
  app::EditorState s = house_with_narrow_door();
  plattform::testing::HeadlessWindow gui({600, 400}, "Ausgabe", {560, 300}, ImGuiWindowFlags_NoTitleBar);
  std::optional<ausgabe::CorrectionDialog> correction;
  const ausgabe::TargetRow row = row_of(0, 10);
  bool proposal_open = false;
  // Two frames; in the first one the button `press` of the row is clicked.
  auto click = [&](const char* press) {
    for (int pass = 0; pass < 2; ++pass) {
      gui.frame([&] {
        if (pass == 0 && press) {
          ImGui::PushID(static_cast<int>(row.id));
          ImGui::PushID(static_cast<int>(row.storey_index));
          ImGui::ActivateItem(ImGui::GetID(press));
          ImGui::PopID();
          ImGui::PopID();
        }
        ausgabe::show_target_row(
            s, app::WindowCalls{}, row, s.document.model.meta, correction, proposal_open);
      });
    }
  };
  click(nullptr);
  click("Anpassen …");
  ASSERT_TRUE(correction);
  EXPECT_EQ(correction->value_mm, s.document.model.meta.door_mm);
  auto proposal = correct_opening(s.document.items, s.document.model, correction->hint, correction->value_mm);
  ASSERT_TRUE(proposal) << proposal.error().text;
  auto door = std::find_if(
      proposal->items.begin(), proposal->items.end(), [](const gebaeude::Item& i) { return i.id == 10; });
  ASSERT_NE(door, proposal->items.end());
  EXPECT_NEAR(std::hypot(door->b.x - door->a.x, door->b.y - door->a.y), 0.95, 1e-9);
  EXPECT_NEAR((door->a.x + door->b.x) / 2, 5.0, 1e-9);

  correction.reset();
  proposal_open = true;
  s.view.fit_pending = false;
  click("Anpassen …");
  click("Im Plan zeigen");
  EXPECT_FALSE(correction);
  EXPECT_FALSE(s.view.fit_pending) << "the plan stays as it is";
  proposal_open = false;
  click("Im Plan zeigen");
  EXPECT_TRUE(s.view.fit_pending);
  EXPECT_EQ(s.project_view.selection.item, 10u);
}

TEST(TargetRow, ShownInThePlanOnItsStorey) {
  app::EditorState s = house_with_narrow_door();
  s.project_view.plan_interaction.selected = {1, 2};
  s.view.fit_pending = false;
  ausgabe::show_target_in_plan(s, app::WindowCalls{}, row_of(1, 101));
  EXPECT_EQ(s.document.model.house->active, 1u);
  EXPECT_EQ(s.project_view.selection.item, 101u);
  EXPECT_TRUE(s.project_view.plan_interaction.selected.empty());
  EXPECT_TRUE(s.view.fit_pending);

  // A refused switch leaves the current storey, where the item is missing: nothing is selected.
  s.project_view.open_proposal.emplace();
  ausgabe::show_target_in_plan(s, app::WindowCalls{}, row_of(0, 10));
  EXPECT_EQ(s.document.model.house->active, 1u);
  EXPECT_FALSE(s.project_view.selection.item);
}

}  // namespace
}  // namespace ortval::ausgabe
