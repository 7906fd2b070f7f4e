#pragma once
// Control groups of the dimension-binding window and the project-structure window: a row per stored
// binding, swapping A and B, the dimension line of a chained or free binding, and releasing a direct
// assignment. Each changes only the host's fields.
#include <optional>
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/gliederung/structure.hpp"
#include "ortval-plan/src/dienste/bindungen/entwurf/pending.hpp"

namespace ortval::teile {

// The row's text as a selectable label, selected while the working binding edits this row; a click loads
// the row into the working binding. Distance rows (read and fixed) also get "Fortsetzen": the row loaded,
// then the next binding of its chain begun, and the next pick set to B.
void show_binding_row(const bindungen::Link& row, std::string_view text, bindungen::PendingBinding& working,
                      bindungen::NextPick& next, const bindungen::Items& items, const projekt::Book& model);
// "A und B tauschen" swaps the ends and takes the new measured length in millimetres (a failed measurement
// keeps the length and says nothing); "Neu" empties the working binding and picks A next.
void show_binding_swap(bindungen::PendingBinding& working, bindungen::NextPick& next,
                       const bindungen::Items& items, const projekt::Book& model);
// A chained binding: "Maßlinie von B07" and "Kette trennen", which drops only the link. A free one:
// "Maßlinie versetzen" with the offset in millimetres.
void show_binding_dimension_line(bindungen::PendingBinding& working);
// "B07" for binding 7.
std::string chained_binding_label(std::uint32_t number);

// "Lösen" files the key for release (replacing any key waiting); then the title of the area the key is
// assigned to, or "Bezug prüfen" in red, with the key as hover text, when the key has no assignment.
void show_assignment_release(const gliederung::Structure& structure, const std::string& key,
                             std::optional<std::string>& pending_release);
// The same row with the host's own text for the key: `label` in grey, or without one "Bezug prüfen". The
// structure window lists the assignments of one area, so it names each row by its object instead.
void show_assignment_release(const std::string& key, const std::string* label,
                             std::optional<std::string>& pending_release);

}  // namespace ortval::teile