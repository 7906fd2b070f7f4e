#pragma once
// The editor's side of the work-state folder: its lease, the restorable work state of an abandoned
// instance and the remembered last project. The folder's files themselves are the file layer's.
#include <filesystem>
#include <optional>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::app {

inline constexpr const char* text_no_auto_save = "Automatische Sicherung nicht verfügbar. ";

// Start-up: claims the folder (without a lease the editor runs on and shows why), looks for a restorable
// work state and reads the last project path; a missing or broken "zuletzt.json" leaves no path.
void claim_work_state_folder(EditorState& state, const std::filesystem::path& folder);

// A fresh lease replaces the old one, whose work state becomes restorable; nothing without a lease.
grundlage::Result<void> renew_work_state_lease(EditorState& state);

// The path is kept in memory always, and written to "zuletzt.json" with a lease.
grundlage::Result<void> remember_last_project(Session& state, const std::filesystem::path& path);

std::optional<std::filesystem::path> scans_folder(const Session& state);

}  // namespace ortval::app
