#pragma once
// The files of the saved-view check (`--start-xxl`, `--start-komplex`): the reference plan in the local check
// archive, the check folder below "Test/GPU-08" with its captures and "Messung.json", and its error file.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/daten/identitaet/entry.hpp"
#include "ortval-plan/src/modell/raum/timing.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

struct ImGuiContext;

namespace ortval::studio {
struct ShellParts;
}

namespace ortval::raum::messfenster {

// "XXL" for start-view mode 0, "Komplex" for 1; the object counts their reference plans hold.
std::string_view saved_view_model_word(std::uint8_t start_view_mode);
std::uint64_t saved_view_object_count(std::uint8_t start_view_mode);

// Test/KER-09/Speicher-0.9.6/Bueropark.oplan, or Komplex-0.9.6 for the Komplex mode.
std::filesystem::path reference_plan_path(const std::filesystem::path& base, std::uint8_t start_view_mode);

// Creates Test/GPU-08/0.9.9-<word> (with its parents), or the first of its -01 … -999 that does not exist
// yet, as this check's folder; "Prüfordner belegt." when all do.
grundlage::Result<std::filesystem::path> claim_saved_view_folder(const std::filesystem::path& base,
                                                                 std::uint8_t start_view_mode);

// A capture of run `runs_done + 1`: "01-Vorschau.png", "02-Modell.png" …
std::string check_capture_name(std::uint64_t runs_done, std::string_view capture);

// One finished run of the check.
struct SavedViewRun {
  std::uint64_t number{};
  Timing timing;
  std::optional<double> ended_ms, complete_ms;  // from the opening request
  float saved_yaw{};
  std::uint64_t cache_bytes{}, plan_bytes{};
  identitaet::Revision revision;
  std::uint64_t gpu_frames{};
};
grundlage::json::Value saved_view_run_to_json(const SavedViewRun& run);

// "Messung.json" in the check folder, replaced whole: adapter, runs, pixel size and version.
grundlage::Result<void> write_saved_view_measurement(const std::filesystem::path& folder,
                                                     const grundlage::json::Value& adapter,
                                                     const grundlage::json::Array& runs);

// "Fehler.txt" directly in Test/GPU-08 (best effort: the folder is not made), the message on standard
// error, exit code 2.
[[noreturn]] void fail_saved_view_check(const std::filesystem::path& base, std::string_view message);

// The check in progress: four openings of the reference plan, the first with an empty work state.
struct SavedViewCheckState {
  grundlage::json::Array runs;
  std::chrono::steady_clock::time_point check_start;
  std::filesystem::path folder, plan;
  std::uint8_t mode{};
  grundlage::json::Value adapter;
  std::optional<std::chrono::steady_clock::time_point> open_start;
  std::uint64_t frames_at_size{};
  std::optional<std::string> pending_capture;
  bool preview_captured{}, model_captured{};
  std::optional<double> ended_ms, complete_ms;
  bool saved_direction_known{};
  float saved_direction{};
};
struct SavedViewCheck {
  std::mutex mutex;
  SavedViewCheckState state;
};
void store_saved_view_check(ImGuiContext* gui, std::shared_ptr<SavedViewCheck> check);
std::shared_ptr<SavedViewCheck> load_saved_view_check(ImGuiContext* gui);

// Once, when the program starts with a start-view flag: the adapter, the fresh check folder, the reference
// plan, an empty work state in the check folder, the project workspace and the 1920 × 1200 window. Every
// failure ends the process through fail_saved_view_check.
void run_saved_view_check(app::EditorState& state, studio::ShellParts shell, ImGuiContext* gui,
                          const std::filesystem::path& base, std::uint8_t start_view_mode);
// At the end of every frame; every failure ends the process through fail_saved_view_check.
void step_saved_view_check(app::EditorState& state, studio::ShellParts shell, ImGuiContext* gui,
                           const std::filesystem::path& base);

// What one frame shows the check: the time, the window's inner size in pixels and the capture delivered.
struct SavedViewFrame {
  std::chrono::steady_clock::time_point now;
  std::int64_t width{}, height{};
  float pixels_per_point{1};
  std::optional<plattform::bild::Image> capture;
};
// One step of the check; the failure text, which ends the check.
grundlage::Result<void> advance_saved_view_check(SavedViewCheckState& check, app::EditorState& state,
                                                 studio::ShellParts shell, SavedViewFrame frame);

// The editor's project workspace, shown empty (the editor's first command).
void open_project_workspace(app::EditorState& state, studio::ShellParts shell);

}  // namespace ortval::raum::messfenster
