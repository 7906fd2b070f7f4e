// The reference picture: class filters, fitting and bounds, the body index per pixel, colours with the
// selection and the colour list, the background shade and the outlines where bodies meet or depth steps.
#include "ortval-plan/src/daten/ifc/modell/view.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace ortval::ifc;

// The twelve triangles of an axis-parallel box, outward facing.
void add_box(IfcBody& b, Corner lo, Corner hi) {
  auto c = [&](int i) { return Corner{i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]}; };
  const int faces[6][4] = {
      {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    b.triangles.push_back({c(f[0]), c(f[1]), c(f[2])});
    b.triangles.push_back({c(f[0]), c(f[2]), c(f[3])});
  }
  for (int k = 0; k < 3; ++k) {
    b.min[k] = b.triangles.size() == 12 ? lo[k] : std::min(b.min[k], lo[k]);
    b.max[k] = b.triangles.size() == 12 ? hi[k] : std::max(b.max[k], hi[k]);
  }
}

IfcBody box(std::string cls, Corner lo, Corner hi) {
  IfcBody b;
  b.class_ = std::move(cls);
  add_box(b, lo, hi);
  return b;
}

// Two walls side by side, a slab below them and a space.
IfcModel sample() {
  IfcModel m;
  m.bodies = {box("IFCWALL", {0, 0, 0}, {5, 1, 3}),
              box("IFCWALLSTANDARDCASE", {5, 0, 0}, {10, 1, 3}),
              box("IFCSLAB", {-1, -1, -0.2}, {11, 2, 0}),
              box("IFCSPACE", {0, 1, 0}, {10, 6, 2.5})};
  return m;
}

ReferenceCamera top_view(unsigned filter) {
  ReferenceCamera c;
  c.yaw = 0;
  c.pitch = 1.56;
  c.filter = filter;
  return c;
}

std::array<int, 3> pixel(const ReferenceRender& r, std::size_t x, std::size_t y) {
  const std::uint8_t* p = &r.picture[(y * r.width + x) * 4];
  return {p[0], p[1], p[2]};
}

TEST(ReferencePicture, FiltersCountsAndBounds) {
  struct Row {
    unsigned filter;
    std::size_t drawn;
    Corner min, max;
  };
  const Row rows[] = {{0, 3, {-1, -1, -0.2}, {11, 2, 3}},
                      {1, 2, {0, 0, 0}, {10, 1, 3}},
                      {2, 2, {0, 0, 0}, {10, 1, 3}},
                      {3, 1, {0, 1, 0}, {10, 6, 2.5}},
                      {7, 3, {-1, -1, -0.2}, {11, 2, 3}}};
  const IfcModel m = sample();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.filter);
    const ReferenceRender p = render_reference_model(m, top_view(r.filter), 120, 80);
    EXPECT_EQ(p.drawn_count, r.drawn);
    EXPECT_EQ(p.min, r.min);
    EXPECT_EQ(p.max, r.max);
    for (std::int32_t i : p.index)
      if (i >= 0) {
        EXPECT_TRUE(body_in_filter(m.bodies[std::size_t(i)].class_, r.filter));
      }
  }
  EXPECT_FALSE(body_in_filter("IFCCOVERING", 1));
  EXPECT_TRUE(body_in_filter("IFCCOVERING", 0));
  EXPECT_FALSE(body_in_filter("IFCWALLELEMENTEDCASE", 3));
  EXPECT_TRUE(body_in_filter("IFCWALLELEMENTEDCASE", 2));

  // Nothing passes: background only, bounds 0, darker towards the bottom.
  IfcModel walls_only;
  walls_only.bodies = {m.bodies[0]};
  const ReferenceRender empty = render_reference_model(walls_only, top_view(3), 50, 40);
  EXPECT_EQ(empty.drawn_count, 0u);
  EXPECT_EQ(empty.max, (Corner{0, 0, 0}));
  EXPECT_TRUE(std::all_of(empty.index.begin(), empty.index.end(), [](std::int32_t i) { return i == -1; }));
  EXPECT_EQ(pixel(empty, 3, 0), (std::array<int, 3>{246, 249, 252}));
  EXPECT_EQ(pixel(empty, 3, 39), (std::array<int, 3>{237, 240, 243}));
  EXPECT_EQ(empty.picture[3], 255);
}

