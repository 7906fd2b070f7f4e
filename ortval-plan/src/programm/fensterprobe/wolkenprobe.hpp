#pragma once
// The point-cloud GPU probe ("--wolken-test"), set up by the application creator before the first frame:
// the run folder below "Test/GPU-06", the window asked for 1920 × 1200 pixels, the run record stored in the
// GUI context for the per-frame update.
#include <filesystem>
#include <string_view>

#include "Plattform/fenster/window.hpp"

namespace ortval::fensterprobe {

// The first of "0.9.9", "0.9.9-01" … "0.9.9-999" below `base`/Test/GPU-06; a failure ends the process.
void start_point_cloud_probe(const plattform::fenster::CreationContext& context,
                             const std::filesystem::path& base);
void start_point_cloud_probe(const plattform::fenster::CreationContext& context);

// The text into "Fehler.txt" of `base`/Test/GPU-06 (a failed write ignored), on the error stream, exit
// code 2.
[[noreturn]] void fail_point_cloud_probe(std::string_view text, const std::filesystem::path& base);
[[noreturn]] void fail_point_cloud_probe(std::string_view text);

}  // namespace ortval::fensterprobe
