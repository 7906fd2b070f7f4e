/*
 * Refines all camera poses and track points together by damped least squares on robust pixel
 * errors, and can verify and reverse such a refinement. adjust_bundle linearises the sights,
 * eliminates the points, solves a system over the cameras alone and then recovers the point steps.
 * apply_step_into applies a step and refresh_solution recomputes errors, angles and scales from
 * it. The cost functions read those stored errors, so a changed solution must be refreshed before
 * it is measured. The gauge holds throughout: camera 0 never moves and camera 1 stays at distance
 * 1.
 */
#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <Eigen/Dense>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "Duzurazoruz/src/raumlage/deviations.hpp"
#include "Duzurazoruz/src/raumlage/paar/paar.hpp"
#include "Duzurazoruz/src/raumlage/vec.hpp"
#include "Duzurazoruz/src/raumlage_abgleich/abgleich.hpp"

namespace duzurazoruz::raumlage {
namespace {

using grundlage::fail;
using Mat6 = Eigen::Matrix<double, 6, 6>;
using Mat63 = Eigen::Matrix<double, 6, 3>;
using Vec6e = Eigen::Matrix<double, 6, 1>;

// Block length of the parallel loops, and with it the longest run of tracks in for_blocks between
// two looks at the cancel flag.
constexpr std::size_t kCancelStride = 256;

// One track's blocks of an outer iteration. Its camera blocks are first, first + 1, … of the flat arrays of
// all tracks (CameraBlocks), in sight order: one run of memory per track instead of a heap block per vector.
struct TrackBlocks {
  // V is the point's 3×3 part of the normal equations and h its right-hand side, both undamped, so
  // every try of an outer iteration can start from them.
  Eigen::Matrix3d V = Eigen::Matrix3d::Zero();
  Eigen::Vector3d h = Eigen::Vector3d::Zero();
  std::size_t first = 0, count = 0;
  // per try
  Eigen::Matrix3d Vinv;
};

// Every track's sights by cameras ≥ 1, track after track.
struct CameraBlocks {
  // Camera index of each block, parallel to W and Y.
  std::vector<std::size_t> cam;
  // Coupling of one camera with one point: the weighted sum of camera row times point row over x
  // and y.
  std::vector<Mat63> W;
  std::vector<Mat63> Y;  // per try: W·V'⁻¹
};

// One sight's camera rows, its weight and residuals: its camera's blocks are summed from them per camera.
struct SightRows {
  // The x row and the y row; a, like r, is filled only for cameras ≥ 1, as camera 0 has no
  // unknowns.
  std::array<Vec6e, 2> a;
  std::array<double, 2> r;
  double ws;
};

// Mode 1 is the purely logarithmic loss; the other modes mix in 15 percent of the plain square, so
// that large errors keep some pull. For e = 0.9, mode 1 gives 0.81·ln 2 ≈ 0.561 and the mixture
// 0.1215 + 0.477 ≈ 0.599.
double loss(double e, std::uint8_t mode) {
  const double c = 0.81 * std::log1p(e * e / 0.81);
  return mode == 1 ? c : 0.15 * e * e + 0.85 * c;
}

// Runs body(first, last) over blocks of 256 indices in parallel; each block first tests the cancel flag.
template <class F>
bool for_blocks(std::size_t n, const grundlage::CancelFlag& cancel, F body) {
  std::atomic<bool> stop{false};
  // Rounds up, so the remainder gets its own block: 600 indices give 0–256, 256–512 and 512–600.
  const std::size_t blocks = (n + kCancelStride - 1) / kCancelStride;
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocks),
                    [&](const tbb::blocked_range<std::size_t>& r) {
                      for (std::size_t b = r.begin(); b != r.end(); ++b) {
                        // Once one block has seen the cancel, the others stop without testing the
                        // flag again. The body may then have run for only some of the indices, so
                        // on false its results must be dropped.
                        if (stop.load(std::memory_order_relaxed)) return;
                        if (!grundlage::check_cancelled(cancel)) {
                          stop = true;
                          return;
                        }
                        body(b * kCancelStride, std::min(n, (b + 1) * kCancelStride));
                      }
                    });
  return !stop.load();
}

}  // namespace

// u holds a rotation vector followed by a translation, both in camera axes. The rotation is
// applied from the left to R and t alike, which turns the world about the camera; linearize_into
// takes its derivatives for exactly this order.
CameraTransform apply_pose_update(const CameraTransform& t, const Vec6& u) {
  const Mat3 rod = rotation_from_vector({u[0], u[1], u[2]});
  return CameraTransform{vec::mul(rod, t.rotation),
                         vec::add(vec::mul(rod, t.translation), {u[3], u[4], u[5]})};
}

