// The room data column in headless frames: its controls live under a scope keyed by the selection, so
// every entry and the empty selection keep their own control states.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <set>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/raumdaten/fenster/room_book_window.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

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
      expected = ImHashStr(
          "##ziehen",
          0,
          ImHashStr("##bezug", 0, ImHashStr(room_data_scope_key(selection).c_str(), 0, window->ID)));
    });
    EXPECT_EQ(depth_after, depth_before);
    EXPECT_EQ(last, expected) << "the body's last field sits inside the selection's scope";
  }
}

// One storey with one room, the room data opened on its entry.
struct OneRoom {
  app::EditorState state;
  RoomDataState data;
  OneRoom() {
    auto house = fixtures::house_of(1);
    state.document.model = std::move(house.model);
    state.document.items = std::move(house.working);
    open_room_data(data, state.document.items, state.document.model, RoomSelection{SelectionKind::entry, 0});
  }
};

// A selected room shows its storey above the fields: the plan fitted into the left part of the box, the room
// filled and outlined in the accent colour around 0.3 of the width, all inside the box.
TEST(RoomDataColumn, TheSelectedRoomShowsItsStoreyPreview) {
  OneRoom f;
  app::EditorState& state = f.state;
  RoomDataState& d = f.data;
  ASSERT_FALSE(d.entries.empty());
  plattform::testing::HeadlessWindow gui({900, 700}, "Raumdaten", {400, 600});
  ImVec2 top{};
  gui.frames(2, [&] {
    top = ImGui::GetCursorScreenPos();
    show_room_data_scope(state, d, 380);
  });
  const ImDrawList& list = *gui.named("Raumdaten")->DrawList;
  const auto outline = plattform::testing::HeadlessWindow::vertices(list, look::col32(look::teal));
  const auto fill = plattform::testing::HeadlessWindow::vertices(list, look::col32(look::teal, 46));
  ASSERT_FALSE(outline.empty());
  ASSERT_FALSE(fill.empty());
  const float width = 380 - 16, height = 196;  // the tallest preview fits into this column
  float lo = 1e9f, hi = -1e9f;
  for (const ImVec2& p : fill) {
    EXPECT_GE(p.x, top.x - 0.5f);
    EXPECT_LE(p.x, top.x + width + 0.5f);
    EXPECT_GE(p.y, top.y - 0.5f);
    EXPECT_LE(p.y, top.y + height + 0.5f);
    lo = std::min(lo, p.x), hi = std::max(hi, p.x);
  }
  EXPECT_NEAR((lo + hi) / 2, top.x + 0.3f * width, 6);
}

// A text field takes no more characters than its limit: typing 26 letters into "Raumnummer" keeps 16.
TEST(RoomDataColumn, TextFieldsTakeNoMoreThanTheirLimit) {
  OneRoom f;
  app::EditorState& state = f.state;
  RoomDataState& d = f.data;
  d.edited.number.clear();
  plattform::testing::HeadlessWindow gui({900, 700}, "Raumdaten", {400, 600});
  const auto draw = [&] { show_room_data_scope(state, d, 380); };
  gui.frames(2, draw);
  // Found by pointing, as the user clicks it.
  const ImGuiID field = gui.id("##Raumnummer", {room_data_scope_key(d.selection).c_str()});
  bool found = false;
  for (float y = 0; y < 600 && !found; y += 4)
    for (float x = 10; x < 200 && !found; x += 12) {
      gui.pointer(ImVec2(x, y));
      gui.frame(draw);
      found = gui.context()->HoveredId == field;
    }
  ASSERT_TRUE(found);
  for (bool down : {true, false}) {
    gui.pointer(ImGui::GetIO().MousePos, down);
    gui.frame(draw);
  }
  ImGui::GetIO().AddInputCharactersUTF8("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  gui.frame(draw);
  gui.pointer_away();
  EXPECT_EQ(d.edited.number, "ABCDEFGHIJKLMNOP");
}

// The window as the user meets it: its header holds the close button, which keeps the window open while
// there is unsaved input (the panel's message line says why) and closes it otherwise.
TEST(RoomBookWindow, HeaderCloseButtonAndMessageLine) {
  auto house = fixtures::house_of(2);
  app::EditorState state;
  state.document.model = std::move(house.model);
  state.document.items = std::move(house.working);
  state.document.model.rooms.records.push_back(
      {"room/0/x/1", "room/0/x/1", 0, {"A1", "Flur", "", 0, 0, ""}, RecordState::review, 12});
  open_room_book(state);
  ASSERT_TRUE(state.project_view.dialogs.room_data);
  RoomListView list;
  plattform::testing::HeadlessWindow gui({1200, 800});
  const auto draw = [&] { show_room_book_window(state, list); };
  gui.bare(draw);
  ImGuiWindow* window = gui.named("Raumbuch###raumbuch");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Flags & ImGuiWindowFlags_NoTitleBar) << "the header is the window's title";
  const ImGuiID close = window->GetID("##toolclose");

  state.project_view.dialogs.room_data->edited.name = "Diele";
  open_room_book(state);  // "Raumbuch" again while the book is open
  ASSERT_TRUE(state.project_view.dialogs.room_data);
  EXPECT_EQ(state.project_view.dialogs.room_data->edited.name, "Diele") << "the open book keeps its input";
  gui.activate(close);
  gui.bare(draw);
  gui.bare(draw);
  ASSERT_TRUE(state.project_view.dialogs.room_data) << "unsaved input keeps the window";
  EXPECT_EQ(state.project_view.dialogs.room_data->status, "Bitte die Eingaben übernehmen oder zurücksetzen.");

  state.project_view.dialogs.room_data->edited = state.project_view.dialogs.room_data->loaded;
  gui.activate(close);
  gui.bare(draw);
  gui.bare(draw);
  EXPECT_FALSE(state.project_view.dialogs.room_data);
}

}  // namespace
