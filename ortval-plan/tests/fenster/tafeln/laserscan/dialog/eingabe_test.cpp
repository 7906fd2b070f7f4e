// The dialog's small input pieces against a headless GUI: a greyed widget ignores a click, the check
// button reports one only while enabled, and a NaN typed into a metre field lands on the range's end.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/eingabe.hpp"

namespace {
using namespace ortval::laserscan;

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(900, 700), "Laserscan", ImVec2(800, 600), 0};
  ImVec2 min, max;
  void frame(const std::function<void()>& body) {
    headless.frame([&] {
      body();
      min = ImGui::GetItemRectMin();
      max = ImGui::GetItemRectMax();
    });
  }
  // Draws the body, moves the mouse onto its last item and clicks it.
  void click_last(const std::function<void()>& body) {
    frame(body);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
    frame(body);
    io.MouseDown[0] = true;
    frame(body);
    io.MouseDown[0] = false;
    frame(body);
    io.MousePos = ImVec2(-100, -100);
    frame(body);
  }
};

TEST(ScanDialogInputs, ClicksReachOnlyEnabledWidgets) {
  struct Case {
    bool enabled;
    bool through_check_button;
  };
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    Frames f;
    int pressed = 0;
    f.click_last([&] {
      const bool hit =
          c.through_check_button
              ? station_check_button(c.enabled)
              : add_enabled_if(c.enabled, [] { return ImGui::Button("Punktpaare", ImVec2(120, 0)); });
      pressed += hit;
    });
    EXPECT_EQ(pressed, c.enabled ? 1 : 0) << c.enabled << " " << c.through_check_button;
  }
}

TEST(ScanDialogInputs, MetreFieldClampsAndReportsChange) {
  Frames f;
  double value = std::nan("");
  bool changed = false;
  f.frame([&] { changed = metre_value_field("##x", value); });
  EXPECT_TRUE(changed);
  EXPECT_EQ(value, -100'000'000.0);
  value = 2.5;
  f.frame([&] { changed = metre_value_field("##x", value); });
  EXPECT_FALSE(changed);
  EXPECT_EQ(value, 2.5);
  std::array<double, 3> at{1, 2, 3};
  double angle = 30;
  f.frame([&] { local_origin_fields(at, angle); });
  EXPECT_EQ(at, (std::array<double, 3>{1, 2, 3}));
  EXPECT_EQ(angle, 30);
  std::array<double, 3> point{4, std::nan(""), 6};
  f.frame([&] { changed = xyz_value_row(point); });
  EXPECT_TRUE(changed);
  EXPECT_EQ(point, (std::array<double, 3>{4, -100'000'000.0, 6}));
  f.frame([&] { changed = xyz_value_row(point); });
  EXPECT_FALSE(changed);
  for (const auto& [v, text] : std::vector<std::pair<double, std::string>>{
           {2.5, "2,500"}, {-3, "-3,000"}, {0.1234567, "0,1234567"}, {1.23456789, "1,2345679"}})
    EXPECT_EQ(metre_field_text(v), text);
}

// A pair's name takes 24 characters, counted as characters: twelve umlauts leave room for twelve more, and a
// name of 24 takes no further one.
TEST(ScanDialogInputs, PairNameKeepsTwentyFourCharacters) {
  std::string umlauts;
  for (int i = 0; i < 12; ++i) umlauts += "Ä";
  for (const auto& [before, after] : std::vector<std::pair<std::string, std::string>>{
           {umlauts, umlauts + "Ö"}, {umlauts + umlauts, umlauts + umlauts}}) {
    Frames f;
    duzurazoruz::passung::Mark mark{before, duzurazoruz::passung::Role::anchor, {0, 0, 0}, {0, 0, 0}};
    PairEdit edit;
    bool focus = true;
    const auto body = [&] {
      if (focus) ImGui::SetKeyboardFocusHere();
      focus = false;
      pair_editor(mark, std::nullopt, edit);
    };
    f.frame(body);
    f.frame(body);
    // The focus selects the whole name; End puts the cursor behind it.
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_End] = 300;
    io.KeysDown[300] = true;
    f.frame(body);
    io.KeysDown[300] = false;
    f.frame(body);
    ImGui::GetIO().AddInputCharactersUTF8("Ö");
    f.frame(body);
    f.frame(body);
    EXPECT_EQ(mark.id, after) << before.size();
    EXPECT_EQ(edit.changed, after != before);
  }
}

}  // namespace