namespace {
// linearize_sight into L; false for a point behind the camera. Inlined into the adjustment's loop, where the
// rows stay in registers.
[[gnu::always_inline]] inline bool linearize_into(const CameraTransform& T, const Vec3& X, const Vec2& focal,
                                                  const Vec2& ray, SightLinearization& L) {
  const Mat3& R = T.rotation;
  const double xc = vec::dot(R[0], X) + T.translation[0];
  const double yc = vec::dot(R[1], X) + T.translation[1];
  const double zc = vec::dot(R[2], X) + T.translation[2];
  if (!(zc > 1e-8)) return false;
  // One division for all: each costs more than the rest of the sums together.
  const double iz = 1 / zc, u = xc * iz, v = yc * iz, fx = focal[0], fy = focal[1];
  const double fxz = fx * iz, fyz = fy * iz;
  auto& rx = L.rows[0];
  auto& ry = L.rows[1];
  // Derivatives of the projected pixel by rotation (0–2), translation (3–5) and point (6–8), then
  // the residual as observed minus predicted (9). For a point on the optical axis u and v are 0,
  // so x reacts only to rotation about y, by fx, and to translation along x, by fx/z.
  rx = {-u * v * fx, (1 + u * u) * fx, -v * fx, fxz, 0, -u * fxz, 0, 0, 0, fx * (ray[0] - u)};
  ry = {-(1 + v * v) * fy, u * v * fy, u * fy, 0, fyz, -v * fyz, 0, 0, 0, fy * (ray[1] - v)};
  for (int k = 0; k < 3; ++k) {
    // Chain rule through R: moving the world point along axis k shifts the camera coordinates by
    // column k of R.
    rx[6 + k] = fxz * (R[0][k] - u * R[2][k]);
    ry[6 + k] = fyz * (R[1][k] - v * R[2][k]);
  }
  return true;
}
}  // namespace

grundlage::Result<SightLinearization> linearize_sight(const CameraTransform& T, const Vec3& X,
                                                      const Vec2& focal, const Vec2& ray) {
  SightLinearization L;
  if (!linearize_into(T, X, focal, ray, L)) return fail(kAdjustmentText);
  return L;
}

namespace {
// apply_adjustment_step into out, whose vectors keep their room from one try to the next.
grundlage::Result<void> apply_step_into(const Solution& solution, const std::vector<Vec6>& cameras,
                                        const std::vector<Vec3>& points, Solution& out) {
  // Starts from the full solution, so frames, ties and sights carry over and only poses and points
  // change below.
  out = solution;
  double s = 1;
  // Camera 0 is left out to hold the gauge, so cameras[i − 1] belongs to pose i.
  for (std::size_t i = 1; i < out.poses.size() && i - 1 < cameras.size(); ++i) {
    const CameraTransform T = pose_transform(out.poses[i]);
    Vec6 d = cameras[i - 1];
    if (i == 1) {
      // Removes the part of the translation step along camera 1's translation, which has length 1.
      // What remains changes the distance between the first two cameras only to second order.
      const Vec3 tau{d[3], d[4], d[5]};
      const Vec3 p = vec::sub(tau, vec::scale(T.translation, vec::dot(T.translation, tau)));
      d[3] = p[0];
      d[4] = p[1];
      d[5] = p[2];
    }
    const CameraTransform Tn = apply_pose_update(T, d);
    if (i == 1) {
      // The remaining change of length is scaled away, for example m = 1.02 gives s ≈ 0.980. A
      // step outside 0.8 to 1.25 is refused as too large.
      const double m = vec::norm(Tn.translation);
      if (!(m >= 0.8 && m < 1.25)) return fail(kAdjustmentText);
      s = 1 / m;
    }
    out.poses[i].rotation = Tn.rotation;
    // Back from t to the centre −Rᵀ·t, scaled by s. Camera 1 comes first in the loop, so s is
    // known before any centre is written, and camera 0 at the origin needs no scaling.
    out.poses[i].center = vec::scale(vec::tmul(Tn.rotation, Tn.translation), -s);
  }
  // The points take the same factor as the centres; scaling only one of the two would change the
  // projections.
  for (std::size_t j = 0; j < out.points.size() && j < points.size(); ++j)
    out.points[j].xyz = vec::scale(vec::add(out.points[j].xyz, points[j]), s);
  return refresh_solution(out);
}
}  // namespace

