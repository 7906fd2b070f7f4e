/*
 * Carries the result of a calculation from the code that computes it to storage and back, as value
 * records that compare by content. Output can hold the result of one kind and derives its kind
 * from the alternative it holds, so tag and content cannot disagree. This rests on order: the
 * enumerators, the alternatives of Output, the engine texts and the numbered `emplace` calls of
 * its reader must be changed together. Lists that can grow long are `Rows`, so that a streaming
 * sink or a mapped text can let go of finished parts between elements.
 */
#pragma once
// The results of the six calculation kinds, the record of an external hygrothermal run, and `Output`, which
// tags a result by its kind: {"method": kind name, "values": result}.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-study/src/records/fabric.hpp"
#include "ortval-study/src/records/forms.hpp"

namespace studie::records {

// ---- hygrothermal outcome (the external solver's result file) ----

struct Field {
  double t{};      // °C
  double rh{};     // %
  double water{};  // kg/m³
  friend bool operator==(const Field&, const Field&) = default;
};
constexpr auto json_record(const Field*) {
  return json::fields("Field",
                      json::skip_unknown,
                      json::field("t", &Field::t),
                      json::field("rh", &Field::rh),
                      json::field("water", &Field::water));
}

struct Frame {
  // Travels as a string in UTC. Text with another offset is accepted but not kept: 12:00+02:00
  // comes back as 10:00 UTC.
  UtcTime time;
  // A cell without material keeps its place as none, so positions still match the grid: five cells
  // with material in three of them give five entries. Dropping the empty ones would shift the
  // cells after them.
  Rows<std::optional<Field>> fields;  // one per grid cell; none for a cell without material
  double water_kg{};
  friend bool operator==(const Frame&, const Frame&) = default;
};
constexpr auto json_record(const Frame*) {
  return json::fields("Frame",
                      json::skip_unknown,
                      json::field("time", &Frame::time),
                      json::field("fields", &Frame::fields),
                      json::field("water_kg", &Frame::water_kg));
}

struct Totals {
  double mass{};
  // In megajoules, while `Outcome::heat_balance_j` is in joules; multiply by 1,000,000 before
  // comparing the two.
  double heat_mj{};
  double rain_in{};
  double rain_incident{};
  friend bool operator==(const Totals&, const Totals&) = default;
};
constexpr auto json_record(const Totals*) {
  return json::fields("Totals",
                      json::skip_unknown,
                      json::field("mass", &Totals::mass),
                      json::field("heat_mj", &Totals::heat_mj),
                      json::field("rain_in", &Totals::rain_in),
                      json::field("rain_incident", &Totals::rain_incident));
}

// The solver's result file as the study keeps it. Parts the study does not interpret stay as
// `json::Value`, so their content survives reading and writing without a record type of their own.
struct Outcome {
  json::Value project;  // the solver's input echoed back
  std::string weather_source;
  // Both the frames and the cells inside them are `Rows`, so the hooks also run within a frame: 3
  // frames of 100 cells make 3 + 300 = 303 calls.
  Rows<Frame> frames;
  double water_balance_kg{};
  double heat_balance_j{};
  double outdoor_area_m2{};
  Totals boundary_totals;
  double curve_overshoot_kg_m3{};
  std::uint64_t accepted_steps{};
  std::uint64_t weather_hours{};
  std::vector<json::Value> leaves;
  std::vector<json::Value> adaptation;
  friend bool operator==(const Outcome& a, const Outcome& b) { return json::equal(a, b); }
};
// Keys not listed here are skipped on reading and are gone when the record is written again, so
// the written text need not match the solver's file.
constexpr auto json_record(const Outcome*) {
  return json::fields("Outcome",
                      json::skip_unknown,
                      json::field("project", &Outcome::project),
                      json::field("weather_source", &Outcome::weather_source),
                      json::field("frames", &Outcome::frames),
                      json::field("water_balance_kg", &Outcome::water_balance_kg),
                      json::field("heat_balance_j", &Outcome::heat_balance_j),
                      json::field("outdoor_area_m2", &Outcome::outdoor_area_m2),
                      json::field("boundary_totals", &Outcome::boundary_totals),
                      json::field("curve_overshoot_kg_m3", &Outcome::curve_overshoot_kg_m3),
                      json::field("accepted_steps", &Outcome::accepted_steps),
                      json::field("weather_hours", &Outcome::weather_hours),
                      json::field("leaves", &Outcome::leaves, json::empty_default),
                      json::field("adaptation", &Outcome::adaptation, json::empty_default));
}

// ---- zone energy ----

struct Monthly {
  // Needed beside the month: in a run longer than a year, the month alone would not tell two
  // entries apart.
  std::int32_t year{};
  std::uint32_t month{};
  double heat{};   // kWh
  // The sign is not negative for heat taken out: 100 of heating and 40 of cooling add up to 140
  // delivered, and the net is 100 - 40 = 60.
  double cool{};   // kWh, positive
  double solar{};  // kWh
  std::uint32_t hours{};
  friend bool operator==(const Monthly&, const Monthly&) = default;
};
constexpr auto json_record(const Monthly*) {
  return json::fields("Monthly",
                      json::skip_unknown,
                      json::field("year", &Monthly::year),
                      json::field("month", &Monthly::month),
                      json::field("heat", &Monthly::heat),
                      json::field("cool", &Monthly::cool),
                      json::field("solar", &Monthly::solar),
                      json::field("hours", &Monthly::hours));
}

struct ZoneHour {
  double air{};
  // With air at 20 and operative at 19 this is 2 · 19 - 20 = 18, which makes `operative` the mean
  // of air and surface. Changing one of the three alone breaks that relation.
  double surface{};  // twice `operative` minus `air`
  double operative{};
  double co2{};
  double rh{};
  double heat{};
  double cool{};
  double solar{};
  double condensate_g{};
  friend bool operator==(const ZoneHour&, const ZoneHour&) = default;
};
// Text without `surface` still reads, but the member is then 0 and not the value that follows from
// the other two. Code that needs it for such text has to work it out from `operative` and `air`.
constexpr auto json_record(const ZoneHour*) {
  return json::fields("ZoneHour",
                      json::skip_unknown,
                      json::field("air", &ZoneHour::air),
                      json::field("surface", &ZoneHour::surface, json::empty_default),
                      json::field("operative", &ZoneHour::operative),
                      json::field("co2", &ZoneHour::co2),
                      json::field("rh", &ZoneHour::rh),
                      json::field("heat", &ZoneHour::heat),
                      json::field("cool", &ZoneHour::cool),
                      json::field("solar", &ZoneHour::solar),
                      json::field("condensate_g", &ZoneHour::condensate_g));
}

// Holds the totals of the run, the sums per month and the hourly course of each zone side by side.
// They are stored separately, so changing one does not update the others.
struct Energy {
  // The hourly entries carry no time of their own; their place in the list, counted from this
  // instant, is what dates them. Removing an entry would therefore move the later ones in time.
  UtcTime start;
  std::uint64_t hours{};
  std::vector<Monthly> monthly;
  // One hourly list per zone; a list of lists is a Rows too, so that a drain inside it keeps its count.
  Rows<Rows<ZoneHour>> zones;
  // A total for the run, unlike `ZoneHour::heat`, which belongs to one zone and one hour.
  double heat{};
  double cool{};
  double peak_heat{};
  double peak_cool{};
  double imbalance_wh{};
  std::uint64_t free_zone_hours{};
  std::uint64_t summer_hours{};
  bool solar_available{};
  double heating_area{};
  friend bool operator==(const Energy& a, const Energy& b) { return json::equal(a, b); }
};
// While a streaming sink is active, two zones of 8760 hours give it 2 + 17520 = 17522 chances to
// drain. With a plain vector for the inner lists it would not be called within a zone.
constexpr auto json_record(const Energy*) {
  return json::fields("Energy",
                      json::skip_unknown,
                      json::field("start", &Energy::start),
                      json::field("hours", &Energy::hours),
                      json::field("monthly", &Energy::monthly),
                      json::field("zones", &Energy::zones),
                      json::field("heat", &Energy::heat),
                      json::field("cool", &Energy::cool),
                      json::field("peak_heat", &Energy::peak_heat),
                      json::field("peak_cool", &Energy::peak_cool),
                      json::field("imbalance_wh", &Energy::imbalance_wh),
                      json::field("free_zone_hours", &Energy::free_zone_hours),
                      json::field("summer_hours", &Energy::summer_hours),
                      json::field("solar_available", &Energy::solar_available),
                      json::field("heating_area", &Energy::heating_area));
}

// ---- heat bridge ----

struct Field3 {
  // The lines bound the cells, so an axis with n lines has n - 1 cells: 5, 4 and 3 lines give 4 ·
  // 3 · 2 = 24 cells, and `t` then has 24 entries. The axes may have different lengths, but there
  // are exactly three.
  std::array<std::vector<double>, 3> axes;  // grid lines in m along X, Y, Z
  Rows<double> t;                           // per cell, X fastest
  Rows<double> conductivity;
  double surface_min{};
  double surface_max{};
  double q_outer{};
  double q_inner{};
  double residual{};
  std::uint64_t steps{};
  // Goes through `json::equal` rather than a defaulted comparison, and Bridge, which contains this
  // record, does the same.
  friend bool operator==(const Field3& a, const Field3& b) { return json::equal(a, b); }
};
constexpr auto json_record(const Field3*) {
  return json::fields("Field3",
                      json::skip_unknown,
                      json::field("axes", &Field3::axes),
                      json::field("t", &Field3::t),
                      json::field("conductivity", &Field3::conductivity),
                      json::field("surface_min", &Field3::surface_min),
                      json::field("surface_max", &Field3::surface_max),
                      json::field("q_outer", &Field3::q_outer),
                      json::field("q_inner", &Field3::q_inner),
                      json::field("residual", &Field3::residual),
                      json::field("steps", &Field3::steps));
}

struct MeshDelta {
  std::uint64_t from_resolution{};
  std::uint64_t cells{};
  double delta_psi{};
  // None and 0 say different things: 0 is a change that came out as nothing, none means there is
  // no such value to compare.
  std::optional<double> delta_chi;
  double delta_min{};
  friend bool operator==(const MeshDelta&, const MeshDelta&) = default;
};
constexpr auto json_record(const MeshDelta*) {
  return json::fields("MeshDelta",
                      json::skip_unknown,
                      json::field("from_resolution", &MeshDelta::from_resolution),
                      json::field("cells", &MeshDelta::cells),
                      json::field("delta_psi", &MeshDelta::delta_psi),
                      json::field("delta_chi", &MeshDelta::delta_chi),
                      json::field("delta_min", &MeshDelta::delta_min));
}

// Combines the temperature field with the figures drawn from it. The field makes up the bulk of
// the record, so copying a Bridge copies its cell lists too.
struct Bridge {
  std::optional<MeshDelta> change;
  Field3 field;
  double psi{};
  // Check for presence before use; taking 0 in place of none would pass off a missing value as a
  // computed one.
  std::optional<double> chi;
  double reference_u{};
  double linear_conductance{};
  double coupling{};
  double factor{};
  friend bool operator==(const Bridge& a, const Bridge& b) { return json::equal(a, b); }
};
// `change` leaves no key in the text when it is none, and text without it reads as none. `chi` has
// no such option, so it is written even then.
constexpr auto json_record(const Bridge*) {
  return json::fields("Bridge",
                      json::skip_unknown,
                      json::field("change", &Bridge::change, json::empty_default, json::omit_if_none),
                      json::field("field", &Bridge::field),
                      json::field("psi", &Bridge::psi),
                      json::field("chi", &Bridge::chi),
                      json::field("reference_u", &Bridge::reference_u),
                      json::field("linear_conductance", &Bridge::linear_conductance),
                      json::field("coupling", &Bridge::coupling),
                      json::field("factor", &Bridge::factor));
}

// ---- heat balance ----

struct Heat {
  double u{};
  double resistance{};
  // Runs in the same direction as `Fabric::layers`, so walking both lists forwards goes from the
  // outside to the room.
  std::vector<double> interfaces;  // layer boundary temperatures, outside to inside
  double flux{};
  double mass{};
  double capacity{};
  double opaque{};
  double openings{};
  double envelope{};
  double h{};
  double sd{};
  friend bool operator==(const Heat&, const Heat&) = default;
};
// None of these fields has a default, so a member added here without one would make results
// already stored fail to read.
constexpr auto json_record(const Heat*) {
  return json::fields("Heat",
                      json::skip_unknown,
                      json::field("u", &Heat::u),
                      json::field("resistance", &Heat::resistance),
                      json::field("interfaces", &Heat::interfaces),
                      json::field("flux", &Heat::flux),
                      json::field("mass", &Heat::mass),
                      json::field("capacity", &Heat::capacity),
                      json::field("opaque", &Heat::opaque),
                      json::field("openings", &Heat::openings),
                      json::field("envelope", &Heat::envelope),
                      json::field("h", &Heat::h),
                      json::field("sd", &Heat::sd));
}

// ---- daylight and acoustics ----

// A grid of optional values, row by row.
struct Map {
  // The row length, needed to find a value: column c of row r stands at r · cols + c. In a grid of
  // 4 columns and 3 rows, column 1 of row 2 is entry 2 · 4 + 1 = 9 of 12.
  std::uint64_t cols{};
  std::uint64_t rows{};
  // None marks a grid point without a value and keeps its place, so the index rule holds. It must
  // not be averaged or drawn as 0, which is a value of its own.
  Rows<std::optional<double>> values;
  friend bool operator==(const Map&, const Map&) = default;
};
constexpr auto json_record(const Map*) {
  return json::fields("Map",
                      json::skip_unknown,
                      json::field("cols", &Map::cols),
                      json::field("rows", &Map::rows),
                      json::field("values", &Map::values));
}

// Each of the four maps carries its own size. Code that combines them point by point relies on
// equal `cols` and `rows`, which reading does not compare.
struct Light {
  Map total;
  Map direct;
  Map diffuse;
  Map reflected;
  double altitude{};
  std::uint64_t points{};
  std::uint64_t rays{};
  std::uint64_t bounces{};
  friend bool operator==(const Light&, const Light&) = default;
};
constexpr auto json_record(const Light*) {
  return json::fields("Light",
                      json::skip_unknown,
                      json::field("total", &Light::total),
                      json::field("direct", &Light::direct),
                      json::field("diffuse", &Light::diffuse),
                      json::field("reflected", &Light::reflected),
                      json::field("altitude", &Light::altitude),
                      json::field("points", &Light::points),
                      json::field("rays", &Light::rays),
                      json::field("bounces", &Light::bounces));
}

// One frequency band of the acoustic result. The optional members stay none where there is no
// value; 0 would be wrong in their place, since 0 dB is a real level.
struct Band {
  // The band names its own frequency, so look it up by this value. The position is not fixed as it
  // is in `Bands`, because `Sound::bands` can have a different length.
  std::int32_t hz{};
  double area{};
  std::optional<double> rt;
  double diffuse_s{};
  std::vector<double> decay;
  std::optional<double> air;
  std::optional<double> impact;
  std::optional<double> plant;
  std::optional<double> plant_air;
  std::optional<double> plant_solid;
  std::optional<double> outdoor;
  std::optional<double> glass;
  std::optional<double> composite;
  std::optional<double> room_db;
  // Either absent as a whole or complete with five entries; a single missing share cannot be
  // expressed.
  std::optional<std::array<double, 5>> path_share;
  friend bool operator==(const Band&, const Band&) = default;
};
// The optional fields are not omitted when none, so the written bands have the same keys whichever
// values are present.
constexpr auto json_record(const Band*) {
  return json::fields("Band",
                      json::skip_unknown,
                      json::field("hz", &Band::hz),
                      json::field("area", &Band::area),
                      json::field("rt", &Band::rt),
                      json::field("diffuse_s", &Band::diffuse_s),
                      json::field("decay", &Band::decay),
                      json::field("air", &Band::air),
                      json::field("impact", &Band::impact),
                      json::field("plant", &Band::plant),
                      json::field("plant_air", &Band::plant_air),
                      json::field("plant_solid", &Band::plant_solid),
                      json::field("outdoor", &Band::outdoor),
                      json::field("glass", &Band::glass),
                      json::field("composite", &Band::composite),
                      json::field("room_db", &Band::room_db),
                      json::field("path_share", &Band::path_share));
}

struct Reflection {
  // Presence is what tells the two cases apart: a point at (0, 0, 0) is a valid reflection point
  // and not the direct path.
  std::optional<std::array<double, 3>> via;  // none for the direct path
  double length{};
  double arrival_ms{};
  double strength_db{};
  friend bool operator==(const Reflection&, const Reflection&) = default;
};
constexpr auto json_record(const Reflection*) {
  return json::fields("Reflection",
                      json::skip_unknown,
                      json::field("via", &Reflection::via),
                      json::field("length", &Reflection::length),
                      json::field("arrival_ms", &Reflection::arrival_ms),
                      json::field("strength_db", &Reflection::strength_db));
}

struct Sound {
  std::vector<Band> bands;
  std::vector<Reflection> paths;
  // The one member with a `Rows` inside. Bands and paths are plain vectors, so a streaming sink
  // drains only between the values of this map.
  Map map;
  std::array<double, 3> source{};
  std::array<double, 3> receiver{};
  double volume{};
  std::uint64_t rays{};
  // A number of 0 is valid, so test `has_value()` and not the value; the same goes for `above`.
  std::optional<std::uint64_t> adjacent;
  std::optional<std::uint64_t> above;
  double window_area{};
  double facade_area{};
  friend bool operator==(const Sound&, const Sound&) = default;
};
constexpr auto json_record(const Sound*) {
  return json::fields("Sound",
                      json::skip_unknown,
                      json::field("bands", &Sound::bands),
                      json::field("paths", &Sound::paths),
                      json::field("map", &Sound::map),
                      json::field("source", &Sound::source),
                      json::field("receiver", &Sound::receiver),
                      json::field("volume", &Sound::volume),
                      json::field("rays", &Sound::rays),
                      json::field("adjacent", &Sound::adjacent),
                      json::field("above", &Sound::above),
                      json::field("window_area", &Sound::window_area),
                      json::field("facade_area", &Sound::facade_area));
}

// ---- the external run and the tagged result ----

struct Run {
  std::string id;
  std::string solver;        // digest of the solver program; empty for an imported run
  // Cannot be checked by writing `result` again and hashing that: unlisted keys are dropped on
  // reading and the formatting may differ. It needs the original bytes.
  std::string digest;        // of the result file's bytes
  std::string weather_hash;  // of the weather CSV handed to the solver
  Outcome result;
  friend bool operator==(const Run&, const Run&) = default;
};
constexpr auto json_record(const Run*) {
  return json::fields("Run",
                      json::skip_unknown,
                      json::field("id", &Run::id),
                      json::field("solver", &Run::solver),
                      json::field("digest", &Run::digest),
                      json::field("weather_hash", &Run::weather_hash),
                      json::field("result", &Run::result));
}

// The six calculation kinds in their fixed order.
enum class CalculationKind : unsigned char { heat, bridge, energy, light, sound, hygro };
// The names on the right are what stored text contains. An enumerator can be renamed freely, but a
// changed name makes text already written unreadable. The first argument is "Output" and not the
// name of the enumeration.
constexpr auto json_enumeration(const CalculationKind*) {
  return json::names<CalculationKind>("Output",
                                      {{CalculationKind::heat, "Heat"},
                                       {CalculationKind::bridge, "Bridge"},
                                       {CalculationKind::energy, "Energy"},
                                       {CalculationKind::light, "Light"},
                                       {CalculationKind::sound, "Sound"},
                                       {CalculationKind::hygro, "Hygro"}});
}

// Every kind in its fixed order.
inline constexpr std::array<CalculationKind, 6> calculation_kinds = {CalculationKind::heat,
                                                                     CalculationKind::bridge,
                                                                     CalculationKind::energy,
                                                                     CalculationKind::light,
                                                                     CalculationKind::sound,
                                                                     CalculationKind::hygro};

// The engine version text of each kind, as stored results carry it.
constexpr std::string_view engine_version(CalculationKind k) {
  // Indexed by the enumerator's number, so the order must follow `CalculationKind`: light is 3 and
  // gives "DAY-1.0", hygro is 5 and gives "HAM-adapter-1.0". A new kind needs its text at the same
  // position.
  constexpr std::string_view texts[] = {
      "HT-1.1", "FVM-1.2", "RC-1.2", "DAY-1.0", "AC-1.2", "HAM-adapter-1.0"};
  // There is no range check: a value that is not an enumerator would read past the end of the
  // table.
  return texts[static_cast<std::size_t>(k)];
}

// A result tagged by its kind; the alternatives stand in the order of `CalculationKind`.
struct Output : std::variant<Heat, Bridge, Energy, Light, Sound, Run> {
  using variant::variant;
  // Works because the alternatives follow the enumerators: an Output holding an Energy has index
  // 2, which is `CalculationKind::energy`. A default-constructed Output holds a Heat and reports
  // heat. If an exception leaves the variant without a value, the cast yields no enumerator, and
  // the result must not go to `engine_version`.
  CalculationKind kind() const { return static_cast<CalculationKind>(index()); }
  // The casts select the comparison of `std::variant`; a plain `a == b` here would call this
  // function again without end. Outputs of different kinds are unequal, and those of the same kind
  // compare their results.
  friend bool operator==(const Output& a, const Output& b) {
    return static_cast<const variant&>(a) == static_cast<const variant&>(b);
  }
};

}  // namespace studie::records

namespace grundlage::json {
// Adjacently tagged: the kind's name under `method`, the result under `values`, read in either order.
template <>
struct codec<studie::records::Output> {
  // Also accepts a two-element array of kind and result. In an object, a result that precedes its
  // kind is first skipped and its span remembered, then read from the same text once the kind is
  // known, so errors keep their true position. A repeated or missing `method` or `values` fails,
  // while other keys are skipped. After a failure `out` may already hold a new, partly read
  // alternative.
  static bool read(Reader& r, studie::records::Output& out);
  // Puts `method` before `values`, so reading the text back needs no second pass over the result.
  // If the result refuses to be written, this returns false with the object still open, and the
  // text written so far is incomplete.
  static bool write(Writer& w, const studie::records::Output& v);
};
}  // namespace grundlage::json
