/*
 * Keeps the adjustable inputs of a case as four plain value records, each paired with a
 * json_record overload that ties JSON keys to its members. The structs only carry data: units and
 * ranges are conventions that the code filling them has to keep, since nothing here checks them. A
 * new member joins the defaulted comparison by itself, but it reaches the JSON only once a
 * json::field line is added for it. The four records do not refer to each other, so each can
 * change on its own.
 */
#pragma once
// The settings of a case: usage profile, daylight, acoustic inputs and the hygrothermal run.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "Grundlage/json/json.hpp"
#include "ortval-study/src/records/fabric.hpp"

namespace studie::records {

// Shares and percentages sit side by side: recovery runs from 0 to 1, so 0.8 means 80 %, while
// initial_rh is in percent, so 55 means 55 %. Most members are adjacent doubles and the struct is
// an aggregate, so a member inserted in the middle would silently shift the values of any
// positional initialiser.
struct Usage {
  double heat{};         // heating set point, °C
  double cool{};         // cooling limit, °C
  double start_t{};      // room temperature at the start, °C
  // Room volumes exchanged per hour: 0.5 in a room of 50 m³ gives 25 m³ of air per hour.
  double air_change{};   // 1/h
  double night_air{};    // 1/h
  double recovery{};     // 0 to 1
  double occupancy{};    // persons
  double watt_per_m2{};  // internal load
  // Uses kJ while watt_per_m2 uses W, so a balance has to convert: 165 kJ/(m²K) is 165000 / 3600,
  // about 45.8 Wh per m² for each kelvin.
  double capacity{};     // kJ/(m²K)
  double gain_factor{};  // g of the glazing
  double shade{};        // share of solar protection
  double ground{};       // °C
  double initial_rh{};   // %
  // Both hours are unsigned, so a span over midnight must not be taken as a plain difference: from
  // 22 to 6, end_hour - start_hour wraps to 4294967280 instead of giving -16.
  std::uint32_t start_hour{};
  std::uint32_t end_hour{};
  bool free_floating{};
  // Doubles compare exactly, without a tolerance: 20.0 and 20.0000001 differ, and a record holding
  // a NaN is not even equal to itself.
  friend bool operator==(const Usage&, const Usage&) = default;
};
// The parameter is unnamed and never read; its type alone selects the overload, so a null pointer
// is enough. Argument-dependent lookup finds the function through Usage, which is why it stays in
// the same namespace. The quoted keys form the file format: a member may be renamed if its key
// stays, but a changed key no longer matches text written earlier.
constexpr auto json_record(const Usage*) {
  return json::fields("Usage",
                      json::skip_unknown,
                      json::field("heat", &Usage::heat),
                      json::field("cool", &Usage::cool),
                      json::field("start_t", &Usage::start_t),
                      json::field("air_change", &Usage::air_change),
                      json::field("night_air", &Usage::night_air),
                      json::field("recovery", &Usage::recovery),
                      json::field("occupancy", &Usage::occupancy),
                      json::field("watt_per_m2", &Usage::watt_per_m2),
                      json::field("capacity", &Usage::capacity),
                      json::field("gain_factor", &Usage::gain_factor),
                      json::field("shade", &Usage::shade),
                      json::field("ground", &Usage::ground),
                      json::field("initial_rh", &Usage::initial_rh),
                      json::field("start_hour", &Usage::start_hour),
                      json::field("end_hour", &Usage::end_hour),
                      json::field("free_floating", &Usage::free_floating));
}

// Each member starts at zero, including the resolution and the ray count, so a default record is a
// blank to be filled and not a usable preset.
struct Optics {
  std::uint64_t resolution{};
  double sky_lux{};
  double sun_lux{};
  double transmittance{};
  double wall{};
  double ceiling{};
  double floor{};
  double workplane{};   // m above the floor
  // A decimal hour, not hours and minutes: 14.5 stands for 14:30.
  double hour{};        // local clock time
  std::uint32_t day{};  // day of the year
  std::uint64_t bounces{};
  std::uint64_t rays{};
  friend bool operator==(const Optics&, const Optics&) = default;
};
constexpr auto json_record(const Optics*) {
  return json::fields("Optics",
                      json::skip_unknown,
                      json::field("resolution", &Optics::resolution),
                      json::field("sky_lux", &Optics::sky_lux),
                      json::field("sun_lux", &Optics::sun_lux),
                      json::field("transmittance", &Optics::transmittance),
                      json::field("wall", &Optics::wall),
                      json::field("ceiling", &Optics::ceiling),
                      json::field("floor", &Optics::floor),
                      json::field("workplane", &Optics::workplane),
                      json::field("hour", &Optics::hour),
                      json::field("day", &Optics::day),
                      json::field("bounces", &Optics::bounces),
                      json::field("rays", &Optics::rays));
}

struct Acoustics {
  Bands absorption{};
  Bands ceiling{};
  Bands floor{};
  Bands glazing{};
  Bands partition{};
  Bands impact{};
  Bands power{};
  Bands outside{};
  double flank_db{};
  double flooring_db{};
  double silencer_db{};
  double lining_db{};
  double glass_db{};
  double ceiling_fraction{};
  double target_s{};
  // Being relative, the position follows the room when its size changes: {0.5, 0.5, 0.25} in a
  // room of 6 by 4 by 2.8 m is the point 3.0, 2.0, 0.7 m.
  std::array<double, 3> source{};  // shares of the room's extent in x, y, z
  std::array<double, 3> receiver{};
  std::uint64_t rays{};
  std::string provenance;
  std::string data_hash;
  bool changed{};
  // glazing, partition, impact, power, outside, flank, structure
  std::array<bool, 7> present{};
  // Separate from flank_db, which is a single number. nullopt differs from a set Bands full of
  // zeros, also in the comparison. By the order listed above present, its flag is present[5], and
  // the one for structure is present[6]; reordering that list would change the meaning of stored
  // flags.
  std::optional<Bands> flank;
  std::array<double, 4> path_delta{};
  Bands structure{};
  friend bool operator==(const Acoustics&, const Acoustics&) = default;
};
// The last six keys, from data_hash to structure, carry json::empty_default; their members start
// out as an empty string, false, nullopt or zeros.
constexpr auto json_record(const Acoustics*) {
  return json::fields("Acoustics",
                      json::skip_unknown,
                      json::field("absorption", &Acoustics::absorption),
                      json::field("ceiling", &Acoustics::ceiling),
                      json::field("floor", &Acoustics::floor),
                      json::field("glazing", &Acoustics::glazing),
                      json::field("partition", &Acoustics::partition),
                      json::field("impact", &Acoustics::impact),
                      json::field("power", &Acoustics::power),
                      json::field("outside", &Acoustics::outside),
                      json::field("flank_db", &Acoustics::flank_db),
                      json::field("flooring_db", &Acoustics::flooring_db),
                      json::field("silencer_db", &Acoustics::silencer_db),
                      json::field("lining_db", &Acoustics::lining_db),
                      json::field("glass_db", &Acoustics::glass_db),
                      json::field("ceiling_fraction", &Acoustics::ceiling_fraction),
                      json::field("target_s", &Acoustics::target_s),
                      json::field("source", &Acoustics::source),
                      json::field("receiver", &Acoustics::receiver),
                      json::field("rays", &Acoustics::rays),
                      json::field("provenance", &Acoustics::provenance),
                      json::field("data_hash", &Acoustics::data_hash, json::empty_default),
                      json::field("changed", &Acoustics::changed, json::empty_default),
                      json::field("present", &Acoustics::present, json::empty_default),
                      json::field("flank", &Acoustics::flank, json::empty_default),
                      json::field("path_delta", &Acoustics::path_delta, json::empty_default),
                      json::field("structure", &Acoustics::structure, json::empty_default));
}

// Has its own initial_rh, independent of Usage::initial_rh although both are in percent; setting
// one leaves the other as it was.
struct Moisture {
  double initial_rh{};  // %
  double initial_t{};   // °C
  double room_rh{};     // %
  double azimuth{};     // degrees from north
  double exposure{};
  double deposition{};
  double retained{};
  std::uint64_t output_hours{};
  double step_min{};
  std::uint64_t nx{};
  std::uint64_t ny{};
  std::uint64_t nz{};
  bool three_d{};
  bool gravity{};
  bool cut{};
  std::uint64_t period_start{};
  std::uint64_t hours{};
  friend bool operator==(const Moisture&, const Moisture&) = default;
};
// No key here carries json::empty_default, in contrast to the tail of the Acoustics list.
constexpr auto json_record(const Moisture*) {
  return json::fields("Moisture",
                      json::skip_unknown,
                      json::field("initial_rh", &Moisture::initial_rh),
                      json::field("initial_t", &Moisture::initial_t),
                      json::field("room_rh", &Moisture::room_rh),
                      json::field("azimuth", &Moisture::azimuth),
                      json::field("exposure", &Moisture::exposure),
                      json::field("deposition", &Moisture::deposition),
                      json::field("retained", &Moisture::retained),
                      json::field("output_hours", &Moisture::output_hours),
                      json::field("step_min", &Moisture::step_min),
                      json::field("nx", &Moisture::nx),
                      json::field("ny", &Moisture::ny),
                      json::field("nz", &Moisture::nz),
                      json::field("three_d", &Moisture::three_d),
                      json::field("gravity", &Moisture::gravity),
                      json::field("cut", &Moisture::cut),
                      json::field("period_start", &Moisture::period_start),
                      json::field("hours", &Moisture::hours));
}

}  // namespace studie::records
