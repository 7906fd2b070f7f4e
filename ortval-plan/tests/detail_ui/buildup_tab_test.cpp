// The build-up tab drawn headless for every junction kind, editable and not, with and without the fit
// warning: every frame closes its toolkit stacks and the working copy stays as it was.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/detail_ui_bild/buildup_tab.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;

detail::Basis wall_basis(float thickness) {
  detail::Basis b;
  b.id = b.wall = 1;
  b.thickness = thickness;
  b.area = 25;
  return b;
}

// One frame of the tab in a window filling the display.
void frame(plattform::gui::HeadlessGui& gui, const fixtures::HouseFixture& f, std::uint8_t kind, bool editable,
           detail::Spec& working, const detail::Spec& reference, const detail::Basis& target) {
  gui.begin_frame();
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize({380, 1400});
  ImGui::Begin("Aufbau", nullptr, ImGuiWindowFlags_NoDecoration);
  detail_ui::show_buildup_tab(editable, f.model, kind, f.working, working, reference, target);
  ImGui::End();
  gui.end_frame();
}

TEST(BuildupTab, EveryKindDrawsWithoutChangingTheWorkingCopy) {
  plattform::gui::HeadlessGui gui(400, 1400);
  auto f = fixtures::house_of(2, 0);
  const detail::Spec reference;
  for (std::uint8_t kind = 0; kind < 5; ++kind)
    for (bool editable : {true, false}) {
      detail::Spec working = reference;
      frame(gui, f, kind, editable, working, reference, wall_basis(editable ? 360 : 370));
      EXPECT_EQ(working, reference) << int(kind);
    }
}

}  // namespace
