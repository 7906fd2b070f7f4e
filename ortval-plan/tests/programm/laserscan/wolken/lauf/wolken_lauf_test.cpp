// The point-cloud GPU measuring run: its test cloud written once and reopened, the run's frames in headless
// frames up to the point where a GPU image is needed, and its checks and figures.
#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <thread>

#include "Duzurazoruz/src/passung/beispiel/beispiel.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/programm/laserscan/wolken/lauf/lauf.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval::laserscan;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct TempFolder {
  // A run folder not made yet, in a private folder of its own.
  fs::path path = ortval::test_files::make_temp_folder("ortval-wolkenlauf") / "lauf";
  ~TempFolder() { fs::remove_all(path.parent_path()); }
};

// The first rows of the synthetic scan, with the bounds the tile check expects of them.
duzurazoruz::kacheln::Source small_source(std::uint64_t points, std::string_view name) {
  duzurazoruz::kacheln::Source s = duzurazoruz::passung::synthetic_scan_source();
  s.hash = grundlage::hashing::sha256_hex(name);
  s.points = s.records = points;
  s.bounds.min = s.bounds.max = {};
  for (std::uint64_t n = 1; n <= points; ++n) {
    const auto p = duzurazoruz::passung::synthetic_scan_point(n);
    const std::array<double, 3> v{p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
      s.bounds.min[a] = n == 1 ? v[a] : std::min(s.bounds.min[a], v[a]);
      s.bounds.max[a] = n == 1 ? v[a] : std::max(s.bounds.max[a], v[a]);
    }
  }
  return s;
}

// The run starts only with the 3D view's GPU state, and its adapter record names the window's target format.
TEST(CloudGpuRun, StartNeedsTheGpuStateAndRecordsTheTargetFormat) {
  TempFolder dir;
  int slot = 0;
  auto* gui = reinterpret_cast<ImGuiContext*>(&slot);
  struct Case {
    std::optional<ortval::raum::SharedGpuState> state;
    const char* format;  // none: refused
  };
  for (const Case& c : {Case{std::nullopt, nullptr},
                        Case{ortval::raum::SharedGpuState{1 << 20, false, false}, "Rgba8Unorm"},
                        Case{ortval::raum::SharedGpuState{1 << 20, true, false}, "Rgba8UnormSrgb"}}) {
    ortval::gpu::forget_shared_gpu_state(gui);
    store_cloud_gpu_run(gui, nullptr);
    if (c.state) ortval::gpu::store_shared_gpu_state(gui, *c.state);
    const auto started = start_cloud_gpu_run(gui, dir.path, dir.path);
    const auto run = cloud_gpu_run_state(gui);
    if (!c.format) {
      ASSERT_FALSE(started);
      EXPECT_EQ(started.error().text, "GPU fehlt.");
      EXPECT_FALSE(run);
      continue;
    }
    ASSERT_TRUE(started) << started.error().text;
    ASSERT_TRUE(run);
    EXPECT_EQ(*run->state.adapter.get<grundlage::json::Object>()->at("format").get<std::string>(), c.format);
  }
  store_cloud_gpu_run(gui, nullptr);
  ortval::gpu::forget_shared_gpu_state(gui);
}