grundlage::Result<Solution> apply_adjustment_step(const Solution& solution, const std::vector<Vec6>& cameras,
                                                  const std::vector<Vec3>& points) {
  Solution out;
  if (auto ok = apply_step_into(solution, cameras, points, out); !ok) return std::unexpected(ok.error());
  return out;
}

// Recomputes all values derived from poses and points: step scales, sight errors, and each track's
// peak and angle. A failure can leave s partly refreshed, so the callers here hand in a solution
// they can discard.
grundlage::Result<void> refresh_solution(Solution& s) {
  const std::vector<CameraTransform> T = pose_transforms(s.poses);
  for (std::size_t k = 0; k < s.steps.size(); ++k)
    s.steps[k].scale = vec::norm(vec::sub(camera_center(T.at(k)), camera_center(T.at(k + 1))));
  // Each track on its own, in parallel blocks: every failure gives the same message.
  std::atomic<bool> failed{false};
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, s.points.size(), kCancelStride),
                    [&](const tbb::blocked_range<std::size_t>& r) {
                      std::vector<Vec3> dirs;
                      for (std::size_t j = r.begin(); j != r.end(); ++j) {
                        // One failed track refuses the whole solution, so the rest need no work.
                        if (failed.load(std::memory_order_relaxed)) return;
                        Track& track = s.points[j];
                        track.peak = 0;
                        double smallest = 1;
                        dirs.clear();
                        for (Sight& sight : track.views) {
                          const CameraTransform& t = T.at(sight.camera);
                          const Vec2& f = s.poses[sight.camera].frame.focal;
                          const Vec3 q = vec::add(vec::mul(t.rotation, track.xyz), t.translation);
                          if (!(q[2] > 1e-8)) {
                            failed = true;
                            return;
                          }
                          // Errors of a few pixels: no overflow for std::hypot to guard against.
                          const double ex = (q[0] / q[2] - sight.image.ray[0]) * f[0];
                          const double ey = (q[1] / q[2] - sight.image.ray[1]) * f[1];
                          const double e = std::sqrt(ex * ex + ey * ey);
                          sight.error = e;
                          // Also catches a NaN error.
                          if (!(e <= 2.2)) {
                            failed = true;
                            return;
                          }
                          track.peak = std::max(track.peak, e);
                          const Vec3 d = ray_direction(t, sight.image.ray);
                          // Compares each direction with all earlier ones, not just its neighbour,
                          // because the widest angle may lie between any two sights.
                          for (const Vec3& o : dirs) {
                            const double c = vec::dot(d, o);
                            if (c < smallest) smallest = c;
                          }
                          dirs.push_back(d);
                        }
                        // Rounding can push the dot product of two unit vectors just past 1, where
                        // acos would give NaN.
                        track.angle = std::acos(std::clamp(smallest, -1.0, 1.0)) * vec::kDegrees;
                        // A track with a single sight keeps smallest = 1, hence angle 0, and is
                        // refused here too.
                        if (!(track.angle >= 0.5)) {
                          failed = true;
                          return;
                        }
                      }
                    });
  if (failed) return fail(kAdjustmentText);
  return {};
}

// Sum of the loss over all sights, plus, when stabilized, a penalty for depths that leave the
// reference. Points pair up by index, so both solutions need the same track order.
double adjustment_cost(const Solution& s, const Solution& ref, bool stabilized, std::uint8_t mode) {
  double prior = 0;
  if (stabilized)
    for (std::size_t j = 0; j < std::min(s.points.size(), ref.points.size()); ++j) {
      const double z0 = ref.points[j].xyz[2], z = s.points[j].xyz[2];
      if (z0 > 0.1) {
        // Relative change of depth, times 20: from z0 = 2 to z = 2.1 it is 0.05, so d = 1 and the
        // penalty grows by 1. Points with z0 up to 0.1 are exempt, as the division would overrate
        // them.
        const double d = 20 * (z - z0) / z0;
        prior += d * d;
      }
    }
  double l = 0;
  for (const Track& t : s.points)
    for (const Sight& v : t.views) l += loss(v.error, mode);
  return prior + l;
}

double sight_rms(const Solution& s) {
  double sum = 0;
  std::size_t n = 0;
  for (const Track& t : s.points)
    for (const Sight& v : t.views) {
      sum += v.error * v.error;
      ++n;
    }
  // Without sights the divisor is 1 and the result 0 instead of NaN.
  return std::sqrt(sum / static_cast<double>(n < 2 ? 1 : n));
}

