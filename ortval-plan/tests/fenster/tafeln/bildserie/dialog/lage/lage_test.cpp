// The relative-position view of a solved series: warning classes, the view built from a solution, the
// projection with orbit, zoom and pan, the scene of one frame (thinning, hover, depth order, labels),
// picking, the header, the sight pair and the panels drawn in a headless frame.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <numbers>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/lage/sicht.hpp"

namespace {
using namespace ortval::bildserie;
namespace raumlage = duzurazoruz::raumlage;

raumlage::Pose camera(std::uint32_t frame, raumlage::Vec3 centre) {
  return {{{500, 500}, frame}, centre, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
}

raumlage::Track track(raumlage::Vec3 xyz, std::vector<std::uint64_t> cameras, double error = 0.5) {
  raumlage::Track t{{}, xyz, 12, error};
  for (std::uint64_t c : cameras)
    t.views.push_back({c, {static_cast<std::uint32_t>(c * 10 + 1), {}, {40.0 + c, 30}}, error});
  return t;
}

const CanvasRect kCanvas{0, 0, 400, 300};

TEST(PointWarnings, FirstMatchingClassWins) {
  using G = PointWarning::Group;
  Visibility conflict_and_jump;
  conflict_and_jump.conflicts = {1};
  conflict_and_jump.depth_jumps = {2};
  Visibility jump;
  jump.depth_jumps = {0};
  Visibility narrow;  // three views and a small angle
  narrow.small_base = true;
  Visibility two;
  two.two_views = true;
  Visibility hidden_only;
  hidden_only.hidden_in = {3};
  const struct {
    Visibility v;
    const char* text;
    G group;
    bool warns;
  } cases[] = {{conflict_and_jump, "Sichtkonflikt", G::check, true},
               {jump, "Tiefensprung", G::check, true},
               {narrow, "Kleine Basis", G::two_images, true},
               {two, "Zwei Ansichten", G::two_images, true},
               {hidden_only, "Mehrfach beobachtet", G::many_images, false}};
  std::vector<Visibility> all;
  for (const auto& c : cases) {
    const PointWarning w = point_warning_class(c.v);
    EXPECT_EQ(w.text, c.text);
    EXPECT_EQ(w.group, c.group) << c.text;
    EXPECT_EQ(w.warns, c.warns) << c.text;
    EXPECT_EQ(point_verdict(c.v), c.text);
    all.push_back(c.v);
  }
  EXPECT_EQ(clean_count(all), 1u);
}

// A point seen as it projects: the visibility check compares these rays with the solution's geometry.
raumlage::Track seen(const raumlage::Solution& s, raumlage::Vec3 xyz, std::vector<std::uint64_t> cameras) {
  raumlage::Track t{{}, xyz, 12, 0.5};
  for (std::uint64_t c : cameras) {
    const auto& o = s.poses[c].center;
    const double z = xyz[2] - o[2];
    t.views.push_back({c, {0, {(xyz[0] - o[0]) / z, (xyz[1] - o[1]) / z}, {}}, 0.5});
  }
  return t;
}

TEST(RelativeView, BuiltFromTheSolution) {
  raumlage::Solution s;
  s.poses = {camera(1, {0, 0, 0}), camera(2, {1, 0, 0}), camera(3, {2, 0, 0})};
  // 200 clean points on a grid in front of the cameras plus two far outliers with two views each, which the
  // 1 % trimming drops on every axis.
  for (int i = 0; i < 200; ++i)
    s.points.push_back(seen(s, {(i % 10) / 9.0, (i / 10 % 10) / 9.0, 1 + (i / 100) * 0.001}, {0, 1, 2}));
  s.points.push_back(seen(s, {-50, -50, 60}, {0, 1}));
  s.points.push_back(seen(s, {50, 50, -40}, {0, 1}));
  s.points[17].views.push_back(s.points[17].views[0]);  // four views: the best-seen point
  s.points[18].views.push_back(s.points[18].views[0]);  // as many, later: wins the tie
  const RelativePositionView v = build_relative_view(s);
  ASSERT_EQ(v.visibility.size(), s.points.size());
  EXPECT_EQ(clean_count(v.visibility), 200u);
  EXPECT_EQ(v.selected_point, 18u);
  EXPECT_EQ(v.selected_sight, 0u);
  // x: points 0…1 widened by the cameras to 0…2; y 0…1; z 1…1.001 widened by the cameras to 0…1.001.
  EXPECT_NEAR(v.target[0], 1, 1e-12);
  EXPECT_NEAR(v.target[1], 0.5, 1e-12);
  EXPECT_NEAR(v.target[2], 0.5005, 1e-12);
  EXPECT_NEAR(v.extent, std::sqrt(4 + 1 + 1.001 * 1.001), 1e-6);
  EXPECT_EQ(v.yaw, -0.47f);
  EXPECT_EQ(v.pitch, 0.35f);
  EXPECT_EQ(v.zoom, 1.f);
  EXPECT_TRUE(v.sight_lines);
  EXPECT_FALSE(v.only_clean);

  raumlage::Solution tiny;  // one point at the one camera: the extent stays at 0.1, no clean point → 0
  tiny.poses = {camera(1, {0, 0, 0})};
  tiny.points = {track({0, 0, 0}, {0, 0})};
  const RelativePositionView t = build_relative_view(tiny);
  EXPECT_FLOAT_EQ(t.extent, 0.1f);
  EXPECT_EQ(t.selected_point, 0u);
}

TEST(RelativeView, ProjectionOrbitZoomAndPan) {
  RelativePositionView v;
  v.yaw = 0, v.pitch = 0, v.extent = 2;
  // s = min(0.99·400, 1.14·300) · 1 / 2 = 171.
  const Projected p = project_point(v, kCanvas, {1, 0.5, 0.4});
  EXPECT_FLOAT_EQ(p.x, 200 + 171);
  EXPECT_FLOAT_EQ(p.y, 150 + 85.5f);
  EXPECT_FLOAT_EQ(p.depth, 0.2f);
  v.yaw = std::numbers::pi_v<float> / 2;  // quarter turn: z comes to the screen's x
  EXPECT_NEAR(project_point(v, kCanvas, {0, 0, 1}).x, 371, 1e-3);

  RelativePositionView d;
  drag_relative_view(d, 10, -1000, false);
  EXPECT_NEAR(d.yaw, -0.39f, 1e-6);
  EXPECT_FLOAT_EQ(d.pitch, 1.57f);
  drag_relative_view(d, 5, 7, true);
  EXPECT_EQ(d.pan, (std::array<float, 2>{5, 7}));
  apply_view_preset(d, true);
  EXPECT_FLOAT_EQ(d.pitch, std::numbers::pi_v<float> / 2);  // beyond the drag's limit until the next drag
  EXPECT_FLOAT_EQ(d.zoom, 0.96f);
  EXPECT_EQ(d.pan, (std::array<float, 2>{0, 0}));
  drag_relative_view(d, 0, -1, false);
  EXPECT_FLOAT_EQ(d.pitch, 1.57f);
  apply_view_preset(d, false);
  EXPECT_FLOAT_EQ(d.yaw, -0.47f);
  EXPECT_FLOAT_EQ(d.pitch, 0.35f);

  // The world spot under the pointer stays put while zooming, and the zoom stops at 45 and at 0.2.
  RelativePositionView z;
  const raumlage::Vec3 spot{0.3, -0.2, 0.1};
  const Projected under = project_point(z, kCanvas, spot);
  zoom_relative_view(z, kCanvas, under.x, under.y, 120);
  const Projected after = project_point(z, kCanvas, spot);
  EXPECT_NEAR(after.x, under.x, 1e-3);
  EXPECT_NEAR(after.y, under.y, 1e-3);
  for (int i = 0; i < 100; ++i) zoom_relative_view(z, kCanvas, 10, 10, 500);
  EXPECT_FLOAT_EQ(z.zoom, 45.f);
  for (int i = 0; i < 100; ++i) zoom_relative_view(z, kCanvas, 10, 10, -500);
  EXPECT_FLOAT_EQ(z.zoom, 0.2f);
  reset_orbit(z);
  EXPECT_EQ(z.zoom, 1.f);
  EXPECT_EQ(z.pan, (std::array<float, 2>{0, 0}));
}

TEST(RelativeScene, ThinningTitleLegendAndHint) {
  raumlage::Solution s;
  s.poses = {camera(1, {0, 0, 0})};
  s.points.assign(25'001, track({0, 0, 0}, {0, 0, 0}));
  RelativePositionView v;
  v.visibility.assign(s.points.size(), Visibility{});
  RelativeScene scene = relative_scene(v, kCanvas, s, std::nullopt);
  EXPECT_EQ(scene.step, 3u);
  EXPECT_EQ(scene.points.size(), 8'334u);
  EXPECT_EQ(scene.title, "Relative Lage · Auswahl");
  EXPECT_TRUE(scene.legend);
  EXPECT_TRUE(scene.hint);
  v.only_clean = true;
  EXPECT_EQ(relative_scene(v, kCanvas, s, std::nullopt).title, "Nur ohne Warnung");
  s.points.resize(12'500);
  v.only_clean = false;
  scene = relative_scene(v, {0, 0, 325, 211}, s, std::nullopt);
  EXPECT_EQ(scene.title, "Relative Lage");
  EXPECT_FALSE(scene.legend);  // 325 px wide
  EXPECT_TRUE(scene.hint);     // 211 px high
  EXPECT_FALSE(relative_scene(v, {0, 0, 400, 210}, s, std::nullopt).hint);
}

TEST(RelativeScene, PointsFilteredShadedOrderedAndHovered) {
  raumlage::Solution s;
  s.poses = {camera(1, {0, 0, -1}), camera(2, {0.5, 0, -1})};
  s.points = {track({-0.01, 0, 0.5}, {0, 1}),
              track({0, 0.3, -0.5}, {0, 1}),
              track({0.01, 0, 0.5}, {0, 1}),
              track({40, 0, 0}, {0, 1})};
  RelativePositionView v;
  v.yaw = 0, v.pitch = 0, v.extent = 2;
  Visibility conflict;
  conflict.conflicts = {0};
  Visibility two;
  two.two_views = true;
  v.visibility = {Visibility{}, conflict, two, Visibility{}};
  // Points 0 and 2 lie exactly as far from this pointer, both within 10 px: the first visited stays hovered.
  const Projected p0 = project_point(v, kCanvas, s.points[0].xyz),
                  p2 = project_point(v, kCanvas, s.points[2].xyz);
  ASSERT_FLOAT_EQ(200 - p0.x, p2.x - 200);
  const Pointer pointer{200, p0.y};
  RelativeScene scene = relative_scene(v, kCanvas, s, pointer);
  ASSERT_EQ(scene.points.size(), 3u);  // point 3 lies outside the canvas
  EXPECT_EQ(scene.hovered, 0u);
  // Far first: the depths 0.25, 0.25, −0.25 keep their visiting order among equals.
  EXPECT_EQ(scene.points[0].index, 0u);
  EXPECT_EQ(scene.points[1].index, 2u);
  EXPECT_EQ(scene.points[2].index, 1u);
  // f = 0.94 − 0.47 · 0.25 = 0.8225 for the far ones, 1 for the near conflict point.
  EXPECT_EQ(scene.points[0].colour, (Rgba{55, 175, 189, 210}));
  EXPECT_FLOAT_EQ(scene.points[0].radius, 2.4f);
  EXPECT_EQ(scene.points[1].colour, (Rgba{143, 164, 173, 210}));
  EXPECT_FLOAT_EQ(scene.points[1].radius, 1.55f);
  EXPECT_EQ(scene.points[2].colour, (Rgba{255, 201, 97, 255}));
  EXPECT_FLOAT_EQ(scene.points[2].radius, 1.85f);
  EXPECT_FALSE(
      relative_scene(v, kCanvas, s, Pointer{pointer.x, pointer.y + 10}).hovered);  // 10 px is too far

  v.only_clean = true;
  scene = relative_scene(v, kCanvas, s, std::nullopt);
  ASSERT_EQ(scene.points.size(), 1u);
  EXPECT_EQ(scene.points[0].index, 0u);
}

TEST(RelativeScene, CamerasLabelsAndPicking) {
  raumlage::Solution s;
  for (std::uint32_t i = 0; i < 26; ++i) s.poses.push_back(camera(i + 1, {-1.2 + 0.1 * i, 0, 0}));
  s.points = {track({0, 0.3, 0}, {4, 7, 25})};
  RelativePositionView v;
  v.yaw = 0, v.pitch = 0, v.extent = 3;  // s = 114: the cameras 11.4 px apart from x = 63.2 to 348.2
  v.visibility = {Visibility{}};
  v.selected_sight = 2;  // camera 25 at the canvas edge
  const CanvasRect canvas{0, 0, 400, 300};
  const RelativeScene scene = relative_scene(v, canvas, s, std::nullopt);
  ASSERT_EQ(scene.cameras.size(), 26u);
  EXPECT_EQ(scene.cameras[25].colour, (Rgba{255, 201, 97}));  // the selected sight's camera
  EXPECT_EQ(scene.cameras[4].colour, (Rgba{67, 213, 230}));   // sees the point
  EXPECT_EQ(scene.cameras[5].colour, (Rgba{174, 199, 210}));  // does not
  EXPECT_EQ(scene.cameras[7].sight, 1u);
  EXPECT_FALSE(scene.cameras[5].sight);
  // k = ⌈26 / 12⌉ = 3: cameras 0, 3, …, 24 are candidates, camera 25 a priority one placed first.
  ASSERT_FALSE(scene.labels.empty());
  EXPECT_EQ(scene.labels[0].frame, 26u);
  EXPECT_FLOAT_EQ(scene.labels[0].y, scene.cameras[25].at.y + 14);
  for (const SceneLabel& l : scene.labels) {
    EXPECT_GE(l.x - 9, canvas.left + 5);
    EXPECT_LE(l.x + 9, canvas.right - 5);
  }
  for (std::size_t i = 0; i < scene.labels.size(); ++i)
    for (std::size_t j = i + 1; j < scene.labels.size(); ++j)
      EXPECT_TRUE(std::abs(scene.labels[i].x - scene.labels[j].x) > 18 ||
                  std::abs(scene.labels[i].y - scene.labels[j].y) > 16);
  EXPECT_GE(scene.labels.size(), 5u);
  // A camera 10 px from the canvas edge: every anchor's box leaves the inset rectangle.
  raumlage::Solution edge = s;
  edge.poses = {camera(1, {-190 / 114.0, 0, 0})};
  const RelativeScene outside = relative_scene(v, canvas, edge, std::nullopt);
  EXPECT_TRUE(outside.labels.empty());

  // A click near a camera that does not see the point picks nothing; near one that sees it, its sight.
  RelativePositionView pick = v;
  RelativeScene picked = scene;
  EXPECT_FALSE(pick_in_scene(pick, canvas, s, picked, {scene.cameras[5].at.x, scene.cameras[5].at.y + 2}));
  EXPECT_EQ(pick.selected_sight, 2u);
  EXPECT_TRUE(pick_in_scene(pick, canvas, s, picked, {scene.cameras[7].at.x + 6, scene.cameras[7].at.y + 6}));
  EXPECT_EQ(pick.selected_sight, 1u);
  RelativeScene hovered = scene;
  hovered.hovered = 0;
  pick.selected_point = 9;
  EXPECT_TRUE(pick_in_scene(pick, canvas, s, hovered, {0, 0}));
  EXPECT_EQ(pick.selected_point, 0u);
  EXPECT_EQ(pick.selected_sight, 0u);

  // The cameras come after the points: a click on a point lying on one of its cameras selects the point
  // and that camera's sight at once.
  raumlage::Solution on_camera = s;
  on_camera.points.push_back(track({-0.5, 0, 0}, {3, 7}));  // on camera 7
  RelativePositionView both = v;
  both.visibility = {Visibility{}, Visibility{}};
  const Pointer at{scene.cameras[7].at.x, scene.cameras[7].at.y};
  RelativeScene clicked = relative_scene(both, canvas, on_camera, at);
  ASSERT_EQ(clicked.hovered, 1u);
  EXPECT_TRUE(pick_in_scene(both, canvas, on_camera, clicked, at));
  EXPECT_EQ(both.selected_point, 1u);
  EXPECT_EQ(both.selected_sight, 1u);
}

TEST(RelativeView, HeaderTexts) {
  raumlage::Solution s;
  s.poses = {camera(1, {0, 0, 0}), camera(2, {1, 0, 0})};
  s.points = {track({0, 0, 1}, {0, 1}, 1.0), track({1, 0, 1}, {0, 1}, 2.0)};
  // √((1 + 1 + 4 + 4) / 4) = 1.5811…
  EXPECT_EQ(relative_view_header_texts(s, 740, 1),
            (std::vector<std::string>{"2 Kameras   ·   2 Raumpunkte", "   RMS 1,58 px"}));
  EXPECT_EQ(relative_view_header_texts(s, 741, 1).back(), "   1 ohne Warnung");
  EXPECT_EQ(relative_view_header_texts(raumlage::Solution{}, 800, 0)[1], "   RMS 0,00 px");
}

TEST(SightInspection, PairNavigationAndCleanSelection) {
  Selection series;
  series.links.resize(3);
  raumlage::Track t = track({0, 0, 1}, {0, 1, 2});  // features 1, 11, 21
  series.links[1].pair.inliers = {{{}, {}, 11, 99}, {{}, {}, 11, 21}, {{}, {}, 11, 21}};
  // The last sight examines sights 1 and 2 through link 1; the first match with both features wins.
  EXPECT_EQ(sight_pair(t, 2, series), (PairRequest{1, 1}));
  EXPECT_EQ(sight_pair(t, 1, series), (PairRequest{1, 1}));
  EXPECT_FALSE(sight_pair(t, 0, series));  // link 0 holds no such match
  t.views[1].camera = 7;                   // no link of that number
  EXPECT_FALSE(sight_pair(t, 2, series));
  EXPECT_FALSE(sight_pair(track({0, 0, 1}, {0}), 0, series));

  EXPECT_EQ(previous_sight(0, 3), 2u);
  EXPECT_EQ(next_sight(2, 3), 0u);
  EXPECT_EQ(next_sight(0, 3), 1u);

  RelativePositionView v;
  Visibility warned;
  warned.two_views = true;
  v.visibility = {warned, warned, Visibility{}, Visibility{}};
  v.selected_point = 3, v.selected_sight = 2;
  keep_clean_selection(v);  // a clean point stays with its sight
  EXPECT_EQ(v.selected_point, 3u);
  EXPECT_EQ(v.selected_sight, 2u);
  v.selected_point = 1;
  keep_clean_selection(v);
  EXPECT_EQ(v.selected_point, 2u);
  EXPECT_EQ(v.selected_sight, 0u);
  v.visibility = {warned, warned};
  v.selected_point = 1;
  keep_clean_selection(v);
  EXPECT_EQ(v.selected_point, 0u);

  EXPECT_EQ(fit_image(800, 540, 200, 100), (std::array<float, 2>{800 * 100 / 540.f, 100}));
  EXPECT_EQ(fit_image(800, 540, 100, 200), (std::array<float, 2>{100, 67.5f}));
}

TEST(RelativeView, DrawnAndOperatedInAFrame) {
  plattform::testing::HeadlessWindow gui({1100, 700}, "Lage", {}, ImGuiWindowFlags_NoMove);
  raumlage::Solution s;
  for (std::uint32_t i = 0; i < 5; ++i) s.poses.push_back(camera(i + 1, {0.25 * i, 0, 0}));
  for (int i = 0; i < 60; ++i) s.points.push_back(track({(i % 6) * 0.2, (i / 6) * 0.1, 2}, {0, 2, 4}));
  LoadedSeries series;
  series.selection.links.resize(4);
  series.images.resize(5);
  for (auto& image : series.images)
    image.rgb =
        std::make_shared<ortval::bildserie::video::Picture>(ortval::bildserie::video::Picture{800, 540, {}});
  RelativePositionView v = build_relative_view(s);
  const float pitch = v.pitch;
  for (int frame = 0; frame < 4; ++frame) {
    ImGuiIO& io = ImGui::GetIO();
    if (frame >= 1) io.MousePos = ImVec2(300, frame == 3 ? 250 : 300);
    io.MouseDown[0] = frame >= 2;
    gui.frame([&] {
      relative_view_header(s, 1000, clean_count(v.visibility), v);
      relative_view_panel(v, s, series, 260, 500, nullptr);
      point_card(v, s.points[v.selected_point], 1000, clean_count(v.visibility));
    });
  }
  EXPECT_GT(ImGui::GetIO().MetricsRenderVertices, 0);
  EXPECT_GT(v.pitch, pitch);  // dragged upwards inside the canvas: tilted
}

}  // namespace
