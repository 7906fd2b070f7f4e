#pragma once
// What every GPU measuring run shares: the run mode chosen by its flag, the run families, the test folder of
// each mode with its numbered measuring folders, the adapter record, the nearest-rank percentile, the label
// of a view-run pass and the view run's measurement file "Messung.json".
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "Plattform/gpu/adapter.hpp"

namespace ortval::studio {
struct ShellState;
}

namespace ortval::raum::messfenster {

inline constexpr std::string_view run_version = "0.9.9";
inline constexpr std::uint8_t no_gpu_run = 255;
inline constexpr std::uint8_t no_start_view = 2;

// The first argument after the program name that equals a run flag decides; none gives no_gpu_run.
std::uint8_t read_gpu_run_mode(const std::vector<std::string>& args);
// "--start-xxl" 0, "--start-komplex" 1, else 2.
// A GPU measuring run other than the adapter probe `--gpu-probe` was asked for: such a run keeps its
// window from being minimised.
bool gpu_probe_active(const std::vector<std::string>& args);
std::uint8_t read_start_view_mode(const std::vector<std::string>& args);
// A start flag chose the saved-view check; the opening path then leaves the 3D view to it.
bool saved_view_check_active(const std::vector<std::string>& args);

// Every run but "--gpu-probe" asks for a window of exactly 1920 × 1200 pixels.
bool gpu_run_fixes_window(std::uint8_t mode);
bool is_office_park_run(std::uint8_t mode);
bool has_gpu_marked_flag(const std::vector<std::string>& args);

// The first "--messreihe=" argument whose rest is digits (one leading "+" allowed) up to 65535.
std::optional<std::uint16_t> read_series_number(const std::vector<std::string>& args);

// The value at rank ceil(q × n) of the sorted copy; none for an empty list.
std::optional<double> nearest_rank_percentile(std::vector<double> values, double q);

// "XXL-GPU-Gesamt", "Haus-CPU-Zoom", "Komplex-GPU-Zoom" … for the pass `passes_done` of the mode.
std::string view_run_label(std::uint8_t mode, std::uint64_t passes_done);

// The test folders of one process: the numbered measuring folder of hit, change and zoom level runs is
// chosen on the first request and kept. Nothing is created.
class GpuRunFolders {
 public:
  GpuRunFolders(std::filesystem::path base, std::vector<std::string> args);
  std::uint8_t mode() const { return mode_; }
  const std::vector<std::string>& arguments() const { return args_; }
  std::filesystem::path gpu_test_folder();

 private:
  // The numbered folders of the hit runs (modes 0 to 2) and of the change and zoom level runs (3 to 6).
  std::filesystem::path hit_measuring_folder();
  std::filesystem::path change_level_measuring_folder();
  std::filesystem::path numbered_folder();
  std::filesystem::path base_;
  std::vector<std::string> args_;
  std::uint8_t mode_;
  std::optional<std::filesystem::path> numbered_;
};

// The adapter that renders the window and the window target's format, keys in ascending byte order.
grundlage::json::Value adapter_record(const plattform::gpu::AdapterInfo& adapter, std::string_view format);

// The parts of a view run that its measurement file shows.
struct ViewRunRecord {
  std::optional<double> first_picture_ms;
  grundlage::json::Array passes;
  grundlage::json::Value adapter;
  std::chrono::steady_clock::time_point ui_start;
};

// "Messung.json" in the folder, replaced whole; the folder must exist. The error text on failure.
grundlage::Result<void> write_view_run_record(const ViewRunRecord& record,
                                              const std::filesystem::path& folder, std::string_view stand,
                                              const std::optional<std::string>& fehler);

}  // namespace ortval::raum::messfenster
