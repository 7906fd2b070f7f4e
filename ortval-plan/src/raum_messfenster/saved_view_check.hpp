#pragma once
// The files of the saved-view check (`--start-xxl`, `--start-komplex`): the reference plan in the local check
// archive, the check folder below "Test/GPU-08" with its captures and "Messung.json", and its error file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/identitaet/entry.hpp"
#include "ortval-plan/src/raum/timing.hpp"

namespace ortval::raum::messfenster {

// "XXL" for start-view mode 0, "Komplex" for 1; the object counts their reference plans hold.
std::string_view saved_view_model_word(std::uint8_t start_view_mode);
std::uint64_t saved_view_object_count(std::uint8_t start_view_mode);

// Test/KER-09/Speicher-0.9.6/Bueropark.oplan, or Komplex-0.9.6 for the Komplex mode.
std::filesystem::path reference_plan_path(const std::filesystem::path& base, std::uint8_t start_view_mode);

// Test/GPU-08/0.9.9-<word>, or the first of its -01 … -999 that does not exist yet; "Prüfordner belegt." when
// all do. Nothing is created.
grundlage::Result<std::filesystem::path> choose_saved_view_folder(const std::filesystem::path& base,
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

}  // namespace ortval::raum::messfenster
