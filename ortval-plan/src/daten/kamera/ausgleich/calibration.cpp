/*
 * Computes a camera's lens from five to 24 photos of one flat grid of marks and manages the
 * resulting profiles. calibrate_camera validates the photos, estimates a homography for each,
 * derives a starting lens and poses in closed form, and refines them together by damped least
 * squares. A fixed set of control marks stays out of all fitting steps, so that check_calibration
 * can measure the result on points that did not shape it. Profiles keep their photos and poses,
 * and validating a measured profile or a catalog holding one runs that check again. Failures
 * travel as Result errors with a message for the user.
 */
#include "ortval-plan/src/daten/kamera/ausgleich/calibration.hpp"

#include <Eigen/Cholesky>
#include <Eigen/Dense>
#include <Eigen/SVD>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "Duzurazoruz/src/optik/projection.hpp"
#include "Duzurazoruz/src/raumlage/paar/paar.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::kamera {
namespace {

using grundlage::fail;
using grundlage::Result;

constexpr const char* kDependentAxes =
    "Bildachsen nicht ausreichend unabhängig. Messfeld aus schrägen Blickrichtungen aufnehmen.";
constexpr const char* kMismatch = "Kameraprofil und Nachweis passen nicht zusammen.";
// Layout of the parameter vector: eight lens values first, then six per photo, three for rotation
// and three for translation.
constexpr int kIntrinsics = 8;
constexpr int kMaxIterations = 55;
constexpr int kAttempts = 9;

// Uppercase digits are refused, so one digest has one spelling and comparing strings is enough to
// find duplicate photos.
bool is_hex_digest(std::string_view d) {
  return d.size() == 64 && std::all_of(d.begin(), d.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

double longer_side(const Photo& photo) {
  return std::max(photo.size[0], photo.size[1]);
}

// Solves A x = b through the singular value decomposition and refuses systems whose columns are
// nearly dependent, since their solution would mostly be amplified noise.
Result<Eigen::VectorXd> solve_least_squares(const Eigen::MatrixXd& A, const Eigen::VectorXd& b) {
  const Eigen::JacobiSVD<Eigen::MatrixXd> svd(A, Eigen::ComputeThinU | Eigen::ComputeThinV);
  const Eigen::VectorXd& sigma = svd.singularValues();
  if (sigma.size() == 0) return fail(kDependentAxes);
  const double smax = sigma.maxCoeff(), smin = sigma.minCoeff();
  // The limit is relative to the largest singular value: with 2 as the largest, a smallest value
  // below 0.000002 fails.
  if (!std::isfinite(smax) || !std::isfinite(smin) || smax < 1e-9 || smin < 1e-6 * smax)
    return fail(kDependentAxes);
  if (svd.matrixU().size() == 0 || svd.matrixV().size() == 0)
    return fail("Kameraparameter nicht bestimmbar.");
  Eigen::VectorXd inverse(sigma.size());
  for (Eigen::Index k = 0; k < sigma.size(); ++k) inverse[k] = sigma[k] > 1e-9 * smax ? 1 / sigma[k] : 0.0;
  Eigen::VectorXd x = svd.matrixV() * inverse.asDiagonal() * svd.matrixU().transpose() * b;
  if (!x.allFinite()) return fail("Kameraparameter nicht bestimmbar.");
  return x;
}

// Takes the image size from the first photo, so `photos` must not be empty and all sizes must
// agree.
Lens lens_of(const std::vector<Photo>& photos, const std::vector<double>& p) {
  std::array<double, 8> q{};
  std::copy_n(p.begin(), 8, q.begin());
  return duzurazoruz::optik::lens_from_parameters(photos[0].size[0], photos[0].size[1], q);
}

// Photo 2 starts at 8 + 6*2 = 20 and fills entries 20 to 25.
Pose pose_of(const std::vector<double>& p, std::size_t k) {
  Pose pose{};
  std::copy_n(p.begin() + kIntrinsics + 6 * static_cast<std::ptrdiff_t>(k), 6, pose.begin());
  return pose;
}

// Two decimals, as the check's message shows them.
std::string two_decimals(double v) {
  return grundlage::text::decimal_comma(v, 2);
}

// Squared up to 2 px and linear beyond, with equal value and slope at the joint. A mark that is 10
// px off costs 36 instead of 100, so single bad marks pull less.
double huber(double l) {
  return l <= 2 ? l * l : 4 * (l - 1);
}

// `A` approximates the curvature of the cost and `g` points downhill; solving A d = g gives the
// parameter change.
struct Normal {
  Eigen::MatrixXd A;
  Eigen::VectorXd g;
};

// Linearises the projection around `p` by finite differences and sums the weighted normal
// equations over the fitting marks. Fails when a mark cannot be projected, either at `p` or at a
// shifted value.
Result<Normal> build_normal_equations(const std::vector<Photo>& photos, const std::vector<double>& p) {
  const auto n = static_cast<Eigen::Index>(p.size());
  Normal out{Eigen::MatrixXd::Zero(n, n), Eigen::VectorXd::Zero(n)};
  const Lens lens = lens_of(photos, p);
  std::vector<double> shifted = p;
  std::array<int, 14> index{};
  std::array<Pixel, 14> J{};
  for (std::size_t k = 0; k < photos.size(); ++k) {
    for (int j = 0; j < kIntrinsics; ++j) index[j] = j;
    // A mark depends on the lens and its own photo's pose alone, so 14 columns suffice and the
    // blocks between different photos stay zero.
    for (int j = 0; j < 6; ++j) index[kIntrinsics + j] = kIntrinsics + 6 * static_cast<int>(k) + j;
    const Pose pose = pose_of(p, k);
    for (int i = 0; i < grid_marks; ++i) {
      if (is_control_mark(i)) continue;
      const auto base = project_grid_mark(lens, pose, i);
      if (!base) return fail("Ein Messpunkt liegt hinter der Kamera.");
      const Pixel e{photos[k].centers[i][0] - (*base)[0], photos[k].centers[i][1] - (*base)[1]};
      // Square root of the weight that matches huber: 1 up to 2 px, and 0.5 at 8 px, which gives a
      // weight of 0.25.
      const double v = std::sqrt(2 / std::max(std::hypot(e[0], e[1]), 2.0));
      for (int a = 0; a < 14; ++a) {
        const int j = index[a];
        // The step grows with the parameter, and the added 1 keeps it above zero: 0 gives 1e-6 and
        // 3 gives 4e-6.
        const double d = (std::abs(p[j]) + 1) * 1e-6;
        shifted[j] = p[j] + d;
        const std::optional<Pixel> moved = j < kIntrinsics
                                               ? project_grid_mark(lens_of(photos, shifted), pose, i)
                                               : project_grid_mark(lens, pose_of(shifted, k), i);
        // Restored before anything else, so that the next derivative shifts a single parameter.
        shifted[j] = p[j];
        if (!moved) return fail("Instabile Ausgangslage des Messfelds.");
        // The weight is built into J, so the products below carry it squared.
        J[a] = {((*moved)[0] - (*base)[0]) * v / d, ((*moved)[1] - (*base)[1]) * v / d};
      }
      for (int a = 0; a < 14; ++a) {
        out.g[index[a]] += v * (e[0] * J[a][0] + e[1] * J[a][1]);
        // `index` ascends, so just the upper triangle is filled here; it is mirrored after the
        // loops.
        for (int b = a; b < 14; ++b) out.A(index[a], index[b]) += J[a][0] * J[b][0] + J[a][1] * J[b][1];
      }
    }
  }
  out.A.triangularView<Eigen::StrictlyLower>() = out.A.transpose();
  return out;
}

Eigen::Vector3d column(const Matrix3& H, int c) {
  return {H[0][c], H[1][c], H[2][c]};
}

}  // namespace

// The homography, the cost and the normal equations skip these 11 marks. Changing their number
// changes the 74 rows in estimate_grid_homography.
bool is_control_mark(int index) {
  static constexpr std::array<int, 11> control{1, 6, 10, 13, 19, 20, 25, 30, 36, 41, 46};
  return std::find(control.begin(), control.end(), index) != control.end();
}

// Marks count row by row, and the origin is the middle of the grid: index 10 is column 2 of row 1,
// at (-1.5, -1.5). The unit is one mark spacing, so translations are in spacings too and the
// spacing in millimetres never enters the fit.
std::array<double, 2> grid_mark_plane(int index) {
  return {index % grid_columns - 3.5, index / grid_columns - 2.5};
}

bool check_label_text(std::string_view text, std::size_t max_chars) {
  return grundlage::text::is_typed_name(text, max_chars);
}

// Checks that the marks form a plausible view of the grid, before later code indexes them or
// divides by the image size.
Result<void> validate_calibration_photo(const Photo& photo) {
  // The count is tested first because the loops below index every mark.
  if (photo.centers.size() != grid_marks || !check_label_text(photo.name, 255) ||
      photo.name.find_first_of("\\/") != std::string::npos || !is_hex_digest(photo.digest))
    return fail("Angaben zum Foto oder Messfeld fehlen.");
  const double w = photo.size[0], h = photo.size[1];
  // 8000 x 6000 is exactly 48,000,000 pixels and still passes.
  if (std::min(w, h) < 64 || std::max(w, h) > 16384 || w * h > 48'000'000) return fail("Bildgröße ungültig.");
  const auto& c = photo.centers;
  int first_sign = 0;
  for (int i = 0; i < grid_marks; ++i) {
    // A NaN coordinate fails these comparisons and is rejected as outside.
    const bool inside = c[i][0] >= 0 && c[i][0] < w && c[i][1] >= 0 && c[i][1] < h;
    bool apart = true;
    for (int j = 0; j < i && apart; ++j) apart = std::hypot(c[i][0] - c[j][0], c[i][1] - c[j][1]) >= 3;
    if (!inside || !apart)
      return fail("Messpunkte fehlen, liegen außerhalb des Bildes oder sind zu dicht beieinander.");
    // The last column and last row have no right or lower neighbour to span a cell with.
    if (i % grid_columns == grid_columns - 1 || i / grid_columns == grid_rows - 1) continue;
    // Cross product of the steps to the right and lower neighbours. Its sign must match that of
    // the first cell, which swapped marks break, and its size must reach 9, the area of a 3 x 3 px
    // cell. The literal 8 is the grid's row stride.
    const double cross =
        (c[i + 1][0] - c[i][0]) * (c[i + 8][1] - c[i][1]) - (c[i + 8][0] - c[i][0]) * (c[i + 1][1] - c[i][1]);
    const int sign = cross > 0 ? 1 : -1;
    if (first_sign == 0) first_sign = sign;
    if (std::abs(cross) < 9 || sign != first_sign)
      return fail("Das Raster ist gespiegelt oder enthält eine falsche Punktreihenfolge.");
  }
  return {};
}

// Finds the matrix that takes grid coordinates to image coordinates, with its last element fixed
// at 1. Multiplying out the perspective division makes each fitting mark two linear equations.
Result<Matrix3> estimate_grid_homography(const Photo& photo) {
  const double w = photo.size[0], h = photo.size[1], s = longer_side(photo);
  // 37 fitting marks give 74 equations for eight unknowns.
  Eigen::MatrixXd A = Eigen::MatrixXd::Zero(74, 8);
  Eigen::VectorXd b(74);
  int row = 0;
  for (int i = 0; i < grid_marks; ++i) {
    if (is_control_mark(i)) continue;
    const auto [X, Y] = grid_mark_plane(i);
    // Centring and dividing by the longer side keeps the columns of similar size. In a 4000 x 3000
    // image, (3000, 1500) becomes (0.25, 0). The caller has to undo exactly this scaling.
    const double x = (photo.centers[i][0] - w / 2) / s, y = (photo.centers[i][1] - h / 2) / s;
    A.row(row) << X, Y, 1, 0, 0, 0, -x * X, -x * Y;
    b[row++] = x;
    A.row(row) << 0, 0, 0, X, Y, 1, -y * X, -y * Y;
    b[row++] = y;
  }
  auto solved = solve_least_squares(A, b);
  if (!solved) return std::unexpected(solved.error());
  const Eigen::VectorXd& q = *solved;
  return Matrix3{{{q[0], q[1], q[2]}, {q[3], q[4], q[5]}, {q[6], q[7], 1.0}}};
}

// Rotates and shifts the mark into the camera frame, then projects it through the lens. An empty
// result from the projection is passed on and must be handled.
std::optional<Pixel> project_grid_mark(const Lens& lens, const Pose& pose, int index) {
  const auto R = duzurazoruz::raumlage::rotation_from_vector({pose[0], pose[1], pose[2]});
  const auto [X, Y] = grid_mark_plane(index);
  std::array<double, 3> point{};
  // The grid is flat with z = 0, so the third column of R drops out.
  for (int k = 0; k < 3; ++k) point[k] = R[k][0] * X + R[k][1] * Y + pose[3 + k];
  return duzurazoruz::optik::project_to_pixel(lens, point);
}

// Total cost over the fitting marks, the quantity the refinement lowers.
double calibration_cost(const std::vector<Photo>& photos, const std::vector<double>& p) {
  const Lens lens = lens_of(photos, p);
  double cost = 0;
  for (std::size_t k = 0; k < photos.size(); ++k) {
    const Pose pose = pose_of(p, k);
    for (int i = 0; i < grid_marks; ++i) {
      if (is_control_mark(i)) continue;
      const auto px = project_grid_mark(lens, pose, i);
      // An infinite cost makes the refinement turn down a step that leaves a mark without a
      // projection.
      if (!px) return std::numeric_limits<double>::infinity();
      cost += huber(std::hypot(photos[k].centers[i][0] - (*px)[0], photos[k].centers[i][1] - (*px)[1]));
    }
  }
  return cost;
}

// Runs the whole path from photos to a validated profile. `origin` must not be manual and the
// spacing must lie within 1..500, or the final validation refuses the profile after all the work.
// Photos must share one size, because they share one lens.
Result<Profile> calibrate_camera(std::string_view label, double spacing_mm, ProfileOrigin origin,
                                 const std::vector<Photo>& photos, const grundlage::CancelFlag& cancel) {
  const std::size_t n = photos.size();
  if (n < 5 || n > 24) return fail("Fünf bis 24 Aufnahmen desselben Messfelds wählen.");
  std::set<std::string> digests;
  for (const Photo& photo : photos) {
    if (auto ok = validate_calibration_photo(photo); !ok) return std::unexpected(ok.error());
    if (photo.size != photos[0].size)
      return fail(
          "Unterschiedliche Bildgrößen. Für jedes Objektiv und jede Auflösung ein eigenes Profil anlegen.");
    // A photo used twice would count double without adding a new viewing direction.
    if (!digests.insert(photo.digest).second) return fail("Dasselbe Foto wurde mehrfach gewählt.");
  }
  std::vector<Matrix3> homographies;
  for (const Photo& photo : photos) {
    auto H = estimate_grid_homography(photo);
    if (!H) return std::unexpected(H.error());
    homographies.push_back(*H);
  }

  // Closed form with zero skew: the image of the absolute conic from all homographies.
  const double w = photos[0].size[0], h = photos[0].size[1], s = longer_side(photos[0]);
  // Two equations per photo for four unknowns, so the minimum of five photos gives ten.
  Eigen::MatrixXd V(2 * static_cast<Eigen::Index>(n), 4);
  Eigen::VectorXd r(2 * static_cast<Eigen::Index>(n));
  for (std::size_t k = 0; k < n; ++k) {
    const Eigen::Vector3d a = column(homographies[k], 0), b = column(homographies[k], 1);
    // Dividing by this norm lets photos weigh alike whatever the scale of their homography; the
    // floor prevents division by zero.
    const double q = std::max(a.squaredNorm() + b.squaredNorm(), 1e-12);
    const auto row = static_cast<Eigen::Index>(2 * k);
    // The first two columns of a homography are images of perpendicular grid axes, which gives
    // this equation.
    V.row(row) << a[0] * b[0], a[1] * b[1], a[0] * b[2] + a[2] * b[0], a[1] * b[2] + a[2] * b[1];
    r[row] = -a[2] * b[2];
    // The same two axes have equal length, which gives the second equation.
    V.row(row + 1) << a[0] * a[0] - b[0] * b[0], a[1] * a[1] - b[1] * b[1], 2 * (a[0] * a[2] - b[0] * b[2]),
        2 * (a[1] * a[2] - b[1] * b[2]);
    r[row + 1] = b[2] * b[2] - a[2] * a[2];
    V.row(row) /= q;
    V.row(row + 1) /= q;
    r[row] /= q;
    r[row + 1] /= q;
  }
  auto B = solve_least_squares(V, r);
  if (!B) return std::unexpected(B.error());
  const double B11 = (*B)[0], B22 = (*B)[1], B13 = (*B)[2], B23 = (*B)[3];
  // Reads centre and focal lengths off the conic, whose last element was fixed at 1; lambda0 is
  // the scale this leaves open.
  const double cxn = -B13 / B11, cyn = -B23 / B22;
  const double lambda0 = 1 - B11 * cxn * cxn - B22 * cyn * cyn;
  // Unsuitable views can make the ratio negative; the square root is then NaN and the finite test
  // below stops the run.
  const double fx = std::sqrt(lambda0 / B11) * s, fy = std::sqrt(lambda0 / B22) * s;
  const double cx = cxn * s + w / 2, cy = cyn * s + h / 2;
  Lens first{photos[0].size, fx, fy, cx, cy, 0, 0, 0, 0};
  const bool finite = std::isfinite(fx) && std::isfinite(fy) && std::isfinite(cx) && std::isfinite(cy);
  if (!finite || !duzurazoruz::optik::check_image_size(first))
    return fail("Blickrichtungen oder Abdeckung des Messfelds reichen für eine gemeinsame Kamera nicht aus.");

  // The four distortion values start at 0 and are left to the refinement. Focal lengths and centre
  // are stored relative to the longer side.
  std::vector<double> p(kIntrinsics + 6 * n, 0.0);
  p[0] = fx / s;
  p[1] = fy / s;
  p[2] = cx / s;
  p[3] = cy / s;
  Eigen::Matrix3d Kinv;
  // Takes the centred, scaled coordinates of the homographies straight to viewing rays, so the w /
  // 2 and s used there are undone in this matrix.
  Kinv << s / fx, 0, (w / 2 - cx) / fx, 0, s / fy, (h / 2 - cy) / fy, 0, 0, 1;
  for (std::size_t k = 0; k < n; ++k) {
    const Eigen::Vector3d r1p = Kinv * column(homographies[k], 0);
    const double rho = r1p.norm();
    if (rho <= 1e-8) return fail("Erste Achse nicht bestimmbar.");
    const Eigen::Vector3d r1 = r1p / rho;
    const Eigen::Vector3d r2p = Kinv * column(homographies[k], 1);
    // Noise leaves the two axes not quite perpendicular. The first is kept, the cross product
    // gives the normal, and crossing back gives a second axis exactly at right angles, so R is a
    // proper rotation.
    const Eigen::Vector3d nu = r1.cross(r2p);
    if (nu.norm() <= 1e-8) return fail("Zweite Achse nicht unabhängig.");
    const Eigen::Vector3d r3 = nu / nu.norm();
    const Eigen::Vector3d r2 = r3.cross(r1);
    Eigen::Matrix3d R;
    R.col(0) = r1;
    R.col(1) = r2;
    R.col(2) = r3;
    // Turns the matrix into a rotation vector: the antisymmetric part gives the axis, the trace
    // the angle.
    const Eigen::Vector3d axis(R(2, 1) - R(1, 2), R(0, 2) - R(2, 0), R(1, 0) - R(0, 1));
    Eigen::Vector3d rvec = Eigen::Vector3d::Zero();
    // Below a length of 2^-52 the axis has no usable direction, and the vector stays zero.
    if (axis.squaredNorm() > std::ldexp(1.0, -104)) {
      // Rounding can push the cosine slightly past 1, where acos would return NaN.
      const double angle = std::acos(std::clamp((R.trace() - 1) / 2, -1.0, 1.0));
      rvec = axis.normalized() * angle;
    }
    // Both axes should have the same length, so their mean serves as the scale. The depth of the
    // grid centre then starts at 1 / mu, which is positive and so in front of the camera.
    const double mu = (r2p.norm() + rho) / 2;
    const Eigen::Vector3d t = Kinv * column(homographies[k], 2) / mu;
    for (int j = 0; j < 3; ++j) {
      p[kIntrinsics + 6 * k + j] = rvec[j];
      p[kIntrinsics + 6 * k + 3 + j] = t[j];
    }
  }

  double cost = calibration_cost(photos, p);
  if (!std::isfinite(cost)) return fail("Ungültige Bildprojektion.");
  double damping = 0.001;
  for (int iterations = 0;;) {
    // Read once per iteration, so a cancel takes effect after the current step search. Without a
    // flag the run cannot be cancelled.
    if (cancel && cancel->cancelled.load(std::memory_order_acquire)) return fail("Berechnung abgebrochen.");
    auto normal = build_normal_equations(photos, p);
    if (!normal) return std::unexpected(normal.error());
    ++iterations;
    bool stepped = false, done = false;
    // Looks for a step that lowers the cost, with stronger damping after each failure: two
    // rejected steps take 0.001 to 0.064. Nine failures end the refinement with the best
    // parameters so far, not with an error.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      Eigen::MatrixXd A = normal->A;
      // Damping scales with each diagonal element; the floor lets a parameter without influence
      // still get a positive entry.
      for (Eigen::Index j = 0; j < A.rows(); ++j) A(j, j) += damping * std::max(normal->A(j, j), 1e-8);
      const Eigen::LLT<Eigen::MatrixXd> llt(A);
      if (llt.info() != Eigen::Success) {
        damping *= 10;
        continue;
      }
      const Eigen::VectorXd delta = llt.solve(normal->g);
      std::vector<double> next = p;
      for (std::size_t j = 0; j < p.size(); ++j) next[j] += delta[static_cast<Eigen::Index>(j)];
      const double next_cost = calibration_cost(photos, next);
      // An infinite or NaN cost fails this comparison, so `p` holds a valid solution throughout.
      if (cost > next_cost) {
        p = std::move(next);
        // Relative for large costs; below a cost of 1 it is the plain decrease, which avoids
        // dividing by nearly nothing.
        const double rel = (cost - next_cost) / std::max(cost, 1.0);
        done = rel < 1e-11 || iterations == kMaxIterations;
        // Less damping after a success moves towards full Gauss-Newton steps.
        damping = std::max(damping / 3, 1e-11);
        cost = next_cost;
        stepped = true;
        break;
      }
      damping *= 8;
    }
    if (!stepped || done) break;
  }

  const Lens lens = lens_of(photos, p);
  if (auto ok = duzurazoruz::optik::check_image_size(lens); !ok) return std::unexpected(ok.error());
  std::vector<Sample> samples;
  for (std::size_t k = 0; k < n; ++k) samples.push_back({photos[k], pose_of(p, k)});
  // Minimising alone proves little, so a poor fit or too uniform views still fail here.
  if (auto checked = check_calibration(lens, samples); !checked) return std::unexpected(checked.error());
  Profile profile{
      std::string(grundlage::text::trim_white_space(label)), lens, origin, spacing_mm, std::move(samples)};
  if (auto ok = validate_camera_profile(profile); !ok) return std::unexpected(ok.error());
  return profile;
}

// Judges lens and poses by spread of viewing directions, image coverage and remaining error. The
// RMS comes from the fitting marks, the 95th percentile and maximum from the control marks.
Result<CalibrationCheck> check_calibration(const Lens& lens, const std::vector<Sample>& samples) {
  if (samples.size() < 5 || samples.size() > 24)
    return fail("Fünf bis 24 Aufnahmen aus unterschiedlichen Perspektiven verwenden.");
  std::set<std::string> digests;
  std::vector<std::array<double, 2>> normals;
  std::vector<double> control;
  double sum = 0;
  std::size_t fit = 0;
  double lo_x = std::numeric_limits<double>::infinity(), hi_x = -lo_x, lo_y = lo_x, hi_y = -lo_x;
  for (const Sample& sample : samples) {
    if (auto ok = validate_calibration_photo(sample.photo); !ok) return std::unexpected(ok.error());
    const bool pose_ok = std::all_of(sample.pose.begin(), sample.pose.end(), [](double v) {
      return std::isfinite(v) && std::abs(v) <= 100000;
    });
    if (sample.photo.size != lens.size || !digests.insert(sample.photo.digest).second || !pose_ok)
      return fail("Aufnahme, Bildformat oder Kamerapose ist ungültig.");
    const auto R =
        duzurazoruz::raumlage::rotation_from_vector({sample.pose[0], sample.pose[1], sample.pose[2]});
    // The x and y parts of the grid's normal in the camera frame say how far and which way it was
    // tilted.
    normals.push_back({R[0][2], R[1][2]});
    for (int i = 0; i < grid_marks; ++i) {
      const auto px = project_grid_mark(lens, sample.pose, i);
      if (!px) return fail("Das Messfeld liegt hinter der Kamera.");
      const auto& c = sample.photo.centers[i];
      const double d = std::hypot(c[0] - (*px)[0], c[1] - (*px)[1]);
      if (!std::isfinite(d)) return fail("Die Projektion enthält ungültige Zahlen.");
      // Control marks leave the loop here, so they count neither towards the RMS nor towards the
      // coverage.
      if (is_control_mark(i)) {
        control.push_back(d);
        continue;
      }
      sum += d * d;
      ++fit;
      lo_x = std::min(lo_x, c[0]);
      hi_x = std::max(hi_x, c[0]);
      lo_y = std::min(lo_y, c[1]);
      hi_y = std::max(hi_y, c[1]);
    }
  }
  const double m = static_cast<double>(normals.size());
  double mx = 0, my = 0;
  for (const auto& nrm : normals) {
    mx += nrm[0] / m;
    my += nrm[1] / m;
  }
  double sxx = 0, syy = 0, sxy = 0;
  for (const auto& nrm : normals) {
    sxx += (nrm[0] - mx) * (nrm[0] - mx);
    syy += (nrm[1] - my) * (nrm[1] - my);
    sxy += (nrm[0] - mx) * (nrm[1] - my);
  }
  // Smaller eigenvalue of the covariance of the tilts, the spread in the weakest direction. It is
  // 0 when the grid was tilted along a single line. Uncorrelated spreads of 0.05 both ways give
  // 0.0025 and fail; 0.06 gives 0.0036 and passes.
  const double smaller = (sxx + syy - std::sqrt(4 * sxy * sxy + (sxx - syy) * (sxx - syy))) / (2 * m);
  if (!(smaller >= 0.003))
    return fail("Das Feld in zwei Richtungen kippen. Gleichartige Ansichten reichen nicht aus.");
  // The fitting marks of all photos together must span 39 percent of each side, 1560 px of a 4000
  // px width.
  if (!((hi_x - lo_x) / lens.size[0] >= 0.39) || !((hi_y - lo_y) / lens.size[1] >= 0.39))
    return fail("Die Bildränder fehlen. Das Messfeld auch in den Ecken aufnehmen.");
  std::sort(control.begin(), control.end());
  const auto E = control.size();
  // Five photos give 55 control marks: 0.95 * 55 = 52.25, rounded up to 53, so index 52, the third
  // largest error.
  const auto p95_index = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(E))) - 1;
  CalibrationCheck out{std::sqrt(sum / static_cast<double>(fit)), control[p95_index], control.back(), fit, E};
  if (out.rms_px > 1.5 || out.p95_px > 2 || out.max_px > 4)
    return fail("Die Bildprüfung weicht zu stark ab. Anpassung " + two_decimals(out.rms_px) +
                " px, Kontrolle p95 " + two_decimals(out.p95_px) + " px, Maximum " +
                two_decimals(out.max_px) + " px. Punktzuordnung prüfen.");
  return out;
}

