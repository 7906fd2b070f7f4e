// The shared close and area buttons in headless frames: their sizes, how each close flag follows a click,
// and no click from a disabled area.
#include "ortval-plan/src/fenster/bausatz/look/card_buttons.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"

namespace ortval::look {
namespace {

// Draws a body in a headless window and keeps the rectangle of the last item, which click() then
// aims at. The button must therefore be the last thing a body draws.
struct ButtonFrames {
  plattform::testing::HeadlessWindow headless{ImVec2(600, 400), "Karte", ImVec2(500, 300), 0};
  ImVec2 min, max;
  void frame(const std::function<void()>& body) {
    headless.frame([&] {
      body();
      min = ImGui::GetItemRectMin();
      max = ImGui::GetItemRectMax();
    });
  }
  // Press and release on the button's centre, then one quiet frame.
  void click(const std::function<void()>& body, const std::function<void()>& after_release = {}) {
    // ImGui sees a click as a change of the mouse button between frames, so hovering, pressing and
    // releasing each get their own frame. This first one only measures where the button lies.
    frame(body);
    ImGui::GetIO().MousePos = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
    frame(body);
    ImGui::GetIO().MouseDown[0] = true;
    frame(body);
    ImGui::GetIO().MouseDown[0] = false;
    frame(body);
    // Runs between the release frame and the quiet one, the only moment at which a flag that lasts
    // a single frame can be read.
    if (after_release) after_release();
    ImGui::GetIO().MousePos = ImVec2(-100, -100);
    frame(body);
  }
};

TEST(CardButtons, CloseFlagsFollowTheirOwners) {
  struct Case {
    const char* what;
    void (*button)(bool&);
    float width, height;
    bool stays_set;
  };
  // The panel's button leaves the flag set until its owner clears it. The other two write it on
  // every frame, so the quiet frame turns it back to false.
  for (const Case& c : {Case{"panel", panel_close_button, 23, 22, true},
                        Case{"card", card_close_button, 30, 29, false},
                        Case{"room book", room_book_close_button, 32, 30, false}}) {
    ButtonFrames f;
    bool close = false, seen = false;
    const auto body = [&] { c.button(close); };
    f.frame(body);
    EXPECT_NEAR(f.max.x - f.min.x, c.width, 0.5) << c.what;
    EXPECT_NEAR(f.max.y - f.min.y, c.height, 0.5) << c.what;
    f.click(body, [&] { seen = close; });
    EXPECT_TRUE(seen) << c.what;
    EXPECT_EQ(close, c.stays_set) << c.what;
  }
}

TEST(CardButtons, DisabledAreasReportNoClick) {
  // The enabled round proves that the simulated click really hits each button; without it, the
  // disabled round could pass on a miss.
  for (const bool enabled : {false, true}) {
    for (int which = 0; which < 3; ++which) {
      ButtonFrames f;
      bool clicked = false;
      const auto body = [&] {
        bool c = false;
        if (which == 0) c = view_switch_button(enabled, 90, "3D", "3D", true);
        if (which == 1) c = enabled_icon_button(enabled, "undo");
        if (which == 2) c = output_command_button(enabled, 150, "PDF speichern");
        // Collected over all frames of the click, because the quiet frame at the end reports false
        // and would overwrite a plain assignment.
        clicked |= c;
      };
      f.frame(body);
      if (which == 0) {
        EXPECT_NEAR(f.max.y - f.min.y, 32, 0.5);
      }
      if (which == 1) {
        EXPECT_NEAR(f.max.x - f.min.x, 32, 0.5);
      }
      f.click(body);
      EXPECT_EQ(clicked, enabled) << which;
    }
  }
}

}  // namespace
}  // namespace ortval::look
