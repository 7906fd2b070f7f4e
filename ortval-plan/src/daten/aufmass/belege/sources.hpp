#pragma once
// Reading the receipt journal back for one property: its newest entry, how well the plan value is founded,
// and the German texts the sources window and the sources report share.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/belege/entry.hpp"

namespace ortval::aufmass::belege {

// A value in whole units as the evidence records count them (micrometres): halves away from zero, values
// beyond the 64-bit range at its nearest limit, not-a-number as 0.
inline std::int64_t saturating_whole(double v) {
  if (std::isnan(v)) return 0;
  constexpr double top = 9223372036854775807.0;
  if (v >= top) return std::numeric_limits<std::int64_t>::max();
  if (v <= -top) return std::numeric_limits<std::int64_t>::min();
  return std::llround(v);
}

// Same part (key, id and kind) and same property; location, value and observation may differ.
bool same_property(const Basis& a, const Basis& b);

// The newest entry on the basis's property, searched from the end.
const Entry* latest_evidence_for(const Journal& journal, const Basis& basis);

// The property's entries newest first, following `prior` while it points to an earlier position.
std::vector<const Entry*> evidence_chain(const Journal& journal, const Basis& basis);

// Appends with the property's newest entry as prior.
grundlage::Result<std::uint32_t> record_evidence(Journal& journal, Basis basis, Evidence action,
                                                 std::string note);

// `decimals` places with a decimal comma, trailing zeros and a bare comma dropped.
std::string format_decimal_comma(double value, int decimals);

std::string_view property_label(Property field, gebaeude::Kind kind);
std::string_view evidence_label(const Evidence& action);
std::string_view instrument_label(Instrument how);

// (width × height − the openings) in square metres.
double net_area_m2(const Area& area);

std::string format_basis_value(const Value& value);
// Gross area, each opening and the result, one per line; none for a value that is not an area.
std::optional<std::string> explain_area_value(const Value& value);
// A note when the plan value differs from a measurement by more than its uncertainty; sizes only.
std::optional<std::string> plan_deviation_note(const Basis& basis, double measured_mm, double sigma_mm);

enum class ValueState : std::uint8_t { measured, derived, suggestion, confirmed, open };
std::string_view value_state_label(ValueState state);
std::array<unsigned char, 3> value_state_colour(ValueState state);

struct ValueStatus {
  std::string origin;
  std::string notes;  // one per line
  const Basis* basis{};
  const Entry* entry{};
  bool stale{};  // the entry was made on an earlier state of the part
  ValueState state{ValueState::open};
};

// `basis` and `entry` must outlive the result.
ValueStatus evaluate_value_status(const Basis& basis, const Entry* entry);
std::string describe_evidence(const Entry& entry);
std::string describe_value_sources(const ValueStatus& status);

// A location's five integers in metres, four decimals each.
std::array<std::string, 5> format_axes_m(const Position& location);

}  // namespace ortval::aufmass::belege
