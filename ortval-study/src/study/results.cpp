/*
 * Looks stored results up and decides on each lookup whether they still hold, by computing the
 * input fingerprint afresh instead of keeping a dirty flag. The lookup for the selection passes
 * the study's case and zone on to the general one. The pointers returned lead into the study's own
 * records.
 */
#include "ortval-study/src/study/results.hpp"

#include <cstdint>
#include <optional>

#include "ortval-study/src/store/fingerprints.hpp"

namespace studie::study {

using records::CalculationKind;

const records::Record* find_current_record(const records::Study& s, CalculationKind kind,
                                           std::uint64_t case_index, std::uint64_t zone) {
  if (s.link && s.link->last_message) return nullptr;
  if (s.project.component && needs_room(kind)) return nullptr;
  // Methods that ignore the zone are searched under zone 0: an Energy lookup with zone 3 looks for
  // a record with zone 0.
  const std::uint64_t key_zone = zone_counts(kind) ? zone : 0;
  for (auto it = s.records.rbegin(); it != s.records.rend(); ++it) {
    if (it->result.kind() != kind || it->case_index != case_index || it->zone != key_zone) continue;
    std::optional<std::string_view> solver;
    if (const auto* run = std::get_if<records::Run>(&it->result)) solver = run->solver;
    const bool current =
        it->version == records::engine_version(kind) &&
        it->stamp == store::calculation_input_fingerprint(kind, s.project, case_index, key_zone, solver);
    // The newest match decides alone: if it is stale the search ends here, even when an older
    // record would fit the present inputs.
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
  // The enum value is the row number, so the rows must keep the enum's order.
  return labels[static_cast<std::size_t>(kind)][lang == records::Lang::it ? 1 : 0];
}

}  // namespace studie::study
