#pragma once
// The built-in end-to-end check of the earthworks workflow on the sample house: preview, adoption, the
// project-state guard, undo and redo, saving and reopening, a partial target, a typed order with equal
// volumes, a correction and the removal, with the earthworks files of every stage in a run folder.
#include <cstdint>
#include <filesystem>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::gelaende {

grundlage::Result<void> check_condition(bool condition, const std::string& message);
// Saved as revision `revision` and read back as the editor's list and model.
grundlage::Result<void> save_and_reload_check(app::EditorState& state, const std::string& path,
                                              std::uint64_t revision);
// The first free "0.9.9-Keil-NN" in `test_root` (which must exist), created one level only.
grundlage::Result<std::filesystem::path> create_earthworks_run_folder(const std::filesystem::path& test_root);
// The whole run below `test_root` ("Test/BIM-08" of the program's base folder).
grundlage::Result<void> run_earthworks_test(const std::filesystem::path& test_root);

}  // namespace ortval::gelaende
