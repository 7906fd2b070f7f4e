#pragma once
// The profile check run of the command line: the profile editor driven on the sample house from refused
// profiles through review, application, saving, reopening, an arc correction, undo and redo to a rectangle
// order and the curve files, with its record in a fresh measuring folder.
#include <filesystem>

#include "Grundlage/messages/message.hpp"

namespace ortval::profil::probe {

// Writes into a new "0.9.9-Kontur-NN" (or, for the model variant, "0.9.9-Lokal-NN") below `test_folder` and
// names it in "Letzter-<variant>.txt"; the first failed step's sentence otherwise.
grundlage::Result<void> run_profile_check(const std::filesystem::path& test_folder, bool model_variant);

}  // namespace ortval::profil::probe
