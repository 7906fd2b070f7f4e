// Loading and matching 60 photos of 12 MP, stage by stage: decoding with the reduction to the working size,
// the grey images, the corners and the matching of the chain; then the whole load as the window runs it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Duzurazoruz/src/bildfolge/ecken/corners.hpp"
#include "bench/support/smoke.hpp"
#include "ortval-plan/src/daten/bildserie/laden.hpp"

namespace {
namespace bs = ortval::bildserie;
namespace bf = duzurazoruz::bildfolge;

// Made once by ffmpeg: 60 JPEG photos of 4000 × 3000 from a moving test pattern (smoke: 4 of 640 × 480).
const std::vector<std::string>& sample_photos() {
  // The static runs its initialiser on the first call and keeps the paths for the process, so
  // ffmpeg writes one folder that every benchmark below shares. Each of them calls this ahead of
  // its loop, which keeps the making of the photos out of the timing.
  static const std::vector<std::string> paths = [] {
    std::string folder = "/tmp/bench-bildserie-fotos-XXXXXX";
    // mkdtemp overwrites the six X in place, so folder holds the real name from here on and has to
    // be a writable string.
    if (!::mkdtemp(folder.data())) std::abort();
    const bool smoke = ortval_bench::smoke();
    const std::string n = smoke ? "4" : "60", size = smoke ? "640x480" : "4000x3000";
    // The test source never ends by itself; -frames:v stops it after n pictures.
    const std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=" + size +
                            ":rate=25 -frames:v " + n + " -q:v 3 " + folder + "/foto%02d.jpg";
    if (std::system(cmd.c_str()) != 0) std::abort();
    std::vector<std::string> out;
    // ffmpeg numbers its output from 1 and pads it to two digits. Adding 100 and dropping the
    // first character gives the same names: 7 becomes 107, then "07". This holds up to 99 photos.
    for (int i = 1; i <= std::stoi(n); ++i)
      out.push_back(folder + "/foto" + std::to_string(100 + i).substr(1) + ".jpg");
    return out;
  }();
  return paths;
}

// Whole files are read into memory beforehand, so BM_SeriesDecode times the decoding without
// reading the photos from disk.
std::vector<std::vector<std::uint8_t>> photo_bytes() {
  std::vector<std::vector<std::uint8_t>> out;
  for (const auto& p : sample_photos()) {
    std::ifstream f(p, std::ios::binary);
    out.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  return out;
}

std::vector<bs::video::Picture> working_pictures() {
  std::vector<bs::video::Picture> out;
  for (auto& b : photo_bytes())
    out.push_back(bs::fit_working_size(bs::video::decode_media_with_ffmpeg(b, nullptr).value()));
  return out;
}

// The colour conversion happens in here too, so BM_SeriesGrey times it together with the building
// of the image.
std::vector<bf::GrayImage> grey_images(const std::vector<bs::video::Picture>& pictures) {
  std::vector<bf::GrayImage> out;
  for (const auto& p : pictures)
    out.push_back(bf::make_grey_image(p.width, p.height, bs::rgb_to_grey(p.rgb, 3)).value());
  return out;
}

void BM_SeriesDecode(benchmark::State& state) {
  const auto bytes = photo_bytes();
  for (auto _ : state)
    for (const auto& b : bytes) {
      auto picture = bs::video::decode_media_with_ffmpeg(b, nullptr);
      if (!picture) state.SkipWithError(picture.error().text.c_str());
      benchmark::DoNotOptimize(bs::fit_working_size(*picture));
    }
}
// One iteration is a pass over the whole series, so the reported time is for all photos together,
// not for one. Wall time is used because the library's CPU time covers just the main thread by
// default and would miss work done in other threads or processes.
BENCHMARK(BM_SeriesDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SeriesGrey(benchmark::State& state) {
  const auto pictures = working_pictures();
  for (auto _ : state) benchmark::DoNotOptimize(grey_images(pictures));
}
BENCHMARK(BM_SeriesGrey)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SeriesCorners(benchmark::State& state) {
  // Decoding and grey conversion are finished before the loop, which leaves corner detection alone
  // in the timing.
  const auto grey = grey_images(working_pictures());
  for (auto _ : state)
    for (const auto& g : grey) benchmark::DoNotOptimize(bf::detect_corners(g, nullptr));
}
BENCHMARK(BM_SeriesCorners)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SeriesMatching(benchmark::State& state) {
  // Loading stays outside the loop; the matching then works on this loaded series, and the counter
  // below reads its links.
  auto loaded =
      bs::load_series_images(bs::video::collect_media_sources(sample_photos()).value(), 0, 0, false, nullptr);
  if (!loaded) return state.SkipWithError(loaded.error().text.c_str());
  for (auto _ : state) {
    auto ok = bs::match_series_frames(*loaded, {}, nullptr);
    if (!ok) state.SkipWithError(ok.error().text.c_str());
  }
  // Reported beside the time, so that a faster run that finds fewer links shows up as such.
  state.counters["links"] = static_cast<double>(loaded->selection.links.size());
}
BENCHMARK(BM_SeriesMatching)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SeriesLoadAll(benchmark::State& state) {
  const auto sources = bs::video::collect_media_sources(sample_photos()).value();
  for (auto _ : state) {
    auto loaded = bs::load_series_images(sources, 0, 0, false, nullptr);
    if (!loaded) state.SkipWithError(loaded.error().text.c_str());
    benchmark::DoNotOptimize(loaded);
  }
}
BENCHMARK(BM_SeriesLoadAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