// A measured profile has to be borne out by its stored photos each time it is validated; a manual
// one must carry neither spacing nor photos.
Result<void> validate_camera_profile(const Profile& profile) {
  if (!check_label_text(profile.label, 80)) return fail("Dem Kameraprofil eine Bezeichnung geben.");
  if (auto ok = duzurazoruz::optik::check_image_size(profile.lens); !ok) return ok;
  if (profile.origin == ProfileOrigin::manual) {
    if (profile.spacing_mm || !profile.samples.empty()) return fail(kMismatch);
    return {};
  }
  // Written as a negated range so that NaN fails too.
  if (!profile.spacing_mm || !(*profile.spacing_mm >= 1 && *profile.spacing_mm <= 500))
    return fail(kMismatch);
  if (auto checked = check_calibration(profile.lens, profile.samples); !checked)
    return std::unexpected(checked.error());
  return {};
}

// Letter case does not count, so "Tele" finds "tele".
std::optional<std::size_t> find_profile_by_label(const Catalog& catalog, std::string_view label) {
  const std::string wanted = grundlage::text::full_lower(label);
  for (std::size_t k = 0; k < catalog.items.size(); ++k)
    if (grundlage::text::full_lower(catalog.items[k].label) == wanted) return k;
  return std::nullopt;
}

