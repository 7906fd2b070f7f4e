#pragma once
// The area and mark steps of the transitions window: the area list, the marks of the selected area, a new
// area from a point source or hand-measured points, and one mark. Each piece returns what the user chose;
// the dialog carries it out.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "ortval-plan/src/fenster/tafeln/uebergaenge/dialog/dialog.hpp"

namespace ortval::uebergaenge {

struct InputAction {
  enum class Kind : std::uint8_t {
    none,
    add_area,
    edit_marks,   // index: area
    ask_remove,   // index: area (step 1) or mark (step 2)
    remove,       // confirmed
    keep,         // confirmation withdrawn
    choose_area,  // index: area
    add_mark,
    edit_mark,  // index: mark
    create_area,
    read_scan_row,
    store_mark,
  } kind = Kind::none;
  std::size_t index{};
};

// Codes of the other areas that the selected area does not hold yet (ASCII case ignored), each with the
// role and area of its first occurrence.
std::map<std::string, std::pair<TieRole, std::size_t>> mark_candidates(const TransitionDialog& d);

// "Quelle prüfen", "Ohne Lage", "Relativ" or "Metrisch", and whether it is a warning.
std::pair<std::string, bool> area_status_word(const TransitionDialog& d, std::size_t area);
bool area_verified(const TransitionDialog& d, std::size_t area);
// A point source whose photo id or scan hash is already bound in the draft.
bool source_in_use(const TransitionDialog& d, std::size_t source);
// The source bound to the selected area.
const PointSource* selected_area_source(const TransitionDialog& d);
// A photo series looks the number up among its tracks; the smallest higher track number, if any.
void follow_photo_number(TransitionForm& form, const PointSource& source);
std::optional<std::uint32_t> next_available_track(const TransitionForm& form, const PointSource& source);
bool can_store_mark(const TransitionDialog& d);
// The form filled from mark j of the selected area.
TransitionForm form_from_mark(const TransitionDialog& d, std::size_t mark);
// "X 1,00000   Y …   Z …   m".
std::string mark_coordinate_line(const Tie& tie, bool relative);

// The entries of the "Bereich" list above the marks: a click on another area selects it.
bool transition_area_entries(const TransitionDialog& d, std::size_t& selected);

InputAction draw_area_list(TransitionDialog& d);
InputAction draw_mark_list(TransitionDialog& d);
InputAction draw_area_input(TransitionDialog& d);
InputAction draw_mark_input(TransitionDialog& d);

// Carries the action out on the draft and the steps; a read of a scan row starts the dialog's job.
void apply_input_action(TransitionDialog& d, const app::EditorState& editor, const InputAction& action);

}  // namespace ortval::uebergaenge
