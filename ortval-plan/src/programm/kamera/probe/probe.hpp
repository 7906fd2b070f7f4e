#pragma once
// The built-in end-to-end check of the camera calibration: ten photos of the printed test field read and
// adjusted, the profile checked and adopted into the sample house, the project saved and reloaded, undo and
// redo, a raster of pixels taken through the lens and back, and the check report "Pruefung.json".
#include <filesystem>

#include "Grundlage/messages/message.hpp"

namespace ortval::kamera {

// The photos Feld-01.png … Feld-08.png, Feld-09.jpg and Feld-10.heic in the folder "Messfeld" of `base`
// ("Test/AUF-05" of the program's base folder); the results go into a fresh test folder below `base`.
grundlage::Result<void> run_camera_test(const std::filesystem::path& base);

}  // namespace ortval::kamera
