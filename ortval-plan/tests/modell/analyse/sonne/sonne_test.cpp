// Sun position against the closed-form NOAA equations, direct sun on windows with and without obstacles,
// the ray test, the triangle sets of the site, and the refusals of the sun analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/modell/analyse/huelle/huelle.hpp"
#include "ortval-plan/src/modell/analyse/sonne/sonne.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using analyse::Settings;

// Feeds dates, places and clock times into the sun analysis and checks the angles, lit window
// areas and rod shadow that come back. Most tests take the settings from here and the building
// from Scene, derive the envelope and pass both on with the model, which carries the site. The
// angles are held against a second, independent calculation in noaa(). The triangle sets and the
// ray test are also called directly, without a sun position.
Settings sun_settings(const std::string& date, double lat, double lon, double north, double hour,
                      double minute, double offset, double pole = 3) {
  Settings s = analyse::example_analysis_settings();
  s.date = date;
  // The order here must match the order of the values in group 3, since they are assigned by
  // index. A swapped pair would still compile and run, for instance with latitude and longitude
  // exchanged.
  const double v[] = {lat, lon, north, hour, minute, offset, pole};
  for (std::size_t i = 0; i < 7; ++i) s.groups[3].values[i].number = v[i];
  return s;
}

// One storey of four walls with a window in the bottom wall (facing +y) and one in the top wall.
struct Scene {
  // Tests change the items and the site in place. An envelope taken earlier does not follow such
  // changes to the items, so it has to be derived again.
  fixtures::HouseFixture f = fixtures::house_of(1);
  Scene() {
    f.working.push_back(fixtures::window(11, {6, 10}, {4, 10}, 3));
    f.working.push_back(fixtures::window(12, {4, 0}, {6, 0}, 1));
  }
  analyse::EnvelopeModel envelope() const { return analyse::analyse_building_envelope(f.working, f.model); }
};

// NOAA's general solar position (fractional year series for declination and equation of time).
std::pair<double, double> noaa(int doy, double lat, double lon, double hour, double minute, double offset) {
  // The year as an angle in radians, zero at noon on 1 January. Day 172 at 9 o'clock gives 2π/365
  // · 170.875, about 2.94.
  const double g = 2 * std::numbers::pi / 365 * (doy - 1 + (hour - 12) / 24);
  // Equation of time in minutes; 229.18 is 1440/2π and turns radians into minutes of a day.
  const double eq = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                              0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
  // Declination of the sun, in radians.
  const double d = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
                   0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
  // True solar time in minutes, divided by 4 because the earth turns one degree in four minutes,
  // less 180 so that solar noon is zero. For 14:00 at 11.3° east with offset 2, leaving out eq:
  // (840 + 45.2 - 120)/4 - 180 = 11.3°.
  const double ha = ((hour * 60 + minute + eq + 4 * lon - 60 * offset) / 4 - 180) * std::numbers::pi / 180;
  const double phi = lat * std::numbers::pi / 180;
  const double up = std::sin(phi) * std::sin(d) + std::cos(phi) * std::cos(d) * std::cos(ha);
  // The hour angle is negative before noon, so the minus sign puts the morning sun in the east.
  const double east = -std::cos(d) * std::sin(ha);
  const double north = std::sin(d) * std::cos(phi) - std::cos(d) * std::cos(ha) * std::sin(phi);
  // Clockwise from north. atan2 gives -180 to 180; adding 360 and taking the remainder maps -90 to
  // 270.
  double az = std::fmod(std::atan2(east, north) * 180 / std::numbers::pi + 360, 360);
  return {std::asin(up) * 180 / std::numbers::pi, az};
}

