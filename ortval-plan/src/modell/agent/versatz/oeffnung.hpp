#pragma once
// The opening move order: the model only restates direction, number and unit of an order the phrase reader
// already read, and its answer counts only when it agrees; the result is one move along the wall.
#include <string_view>
#include <vector>

#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/modell/agent/kontext/kontext.hpp"

namespace ortval::agent {

inline constexpr std::string_view opening_move_system =
    "Extract one relative move of the selected opening. JSON: dir=right/left/up/down, n=original positive "
    "number "
    "(decimal dot), unit=mm/cm/m. Do not convert. If unsure use dir=ask, n=0, unit=m.";

grundlage::json::Value request_opening_move(std::string_view model, std::string_view user_text);

// `choice` is the first element of the answer's "choices" (null when there is none).
grundlage::Result<std::vector<Op>> parse_move_reply(const OpeningMoveOrder& order, const Items& items,
                                                    const grundlage::json::Value& choice);

// True when both lists hold the same ids in the same places and equal items; with `allow`, the item `id` may
// differ in its geometry while kind and host stay.
bool only_item_moved(const Items& before, const Items& after, bool allow, std::uint32_t id);

}  // namespace ortval::agent
