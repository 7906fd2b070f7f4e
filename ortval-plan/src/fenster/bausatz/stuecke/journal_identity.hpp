#pragma once
// Panel pieces of the change journal, the transform part picker, the building body dialog, the object
// identifiers dialog and the account windows.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace ortval::stuecke {

struct JournalSelection {
  bool redo{};  // the selection belongs to the redo list
  std::size_t index{};
  std::uint8_t mode{};
};
// Details only with the details flag or selection mode 1, and an index within its list.
bool journal_details_shown(bool details, const JournalSelection& selection, std::size_t undo_length,
                           std::size_t redo_length);
void journal_actions(bool details, const JournalSelection& selection, std::size_t undo_length,
                     std::size_t redo_length, bool& to_plan, bool& opening_offset,
                     const std::function<void()>& step);

// "Schließen" (104 wide), "{n} gewählt", then the picker's "Weiter" row.
void transform_picker_footer(std::size_t chosen, bool& close, const std::function<void()>& next_row);

// "Übernehmen" while changed and idle (written); "Entwurf verwerfen" (written) or "Schließen" (set).
void body_apply_row(bool holds_change, bool busy, bool& apply, bool& discard, bool& close);

void identity_dialog_heading(bool& open);
void identity_dialog_close(bool& open);

// "Schließen" with the hover text "Esc"; true when clicked this frame.
bool window_close_button();
// The title, then the close button in a framed group at the row's right end; true when closed this frame.
bool window_title_piece(std::string_view title);
bool titled_window_head(std::string_view title);

}  // namespace ortval::stuecke