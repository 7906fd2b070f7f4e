// The line editor's enlarge toggle, clicked in headless frames.
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/tafel/vergroessern.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"

namespace ortval::detail {
namespace {

TEST(EnlargeToggle, EnlargesAndReturnsWithoutTheDraggedLine) {
  plattform::testing::HeadlessWindow gui({500, 300}, "Schnittführung", {300, 200});
  schnitt_ui::SectionViewState view;
  bool clicked = false;
  const auto frame = [&](const char* activate) {
    gui.frame([&] {
      if (activate) ImGui::ActivateItem(ImGui::GetID(activate));
      clicked = enlarge_toggle_button(view);
    });
  };
  frame(nullptr);
  frame("##toolfitGrößer");
  frame(nullptr);
  EXPECT_TRUE(view.enlarged);

  // A drag in the enlarged editor, then "Zurück": the dragged line is gone.
  view.pending = gebaeude::Axis{{1, 1}, {9, 1}};
  view.line_drag = schnitt_ui::LineDrag{0, schnitt_ui::LineGrip::end, {}, 0, 0, {}, true};
  frame("##toolfitZurück");
  frame(nullptr);
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(view.enlarged);
  EXPECT_FALSE(view.pending);
  EXPECT_FALSE(view.line_drag);
  frame(nullptr);
  EXPECT_FALSE(clicked) << "a click is reported in its own frame only";
  EXPECT_FALSE(view.enlarged);
}

}  // namespace
}  // namespace ortval::detail
