/*
 * Tests whether a stored result is complete enough to be read back and used. A visit over the
 * result variant picks the matching overload of complete, and most of these compare list sizes
 * with the dimensions they claim. The moisture run is the deepest case: its check reads the grid
 * from a JSON document and then holds each time frame against it. Counts are tested before they
 * serve as divisors, indices or factors, so the order of the tests is part of their correctness.
 */
#include "ortval-study/src/model/result_checks.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "Grundlage/dates/date_time.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"

namespace studie::model {

namespace json = grundlage::json;
using grundlage::fail;

const json::Value* document_member(const json::Value& o, std::string_view key) {
  const auto* obj = o.get<json::Object>();
  if (!obj) return nullptr;
  auto it = obj->find(key);
  return it == obj->end() ? nullptr : &it->second;
}

std::optional<double> document_number(const json::Value& v) {
  if (const double* d = v.get<double>()) return *d;
  if (const auto* u = v.get<std::uint64_t>()) return static_cast<double>(*u);
  if (const auto* i = v.get<std::int64_t>()) return static_cast<double>(*i);
  return std::nullopt;
}

// An axis lists cell boundaries, so three coordinates make two cells. Whatever is missing or of
// the wrong type stays 0, which check_hygro_outcome refuses as a grid size.
std::array<std::uint64_t, 3> grid_cells_from_axes(const json::Value& document) {
  std::array<std::uint64_t, 3> out{};
  const auto* obj = document.get<json::Object>();
  if (!obj) return out;
  const auto it = obj->find("axes");
  if (it == obj->end()) return out;
  const auto* axes = it->second.get<json::Array>();
  if (!axes) return out;
  for (std::size_t i = 0; i < 3 && i < axes->size(); ++i)
    if (const auto* a = (*axes)[i].get<json::Array>()) out[i] = a->empty() ? 0 : a->size() - 1;
  return out;
}

// Works from the outside in: version, grid size, axes, cell materials, time span, then the frames.
// Each stage uses the sizes confirmed before it, and the message names the stage that failed.
grundlage::Result<void> check_hygro_outcome(const records::Outcome& o) {
  const json::Value& d = o.project;
  const auto dims = grid_cells_from_axes(d);
  const json::Value* version = document_member(d, "version");
  const auto* v = version ? version->get<std::uint64_t>() : nullptr;
  // Only version 2 with a fixed grid is accepted, so refinement leaves and adaptation data must
  // both be empty.
  if (!v || *v != 2 || !o.leaves.empty() || !o.adaptation.empty())
    return fail("Festes Netz v2 erforderlich / È richiesta una griglia fissa v2");

  std::uint64_t product = 1;
  for (std::uint64_t n : dims) {
    if (n < 1 || n > max_hygro_grid_cells) return fail("Netz / griglia");
    product *= n;  // each at most 120,000 and the running product checked: no overflow
    if (product > max_hygro_grid_cells) return fail("Netz / griglia");
  }
  const json::Value* is_3d = document_member(d, "is_3d");
  const bool* three_d = is_3d ? is_3d->get<bool>() : nullptr;
  // A two-dimensional grid still has a third axis, which must be exactly one cell deep.
  if (!three_d || (!*three_d && dims[2] != 1)) return fail("Netz / griglia");

  const json::Value* axes_value = document_member(d, "axes");
  const auto* axes = axes_value ? axes_value->get<json::Array>() : nullptr;
  if (!axes || axes->size() < 3) return fail("axes");
  // Coordinates must rise strictly, starting afresh on each axis. A NaN is caught by the
  // comparison with its neighbour, and there is one because the grid size test already demanded
  // two points per axis.
  for (std::size_t i = 0; i < 3; ++i) {
    const auto* axis = (*axes)[i].get<json::Array>();
    if (!axis) return fail("axes");
    std::optional<double> last;
    for (const json::Value& x : *axis) {
      const auto n = document_number(x);
      if (!n || (last && !(*n > *last))) return fail("Netzachse / asse");
      last = n;
    }
  }

  const json::Value* cells_value = document_member(d, "cells");
  const auto* cells = cells_value ? cells_value->get<json::Array>() : nullptr;
  if (!cells) return fail("cells");
  const json::Value* materials_value = document_member(d, "materials");
  const auto* materials = materials_value ? materials_value->get<json::Array>() : nullptr;
  if (!materials) return fail("materials");
  if (cells->size() != product || cells->empty()) return fail("Materialnetz / materiali");
  bool any = false;
  // A null cell is a void without material. The others must index the material list, and at least
  // one such cell is needed.
  for (const json::Value& c : *cells) {
    if (c.is_null()) continue;
    const auto* index = c.get<std::uint64_t>();
    if (!index || *index >= materials->size()) return fail("Materialnetz / materiali");
    any = true;
  }
  if (!any) return fail("Materialnetz / materiali");

  const json::Value* output_value = document_member(d, "output_hours");
  const auto* output = output_value ? output_value->get<std::uint64_t>() : nullptr;
  if (!output) return fail("output_hours");
  const std::uint64_t w = o.weather_hours, out = *output;
  // One frame at the start plus one per started output interval: 25 hours with output every 10
  // need (25 + 9) / 10 + 1 = 4 frames. out is tested for zero before it divides.
  if (w < 1 || w > weather::max_hours || out < 1 || out > weather::max_hours ||
      o.frames.size() != (w + out - 1) / out + 1 || o.accepted_steps == 0)
    return fail("Zeitreihe / sequenza temporale");

  // The count above is at least 2 here, so a first frame exists.
  const records::UtcTime first = o.frames.front().time;
  for (std::size_t i = 0; i < o.frames.size(); ++i) {
    const records::Frame& f = o.frames[i];
    // The last interval may be shorter, so the time is capped at the total: 0, 10, 20 and 25 hours
    // in the same example. Times are compared exactly, including the nanoseconds.
    const std::int64_t hours = static_cast<std::int64_t>(std::min<std::uint64_t>(i * out, w));
    if (f.time.seconds - first.seconds != hours * 3600 || f.time.nanos != first.nanos ||
        f.fields.size() != cells->size())
      return fail("Ergebnisraster / griglia dei risultati · " + std::to_string(i));
    for (std::size_t k = 0; k < cells->size(); ++k) {
      const auto& field = f.fields[k];
      // A field must be present exactly where the cell has a material. Humidity and water content
      // get a small margin for rounding, and NaN fails each of these tests.
      const bool ok = field.has_value() == !(*cells)[k].is_null() &&
                      (!field || (field->rh >= 0 && field->rh <= 100.0001 && field->water >= -1e-7 &&
                                  std::isfinite(field->t)));
      if (!ok) return fail("Zellwerte / valori di cella · " + std::to_string(i));
    }
  }
  return {};
}

namespace {

// A NaN u fails as well, since the comparison is false.
bool complete(const records::Heat& h) {
  return !h.interfaces.empty() && h.u > 0;
}

bool complete(const records::Bridge& b) {
  const records::Field3& f = b.field;
  std::uint64_t cells = 1;
  // With 24 values and axes of 5, 4 and 3 points, the cell count grows 4, 12, 24, and each step is
  // first compared with 24 / n. n is at least 1 because shorter axes have already been refused.
  for (const auto& axis : f.axes) {
    if (axis.size() < 2) return false;
    for (std::size_t m = 0; m + 1 < axis.size(); ++m)
      if (!(axis[m] < axis[m + 1])) return false;
    const std::uint64_t n = axis.size() - 1;
    if (cells > f.t.size() / n) return false;  // the product would exceed the list (and cannot overflow)
    cells *= n;
  }
  if (cells != f.t.size() || cells != f.conductivity.size()) return false;
  for (double k : f.conductivity)
    if (!(k > 0)) return false;
  return true;
}

// The zone series must each cover all hours, and the months must add up to the same total; an
// empty month list therefore fails. 744 is the number of hours in a 31-day month.
bool complete(const records::Energy& e) {
  if (e.hours < 1 || e.hours > weather::max_hours) return false;
  for (const auto& zone : e.zones)
    if (zone.size() != e.hours) return false;
  std::uint64_t hours = 0;
  for (const records::Monthly& m : e.monthly) {
    if (m.month < 1 || m.month > 12 || m.hours < 1 || m.hours > 744) return false;
    hours += m.hours;
  }
  if (hours != e.hours) return false;
  // The series must end on a date that can still be written and read back (years 0 to 9999).
  const std::int64_t first = grundlage::dates::days_from_civil(0, 1, 1) * 86400,
                     last = grundlage::dates::days_from_civil(10000, 1, 1) * 86400 - 1;
  const records::UtcTime& t = e.start;
  if (t.nanos > 999'999'999 || t.seconds < first || t.seconds > last) return false;
  // Dividing the remaining seconds avoids adding the hours to the start time. The range test above
  // guarantees that the difference is not negative.
  return e.hours <= std::uint64_t(last - t.seconds) / 3600;
}

// rows × cols values, compared without forming the product.
bool filled(const records::Map& m) {
  // Handled apart because cols is a divisor below; with no columns, rows is ignored and the list
  // must be empty. Otherwise 12 values in 4 columns need rows = 3.
  if (m.cols == 0) return m.values.empty();
  return m.values.size() % m.cols == 0 && m.values.size() / m.cols == m.rows;
}

// The three parts must have the shape of the total, so that one cell position is valid in all four
// maps.
bool complete(const records::Light& l) {
  for (const records::Map* m : {&l.direct, &l.diffuse, &l.reflected})
    if (m->rows != l.total.rows || m->cols != l.total.cols) return false;
  return filled(l.total) && filled(l.direct) && filled(l.diffuse) && filled(l.reflected);
}

// Every band the acoustics produce carries its decay curve.
bool complete(const records::Sound& s) {
  if (s.bands.size() != 7) return false;
  for (const records::Band& b : s.bands)
    if (b.decay.empty()) return false;
  return filled(s.map);
}

// Only the verdict is kept; the detailed message is replaced by the general one in
// check_result_complete.
bool complete(const records::Run& r) {
  return check_hygro_outcome(r.result).has_value();
}

}  // namespace

grundlage::Result<void> check_result_complete(const records::Output& result) {
  // The cast hands std::visit the variant that Output derives from. A new kind of result needs its
  // own complete overload above.
  const bool ok = std::visit([](const auto& r) { return complete(r); },
                             static_cast<const records::Output::variant&>(result));
  if (!ok) return fail(text_incomplete);
  return {};
}

}  // namespace studie::model
