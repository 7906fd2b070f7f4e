// Tile streaming: which pages a view at rest wants, the loader job filling them in, the draw list, and
// the tiles' GPU instances.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/laserscan/wolken/stream.hpp"

namespace {
using namespace ortval::laserscan;
namespace fs = std::filesystem;
namespace kacheln = duzurazoruz::kacheln;
using namespace std::chrono_literals;

kacheln::Page page(std::array<double, 3> min, std::array<double, 3> max, std::uint32_t count) {
  kacheln::Page p;
  p.bounds = {min, max};
  p.count = count;
  return p;
}

const CloudBounds room{{0, 0, 0}, {10, 10, 3}};
const ScreenRect screen{0, 0, 800, 600};

TEST(TileSelection, PriorityVisibilityAndBudget) {
  const auto pr = fit_cloud_projection({0, 0, 0, 0, 2}, room, screen);
  EXPECT_TRUE(tile_screen_priority(pr, {{4, 4, 0}, {6, 6, 3}}));
  EXPECT_FALSE(tile_screen_priority(pr, {{40, 4, 0}, {41, 6, 3}}));
  // A box ending half a pixel left of the screen still counts: the margin is one pixel.
  const double m = 1 / pr.scale;
  const double left = 5 - 400 * m;  // the x of screen column 0
  EXPECT_TRUE(tile_screen_priority(pr, {{left - 1, 4, 1}, {left - 0.5 * m, 6, 2}}));
  EXPECT_FALSE(tile_screen_priority(pr, {{left - 1, 4, 1}, {left - 3 * m, 6, 2}}));

  // Equal priorities go by page number; too big a page is skipped, smaller ones later still fit.
  std::vector<kacheln::Page> pages = {page({4, 4, 1}, {6, 6, 2}, 8192),
                                      page({4, 4, 1}, {6, 6, 2}, 393'217),
                                      page({4, 4, 1}, {6, 6, 2}, 8192),
                                      page({40, 4, 1}, {41, 6, 2}, 8)};
  EXPECT_EQ(wanted_pages(pr, pages, room, 2), (std::vector<std::size_t>{0, 2}));
  EXPECT_TRUE(wanted_pages(pr, pages, room, 1.59f).empty());
  // A page of exactly the budget ends the walk.
  std::vector<kacheln::Page> exact = {page({4, 4, 1}, {6, 6, 2}, 393'216), page({4, 4, 1}, {6, 6, 2}, 1)};
  EXPECT_EQ(wanted_pages(pr, exact, room, 2), (std::vector<std::size_t>{0}));
}

TEST(TileSelection, InstancesCarryColourOrHeightTint) {
  std::vector<ScanPoint> points = {
      {5, 5, 0, 1, 0, 0}, {5, 5, 3, 2, 0, 0}, {6, 5, 1, 3, 0, 1u | 10u << 8 | 20u << 16 | 30u << 24}};
  auto tile = build_cloud_tile(points, room);
  ASSERT_TRUE(tile->pending);
  const auto& i = *tile->pending;
  EXPECT_EQ(i[0].z, -1.5f);
  auto rgba = [](const PointInstance& p) { return std::array<int, 4>{p.r, p.g, p.b, p.a}; };
  EXPECT_EQ(rgba(i[0]), (std::array<int, 4>{16, 58, 96, 255}));
  EXPECT_EQ(rgba(i[1]), (std::array<int, 4>{48, 158, 176, 255}));
  EXPECT_EQ(rgba(i[2]), (std::array<int, 4>{10, 20, 30, 255}));
  EXPECT_EQ(i[2].x, 1.0f);
}

class TileStreaming : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = base / "Wolke";
    std::ostringstream s;
    for (int i = 0; i < 150'000; ++i)
      s << (i % 400) * 0.025 << ' ' << (i / 400) * 0.025 << ' ' << (i % 7) * 0.4 << '\n';
    auto scan = open_scan_source(
        memory_scan_source("Halle.xyz", s.str()), duzurazoruz::wolke::PointUnit::metre, nullptr);
    ASSERT_TRUE(scan);
    auto opened = import_point_cloud_job(*scan, dir.string(), nullptr, false);
    ASSERT_TRUE(opened) << opened.error().text;
    cloud = std::make_shared<TileView>(std::move(*opened));
    ui.now = [this] { return clock; };
    // The loader keeps its copy of the callback until the runner has joined it, which may be after the test.
    ui.repaint_after = [signals = signals](std::chrono::milliseconds after) {
      std::lock_guard lock(signals->mutex);
      signals->last_delay = after;
      if (after == 0ms) ++signals->loader;  // the loader after each page
      signals->changed.notify_all();
    };
  }
  // Frames at rest until the loaded tiles match the wanted set, each after the loader's next page.
  void settle(TileStream& s, const CloudProjection& pr, const StreamView& v) {
    for (int frame = 0; frame < 400 && s.loaded.size() < s.wanted.size() && !s.error; ++frame) {
      {
        std::unique_lock lock(signals->mutex);
        signals->changed.wait_for(lock, 5s, [&] { return signals->loader > static_cast<int>(s.received); });
      }
      update_cloud_tiles(s, pr, v, ui);
    }
  }

  const ortval::test_files::TempFolder base{"ortval-tile-stream"};
  fs::path dir;
  std::shared_ptr<TileView> cloud;
  CloudUi ui;
  std::chrono::steady_clock::time_point clock{};
  struct Signals {
    std::mutex mutex;
    std::condition_variable changed;
    int loader = 0;
    std::chrono::milliseconds last_delay{};
  };
  std::shared_ptr<Signals> signals = std::make_shared<Signals>();
};

TEST_F(TileStreaming, RestingZoomedViewLoadsPagesMovingViewDoesNot) {
  auto stream = open_tile_stream(cloud, ui);
  const CloudBounds bounds = stream->bounds;
  StreamView far{0, -1.2, 0, 0, 1, screen};
  auto pr = fit_cloud_projection({far.yaw, far.pitch, 0, 0, far.zoom}, bounds, screen);
  EXPECT_TRUE(update_cloud_tiles(*stream, pr, far, ui));  // just opened: moving
  EXPECT_EQ(signals->last_delay, 124ms);
  clock += 200ms;
  EXPECT_FALSE(update_cloud_tiles(*stream, pr, far, ui));
  EXPECT_TRUE(stream->wanted.empty());  // zoom below 1.6
  EXPECT_EQ(collect_drawn_tiles(*stream, pr, false).size(), 1u);

  StreamView near = far;
  near.zoom = 3;
  pr = fit_cloud_projection({near.yaw, near.pitch, 0, 0, near.zoom}, bounds, screen);
  EXPECT_TRUE(update_cloud_tiles(*stream, pr, near, ui));
  EXPECT_TRUE(stream->wanted.empty());  // no selection while moving
  clock += 200ms;
  update_cloud_tiles(*stream, pr, near, ui);
  ASSERT_FALSE(stream->wanted.empty());
  settle(*stream, pr, near);
  ASSERT_FALSE(stream->error) << *stream->error;
  EXPECT_EQ(stream->loaded.size(), stream->wanted.size());
  const auto drawn = collect_drawn_tiles(*stream, pr, false);
  EXPECT_EQ(drawn.front(), stream->overview);
  EXPECT_EQ(drawn.size(), 1 + stream->loaded.size());
  std::uint64_t detail = 0;
  for (std::size_t i = 1; i < drawn.size(); ++i) detail += drawn[i]->points.size();
  EXPECT_LE(detail, 393'216u);

  // Back to zoom 1.59: every detail tile goes, the overview stays.
  StreamView back = near;
  back.zoom = 1.59f;
  pr = fit_cloud_projection({back.yaw, back.pitch, 0, 0, back.zoom}, bounds, screen);
  update_cloud_tiles(*stream, pr, back, ui);
  clock += 200ms;
  update_cloud_tiles(*stream, pr, back, ui);
  EXPECT_TRUE(stream->wanted.empty());
  EXPECT_TRUE(stream->loaded.empty());
  EXPECT_EQ(collect_drawn_tiles(*stream, pr, false).size(), 1u);
}

}  // namespace