// Runs up to 16 outer iterations, each with one linearisation and several damped tries, and at
// most 30 tries in all. The record returned beside the path keeps the original poses and points,
// which undo_adjustment needs. Cancelling, a point behind a camera or a failed factorisation gives
// an error and leaves the input as it was.
grundlage::Result<AdjustedPath> adjust_bundle(const Solution& input, const std::vector<InputPair>& pairs,
                                              const grundlage::CancelFlag& cancel, double shift,
                                              double drift_limit) {
  const auto cancelled = [] { return fail(grundlage::kCancelledText); };
  Adjustment adj;
  adj.version = 3;
  adj.original_cameras = input.poses;
  for (const Track& t : input.points) adj.original_points.push_back(t.xyz);
  // The input is its own reference here, so the depth penalty would be zero whether stabilized or
  // not.
  adj.costs = {adjustment_cost(input, input, false, 3)};
  adj.rms = {sight_rms(input)};
  for (const CameraResidual& r : summarize_camera_errors(input))
    adj.before.emplace_back(r.number, r.count, r.rms, r.p95);
  adj.attempts = 0;
  // The depth penalty is switched on only when the given shift, in either direction, exceeds the
  // limit.
  adj.stabilized = drift_limit < std::abs(shift);
  adj.unconstrained_shift = shift;
  adj.drift_limit = drift_limit;
  double lambda = 1e-4;
  Solution work = input;

  const std::size_t N = work.poses.size(), nc = N > 0 ? N - 1 : 0, M = work.points.size();
  // The caller reconciles first; a camera index past the poses would still be read out of bounds.
  for (const Track& t : work.points)
    for (const Sight& v : t.views)
      if (v.camera >= N) return fail(kMismatchText);
  // Sights of every camera in track order, as indices into parts (all sights, track after track), and the
  // same sights as (track, index into CameraBlocks) for the rows of S.
  std::vector<std::vector<std::size_t>> by_camera(N);
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> blocks_by_camera(N);
  std::vector<TrackBlocks> blocks(M);
  std::vector<std::size_t> first_sight(M);
  CameraBlocks cblocks;
  std::size_t sights = 0;
  // The layout depends only on which camera sees which track. No step changes that, so it is built
  // once for all iterations.
  for (std::size_t j = 0; j < M; ++j) {
    first_sight[j] = sights;
    blocks[j].first = cblocks.cam.size();
    for (std::size_t k = 0; k < work.points[j].views.size(); ++k) {
      const std::size_t c = work.points[j].views[k].camera;
      by_camera.at(c).push_back(sights++);
      // Sights of camera 0 count among the parts but get no block, because that camera has no
      // unknowns.
      if (c >= 1) {
        blocks_by_camera[c].push_back({j, cblocks.cam.size()});
        cblocks.cam.push_back(c);
      }
    }
    blocks[j].count = cblocks.cam.size() - blocks[j].first;
  }
  cblocks.W.resize(cblocks.cam.size());
  cblocks.Y.resize(cblocks.cam.size());
  std::vector<SightRows> parts(sights);
  std::vector<Mat6> U(N);
  std::vector<Vec6e> g(N);
  Solution candidate;  // each try's step

  bool finished = false;
  for (int outer = 1; outer <= 16 && !finished; ++outer) {
    if (!grundlage::check_cancelled(cancel)) return cancelled();
    const std::vector<CameraTransform> T = pose_transforms(work.poses);
    // Camera 1's translation of length 1, the direction that the gauge forbids.
    const Vec3 t1 = N > 1 ? T[1].translation : Vec3{0, 0, 0};
    std::atomic<bool> behind{false};
    const bool all = for_blocks(M, cancel, [&](std::size_t first, std::size_t last) {
      for (std::size_t j = first; j < last; ++j) {
        const Track& track = work.points[j];
        TrackBlocks& B = blocks[j];
        // Summed in locals, stored once: the blocks written below might alias B for the compiler, which
        // then took every sum through memory.
        Eigen::Matrix3d V = Eigen::Matrix3d::Zero();
        Eigen::Vector3d h = Eigen::Vector3d::Zero();
        std::size_t block = B.first;
        const double z0 = input.points[j].xyz[2];
        if (adj.stabilized && z0 > 0.1) {
          // Same penalty as in adjustment_cost, as a normal-equation term: the residual 20·(z −
          // z0)/z0 has derivative 20/z0 by z. The two must change together, or steps would aim at
          // a different cost from the one they are judged by.
          const double w = (20 / z0) * (20 / z0);
          V(2, 2) += w;
          h[2] += w * (z0 - track.xyz[2]);
        }
        for (std::size_t k = 0; k < track.views.size(); ++k) {
          const Sight& s = track.views[k];
          const std::size_t c = s.camera;
          SightLinearization L;
          if (!linearize_into(T[c], track.xyz, work.poses[c].frame.focal, s.image.ray, L)) {
            behind = true;
            return;
          }
          const double e = s.error / 0.9;
          // Derivative of the mixed loss divided by 2e, with 0.9² = 0.81 as its scale. It is 1 at
          // error 0, 0.575 at 0.9 pixels, and never falls below 0.15.
          const double ws = 0.15 + 0.85 / (1 + e * e);
          // The first row's terms are assigned, not added to zeros: a small block cleared just before it is
          // read stalls the loads that follow.
          Mat63& Wc = cblocks.W[block];
          SightRows& part = parts[first_sight[j] + k];
          part.ws = ws;
          bool first_row = true;
          for (auto row : L.rows) {
            // Takes the component along t1 out of the translation columns, matching the projection
            // in apply_step_into. The system then gains nothing from a move that would be removed
            // afterwards; the damping alone keeps that direction solvable.
            if (c == 1) {
              const double d = row[3] * t1[0] + row[4] * t1[1] + row[5] * t1[2];
              for (int q = 0; q < 3; ++q) row[3 + q] -= d * t1[q];
            }
            const Vec6e a(row.data());
            const Eigen::Vector3d p(row[6], row[7], row[8]);
            const double r = row[9];
            V += ws * p * p.transpose();
            h += ws * p * r;
            if (c >= 1) {
              // Stored instead of added to U, because several tracks see the same camera and run
              // in parallel here.
              part.a[first_row ? 0 : 1] = a;
              part.r[first_row ? 0 : 1] = r;
              if (first_row)
                Wc.noalias() = ws * a * p.transpose();
              else
                Wc.noalias() += ws * a * p.transpose();
            }
            first_row = false;
          }
          if (c >= 1) ++block;
        }
        B.V = V;
        B.h = h;
      }
    });
    // The cancel is tested first, since an interrupted loop leaves the blocks incomplete.
    if (!all) return cancelled();
    if (behind) return fail(kAdjustmentText);
    // Each camera sums its own sights in track order, so threads share no target and the
    // floating-point result does not depend on their timing.
    tbb::parallel_for(std::size_t{1}, N, [&](std::size_t c) {
      U[c].setZero();
      g[c].setZero();
      for (const std::size_t i : by_camera[c]) {
        const SightRows& part = parts[i];
        const double ws = part.ws;
        Mat6 Us = ws * part.a[0] * part.a[0].transpose();
        Us.noalias() += ws * part.a[1] * part.a[1].transpose();
        Vec6e gs = ws * part.a[0] * part.r[0];
        gs.noalias() += ws * part.a[1] * part.r[1];
        U[c] += Us;
        g[c] += gs;
      }
    });

    const double c_prev = adj.costs.back();
    int rejected = 0;
    // The tries share this linearisation and differ only in lambda, until one is accepted or six
    // have failed.
    for (;;) {
      if (adj.attempts >= 30) {
        finished = true;
        break;
      }
      if (!grundlage::check_cancelled(cancel)) return cancelled();
      ++adj.attempts;
      const auto n6 = static_cast<Eigen::Index>(6 * nc);
      Eigen::MatrixXd S = Eigen::MatrixXd::Zero(n6, n6);
      Eigen::VectorXd b(n6);
      for (std::size_t c = 1; c < N; ++c) {
        const auto o = static_cast<Eigen::Index>(6 * (c - 1));
        Mat6 Ud = U[c];
        // The damping grows with the diagonal but acts at least as if it were 1, which keeps the
        // block definite along camera 1's projected direction.
        for (int q = 0; q < 6; ++q) Ud(q, q) = U[c](q, q) + lambda * std::max(U[c](q, q), 1.0);
        S.block<6, 6>(o, o) = Ud;
        b.segment<6>(o) = g[c];
      }
      std::atomic<bool> singular{false};
      if (!for_blocks(M, cancel, [&](std::size_t first, std::size_t last) {
            for (std::size_t j = first; j < last; ++j) {
              TrackBlocks& B = blocks[j];
              Eigen::Matrix3d Vd = B.V;
              // The floor is lower than for cameras: with lambda = 1e-4 a zero diagonal still
              // gains 1e-9.
              for (int q = 0; q < 3; ++q) Vd(q, q) = B.V(q, q) + lambda * std::max(B.V(q, q), 1e-5);
              // V' = L·Lᵀ and V'⁻¹ = L⁻ᵀ·L⁻¹, both written out: the general factorisation and triangular
              // solve cost more than the sums. Not positive definite where a pivot is not above zero.
              Eigen::Matrix3d L = Eigen::Matrix3d::Zero();
              const double p0 = Vd(0, 0);
              if (!(p0 > 0)) {
                singular = true;
                return;
              }
              L(0, 0) = std::sqrt(p0);
              L(1, 0) = Vd(1, 0) / L(0, 0);
              L(2, 0) = Vd(2, 0) / L(0, 0);
              const double p1 = Vd(1, 1) - L(1, 0) * L(1, 0);
              if (!(p1 > 0)) {
                singular = true;
                return;
              }
              L(1, 1) = std::sqrt(p1);
              L(2, 1) = (Vd(2, 1) - L(2, 0) * L(1, 0)) / L(1, 1);
              const double p2 = Vd(2, 2) - L(2, 0) * L(2, 0) - L(2, 1) * L(2, 1);
              if (!(p2 > 0)) {
                singular = true;
                return;
              }
              L(2, 2) = std::sqrt(p2);
              // Inverse of a lower triangle by forward substitution. Li(1, 0) has to be ready
              // before Li(2, 0) uses it.
              Eigen::Matrix3d Li = Eigen::Matrix3d::Zero();
              Li(0, 0) = 1 / L(0, 0);
              Li(1, 1) = 1 / L(1, 1);
              Li(2, 2) = 1 / L(2, 2);
              Li(1, 0) = -L(1, 0) * Li(0, 0) * Li(1, 1);
              Li(2, 1) = -L(2, 1) * Li(1, 1) * Li(2, 2);
              Li(2, 0) = -(L(2, 0) * Li(0, 0) + L(2, 1) * Li(1, 0)) * Li(2, 2);
              B.Vinv.noalias() = Li.transpose() * Li;
              // Y serves every camera row that includes this track, so it is computed once per
              // block.
              for (std::size_t a = B.first; a < B.first + B.count; ++a) cblocks.Y[a] = cblocks.W[a] * B.Vinv;
            }
          }))
        return cancelled();
      // A singular body leaves its block early without marking a cancel, so for_blocks returns
      // true and this flag has to be tested on its own.
      if (singular) return fail(kAdjustmentText);
      // Each camera's block row sums its tracks in track order, so the parallel run equals the serial one.
      // Only the blocks left of the diagonal and the diagonal: the factorisation reads the lower triangle.
      // The row is summed in fixed-size tiles and stored once.
      tbb::parallel_for(std::size_t{1}, N, [&](std::size_t ca) {
        const auto oa = static_cast<Eigen::Index>(6 * (ca - 1));
        std::vector<Mat6> row(ca);
        // A tile counts only once its flag is set; cameras without a common track keep the zeros
        // already in S.
        std::vector<char> used(ca, 0);
        Vec6e rb = b.segment<6>(oa);
        row[ca - 1] = S.block<6, 6>(oa, oa);
        used[ca - 1] = 1;
        for (const auto& [j, a] : blocks_by_camera[ca]) {
          const TrackBlocks& B = blocks[j];
          const Mat63& Ya = cblocks.Y[a];
          for (std::size_t q = B.first; q < B.first + B.count; ++q) {
            const std::size_t cb = cblocks.cam[q];
            // This block belongs to the other camera's row.
            if (cb > ca) continue;
            if (!used[cb - 1]) {
              row[cb - 1].setZero();
              used[cb - 1] = 1;
            }
            row[cb - 1].noalias() -= Ya * cblocks.W[q].transpose();
          }
          rb.noalias() -= Ya * B.h;
        }
        for (std::size_t cb = 1; cb <= ca; ++cb)
          if (used[cb - 1]) S.block<6, 6>(oa, static_cast<Eigen::Index>(6 * (cb - 1))) = row[cb - 1];
        b.segment<6>(oa) = rb;
      });
      Eigen::LLT<Eigen::MatrixXd, Eigen::Lower> llt(S);
      if (llt.info() != Eigen::Success) return fail(kAdjustmentText);
      const Eigen::VectorXd dc = llt.solve(b);
      if (!dc.allFinite()) return fail(kAdjustmentText);
      std::vector<Vec6> cams(nc);
      for (std::size_t c = 0; c < nc; ++c)
        for (int q = 0; q < 6; ++q) cams[c][q] = dc[static_cast<Eigen::Index>(6 * c + q)];
      std::vector<Vec3> pts(M);
      // Back-substitution: with the camera steps known, each point step is V'⁻¹·(h − Σ Wᵀ·dc),
      // independent of all other points.
      tbb::parallel_for(tbb::blocked_range<std::size_t>(0, M, kCancelStride),
                        [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t j = range.begin(); j != range.end(); ++j) {
                            const TrackBlocks& B = blocks[j];
                            Eigen::Vector3d r = B.h;
                            for (std::size_t a = B.first; a < B.first + B.count; ++a)
                              r -= cblocks.W[a].transpose() *
                                   dc.segment<6>(static_cast<Eigen::Index>(6 * (cblocks.cam[a] - 1)));
                            const Eigen::Vector3d d = B.Vinv * r;
                            pts[j] = {d[0], d[1], d[2]};
                          }
                        });
      bool accepted = false;
      double c_new = 0, r_new = 0;
      // A step that breaks a limit of apply_step_into or refresh_solution counts as a rejected
      // try, not as an error, and the next one is shorter.
      if (apply_step_into(work, cams, pts, candidate)) {
        c_new = adjustment_cost(candidate, input, adj.stabilized, 3);
        r_new = sight_rms(candidate);
        // The cost must truly fall, and the plain rms may not exceed that of the input, even if
        // the robust cost would allow it.
        accepted = c_new + 1e-11 < c_prev && r_new <= adj.rms[0] + 1e-12;
      }
      if (accepted) {
        // Swapping keeps the old vectors' memory for the next try.
        std::swap(work, candidate);
        adj.costs.push_back(c_new);
        adj.rms.push_back(r_new);
        lambda = std::max(lambda / 4, 1e-10);
        // Done when the gain is tiny against the cost: at c_prev = 99 a gain below 1e-6 ends the
        // search.
        if (c_prev - c_new < 1e-8 * (c_prev + 1) || adj.attempts >= 30 || outer == 16) finished = true;
        break;
      }
      // Six rejections in a row end the search. Starting from 1e-4, the sixth try runs with
      // 1e-4·6⁵ ≈ 0.78.
      lambda = std::min(6 * lambda, 100'000.0);
      if (++rejected == 6) {
        finished = true;
        break;
      }
    }
  }
  if (!grundlage::check_cancelled(cancel)) return cancelled();
  // The adjusted path has to pass the same proof as any stored one before it is handed out.
  if (auto ok = reconcile_path_observations(work, pairs); !ok) return std::unexpected(ok.error());
  return AdjustedPath{std::move(work), std::move(adj)};
}

