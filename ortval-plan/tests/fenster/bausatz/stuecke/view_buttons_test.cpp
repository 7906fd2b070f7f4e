// The plan book's apply button: its label follows the output's language at one width, and only a click
// raises the flag.
// (Leaving the details view is pressed in the detail strip's own tests.)
#include "ortval-plan/src/fenster/bausatz/stuecke/view_buttons.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval;

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(600, 300), "Ansicht", ImVec2(600, 300), 0};
  ImVec2 centre{-100, -100};
  void run(const std::function<void()>& piece, ImVec2 mouse, bool down) {
    headless.pointer(mouse, down);
    headless.frame([&] {
      piece();
      centre = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                      (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
    });
  }
  void click(const std::function<void()>& piece) {
    run(piece, ImVec2(-100, -100), false);
    const ImVec2 target = centre;
    run(piece, target, false);
    run(piece, target, true);
    run(piece, target, false);
  }
};

TEST(ViewButtons, ApplySheetsLabelFollowsTheLanguage) {
  struct Case {
    std::size_t lang;
    const char* label;
  };
  const Case cases[] = {{0, "Blätter übernehmen"},
                        {1, "Applica tavole"},
                        {2, "Apply sheets"},
                        {3, "Appliquer les feuilles"},
                        {9, "Appliquer les feuilles"}};
  Frames f;
  for (const Case& c : cases) {
    ausgabe::Meta meta;
    meta.lang = c.lang;
    bool apply = false, same_label = false;
    float width = 0;
    f.run(
        [&] {
          stuecke::show_apply_sheets_button(meta, apply);
          same_label = ImGui::GetItemID() == ImGui::GetID(c.label);
          width = ImGui::GetItemRectSize().x;
        },
        ImVec2(-100, -100),
        false);
    EXPECT_TRUE(same_label) << c.lang;
    EXPECT_FLOAT_EQ(width, 174) << c.lang;  // the same width in every language
    EXPECT_FALSE(apply) << c.lang;
  }
  ausgabe::Meta meta;
  bool apply = false;
  f.click([&] { stuecke::show_apply_sheets_button(meta, apply); });
  EXPECT_TRUE(apply);
}

}  // namespace
