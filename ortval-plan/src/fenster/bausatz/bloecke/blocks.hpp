#pragma once
// Panel blocks that follow the user's choice: the change list of one construction phase, selected by key
// text so that a re-ordered list keeps its selection, and the value column of a services group table,
// whose field keeps its own state per group.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/phasen/compare.hpp"

namespace ortval::bloecke {

// The row's title (phasen::phase_row_title): "Wand 7 · neu", or for wall work "Durchbruch · W3 / Nr. 12".
std::string phase_change_text(const phasen::PhaseRow& row);

// One entry as a selectable line with its amount at the right end ("0,412 m³" for a wall or wall work, else
// "1 Stk."); true when clicked.
bool phase_change_row(bool selected, const phasen::PhaseRow& row);

// The phase's entries; a click toggles the selection by the entry's key, its identity token.
void show_phase_changes(const std::vector<phasen::PhaseRow>& rows, std::optional<std::string>& selected);

struct GroupValue {
  std::uint32_t id{};
  double value{};
};

// The larger of (table width − 130) and 95 points.
float group_column_min_width(float table_width);

// "Volumenstrom" or "Leistung", then the chosen group's value field (m³/h or W), else "Gruppe wählen".
void show_group_value_column(float table_width, bool flow, std::optional<std::uint32_t> selected,
                             std::vector<GroupValue>& groups);

}  // namespace ortval::bloecke