TEST(CloudGpuRun, TestCloudWrittenOnceThenReopenedAndNeverRegenerated) {
  TempFolder dir;
  const fs::path file = dir.path / "Test" / "GPU-06" / "Wohnblock.opc";
  const auto source = small_source(30'000, "Messhaus klein");
  auto flag = grundlage::new_cancel_flag();
  CloudRunTiming timing;
  auto first = prepare_test_cloud(file, source, flag, timing);
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_FALSE(first->reused);
  EXPECT_EQ(flag->total.load(), 30'000u);
  EXPECT_EQ(flag->done.load(), 30'000u);
  const auto ready = timing.file_ready();
  ASSERT_TRUE(ready);
  for (const auto& entry : fs::directory_iterator(file.parent_path()))
    EXPECT_EQ(entry.path().filename(), "Wohnblock.opc");  // no working file left behind

  flag->total.store(7);
  auto again = prepare_test_cloud(file, source, flag, timing);
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_TRUE(again->reused);
  EXPECT_EQ(flag->total.load(), 7u);
  EXPECT_EQ(timing.file_ready(), ready);  // the first instant stays

  // A file of another source is refused, not rebuilt.
  const auto size = fs::file_size(file);
  auto other = prepare_test_cloud(file, small_source(30'000, "anderer Scan"), flag, timing);
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error().text, duzurazoruz::kacheln::kRebuildText);
  EXPECT_EQ(fs::file_size(file), size);

  // A cancelled preparation leaves nothing behind.
  const fs::path fresh = dir.path / "neu" / "Wohnblock.opc";
  auto stopped = grundlage::new_cancel_flag();
  stopped->cancel();
  auto cancelled = prepare_test_cloud(fresh, source, stopped, timing);
  ASSERT_FALSE(cancelled);
  EXPECT_EQ(cancelled.error().text, grundlage::kCancelledText);
  EXPECT_TRUE(fs::is_empty(fresh.parent_path()));
}

// Frames of the run in a headless GUI of the given size, until `done` or a failure.
grundlage::Result<void> run_frames(CloudGpuRunState& run, ortval::app::EditorState& state, float w, float h,
                                   const std::function<bool()>& done) {
  plattform::testing::HeadlessWindow gui({w, h});
  ortval::studio::ShellState window;  // the run's frame draws no window of a module above
  ortval::studio::ProjectWindows project;
  for (int i = 0; i < 400'000 && !done(); ++i) {
    auto ok = gui.bare([&] { return advance_cloud_gpu_run(run, state, {&window, &project}); });
    if (!ok) return ok;
    std::this_thread::yield();
  }
  return {};
}

TEST(CloudGpuRun, FramesWaitForTheWindowSizeThenOpenTheCloudAndNeedAGpuImage) {
  TempFolder dir;
  ortval::app::EditorState state;
  CloudGpuRunState run;
  run.test_folder = run.folder = dir.path;
  run.cloud_file = dir.path / "Wohnblock.opc";
  run.source = small_source(20'000, "Messhaus klein");
  ASSERT_TRUE(prepare_test_cloud(run.cloud_file, run.source, nullptr, *std::make_shared<CloudRunTiming>()));

  // The wrong size: no preparation, and after 35 s the run gives up.
  run.start = Clock::now();
  int frames = 0;
  ASSERT_TRUE(run_frames(run, state, 1920, 1080, [&] { return frames++ == 10; }));
  EXPECT_EQ(run.step, 0);
  EXPECT_FALSE(run.window.job);
  run.start = Clock::now() - std::chrono::seconds(36);
  auto late = run_frames(run, state, 1920, 1080, [] { return false; });
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error().text, "Keine passende Fenstergröße.");

  // The right size for six frames starts the preparation, which reopens the file; without a GPU image ten
  // seconds after the file was ready the run fails.
  run.start = Clock::now();
  run.timing->mark_file_ready(Clock::now() - std::chrono::seconds(11));
  frames = 0;
  ASSERT_TRUE(run_frames(run, state, 1920, 1200, [&] { return ++frames == 6; }));
  EXPECT_EQ(run.step, 0);
  EXPECT_FALSE(run.window.job);
  auto no_gpu = run_frames(run, state, 1920, 1200, [] { return false; });
  ASSERT_FALSE(no_gpu);
  EXPECT_EQ(no_gpu.error().text, "Kein Messpunkt auf der GPU.");
  EXPECT_EQ(run.step, 1);
  ASSERT_TRUE(run.window.view);
  EXPECT_TRUE(run.window.view->cloud->reused);  // "Wieder geöffnet"

  // The measurement record of such a run.
  run.intervals = {20, 10, 40, 30};
  run.uploads = std::pair<std::uint64_t, std::uint64_t>{2, 5};
  const auto [a, b] = target_points(kCloudRunTargetA, kCloudRunTargetB);
  run.window.measuring.a = a;
  run.window.measuring.b = b;
  namespace json = grundlage::json;
  const json::Value record = cloud_measurement_record(run, 1234);
  const json::Object& top = *record.get<json::Object>();
  auto at = [](const json::Object& o, const char* key) -> const json::Value& { return o.at(key); };
  EXPECT_EQ(at(top, "vorbereitet"), json::Value(true));
  EXPECT_EQ(at(top, "datei_byte"), json::Value(std::uint64_t(fs::file_size(run.cloud_file))));
  EXPECT_EQ(at(top, "kacheln"), json::Value(std::uint64_t(run.window.view->cloud->tiles.index.pages.size())));
  EXPECT_EQ(at(*at(top, "quelldaten").get<json::Object>(), "hash"), json::Value(run.source.hash));
  const json::Object& orbit = *at(top, "orbit").get<json::Object>();
  EXPECT_EQ(at(orbit, "bilder"), json::Value(std::uint64_t(5)));
  EXPECT_EQ(at(orbit, "median_fps"), json::Value(50.0));  // 1000 / 20 ms
  EXPECT_EQ(at(orbit, "p95_ms"), json::Value(40.0));
  EXPECT_EQ(at(orbit, "upload_vor_nach"), json::Value(json::Array{std::uint64_t(2), std::uint64_t(5)}));
  const json::Object& mass = *at(top, "mass").get<json::Object>();
  EXPECT_EQ(at(mass, "punktnummern"), json::Value(json::Array{kCloudRunTargetA, kCloudRunTargetB}));
  EXPECT_EQ(at(mass, "delta_z_m"), json::Value(0.0));
  EXPECT_EQ(at(*at(top, "detail").get<json::Object>(), "punkte"), json::Value(std::uint64_t(1234)));
}

TEST(CloudGpuRun, ChecksAndFigures) {
  using namespace std::chrono;
  const Clock::time_point t0{};
  const auto intervals =
      frame_intervals_ms({t0, t0 + microseconds(16'500), t0 + seconds(1) + nanoseconds(16'500'002)});
  ASSERT_EQ(intervals.size(), 2u);
  EXPECT_DOUBLE_EQ(intervals[0], 16.5);
  EXPECT_NEAR(intervals[1], 1000.000002, 1e-9);
  EXPECT_TRUE(frame_intervals_ms({t0}).empty());

  std::vector<double> twenty;
  for (int i = 1; i <= 20; ++i) twenty.push_back(i);
  struct Quantile {
    std::size_t n;
    double q;
    std::optional<double> want;
  };
  for (const Quantile& c : {Quantile{20, 0.5, 10},
                            Quantile{20, 0.95, 19},
                            Quantile{1, 0.95, 1},
                            Quantile{0, 0.5, {}},
                            Quantile{20, 0, {}}}) {
    const std::vector<double> list(twenty.begin(), twenty.begin() + long(c.n));
    EXPECT_EQ(interval_quantile(list, c.q), c.want) << c.n << " " << c.q;
  }

  // The two targets of the synthetic scan lie level and exactly half a metre apart.
  const auto [a, b] = target_points(kCloudRunTargetA, kCloudRunTargetB);
  EXPECT_EQ(a.record, kCloudRunTargetA);
  EXPECT_EQ(b.record, kCloudRunTargetB);
  EXPECT_TRUE(check_cloud_measurement(kCloudRunBudget, a, b));
  EXPECT_FALSE(check_cloud_measurement(kCloudRunBudget + 1, a, b));
  ScanPoint raised = b;
  raised.z += 1.0 / 128;
  const auto off = check_cloud_measurement(10, a, raised);
  ASSERT_FALSE(off);
  EXPECT_EQ(off.error().text, "Punktbudget oder Messwert stimmt nicht.");

  EXPECT_EQ(wrong_target_text(12504970, kCloudRunTargetA, {960.04f, 600.26f}),
            "Messpunkt #12504970 statt #12504969 an [960.0 600.3]");
  EXPECT_TRUE(check_screenshot_size(1920, 1200));
  const auto small = check_screenshot_size(1920, 1080);
  ASSERT_FALSE(small);
  EXPECT_EQ(small.error().text, "Bildgröße [1920, 1080] statt 1920 × 1200.");
}

}  // namespace
