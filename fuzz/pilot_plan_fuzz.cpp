// A pilot plan or study variant file opened in the study program. A refusal must say something; a study
// taken passes the project check.
#include <cstdint>

#include "Grundlage/json/value.hpp"
#include "fuzz/support.hpp"
#include "ortval-study/src/model/checks.hpp"
#include "ortval-study/src/model/pilot.hpp"

using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto value = grundlage::json::parse_value(fuzzing::text_of(data, size));
  if (!value) {
    require(!value.error().text.empty());
    return 0;
  }
  auto project = studie::model::read_pilot_plan(*value);
  if (!project) {
    require(!project.error().text.empty());
    return 0;
  }
  require(studie::model::validate_project(*project).has_value());
  return 0;
}
