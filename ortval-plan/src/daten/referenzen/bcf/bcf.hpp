#pragma once
// Review topics exchanged as BCF 2.1 packages: writing, reading, merging returned topics into the project's
// list, and the identifiers and timestamps of new topics and comments.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/referenzen/topics.hpp"

namespace ortval::referenzen {

inline constexpr std::string_view bcf_file_name = "Pruefpunkte.bcfzip";

grundlage::Result<std::string> write_bcf_zip(const std::vector<Issue>& issues);
grundlage::Result<std::vector<Issue>> read_bcf_zip(std::string_view package);
// The package read again holds the expected topics (any order) with the same id, IFC ids and status.
grundlage::Result<void> verify_bcf_roundtrip(std::string_view package, const std::vector<Issue>& expected);
// On a message the project's list stays as it was.
grundlage::Result<void> merge_issues(std::vector<Issue>& project, const std::vector<Issue>& incoming);

std::string new_bcf_guid();
std::string utc_timestamp_text();
std::string utc_timestamp_text(std::int64_t unix_seconds);

// The shortest positional decimal that reads back as the same double, never with an exponent.
std::string bcf_number(double value);

}  // namespace ortval::referenzen
