#pragma once
// The control analysis: every field-book observation compared with the building model, with the scale
// factor of its measurement group, the model value, the difference and one verdict. Pure; recomputed
// whenever it is needed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/aufmass/belege/entry.hpp"
#include "ortval-plan/src/daten/aufmass/observation.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"

namespace ortval::aufmass {

// In this order; the position is the stored number.
enum class ControlStatus : std::uint8_t {
  scaling_only,
  in_target,
  check_position,
  measure_again,
  check_uncertainty,
  scale_missing,
  reference_missing,
  check_on_site,
  check_evidence,
  used_for_adjustment,
  evidence_rejected,
  check_sight,
  documented_on_site,
};
std::string_view control_status_label(ControlStatus status);
constexpr auto json_enumeration(const ControlStatus*) {
  using S = ControlStatus;
  return grundlage::json::names<S>("ControlStatus",
                                   {{S::scaling_only, "fit"},
                                    {S::in_target, "within"},
                                    {S::check_position, "moved"},
                                    {S::measure_again, "outside"},
                                    {S::check_uncertainty, "uncertain"},
                                    {S::scale_missing, "unscaled"},
                                    {S::reference_missing, "missing"},
                                    {S::check_on_site, "unverified"},
                                    {S::check_evidence, "evidence"},
                                    {S::used_for_adjustment, "used"},
                                    {S::evidence_rejected, "rejected"},
                                    {S::check_sight, "sight"},
                                    {S::documented_on_site, "confirmed"}});
}

struct ControlRow {
  bool has_factor{};
  double factor{};
  bool has_model{};
  double model_mm{};
  bool has_difference{};
  double difference_mm{};
  ControlStatus status{};
  friend bool operator==(const ControlRow&, const ControlRow&) = default;
};

// The target of a role in millimetres; none for scaling and fabrication measures.
std::optional<double> control_target_mm(ObservationRole role);

// Group key (normalize_key of the measurement group) → weighted least-squares factor, positive and finite.
using ScaleFactors = std::map<std::string, double>;
ScaleFactors compute_scale_factors(const std::vector<SurveyObservation>& observations);

// A drawing item with the elevation of its storey.
struct FoundItem {
  gebaeude::Item item;
  double elevation{};
};
using ItemLookup = std::function<std::optional<FoundItem>(std::uint32_t number)>;

ControlRow analyse_observation(const SurveyObservation& o, const ScaleFactors& factors,
                               const std::optional<FoundItem>& item);

// Rejected or adopted evidence, keyed by (element key, observation id) and (element key, evidence key).
struct EvidenceDecisions {
  std::map<std::pair<std::string, std::string>, ControlStatus> by_observation;
  std::map<std::pair<std::string, std::string>, ControlStatus> by_evidence;
};
EvidenceDecisions build_evidence_decisions(const belege::Journal& entries);
std::optional<ControlStatus> evidence_decision_status(const EvidenceDecisions& decisions,
                                                      const SurveyObservation& o);

std::vector<ControlRow> build_control_rows(const std::vector<SurveyObservation>& observations,
                                           const ScaleFactors& factors, const ItemLookup& items,
                                           const EvidenceDecisions& decisions,
                                           const identitaet::Identities& identities);

struct RoleSummary {
  std::size_t checked{};
  std::size_t in_target{};
  std::size_t missing{};
  std::optional<double> p95;
  friend bool operator==(const RoleSummary&, const RoleSummary&) = default;
};
RoleSummary summarize_role(const std::vector<SurveyObservation>& observations,
                           const std::vector<ControlRow>& rows, ObservationRole role);

// The control CSV: byte-order mark, header and one line per observation, CR LF; rows in field-book order.
// Six decimals with a decimal comma, as the control CSV writes its numbers: 1.5 gives "1,500000".
std::string format_decimal6(double value);
std::string write_control_csv(const std::vector<SurveyObservation>& observations,
                              const std::vector<ControlRow>& rows);

}  // namespace ortval::aufmass
