#pragma once
// One row of the window "Öffnungen versetzen": the take-part box, the opening number with its pick list,
// the offset in millimetres, the preview of the old and new place, and the remove button. Every edit makes
// the row the window's current row and drops the window's last check, which no longer fits the list.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/zustand/journal/versatz/moves.hpp"

namespace ortval::journal {

// What the window shares with each row.
struct OffsetRowContext {
  std::size_t index{};
  const OpeningTable* openings{};
  const projekt::Book* model{};  // for the storey names
  std::optional<std::size_t>* current_row{};
  std::vector<std::string>* last_check{};
  std::optional<std::size_t>* remove_request{};
  float opening_width{200}, preview_width{160};
};

inline constexpr std::size_t max_pick_entries = 150;

// The number when it names an opening of the table.
const OpeningPlace* named_opening(const MoveRow& row, const OpeningTable& openings);
// "<storey> · <kind> · W<wall>", else "Öffnung wählen".
std::string opening_closed_text(const MoveRow& row, const OpeningTable& openings, const projekt::Book& model);
// "<old> → <new>" in millimetres; the new place is "–" for an unmarked row or an offset that does not
// parse; "–" alone when no opening is named.
std::string opening_offset_preview(const MoveRow& row, const OpeningTable& openings);

// The numbers whose decimal text contains the typed number without blanks and leading "#", ascending, at
// most 150; `more` tells whether a further one matched.
struct PickList {
  std::vector<std::uint32_t> numbers;
  bool more{};
};
PickList opening_pick_numbers(const MoveRow& row, const OpeningTable& openings);
// "#<number>   ·   <storey>   ·   <kind>   ·   Wand #<wall>".
std::string opening_pick_text(std::uint32_t number, const OpeningPlace& place, const projekt::Book& model);

void show_opening_offset_row(MoveRow& row, const OffsetRowContext& context);
void show_opening_pick_list(MoveRow& row, const OffsetRowContext& context);

}  // namespace ortval::journal
