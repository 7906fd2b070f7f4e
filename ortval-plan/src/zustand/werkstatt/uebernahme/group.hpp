#pragma once
// Adopting the prepared details of all marked windows of the workshop as one group: every proposal is
// checked against the plan first, the group is applied to copies storey by storey, and the result is
// committed as one journal step, so that one undo takes the whole group back. All or nothing.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/anschlussserie/series.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::kontrolle {

// The workshop's order as a new editor and every installed project start with it: nothing marked, the
// sill text below with its 60 mm overhang and 6° slope, a 12 mm joint, 28 mm over-insulation, a 155 mm
// outer recess, and reveal and lintel left alone.
inline constexpr const char* default_window_sill_order =
    "Plane die Fensterbank mit 60 mm Überstand und 6° Neigung. Passe die Montagefuge und die Überdämmung an "
    "die "
    "jeweilige Laibung und den Sturz an. Behalte Rahmentiefe und Verglasung bei.";
anschlussserie::JunctionSeries new_window_sill_order();

// "Wand 05" for a wall detail, "Fenster 12" for a window junction.
std::string detail_component_label(const detail::Basis& basis);

// The prepared proposals of the marked windows in ascending id order, or the first window not ready.
grundlage::Result<std::vector<detail::DetailDraft>> collect_marked_proposals(
    const std::set<std::uint32_t>& marked, const anschlussserie::JunctionSeries& series);

// On success the marked windows' proposals are gone, the review is closed and the notice says how many
// were adopted; on a message nothing has changed.
grundlage::Result<void> adopt_marked_details(app::EditorState& state, anschlussserie::JunctionSeries& series);

}  // namespace ortval::kontrolle
