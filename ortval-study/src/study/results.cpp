#include "ortval-study/src/study/results.hpp"

#include <cstdint>
#include <optional>

#include "Grundlage/dates/date_time.hpp"

#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/store/fingerprints.hpp"

namespace studie::study {

using grundlage::fail;
using records::CalculationKind;

namespace {

bool complete(const records::Heat& h) {
  return !h.interfaces.empty() && h.u > 0;
}

bool complete(const records::Bridge& b) {
  const records::Field3& f = b.field;
  std::uint64_t cells = 1;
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

bool complete(const records::Energy& e) {
  constexpr std::uint64_t max_hours = 263520;
  if (e.hours < 1 || e.hours > max_hours) return false;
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
  return e.hours <= std::uint64_t(last - t.seconds) / 3600;
}

// rows × cols values, compared without forming the product.
bool filled(const records::Map& m) {
  if (m.cols == 0) return m.values.empty();
  return m.values.size() % m.cols == 0 && m.values.size() / m.cols == m.rows;
}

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

bool complete(const records::Run& r) {
  return engine::check_hygro_outcome(r.result).has_value();
}

}  // namespace

grundlage::Result<void> check_result_complete(const records::Output& result) {
  const bool ok = std::visit([](const auto& r) { return complete(r); },
                             static_cast<const records::Output::variant&>(result));
  if (!ok) return fail(text_incomplete);
  return {};
}

const records::Record* find_current_record(const records::Study& s, CalculationKind kind,
                                           std::uint64_t case_index, std::uint64_t zone) {
  if (s.link && s.link->last_message) return nullptr;
  if (s.project.component && needs_room(kind)) return nullptr;
  const std::uint64_t key_zone = zone_counts(kind) ? zone : 0;
  for (auto it = s.records.rbegin(); it != s.records.rend(); ++it) {
    if (it->result.kind() != kind || it->case_index != case_index || it->zone != key_zone) continue;
    std::optional<std::string_view> solver;
    if (const auto* run = std::get_if<records::Run>(&it->result)) solver = run->solver;
    const bool current =
        it->version == records::engine_version(kind) &&
        it->stamp == store::calculation_input_fingerprint(kind, s.project, case_index, key_zone, solver);
    return current ? &*it : nullptr;
  }
  return nullptr;
}

const records::Output* current_record_for_selection(const records::Study& s, CalculationKind kind) {
  const records::Record* r = find_current_record(s, kind, s.selected, s.zone);
  return r ? &r->result : nullptr;
}

std::string_view method_label(records::CalculationKind kind, records::Lang lang) {
  constexpr std::string_view labels[][2] = {{"Wärmeschutz", "Isolamento termico"},
                                            {"Wärmebrücken", "Ponti termici"},
                                            {"Energiebedarf", "Fabbisogno energetico"},
                                            {"Tageslicht", "Luce naturale"},
                                            {"Akustik", "Acustica"},
                                            {"Hygrothermik", "Igrotermia"}};
  return labels[static_cast<std::size_t>(kind)][lang == records::Lang::it ? 1 : 0];
}

}  // namespace studie::study
