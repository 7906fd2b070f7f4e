#include "ortval-study/src/engine/daylight/daylight.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::engine {
namespace {

// A 5 × 4 × 3 m room in Bozen with a 2 × 1.5 m window in its wall y = 0, sill 1.2 m.
records::Project room_project() {
  records::Project p = studie::testing::box_project();
  p.site.lat = 46.5;
  p.site.lon = 11.35;
  p.site.utc_offset = 1;
  p.site.north = 0;
  p.site.oriented = true;
  for (auto& c : p.cases) {
    records::Model& m = c.model;
    m.zones[0].contour = {{0, 0}, {5, 0}, {5, 4}, {0, 4}};
    m.zones[0].height = 3;
    m.zones[0].volume = 60;
    auto face = [](std::uint32_t wall, records::Pt a, records::Pt b, records::Pt out) {
      const double gross = std::hypot(b.x - a.x, b.y - a.y) * 3;
      return records::Face{
          wall, "wall/" + std::to_string(wall), 0, {}, a, b, out, 0, 0.3, gross, gross, {}, {}};
    };
    m.faces = {face(1, {0, 0}, {5, 0}, {0, -1}),
               face(2, {5, 0}, {5, 4}, {1, 0}),
               face(3, {5, 4}, {0, 4}, {0, 1}),
               face(4, {0, 4}, {0, 0}, {-1, 0})};
    m.faces[0].openings = {{21, "item/21", "window", {1.5, 0}, {3.5, 0}, 1.2, 1.5, 3.0}};
    m.faces[0].opaque -= 3.0;
    c.optics = {2, 10000, 0, 0.7, 0.5, 0.7, 0.2, 0.8, 12, 172, 0, 8192};
    c.usage.shade = 0;
  }
  return p;
}

TEST(Daylight, SunPositionAgainstEphemeris) {
  // tests/data/daylight_oracle.py: ephem, refraction off.
  const struct {
    std::uint32_t day;
    double hour, altitude, azimuth;
  } rows[] = {{172, 12.0, 66.70144177381012, 170.44814937923357},
              {355, 9.5, 10.990062096269304, 142.49401559706897},
              {80, 16.0, 23.829418400887068, 242.97357051490852}};
  const records::Site site = room_project().site;
  for (const auto& r : rows) {
    const Vec3 s = sun_position(site, r.day, r.hour);
    EXPECT_NEAR(std::asin(s[2]) * 180 / std::numbers::pi, r.altitude, 0.3) << r.day;
    // Spencer's series over the day of the year, without the year, drifts by some tenths of a degree in
    // azimuth near the equinox: the directions agree within half a degree.
    const double alt = r.altitude * std::numbers::pi / 180, az = r.azimuth * std::numbers::pi / 180;
    const Vec3 e{std::cos(alt) * std::sin(az), std::cos(alt) * std::cos(az), std::sin(alt)};
    const double apart =
        std::acos(std::min(1.0, s[0] * e[0] + s[1] * e[1] + s[2] * e[2])) * 180 / std::numbers::pi;
    EXPECT_LT(apart, 0.5) << r.day;
  }
}

TEST(Daylight, DiffuseLightIsTheConfigurationFactorOfTheWindow) {
  records::Project p = room_project();
  auto l = compute_daylight(p, p.cases[0], 0, {});
  ASSERT_TRUE(l) << l.error().text;
  EXPECT_EQ(l->total.cols, 2u);
  EXPECT_EQ(l->total.rows, 2u);
  EXPECT_EQ(l->points, 4u);
  // Point (1.25, 1.0) at 0.8 m: τ · sky · F with F from scipy's dblquad (tests/data/daylight_oracle.py).
  const double expected = 0.7 * 10000 * 0.08108253213966822;
  EXPECT_NEAR(*l->diffuse.values[0], expected, 0.01 * expected);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(*l->reflected.values[k], 0.0);
  EXPECT_EQ(*l, *compute_daylight(p, p.cases[0], 0, {}));  // bit for bit
}

TEST(Daylight, SunAndReflections) {
  records::Project p = room_project();
  records::Case c = p.cases[0];
  c.optics.sun_lux = 80000;
  c.optics.bounces = 3;
  c.optics.rays = 256;
  // Midsummer noon: the sun stands high in the south, behind the wall y = 0 with its window (north 0
  // means the plan's top is north, so the window faces south).
  auto l = compute_daylight(p, c, 0, {});
  ASSERT_TRUE(l) << l.error().text;
  EXPECT_GT(l->altitude, 60);
  double reflected = 0;
  for (const auto& v : l->reflected.values) reflected += *v;
  EXPECT_GT(reflected, 0);
  for (std::size_t k = 0; k < 4; ++k)
    EXPECT_NEAR(
        *l->total.values[k], *l->direct.values[k] + *l->diffuse.values[k] + *l->reflected.values[k], 1e-9);
  // At night there is no direct light and the ground sees only the sky.
  c.optics.hour = 0;
  l = compute_daylight(p, c, 0, {});
  ASSERT_TRUE(l);
  for (const auto& v : l->direct.values) EXPECT_EQ(*v, 0.0);
  // Without windows everything is dark.
  c.model.faces[0].openings.clear();
  c.model.faces[0].opaque = c.model.faces[0].gross;
  l = compute_daylight(p, c, 0, {});
  ASSERT_TRUE(l);
  for (const auto& v : l->total.values) EXPECT_EQ(*v, 0.0);
}

TEST(Daylight, Refusals) {
  records::Project p = room_project();
  auto message = [&](auto change) {
    records::Case c = p.cases[0];
    change(c);
    auto l = compute_daylight(p, c, 0, {});
    return l ? std::string("ok") : l.error().text;
  };
  EXPECT_EQ(message([](records::Case& c) { c.optics.rays = 7; }), "Licht / Luce");
  EXPECT_EQ(message([](records::Case& c) { c.optics.rays = 8193; }), "Licht / Luce");
  EXPECT_EQ(message([](records::Case& c) { c.optics.resolution = 65; }), "Licht / Luce");
  EXPECT_EQ(message([](records::Case& c) { c.optics.resolution = 1; }), "Licht / Luce");
  EXPECT_EQ(message([](records::Case& c) { c.optics.day = 0; }), "Licht / Luce");
  EXPECT_EQ(message([](records::Case& c) { c.optics.bounces = 17; }), "Licht / Luce");
  EXPECT_EQ(message([](records::Case& c) { c.optics.day = 367; }), "Licht / Luce");
  EXPECT_EQ(message([](records::Case& c) { c.optics.hour = 24.5; }), "Licht / Luce");
  EXPECT_EQ(message([](records::Case& c) { c.optics.workplane = 3; }), "Licht / Luce");
  EXPECT_EQ(message([](records::Case& c) { c.optics.hour = 24, c.optics.rays = 8; }), "ok");
  EXPECT_EQ(message([](records::Case& c) { c.optics.floor = 1.2; }), "Reflexion / Riflessione");
  EXPECT_EQ(message([](records::Case& c) { c.usage.shade = -0.1; }), "Reflexion / Riflessione");
  // The innermost layer's finish sets the wall value, and must name its source (a no-break space names none).
  ASSERT_FALSE(p.cases[0].fabric.layers.empty());
  EXPECT_EQ(message([](records::Case& c) {
              c.fabric.layers.back().finish = records::Finish{0.5, {}, " \u00A0"};
            }),
            "Quelle der Oberfläche fehlt / Manca la fonte della finitura");
  EXPECT_EQ(message([](records::Case& c) {
              c.fabric.layers.back().finish = records::Finish{1.5, {}, "Putz"};
            }),
            "Reflexion / Riflessione");
  p.site.oriented = false;
  EXPECT_EQ(message([](records::Case&) {}), "Norden / Nord");
}

}  // namespace
}  // namespace studie::engine