TEST(SunAnalysis, PositionFollowsNoaaWithinTheSimplerSeries) {
  struct Case {
    const char* date;
    // The day number is written out by hand, so the date conversion inside the analysis is checked
    // too: 21 September is 243 + 21 = 264.
    int doy;
    double lat, lon, hour, minute, offset;
  } cases[] = {
      {"2026-09-21", 264, 46.5, 11.3, 14, 0, 2},
      {"2026-06-21", 172, 52.5, 13.4, 9, 30, 2},
      {"2026-12-21", 355, 48.1, 11.6, 12, 0, 1},
      {"2026-01-15", 15, -33.9, 151.2, 16, 0, 11},
      {"2026-04-10", 100, 60.2, 24.9, 18, 15, 3},
      {"2028-02-29", 60, 40.4, -3.7, 11, 0, 1},
  };
  Scene scene;
  const auto env = scene.envelope();
  for (const Case& c : cases) {
    auto r = analyse::analyse_sun(
        env, sun_settings(c.date, c.lat, c.lon, 0, c.hour, c.minute, c.offset), scene.f.model);
    ASSERT_TRUE(r) << c.date << ": " << r.error().text;
    const auto [alt, az] = noaa(c.doy, c.lat, c.lon, c.hour, c.minute, c.offset);
    // The tolerance leaves room for two different series. The azimuths are compared as plain
    // numbers, so a new case should stay away from due north, where 359.5 and 0.5 would count as
    // far apart.
    EXPECT_NEAR(r->altitude_deg, alt, 1.5) << c.date;
    EXPECT_NEAR(r->azimuth_deg, az, 1.5) << c.date;
    EXPECT_GE(r->azimuth_deg, 0);
    EXPECT_LT(r->azimuth_deg, 360);
  }
  // 29 February of a leap year is day 60, the same as 1 March of another year.
  auto leap = analyse::analyse_sun(env, sun_settings("2028-02-29", 40, 0, 0, 11, 0, 0), scene.f.model);
  auto march = analyse::analyse_sun(env, sun_settings("2026-03-01", 40, 0, 0, 11, 0, 0), scene.f.model);
  ASSERT_TRUE(leap && march);
  // Exact equality holds because both dates must lead to the same day number and from there
  // through the same arithmetic.
  EXPECT_EQ(leap->altitude_deg, march->altitude_deg);
  EXPECT_EQ(leap->azimuth_deg, march->azimuth_deg);
}

TEST(SunAnalysis, NoonSunLightsTheWindowFacingItAndTheRodShadowPointsAway) {
  Scene scene;
  const auto env = scene.envelope();
  ASSERT_TRUE(env.gaps.empty());
  // On the zero meridian with offset 0, clock noon is close to solar noon, so the sun stands
  // nearly due south. The last value sets a rod of 2 m.
  auto r = analyse::analyse_sun(env, sun_settings("2026-06-21", 46.5, 0, 0, 12, 0, 0, 2), scene.f.model);
  ASSERT_TRUE(r) << r.error().text;
  ASSERT_EQ(r->windows.size(), 2u);
  const double area = 2 * 1.4;
  for (const auto& w : r->windows) {
    EXPECT_NEAR(w.area_m2, area, 1e-9);
    // Windows are told apart by id, so the test does not depend on the order of the results.
    if (w.id == 11) {
      EXPECT_NEAR(w.base_m2, area, 1e-9);  // its own wall and the storey plates never shade it
      EXPECT_NEAR(w.site_m2, area, 1e-9);
      EXPECT_NEAR(w.center.x, 5, 1e-9);
    } else {
      EXPECT_EQ(w.base_m2, 0);  // faces away from the sun
      EXPECT_EQ(w.site_m2, 0);
    }
  }
  // The site is empty here, so the area lit with the site must equal the area without it exactly.
  EXPECT_EQ(r->reference_triangles, 0u);
  EXPECT_NEAR(r->clear_m2, area, 1e-9);
  EXPECT_EQ(r->site_m2, r->clear_m2);
  // Noon altitude on the longest day is 90° less the latitude plus the tilt of the earth's axis:
  // 66.95°.
  EXPECT_NEAR(r->altitude_deg, 90 - 46.5 + 23.45, 0.5);
  // The shadow falls towards the top of the plan, as long as the rod over the tangent of the altitude.
  EXPECT_LT(r->shadow.y, 0);
  // At about 67° the tangent is near 2.35, so the 2 m rod casts a shadow of roughly 0.85 m.
  EXPECT_NEAR(
      std::hypot(r->shadow.x, r->shadow.y), 2 / std::tan(r->altitude_deg * std::numbers::pi / 180), 1e-9);
  EXPECT_EQ(r->pole_m, 2);

  // Turning north by 180° turns the sun to the top of the plan: now the other window is lit.
  auto turned =
      analyse::analyse_sun(env, sun_settings("2026-06-21", 46.5, 0, 180, 12, 0, 0, 2), scene.f.model);
  ASSERT_TRUE(turned);
  // Picks window 12 wherever it stands in the list. Both windows have the same size, so its lit
  // area must equal the total of the first run.
  EXPECT_EQ(turned->windows[0].id == 12 ? turned->windows[0].base_m2 : turned->windows[1].base_m2,
            r->clear_m2);
  EXPECT_EQ(turned->north_deg, 180);
}

