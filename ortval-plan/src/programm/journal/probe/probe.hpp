#pragma once
// The built-in journal self-test: the real editor state without a window, driven through the commit, undo
// and redo paths the user reaches, on the sample house (refusals, two-storey steps, stale steps, saved
// revisions) and on the office park (the bounded undo list walked back and forth). Its observations go
// into "Schritte.json" of a fresh run folder.
#include <cstdint>
#include <filesystem>
#include <string>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/schritte/step.hpp"

namespace ortval::journal {

// A refusal gives its message; a success is the failure "Konflikt übergangen.".
grundlage::Result<std::string> expect_refusal(const grundlage::Result<void>& outcome);
grundlage::Result<void> require_condition(bool condition, std::string message);

// Saves the project as a project file at `path` and reads it back: revision, working list and model must
// be the editor's, else "Dateirevision {} weicht ab.".
grundlage::Result<void> save_and_verify_plan(app::EditorState& state, const std::string& path,
                                             std::uint64_t revision);

// One transaction on the store image: opening 125 moved by 0.125 m and opening 57 by `offset` metres along
// their walls, applied as one model change.
grundlage::Result<void> move_test_openings(app::EditorState& state, double offset);

// Opening 125 of the installed sample house moved by `distance` metres along its wall, as one journal step.
grundlage::Result<void> journal_move_probe(app::EditorState& state, double distance);

// "revisionen", "aenderungen" and "zusaetze" of one step.
grundlage::json::Value step_object(const JournalStep& step);

// The office-park run: small (8 storeys of 13,488 items, 102 changes) or large (25 of 20,000, 12).
grundlage::Result<grundlage::json::Value> run_office_park_journal(bool large);

// The first free "0.9.9-01" … "0.9.9-999" in `test_folder`, which must exist; only that folder is made.
grundlage::Result<std::filesystem::path> create_run_folder(const std::filesystem::path& test_folder);

// The whole run in `test_folder` ("Test/KER-07" of the base folder). Without `large` the large office park
// run is left out (its object is then missing from "buero").
grundlage::Result<void> run_journal_test(const std::filesystem::path& test_folder, bool large = true);

}  // namespace ortval::journal
