#pragma once
// The adjustment model of a camera path (residuals, pose update, step, refresh, cost), the robust bundle
// adjustment on it, and taking a stored adjustment back.
#include <array>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include "Duzurazoruz/src/raumlage/camera.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/json/json.hpp"

namespace duzurazoruz::raumlage {

inline constexpr const char* kAdjustmentText =
    "Die Bildfolge lässt sich nicht stabil ausgleichen. Zuordnung, Optik und Sichtwinkel prüfen.";

using Vec6 = std::array<double, 6>;

// Per residual row: six camera derivatives (ω, τ), three point derivatives, the residual, in pixels.
struct SightLinearization {
  std::array<std::array<double, 10>, 2> rows{};
};

// Everything needed to show an adjustment and to take it back exactly.
struct Adjustment {
  std::vector<Pose> original_cameras;
  std::vector<Vec3> original_points;
  std::vector<double> costs;  // before, then after every accepted step; strictly decreasing
  std::vector<double> rms;
  std::vector<std::tuple<std::uint32_t, std::uint64_t, double, double>> before;  // number, n, rms, p95
  std::uint64_t attempts{};
  double unconstrained_shift{};
  std::optional<double> drift_limit;  // version 3 only
  std::uint8_t version{};
  bool stabilized{};
  friend bool operator==(const Adjustment&, const Adjustment&) = default;
};
constexpr auto json_record(const Adjustment*) {
  namespace json = grundlage::json;
  return json::fields("Adjustment",
                      json::field("version", &Adjustment::version),
                      json::field("original_cameras", &Adjustment::original_cameras),
                      json::field("original_points", &Adjustment::original_points),
                      json::field("attempts", &Adjustment::attempts),
                      json::field("stabilized", &Adjustment::stabilized),
                      json::field("unconstrained_shift", &Adjustment::unconstrained_shift),
                      json::field("drift_limit", &Adjustment::drift_limit, json::omit_if_none),
                      json::field("costs", &Adjustment::costs),
                      json::field("rms", &Adjustment::rms),
                      json::field("before", &Adjustment::before));
}

// R' = Rod(ω)·R, t' = Rod(ω)·t + τ.
CameraTransform apply_pose_update(const CameraTransform& t, const Vec6& update);
grundlage::Result<SightLinearization> linearize_sight(const CameraTransform& t, const Vec3& point,
                                                      const Vec2& focal, const Vec2& ray);
// Camera increments for cameras 1, 2, …; camera 1 keeps distance 1 by rescaling the scene.
grundlage::Result<Solution> apply_adjustment_step(const Solution& solution, const std::vector<Vec6>& cameras,
                                                  const std::vector<Vec3>& points);
// Recomputes step scales, sight errors, peaks and angles; fails on a point behind a camera, an error above
// 2.2 px or an angle below 0.5°.
grundlage::Result<void> refresh_solution(Solution& solution);
// Loss mode 1: pure Cauchy; any other: 15 % squared plus 85 % Cauchy, scale 0.9 px.
double adjustment_cost(const Solution& s, const Solution& reference, bool stabilized, std::uint8_t mode);
double sight_rms(const Solution& s);

struct AdjustedPath {
  Solution solution;
  Adjustment adjustment;
};
// Stabilised when drift_limit < |shift|. The solution must reconcile with the pairs.
grundlage::Result<AdjustedPath> adjust_bundle(const Solution& solution, const std::vector<InputPair>& pairs,
                                              const grundlage::CancelFlag& cancel, double shift,
                                              double drift_limit);
double estimate_drift_limit(const Solution& solution);
double measure_depth_shift(const Solution& adjusted, const Solution& unadjusted);
// The solution before the adjustment, after proving that the record belongs to this solution and pairs.
grundlage::Result<Solution> undo_adjustment(const Adjustment& adjustment, const Solution& solution,
                                            const std::vector<InputPair>& pairs);

}  // namespace duzurazoruz::raumlage
