#pragma once
// The room data window's logic: the detected rooms of every storey joined with their records, the
// selection rules and the apply step that turns the editor's content into a changed model.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/raeume/rooms.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::raeume {

// linked: a linked record of the storey holds the room's key (record: its position in the book); else info
// and slot are a proposal. The room's area is net of the stair opening.
struct RoomEntry {
  bool linked{};
  std::size_t record{};
  std::string key;
  Info info;
  std::string slot;
  DetectedRoom room;
  std::size_t storey{};
};

// The entries of all storeys in ascending storey order, each storey in detection order.
std::vector<RoomEntry> storey_room_list(const gebaeude::Items& items, const projekt::Book& model);

// The entries of one storey's rooms against the book.
std::vector<RoomEntry> room_entries_of_storey(std::vector<DetectedRoom> rooms, const projekt::Book& model,
                                              std::size_t storey);

enum class SelectionKind : std::uint8_t { entry, record };
struct RoomSelection {
  SelectionKind kind{};
  std::size_t index{};
  friend bool operator==(const RoomSelection&, const RoomSelection&) = default;
};

struct RoomBase {
  gebaeude::Items items;
  projekt::Book model;
};

struct RoomDataState {
  std::optional<RoomSelection> selection;
  std::optional<std::size_t> chosen_room;  // a free entry for a record in review
  bool editor_open{};
  Info edited, loaded;
  std::string status;
  std::vector<RoomEntry> entries;
  std::vector<std::size_t> free_rooms;
  std::optional<RoomBase> base;
};

bool has_unsaved_input(const RoomDataState& state);

// Refused with a status message while there is unsaved input and the selection would change.
void select_room_entry(RoomDataState& state, SelectionKind kind, std::size_t index,
                       const projekt::Book& model);

// Opens the window on the given selection, else the first record in review, the first entry of the active
// storey or the first entry.
void open_room_data(RoomDataState& state, const gebaeude::Items& items, const projekt::Book& model,
                    std::optional<RoomSelection> first = std::nullopt);

// The line under the fields: the shown room against the edited target area, and the edited height reference
// above the room's storey ("0,50 m² unter Soll   ·   Bezug im Gebäude +2,750 m"); `short_of_target` draws
// it in red.
struct TargetLine {
  std::string text;
  bool short_of_target{};
};
TargetLine room_target_line(const projekt::Book& model, const RoomEntry& shown, const Info& edited);

// The changed model, or the message; archive sets the selected record aside.
grundlage::Result<projekt::Book> apply_room_data(const RoomDataState& state, const gebaeude::Items& items,
                                                 const projekt::Book& model, bool archive);

}  // namespace ortval::raeume
