#pragma once
// The window check runs: a run flag on the command line selects one scripted run, which the editor window
// steps once per frame after its editor frame. A run waits for the window to settle by counting frames,
// asks for a screenshot, stores it as PNG in a fresh run folder below "Test", acts on the editor through
// its own operations, and ends by closing the window or by ending the process with exit code 2.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/app_zustand/state.hpp"

namespace ortval::kontrolle {

// Whole arguments after the program name, compared exactly.
bool has_any_flag(const std::vector<std::string>& args, std::initializer_list<std::string_view> flags);
bool has_stair_flag(const std::vector<std::string>& args);     // "--treppe", "--treppe-ki"
bool has_stair_ki_flag(const std::vector<std::string>& args);  // "--treppe-ki"
bool has_house_flag(const std::vector<std::string>& args);     // "--haus", "--haus-ki"
bool has_house_ki_flag(const std::vector<std::string>& args);  // "--haus-ki"
bool has_section_flag(const std::vector<std::string>& args);   // "--schnitt", "--schnitt-ki"
bool has_section_ki_flag(const std::vector<std::string>& args);
bool has_detail_flag(const std::vector<std::string>& args);    // "--parallel", "--studio"
bool has_picture_flag(const std::vector<std::string>& args);   // "--bilder", "--ablauf"
bool has_sequence_flag(const std::vector<std::string>& args);  // "--ablauf"

// The runs in the order their flags are tested; the first flag present decides.
enum class DailyCheck : std::uint8_t {
  rotation_pictures,
  campus_pictures,
  junction_assistant,
  architecture,
  everyday,
  design,
  workshop,
  sheet,
  stair,
  house,
  section,
  window_detail,
  workflow_pictures,
};
std::optional<DailyCheck> selected_daily_check(const std::vector<std::string>& args);

// The run fields of the one run a process may hold.
struct CheckRunBlock {
  std::uint8_t check_stage{};
  std::uint32_t check_frames{};
  bool check_capture_pending = false;
  bool check_closing = false;
  std::optional<std::chrono::steady_clock::time_point> check_clock;
  std::uint64_t check_painted_seen{};
  std::optional<std::vector<double>> check_frame_times;
  std::optional<std::filesystem::path> folder;  // the run folder, made on the first picture
};

// The screenshot of one frame as an 8-bit RGBA PNG, replacing a file of the same name; the folder must
// exist.
grundlage::Result<void> save_picture_png(const plattform::bild::Image& image, const std::filesystem::path& path);

// "<parent>/<prefix>-001", "-002", …: the first that mkdir creates, so that no run writes into the folder
// of an earlier one. The parent is created when missing.
grundlage::Result<std::filesystem::path> fresh_run_folder(const std::filesystem::path& parent,
                                                          std::string_view prefix);

// "Lauf <flag>: <what> fehlt in diesem Programmstand." for the runs whose scripts are not built yet.
std::optional<std::string> missing_run_text(DailyCheck run, const std::vector<std::string>& args);

// One step of the selected run; nothing without a run flag. `base` is the folder fixed at build time.
void run_daily_check(app::EditorState& state, CheckRunBlock& run, const std::vector<std::string>& args,
                     const std::filesystem::path& base);

// The run block of this process, for the window's frame hook.
CheckRunBlock& process_check_run();

}  // namespace ortval::kontrolle
