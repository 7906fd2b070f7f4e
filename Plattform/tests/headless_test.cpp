#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>
#include <string_view>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/headless.hpp"
#include "Plattform/gui/text_field.hpp"

namespace plattform::gui {

TEST(HeadlessGui, FontsCarryTheGlyphsOfTheTexts) {
  HeadlessGui gui(800, 600);
  ASSERT_TRUE(gui.fonts_loaded());
  // German and Italian as typed, and the signs the texts use beside them.
  const std::string_view texts =
      "ÄÖÜäöüßẞ àèéìíòóùúÀÈÉÌÒÙ «»„“”‚‘’ –—…·•‰ ²³±×÷° ₂₃⁰ € ℓ™ ⅓⅔ → ≤≥≈≠√∞∈∫⊥∓∝ ⌀ ■▲ ψχλΔ ᵀᵢⱼ ˆ˜ ƒ";
  for (ImFont* font :
       {fonts().body, fonts().small, fonts().notice, fonts().semi, fonts().brand, fonts().mono}) {
    ASSERT_NE(font, nullptr);
    for (std::size_t at = 0; at < texts.size();) {
      char32_t c = 0;
      const std::size_t used = grundlage::text::decode_utf8(texts, at, c);
      ASSERT_GT(used, 0u);
      at += used;
      if (c != U' ') EXPECT_NE(font->FindGlyphNoFallback(ImWchar(c)), nullptr) << std::hex << int(c);
    }
  }
  EXPECT_EQ(ImGui::GetIO().FontDefault, fonts().body);
  // JSON and sample lines line up only when every character takes the same room.
  const ImFont* mono = fonts().mono;
  EXPECT_FLOAT_EQ(mono->CalcTextSizeA(13, FLT_MAX, 0, "iiii;").x,
                  mono->CalcTextSizeA(13, FLT_MAX, 0, "MWÄ0,").x);
  EXPECT_GT(fonts().body->CalcTextSizeA(13, FLT_MAX, 0, "MWÄ0,").x,
            fonts().body->CalcTextSizeA(13, FLT_MAX, 0, "iiii;").x);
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

// A field given a height keeps it whatever the font and padding; without one the font's line sets it.
TEST(HeadlessGui, TextFieldTakesTheGivenHeight) {
  HeadlessGui gui(800, 600);
  std::string text = "Fuge";
  ImVec2 tall, plain;
  for (int frame = 0; frame < 2; ++frame) {
    gui.begin_frame();
    ImGui::Begin("Probe");
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(10, 9));
    ImGui::SetNextItemWidth(200);
    text_field("##hoch", text, "Hinweis", 0, 38);
    tall = ImGui::GetItemRectSize();
    ImGui::SetNextItemWidth(200);
    text_field("##flach", text);
    plain = ImGui::GetItemRectSize();
    ImGui::PopStyleVar();
    ImGui::End();
    gui.end_frame();
  }
  EXPECT_FLOAT_EQ(tall.x, 200);
  EXPECT_FLOAT_EQ(tall.y, 38);
  EXPECT_FLOAT_EQ(plain.y, ImGui::GetFontSize() + 18);
}

}  // namespace plattform::gui