// A profile whose label exists is replaced in its place, otherwise added at the end; either way it
// becomes active. Work happens on a copy, so a failure leaves the caller's catalog unchanged. In a
// full catalog, replacing still works while adding fails.
Result<Catalog> upsert_camera_profile(const Catalog& catalog, const Profile& profile) {
  Catalog copy = catalog;
  if (const auto k = find_profile_by_label(copy, profile.label)) {
    copy.items[*k] = profile;
    copy.active = *k;
  } else {
    copy.items.push_back(profile);
    copy.active = copy.items.size() - 1;
  }
  if (auto ok = validate_camera_catalog(copy); !ok) return std::unexpected(ok.error());
  return copy;
}

// Folds labels like find_profile_by_label, so a label leads to one profile at most.
Result<void> validate_camera_catalog(const Catalog& catalog) {
  // An empty catalog is valid only with active at 0; another value fails the range test below.
  if (catalog.items.empty() && catalog.active == 0) return {};
  if (catalog.items.size() > max_profiles || catalog.active >= catalog.items.size())
    return fail("Höchstens 16 Kameraprofile pro Projekt. Aktives Profil prüfen.");
  std::set<std::string> seen;
  for (const Profile& profile : catalog.items) {
    if (!seen.insert(grundlage::text::full_lower(profile.label)).second)
      return fail("Eindeutige Namen für die Kameraprofile wählen.");
    if (auto ok = validate_camera_profile(profile); !ok) return ok;
  }
  return {};
}

}  // namespace ortval::kamera
