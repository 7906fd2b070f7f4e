// The component list's value cell of a marked row whose value is held locally: an 18-point check box at the
// cell's start, then the row's own value field up to the cell's end (the cell being its column less 9).
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/panel.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;

TEST(TypeRows, ALocalValueHasAnEighteenPointBoxBeforeItsField) {
  plattform::testing::HeadlessWindow gui({1280, 800});
  const fixtures::HouseFixture house = fixtures::house_of(1, 0);
  typen::entwurf::TypeDraft d = typen::entwurf::begin_type_edit(
      house.working, house.model, gebaeude::Kind::wall, std::nullopt, std::nullopt);
  ASSERT_FALSE(d.rows.empty());
  d.rows[0].marked = true;
  d.rows[0].local = 0b10;  // the height held locally
  d.rows[0].values[1] = 2600;
  constexpr float label = 200, cell = 120;
  ImVec2 row{};
  ImGuiID box{}, field{};
  const auto draw = [&] {
    row = ImGui::GetCursorScreenPos();
    typen::fenster::show_type_rows({0}, 0, 1, d, house.model, 600, label, cell);
    ImGui::PushID(0);
    ImGui::PushID(1);
    box = ImGui::GetID("##lokal");
    ImGui::PushID("##eigen");
    field = ImGui::GetID("##ziehen");
    ImGui::PopID();
    ImGui::PopID();
    ImGui::PopID();
  };
  gui.frame(draw);
  const float x = row.x + label + 3 + cell;  // the height's cell
  const auto hovered_at = [&](float dx) {
    gui.pointer(ImVec2(x + dx, row.y + 12));
    gui.frame(draw);
    return GImGui->HoveredId;
  };
  EXPECT_EQ(hovered_at(0.5f), box);
  EXPECT_EQ(hovered_at(17.5f), box);
  EXPECT_NE(hovered_at(18.5f), box) << "the box is 18 points wide";
  EXPECT_EQ(hovered_at(20.5f), field) << "the field follows 2 points after the box";
  EXPECT_EQ(hovered_at(cell - 9.5f), field);
  EXPECT_NE(hovered_at(cell - 8.5f), field) << "the field ends with the cell";
}

}  // namespace
