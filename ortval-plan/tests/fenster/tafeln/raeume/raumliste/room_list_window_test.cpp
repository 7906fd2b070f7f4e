// The drawn room list: row texts, the storey filter's labels, when the cache is rebuilt and where the view
// scrolls, and in headless frames that a click selects a room or opens the archived records.
#include "ortval-plan/src/fenster/tafeln/raeume/raumliste/room_list_view.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::raeume;

// Two storeys of one room each, a record in review and two archived ones.
struct Scene {
  // The rooms come from the two-storey fixture. The stamp records are set by hand in a fixed
  // order, so record 0 is the one in review and records 1 and 2 are archived. The tests address
  // them by these indexes.
  projekt::Book model;
  gebaeude::Items items;
  RoomDataState state;
  RoomListView view;
  Scene() {
    auto f = fixtures::house_of(2);
    model = std::move(f.model);
    items = std::move(f.working);
    model.rooms.records = {
        {"room/0/x/1", "room/0/x/1", 1, {"A1", "Alte Küche", "Küche", 0, 0, ""}, RecordState::review, 5},
        {"room/0/y/1", "room/0/y/1", 0, {"A2", "", "", 0, 0, ""}, RecordState::archived, 4},
        {"room/0/z/1", "room/0/z/1", 0, {"A3", "", "", 0, 0, ""}, RecordState::archived, 3}};
    // Built last, because the entries are read from the items and the model filled above.
    state.entries = storey_room_list(items, model);
  }
};

TEST(RoomListView, RowTexts) {
  Scene s;
  ASSERT_EQ(s.state.entries.size(), 2u);
  // A reference into the list that room_row_texts reads, so each change below shows up in the next
  // row texts.
  RoomEntry& e = s.state.entries[0];
  const RoomListRow room{RoomRowKind::room, 0, {}};
  struct Case {
    const char* name;
    std::function<void(RoomEntry&)> change;
    std::string title, subtitle;
    bool warning;
  } cases[] = {
      {"named with usage and finish",
       [](RoomEntry& e) {
         e.info = {"0.01", "Küche", "Wohnen", 0, 0, "Parkett"};
       },
       "0.01 · Küche",
       "Wohnen   ·   Parkett",
       false},
      {"finish only",
       [](RoomEntry& e) {
         e.info = {"0.02", "", "", 0, 0, "Fliesen"};
       },
       "0.02",
       "Fliesen",
       false},
      {"free room without data",
       [](RoomEntry& e) {
         e.info = {"0.03", "", "", 0, 0, ""}, e.linked = false;
       },
       "0.03",
       "Name und Nutzung ergänzen",
       false},
      {"linked room without data",
       [](RoomEntry& e) {
         e.info = {"0.04", "", "", 0, 0, ""}, e.linked = true;
       },
       "0.04",
       "Innenkante",
       false},
      {"axis area", [](RoomEntry& e) { e.room.inner = false; }, "0.04", "Achsfläche", false},
      {"target above the area",
       [](RoomEntry& e) { e.room.inner = true, e.info.target = e.room.area + 1; },
       "0.04",
       "Innenkante",
       true},
  };
  // The cases build on each other through the same entry and must keep their order: "axis area"
  // sets only the area kind and still expects the title "0.04" from the case before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(e);
    const RoomRowTexts t = room_row_texts(room, s.state.entries, s.model);
    EXPECT_EQ(t.title, c.title);
    EXPECT_EQ(t.subtitle, c.subtitle);
    EXPECT_EQ(t.warning, c.warning);
    EXPECT_EQ(t.value, format_area(e.room.area));
  }
  // The record's storey index 1 becomes "Früher 1. OG" and its area 5 becomes "5,00 m²". A record
  // in review warns, an archived one does not.
  const RoomRowTexts review = room_row_texts({RoomRowKind::record, 0, {}}, s.state.entries, s.model);
  EXPECT_EQ(review.title, "A1 · Alte Küche");
  EXPECT_EQ(review.subtitle, "Früher 1. OG   ·   Küche");
  EXPECT_EQ(review.value, "5,00 m²");
  EXPECT_TRUE(review.warning);
  EXPECT_FALSE(room_row_texts({RoomRowKind::record, 1, {}}, s.state.entries, s.model).warning);
}

TEST(RoomListView, FilterLabelsUseTheStoreyNames) {
  Scene s;
  EXPECT_EQ(storey_filter_labels(s.model), (std::vector<std::string>{"Alle Ebenen", "EG", "1. OG"}));
  s.model.house->datum.names[0] = "Keller";
  // Label 0 is "Alle Ebenen", so the name of storey 0 appears at index 1.
  EXPECT_EQ(storey_filter_labels(s.model)[1], "Keller");
  // A book without a house still offers the ground storey beside "Alle Ebenen".
  EXPECT_EQ(storey_filter_labels(projekt::Book{}), (std::vector<std::string>{"Alle Ebenen", "EG"}));
}

