#pragma once
// Reading a typed or dictated order ("Versetze Fenster 125 um 125 mm zum Wandende und …") into rows of
// the opening move list, in German or Italian, locally and without a language model.
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/journal/versatz/moves.hpp"

namespace ortval::journal {

inline constexpr std::size_t max_order_bytes = 8000;

// Lower-case words; "," ";" and line feeds become "und", numbers keep their decimal point.
std::vector<std::string> split_order_words(std::string_view text);

// One marked row per clause, checked against the snapshot's opening table; no partial result.
grundlage::Result<std::vector<MoveRow>> parse_move_order(std::string_view text, const MoveSnapshot& snapshot);

// Whether a general order names several openings with a move word and a separator.
bool is_opening_move_order(std::string_view text);

}  // namespace ortval::journal
