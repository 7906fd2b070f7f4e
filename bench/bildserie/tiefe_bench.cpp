// The depth map of one frame of the rendered box room with its partners, beside OpenCV's semi-global block
// matching on the rectified pair of the frame and its right neighbour.
#include <benchmark/benchmark.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include "bench/support/smoke.hpp"
#include "ortval-plan/src/daten/bildserie/dialog/raumtiefe/schritte.hpp"
#include "ortval-plan/src/daten/bildserie/oberflaeche/tiefe.hpp"
#include "ortval-plan/tests/daten/bildserie/media_support.hpp"

namespace {
namespace bs = ortval::bildserie;
using ortval::testing::kRoomLens;
using ortval::testing::room_camera;

constexpr int kViews = 6;

// Writing the photos, loading them and solving the camera path happen once; both arguments of
// BM_DepthMapOurs then work on the same const state.
const bs::SeriesState& solved_room() {
  static const bs::SeriesState state = [] {
    const std::string folder = ortval::testing::fresh_folder("bench-tiefe");
    const auto paths = ortval::testing::write_room_photos(folder, kViews, "png");
    auto s =
        bs::load_series_images(bs::video::collect_media_sources(paths).value(), 0, 0, false, nullptr).value();
    // The lens and profile have to be in place before compute_camera_path, which is given the
    // whole state. Its result goes back into the selection and so reaches compute_series_depth
    // with it.
    s.selection.lens = kRoomLens;
    s.selection.profile = "Testkamera";
    s.selection.depth = bs::compute_camera_path(s, nullptr).value();
    return s;
  }();
  return state;
}

void BM_DepthMapOurs(benchmark::State& state) {
  // Fetched before the loop, so solving the room is not timed.
  const auto& s = solved_room();
  std::uint64_t points = 0;
  for (auto _ : state) {
    auto work =
        bs::compute_series_depth(s, 2, static_cast<std::uint64_t>(state.range(0)), false, nullptr, nullptr);
    if (!work) return state.SkipWithError(work.error().text.c_str());
    // Kept from the last iteration for the counter, as work ends with the loop body.
    points = work->recipe.points;
  }
  state.counters["cells_with_depth"] = static_cast<double>(points);
}
BENCHMARK(BM_DepthMapOurs)
    ->Arg(ortval_bench::smoke() ? 8 : 2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The Mat made from a pointer merely refers to the samples of g, which go out of scope on return;
// clone gives the result its own pixels. The const_cast is needed because the constructor takes a
// non-const pointer, though the samples are just read.
cv::Mat view(int c) {
  const auto g = duzurazoruz::testing::render_room(room_camera(c), kRoomLens);
  return cv::Mat(static_cast<int>(g.height),
                 static_cast<int>(g.width),
                 CV_8UC1,
                 const_cast<std::uint8_t*>(g.samples->data()))
      .clone();
}

void BM_DepthMapStereoSgbm(benchmark::State& state) {
  const cv::Mat left = view(2), right = view(3);
  const auto& L = kRoomLens;
  const cv::Mat K = (cv::Mat_<double>(3, 3) << L.fx, 0, L.cx, 0, L.fy, L.cy, 0, 0, 1);
  // OpenCV expects the order k1, k2, p1, p2, k3; the closing 0 is k3.
  const cv::Mat D = (cv::Mat_<double>(1, 5) << L.k1, L.k2, L.p1, L.p2, 0);
  // Relative pose from camera 2 to camera 3: x3 = R3·R2ᵀ·(x2 − t2) + t3.
  const auto T2 = room_camera(2), T3 = room_camera(3);
  cv::Mat R2(3, 3, CV_64F), R3(3, 3, CV_64F), t2(3, 1, CV_64F), t3(3, 1, CV_64F);
  for (int i = 0; i < 3; ++i) {
    t2.at<double>(i) = T2.translation[i], t3.at<double>(i) = T3.translation[i];
    for (int j = 0; j < 3; ++j)
      R2.at<double>(i, j) = T2.rotation[i][j], R3.at<double>(i, j) = T3.rotation[i][j];
  }
  // With equal rotations R becomes the identity and t is simply t3 − t2. R has to be declared
  // first, since t uses it.
  const cv::Mat R = R3 * R2.t(), t = t3 - R * t2;
  cv::Mat R1r, R2r, P1, P2, Q;
  // Both views come from the same lens, hence K and D twice.
  cv::stereoRectify(K, D, K, D, left.size(), R, t, R1r, R2r, P1, P2, Q);
  cv::Mat m1x, m1y, m2x, m2y, l, r;
  // Rectification maps and remapping are done before the loop, so the time covers the block
  // matching alone.
  cv::initUndistortRectifyMap(K, D, R1r, P1, left.size(), CV_32FC1, m1x, m1y);
  cv::initUndistortRectifyMap(K, D, R2r, P2, left.size(), CV_32FC1, m2x, m2y);
  cv::remap(left, l, m1x, m1y, cv::INTER_LINEAR);
  cv::remap(right, r, m2x, m2y, cv::INTER_LINEAR);
  // Disparities 0 to 63 are searched with 5 × 5 blocks; OpenCV requires the count to be divisible
  // by 16 and the block size to be odd.
  auto sgbm = cv::StereoSGBM::create(0, 64, 5);
  cv::Mat disparity;
  for (auto _ : state) sgbm->compute(l, r, disparity);
  // The matcher returns 16-bit values in sixteenths of a pixel and marks pixels without a match as
  // −16, one step below the minimum of 0. Testing for > 0 leaves those out, and zero disparity as
  // well.
  state.counters["valid_share"] = static_cast<double>(cv::countNonZero(disparity > 0)) / disparity.total();
}
BENCHMARK(BM_DepthMapStereoSgbm)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
