#pragma once
// The sample-house test (its output package, its measurement list and the plan saved and read back
// unchanged) and the capture test in a small file package of its own.
#include <filesystem>
#include <iosfwd>

#include "Grundlage/messages/message.hpp"

namespace ortval::main {

// Into `tests`/"Wohnhaus"; on success the saved plan's path and a line feed go to `out`.
grundlage::Result<void> run_sample_house_test(const std::filesystem::path& tests, std::ostream& out);
grundlage::Result<void> run_sample_house_test();

// Into a new package in `tests`/"KER-09", on the reference captures below the base folder that holds
// `tests`; its result as "Ergebnis.json" there. Prints nothing.
grundlage::Result<void> run_capture_test_frame(const std::filesystem::path& tests);
grundlage::Result<void> run_capture_test_frame();

}  // namespace ortval::main
