// A section of 60 frames from a 1080p MP4: our child with PPM frames and scaling beside the ffmpeg command
// line decoding the same section to nothing, in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench/support/smoke.hpp"
#include "ortval-plan/src/daten/bildserie/video/ausschnitt.hpp"

namespace {
namespace video = ortval::bildserie::video;

// Made once by ffmpeg: 1920 × 1080 at 10 frames a second, 7 s (smoke: 640 × 360, 2 s).
const std::string& sample_video() {
  static const std::string path = [] {
    std::string folder = "/tmp/bench-bildserie-XXXXXX";
    if (!::mkdtemp(folder.data())) std::abort();
    const std::string p = folder + "/rundgang.mp4";
    const std::string size = ortval_bench::smoke() ? "640x360" : "1920x1080";
    const std::string seconds = ortval_bench::smoke() ? "2" : "7";
    const std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=" + size + ":rate=10 -t " +
                            seconds + " -c:v libx264 -pix_fmt yuv420p " + p;
    if (std::system(cmd.c_str()) != 0) std::abort();
    return p;
  }();
  return path;
}

void BM_VideoSectionOurs(benchmark::State& state) {
  const auto source = video::media_source_from_path(sample_video()).value();
  const auto cancel = grundlage::new_cancel_flag();
  for (auto _ : state) {
    auto section = video::extract_video_frames(source, 0, 10, cancel);
    if (!section) state.SkipWithError(section.error().text.c_str());
    benchmark::DoNotOptimize(section);
  }
}
BENCHMARK(BM_VideoSectionOurs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VideoSectionFfmpegCli(benchmark::State& state) {
  const std::string cmd = "ffmpeg -loglevel error -ss 0 -i " + sample_video() +
                          " -vf fps=10 -frames:v 60 -f null - >/dev/null 2>&1";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("ffmpeg failed");
}
BENCHMARK(BM_VideoSectionFfmpegCli)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
