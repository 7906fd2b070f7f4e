#pragma once
// The store trial run of the model kernel: a slanted wall with a window changed parametrically through
// model transactions, then one measuring case per office park size that drives a synthetic office park
// from its JSON file through conversion, editor, transactions, saves, undo and reloads. Results go into
// "Messwerte.json" and "Messwerte.md" of the run folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"

namespace ortval::modellkern::versuch {

struct ParkCase {
  std::string name;
  std::uint64_t expected{};
};
// klein 688, mittel 10,176, gross 54,144, xxl 107,904 drawing items.
std::vector<ParkCase> office_park_cases();

// The slanted-profile case; its case object.
grundlage::Result<grundlage::json::Value> slanted_profile_case();

// One measuring case: the office park "Bueropark-<name>.json" of `campus` through the whole store road,
// its project file in `folder`. The keys written before a failure stay in `case_object`.
grundlage::Result<void> measure_office_park_file(const std::filesystem::path& campus,
                                                 const std::filesystem::path& folder, std::string_view name,
                                                 std::uint64_t expected,
                                                 grundlage::json::Object& case_object);

// The report as "Messwerte.json" (keys sorted, two-space indent) and "Messwerte.md".
grundlage::Result<void> write_kernel_probe_report(const std::filesystem::path& folder,
                                                  const grundlage::json::Object& report);
std::string kernel_probe_markdown(const grundlage::json::Object& report);

// The whole run below `tests` ("Test" of the base folder): folder "KER-03", campus "Campus". A failed
// measuring case does not stop the later ones; the run then returns their messages, one per line.
grundlage::Result<void> run_kernel_probe(const std::filesystem::path& tests,
                                         const std::vector<ParkCase>& cases = office_park_cases());

}  // namespace ortval::modellkern::versuch
