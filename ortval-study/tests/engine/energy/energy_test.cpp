/*
 * Compares the hourly zone balance with closed-form answers for a box in constant weather. box()
 * removes air change and gains so that only conduction and storage remain, and conductance() and
 * capacity() recompute those two quantities from the case's own fabric and usage. The tests derive
 * the steady state, the decay per step, the heating demand and a coupled two-zone step from them.
 * Refused inputs and the CO₂ balance follow at the end.
 */
#include "ortval-study/src/engine/energy/energy.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ortval-study/src/engine/thermal/build_up.hpp"
#include "ortval-study/src/model/snapshot.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::engine {
namespace {

// The box under a constant outside temperature, its weather assigned to its site, no air change, no gains,
// the ground at the outside temperature.
records::Project box(double theta_e, std::size_t hours) {
  records::Project p = studie::testing::box_project();
  for (std::size_t h = 0; h < hours; ++h) {
    records::Hour w;
    // Records are stamped 3600 s apart, the first one hour after the base time.
    w.time_utc.seconds = 1577836800 + 3600 * static_cast<std::int64_t>(h + 1);
    w.temperature_c = theta_e;
    w.rh_pct = 50;
    p.weather.hours.push_back(w);
  }
  p.weather.digest = "d";
  // Ties the weather to this site. A later change to the site breaks the match, as Refusals shows
  // by setting another city.
  p.weather_site = model::weather_site_fingerprint(p);
  for (auto& c : p.cases) {
    c.usage.heat = 20;
    c.usage.cool = 26;
    c.usage.start_t = 20;
    c.usage.air_change = 0;
    c.usage.capacity = 50;
    c.usage.gain_factor = 0.5;
    c.usage.ground = theta_e;
    c.usage.initial_rh = 50;
    c.usage.start_hour = 0;
    c.usage.end_hour = 24;
    c.usage.free_floating = true;
  }
  return p;
}

// Conductance of the box to the outside and the ground (both at θe), and its capacity, from its parts.
double conductance(const records::Case& c) {
  // The 12.5 m² outside wall is split into 10.5 m² opaque and 2 m² window; roof and floor have 20
  // m² each. The sum is in W/K.
  return reference_u_value(c.fabric) * 10.5 + c.fabric.uw * 2.0 + c.fabric.roof_u * 20 +
         c.fabric.floor_u * 20;
}
double capacity(const records::Case& c) {
  // Wh/K: the air holds 0.335 · 50 = 16.75, and the fabric 20 m² · 50 kJ/(m²K) / 3.6 = 277.8.
  return 0.335 * 50 + 20 * c.usage.capacity / 3.6;
}

TEST(ZoneEnergy, ConstantWeatherReachesTheSteadyState) {
  records::Project p = box(-2, 2000);
  records::Case& c = p.cases[0];
  c.usage.watt_per_m2 = 10;  // Φ = 200 W all day
  auto e = compute_zone_energy(p, c, {});
  ASSERT_TRUE(e) << e.error().text;
  // At rest the gains equal the losses, so the air stands 200 W / H above the outside. The 2000
  // hours are there to let the start at 20 °C fade below the tolerance.
  const double steady = -2 + 200 / conductance(c);
  EXPECT_NEAR(e->zones[0].back().air, steady, 1e-9);
  EXPECT_EQ(e->free_zone_hours, 2000u);
  EXPECT_EQ(e->heat, 0.0);
  EXPECT_LT(e->imbalance_wh, 1e-3);
  EXPECT_FALSE(e->solar_available);
  EXPECT_EQ(e->zones[0].size(), 2000u);
}

TEST(ZoneEnergy, FreeFloatingDecayPerStep) {
  for (std::uint64_t steps : {1u, 4u}) {
    records::Project p = box(0, 48);
    records::Case& c = p.cases[0];
    c.energy_steps = steps;
    auto e = compute_zone_energy(p, c, {});
    ASSERT_TRUE(e) << e.error().text;
    const double dt = 1.0 / static_cast<double>(steps);
    // An implicit step balances the losses at the new temperature: C · (T − T_old) / Δt = −H · T,
    // so each step divides T by 1 + H · Δt / C. The value stored for an hour is the one at its
    // end: with 4 steps, hour 5 has gone through 6 · 4 = 24 divisions.
    const double factor = 1 + conductance(c) * dt / capacity(c);
    for (std::size_t h : {0u, 5u, 47u}) {
      const double expected = 20 * std::pow(factor, -static_cast<double>((h + 1) * steps));
      EXPECT_NEAR(e->zones[0][h].air, expected, 1e-12 * 20) << steps << " " << h;
    }
  }
}

TEST(ZoneEnergy, HeldSetPointNeedsConductanceTimesDifference) {
  records::Project p = box(0, 30);
  records::Case& c = p.cases[0];
  c.usage.free_floating = false;
  auto e = compute_zone_energy(p, c, {});
  ASSERT_TRUE(e) << e.error().text;
  // The room starts at the set point, so no heat goes into storage and every hour needs the same H
  // · 20 K. The peak therefore equals the mean load.
  const double expected_kwh = conductance(c) * 20 * 30 / 1000;
  EXPECT_NEAR(e->heat, expected_kwh, 1e-9);
  EXPECT_NEAR(e->peak_heat, conductance(c) * 20 / 1000, 1e-12);
  EXPECT_EQ(e->cool, 0.0);
  EXPECT_LT(e->imbalance_wh, 1e-6);
  ASSERT_EQ(e->monthly.size(), 1u);
  EXPECT_EQ(e->monthly[0].hours, 30u);
  EXPECT_NEAR(e->monthly[0].heat, expected_kwh, 1e-9);
  EXPECT_EQ(e->zones[0][0].air, 20.0);
}

TEST(ZoneEnergy, TwoZonesMatchTheDirectSolve) {
  // A second zone behind an interior wall given from both sides: one coupling.
  records::Project p = box(0, 1);
  for (auto& c : p.cases) {
    records::Model& m = c.model;
    records::Zone z = m.zones[0];
    z.id = "zone/1";
    z.contour = {{0, 4}, {5, 4}, {5, 8}, {0, 8}};
    m.zones.push_back(z);
    records::Face wall{2, "wall/2", 0, 1, {0, 4}, {5, 4}, {0, 1}, 0, 0.12, 12.5, 12.5, {}, {}};
    // The same wall seen from zone 1: ends, normal and angle are turned round. The pair must count
    // as one conductance; adding both sides would double g.
    records::Face back = wall;
    back.from = 1;
    back.to = 0;
    back.outward = {0, -1};
    back.plan_angle_deg = 180;
    m.faces.push_back(wall);
    m.faces.push_back(back);
    // Copied after box() has filled the usage, so the zones differ only in their start
    // temperature, which drives the exchange between them.
    c.per_zone["zone/1"] = c.usage;
    c.per_zone["zone/1"].start_t = 10;
  }
  auto e = compute_zone_energy(p, p.cases[0], {});
  ASSERT_TRUE(e) << e.error().text;
  const records::Case& c = p.cases[0];
  const double h0 = conductance(c), h1 = 0;  // zone 1 only touches zone 0
  // Room air lies on both sides, hence two inner surface resistances and no outer one; the 0.12 m
  // wall at λ 0.8 adds 0.15 m²K/W.
  const double g = 12.5 / (2 * c.fabric.rsi + 0.12 / 0.8);
  const double cap = capacity(c);
  // (cap + h0 + g) T0 − g T1 = cap · 20;  −g T0 + (cap + h1 + g) T1 = cap · 10
  const double a11 = cap + h0 + g, a12 = -g, a21 = -g, a22 = cap + h1 + g;
  const double det = a11 * a22 - a12 * a21;
  // Cramer's rule for the 2 × 2 system. The step is one hour, so the capacity in Wh/K enters
  // directly as W/K, and the outside at 0 °C adds nothing to the right-hand side.
  const double t0 = (cap * 20 * a22 - a12 * cap * 10) / det, t1 = (a11 * cap * 10 - a21 * cap * 20) / det;
  EXPECT_NEAR(e->zones[0][0].air, t0, 1e-9);
  EXPECT_NEAR(e->zones[1][0].air, t1, 1e-9);
}

TEST(ZoneEnergy, Refusals) {
  records::Project p = box(0, 3);
  auto message = [&](const records::Case& c) {
    auto e = compute_zone_energy(p, c, {});
    return e ? std::string("ok") : e.error().text;
  };
  records::Case c = p.cases[0];
  c.energy_steps = 3;
  EXPECT_EQ(message(c), "Zeitschritte / Passi temporali");
  c.energy_steps = 8;
  EXPECT_EQ(message(c), "ok");
  c = p.cases[0];
  // The case is outdated and has a gap as well; the message for the outdated plan is the one
  // expected.
  c.model.stale = true;
  c.model.gaps.push_back(grundlage::json::Value("x"));
  EXPECT_EQ(message(c), "Planstand veraltet / Revisione superata");
  c = p.cases[0];
  c.usage.start_hour = 24;
  EXPECT_EQ(message(c), "Nutzungsprofil / Parametri d’uso");
  c = p.cases[0];
  c.usage.heat = 22;
  c.usage.cool = 21;
  EXPECT_EQ(message(c), "Nutzungsprofil / Parametri d’uso");
  c = p.cases[0];
  c.fabric.psi = -100;
  // −100 · 10 makes the thermal bridges a loss of −1000 W/K.
  c.fabric.psi_length = 10;
  EXPECT_EQ(message(c), "Wärmebrücken / Ponti termici");
  // A copy, because p must keep its matching weather for the cancellation check below.
  records::Project unassigned = p;
  unassigned.site.city = "Bozen";
  EXPECT_EQ(compute_zone_energy(unassigned, unassigned.cases[0], {}).error().text,
            "Wetterzuordnung bestätigen / Confermare il sito dei dati meteo");
  auto cancel = grundlage::new_cancel_flag();
  cancel->cancelled = true;
  EXPECT_EQ(compute_zone_energy(p, p.cases[0], cancel).error().text, "Abgebrochen / Interrotto");
}

TEST(ZoneEnergy, AirQualityWithoutAirChange) {
  records::Project p = box(0, 2);
  records::Case& c = p.cases[0];
  c.usage.occupancy = 2;
  auto e = compute_zone_energy(p, c, {});
  ASSERT_TRUE(e) << e.error().text;
  // n = 0: CO₂ rises by Δt · P · 18,000 / V per step.
  EXPECT_NEAR(e->zones[0][0].co2, 420 + 2 * 18000.0 / 50, 1e-9);
  EXPECT_NEAR(e->zones[0][1].co2, 420 + 2 * 2 * 18000.0 / 50, 1e-9);
  EXPECT_NEAR(saturation_humidity(20), 17.3, 0.1);  // tables: 17.3 g/m³ at 20 °C
}

}  // namespace
}  // namespace studie::engine
