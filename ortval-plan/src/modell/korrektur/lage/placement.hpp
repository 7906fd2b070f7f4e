#pragma once
// Whether a door or window sits correctly in its host wall within its storey's item list: host, height
// and sill, head, extent along the wall, overlap with the wall's other openings, its reveal against the
// other walls and the host's build-up.
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::referenzen {

// "T-07" for a door, "F-07" for a window, "W-07" for a wall: the id with at least two digits.
std::string opening_label(const gebaeude::Item& item);

// `items` is the list of the opening's storey (it may hold the opening itself); the first finding wins.
// Tolerances 1e-8 m along the wall and at the head.
grundlage::Result<void> check_opening_placement(const gebaeude::Items& items, const projekt::Book& model,
                                                const gebaeude::Item& opening);

// The same check as the door and window series asks it: the finding's text, or none.
std::optional<std::string> check_series_opening(const gebaeude::Items& items, const projekt::Book& model,
                                                const gebaeude::Item& target);

}  // namespace ortval::referenzen