TEST(SunAnalysis, ShownSiteMeshShadesOnlyTheSiteValue) {
  Scene scene;
  // A screen 2 m in front of the lit window, the mesh in plan metres.
  gelaende::Free screen;
  // The identity matrix leaves the nodes where they are written.
  screen.meta = {"screen.obj", "m", 1, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}};
  // The screen is far larger than the window. At 67° a ray climbs about 4.7 m over the 2 m to the
  // screen, well below its upper edge at 30, so no sample can pass over it.
  screen.nodes = {{-5, 12, -1}, {15, 12, -1}, {15, 12, 30}, {-5, 12, 30}};
  // The two triangles share the diagonal from node 0 to node 2, so a hit on an edge has to count
  // or light would leak through the seam.
  screen.triangles = {{0, 1, 2}, {0, 2, 3}};
  scene.f.model.site.free = screen;
  const Settings noon = sun_settings("2026-06-21", 46.5, 0, 0, 12, 0, 0);
  auto hidden = analyse::analyse_sun(scene.envelope(), noon, scene.f.model);
  ASSERT_TRUE(hidden);
  EXPECT_EQ(hidden->reference_triangles, 0u);  // not shown
  // The mesh is already in the model but switched off, so it must neither be counted nor cast a
  // shadow.
  EXPECT_GT(hidden->site_m2, 0);
  scene.f.model.site.show_free = true;
  auto shown = analyse::analyse_sun(scene.envelope(), noon, scene.f.model);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->reference_triangles, 2u);
  // The clear value ignores the site: the window stays fully lit there while its site value drops
  // to zero.
  EXPECT_NEAR(shown->clear_m2, 2.8, 1e-9);
  EXPECT_EQ(shown->site_m2, 0);
  const auto tri = analyse::site_reference_triangles(scene.f.model.site);
  ASSERT_EQ(tri.size(), 2u);
  EXPECT_EQ(tri[0].rgb, (std::array<std::uint8_t, 3>{88, 145, 165}));
}

TEST(SunAnalysis, ShownTerrainIsRelativeToTheDatumAndShadedBySlope) {
  gelaende::Site site = gelaende::build_courtyard_terrain_examples();
  ASSERT_TRUE(site.land);
  // Heights are given out relative to this datum, so a land point at 4 would appear at 2.5.
  site.datum = 1.5;
  site.show_land = false;
  // Without the earthwork the land alone decides what is shown, and switching it off must leave
  // nothing.
  site.work.reset();
  EXPECT_TRUE(analyse::site_reference_triangles(site).empty());
  site.show_land = true;
  const auto tri = analyse::site_reference_triangles(site);
  ASSERT_FALSE(tri.empty());
  double lowest = 1e9;
  for (const auto& t : tri) {
    for (const auto& c : t.corners) lowest = std::min(lowest, c[2]);
    const auto n0 = std::array{t.corners[1][0] - t.corners[0][0],
                               t.corners[1][1] - t.corners[0][1],
                               t.corners[1][2] - t.corners[0][2]};
    const auto n1 = std::array{t.corners[2][0] - t.corners[0][0],
                               t.corners[2][1] - t.corners[0][1],
                               t.corners[2][2] - t.corners[0][2]};
    // Normal as the cross product of the two edges. Its sign depends on the order of the corners,
    // so they must be taken as delivered.
    const double nx = n0[1] * n1[2] - n0[2] * n1[1], ny = n0[2] * n1[0] - n0[0] * n1[2],
                 nz = n0[0] * n1[1] - n0[1] * n1[0];
    // Brightness step from the slope: level ground gives 0 and the plain colour, a normal of (1,
    // 0, 1) gives trunc(8 · 0.707) = 5. The lower bound keeps a triangle without area from
    // dividing by zero.
    const int l = int(std::trunc(8 * (nx - ny) / std::max(std::sqrt(nx * nx + ny * ny + nz * nz), 1e-9)));
    EXPECT_EQ(t.rgb[0], std::uint8_t(177 + l));
    EXPECT_EQ(t.rgb[2], std::uint8_t(159 + l));
  }
  double lowest_land = 1e9;
  for (const auto& p : site.land->points)
    lowest_land = std::min(lowest_land, p.z);  // every point is a corner
  EXPECT_NEAR(lowest, lowest_land - 1.5, 1e-9);
  // A formation plane shown in 3D replaces every height; a plane that fails its check shows nothing.
  gelaende::Work work;
  // A level plane at height 4; less the datum of 1.5 each corner must lie at 2.5.
  work.design = gelaende::Grade{0, 0, 4, 0, 0};
  work.design_3d = true;
  site.work = work;
  for (const auto& t : analyse::site_reference_triangles(site))
    for (const auto& c : t.corners) EXPECT_NEAR(c[2], 2.5, 1e-9);
  // The land is still switched on, yet a refused plane does not fall back to it.
  site.work->design = gelaende::Grade{0, 0, 4, 900, 0};
  EXPECT_TRUE(analyse::site_reference_triangles(site).empty());
}