// Estimates which relative depth change the pixel errors alone could explain: rms error divided by
// the median parallax in pixels. An rms of 0.5 with a median of 50 gives 0.01; the result is held
// between 0.002 and 0.015.
double estimate_drift_limit(const Solution& s) {
  std::vector<double> values;
  for (const Track& t : s.points) {
    if (t.views.size() < 3) continue;
    for (std::size_t k = 0; k + 1 < t.views.size(); ++k) {
      const Pose& p = s.poses.at(t.views[k].camera);
      const Pose& q = s.poses.at(t.views[k + 1].camera);
      const Vec3 dp = vec::sub(t.xyz, p.center), dq = vec::sub(t.xyz, q.center);
      // |dp × dq|/(|dp|·|dq|) is the sine of the angle at the point between two neighbouring
      // cameras, and the mean of the four focal lengths turns it into pixels.
      const double v = vec::norm(vec::cross(dp, dq)) / (vec::norm(dp) * vec::norm(dq)) *
                       (p.frame.focal[0] + p.frame.focal[1] + q.frame.focal[0] + q.frame.focal[1]) / 4;
      if (std::isfinite(v) && v > 0) values.push_back(v);
    }
  }
  // Too few parallaxes for a dependable median, so a fixed limit takes its place.
  if (values.size() < 12) return 0.005;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // For an odd count both indices meet in the middle; for 4 values they are 2 and 1.
  const double median = (values[n / 2] + values[(n - 1) / 2]) / 2;
  return std::clamp(sight_rms(s) / median, 0.002, 0.015);
}