TEST(RoomListView, RebuildsOnlyWhenSomethingChanged) {
  Scene s;
  s.state.selection = RoomSelection{SelectionKind::entry, 1};
  EXPECT_TRUE(refresh_room_list(s.view, s.state, s.model));
  // The view stops one row above the selection: row 5 starts at 5 pitches, the scroll is 4, so the
  // row before it stays visible.
  EXPECT_EQ(s.view.scroll, 4 * room_row_pitch) << "the selected room is row 5";
  // Cleared so that the later check can tell a new scroll request from this old one.
  s.view.scroll.reset();
  EXPECT_FALSE(refresh_room_list(s.view, s.state, s.model));

  s.view.archived_open = true;
  EXPECT_TRUE(refresh_room_list(s.view, s.state, s.model));
  EXPECT_FALSE(s.view.scroll) << "opening the archived records keeps the view";
  // The seven rows of the closed list plus the two archived records.
  EXPECT_EQ(s.view.list->rows.size(), 9u);

  s.view.search = "og küche";
  EXPECT_TRUE(refresh_room_list(s.view, s.state, s.model));
  // Zero is a request to go to the top, unlike the unset scroll above, which leaves the view where
  // it is.
  EXPECT_EQ(s.view.scroll, 0.0f) << "no selected row in the result: the top";
  EXPECT_EQ(s.view.list->rows.back().text, "Keine passenden Räume.");

  s.view.search.clear();
  // The filter holds the storey index, not the label index: 1 is the upper storey, whose label is
  // the third.
  s.view.filter = 1;
  EXPECT_TRUE(refresh_room_list(s.view, s.state, s.model));
  EXPECT_EQ(s.view.list->rooms, 1u);
  // A record archived in the meantime rebuilds the rows the window drew from.
  s.model.rooms.records[0].state = RecordState::archived;
  // The number of records, the search and the filter are all unchanged here, so the refresh has to
  // notice the state inside a record.
  EXPECT_TRUE(refresh_room_list(s.view, s.state, s.model));
}

// Searches by part of the name, because ImGui puts a child window's name together from its
// parent's name, its label and an id. Gives null until the list has been drawn once.
ImGuiWindow* rows_area() {
  for (ImGuiWindow* w : GImGui->Windows)
    if (std::strstr(w->Name, "##raumzeilen")) return w;
  return nullptr;
}

// The id of row `row` of the list's scrolling area, as the area pushes it.
ImGuiID row_id(int row) {
  // Repeats ImGui's PushID(int): the bytes of the index are hashed with the window's id as seed.
  // The index must therefore stay an int, and the area must already exist.
  const ImGuiID seed = ImHashData(&row, sizeof row, rows_area()->ID);
  return ImHashStr("##zeile", 0, seed);
}

TEST(RoomListView, ClicksSelectRowsAndOpenTheArchive) {
  Scene s;
  plattform::testing::HeadlessWindow gui({900, 700}, "Raumbuch", {320, 600});
  auto frame = [&](ImGuiID activate = 0) {
    gui.frame([&] {
      if (activate) ImGui::ActivateItem(activate);
      show_room_list(s.view, s.state, s.model, 560);
    });
  };
  // Takes two frames: ActivateItem only queues the id, and the item reacts when it is drawn in the
  // following frame.
  auto click = [&](int row) {
    frame(row_id(row));
    frame();
  };
  frame();
  ASSERT_EQ(s.view.list->rows.size(), 7u);
  // ImGui works out a window's content size from the previous frame, so the height is right only
  // after a second one.
  frame();
  EXPECT_NEAR(rows_area()->ContentSize.y, 7 * room_row_pitch, 1) << "one row every 48 points";
  EXPECT_FALSE(s.state.selection) << "drawing selects nothing";
  click(3);  // the room of the ground storey
  EXPECT_EQ(s.state.selection, (RoomSelection{SelectionKind::entry, 0}));
  click(1);  // the record in review
  EXPECT_EQ(s.state.selection, (RoomSelection{SelectionKind::record, 0}));
  click(6);  // "+  Abgelegte Stempel   ·   2"
  EXPECT_TRUE(s.view.archived_open);
  // The click sets the flag while the old rows are being drawn. One more frame rebuilds them with
  // the archive open.
  frame();
  EXPECT_EQ(s.view.list->rows[6].text, "−  Abgelegte Stempel   ·   2");
  EXPECT_EQ(s.view.list->rows.size(), 9u);
  click(0);  // a heading is not a selection
  EXPECT_EQ(s.state.selection, (RoomSelection{SelectionKind::record, 0}));

  // The storey filter of the search row: its third entry is the upper storey.
  frame(ImHashStr("##raumebene", 0, ImHashStr("Raumbuch")));
  frame();
  int entry = 2;
  // An open combo is a popup window of its own, named "##Combo_00" at the first level. The id
  // chain is popup, entry index as an int, then label.
  frame(ImHashStr(storey_filter_labels(s.model)[2].c_str(),
                  0,
                  ImHashData(&entry, sizeof entry, ImHashStr("##Combo_00"))));
  frame();
  EXPECT_EQ(s.view.filter, 1u);
  EXPECT_EQ(s.view.list->rooms, 1u);
}

}  // namespace
