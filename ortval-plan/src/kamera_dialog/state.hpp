#pragma once
// The camera calibration window's state between frames: the photo set, the inputs of its tabs, the profile
// computed last, and the one job on the worker thread "Kameraprofil" with its progress, stop and outcome.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/result_slot.hpp"
#include "ortval-plan/src/kamera/ausgleich/calibration.hpp"
#include "ortval-plan/src/kamera/messfeld/marks.hpp"

namespace ortval::kamera {

struct GreyPicture {
  int width{}, height{};
  std::vector<std::uint8_t> grey;
};

// One photo of the set; its first four fields are the stored photo record.
struct CalibrationPhoto {
  Photo photo;
  std::vector<MarkCandidate> candidates;
  std::string note;                          // empty when the photo is fine
  std::shared_ptr<const GreyPicture> image;  // for display
  bool use = true;
  bool in_use() const { return use && note.empty(); }
};

struct LoadExample {};
struct ComputeProfile {
  std::vector<Photo> photos;
  std::string label;
  double spacing_mm{};
  Provenance origin{};
};
using CalibrationJob = std::variant<LoadExample, ComputeProfile>;

struct PhotoSet {
  std::vector<CalibrationPhoto> photos;
  std::vector<std::string> skipped;
  Provenance origin{};
};
using JobOutcome = std::variant<PhotoSet, Profile, grundlage::Message>;

struct CalibrationTask {
  grundlage::ResultSlot<JobOutcome> slot;
  grundlage::CancelFlag cancel;
  std::shared_ptr<std::atomic<std::uint64_t>> progress;
  std::uint64_t total{};
  std::weak_ptr<void> worker;  // expires when the job body has returned
};

enum class CalibrationTab : std::uint8_t { field, manual, project };

struct CalibrationDialog {
  std::optional<Profile> computed;
  std::optional<CalibrationTask> task;
  Catalog catalog;
  std::string camera_label = "Hauptkamera · 1×";
  std::string manual_label = "Objektiv · manuell";
  std::vector<CalibrationPhoto> photos;
  std::vector<std::string> skipped;
  std::string message;
  std::optional<std::vector<std::array<double, 2>>> picks;
  std::size_t chosen_profile{};
  Lens manual_lens{{1280, 960}, 1280, 1280, 640, 480, 0, 0, 0, 0};
  double spacing_mm = 25.0;
  std::size_t shown_photo{};
  std::size_t step{};
  bool open{}, example{}, error{}, picker_open{}, changed{}, confirm_discard{};
  CalibrationTab tab{};
};

// Repaint requests of the window: after a delay in milliseconds, from any thread.
using RepaintAfter = std::function<void(int)>;

// The eight built-in photos of the test field (1280 × 960, grey), each with its marks found and ordered.
grundlage::Result<std::vector<CalibrationPhoto>> load_example_photos(const grundlage::CancelFlag& cancel);
// The photos in use as the adjustment takes them.
std::vector<Photo> photos_in_use(const CalibrationDialog& dialog);

void set_calibration_message(CalibrationDialog& dialog, bool error, std::string text);
void install_photo_set(CalibrationDialog& dialog, std::vector<CalibrationPhoto> photos,
                       std::vector<std::string> skipped, Provenance origin);
// Does nothing while a job runs.
void start_calibration_job(CalibrationDialog& dialog, const RepaintAfter& repaint, CalibrationJob job);
void poll_calibration_job(CalibrationDialog& dialog, const RepaintAfter& repaint);

// What the window's tab offers for adoption: the computed profile under the typed label, the typed lens, or
// the chosen project profile.
std::optional<Profile> candidate_profile(const CalibrationDialog& dialog);

}  // namespace ortval::kamera
