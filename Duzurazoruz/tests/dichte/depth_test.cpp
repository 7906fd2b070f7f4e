// Depth maps on a rendered scene with known depth: a textured plane 4 units in front of five cameras; the
// refusals of the preparation, the queries and the cross-check against maps of two partner views.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Duzurazoruz/src/dichte/depth.hpp"
#include "Duzurazoruz/src/dichte/gegenprobe/cross.hpp"
#include "Duzurazoruz/src/dichte/karte/compute.hpp"

namespace {
using namespace duzurazoruz::dichte;
using duzurazoruz::raumlage::Frame;
using duzurazoruz::raumlage::Sight;
using duzurazoruz::raumlage::Track;

constexpr double kPlane = 4.0;

Lens scene_lens() {
  Lens l;
  l.size = {200, 150};
  l.fx = l.fy = 180;
  l.cx = 100, l.cy = 75;
  return l;
}

// Value noise on the plane: random grey values every 0.05 units, bilinear in between.
struct Texture {
  std::vector<double> grid;
  static constexpr int n = 200;
  Texture() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(30, 220);
    grid.resize(n * n);
    for (double& g : grid) g = u(rng);
  }
  double at(double x, double y) const {
    const double gx = x / 0.05 + n / 2, gy = y / 0.05 + n / 2;
    const int i = static_cast<int>(std::floor(gx)), j = static_cast<int>(std::floor(gy));
    const double fx = gx - i, fy = gy - j;
    auto g = [&](int a, int b) { return grid[std::clamp(b, 0, n - 1) * n + std::clamp(a, 0, n - 1)]; };
    return (1 - fy) * ((1 - fx) * g(i, j) + fx * g(i + 1, j)) +
           fy * ((1 - fx) * g(i, j + 1) + fx * g(i + 1, j + 1));
  }
};

struct Scene {
  Lens lens = scene_lens();
  Solution solution;
  std::vector<GrayImage> images;
};

Scene make_scene(std::vector<Vec3> centres, std::size_t tracks = 20) {
  static const Texture texture;
  Scene s;
  for (std::size_t k = 0; k < centres.size(); ++k) {
    Pose p;
    p.frame = Frame{{180, 180}, static_cast<std::uint32_t>(k)};
    p.center = centres[k];
    p.rotation = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    s.solution.poses.push_back(p);
    std::vector<std::uint8_t> px(200 * 150);
    for (int v = 0; v < 150; ++v)
      for (int u = 0; u < 200; ++u) {
        double sum = 0;
        for (double du : {0.25, 0.75})
          for (double dv : {0.25, 0.75}) {
            const double rx = (u + du - 100) / 180, ry = (v + dv - 75) / 180, t = kPlane - centres[k][2];
            sum += texture.at(centres[k][0] + t * rx, centres[k][1] + t * ry);
          }
        px[v * 200 + u] = static_cast<std::uint8_t>(std::lround(sum / 4));
      }
    s.images.push_back(*duzurazoruz::bildfolge::make_grey_image(200, 150, std::move(px)));
  }
  for (std::size_t i = 0; i < tracks; ++i) {
    Track t;
    t.xyz = {-0.5 + 0.05 * static_cast<double>(i), 0.1, kPlane};
    for (std::size_t k = 0; k < centres.size(); ++k) t.views.push_back(Sight{k, {}, 0});
    s.solution.points.push_back(t);
  }
  return s;
}

const std::vector<Vec3> kFive = {{0, 0, 0}, {0.3, 0, 0}, {-0.3, 0, 0}, {0, 0.25, 0}, {0.45, 0.1, 0}};

