#pragma once
// Releasing a prepared plan-book issue: published as a numbered folder, checked against its manifest, and
// only then recorded in the project as one undoable change.
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/planbuch/ausgabe/issue.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::ausgabe::ui {

// "{plan base name}-Ausgabe-{number:02}".
std::string issue_folder_name(const ausgabe::Meta& meta, std::uint64_t number);

std::string issue_log_pending_message(const std::string& folder, const std::string& error);

// Consumes the prepared issue; edited: the plan book the editor holds, from which it was prepared. The
// caller has passed the release of evidence (the output gate) just before.
// Success: "Gespeichert und geprüft · {folder}". A project that moved on since the preparation is refused
// before anything is written; a folder that fails its check stays on disk and the project unchanged.
grundlage::Result<std::string> release_prepared_issue(planbuch::IssuePackage prepared,
                                                      app::EditorState& state, const planbuch::Sheets& edited,
                                                      const std::string& target_folder);

}  // namespace ortval::ausgabe::ui