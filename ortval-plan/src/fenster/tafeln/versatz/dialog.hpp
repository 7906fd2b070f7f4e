#pragma once
// The offset dialog: the "Geometrie" fields of the request, the check line and a painted preview of the
// plan with the copies. Committing the result is the caller's business.
#include "ortval-plan/src/fenster/tafeln/versatz/offset.hpp"

namespace ortval::versatz {

struct OffsetDialogOutcome {
  bool changed = false;  // a field or the side changed this frame
  grundlage::Result<app::Items> check = grundlage::fail("Bitte Wand oder Linie auswählen.");
};

// Draws the section and the preview inside the current window.
OffsetDialogOutcome offset_dialog(OffsetRequest& request, const app::EditorState& state);

}  // namespace ortval::versatz
