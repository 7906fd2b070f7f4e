#pragma once
// The launch switches of the window runs, read once from the process's arguments and kept.
#include <optional>
#include <string>
#include <vector>

namespace ortval::fensterprobe {

struct MeasuringWindow {
  int width{}, height{};
  std::optional<int> scale_percent;
};

struct LaunchOptions {
  std::optional<MeasuringWindow> window_probe;  // --fensterprobe=<width>[-<scale>]
  bool point_cloud_probe = false;               // --wolken-test
  std::optional<int> start_path_probe;          // --start-xxl 0, --start-komplex 1
  std::optional<int> gpu_run_mode;              // the first of the 14 GPU run flags, 0-13
};

// Whole-argument comparisons over the arguments after the program path.
LaunchOptions parse_launch_options(const std::vector<std::string>& args);

// The process's arguments, program path first, as the entry recorded them.
void set_process_arguments(std::vector<std::string> args);
const std::vector<std::string>& process_arguments();
bool has_argument(std::string_view flag);

// Parsed on first use, then fixed for the process.
const LaunchOptions& launch_options();

}  // namespace ortval::fensterprobe
