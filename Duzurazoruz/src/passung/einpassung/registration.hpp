#pragma once
// Placing a source scan onto a target scan: the rigid fit on control marks, point sweeps that refine it,
// the proof that a stored report is consistent, and the verdict whether the result may be used.
#include <cstdint>
#include <string_view>
#include <vector>

#include "Duzurazoruz/src/passung/abgleich/matching.hpp"
#include "Duzurazoruz/src/passung/report.hpp"
#include "Duzurazoruz/src/wolke/info.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"

namespace duzurazoruz::passung {

struct MarkStatistics {
  std::uint64_t count{};
  double rms_mm{};
  double max_mm{};
  std::uint64_t over_20{};  // residuals above 20.000001 mm
};

// The caller's progress: the last sweep reported and the shared flag whose `done` grows by sweeps.
struct RegistrationProgress {
  std::uint64_t last{0};
  grundlage::CancelFlag flag;
};

bool coords_within_limit(const Point3& p);
double distance_3d(const Point3& a, const Point3& b);
Point3 mark_offset(const Mark& mark, const Rigid& pose);
double mark_residual_mm(const Mark& mark, const Rigid& pose);
MarkStatistics mark_statistics(const std::vector<Mark>& marks, const Rigid& pose, Role role);

grundlage::Result<void> validate_rigid(const Rigid& pose);
// Weighted least squares from source to target, proper rotations only; refuses collinear pairs.
grundlage::Result<Rigid> fit_rigid(const std::vector<FitPair>& pairs);
grundlage::Result<Rigid> check_control_marks(const std::vector<Mark>& marks);

// Up to 25 sweeps over 1 … 131,072 points per scan (metres).
grundlage::Result<Report> register_scan(const std::vector<Point3>& source, const std::vector<Point3>& target,
                                        const std::vector<Mark>& marks, bool refine,
                                        RegistrationProgress& progress);
grundlage::Result<void> validate_registration_report(const Report& report);
grundlage::Result<void> assess_registration(const Report& report);
// The pose of the last sweep, the identity without sweeps; its turn about the vertical in degrees.
Rigid final_pose(const Report& report);
double rotation_angle_deg(const Rigid& pose);
MarkStatistics final_check_statistics(const Report& report);
MarkStatistics final_anchor_statistics(const Report& report);
double matched_fraction(const Report& report);

// The digest of a report that passed validate_registration_report.
grundlage::Result<std::string> report_fingerprint(const Report& report);
grundlage::Result<wolke::PointFormat> format_from_extension(std::string_view extension);

}  // namespace duzurazoruz::passung
