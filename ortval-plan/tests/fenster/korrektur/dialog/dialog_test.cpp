// The correction window in headless frames: drawn with a valid proposal and with a refused value.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/fenster/korrektur/dialog/dialog.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::korrektur {
namespace {

// No button is pressed in these frames, so the action has to stay none for both values; the test
// shows that each state can be drawn.
TEST(CorrectionDialog, DrawsWithAProposalAndWithARefusal) {
  plattform::gui::HeadlessGui gui(900, 700);
  gebaeude::Model model;
  model.meta.door_mm = 1010;
  gebaeude::Items working = fixtures::four_walls(1);
  // The door is centred on x = 5 with a jamb 0.4425 m to either side, so it is 0.885 m wide: the
  // 885 mm in the finding's text, against the 1010 mm set in the model.
  working.push_back(fixtures::door(10, {5 - 0.4425, 0}, {5 + 0.4425, 0}, 1));
  CorrectionDialog d{{0, 10, "T-10 885 mm < 1010 mm"}, 900};
  auto frame = [&] {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(600, 500));
    ImGui::Begin("Korrektur");
    auto out = correction_dialog(d, working, model);
    ImGui::End();
    gui.end_frame();
    return out;
  };
  EXPECT_EQ(frame().action, CorrectionAction::none);
  EXPECT_EQ(frame().action, CorrectionAction::none);
  d.value_mm = 1010;
  EXPECT_EQ(frame().action, CorrectionAction::none);
  EXPECT_EQ(correction_rule(true), std::string("Die Türmitte bleibt fest. Beide Laibungen verschieben sich gleich weit."));
}

}  // namespace
}  // namespace ortval::korrektur
