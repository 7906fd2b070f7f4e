// IDS 1.0 requirement files (`read_ids_xml`). Rules read from a file pass the project's requirement check,
// write as IDS again and pass the read-back check the export makes.
#include <cstdint>
#include <string_view>

#include "Grundlage/text/utf8.hpp"
#include "fuzz/support.hpp"
#include "ortval-plan/src/daten/referenzen/ids/ids.hpp"
#include "ortval-plan/src/daten/referenzen/topics.hpp"

using fuzzing::require;
namespace r = ortval::referenzen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (4u << 20)) return 0;
  auto rules = r::read_ids_xml(fuzzing::text_of(data, size));
  if (!rules) {
    const auto& text = rules.error().text;
    require(!text.empty() && text.size() <= 1024 && grundlage::text::valid_utf8(text));
    return 0;
  }
  require(!rules->empty());
  r::Requirements requirements;
  requirements.rules = *rules;
  require(r::validate_requirements(requirements).has_value());
  require(r::verify_ids_roundtrip(r::write_ids_xml(*rules), *rules).has_value());
  return 0;
}
