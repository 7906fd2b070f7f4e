#include "ortval-plan/src/aufmass/observation.hpp"

#include <cmath>
#include <limits>
#include <set>
#include <string_view>

namespace ortval::aufmass {

std::int64_t micrometres(double metres) {
  double v = std::round(metres * 1e6);
  if (std::isnan(v)) return 0;
  if (v <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  if (v >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(v);
}

grundlage::Result<void> check_field_book_list(const Survey& survey) {
  if (survey.observations.size() > max_observations)
    return grundlage::fail("Das Feldbuch hat mehr als 50.000 Beobachtungen.");
  std::set<std::string_view> seen;
  for (const SurveyObservation& o : survey.observations)
    if (!seen.insert(o.evidence).second)
      return grundlage::fail(
          "Dieser Beleg ist bereits im Feldbuch. Jede Beobachtung braucht einen eigenen Nachweis.");
  return {};
}

}  // namespace ortval::aufmass