TEST(DepthMap, RecoversAPlaneAndCrossChecksIt) {
  const Scene s = make_scene(kFive);
  ProgressContext progress{grundlage::new_cancel_flag(), 0, 1000, 1, 0};
  auto map = compute_depth_map(s.solution, s.images, s.lens, 0, 8, progress);
  ASSERT_TRUE(map) << map.error().text;
  EXPECT_EQ(map->columns, 25u);
  EXPECT_EQ(map->rows, 18u);
  EXPECT_EQ(map->partners.size(), 4u);
  EXPECT_EQ(progress.flag->done.load(), 1000u);
  const std::uint64_t valid = count_valid_cells(*map);
  EXPECT_GT(valid, map->cells.size() / 2);
  for (std::uint64_t i = 0; i < map->cells.size(); ++i) {
    if (!has_depth(map->cells[i])) continue;
    EXPECT_NEAR(depth_of(map->cells[i]), kPlane, 0.02 * kPlane) << i;
    const auto x = cell_world_point(*map, i);
    ASSERT_TRUE(x);
    EXPECT_NEAR((*x)[2], depth_of(map->cells[i]), 1e-12);
    // The cell's point seen from camera 1 lies where the plane's point is, 0.3 units to the left.
    const auto p = project_cell(*map, i, s.solution.poses[1]);
    ASSERT_TRUE(p);
    const Vec2 c = cell_center(*map, i);
    EXPECT_NEAR((*p)[0], c[0] - 180 * 0.3 / depth_of(map->cells[i]), 1e-9);
  }
  // Border cells never get a depth.
  EXPECT_FALSE(has_depth(map->cells[0]));
  EXPECT_EQ(std::get<DepthReason>(map->cells[0]), DepthReason::border);

  ProgressContext cross_progress{grundlage::new_cancel_flag(), 0, 100, 1, 0};
  auto cross = cross_check_depth_map(*map, s.solution, s.images, cross_progress);
  ASSERT_TRUE(cross) << cross.error().text;
  EXPECT_LT(cross->views[0], cross->views[1]);
  std::uint64_t both = 0;
  for (std::uint64_t i = 0; i < map->cells.size(); ++i) {
    if (!has_depth(map->cells[i])) {
      EXPECT_FALSE(cross->checks[i][0] || cross->checks[i][1]);
      continue;
    }
    both += cross->checks[i][0] && cross->checks[i][1];
  }
  EXPECT_GT(both, valid / 2);
  EXPECT_EQ(cross_progress.flag->done.load(), 100u);
  // The map no longer fits once the reference pose changes.
  DepthMap moved = *map;
  moved.pose.center[0] += 1e-9;
  EXPECT_EQ(cross_check_depth_map(moved, s.solution, s.images, cross_progress).error().text, kMismatchText);
  // The same search twice gives the same map.
  ProgressContext again{grundlage::new_cancel_flag(), 0, 1, 1, 0};
  auto second = compute_depth_map(s.solution, s.images, s.lens, 0, 8, again);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->cells, map->cells);
}

TEST(DepthMap, PreparationRefusals) {
  const Scene s = make_scene(kFive);
  const std::string grid = "Größeren Rasterabstand wählen. Höchstens 150.000 Messorte je Bild.";
  EXPECT_EQ(prepare_depth_map(s.solution, s.images, s.lens, 0, 0).error().text, grid);
  EXPECT_EQ(prepare_depth_map(s.solution, s.images, s.lens, 0, 17).error().text, grid);
  Lens large = s.lens;
  large.size = {4096, 4096};
  large.fx = large.fy = 3000, large.cx = large.cy = 2048;
  EXPECT_EQ(prepare_depth_map(s.solution, s.images, large, 0, 1).error().text, grid);
  EXPECT_EQ(prepare_depth_map(s.solution, s.images, large, 0, 16).error().text, kMismatchText);

  Scene eleven = make_scene(kFive, 11);
  EXPECT_EQ(prepare_depth_map(eleven.solution, eleven.images, eleven.lens, 0, 8).error().text,
            "Zu wenige Tiefenwerte im gewählten Bild. Eine andere Kamera wählen.");
  eleven.solution.points.push_back(eleven.solution.points.back());
  EXPECT_TRUE(prepare_depth_map(eleven.solution, eleven.images, eleven.lens, 0, 8));

  // Two of the cameras sit too close to the reference axis: one partner is left.
  const Scene close = make_scene({{0, 0, 0}, {0.3, 0, 0}, {0.001, 0, 0}, {0, 0.0005, 0}});
  EXPECT_EQ(prepare_depth_map(close.solution, close.images, close.lens, 0, 8).error().text, kCamerasText);

  Scene wrong = s;
  wrong.solution.poses[2].frame.focal[0] += 1e-4;
  EXPECT_EQ(prepare_depth_map(wrong.solution, wrong.images, wrong.lens, 0, 8).error().text, kMismatchText);
  EXPECT_EQ(prepare_depth_map(s.solution, {s.images[0], s.images[1]}, s.lens, 0, 8).error().text,
            kCamerasText);

  ProgressContext cancelled{grundlage::new_cancel_flag(), 0, 1, 1, 0};
  cancelled.flag->cancel();
  EXPECT_EQ(compute_depth_map(s.solution, s.images, s.lens, 0, 8, cancelled).error().text,
            "Vorgang abgebrochen. Das Modell ist unverändert.");
}

