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
#include "Grundlage/jobs/runner.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/gui/texture.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"
#include "ortval-plan/src/daten/kamera/ausgleich/calibration.hpp"
#include "ortval-plan/src/daten/kamera/messfeld/marks.hpp"
#include "ortval-plan/src/dienste/aufnahme/transfer/calibration_photo.hpp"
#include "ortval-plan/src/zustand/kamera/profildienst/profildienst.hpp"

namespace ortval::kamera {

inline constexpr std::size_t max_calibration_photos = 24;

struct LoadExample {};
struct ImportFiles {
  std::vector<std::string> paths;
};
struct ImportProjectPhotos {
  std::vector<ProjectPhoto> entries;
  std::string plan_path;  // the depot lies beside it
};
struct ComputeProfile {
  std::vector<Photo> photos;
  std::string label;
  double spacing_mm{};
  ProfileOrigin origin{};
};
using CalibrationJob = std::variant<LoadExample, ImportFiles, ImportProjectPhotos, ComputeProfile>;

struct PhotoSet {
  std::vector<CalibrationPhoto> photos;
  std::vector<std::string> skipped;
  ProfileOrigin origin{};
};
struct ComputedProfile {
  Profile profile;
};
using JobOutcome = std::variant<PhotoSet, ComputedProfile, grundlage::Message>;

// The running job: dropped with the task, it cancels the worker, which the runner joins.
struct CalibrationTask {
  grundlage::Job<JobOutcome> job;
  // Photos read: the reads below report their bytes on the flag, so the count has its own counter.
  std::shared_ptr<std::atomic<std::uint64_t>> progress;
  std::uint64_t total{};
};

enum class CalibrationTab : std::uint8_t { field, manual, project };

// The texture of the shown photo and the digest it was made from.
struct PhotoTexture {
  plattform::gui::Texture texture;
  std::string digest;
};

struct CalibrationDialog {
  std::optional<Profile> computed;
  std::optional<PhotoTexture> texture;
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
  std::vector<std::pair<std::size_t, std::size_t>> ticked;  // (capture state, capture) in the photo picker
  bool open{}, example{}, error{}, picker_open{}, changed{}, confirm_discard{};
  CalibrationTab tab{};
};

// Repaint requests of the window: after a delay in milliseconds, from any thread.
using RepaintAfter = std::function<void(int)>;

// The eight built-in photos of the test field (1280 × 960, grey), each with its marks found and ordered.
grundlage::Result<std::vector<CalibrationPhoto>> load_example_photos(const grundlage::CancelFlag& cancel);
// The grey picture of example photo k (0..7), row by row.
aufnahme::GrayImage example_picture(int k);
// The same picture as the grey RGBA image of its built-in PNG file "Feld-0<k + 1>.png".
plattform::bild::Image example_field_image(int k);

// One import: one to 24 items read in order, an unreadable one listed as skipped, a later copy of the
// same content noted as a duplicate; `progress` counts read and skipped items alike.
grundlage::Result<PhotoSet> read_photo_files(const std::vector<std::string>& paths,
                                             const grundlage::CancelFlag& cancel,
                                             std::atomic<std::uint64_t>& progress);
grundlage::Result<PhotoSet> read_project_photos(const std::vector<ProjectPhoto>& entries,
                                                const std::string& plan_path,
                                                const grundlage::CancelFlag& cancel,
                                                std::atomic<std::uint64_t>& progress);
// The photos in use as the adjustment takes them.
std::vector<Photo> photos_in_use(const CalibrationDialog& dialog);

void set_calibration_message(CalibrationDialog& dialog, bool error, std::string text);
void install_photo_set(CalibrationDialog& dialog, std::vector<CalibrationPhoto> photos,
                       std::vector<std::string> skipped, ProfileOrigin origin);
// Does nothing while a job runs.
// The body of the worker thread: loads the example set, reads photo files or project photos, or computes
// the profile; progress counts the photos read.
JobOutcome run_calibration_job(const CalibrationJob& job, const grundlage::CancelFlag& cancel,
                               std::atomic<std::uint64_t>& progress);
void start_calibration_job(CalibrationDialog& dialog, const RepaintAfter& repaint, CalibrationJob job);
// Every frame: takes the job's outcome once the frame's runner has finished it and installs it.
void poll_calibration_job(CalibrationDialog& dialog, const RepaintAfter& repaint);

// What the window's tab offers for adoption: the computed profile under the typed label, the typed lens, or
// the chosen project profile.
std::optional<Profile> candidate_profile(const CalibrationDialog& dialog);

}  // namespace ortval::kamera

namespace ortval::kamera {

// Photos whose use flag is set and which carry no note.
std::size_t count_in_use(const CalibrationDialog& dialog);

// The image view's changes of the dialog. Showing another photo ends a corner assignment and drops the
// texture; a use flag or a new set of marks drops the computed profile.
void show_calibration_photo(CalibrationDialog& dialog, std::size_t index);
void set_photo_use(CalibrationDialog& dialog, bool use);
// Only for a photo with at least 48 mark candidates.
void start_corner_assignment(CalibrationDialog& dialog);
void end_corner_assignment(CalibrationDialog& dialog);
// The 48 marks put into the photo record and the record checked.
grundlage::Result<Photo> replace_photo_marks(const Photo& photo, const std::vector<Pixel>& marks);
// A click of the running assignment, in pixels of the full-size photo: the nearest candidate is taken;
// the fourth corner assigns all 48 marks or starts the assignment again.
void pick_photo_corner(CalibrationDialog& dialog, Pixel at);
// The largest distance between a control mark of the shown photo and its projection through the computed
// profile; none without a sample of that photo.
std::optional<double> control_deviation(const CalibrationDialog& dialog);

}  // namespace ortval::kamera
