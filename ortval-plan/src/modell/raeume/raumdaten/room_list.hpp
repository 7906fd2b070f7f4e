#pragma once
// The left column of the room data window: records that lost their room, the detected rooms grouped by
// storey and, on request, the archived records, narrowed by a search text and a storey filter.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"

namespace ortval::raeume {

enum class RoomRowKind : std::uint8_t {
  room,
  record,
  review_heading,
  storey_heading,
  empty,
  archived_heading
};

struct RoomListRow {
  RoomRowKind kind{};
  std::size_t index{};  // entry, record, storey or archived count by kind
  std::string text;     // the line of headings and of the empty row
};

struct RoomList {
  std::vector<RoomListRow> rows;
  std::size_t rooms{};
  double area{};
};

// filter: none for all storeys. Every word of the search must occur in storey label, number, name, usage
// and finish.
bool room_matches(std::optional<std::size_t> filter, const std::vector<std::string>& words, const Info& info,
                  std::size_t storey, const projekt::Book& model);

RoomList build_room_list(const std::vector<RoomEntry>& entries, const projekt::Book& model,
                         const std::string& search, std::optional<std::size_t> filter, bool archived_open);

}  // namespace ortval::raeume
