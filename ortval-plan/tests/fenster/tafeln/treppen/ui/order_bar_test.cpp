// The stair assistant's bar: the running text, the order field's width, the order's length limit, and the
// bar drawn headless in its three states.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/order_bar.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using namespace std::chrono_literals;

TEST(StairOrderBar, TextsAndLimits) {
  EXPECT_EQ(treppen::stair_order_running_text(75s + 400ms),
            "75 s   ·   Variante wird vorbereitet. Du kannst im Plan weiterzeichnen.");
  EXPECT_EQ(treppen::stair_order_field_width(1000), 731);
  EXPECT_EQ(treppen::stair_order_field_width(300), 130);
  std::string order;
  for (int i = 0; i < 801; ++i) order += "ä";
  treppen::limit_stair_order(order);
  EXPECT_EQ(order.size(), 1600u);  // 800 characters of two bytes, none split
  std::string short_order = "Plane 17 Steigungen.";
  treppen::limit_stair_order(short_order);
  EXPECT_EQ(short_order, "Plane 17 Steigungen.");
}

TEST(StairOrderBar, DrawsEachState) {
  plattform::testing::HeadlessWindow gui({1200, 200}, "Leiste", {}, ImGuiWindowFlags_NoDecoration);
  app::EditorState s;
  s.project_view.assistant_fields.stair_order = "Nur 16 Steigungen.";
  treppen::StairOrderBar bar;
  auto frame = [&] { gui.frame([&] { treppen::show_stair_order_bar(s, app::WindowCalls{}, bar); }); };
  frame();
  EXPECT_EQ(s.project_view.assistant_fields.stair_order, "Nur 16 Steigungen.");
  EXPECT_FALSE(bar.variant_requested);
  bar.running = true;
  bar.started = std::chrono::steady_clock::now() - 3s;
  frame();
  bar.running = false;
  bar.result_open = true;
  bar.result = "18 Steigungen, 2200 mm frei";
  frame();
  EXPECT_FALSE(bar.cancel_requested);
}

// Typing into a full field drops the typed character, never the end of the order already there.
TEST(StairOrderBar, AFullFieldKeepsItsText) {
  plattform::testing::HeadlessWindow gui({1200, 200}, "Leiste", {}, ImGuiWindowFlags_NoDecoration);
  app::EditorState s;
  const std::string full = std::string(799, 'a') + "\xC3\xA4";
  s.project_view.assistant_fields.stair_order = full;
  treppen::StairOrderBar bar;
  auto body = [&] { treppen::show_stair_order_bar(s, app::WindowCalls{}, bar); };
  gui.frame(body);
  ASSERT_TRUE(
      gui.type_into(gui.id("##auftrag", {"treppen_ki"}), ImGuiKey_Home, "x", [&] { gui.frame(body); }));
  EXPECT_EQ(s.project_view.assistant_fields.stair_order, full);
}

}  // namespace
