#pragma once
// The "Raumbuch" window: the room list on the left, the room data editor on the right; applying commits
// the changed book as one model change.
#include "ortval-plan/src/fenster/tafeln/raeume/raumliste/room_list_view.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::raeume {

// Opens the window on the current project (or keeps the given selection when reopening).
void open_room_book(app::EditorState& state, std::optional<RoomSelection> selection = std::nullopt);

// "Übernehmen" (archive clear) or "Stempel ablegen" (archive set): the window's content as a model change
// through the commit path; false with the message in the window's status line.
bool commit_room_data(app::EditorState& state, bool archive);

// The right column: the data of the chosen entry, its control states (open texts being typed) kept apart
// per selection by a scope keyed with `room_data_scope_key`, so nothing half-typed carries over to
// another entry.
std::string room_data_scope_key(const std::optional<RoomSelection>& selection);
void show_room_data_scope(app::EditorState& state, RoomDataState& data, float width);
void show_room_data_body(app::EditorState& state, RoomDataState& data, float width);
// The entry's storey in a box of that size: its plan fitted to the left part, the room filled and outlined
// in the accent colour (less the stair opening), and beside it the storey, the area and its kind.
void show_room_preview(const app::Document& state, const RoomEntry& entry, float width, float height);

// Draws the window while it is open, its list in `list`.
void show_room_book_window(app::EditorState& state, RoomListView& list);

}  // namespace ortval::raeume
