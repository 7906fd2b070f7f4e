#pragma once
// The built-in end-to-end check of the part sources on the sample house: statements on wall 122, a length
// adopted from the field book, stale statements after that, undo and redo, a tampered journal refused, the
// plan saved and reopened after every stage, and the sources reports of four stages.
#include <filesystem>

#include "Grundlage/messages/message.hpp"

namespace ortval::aufmass::belege {

// The first free "0.9.9", "0.9.9-1" … "0.9.9-999" below `base`, created one level only.
grundlage::Result<std::filesystem::path> create_run_folder(const std::filesystem::path& base);

// The whole run below `base` ("Test/AUF-12" of the program's base folder); "Letzter-Test.txt" in `base`
// names the run folder.
grundlage::Result<void> run_sources_test(const std::filesystem::path& base);

}  // namespace ortval::aufmass::belege
