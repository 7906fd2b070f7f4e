/*
 * Turns field-book observations into control rows and condenses those rows into role summaries and
 * CSV text. The scale observations first yield one factor per measurement group.
 * build_control_rows then passes these factors and the looked-up drawing items to
 * analyse_observation for each observation, and lets a decision from the evidence journal replace
 * the computed status. summarize_role and write_control_csv pair observation k with row k, so both
 * lists must keep the same order. Nothing is kept between calls.
 */
#include "ortval-plan/src/daten/aufmass/kontrollstand/analysis.hpp"

#include <algorithm>
#include <cmath>

#include "Grundlage/csv/csv.hpp"
#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"

namespace ortval::aufmass {
namespace {

// Absorbs floating-point rounding in the comparisons: a deviation of 20.0000005 still meets a
// target of 20, while 20.00001 does not.
constexpr double kTolerance = 0.000001;  // mm

// Plan coordinates are in metres, hence the factor 1000. Only x and y count, so a difference in
// height does not lengthen the result: (0, 0) to (3, 4) gives 5000.
double plan_length_mm(const gebaeude::Item& item) {
  return std::sqrt((item.a.x - item.b.x) * (item.a.x - item.b.x) +
                   (item.a.y - item.b.y) * (item.a.y - item.b.y)) *
         1000;
}

// The row for an observation without a model value. has_model and has_difference stay false, which
// leaves those CSV cells empty and makes summarize_role count the row as missing. A pending sight
// check outranks the given reason.
ControlRow without_model(const SurveyObservation& o, ControlStatus missing, bool has_factor) {
  ControlRow row;
  row.has_factor = has_factor;
  row.factor = has_factor ? 1.0 : 0.0;
  row.status = o.sight ? ControlStatus::check_sight : missing;
  return row;
}

// An absent value gives an empty cell, so it stays distinct from a real zero.
std::string number_cell(bool present, double v) {
  return present ? format_decimal6(v) : "";
}

}  // namespace

std::string format_decimal6(double value) {
  return grundlage::text::decimal_comma(value, 6);
}

std::string_view control_status_label(ControlStatus status) {
  switch (status) {
    case ControlStatus::scaling_only:
      return "Nur Skalierung";
    case ControlStatus::in_target:
      return "Im Zielbereich";
    case ControlStatus::check_position:
      return "Lage prüfen";
    case ControlStatus::measure_again:
      return "Nachmessen";
    case ControlStatus::check_uncertainty:
      return "Unsicherheit prüfen";
    case ControlStatus::scale_missing:
      return "Maßstab fehlt";
    case ControlStatus::reference_missing:
      return "Bezug fehlt";
    case ControlStatus::check_on_site:
      return "Vor Ort prüfen";
    case ControlStatus::check_evidence:
      return "Beleg prüfen";
    case ControlStatus::used_for_adjustment:
      return "Zum Anpassen verwendet";
    case ControlStatus::evidence_rejected:
      return "Beleg zurückgewiesen";
    case ControlStatus::check_sight:
      return "Sicht prüfen";
    case ControlStatus::documented_on_site:
      return "Vor Ort dokumentiert";
  }
  // Reached only by a value outside the enumeration. Without a default branch the compiler can
  // warn when a new status has no label.
  return "";
}

std::optional<double> control_target_mm(ObservationRole role) {
  if (role == ObservationRole::building) return 20.0;
  if (role == ObservationRole::detail) return 5.0;
  return std::nullopt;
}

// Minimises the sum of (k * d - m)² / sigma² per group, which gives k = sum(m * d / sigma²) /
// sum(d² / sigma²). With sigma 1 and the pairs d = 2, m = 10 and d = 4, m = 22, k is (20 + 88) /
// (4 + 16) = 5.4. A smaller sigma gives a measurement more weight.
ScaleFactors compute_scale_factors(const std::vector<SurveyObservation>& observations) {
  std::map<std::string, std::pair<double, double>> sums;
  for (const SurveyObservation& o : observations) {
    const auto* p = std::get_if<Points>(&o.segment);
    // Metric points need no scaling, since analyse_observation gives them the factor 1, so they do
    // not feed the fit either.
    if (o.role != ObservationRole::scale || !p || p->metric) continue;
    const double d = point_distance_mm(p->a, p->b), m = o.measured_mm, s2 = o.sigma_mm * o.sigma_mm;
    // The lookup in analyse_observation must normalise the group name in the same way, or the
    // factor is not found.
    auto& [num, den] = sums[normalize_key(o.frame)];
    num += m * d / s2;
    den += d * d / s2;
  }
  ScaleFactors out;
  for (const auto& [group, sum] : sums) {
    const double k = sum.first / sum.second;
    // Distances that are all zero give 0 / 0, and a sigma of zero leads to a quotient that is not
    // a number. Such a group gets no entry, and its unscaled points later show scale_missing.
    if (std::isfinite(k) && k > 0) out.emplace(group, k);
  }
  return out;
}

// Computes factor, model length, difference and status for one observation. A segment that is not
// an Element must hold Points, otherwise std::get throws. The item matters only for an Element.
ControlRow analyse_observation(const SurveyObservation& o, const ScaleFactors& factors,
                               const std::optional<FoundItem>& item) {
  ControlRow row;
  const auto* element = std::get_if<Element>(&o.segment);
  if (element) {
    if (!item) return without_model(o, ControlStatus::reference_missing, true);
    row.factor = 1;
    row.model_mm = plan_length_mm(item->item);
  } else {
    const auto& points = std::get<Points>(o.segment);
    if (points.metric) {
      row.factor = 1;
    } else {
      const auto found = factors.find(normalize_key(o.frame));
      if (found == factors.end()) return without_model(o, ControlStatus::scale_missing, false);
      row.factor = found->second;
    }
    row.model_mm = point_distance_mm(points.a, points.b) * row.factor;
  }
  row.has_factor = row.has_model = row.has_difference = true;
  // Positive when the model is longer than the measurement: model 5010 and measured 5000 give +10.
  row.difference_mm = row.model_mm - o.measured_mm;
  const double off = std::abs(row.difference_mm);
  // Points have no stored position and count as kept. The item may be dereferenced here because an
  // Element without one has already returned above.
  const bool position_kept = !element || element_position(item->item, item->elevation) == element->position;

  // An open sight check outranks every other status, but the row keeps its model value and
  // difference.
  if (o.sight) {
    row.status = ControlStatus::check_sight;
  } else if (o.role == ObservationRole::scale) {
    row.status = ControlStatus::scaling_only;
  } else if (o.role == ObservationRole::fabrication) {
    // The element has changed if its plan length no longer equals the length recorded with the
    // observation or its position differs. An earlier verification then no longer counts.
    const bool changed =
        element && (std::abs(element->initial_mm - row.model_mm) > kTolerance || !position_kept);
    // Needs an unchanged segment, a verification and a deviation within the measurement's own
    // sigma: a deviation of 2 with sigma 3 is documented, a deviation of 4 is not.
    row.status = !changed && o.verification && off <= o.sigma_mm ? ControlStatus::documented_on_site
                                                                 : ControlStatus::check_on_site;
  } else {
    // Scaling and fabrication are handled above, so only roles with a target get here. A new role
    // without a target needs its own branch before this dereference.
    const double target = *control_target_mm(o.role);
    // The order decides which problem is reported. For a building with target 20, a deviation of
    // 25 means measure again whatever the sigma; a deviation of 5 with sigma 30 means check the
    // uncertainty; position is looked at last.
    if (off > target + kTolerance)
      row.status = ControlStatus::measure_again;
    else if (o.sigma_mm > target)
      row.status = ControlStatus::check_uncertainty;
    else
      row.status = position_kept ? ControlStatus::in_target : ControlStatus::check_position;
  }
  return row;
}

// Entries are taken in journal order and overwrite earlier ones, so the last adoption or rejection
// for a key wins. Each decision is filed under the observation id and under the normalised
// evidence.
EvidenceDecisions build_evidence_decisions(const belege::Journal& entries) {
  EvidenceDecisions out;
  for (const belege::Entry& e : entries) {
    if (!e.basis.observation) continue;
    std::optional<ControlStatus> status;
    if (std::holds_alternative<belege::Reject>(e.action)) status = ControlStatus::evidence_rejected;
    if (std::holds_alternative<belege::Adopt>(e.action)) status = ControlStatus::used_for_adjustment;
    // Other actions leave an earlier decision in force.
    if (!status) continue;
    const std::string& key = e.basis.subject.key;
    out.by_observation[{key, e.basis.observation->id}] = *status;
    out.by_evidence[{key, normalize_key(e.basis.observation->evidence)}] = *status;
  }
  return out;
}

// A match by observation id goes before one by evidence. The evidence match extends a decision to
// other observations of the same element that cite the same evidence. Points have no element key
// and thus no decision.
std::optional<ControlStatus> evidence_decision_status(const EvidenceDecisions& decisions,
                                                      const SurveyObservation& o) {
  const auto* element = std::get_if<Element>(&o.segment);
  if (!element) return std::nullopt;
  if (auto it = decisions.by_observation.find({element->key, o.id}); it != decisions.by_observation.end())
    return it->second;
  if (auto it = decisions.by_evidence.find({element->key, normalize_key(o.evidence)});
      it != decisions.by_evidence.end())
    return it->second;
  return std::nullopt;
}

std::vector<ControlRow> build_control_rows(const std::vector<SurveyObservation>& observations,
                                           const ScaleFactors& factors, const ItemLookup& items,
                                           const EvidenceDecisions& decisions,
                                           const identitaet::Identities& identities) {
  std::vector<ControlRow> rows;
  rows.reserve(observations.size());
  for (const SurveyObservation& o : observations) {
    const auto* element = std::get_if<Element>(&o.segment);
    if (!element) {
      rows.push_back(analyse_observation(o, factors, std::nullopt));
      continue;
    }
    std::optional<FoundItem> item;
    // The number alone is not enough: its identity token must still equal the stored key, or a
    // different element under that number would be measured. The test of items avoids calling an
    // empty std::function, which would throw.
    if (item_token(identities, element->id) == element->key && items) item = items(element->id);
    ControlRow row = analyse_observation(o, factors, item);
    // The decision replaces whatever status was computed, even check_sight, while the numbers
    // stay. Without a found item the row remains reference_missing or check_sight.
    if (item)
      if (auto decided = evidence_decision_status(decisions, o)) row.status = *decided;
    rows.push_back(row);
  }
  return rows;
}

RoleSummary summarize_role(const std::vector<SurveyObservation>& observations,
                           const std::vector<ControlRow>& rows, ObservationRole role) {
  RoleSummary out;
  std::vector<double> offs;
  for (std::size_t k = 0; k < observations.size() && k < rows.size(); ++k) {
    const ControlRow& row = rows[k];
    // Adopted and rejected measurements are left out of every figure, including checked.
    if (observations[k].role != role || row.status == ControlStatus::used_for_adjustment ||
        row.status == ControlStatus::evidence_rejected)
      continue;
    ++out.checked;
    out.in_target += row.status == ControlStatus::in_target;
    if (row.has_difference)
      offs.push_back(std::abs(row.difference_mm));
    else
      ++out.missing;
  }
  // One missing difference suppresses the percentile, since it would otherwise describe only part
  // of the sample.
  if (out.missing == 0 && !offs.empty()) {
    std::sort(offs.begin(), offs.end());
    // Nearest-rank percentile, without interpolation: 10 values give ceil(9.5) = 10 and so the
    // largest, 30 give rank 29, index 28. A single value gives index 0, so the index stays in
    // range.
    out.p95 = offs[static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(offs.size()))) - 1];
  }
  return out;
}