DepthMap grid_map(std::uint64_t columns, std::uint64_t rows, std::uint64_t cell_size, double depth) {
  DepthMap m;
  m.columns = columns, m.rows = rows, m.cell_size = cell_size;
  m.lens = scene_lens();
  m.cells.assign(columns * rows, DepthCell{MeasuredCell{depth, 3, 0.9f, 0.1f, 10}});
  return m;
}

TEST(DepthQueries, CentresStepsAndSmoothCells) {
  EXPECT_EQ(cell_center(grid_map(5, 5, 3, 1), 0), (Vec2{1.5, 1.5}));
  EXPECT_EQ(cell_center(grid_map(5, 5, 3, 1), 6), (Vec2{4.5, 4.5}));

  // A step of 10 % through the middle column marks both sides as depth steps.
  DepthMap step = grid_map(6, 5, 8, 4.0);
  for (std::uint64_t r = 0; r < 5; ++r)
    for (std::uint64_t c = 3; c < 6; ++c)
      step.cells[r * 6 + c] = DepthCell{MeasuredCell{4.4, 3, 0.9f, 0, 10}};
  mark_depth_edges(step);
  EXPECT_EQ(std::get<DepthReason>(step.cells[2 * 6 + 2]), DepthReason::edge);
  EXPECT_EQ(std::get<DepthReason>(step.cells[2 * 6 + 3]), DepthReason::edge);
  EXPECT_TRUE(has_depth(step.cells[2 * 6 + 1]));
  EXPECT_TRUE(has_depth(step.cells[0]));  // the border is left alone

  const std::vector<std::uint8_t> grey(200 * 150 * 3, 100);
  DepthMap flat = grid_map(25, 18, 8, 4.0);
  EXPECT_TRUE(cell_is_smooth(flat, 5 * 25 + 5, grey));
  EXPECT_FALSE(cell_is_smooth(flat, 5, grey));  // first row
  EXPECT_FALSE(cell_is_smooth(flat, 5 * 25 + 5, std::vector<std::uint8_t>(100, 0)));
  // Only N and S agree: three missing directions in a row on both sides.
  DepthMap lonely = grid_map(25, 18, 8, 4.0);
  const std::uint64_t centre = 5 * 25 + 5;
  for (std::uint64_t i : {4 * 25 + 4, 4 * 25 + 6, 5 * 25 + 4, 5 * 25 + 6, 6 * 25 + 4, 6 * 25 + 6})
    lonely.cells[i] = DepthCell{DepthReason::match};
  EXPECT_FALSE(cell_is_smooth(lonely, centre, grey));
  // All but NE and SW agree.
  DepthMap two = grid_map(25, 18, 8, 4.0);
  two.cells[4 * 25 + 6] = DepthCell{DepthReason::match};
  two.cells[6 * 25 + 4] = DepthCell{DepthReason::match};
  EXPECT_TRUE(cell_is_smooth(two, centre, grey));
  // With cell size 1 four rings must agree: a miss three rings out spoils it.
  DepthMap fine = grid_map(25, 18, 1, 4.0);
  fine.cells[(5 - 3) * 25 + 5] = DepthCell{DepthReason::match};
  fine.cells[(5 - 3) * 25 + 6] = DepthCell{DepthReason::match};
  fine.cells[(5 - 3) * 25 + 4] = DepthCell{DepthReason::match};
  // Of these only (5, 2) is a ring direction (N of ring 3): one miss is allowed.
  EXPECT_TRUE(cell_is_smooth(fine, 5 * 25 + 5, grey));
  fine.cells[(5 - 3) * 25 + 8] = DepthCell{DepthReason::match};
  fine.cells[(5 - 3) * 25 + 2] = DepthCell{DepthReason::match};
  EXPECT_FALSE(cell_is_smooth(fine, 5 * 25 + 5, grey));

  std::vector<std::uint8_t> rgb = {0, 0, 0, 20, 20, 37, 28, 28, 28};
  EXPECT_EQ(colour_distance(rgb, 0, 3), 2169u);
  EXPECT_EQ(colour_distance(rgb, 0, 6), 2352u);
}

