// Discarding an output-settings proposal in headless frames: nothing happens without a click, a click drops
// both proposals and the plan they were made on and keeps the order text for a corrected order.
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_order.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"

namespace ortval::ausgabe::ui {
namespace {

TEST(OutputProposal, DiscardButtonKeepsTheOrderText) {
  plattform::testing::HeadlessWindow gui({600, 400}, "Ausgabe", {500, 300});
  OutputOrder order;
  ausgabe::Meta proposal;
  proposal.revision = "B";
  order.draft = order.suggestion = proposal;
  order.order_text = "Bereite Index B vor.";
  order.base_snapshot.emplace();
  bool clicked = false;
  ImVec2 centre;
  const auto frame = [&](bool down) {
    ImGui::GetIO().MouseDown[0] = down;
    gui.frame([&] {
      clicked = discard_output_button(order, 200) || clicked;
      const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
      centre = ImVec2((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
    });
  };
  frame(false);
  frame(false);
  EXPECT_FALSE(clicked);
  EXPECT_TRUE(order.draft && order.suggestion && order.base_snapshot);
  ImGui::GetIO().MousePos = centre;
  frame(false);
  frame(true);
  frame(false);
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(order.draft || order.suggestion || order.base_snapshot);
  EXPECT_EQ(order.order_text, "Bereite Index B vor.");
}

}  // namespace
}  // namespace ortval::ausgabe::ui