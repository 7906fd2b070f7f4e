/*
 * Supplies the paths, names and result files of a measurement run on saved views. The mode byte
 * selects the model: 1 means the one called "Komplex", other values the second one, and word,
 * object count and plan path have to agree on that test. Runs are turned into JSON objects and
 * written as one measurement file, while a failure leaves a message and ends the process.
 */
#include "ortval-plan/src/raum_messfenster/saved_view_check.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <system_error>

#include "ortval-plan/src/dateien/atomic.hpp"
#include "ortval-plan/src/raum_messfenster/run_frame.hpp"

namespace ortval::raum::messfenster {

namespace json = grundlage::json;

namespace {

// Pads short numbers and leaves longer ones whole: 7 gives "07", 123 gives "123".
std::string at_least_two_digits(std::uint64_t n) {
  std::string text = std::to_string(n);
  return text.size() < 2 ? "0" + text : text;
}

// JSON has no NaN or infinity, so such times are written as null, like missing ones.
json::Value optional_ms(const std::optional<double>& v) {
  return v && std::isfinite(*v) ? json::Value(*v) : json::Value(nullptr);
}

}  // namespace

std::string_view saved_view_model_word(std::uint8_t mode) { return mode == 1 ? "Komplex" : "XXL"; }

std::uint64_t saved_view_object_count(std::uint8_t mode) { return mode == 1 ? 500000 : 107904; }

std::filesystem::path reference_plan_path(const std::filesystem::path& base, std::uint8_t mode) {
  return base / "Test/KER-09" / (mode == 1 ? "Komplex-0.9.6" : "Speicher-0.9.6") / "Bueropark.oplan";
}

// Tries the plain name first, then the suffixes -01 to -999, and fails when those are taken. The
// folder is not created here, so the caller has to do that.
grundlage::Result<std::filesystem::path> choose_saved_view_folder(const std::filesystem::path& base,
                                                                  std::uint8_t mode) {
  const std::filesystem::path parent = base / "Test/GPU-08";
  const std::string stem = std::string(run_version) + "-" + std::string(saved_view_model_word(mode));
  // The link itself is examined, so a dangling link counts as taken, as does a path whose status
  // cannot be read.
  auto free = [](const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() == std::filesystem::file_type::not_found;
  };
  if (free(parent / stem)) return parent / stem;
  for (std::uint64_t n = 1; n <= 999; ++n)
    if (const auto p = parent / (stem + "-" + at_least_two_digits(n)); free(p)) return p;
  return grundlage::fail("Prüfordner belegt.");
}

// Counts from one: with no runs done the name starts with "01-".
std::string check_capture_name(std::uint64_t runs_done, std::string_view capture) {
  return at_least_two_digits(runs_done + 1) + "-" + std::string(capture) + ".png";
}

json::Value saved_view_run_to_json(const SavedViewRun& r) {
  json::Object o;
  o["cache_bytes"] = r.cache_bytes;
  o["details_und_cache_ms"] = optional_ms(r.complete_ms);
  o["gespeicherte_richtung"] = std::isfinite(r.saved_yaw) ? json::Value(double(r.saved_yaw)) : json::Value(nullptr);
  o["gpu_frames"] = r.gpu_frames;
  o["messung"] = timing_to_json(r.timing);
  o["nummer"] = r.number;
  o["projekt_bytes"] = r.plan_bytes;
  o["revision"] = revision_to_json(r.revision);
  o["uebernommen_ms"] = optional_ms(r.ended_ms);
  return json::Value(std::move(o));
}

grundlage::Result<void> write_saved_view_measurement(const std::filesystem::path& folder, const json::Value& adapter,
                                                     const json::Array& runs) {
  json::Object o;
  o["adapter"] = adapter;
  o["laeufe"] = runs;
  o["pixel"] = json::Array{std::uint64_t(1920), std::uint64_t(1200)};
  o["version"] = std::string(run_version);
  return dateien::write_file_atomically((folder / "Messung.json").string(), json::write_pretty(json::Value(std::move(o))));
}

void fail_saved_view_check(const std::filesystem::path& base, std::string_view message) {
  const std::filesystem::path folder = base / "Test/GPU-08";
  std::error_code ec;
  // The message file is written only into an existing folder; none is created for it. The inner
  // block closes the stream, and so flushes it, before the process ends.
  if (std::filesystem::is_directory(folder, ec)) {
    std::ofstream out(folder / "Fehler.txt", std::ios::binary | std::ios::trunc);
    out << message;
  }
  std::cerr << message << "\n" << std::flush;
  // Ends at once with status 2, running no destructors or exit handlers, so output must already be
  // flushed by now.
  std::_Exit(2);
}

}  // namespace ortval::raum::messfenster
