#pragma once
// Opening the dialog that moves doors and windows along their walls on several storeys: what is checked
// first, the frozen project state and opening table it receives, and the text it starts with.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/journal/versatz/moves.hpp"

namespace ortval::journal {

struct OpeningMoveDialog {
  std::shared_ptr<const journal::MoveSnapshot> snapshot;
  std::string preselected;  // id text of the opening open in the single-item edit, else empty
  std::string dictation;
  std::vector<journal::MoveRow> rows;  // parsed from the dictation
  std::string message;                 // the parser's refusal of the dictation, else empty
};

// `edited`: the item open in the editor's single-item edit, if any. The editor state is not changed.
grundlage::Result<OpeningMoveDialog> open_opening_move_dialog(const app::EditorState& state, std::string text,
                                                              std::optional<std::uint32_t> edited);

}  // namespace ortval::journal