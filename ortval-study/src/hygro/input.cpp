/*
 * Turns one case of a project into what a solver run reads: a JSON document and the CSV text of
 * its weather period. Control runs through prepare_hygro_run, which refuses unfit cases first,
 * then spreads the layers over the x axis, bounds the grid size, fills the cells with material
 * numbers and finally gathers everything into the document. The material table serves twice: its
 * values are compared with the layers and then written into the document, so both sides speak of
 * the same materials. Nothing is written to disk here, and no state is kept between calls.
 */
#include <cmath>
#include <limits>

#include "Grundlage/dates/date_time.hpp"
#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/checks.hpp"
#include "ortval-study/src/model/result_checks.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"

namespace studie::engine {

namespace json = grundlage::json;
using grundlage::fail;

namespace {

constexpr std::uint64_t max_cells = model::max_hygro_grid_cells;
// Upper limit for cells times output frames: a grid of 1000 cells may have at most 2000 frames.
constexpr std::uint64_t max_cell_values = 2000000;

// The three sample materials with their scalar values. Their measured curves (retention, liquid and vapour
// transport) come from a public data set that is not available here, so the lists stay empty and the solver
// gets none.
struct SampleMaterial {
  const char* name;
  double density, heat_capacity, lambda_dry, mu;
  // Decides whether the document carries an empty vapour list (true) or null (false).
  bool vapor_curve;
};
// A layer names its material by the position in this table, and the cells carry the same number.
// Reordering or removing an entry would therefore give existing layers another material.
constexpr SampleMaterial sample_materials[] = {
    {"Keramischer Ziegel Belgien", 1952.21, 862.624, 0.960833, 19.368, true},
    {"Klimaplatte (bis 2001)", 270.137, 1157.88, 0.06895, 3.84795, true},
    {"Wärmedämmunterputz", 610, 1000, 0.1, 6.9, false},
};
constexpr const char* sample_source = "Materialdatenbank · Kennwerte ohne Kurvenpunkte / valori senza curve";

// Reads a number whichever of the three JSON number types holds it. A null pointer or a value of
// another type gives none, so the result of member() can be passed in unchecked.
std::optional<double> numeric(const json::Value* v) {
  if (!v) return std::nullopt;
  if (const double* d = v->get<double>()) return *d;
  if (const auto* u = v->get<std::uint64_t>()) return static_cast<double>(*u);
  if (const auto* i = v->get<std::int64_t>()) return static_cast<double>(*i);
  return std::nullopt;
}

// Null when the value is no object or lacks the key. The pointer leads into `o` and is valid only
// as long as that object lives unchanged.
const json::Value* member(const json::Value& o, std::string_view key) {
  const auto* obj = o.get<json::Object>();
  if (!obj) return nullptr;
  auto it = obj->find(key);
  return it == obj->end() ? nullptr : &it->second;
}

// The UTC date of the hour's middle: a row's stamp ends its hour.
std::string utc_date(const records::Hour& h) {
  // A row stamped 00:00 counts to the day before, because the middle of its hour is 23:30.
  const records::UtcTime t = weather::hour_midpoint(h);
  // Division rounded down, also before the epoch: plain integer division would turn -1 second into
  // day 0, while this gives -((1 + 86399) / 86400) = -1.
  std::int64_t days = t.seconds >= 0 ? t.seconds / 86400 : -((-t.seconds + 86399) / 86400);
  int y = 0, m = 0, d = 0;
  grundlage::dates::civil_from_days(days, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

// All faces carry the same fields. Even the outdoor face gets the inside temperature and the room
// humidity; what sets it apart is its kind, its two transfer values and the weather flag. A sealed
// face gets the indoor numbers and differs from the indoor face by its kind alone.
json::Value boundary(std::string_view kind, const records::Case& c, const records::Moisture& m,
                     bool outdoor) {
  json::Object b;
  b["kind"] = json::Value(kind);
  b["t"] = c.fabric.inside;
  b["rh"] = m.room_rh;
  b["h"] = outdoor ? 25.0 : 7.7;
  b["beta"] = outdoor ? 7.5e-8 : 2.5e-8;
  b["azimuth"] = m.azimuth;
  b["tilt"] = 90.0;
  b["exposure"] = m.exposure;
  b["deposition"] = m.deposition;
  b["retained"] = m.retained;
  b["absorptivity"] = 0.6;
  b["emissivity"] = 0.0;
  b["radiant_offset"] = 0.0;
  b["weather"] = outdoor;
  return b;
}

}  // namespace

json::Value hygro_sample_materials() {
  json::Array list;
  for (const SampleMaterial& s : sample_materials) {
    json::Object e;
    e["name"] = s.name;
    e["source"] = sample_source;
    e["density"] = s.density;
    e["heat_capacity"] = s.heat_capacity;
    e["lambda_dry"] = s.lambda_dry;
    e["lambda_slope"] = 0.00056;
    e["lambda_temperature_slope"] = 0.0;
    e["mu"] = s.mu;
    e["retention"] = json::Array{};
    e["liquid"] = json::Array{};
    e["vapor"] = s.vapor_curve ? json::Value(json::Array{}) : json::Value(nullptr);
    list.emplace_back(std::move(e));
  }
  return list;
}

// With length 1 and n = 4 the points are 0, 0.25, 0.5, 0.75 and 1. For n = 0 the single point 0 is
// returned, as the division would have no defined result.
std::vector<double> axis_points(double length, std::uint64_t n) {
  std::vector<double> out;
  out.reserve(n + 1);
  for (std::uint64_t i = 0; i <= n; ++i)
    out.push_back(n == 0 ? 0.0 : static_cast<double>(i) * length / static_cast<double>(n));
  return out;
}

grundlage::Result<std::string> weather_period_csv(const records::Weather& w, std::uint64_t first,
                                                  std::uint64_t hours) {
  // The start is compared first, so the subtraction cannot wrap, while first + hours could. With
  // 8760 rows and first = 8000, 760 hours pass and 761 fail.
  if (first > w.hours.size() || hours > w.hours.size() - first) return fail("Zeitraum / Periodo");
  records::Weather period;
  period.hours.assign(w.hours.begin() + static_cast<std::ptrdiff_t>(first),
                      w.hours.begin() + static_cast<std::ptrdiff_t>(first + hours));
  return weather::weather_csv_text(period);
}

// The solver gets six entries for a plane grid too, and the order is part of the input.
json::Array boundary_entries(const records::Case& c, const records::Moisture& m) {
  json::Array out;
  out.push_back(boundary("Outdoor", c, m, true));
  out.push_back(boundary("Indoor", c, m, false));
  for (int k = 0; k < 4; ++k) out.push_back(boundary("Sealed", c, m, false));
  return out;
}

grundlage::Result<HygroInput> prepare_hygro_run(const records::Project& p, const records::Case& c) {
  if (auto ok = model::check_weather_assignment(p); !ok) return std::unexpected(ok.error());
  if (auto ok = model::validate_build_up(c.fabric); !ok) return std::unexpected(ok.error());
  if (c.fabric.strip)
    return fail(
        "Für den Feuchtelauf Aufbau ohne Parallelpfad wählen / Per il calcolo igrotermico selezionare "
        "strati senza percorso parallelo");
  const records::Moisture& m = c.moisture;
  // Each count is bounded on its own before any of them is multiplied or used as a loop limit.
  const auto in_cells = [](std::uint64_t n) { return n >= 1 && n <= max_cells; };
  // Later steps lean on these bounds: output_hours is a divisor, and hours of at least 1 keeps the
  // index of the last weather row from wrapping. The z count must be valid even for a plane grid,
  // which does not use it.
  if (!in_cells(m.nx) || !in_cells(m.ny) || !in_cells(m.nz) || m.hours < 1 || m.hours > weather::max_hours ||
      m.output_hours < 1 || m.output_hours > m.hours || !(m.step_min >= 1 && m.step_min <= 60))
    return fail("Laufparameter / parametri");

  // `entries` refers into `materials`, which must stay alive and unchanged through the loop; the
  // document gets a copy at the end.
  const json::Value materials = hygro_sample_materials();
  const json::Array& entries = *materials.get<json::Array>();
  double total_mm = 0;
  for (const records::Layer& l : c.fabric.layers) total_mm += l.mm;

  std::vector<double> xs{0.0};
  std::vector<std::uint64_t> cell_material;
  json::Array layers;
  std::uint64_t last_layer_cells = 0;
  for (const records::Layer& l : c.fabric.layers) {
    if (!l.material) return fail("Materialkurve fehlt / Curva mancante");
    if (*l.material >= entries.size()) return fail("Material / Materiale");
    const json::Value& e = entries[*l.material];
    const std::pair<const char*, double> pairs[] = {
        {"lambda_dry", l.conductivity}, {"density", l.density}, {"heat_capacity", l.capacity}, {"mu", l.mu}};
    for (const auto& [key, value] : pairs) {
      const auto stored = numeric(member(e, key));
      if (!stored) return fail("Material");
      // The document carries the table's values, not the layer's, so a layer with edited values
      // would be computed with the wrong material. A stored 0.1 against 0.100002 differs by 2e-6
      // and is refused; the negated comparison refuses NaN as well.
      if (!(std::abs(*stored - value) < 1e-6))
        return fail("Kennlinie passt nicht zur Schicht / Curva non coerente · " + l.name);
    }
    // The layer's part of nx by thickness: 100 mm and 300 mm with nx = 20 give 5 and 15 cells.
    // Rounding is done per layer, so the sum can miss nx: three equal layers with nx = 10 get 3
    // cells each, 9 in all.
    const double share = total_mm > 0 ? l.mm * static_cast<double>(m.nx) / total_mm : 0.0;
    const double rounded = std::round(share);
    // NaN and values beyond the integer's range must not reach the cast, whose result would be
    // undefined.
    std::uint64_t n =
        std::isnan(rounded) || rounded <= 0 ? 0 : static_cast<std::uint64_t>(std::min(rounded, 1e18));
    // A thin layer keeps at least one cell: 5 mm out of 405 mm with nx = 20 has a share of about
    // 0.25, which rounds to 0.
    n = std::max<std::uint64_t>(n, 1);
    if (n > max_cells) return fail("Netz oder Ausgabe zu groß / Griglia o dati troppo grandi");
    // Taken before the loop because xs.back() moves with every point added. Each point is measured
    // in metres from the layer's start, so every layer ends on a grid line: 300 mm in 3 cells from
    // 0.1 gives 0.2, 0.3 and 0.4.
    const double x_last = xs.back();
    for (std::uint64_t k = 1; k <= n; ++k)
      xs.push_back(x_last + (l.mm * 0.001) * static_cast<double>(k) / static_cast<double>(n));
    cell_material.insert(cell_material.end(), n, *l.material);
    last_layer_cells = n;
    json::Object entry;
    entry["name"] = l.name;
    entry["material"] = *l.material;
    entry["mm"] = l.mm;
    entry["cells"] = n;
    layers.emplace_back(std::move(entry));
  }

  // The real number of x cells, which can differ from nx; from here on only this one counts.
  const std::uint64_t x_cells = cell_material.size();
  const std::uint64_t z_cells = m.three_d ? m.nz : 1;
  std::uint64_t cells = 0;
  if (__builtin_mul_overflow(x_cells, m.ny, &cells) || __builtin_mul_overflow(cells, z_cells, &cells))
    return fail("Netz / Griglia");
  // Output intervals rounded up, plus one frame: 25 hours at an output every 12 give 36 / 12 + 1 =
  // 4 frames, 24 hours give 3.
  const std::uint64_t frames = (m.hours + m.output_hours - 1) / m.output_hours + 1;
  std::uint64_t values = 0;
  if (cells > max_cells || __builtin_mul_overflow(cells, frames, &values) || values > max_cell_values)
    return fail("Netz oder Ausgabe zu groß / Griglia o dati troppo grandi");

  // x runs fastest, then y, then z, so a cell stands at x + x_cells · (y + ny · z).
  json::Array cell_list;
  cell_list.reserve(cells);
  for (std::uint64_t z = 0; z < z_cells; ++z)
    for (std::uint64_t y = 0; y < m.ny; ++y)
      for (std::uint64_t x = 0; x < x_cells; ++x) {
        std::uint64_t mat = cell_material[x];
        // The cut replaces the last layer by the first layer's material in the middle row, and in
        // 3D only in the middle z slice. With 5 + 15 x cells and ny = 5 these are the cells x = 5
        // to 19 at y = 2.
        if (m.cut && c.fabric.layers.size() >= 2 && y == m.ny / 2 && (!m.three_d || z == m.nz / 2) &&
            x >= x_cells - last_layer_cells)
          mat = cell_material[0];
        cell_list.emplace_back(mat);
      }

  auto csv = weather_period_csv(p.weather, m.period_start, m.hours);
  if (!csv) return std::unexpected(csv.error());
  // Both rows exist: the CSV step has just proved that the period lies within the series, and the
  // period has at least one hour.
  const records::Hour& first_row = p.weather.hours[m.period_start];
  const records::Hour& last_row = p.weather.hours[m.period_start + m.hours - 1];

  const auto axis = [](const std::vector<double>& v) {
    json::Array a;
    for (double d : v) a.emplace_back(d);
    return json::Value(std::move(a));
  };
  // Each axis has one point more than it has cells. A plane grid gets a single z cell from 0 to 1,
  // matching z_cells = 1.
  json::Array axes{axis(xs),
                   axis(axis_points(c.detail.width, m.ny)),
                   m.three_d ? axis(axis_points(c.detail.height, m.nz)) : axis({0.0, 1.0})};

  json::Object climate;
  climate["mode"] = "Csv";
  // A bare name: the run puts the weather file beside the document in the input folder.
  climate["csv"] = "weather.csv";
  climate["lat"] = p.site.lat;
  climate["lon"] = p.site.lon;
  climate["first"] = utc_date(first_row);
  climate["last"] = utc_date(last_row);
  climate["constant_t"] = 5.0;
  climate["constant_rh"] = 85.0;
  climate["hours"] = m.hours;

  json::Object physics;
  physics["faces"] = true;
  physics["thermal"] = true;
  physics["kelvin"] = true;

  // The solver's result repeats this document and compare_echoed_input holds it against these
  // fields, apart from the CSV name. A field added here must therefore come back unchanged, or
  // finished runs are refused.
  json::Object d;
  d["version"] = 2;
  d["name"] = p.name + " · " + c.name;
  d["is_3d"] = m.three_d;
  d["physics"] = std::move(physics);
  d["zones"] = json::Array{};
  d["contacts"] = json::Array{};
  d["axes"] = std::move(axes);
  d["cells"] = std::move(cell_list);
  d["layers"] = std::move(layers);
  d["materials"] = materials;
  d["boundaries"] = boundary_entries(c, m);
  d["overrides"] = json::Object{};
  d["initial_t"] = m.initial_t;
  d["initial_rh"] = m.initial_rh;
  d["gravity"] = m.gravity;
  d["step_minutes"] = m.step_min;
  d["output_hours"] = m.output_hours;
  d["climate"] = std::move(climate);
  d["provenance"] = json::Array{json::Value("ORTVAL.kelvora / " + p.uid + " / technical test")};
  return HygroInput{json::Value(std::move(d)), std::move(*csv)};
}

}  // namespace studie::engine
