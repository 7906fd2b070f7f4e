#include "ortval-plan/src/programm/fensterprobe/options.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <mutex>
#include <string_view>

#include "Grundlage/text/utf8.hpp"

namespace ortval::fensterprobe {
namespace {

std::vector<std::string>& arguments() {
  static std::vector<std::string> args;
  return args;
}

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

std::optional<int> whole_number(std::string_view text) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size() || v <= 0) return std::nullopt;
  return v;
}

// "<width>" or "<width>-<scale>"; the height keeps the window's 16:10 proportion.
std::optional<MeasuringWindow> measuring_window(std::string_view value) {
  auto dash = value.find('-');
  auto width = whole_number(value.substr(0, dash));
  if (!width) return std::nullopt;
  MeasuringWindow w{*width, *width * 5 / 8, std::nullopt};
  if (dash != std::string_view::npos) {
    w.scale_percent = whole_number(value.substr(dash + 1));
    if (!w.scale_percent) return std::nullopt;
  }
  return w;
}

}  // namespace

LaunchOptions parse_launch_options(const std::vector<std::string>& args) {
  LaunchOptions o;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (!grundlage::text::valid_utf8(a)) continue;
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
