#pragma once
// A finished transfer made part of the plan in one step: the capture project joins the plan's list, the
// staged originals get their final depot names, and the document changes as one undoable model change.
#include <cstddef>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/aufnahme/transfer/transfer.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::aufnahme {

// The index of the adopted project in the plan's list; the transfer is consumed either way.
grundlage::Result<std::size_t> adopt_capture_transfer(app::EditorState& editor, TransferResult transfer);

}  // namespace ortval::aufnahme
