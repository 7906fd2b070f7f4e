#pragma once
// The camera calibration from photos of the printed test field: one homography per photo, a closed-form
// first guess, then a robust Levenberg–Marquardt adjustment of the lens and all poses against the 37 fit
// marks; the 11 control marks are kept back for the check. Also the rules of camera profiles and of the
// project's camera catalogue.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/kamera/profile.hpp"

namespace ortval::kamera {

inline constexpr int grid_columns = 8;
inline constexpr int grid_rows = 6;
inline constexpr int grid_marks = grid_columns * grid_rows;
inline constexpr std::size_t max_profiles = 16;

using Pixel = std::array<double, 2>;
using Pose = std::array<double, 6>;                    // rotation vector, then translation in spacing units
using Matrix3 = std::array<std::array<double, 3>, 3>;  // row by row, as the survey core's

// The 11 marks kept back from the adjustment.
bool is_control_mark(int index);
// Mark i on the plane of the field, in spacing units around the grid centre (Z = 0).
std::array<double, 2> grid_mark_plane(int index);

// Not empty, no white space at either end, at most `max_chars` code points, no control or bidirectional
// formatting characters: photo names and profile labels.
bool check_label_text(std::string_view text, std::size_t max_chars);
grundlage::Result<void> validate_calibration_photo(const Photo& photo);
grundlage::Result<Matrix3> estimate_grid_homography(const Photo& photo);
std::optional<Pixel> project_grid_mark(const Lens& lens, const Pose& pose, int index);

// The parameter vector: fx/s, fy/s, cx/s, cy/s, k1, k2, p1, p2, then six pose values per photo; s is the
// longer side of the first photo.
double calibration_cost(const std::vector<Photo>& photos, const std::vector<double>& p);

grundlage::Result<Profile> calibrate_camera(std::string_view label, double spacing_mm, ProfileOrigin origin,
                                            const std::vector<Photo>& photos,
                                            const grundlage::CancelFlag& cancel);

struct CalibrationCheck {
  double rms_px{};  // fit marks over all photos
  double p95_px{};  // control marks
  double max_px{};
  std::size_t fit_points{};
  std::size_t control_points{};
};

grundlage::Result<CalibrationCheck> check_calibration(const Lens& lens, const std::vector<Sample>& samples);
grundlage::Result<void> validate_camera_profile(const Profile& profile);
std::optional<std::size_t> find_profile_by_label(const Catalog& catalog, std::string_view label);
// Works on a copy: the given catalogue stays as it is.
grundlage::Result<Catalog> upsert_camera_profile(const Catalog& catalog, const Profile& profile);
grundlage::Result<void> validate_camera_catalog(const Catalog& catalog);

}  // namespace ortval::kamera