std::string write_control_csv(const std::vector<SurveyObservation>& observations,
                              const std::vector<ControlRow>& rows) {
  using grundlage::csv::escape_csv_field;
  // The byte-order mark lets spreadsheet programs recognise UTF-8. Semicolons separate the columns
  // because the numbers contain a decimal comma.
  std::string out =
      "\xEF\xBB\xBF"
      "Beobachtung;Ort;Messgruppe;Quelle;Beleg;Rolle;Messwert_mm;Unsicherheit_mm;Faktor;Modell_mm;Differenz_"
      "mm;"
      "Ziel_mm;Status;Vor_Ort;Strecke\r\n";
  for (std::size_t k = 0; k < observations.size() && k < rows.size(); ++k) {
    const SurveyObservation& o = observations[k];
    const ControlRow& r = rows[k];
    const auto target = control_target_mm(o.role);
    // The order must match the header's 15 columns; absent values still take an empty cell.
    const std::string cells[] = {
        escape_csv_field(o.id),
        escape_csv_field(o.location),
        escape_csv_field(o.frame),
        escape_csv_field(source_label(o.source)),
        escape_csv_field(o.evidence),
        escape_csv_field(role_label(o.role)),
        number_cell(true, o.measured_mm),
        number_cell(true, o.sigma_mm),
        number_cell(r.has_factor, r.factor),
        number_cell(r.has_model, r.model_mm),
        number_cell(r.has_difference, r.difference_mm),
        number_cell(target.has_value(), target.value_or(0)),
        escape_csv_field(control_status_label(r.status)),
        o.verification ? escape_csv_field(*o.verification) : std::string(),
        escape_csv_field(segment_key(o.segment, o.frame)),
    };
    for (std::size_t c = 0; c < std::size(cells); ++c) out += (c ? ";" : "") + cells[c];
    out += "\r\n";
  }
  return out;
}

}  // namespace ortval::aufmass
