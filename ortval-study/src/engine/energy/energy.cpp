/*
 * Sets up one heat balance per zone and steps it through the weather series with an implicit
 * scheme. Faces, slabs and bridges are first summed into conductances of a `Node`; the steps then
 * reuse these fixed values and carry temperature, humidity and CO2 in the same node from one step
 * to the next. Within a step the order matters: coefficients from the old temperatures, then
 * sweeps over the coupled zones, then plant power and air quality from the new temperatures.
 * Results gather per hour and zone, per month and as totals.
 */
#include "ortval-study/src/engine/energy/energy.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <tuple>

#include "Grundlage/dates/date_time.hpp"
#include "ortval-study/src/engine/thermal/build_up.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/checks.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"

namespace studie::engine {

namespace {

using grundlage::fail;

constexpr double air_capacity = 0.335;  // Wh/(m³K)
constexpr double outdoor_co2 = 420;

struct Window {
  double area{};
  double azimuth{};
};

// The conductances, windows, neighbours and usage stay fixed after set-up. `t`, `x` and `co2` are
// state kept between steps, and the step record is rewritten for each step before the sweeps read
// it. `neighbours` holds zone indices, not zone ids.
struct Node {
  double h_tr{};
  double h_ground{};
  double a_env{};
  std::vector<Window> windows;
  std::vector<std::pair<std::size_t, double>> neighbours;
  const records::Usage* usage{};
  double t{}, x{}, co2{};
  // Step record.
  double d{}, s{}, n{}, persons{}, solar{};
  bool occupied{};
};

bool within(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}

// The comparisons are written so that NaN fails them. `heat <= cool` is also a precondition of the
// `std::clamp` in the sweeps.
bool usage_ok(const records::Usage& u) {
  return u.heat >= -30 && u.heat <= u.cool && u.cool <= 70 && within(u.start_t, -90, 120) &&
         within(u.air_change, 0, 50) && within(u.night_air, 0, 50) && within(u.recovery, 0, 1) &&
         within(u.occupancy, 0, 100000) && within(u.watt_per_m2, 0, 10000) && within(u.capacity, 0, 10000) &&
         within(u.gain_factor, 0, 1) && within(u.shade, 0, 1) && within(u.ground, -90, 120) &&
         within(u.initial_rh, 0, 100) && u.start_hour <= 23 && u.end_hour <= 24;
}

// Brings an angle into 0 to 360 degrees: -90 becomes 270, because `fmod` keeps the sign of its
// argument.
double reduce_degrees(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

bool conditioned(const Node& z, const records::Zone& zone) {
  return !z.usage->free_floating && zone.inside;
}

}  // namespace

// Vapour pressure in Pa from a Magnus formula, with one set of coefficients over water and one
// over ice below 0 °C, turned into g/m³ by the gas law for water vapour. At 0 °C: 610.94 · 1000 /
// (273.15 · 461.5) = 4.85 g/m³.
double saturation_humidity(double theta) {
  const double p = theta >= 0 ? 610.94 * std::exp(17.625 * theta / (theta + 243.04))
                              : 610.94 * std::exp(22.587 * theta / (theta + 273.86));
  return p * 1000.0 / ((theta + 273.15) * 461.5);
}

grundlage::Result<records::Energy> compute_zone_energy(const records::Project& p, const records::Case& c,
                                                       const grundlage::CancelFlag& cancel) {
  const records::Model& m = c.model;
  const records::Fabric& f = c.fabric;
  if (auto ok = model::check_weather_assignment(p); !ok) return std::unexpected(ok.error());
  if (m.stale) return fail("Planstand veraltet / Revisione superata");
  if (!m.gaps.empty()) return fail("Offene Geometrie / Geometria incompleta");
  if (m.faces.empty()) return fail("Keine Wand / Nessuna parete");
  // Has to pass before the U-value is formed from the layers below.
  if (auto ok = model::validate_build_up(f); !ok) return std::unexpected(ok.error());
  if (!p.site.oriented) return fail("Nordrichtung bestätigen / Confermare il nord");
  const double u_wall = reference_u_value(f);
  const std::size_t zones = m.zones.size(), hours = p.weather.hours.size();
  // Dividing instead of multiplying avoids an overflow of hours times zones, and the test for zero
  // guards the division. With 8760 hours, 684 zones pass (limit 8771) and 685 do not (limit 8759).
  if (zones != 0 && hours > 6000000 / zones)
    return fail("Zeitfenster oder Zonenzahl reduzieren / Ridurre ore o zone");

  std::vector<Node> net(zones);
  // The key orders the two zones and takes the lower corner coordinates, so a wall has the same
  // key whichever zone its face starts from. Its conductance then enters the network once.
  std::set<std::tuple<std::uint32_t, std::uint64_t, std::uint64_t, double, double>> walls;
  for (const records::Face& face : m.faces) {
    // A face without a zone behind it borders the outside air.
    if (!face.to) {
      Node& z = net.at(face.from);
      z.h_tr += u_wall * face.opaque;
      z.a_env += face.gross;
      for (const records::Opening& o : face.openings) {
        if (o.kind == "window") {
          z.h_tr += f.uw * o.area;
          // A given azimuth wins over the one derived from the plan angle and the north direction.
          // Any opening of another kind counts as a door: it loses heat but takes no sun.
          z.windows.push_back(
              {o.area, face.azimuth ? *face.azimuth : reduce_degrees(face.plan_angle_deg - p.site.north)});
        } else {
          z.h_tr += f.door_u * o.area;
        }
      }
      continue;
    }
    const auto lo = std::min(face.from, *face.to), hi = std::max(face.from, *face.to);
    if (!walls.emplace(face.wall, lo, hi, std::min(face.a.x, face.b.x), std::min(face.a.y, face.b.y)).second)
      continue;
    // An inner wall has a room-side surface resistance on both sides. For 10 m² without openings,
    // rsi 0.13 and thickness 0.2: 10 / (0.26 + 0.25) = 19.6 W/K.
    const double g = face.opaque / (2 * f.rsi + face.thickness / 0.8) + (face.gross - face.opaque) * f.door_u;
    // Both zones get the same conductance, so what one loses the other gains. `at` checks the
    // indices before the unchecked accesses that follow.
    net.at(face.from).neighbours.push_back({*face.to, g});
    net.at(*face.to).neighbours.push_back({face.from, g});
    net[face.from].a_env += face.gross;
    net[*face.to].a_env += face.gross;
  }
  std::set<std::pair<std::uint64_t, std::uint64_t>> slabs;
  for (const records::Deck& deck : m.horizontal) {
    if (deck.junction) continue;
    if (!deck.to) {
      // A slab with no zone beyond it loses heat to the outside air at the top and to the ground
      // temperature at the bottom.
      Node& z = net.at(deck.from);
      (deck.top ? z.h_tr : z.h_ground) += (deck.top ? f.roof_u : f.floor_u) * deck.area;
      z.a_env += deck.area;
      continue;
    }
    if (!slabs.emplace(std::min(deck.from, *deck.to), std::max(deck.from, *deck.to)).second) continue;
    const double g = deck.area / (2 * f.rsi + 0.1375);
    net.at(deck.from).neighbours.push_back({*deck.to, g});
    net.at(*deck.to).neighbours.push_back({deck.from, g});
    net[deck.from].a_env += deck.area;
    net[*deck.to].a_env += deck.area;
  }
  const double bridge_length = f.edge_auto ? model::window_perimeter(m) : f.psi_length;
  double total_area = 0;
  for (const records::Zone& z : m.zones) total_area += z.area;
  for (std::size_t i = 0; i < zones; ++i) {
    Node& z = net[i];
    // Usage is looked up by zone id, while `net` and `m.zones` share the index. The pointer refers
    // into `c`.
    auto own = c.per_zone.find(m.zones[i].id);
    z.usage = own != c.per_zone.end() ? &own->second : &c.usage;
    if (!usage_ok(*z.usage)) return fail("Nutzungsprofil / Parametri d’uso");
    z.t = z.usage->start_t;
    z.x = saturation_humidity(z.usage->start_t) * z.usage->initial_rh / 100;
    z.co2 = outdoor_co2;
    // The heat bridges of the whole building are shared out by area. With ψ·length + χ = 7 W/K, a
    // zone with 25 of 100 m² gets 1.75 W/K. Negative ψ or χ can lower the sum, hence the check
    // that follows.
    z.h_tr += (f.psi * bridge_length + f.chi) * m.zones[i].area / total_area;
    if (z.h_tr < 0) return fail("Wärmebrücken / Ponti termici");
  }

  const std::uint64_t steps = c.energy_steps;
  if (steps != 1 && steps != 2 && steps != 4 && steps != 8) return fail("Zeitschritte / Passi temporali");
  const double dt = 1.0 / static_cast<double>(steps);
  records::Energy e;
  e.start = p.weather.hours.front().time_utc;
  e.hours = hours;
  e.zones.assign(zones, {});
  // One hour without global radiation clears the flag. The calculation still runs, with missing
  // radiation taken as 0.
  e.solar_available = std::all_of(p.weather.hours.begin(), p.weather.hours.end(), [](const records::Hour& h) {
    return h.ghi_wm2.has_value();
  });
  e.heating_area = total_area;
  struct Bucket {
    double heat{}, cool{}, solar{};
    std::uint64_t hours{};
  };
  std::map<std::pair<int, int>, Bucket> months;
  std::vector<records::ZoneHour> hour_values(zones);

  for (std::size_t h = 0; h < hours; ++h) {
    if (h % 8 == 0 && cancel && cancel->cancelled.load(std::memory_order_acquire))
      return fail("Abgebrochen / Interrotto");
    const records::Hour& w = p.weather.hours[h];
    const std::int64_t mid = weather::hour_midpoint(w).seconds;
    int year, month, day;
    // Integer division truncates towards zero, so times before 1970 need the shift to land on the
    // right day: -1 s gives day -1, not day 0.
    grundlage::dates::civil_from_days(mid >= 0 ? mid / 86400 : (mid - 86399) / 86400, year, month, day);
    Bucket& bucket = months[{year, month}];
    ++bucket.hours;
    std::fill(hour_values.begin(), hour_values.end(), records::ZoneHour{});
    const double local = static_cast<double>(mid) + w.time_utc.nanos / 1e9 + p.site.utc_offset * 3600.0;
    // Rounding to whole minutes keeps fractions of a second from moving the hour across a usage
    // limit. The double remainder handles negative times: -1800 s becomes 84600 s, which is 23.5
    // h.
    const std::int64_t local_seconds = std::llround(local / 60.0) * 60;
    const double hour_of_day = static_cast<double>(((local_seconds % 86400) + 86400) % 86400) / 3600.0;
    const auto sun = weather::sun_direction(w, p.site);
    const double theta_e = w.temperature_c;
    const double dni = w.dni_wm2.value_or(0), dhi = w.dhi_wm2.value_or(0), ghi = w.ghi_wm2.value_or(0);
    // A vertical pane faces half the sky and half the ground, hence the division by 2. With dhi
    // 100 and ghi 300 it receives (100 + 60) / 2 = 80 W/m².
    const double e_dif = (dhi + 0.2 * ghi) / 2;
    for (std::uint64_t j = 0; j < steps; ++j) {
      for (std::size_t i = 0; i < zones; ++i) {
        Node& z = net[i];
        const records::Usage& u = *z.usage;
        const records::Zone& zone = m.zones[i];
        const double sh = u.start_hour, eh = u.end_hour;
        // The end hour is exclusive. A start after the end runs over midnight: 22 to 6 covers 23
        // and 3 but not 6. Equal hours mean occupied all day.
        z.occupied =
            sh < eh ? (sh <= hour_of_day && hour_of_day < eh) : (hour_of_day >= sh || hour_of_day < eh);
        double irradiated = 0;
        for (const Window& win : z.windows) {
          const double az = win.azimuth * std::numbers::pi / 180;
          // Scalar product of the pane's horizontal normal with the sun direction; a negative
          // value means the sun is behind the pane.
          const double e_dir =
              sun[2] > 0 ? dni * std::max(0.0, std::sin(az) * sun[0] + std::cos(az) * sun[1]) : 0;
          irradiated += win.area * (e_dir + e_dif);
        }
        z.solar = (1 - u.shade) * u.gain_factor * irradiated;
        z.persons = z.occupied ? u.occupancy : 0;
        const double internal = 75 * z.persons + (z.occupied ? u.watt_per_m2 * zone.area : 0);
        // Night air flows only in an empty zone that is warmer than outside and above its heating
        // set-point. It is decided on the temperature before the step, so the coefficients stay
        // constant during the sweeps.
        z.n = u.air_change + (!z.occupied && z.t > theta_e && z.t > u.heat ? u.night_air : 0);
        const double h_ve = (1 - u.recovery) * air_capacity * zone.volume * z.n;
        // Heat capacity in Wh/K; dividing by 3.6 turns kJ into Wh.
        const double cap = air_capacity * zone.volume + zone.area * u.capacity / 3.6;
        double coupling = 0;
        for (const auto& [other, g] : z.neighbours) coupling += g;
        z.d = cap / dt + z.h_tr + z.h_ground + h_ve + coupling;
        // Uses the old `z.t`, so this loop must finish for all zones before the sweeps overwrite
        // it. Neighbour temperatures are left out here and added with their current values in each
        // sweep.
        z.s = internal + z.solar + (z.h_tr + h_ve) * theta_e + z.h_ground * u.ground + cap / dt * z.t;
      }
      double change = 0;
      // Gauss-Seidel: each zone is solved with the latest temperatures of its neighbours. `d`
      // contains the sum of the couplings plus further terms, which makes the sweeps contract.
      for (int sweep = 0; sweep < 400; ++sweep) {
        change = 0;
        for (std::size_t i = 0; i < zones; ++i) {
          Node& z = net[i];
          double sum = z.s;
          for (const auto& [other, g] : z.neighbours) sum += g * net[other].t;
          double t = sum / z.d;
          // Clamping inside the sweep lets the neighbours feel the held set-point rather than a
          // free-running temperature.
          if (conditioned(z, m.zones[i])) t = std::clamp(t, z.usage->heat, z.usage->cool);
          change = std::max(change, std::abs(t - z.t));
          z.t = t;
        }
        if (change < 1e-9) break;
      }
      if (!(change < 1e-7))
        return fail("Zonen ohne Konvergenz / Zone senza convergenza · " + std::to_string(h));
      double p_heat = 0, p_cool = 0;
      const double x_out = saturation_humidity(theta_e) * w.rh_pct / 100;
      for (std::size_t i = 0; i < zones; ++i) {
        Node& z = net[i];
        const records::Zone& zone = m.zones[i];
        const records::Usage& u = *z.usage;
        double sum = z.s, loss = z.h_tr * (z.t - theta_e) + z.h_ground * (z.t - u.ground);
        for (const auto& [other, g] : z.neighbours) {
          sum += g * net[other].t;
          loss += g * (z.t - net[other].t);
        }
        // The power missing from the balance at the final temperature, positive for heating. With
        // d = 200 W/K, 20 °C and sum = 3600 W it is 400 W. For a zone between its set-points it is
        // just the remainder of the iteration, which goes to `imbalance_wh`.
        const double q = z.d * z.t - sum;
        double q_plant = 0;
        if (conditioned(z, zone) && (std::abs(z.t - u.heat) <= 1e-8 || std::abs(z.t - u.cool) <= 1e-8))
          q_plant = q;
        else
          e.imbalance_wh += dt * std::abs(q - q_plant);
        // The mean surface lies loss · rsi / area below the air, and the operative temperature
        // halfway between. A loss of 500 W over 100 m² with rsi 0.13 gives 0.65 K and 0.325 K. The
        // lower bound keeps a zone without envelope area from dividing by zero.
        const double operative = z.t - loss * (f.rsi / 2) / std::max(z.a_env, 1e-6);
        // Exact solution for constant air change over the step: `k` is the share of old air left,
        // `tau` the effective time of the sources. For n = 0.5 and dt = 1, k = 0.607 and tau =
        // 0.787; as n goes to zero tau tends to dt.
        const double k = std::exp(-dt * z.n);
        const double tau = z.n > 1e-9 ? (1 - k) / z.n : dt;
        z.co2 = k * (z.co2 - outdoor_co2) + outdoor_co2 + tau * z.persons * 18000 / zone.volume;
        const double x_new = x_out + k * (z.x - x_out) + tau * z.persons * 50 / zone.volume;
        const double x_sat = saturation_humidity(z.t);
        // Air holds no more than saturation at the new temperature; the excess leaves it as
        // condensate and is not carried into the next step.
        z.x = std::min(x_new, x_sat);
        records::ZoneHour& v = hour_values[i];
        v.condensate_g += std::max(x_new - z.x, 0.0) * zone.volume;
        // Plain assignments leave the last step of the hour in the record, while heat, cooling,
        // solar gain and condensate add up over the steps.
        v.air = z.t;
        v.operative = operative;
        v.surface = 2 * operative - z.t;
        v.co2 = z.co2;
        v.rh = 100 * z.x / x_sat;
        v.heat += dt * std::max(q_plant, 0.0) / 1000;
        v.cool += dt * std::max(-q_plant, 0.0) / 1000;
        v.solar += dt * z.solar / 1000;
        // The sweeps do not notice NaN, because `std::max(change, NaN)` keeps `change`. It is
        // caught here.
        if (!std::isfinite(z.t) || !std::isfinite(z.co2) || !std::isfinite(v.rh) ||
            !std::isfinite(operative) || !std::isfinite(q_plant))
          return fail("Zonenbilanz / Bilancio della zona");
        p_heat += std::max(q_plant, 0.0) / 1000;
        p_cool += std::max(-q_plant, 0.0) / 1000;
      }
      bucket.heat += dt * p_heat;
      bucket.cool += dt * p_cool;
      e.heat += dt * p_heat;
      e.cool += dt * p_cool;
      // The peak is the largest simultaneous power of all zones in one step, not the sum of the
      // zones' own peaks.
      e.peak_heat = std::max(e.peak_heat, p_heat);
      e.peak_cool = std::max(e.peak_cool, p_cool);
    }
    for (std::size_t i = 0; i < zones; ++i) {
      const Node& z = net[i];
      bucket.solar += hour_values[i].solar;
      // Counts zone-hours: three such zones over 24 hours add 72.
      if (z.usage->free_floating || !m.zones[i].inside) ++e.free_zone_hours;
      if (z.occupied && hour_values[i].operative > z.usage->cool) ++e.summer_hours;
      e.zones[i].push_back(hour_values[i]);
    }
  }
  // The map is ordered by year and month, so the list comes out in time order.
  for (const auto& [key, b] : months)
    e.monthly.push_back({static_cast<std::int32_t>(key.first),
                         static_cast<std::uint32_t>(key.second),
                         b.heat,
                         b.cool,
                         b.solar,
                         static_cast<std::uint32_t>(b.hours)});
  return e;
}

}  // namespace studie::engine
