// Corner detection on a 4,194,304-pixel image and matching two 1,200-corner images, beside OpenCV's FAST
// and ORB detection and its brute-force Hamming matcher on the same images. ORTVAL_BENCH_SMOKE=1 takes
// smaller images.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "Duzurazoruz/src/bildfolge/zuordnung/matching.hpp"
#include "bench/support/smoke.hpp"
#if ORTVAL_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#endif

namespace {
using namespace duzurazoruz::bildfolge;

// Blocks of 3 px with random grey values: corners everywhere, distinct descriptors.
GrayImage blocks(std::uint64_t w, std::uint64_t h, int dx, int dy) {
  std::mt19937_64 rng(3);
  const std::uint64_t cw = w / 3 + 4;
  std::vector<std::uint8_t> cells(cw * (h / 3 + 4));
  for (auto& c : cells) c = static_cast<std::uint8_t>(rng() % 256);
  std::vector<std::uint8_t> px(w * h);
  for (std::uint64_t y = 0; y < h; ++y)
    for (std::uint64_t x = 0; x < w; ++x) px[y * w + x] = cells[((y + 9 - dy) / 3) * cw + (x + 9 - dx) / 3];
  return make_grey_image(w, h, std::move(px)).value();
}

const GrayImage& large() {
  static const GrayImage g = ortval_bench::smoke() ? blocks(512, 512, 0, 0) : blocks(2048, 2048, 0, 0);
  return g;
}

void BM_DetectCorners(benchmark::State& state) {
  const auto cancel = grundlage::new_cancel_flag();
  std::uint64_t n = 0;
  for (auto _ : state) {
    auto r = detect_corners(large(), cancel);
    n = r->count;
    benchmark::DoNotOptimize(r);
  }
  state.counters["pixels"] = static_cast<double>(large().width * large().height);
  state.counters["corners"] = static_cast<double>(n);
}
BENCHMARK(BM_DetectCorners)->Unit(benchmark::kMillisecond)->UseRealTime();

struct MatchInput {
  CornerSet a, b;
};
const MatchInput& match_input() {
  static const MatchInput m = [] {
    const auto cancel = grundlage::new_cancel_flag();
    const std::uint64_t w = ortval_bench::smoke() ? 512 : 1024, h = ortval_bench::smoke() ? 384 : 768;
    return MatchInput{detect_corners(blocks(w, h, 0, 0), cancel).value(),
                      detect_corners(blocks(w, h, 7, 3), cancel).value()};
  }();
  return m;
}

void BM_MatchFeatures(benchmark::State& state) {
  const auto& m = match_input();
  const auto cancel = grundlage::new_cancel_flag();
  std::size_t inliers = 0;
  for (auto _ : state) {
    auto p = match_features(m.a, m.b, cancel);
    inliers = p->inliers.size();
    benchmark::DoNotOptimize(p);
  }
  state.counters["corners_a"] = static_cast<double>(m.a.count);
  state.counters["corners_b"] = static_cast<double>(m.b.count);
  state.counters["inliers"] = static_cast<double>(inliers);
}
BENCHMARK(BM_MatchFeatures)->Unit(benchmark::kMillisecond)->UseRealTime();

#if ORTVAL_HAVE_OPENCV
cv::Mat as_mat(const GrayImage& g) {
  return cv::Mat(static_cast<int>(g.height),
                 static_cast<int>(g.width),
                 CV_8UC1,
                 const_cast<std::uint8_t*>(g.samples->data()));
}

void BM_DetectCorners_OpenCvFast(benchmark::State& state) {
  const cv::Mat img = as_mat(large());
  auto fast = cv::FastFeatureDetector::create();
  std::vector<cv::KeyPoint> kp;
  for (auto _ : state) {
    kp.clear();
    fast->detect(img, kp);
    benchmark::DoNotOptimize(kp);
  }
  state.counters["corners"] = static_cast<double>(kp.size());
}
BENCHMARK(BM_DetectCorners_OpenCvFast)->Unit(benchmark::kMillisecond)->UseRealTime();

// ORB with 1,200 features: detection, orientation and descriptors, as our detector gives them.
void BM_DetectCorners_OpenCvOrb(benchmark::State& state) {
  const cv::Mat img = as_mat(large());
  auto orb = cv::ORB::create(1200);
  std::vector<cv::KeyPoint> kp;
  cv::Mat desc;
  for (auto _ : state) {
    kp.clear();
    orb->detectAndCompute(img, cv::noArray(), kp, desc);
    benchmark::DoNotOptimize(desc);
  }
  state.counters["corners"] = static_cast<double>(kp.size());
}
BENCHMARK(BM_DetectCorners_OpenCvOrb)->Unit(benchmark::kMillisecond)->UseRealTime();

// Mutual brute-force Hamming matching of our own descriptors, the exhaustive step of our matcher. The peer
// as its users set it up: BFMatcher with NORM_HAMMING and crossCheck, on OpenCV's own threads, one 256-bit
// descriptor per corner. Ours does more in its figure: two descriptors per corner (upright and steered)
// both ways, the refinement and correlation of every mutual match, the neighbour agreement and the choice
// of the two-view model.
void BM_MatchFeatures_OpenCvBruteForce(benchmark::State& state) {
  const auto& m = match_input();
  const auto to_mat = [](const CornerSet& s) {
    cv::Mat d(static_cast<int>(s.corners.size()), 32, CV_8UC1);
    for (std::size_t i = 0; i < s.corners.size(); ++i)
      std::memcpy(d.ptr(static_cast<int>(i)), s.corners[i].upright.data(), 32);
    return d;
  };
  const cv::Mat da = to_mat(m.a), db = to_mat(m.b);
  cv::BFMatcher matcher(cv::NORM_HAMMING, true);
  std::vector<cv::DMatch> out;
  for (auto _ : state) {
    out.clear();
    matcher.match(da, db, out);
    benchmark::DoNotOptimize(out);
  }
  state.counters["matches"] = static_cast<double>(out.size());
}
BENCHMARK(BM_MatchFeatures_OpenCvBruteForce)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
