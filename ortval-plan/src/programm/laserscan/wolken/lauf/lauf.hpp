#pragma once
// The point-cloud GPU measuring run ("--wolken-test"): the window at 1920 × 1200 pixels, the test cloud
// prepared, the first GPU image, an 8-second orbit with its frame times, the detail view loaded, two known
// points picked exactly 0.5 m apart, two screenshots, "Messung.json" and "Messpunkte.csv".
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/studio/schale_fwd.hpp"
#include "ortval-plan/src/programm/laserscan/wolken/lauf/testwolke.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

struct ImGuiContext;

namespace ortval::laserscan {

inline constexpr std::uint64_t kCloudRunBudget = 491'520;
inline constexpr std::uint64_t kCloudRunTargetA = 12'504'969, kCloudRunTargetB = 12'505'033;

struct CloudGpuRunState {
  using Instant = std::chrono::steady_clock::time_point;
  std::filesystem::path test_folder;  // "Test/GPU-06": the test cloud and "Fehler.txt"
  std::filesystem::path folder;       // the run's own folder inside it
  Instant start{};
  CloudWindowState window;
  std::shared_ptr<CloudRunTiming> timing = std::make_shared<CloudRunTiming>();
  std::filesystem::path cloud_file;
  duzurazoruz::kacheln::Source source;
  grundlage::json::Value adapter;
  std::uint8_t step{};
  Instant phase{};
  std::uint32_t counter{};
  std::optional<std::string> pending_screenshot;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> uploads;
  std::uint64_t remembered_frames{};
  double first_view_ms{}, overview_ms{}, wait_ms{}, choice_ms{};
  std::vector<double> intervals;
  std::vector<std::array<float, 2>> targets;  // physical pixels
};

struct CloudGpuRun {
  std::mutex mutex;
  CloudGpuRunState state;
};

// The key text of the run's entry in the GUI context.
inline constexpr std::string_view kCloudGpuRunKey = "ORTVAL · Messhaus 100M";
// The run stored for the GUI context, or none.
std::shared_ptr<CloudGpuRun> cloud_gpu_run_state(ImGuiContext* gui);
void store_cloud_gpu_run(ImGuiContext* gui, std::shared_ptr<CloudGpuRun> run);

// Once, when the window exists: needs the 3D view's GPU state ("GPU fehlt."), makes the run folder
// "0.9.9-NN" in "Test/GPU-06" unless `folder` names one already made, and stores the run for the context.
// Nothing happens when a run is stored for the context already.
grundlage::Result<void> start_cloud_gpu_run(ImGuiContext* gui, const std::filesystem::path& base,
                                            const std::optional<std::filesystem::path>& folder = {});

// One frame of the run in place of the editor frame, in the central panel laid out on `shell`; a failure
// ends the process.
void step_cloud_gpu_run(app::EditorState& state, studio::ShellParts shell, ImGuiContext* gui);
grundlage::Result<void> advance_cloud_gpu_run(CloudGpuRunState& run, app::EditorState& state,
                                              studio::ShellParts shell);
void request_window_screenshot(CloudGpuRunState& run, std::string_view name);
// "Fehler.txt" in the test folder (a write error ignored), the message on standard error, exit code 2.
[[noreturn]] void fail_cloud_gpu_run(const std::filesystem::path& test_folder, std::string_view message);

// The neighbours' differences in milliseconds.
std::vector<double> frame_intervals_ms(const std::vector<std::chrono::steady_clock::time_point>& instants);
// The element at ⌈n·q⌉ − 1 of the sorted list; none when that falls outside it.
std::optional<double> interval_quantile(const std::vector<double>& sorted, double q);
std::array<ScanPoint, 2> target_points(std::uint64_t row_a, std::uint64_t row_b);

// The preparation of the run's test cloud on the thread "Punktwolke vorbereiten" as the window's import job;
// an earlier job is stopped first. A thread that cannot start becomes the window's error.
void start_cloud_preparation(CloudWindowState& window, std::shared_ptr<CloudRunTiming> timing,
                             const std::filesystem::path& file, const duzurazoruz::kacheln::Source& source);

// The checks of the evaluation: the points drawn within the budget, B level with A and 0.5 m away.
grundlage::Result<void> check_cloud_measurement(std::uint64_t drawn_points, const ScanPoint& a,
                                                const ScanPoint& b);
// "Messpunkt #… statt #… an [x y]".
std::string wrong_target_text(std::uint64_t picked_row, std::uint64_t target_row,
                              const std::array<float, 2>& at);
// Nothing for an image of 1920 × 1200, else "Bildgröße [w, h] statt 1920 × 1200.".
grundlage::Result<void> check_screenshot_size(int width, int height);

// "Messung.json" of the finished run (the cloud view open, A and B set).
grundlage::json::Value cloud_measurement_record(const CloudGpuRunState& run, std::uint64_t detail_points);

}  // namespace ortval::laserscan
