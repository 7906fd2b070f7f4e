#pragma once
// The drawn left column of the room data window: the search row with its storey filter, the rows of the
// room list in a scrolling area and the summary line. Its cache is rebuilt only when the search, the filter,
// the archived rows' state or the rooms and records it was built from change.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/raeume/raumdaten/room_list.hpp"

namespace ortval::raeume {

inline constexpr float room_row_height = 46, room_row_pitch = 48;

// The list's window state, owned by the room data window and lent to the list each frame.
struct RoomListView {
  std::string search;
  std::optional<std::size_t> filter;  // none: every storey
  bool archived_open{};
  // The cache and what it was built for.
  std::optional<RoomList> list;
  std::string built_search;
  std::optional<std::size_t> built_filter;
  bool built_archived{};
  std::vector<std::string> built_from;  // entry keys and record states
  std::optional<float> scroll;          // requested scroll position of the rows
};

// Rebuilds the cache when needed; true when it did. After a change of search or filter the view is asked
// to scroll to the selected row.
bool refresh_room_list(RoomListView& view, const RoomDataState& state, const projekt::Book& model);

// The texts and the value colour of a room or record row.
struct RoomRowTexts {
  std::string title, subtitle, value;
  bool warning{};  // the value in the warning colour
};
RoomRowTexts room_row_texts(const RoomListRow& row, const std::vector<RoomEntry>& entries,
                            const projekt::Book& model);

// "Alle Ebenen", then one label per storey.
std::vector<std::string> storey_filter_labels(const projekt::Book& model);

// One row of the list at the cursor, `width` wide and `room_row_height` high: a heading, the empty line, or a
// room or record with title, subtitle and value. True on a click of a row that can be picked.
bool room_list_row(const RoomListRow& row, const RoomDataState& state, const projekt::Book& model,
                   bool selected, float width);

// Draws the search row, the rows within `height` and the summary; a clicked row is selected.
void show_room_list(RoomListView& view, RoomDataState& state, const projekt::Book& model, float height);

}  // namespace ortval::raeume
