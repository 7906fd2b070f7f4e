#pragma once
// Adopting a transitions draft into the project as one undoable change, once the captures it rests on are
// known to be unchanged since the transitions window opened.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/uebergaenge/atlas.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::uebergaenge {

// The stored transitions of baseline and current are equal; a draft bound to photo series or scans also
// needs the photo series, the scan records and the media originals unchanged.
bool capture_state_unchanged(const Atlas& draft, const projekt::Book& baseline, const projekt::Book& current);

// Replaces only the document's transitions through the commit path; refused on a changed capture state or
// while the editor holds an open proposal or a running order.
grundlage::Result<void> adopt_transitions(app::EditorState& editor, const projekt::Book& baseline,
                                          const Atlas& draft);

}  // namespace ortval::uebergaenge
