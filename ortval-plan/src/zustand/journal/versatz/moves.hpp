#pragma once
// Moving doors and windows along their host walls on any storey, several at once: the rows of the move
// list, the project state frozen when the window opened, and the check that turns marked rows into a
// previewed journal step. The plan itself changes only when the window adopts the preview.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/schritte/step.hpp"

namespace ortval::journal {

inline constexpr std::size_t max_move_rows = 80;

// Plus moves toward the wall's second end point, minus toward its start.
struct MoveRow {
  std::string number;
  std::string offset;  // millimetres
  bool marked = true;
  friend bool operator==(const MoveRow&, const MoveRow&) = default;
};

struct OpeningPlace {
  std::size_t storey{};
  double position{};     // of the opening's centre along the wall axis from the wall start, metres
  double wall_length{};  // metres
  Item item;
};
using OpeningTable = std::map<std::uint32_t, OpeningPlace>;

struct MoveSnapshot {
  projekt::Book model;
  Items items;
  std::uint64_t stamp_state{}, stamp_changes{};
  std::optional<std::uint64_t> next_state;  // none when no state number is left
  OpeningTable openings;
};

struct MovePreview {
  projekt::Book model;
  Items items;
  JournalStep step;  // titled "Versatz"
  std::vector<MoveRow> rows;
};

// Openings hosted by a wall of their own storey; an id on a higher storey replaces a lower one.
OpeningTable build_opening_table(const projekt::Book& model, const Items& working);
OpeningTable build_opening_table(const app::Document& state);

std::shared_ptr<const MoveSnapshot> make_move_snapshot(const app::Document& state);

// "57", " 57 ", "#57", "+57"; a failure has no text.
std::optional<std::uint32_t> parse_opening_number(const MoveRow& row);
// Millimetres with a decimal comma or point and an optional minus sign, as metres.
grundlage::Result<double> parse_offset_mm(const MoveRow& row);
// "#57   ·   text".
std::string prefix_opening_number(std::uint32_t number, std::string text);

// Reads only the snapshot and the rows.
grundlage::Result<std::unique_ptr<MovePreview>> check_opening_moves(const MoveSnapshot& snapshot,
                                                                    const std::vector<MoveRow>& rows);

grundlage::Result<void> snapshot_is_current(const MoveSnapshot& snapshot, const app::EditorState& state);

using MoveResult = grundlage::Result<std::shared_ptr<MovePreview>>;
// The check job's body: one check, its result for the window to take.
MoveResult run_move_check(const std::vector<MoveRow>& rows, const MoveSnapshot& snapshot);

}  // namespace ortval::journal
