// The correction discard row in headless frames: the framed area takes the computed correction over only
// while one is computed.
#include "ortval-plan/src/fenster/bausatz/zeilen/discard_rows.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::zeilen;

TEST(CorrectionDiscardRow, MovesOnlyWhenComputed) {
  plattform::testing::HeadlessWindow w({900, 400}, "Zeilen", {800, 300});
  bool discard = false;
  std::optional<int> computed = 7, applied = 3;
  // The framed area is found by its middle and clicked with the pointer.
  ImVec2 centre{-100, -100};
  auto frame = [&](ImVec2 mouse, bool down) {
    w.pointer(mouse, down);
    w.frame([&] {
      ortval::zeilen::correction_discard_row<int>(discard, computed, applied, [] {
        ImGui::TextUnformatted("Korrektur übernehmen");
        return false;
      });
    });
    centre = w.item_centre();
  };
  auto click = [&] {
    frame(ImVec2(-100, -100), false);
    const ImVec2 at = centre;
    frame(at, false);
    frame(at, true);
    frame(at, false);
  };
  click();
  EXPECT_EQ(applied, 7);
  EXPECT_FALSE(computed);
  click();  // nothing computed: the area is disabled
  EXPECT_EQ(applied, 7);
  EXPECT_FALSE(discard);
}

}  // namespace