TEST(DepthQueries, NeighbourhoodRules) {
  // Two of eight neighbours 7 % deeper: edge. Two equal and three 3 % deeper: edge. One equal only: isolated.
  auto centre_after = [](std::vector<std::pair<std::uint64_t, double>> neighbours) {
    DepthMap m = grid_map(3, 3, 8, 4.0);
    for (std::uint64_t i = 0; i < 9; ++i)
      if (i != 4) m.cells[i] = DepthCell{DepthReason::match};
    for (const auto& [i, z] : neighbours) m.cells[i] = DepthCell{MeasuredCell{z, 3, 0.9f, 0, 10}};
    mark_depth_edges(m);
    return m.cells[4];
  };
  EXPECT_TRUE(has_depth(centre_after({{0, 4}, {1, 4}, {2, 4}, {3, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}})));
  EXPECT_EQ(std::get<DepthReason>(
                centre_after({{0, 4.28}, {1, 4.28}, {2, 4}, {3, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}})),
            DepthReason::edge);
  EXPECT_EQ(std::get<DepthReason>(centre_after({{0, 4}, {1, 4}, {2, 4.12}, {3, 4.12}, {5, 4.12}})),
            DepthReason::edge);
  EXPECT_EQ(std::get<DepthReason>(centre_after({{0, 4}})), DepthReason::isolated);
  DepthMap thin = grid_map(2, 6, 8, 4.0);
  thin.cells[3] = DepthCell{MeasuredCell{9, 3, 0.9f, 0, 10}};
  const auto before = thin.cells;
  mark_depth_edges(thin);
  EXPECT_EQ(thin.cells, before);

  // Spread of support views: without chosen views the last of the best scores wins; a view close to a
  // chosen one loses its bonus.
  const Mat3 id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const std::vector<ViewChoice> views{{0.5, id, {0, 0, 0}}, {0.9, id, {1, 0, 0}}, {0.9, id, {2, 0, 0}}};
  const PickedView none{0, -std::numeric_limits<double>::infinity()};
  EXPECT_EQ(pick_next_view(views, 0, none, {}, 10).index, 2u);
  const std::vector<ViewChoice> chosen{{0, id, {2.05, 0, 0}}};
  const PickedView spread = pick_next_view(views, 0, none, chosen, 10);
  EXPECT_EQ(spread.index, 1u);
  EXPECT_DOUBLE_EQ(spread.total, 1.4);
  EXPECT_EQ(pick_next_view(views, 2, none, chosen, 10).index, 2u);
}

}  // namespace
