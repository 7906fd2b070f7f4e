#pragma once
// Stored results and their currency: a record counts only while its engine version and its input stamp
// match the present program and inputs. Stale records stay in the study; they are simply not found.
#include <cstdint>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::study {

// The newest record of the method, case and zone (the zone counts for Light and Sound only), or none when it
// is stale, when the plan link's last refresh failed, or for room methods in a component project.
const records::Record* find_current_record(const records::Study& s, records::CalculationKind kind,
                                           std::uint64_t case_index, std::uint64_t zone);

// The current result of the method for the study's selected case and zone.
const records::Output* current_record_for_selection(const records::Study& s, records::CalculationKind kind);

// The method's label in the study's language.
std::string_view method_label(records::CalculationKind kind, records::Lang lang);

// Whether the zone tells records of the method apart.
constexpr bool zone_counts(records::CalculationKind k) {
  return k == records::CalculationKind::light || k == records::CalculationKind::sound;
}

// Energy, Light and Sound need a room.
constexpr bool needs_room(records::CalculationKind k) {
  return k == records::CalculationKind::energy || k == records::CalculationKind::light ||
         k == records::CalculationKind::sound;
}

}  // namespace studie::study
