#pragma once
// What the profile and body check runs share: the checks' sentence, a copy of the open project to compare
// with, and the next free measuring folder.
#include <filesystem>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::profilbau::lauf {

inline constexpr const char* kVersion = "0.9.9";

grundlage::Result<void> require(bool condition, const char* sentence);

struct Snapshot {
  gebaeude::Items items;
  projekt::Book model;
};
Snapshot snapshot(const app::Document& state);
bool equals(const gebaeude::Items& items, const projekt::Book& model, const Snapshot& copy);

// The sample house "Wohnhaus mit Anbau" as the open project with the fixed view every profile run and view
// starts from: storey spacing 0 and switched on, storey outline off, wall layers on, the 3D camera turned
// by −0.65 rad and tilted by 0.46 rad, and the plan (or with `three_d` the 3D view) in the field.
grundlage::Result<void> open_sample_house(app::EditorState& state, bool three_d);

// "0.9.9-<variant>-NN" (n = 1 … 999, at least two digits), the first name the file system knows nothing of,
// created with its parents; `none_free` when all are taken.
grundlage::Result<std::filesystem::path> measuring_folder(const std::filesystem::path& test_folder,
                                                          const std::string& variant, const char* none_free);

}  // namespace ortval::profilbau::lauf
