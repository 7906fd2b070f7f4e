// The calibration of a camera from 24 photos of the test field (the most one profile takes), noise of
// 0.2 px on every mark, beside OpenCV's calibrateCamera on the same fit marks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "ortval-plan/src/daten/kamera/ausgleich/calibration.hpp"

#include <opencv2/calib3d.hpp>

namespace {
using namespace ortval::kamera;

// The size 1600 × 1200 is repeated as the bounds in photos() and in the call to calibrateCamera;
// the three have to change together.
const Lens truth{{1600, 1200}, 1400, 1395, 805, 598, -0.12, 0.05, 0.001, -0.0008};

std::vector<Photo> photos(std::size_t n) {
  // With a fixed seed every call draws the same poses and noise, so both benchmarks calibrate from
  // identical photos.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> tilt(-0.45, 0.45), shift(-1.4, 1.4), depth(9.5, 12.5);
  std::normal_distribution<double> noise(0, 0.2);
  std::vector<Photo> out;
  // Poses that put a mark outside the picture are discarded, and drawing goes on until n have
  // passed.
  while (out.size() < n) {
    // Braces fix the evaluation from left to right, which keeps the order of the random draws
    // defined.
    const Pose pose{tilt(rng), tilt(rng), 0.1 * tilt(rng), shift(rng), shift(rng), depth(rng)};
    Photo p{"feld.jpg", std::string(60, '0') + "abcd", truth.size, {}};
    // Two characters make each digest distinct: photo 13 gets 'b' here and 'c' in the place
    // before. The letters stay within a to f for up to 36 photos.
    p.digest[59] = static_cast<char>('a' + out.size() % 6);
    p.digest[58] = static_cast<char>('a' + out.size() / 6);
    bool inside = true;
    for (int i = 0; i < grid_marks && inside; ++i) {
      const auto px = project_grid_mark(truth, pose, i);
      inside = px && (*px)[0] > 0 && (*px)[0] < 1600 && (*px)[1] > 0 && (*px)[1] < 1200;
      if (inside) p.centers.push_back({(*px)[0] + noise(rng), (*px)[1] + noise(rng)});
    }
    // A photo kept here has a centre for every mark, so centers[i] belongs to mark i, which the
    // OpenCV benchmark relies on.
    if (inside) out.push_back(std::move(p));
  }
  return out;
}

void BM_calibrate_camera(benchmark::State& state) {
  const auto set = photos(24);
  for (auto _ : state) {
    auto profile = calibrate_camera("Kamera", 25, Provenance::measured, set, {});
    if (!profile) state.SkipWithError(profile.error().text.c_str());
    benchmark::DoNotOptimize(profile);
  }
}
BENCHMARK(BM_calibrate_camera)->Unit(benchmark::kMillisecond);

void BM_opencv_calibrateCamera(benchmark::State& state) {
  const auto set = photos(24);
  std::vector<std::vector<cv::Point3f>> objects;
  std::vector<std::vector<cv::Point2f>> images;
  for (const Photo& p : set) {
    objects.emplace_back();
    images.emplace_back();
    for (int i = 0; i < grid_marks; ++i) {
      // Control marks are skipped for both lists at once, so object and image points stay paired.
      if (is_control_mark(i)) continue;
      const auto plane = grid_mark_plane(i);
      // The marks lie in the plane z = 0, which lets calibrateCamera find its own starting values.
      objects.back().emplace_back(static_cast<float>(plane[0]), static_cast<float>(plane[1]), 0.f);
      images.back().emplace_back(static_cast<float>(p.centers[i][0]), static_cast<float>(p.centers[i][1]));
    }
  }
  for (auto _ : state) {
    cv::Mat K, dist;
    std::vector<cv::Mat> rvecs, tvecs;
    // Holding k3 at its starting value of 0 leaves two radial and two tangential terms to solve
    // for.
    const double rms =
        cv::calibrateCamera(objects, images, cv::Size(1600, 1200), K, dist, rvecs, tvecs, cv::CALIB_FIX_K3);
    benchmark::DoNotOptimize(rms);
  }
}
BENCHMARK(BM_opencv_calibrateCamera)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
