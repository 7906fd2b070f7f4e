// A weather CSV file as the study program reads one: rows found by the header's names, the series
// checked. A refusal must say something; a series taken must pass the check again and its CSV form must
// read back to the same hours.
#include <cstdint>

#include "fuzz/support.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"

using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto w = studie::weather::read_weather_csv("fuzz.csv", fuzzing::text_of(data, size));
  if (!w) {
    require(!w.error().text.empty());
    return 0;
  }
  require(studie::weather::validate_weather(*w).has_value());
  auto back = studie::weather::read_weather_csv("fuzz.csv", studie::weather::weather_csv_text(*w));
  require(back.has_value() && back->hours == w->hours);
  return 0;
}
