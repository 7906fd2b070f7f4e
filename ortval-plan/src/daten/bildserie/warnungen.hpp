#pragma once
// The warnings of one point in the relative-position view of a photo series.
#include <cstdint>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace ortval::bildserie {

struct ViewWarnings {
  bool two_views{};                     // the point has exactly two sights
  bool narrow{};                        // weak geometry: small angle or large peak error
  std::vector<std::uint64_t> edge;      // cameras that show a depth jump near the point
  std::vector<std::uint64_t> hidden;    // cameras that do not see it although something lies in front
  std::vector<std::uint64_t> conflict;  // cameras that see it while something lies in front
  friend bool operator==(const ViewWarnings&, const ViewWarnings&) = default;
};
constexpr auto json_record(const ViewWarnings*) {
  namespace json = grundlage::json;
  return json::fields("ViewWarnings",
                      json::field("two_views", &ViewWarnings::two_views),
                      json::field("narrow", &ViewWarnings::narrow),
                      json::field("edge", &ViewWarnings::edge),
                      json::field("hidden", &ViewWarnings::hidden),
                      json::field("conflict", &ViewWarnings::conflict));
}

}  // namespace ortval::bildserie
