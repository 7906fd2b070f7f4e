#pragma once
// The rows of the status tables: whether each analysis result is current, and how far each check topic of
// the country rule packages is backed by sources. Plain text cells in German or Italian.
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-study/src/records/study.hpp"

namespace studie::report {

// Method name, status, computing time, first 12 characters of the stamp.
struct AnalysisRow {
  std::string method, status, time, stamp;
  friend bool operator==(const AnalysisRow&, const AnalysisRow&) = default;
};
// Topic name, source text, status.
struct TopicRow {
  std::string topic, source, status;
  friend bool operator==(const TopicRow&, const TopicRow&) = default;
};
// Topic name and one status per country package (DE, AT, IT).
struct PackageRow {
  std::string topic;
  std::array<std::string, 3> status;
  friend bool operator==(const PackageRow&, const PackageRow&) = default;
};

using TopicNames = std::array<std::string_view, 2>;  // German, Italian
// The thirteen check topics 0 to 12 with their names.
std::span<const TopicNames> check_topics();

std::string_view analysis_name(records::CalculationKind kind, bool italian);

// One row per method in the given order, for the selected case (and zone for Light and Sound).
std::vector<AnalysisRow> analysis_status_rows(std::span<const records::CalculationKind> methods,
                                              const records::Study& s, bool italian);

// 0 other scope, 1 data missing, 2 source under review, 3 unchecked.
int rule_topic_status(const records::Package& package, const records::Site& site, std::uint64_t topic,
                      const records::Note* note);
std::string_view rule_status_text(int status, bool italian);

// Rows for the topics, their index counting up from `first`; `notes` by topic index.
std::vector<TopicRow> rule_topic_rows(std::span<const TopicNames> topics, std::uint64_t first,
                                      const std::map<std::uint64_t, records::Note>& notes,
                                      const records::Package& package, const records::Site& site,
                                      bool italian);
std::vector<PackageRow> rule_package_rows(std::span<const TopicNames> topics, std::uint64_t first,
                                          std::span<const records::Package, 3> packages,
                                          const records::Site& site,
                                          const std::map<std::uint64_t, records::Note>& notes, bool italian);

}  // namespace studie::report
