// Option rows of other workspaces: the texts that follow their window's state, the view resets of the scan
// pair toolbar, the tool choice and terrain mode rules, and clicks on the rows in headless frames.
#include "ortval-plan/src/fenster/bausatz/zeilen/option_rows.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::zeilen;

// The rows' rules are first checked as plain functions that take the state and change it or return
// a text. The same kinds of state are then passed by reference to the drawn rows, where a queued
// press must bring about the change. The last test measures the distance between two items of a
// row.
TEST(OptionRows, TextsFollowTheWindowState) {
  EXPECT_EQ(ortval::zeilen::variant_adoption_text({}), "Gewählte Variante als Geschosse anlegen");
  // Each value sets exactly one of the four flags, so any single one is enough to switch the text.
  for (ortval::zeilen::BuildingPresence p : {ortval::zeilen::BuildingPresence{true},
                                             ortval::zeilen::BuildingPresence{false, true},
                                             ortval::zeilen::BuildingPresence{false, false, true},
                                             ortval::zeilen::BuildingPresence{false, false, false, true}})
    EXPECT_EQ(ortval::zeilen::variant_adoption_text(p),
              "Gewählte Variante als zusätzliche freie Platten anlegen");
  EXPECT_EQ(ortval::zeilen::network_view_hint(false, 690),
            "Punkt wählen   ·   Raute ziehen   ·   Mausrad zoomt");
  // The hint on moving the view needs a width above 690. While points are being placed, the text
  // stays the short one even at 900.
  EXPECT_EQ(ortval::zeilen::network_view_hint(false, 691),
            "Punkt wählen   ·   Raute ziehen   ·   Mausrad zoomt   ·   Fläche ziehen verschiebt");
  EXPECT_EQ(ortval::zeilen::network_view_hint(true, 900),
            "Klick setzt einen Punkt   ·   Rechtsklick beendet");
}

TEST(OptionRows, ViewResetsToolChoiceAndModes) {
  ortval::zeilen::PairView v{0, {3, 4}, 0.3f, 0.2f, 2.5f, true, true, true};
  // Choosing a scan resets the offset to 0, the factor from 2.5 to 1 and the last two flags. The
  // overview further down also sets new angles and clears the remaining flag.
  ortval::zeilen::choose_shown_scans(v, 1);
  EXPECT_EQ(v, (ortval::zeilen::PairView{1, {0, 0}, 0.3, 0.2, 1, true, false, false}))
      << "the rotation stays";
  ortval::zeilen::view_overview(v);
  EXPECT_EQ(v, (ortval::zeilen::PairView{2, {0, 0}, -0.49, 0.59, 1, false, false, false}));
  ortval::zeilen::view_from_above(v);
  EXPECT_EQ(v.yaw, 0);
  // Half of pi, a quarter turn that looks straight down.
  EXPECT_NEAR(v.pitch, 1.5707963, 1e-6);

  std::string tool = "k1";
  std::vector<std::string> targets{"k2", "k3"};
  // The chosen body leaves the targets, since it can't be tool and target at once. The former tool
  // k1 is not added to them.
  ortval::zeilen::choose_tool_body("k3", tool, targets);
  EXPECT_EQ(tool, "k3");
  EXPECT_EQ(targets, std::vector<std::string>{"k2"});

  int mode = 1;
  bool changed = false;
  // Choosing the mode already set is no change; only the move to 2 raises the flag.
  ortval::zeilen::choose_terrain_mode(1, mode, changed);
  EXPECT_FALSE(changed);
  ortval::zeilen::choose_terrain_mode(2, mode, changed);
  EXPECT_EQ(mode, 2);
  EXPECT_TRUE(changed);
}

TEST(OptionRows, ClicksInFrames) {
  plattform::testing::HeadlessWindow w({900, 400}, "Zeilen", {800, 300});
  // The first frame queues the press, the second delivers it to the row and the third draws the
  // state that results. The id is formed in the same window as the row, otherwise it would not
  // match the button.
  auto run = [&](const std::function<void()>& row, const char* press) {
    for (int i = 0; i < 3; ++i)
      w.frame([&] {
        if (i == 0) ImGui::ActivateItem(ImGui::GetID(press));
        row();
      });
  };
  bool adjust = false;
  const std::array<double, 5> stored{0.1, 0.2, 0.3, 0.4, 0.5};
  // Starts with zeros, so equality with the stored values proves that the press copied them.
  std::array<double, 5> direct{};
  run([&] { ortval::zeilen::show_direct_frame_entry(adjust, &stored, direct); }, "Maße aus Vorlage lesen");
  EXPECT_TRUE(adjust);
  EXPECT_EQ(direct, stored);

  ortval::zeilen::PairView v{0, {3, 4}, 0.3f, 0.2f, 2.5f, true, true, true};
  run([&] { ortval::zeilen::show_scan_view_toolbar(v, true, true); }, "Übersicht");
  EXPECT_EQ(v.shown, 2);
  EXPECT_FLOAT_EQ(v.yaw, -0.49f);
  // Continues with the view the overview left behind, so the shown value moves from 2 to 1.
  run([&] { ortval::zeilen::show_scan_view_toolbar(v, true, true); }, "B");
  EXPECT_EQ(v.shown, 1);

  int mode = 0;
  bool changed = false, contours = false;
  // The same press is made twice, first on the disabled row and then on the enabled one. Only the
  // second may reach the mode.
  run([&] { ortval::zeilen::show_terrain_mode_row(false, mode, changed, false, contours); }, "Planung");
  EXPECT_EQ(mode, 0) << "a disabled row takes no click";
  run([&] { ortval::zeilen::show_terrain_mode_row(true, mode, changed, false, contours); }, "Planung");
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(changed);

  bool panel = false, copy = false, fit = false, plan = false;
  run(
      [&] {
        ortval::zeilen::show_sketch_header_row({true, 2, false, 1000}, panel, copy, fit, plan);
      },
      "Auftrag");
  EXPECT_TRUE(panel);
  EXPECT_TRUE(copy);
  // The flags are not reset between the runs, so this one starts with the panel already open and
  // must leave it so.
  run(
      [&] {
        ortval::zeilen::show_sketch_header_row({true, 1, false, 1000}, panel, copy, fit, plan);
      },
      "Auftrag");
  EXPECT_TRUE(panel) << "hidden outside mode 2";
  run(
      [&] {
        ortval::zeilen::show_sketch_header_row({false, 2, false, 500}, panel, copy, fit, plan);
      },
      "Einpassen");
  EXPECT_TRUE(fit);
}

// The network view's row: the filter, a vertical separator with 6 points on either side, then the hint.
TEST(OptionRows, NetworkHintStandsBehindASeparator) {
  plattform::testing::HeadlessWindow w({900, 400}, "Zeilen", {800, 300});
  bool one_system = false;
  float gap = 0;
  w.frame([&] {
    const float start = ImGui::GetCursorScreenPos().x;
    ortval::zeilen::show_network_view_hints(true, one_system, false, 800);
    const ImGuiStyle& style = ImGui::GetStyle();
    // Rebuilds the width of the checkbox from its parts: a square of the frame height, the inner
    // spacing and the label. The label here must equal the one the row draws.
    const float checkbox =
        ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize("Nur Luft").x;
    // The last item of the row is the hint, so its left edge minus the end of the checkbox is the
    // whole gap around the separator.
    gap = ImGui::GetItemRectMin().x - (start + checkbox);
  });
  EXPECT_FLOAT_EQ(gap, 6 + 6);  // the toolkit's vertical line takes no room of its own
}

}  // namespace
