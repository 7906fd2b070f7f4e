/*
 * Turns the command line into the program's launch options and keeps the raw arguments for simple
 * flag queries. The arguments live in one process-wide list that set_process_arguments replaces.
 * launch_options parses that list once, on its first call, and hands out the same result from then
 * on, so the arguments must be set before it. has_argument reads the list afresh each time.
 */
#include "ortval-plan/src/programm/fensterprobe/options.hpp"

#include <algorithm>
#include <array>
#include <mutex>
#include <string_view>
#include <utility>

#include "Grundlage/text/utf8.hpp"

namespace ortval::fensterprobe {
namespace {

std::vector<std::string>& arguments() {
  static std::vector<std::string> args;
  return args;
}

// The position is the result: parse_launch_options stores the index as gpu_run_mode, so
// "--gpu-detail" gives 5. Reordering or inserting entries changes the modes.
constexpr std::array<std::string_view, 14> gpu_flags = {"--gpu-treffer",
                                                        "--gpu-treffer-xxl",
                                                        "--gpu-treffer-komplex",
                                                        "--gpu-aenderung",
                                                        "--gpu-aenderung-komplex",
                                                        "--gpu-detail",
                                                        "--gpu-detail-komplex",
                                                        "--gpu-raum-xxl",
                                                        "--gpu-raum-komplex",
                                                        "--gpu-probe",
                                                        "--gpu-referenz",
                                                        "--gpu-komplex",
                                                        "--gpu-dauer",
                                                        "--gpu-dauer-kurz"};

// The four window sizes of the tour, width and height in points.
constexpr std::array<std::pair<std::string_view, MeasuringWindow>, 4> size_keys = {{
    {"720", {720, 640, std::nullopt}},
    {"1024", {1024, 620, std::nullopt}},
    {"1280", {1280, 720, std::nullopt}},
    {"1440", {1440, 900, std::nullopt}},
}};

// "<size key>" or "<size key>-<scale>" with a scale of 100 or 150; anything else does not parse.
std::optional<MeasuringWindow> measuring_window(std::string_view value) {
  // Without a dash the whole value is the key and the scale stays unset. "1280-150" gives 1280 ×
  // 720 at 150 percent; "1280-" has an empty scale and is refused.
  const auto dash = value.find('-');
  const std::string_view key = value.substr(0, dash);
  auto size = std::find_if(size_keys.begin(), size_keys.end(), [&](const auto& k) { return k.first == key; });
  if (size == size_keys.end()) return std::nullopt;
  MeasuringWindow w = size->second;
  if (dash != std::string_view::npos) {
    const std::string_view scale = value.substr(dash + 1);
    if (scale != "100" && scale != "150") return std::nullopt;
    w.scale_percent = scale == "100" ? 100 : 150;
  }
  return w;
}

}  // namespace

// Starts at 1 to skip the program name. The first usable value of each option wins, and unknown
// arguments are passed over.
LaunchOptions parse_launch_options(const std::vector<std::string>& args) {
  LaunchOptions o;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (!grundlage::text::valid_utf8(a)) continue;
    // The prefix is 15 characters long. A value that does not parse leaves the option empty, so a
    // later one can still set it.
    if (a.starts_with("--fensterprobe=") && !o.window_probe) o.window_probe = measuring_window(a.substr(15));
    if (a == "--wolken-test") o.point_cloud_probe = true;
    if (!o.start_path_probe && a == "--start-xxl") o.start_path_probe = 0;
    if (!o.start_path_probe && a == "--start-komplex") o.start_path_probe = 1;
    if (!o.gpu_run_mode)
      if (auto f = std::find(gpu_flags.begin(), gpu_flags.end(), a); f != gpu_flags.end())
        o.gpu_run_mode = int(f - gpu_flags.begin());
  }
  return o;
}

void set_process_arguments(std::vector<std::string> args) {
  arguments() = std::move(args);
}
const std::vector<std::string>& process_arguments() {
  return arguments();
}

bool has_argument(std::string_view flag) {
  const auto& args = arguments();
  // The offset is 0 for an empty list, since stepping past its end would be undefined.
  return std::any_of(
      args.begin() + (args.empty() ? 0 : 1), args.end(), [&](const std::string& a) { return a == flag; });
}

const LaunchOptions& launch_options() {
  static std::once_flag once;
  static LaunchOptions options;
  std::call_once(once, [] { options = parse_launch_options(arguments()); });
  return options;
}

}  // namespace ortval::fensterprobe