TEST(ReferencePicture, FittedCentredAndPicked) {
  const IfcModel m = sample();
  const ReferenceRender p = render_reference_model(m, top_view(2), 200, 100);
  // The two walls fill 84 % of the width around the centre: left half the first, right half the second.
  EXPECT_EQ(p.index[50 * 200 + 60], 0);
  EXPECT_EQ(p.index[50 * 200 + 140], 1);
  EXPECT_EQ(p.index[50 * 200 + 10], -1);
  EXPECT_EQ(p.index[50 * 200 + 190], -1);
  ReferenceProjection s;
  s.scale = 2;
  s.right = {1, 0, 0};
  s.down = {0, -1, 0};
  s.towards = {0, 0, 1};
  s.offset_x = 100;
  s.offset_y = 50;
  EXPECT_EQ(project_reference_point({3, 1, 4}, s), (Corner{106, 48, 8}));

  // Panned by half the width, the first wall sits at the right edge.
  ReferenceCamera panned = top_view(2);
  panned.pan_x = 0.5f;
  const ReferenceRender q = render_reference_model(m, panned, 200, 100);
  EXPECT_EQ(q.index[50 * 200 + 160], 0);
  EXPECT_EQ(q.index[50 * 200 + 60], -1);
}

TEST(ReferencePicture, ColoursSelectionAndOutlines) {
  IfcModel m;
  m.bodies = {box("IFCWALL", {0, 0, 0}, {5, 4, 3}), box("IFCWALL", {5, 0, 0}, {10, 4, 3})};
  // A stepped body: its higher part more than 7 depth units above the lower one.
  IfcBody stepped = box("IFCSLAB", {0, 5, 0}, {5, 9, 1});
  add_box(stepped, {5, 5, 0}, {10, 9, 3});
  m.bodies.push_back(stepped);
  ReferenceCamera c;
  c.yaw = 0;
  c.pitch = std::numbers::pi / 2;
  const std::vector<std::array<double, 3>> colours{{200, 0, 0}, {0, 0, 200}};
  ReferenceRender r = render_reference_model(m, c, 200, 200, colours);
  auto at = [&](double x, double y) {  // pixel of a plan point (the top view looks down, north up)
    const double s = std::min(200 / 10.0, 200 / 9.0) * 0.84;
    return std::pair{std::size_t(100 + (x - 5) * s), std::size_t(100 - (y - 4.5) * s)};
  };
  auto [x0, y0] = at(2.5, 2);
  auto [x1, y1] = at(7.5, 2);
  const auto red = pixel(r, x0, y0), blue = pixel(r, x1, y1);
  EXPECT_GT(red[0], 100);
  EXPECT_EQ(red[1], 0);
  EXPECT_GT(blue[2], 100);
  EXPECT_EQ(blue[0], 0);
  // Where the two walls meet, both sides are darkened by 0.61.
  auto [xm, ym] = at(5, 2);
  std::size_t seam = xm - 3;
  while (r.index[ym * 200 + seam + 1] == 0) ++seam;
  EXPECT_EQ(pixel(r, seam, ym)[0], int(red[0] * 0.61));
  EXPECT_EQ(pixel(r, seam + 1, ym)[2], int(blue[2] * 0.61));
  // Within the stepped body: the nearer (higher) side by 0.61, the farther side by 0.82.
  auto [xs, ys] = at(5, 7);
  std::size_t step = xs - 3;
  const std::size_t row = ys * 200;
  while (r.index[row + step + 1] == 2 && pixel(r, step + 1, ys) == pixel(r, xs - 5, ys)) ++step;
  const auto low = pixel(r, xs - 5, ys), high = pixel(r, xs + 5, ys);
  EXPECT_EQ(pixel(r, step + 1, ys)[1], int(low[1] * 0.82));
  EXPECT_EQ(pixel(r, step + 2, ys)[1], int(high[1] * 0.61));

  // The selection colour wins over the colour list; bodies beyond the list keep their class colour.
  c.selected = 0;
  r = render_reference_model(m, c, 200, 200, colours);
  const auto selected = pixel(r, x0, y0);
  EXPECT_GT(selected[1], 100);
  EXPECT_NEAR(double(selected[2]) / selected[1], 181.0 / 169.0, 0.02);
  EXPECT_NEAR(double(pixel(r, xs + 5, ys)[0]) / pixel(r, xs + 5, ys)[2], 192.0 / 216.0, 0.02);
}

}  // namespace
