#pragma once
// The headless end-to-end check of the image evidence of a gap: the sample house with the synthetic
// apartment, the studio window checked against the example photo and a photo of other surroundings with
// equal crop pixels, the decision written only into the unchanged gap, adopted with the as-built result,
// saved, reopened, undone and redone. "Bild" takes the built-in answer, "Lokal" asks the local model.
#include <filesystem>

#include "Grundlage/messages/message.hpp"

namespace ortval::laserscan::modell {

// "0.9.9-Bild-01" … "0.9.9-Lokal-999": the first name no entry of `test_folder` has yet, created.
grundlage::Result<std::filesystem::path> image_check_run_folder(const std::filesystem::path& test_folder,
                                                                bool local);

// The steps in `run` ("Bildpruefung.oplan", the three pictures and "Ergebnis.json").
grundlage::Result<void> image_check_test_run(const std::filesystem::path& run, bool local);

// A fresh run folder in `test_folder` ("Test/AUF-13" below the base folder), the run, and after a passed
// run "Letzter-Bild.txt" or "Letzter-Lokal.txt" naming it.
grundlage::Result<void> run_image_check_selftest(const std::filesystem::path& test_folder, bool local);
grundlage::Result<void> run_image_check_test(const std::filesystem::path& test_folder);        // "Bild"
grundlage::Result<void> run_local_image_check_test(const std::filesystem::path& test_folder);  // "Lokal"

}  // namespace ortval::laserscan::modell