double measure_depth_shift(const Solution& adjusted, const Solution& unadjusted) {
  std::vector<double> v = relative_deviations(
      adjusted.points, unadjusted.points, 0, std::min(adjusted.points.size(), unadjusted.points.size()));
  // Fewer than 12 deviations count as no shift. Otherwise the result is the median, the upper one
  // for an even count, with its sign.
  if (v.size() < 12) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Returns the solution as it was before the adjustment, but only after the record has been proved
// against it: the restored state must reproduce the first cost and rms, the given solution the
// last ones.
grundlage::Result<Solution> undo_adjustment(const Adjustment& a, const Solution& solution,
                                            const std::vector<InputPair>& pairs) {
  const auto refuse = [] { return fail(kAdjustmentText); };
  if (auto ok = reconcile_path_observations(solution, pairs); !ok) return std::unexpected(ok.error());
  // Only version 3 carries a drift limit; it must be present there and absent in versions 1 and 2.
  if (a.version < 1 || a.version > 3 || !std::isfinite(a.unconstrained_shift) ||
      a.drift_limit.has_value() != (a.version == 3))
    return refuse();
  if (a.original_cameras.size() != solution.poses.size() ||
      a.original_points.size() != solution.points.size() || a.attempts > 32)
    return refuse();
  // The first cost belongs to the input and each accepted try adds one, so 5 attempts allow at
  // most 6 costs.
  if (a.costs.empty() || a.costs.size() > a.attempts + 1 || a.costs.size() != a.rms.size() ||
      a.before.size() != solution.poses.size())
    return refuse();
  for (std::size_t i = 0; i < a.costs.size(); ++i) {
    if (!std::isfinite(a.costs[i]) || !std::isfinite(a.rms[i]) || a.costs[i] < 0 || a.rms[i] < 0)
      return refuse();
    // adjust_bundle accepts only falling costs, so a record with a rise or a repeat cannot stem
    // from it.
    if (i > 0 && !(a.costs[i] < a.costs[i - 1])) return refuse();
    if (a.rms[i] > a.rms[0] + 1e-10) return refuse();
  }
  for (std::size_t i = 0; i < a.original_cameras.size(); ++i)
    if (a.original_cameras[i].frame != solution.poses[i].frame) return refuse();
  Solution copy = solution;
  copy.poses = a.original_cameras;
  for (std::size_t j = 0; j < copy.points.size() && j < a.original_points.size(); ++j)
    copy.points[j].xyz = a.original_points[j];
  // The copy still carries the errors and angles of the adjusted state. They must be renewed
  // before the reconciliation and the cost functions read them.
  if (auto ok = refresh_solution(copy); !ok) return std::unexpected(ok.error());
  if (auto ok = reconcile_path_observations(copy, pairs); !ok) return std::unexpected(ok.error());
  // Versions 1 and 2 used fixed limits. For version 3 the limit is estimated anew from the
  // restored state and must equal the stored one.
  const double t = a.version == 1 ? 0.01 : (a.version == 2 ? 0.005 : estimate_drift_limit(copy));
  if (a.drift_limit && (!std::isfinite(*a.drift_limit) || !(std::abs(*a.drift_limit - t) <= 1e-10)))
    return refuse();
  if (a.stabilized != (t < std::abs(a.unconstrained_shift))) return refuse();
  const std::pair<const Solution*, std::size_t> ends[2] = {{&copy, 0}, {&solution, a.costs.size() - 1}};
  for (const auto& [s, i] : ends) {
    if (!(std::abs(sight_rms(*s) - a.rms[i]) <= 1e-7)) return refuse();
    // The tolerance grows with the cost: 1e-6 near zero and about 1e-4 for a cost of 100. The
    // version doubles as the loss mode, so a record of version 1 is measured with the purely
    // logarithmic loss.
    if (!(std::abs(adjustment_cost(*s, copy, a.stabilized, a.version) - a.costs[i]) <=
          (a.costs[i] + 1) * 1e-6))
      return refuse();
  }
  // The per-camera figures recorded before the adjustment must come out again from the restored
  // state, in the same order.
  const std::vector<CameraResidual> now = summarize_camera_errors(copy);
  for (std::size_t i = 0; i < now.size(); ++i) {
    const auto& [number, count, rms, p95] = a.before[i];
    if (number != now[i].number || count != now[i].count || !std::isfinite(rms) || !std::isfinite(p95) ||
        !(std::abs(rms - now[i].rms) <= 1e-7) || !(std::abs(p95 - now[i].p95) <= 1e-7))
      return refuse();
  }
  return copy;
}

}  // namespace duzurazoruz::raumlage
