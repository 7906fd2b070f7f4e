#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/headless.hpp"

namespace plattform::gui {

TEST(HeadlessGui, FontsCarryTheGlyphsOfTheTexts) {
  HeadlessGui gui(800, 600);
  ASSERT_TRUE(gui.fonts_loaded());
  for (ImFont* font : {fonts().body, fonts().semi, fonts().brand}) {
    ASSERT_NE(font, nullptr);
    for (ImWchar c : {0x00B7, 0x2192, 0x2026, 0x201E, 0x201C, 0x00B2, 0x00B3, 0x00B1, 0x00E4, 0x00DF})
      EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << std::hex << int(c);
  }
  EXPECT_EQ(ImGui::GetIO().FontDefault, fonts().body);
  // A new window is measured in its first frame and drawn from the second.
  for (int frame = 0; frame < 2; ++frame) {
    gui.begin_frame();
    ImGui::Begin("Probe");
    ImGui::TextUnformatted("Wände · 12,5 m² → „fertig“ …");
    ImGui::End();
    gui.end_frame();
  }
  EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
}

}  // namespace plattform::gui