// A landing stair between two slabs is part of the scene between their heights; drawn apart, it follows
// its host slab's storey; a stair whose layout is refused is left out.
TEST(SunAnalysis, BodySceneHoldsLandingStairs) {
  using namespace ortval::baukoerper;
  auto f = fixtures::house_of(2);
  projekt::Book& m = f.model;
  const std::vector<Pt> ring{{20, -10}, {40, -10}, {40, 10}, {20, 10}};
  Body low = new_body(BodyKind::slab, ring, m);
  low.id = "K-low";
  // A body names its storey by an identity token, not by the storey number.
  low.level = identitaet::identity_token_u64(m.identities, "storey", 1);
  low.z = 0;
  low.depth = 0.2;
  // Copied once the level and depth are set, so both slabs belong to storey 1 and differ in id and
  // height only. Their tops then lie exactly 3 m apart.
  Body up = low;
  up.id = "K-up";
  up.z = 3.0;
  m.volumes.bodies = {low, up};
  Turn t = new_turn(up);
  t.id = "T-1";
  t.form = TurnForm::L;
  t.base = "K-low";
  t.pivot = {30, 0};
  t.cut = "C-1";
  t.guard = {"G-1", 1.0, true};
  // The stair is placed against the bodies already in the volumes, so both slabs must be stored
  // first. The result is a new set of volumes that replaces the old one.
  auto placed = place_turn(m.volumes, t);
  ASSERT_TRUE(placed) << placed.error().text;
  m.volumes = *placed;

  const auto flat = analyse::body_scene_triangles(m.volumes, m, 0, true);
  const auto apart = analyse::body_scene_triangles(m.volumes, m, 10, true);
  Volumes without = m.volumes;
  without.turns.clear();
  // The scene lists the stair after the bodies, so the count without stairs is also the index of
  // the first stair triangle.
  const std::size_t first_stair = analyse::body_scene_triangles(without, m, 0, true).size();
  // A single box has 12 triangles; more than that shows that the stair consists of several parts.
  ASSERT_GT(flat.size(), first_stair + 12) << "treads, landing and rails";
  ASSERT_EQ(apart.size(), flat.size());
  const double slab_at = gebaeude::body_top_elevation(m.volumes.bodies[0], m);
  for (std::size_t k = first_stair; k < flat.size(); ++k)
    for (std::size_t c = 0; c < 3; ++c) {
      EXPECT_GE(flat[k].corners[c][2], slab_at - 0.25) << "at most a tread's body below the lower slab";
      EXPECT_LE(flat[k].corners[c][2], slab_at + 3.0 + 1.0 + 1e-9) << "at most a rail above the upper slab";
      // The two runs list their triangles in the same order, so they can be compared index by
      // index. Drawing storeys 10 apart lifts the whole stair by 10, its foot included.
      EXPECT_NEAR(apart[k].corners[c][2] - flat[k].corners[c][2], 10.0, 1e-9) << "host on storey 1";
    }

  // No body has this id, so the stair loses its host and the scene shrinks back to the bodies.
  m.volumes.turns.front().host = "fehlt";
  EXPECT_EQ(analyse::body_scene_triangles(m.volumes, m, 0, true).size(), first_stair);
}

