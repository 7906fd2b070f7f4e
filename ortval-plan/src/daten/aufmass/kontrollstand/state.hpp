#pragma once
// The measurement control state: the control rows of one role and measurement group condensed into counts,
// the 95 % value and the largest deviation, with a fingerprint that changes whenever the tested state, its
// evidence or its scope changes, and the latest confirmation of that selection.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/analysis.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/receipt.hpp"

namespace ortval::aufmass::kontrollstand {

using Segment3 = std::array<std::array<double, 3>, 2>;

// One observation with its control row and where its stretch lies now.
struct ControlEntry {
  SurveyObservation observation;
  ControlStatus status{};
  std::optional<double> factor;
  std::optional<double> predicted;
  std::optional<double> error;
  std::optional<Segment3> current;
  bool moved{};
  bool duplicate{};
  friend bool operator==(const ControlEntry&, const ControlEntry&) = default;
};
constexpr auto json_record(const ControlEntry*) {
  namespace json = grundlage::json;
  return json::fields("ControlEntry",
                      json::field("obs", &ControlEntry::observation),
                      json::field("check", &ControlEntry::status),
                      json::field("factor", &ControlEntry::factor),
                      json::field("predicted_mm", &ControlEntry::predicted),
                      json::field("error_mm", &ControlEntry::error),
                      json::field("current", &ControlEntry::current),
                      json::field("moved", &ControlEntry::moved),
                      json::field("duplicate", &ControlEntry::duplicate));
}

struct ControlState {
  Selection part;
  std::vector<ControlEntry> rows;
  std::vector<ControlEntry> scales;
  Counts count;
  std::string fingerprint;
  std::optional<Receipt> last;
  bool synthetic{};
};
constexpr auto json_record(const ControlState*) {
  namespace json = grundlage::json;
  return json::fields("ControlState",
                      json::field("part", &ControlState::part),
                      json::field("rows", &ControlState::rows),
                      json::field("scales", &ControlState::scales),
                      json::field("count", &ControlState::count),
                      json::field("fingerprint", &ControlState::fingerprint),
                      json::field("last", &ControlState::last),
                      json::field("synthetic", &ControlState::synthetic));
}

struct ControlGroup {
  std::string key;   // normalize_key of the group
  std::string text;  // as its first observation names it
};

struct ControlView {
  std::array<ControlState, 3> states;  // building, detail, fabrication
  std::vector<ControlGroup> groups;    // in key order
  std::string head;                    // proof of the last receipt, empty without one
};

// The entries in field-book order; rows from the control analysis.
std::vector<ControlEntry> build_control_entries(const std::vector<SurveyObservation>& observations,
                                                const std::vector<ControlRow>& rows, const ItemLookup& items,
                                                const identitaet::Identities& identities);

// `state_text` names the open project state: the same for the same project, unchanged by moved items.
grundlage::Result<ControlState> build_control_state(const Selection& selection,
                                                    const std::vector<ControlEntry>& entries,
                                                    const std::vector<Receipt>& receipts,
                                                    std::string_view state_text);

// The field book is checked first, then its links to mobile captures (`link_check`, when given); an
// unknown group gives "Die Messgruppe fehlt. Bitte neu prüfen.".
grundlage::Result<ControlView> build_control_view(
    const Survey& survey, const std::vector<ControlRow>& rows, const ItemLookup& items,
    const identitaet::Identities& identities, const std::vector<Receipt>& receipts,
    std::string_view state_text, const std::optional<std::string>& group,
    const std::function<grundlage::Result<void>()>& link_check = {});

bool is_confirmable(const ControlState& state);
bool is_confirmed(const ControlState& state);

}  // namespace ortval::aufmass::kontrollstand
