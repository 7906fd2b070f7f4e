// The room data column in headless frames: its controls live under a scope keyed by the selection, so
// every entry and the empty selection keep their own control states.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <set>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/raumdaten/fenster/room_book_window.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using namespace ortval::raeume;

TEST(RoomDataColumn, ControlsAreKeyedBySelection) {
  const std::optional<RoomSelection> selections[] = {std::nullopt,
                                                     RoomSelection{SelectionKind::entry, 0},
                                                     RoomSelection{SelectionKind::entry, 1},
                                                     RoomSelection{SelectionKind::record, 0}};
  std::set<std::string> keys;
  for (const auto& s : selections) keys.insert(room_data_scope_key(s));
  EXPECT_EQ(keys.size(), std::size(selections)) << "different entries give different keys";

  plattform::testing::HeadlessWindow gui({900, 600}, "Raumdaten", {400, 500});
  app::EditorState state;
  for (const auto& selection : {selections[1], selections[2]}) {
    RoomDataState d;
    d.selection = selection;
    ImGuiID last{}, expected{};
    int depth_before{}, depth_after{};
    gui.frame([&] {
      ImGuiWindow* window = ImGui::GetCurrentWindow();
      depth_before = window->IDStack.Size;
      show_room_data_scope(state, d, 380);
      depth_after = window->IDStack.Size;
      last = ImGui::GetItemID();
      expected = ImHashStr("##bezug", 0, ImHashStr(room_data_scope_key(selection).c_str(), 0, window->ID));
    });
    EXPECT_EQ(depth_after, depth_before);
    EXPECT_EQ(last, expected) << "the body's last field sits inside the selection's scope";
  }
}

}  // namespace