TEST(SunAnalysis, RayTestCountsOnlyHitsInFrontOfTheOrigin) {
  // The legs run along x and y, and the long edge is x + y = 1. So 0.2 + 0.2 lies inside, 0.8 +
  // 0.8 outside, and 0.5 + 0.5 exactly on the edge, which counts as a hit. A hit at distance zero
  // does not.
  const analyse::Triangle3 t{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
  struct Case {
    analyse::Vec3 origin, direction;
    bool hit;
  } cases[] = {
      {{0.2, 0.2, 1}, {0, 0, -1}, true},
      {{0.2, 0.2, 1}, {0, 0, 1}, false},   // behind
      {{0.2, 0.2, 0}, {0, 0, -1}, false},  // at the origin
      {{0.8, 0.8, 1}, {0, 0, -1}, false},  // beside
      {{0.2, 0.2, 1}, {1, 0, 0}, false},   // parallel
      {{0.5, 0.5, 1}, {0, 0, -1}, true},   // on the edge
  };
  for (const Case& c : cases)
    EXPECT_EQ(analyse::ray_hits_triangle(c.origin, c.direction, t), c.hit)
        << c.origin[0] << " " << c.direction[2];
}

TEST(SunAnalysis, RefusalsComeBeforeAnyGeometry) {
  Scene scene;
  const auto env = scene.envelope();
  // 2026 is no leap year, so 29 February is refused like an empty date. Midnight puts the sun
  // below the horizon, and a rod of 0 m lies under the lower limit of 0.01.
  struct Case {
    Settings settings;
    const char* message;
  } cases[] = {
      {sun_settings("2026-02-29", 46.5, 11, 0, 12, 0, 1), "Sonnendatum als JJJJ-MM-TT ergänzen."},
      {sun_settings("", 46.5, 11, 0, 12, 0, 1), "Sonnendatum als JJJJ-MM-TT ergänzen."},
      {sun_settings("2026-06-21", 46.5, 11, 0, 0, 0, 1), "Die Sonne steht am oder unter dem Horizont."},
      {sun_settings("2026-06-21", 46.5, 11, 0, 12, 0, 1, 0),
       "Höhe Vergleichsstab · Bereich 0,01 bis 100 m prüfen."},
  };
  for (const Case& c : cases) {
    auto r = analyse::analyse_sun(env, c.settings, scene.f.model);
    ASSERT_FALSE(r) << c.message;
    EXPECT_EQ(r.error().text, c.message);
  }
  Settings empty = sun_settings("2026-06-21", 46.5, 11, 0, 12, 0, 1);
  // The date is stored outside the groups and stays valid, so the refusal comes from the emptied
  // group.
  empty.groups[3] = {};
  EXPECT_EQ(analyse::analyse_sun(env, empty, scene.f.model).error().text,
            "Sonnenstand · Quelle und Version ergänzen.");
  // A model with a gap is refused even on a valid date.
  scene.f.working.erase(scene.f.working.begin() + 1);
  // The envelope is derived again after the wall is gone; the one taken at the start still
  // describes the closed storey.
  auto open = analyse::analyse_sun(
      scene.envelope(), sun_settings("2026-06-21", 46.5, 11, 0, 12, 0, 1), scene.f.model);
  ASSERT_FALSE(open);
  EXPECT_EQ(open.error().text, "Zonenmodell für die Verschattung schließen.");
}

TEST(SunAnalysis, WorkLimitCountsTrianglesTimesWindowSamples) {
  Scene scene;
  // A hundred windows of 9 cm at 10 cm spacing fill the 10 m wall from x = 0 to 9.99. Their ids
  // start at 200 to stay clear of 11 and 12.
  for (std::uint32_t k = 0; k < 100; ++k)
    scene.f.working.push_back(fixtures::window(200 + k, {0.1 * k + 0.09, 10}, {0.1 * k, 10}, 3));
  gelaende::Free mesh;
  mesh.meta = {"many.obj", "m", 1, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}};
  // The mesh lies some 40 m away from the house: its number of triangles matters here, not its
  // shadow.
  mesh.nodes = {{50, 50, 0}, {51, 50, 0}, {50, 51, 0}};
  // With 102 windows this makes 2,754,000 pairs of triangle and window, before the samples within
  // a window are counted.
  mesh.triangles.assign(27000, {0, 1, 2});
  scene.f.model.site.free = mesh;
  scene.f.model.site.show_free = true;
  const auto env = scene.envelope();
  auto r = analyse::analyse_sun(env, sun_settings("2026-06-21", 46.5, 0, 0, 12, 0, 0), scene.f.model);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "Zu viele Flächen für das Fensterraster. Standortreferenz reduzieren.");
  // Shortens the copy held by the model, not the local mesh. The windows are unchanged, so the
  // envelope can be used again; 100 triangles leave 10,200 pairs.
  scene.f.model.site.free->triangles.resize(100);
  EXPECT_TRUE(analyse::analyse_sun(env, sun_settings("2026-06-21", 46.5, 0, 0, 12, 0, 0), scene.f.model));
}

}  // namespace
