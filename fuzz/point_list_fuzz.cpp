// The transition point list ("Bereich;Beleg;Einheit;Marke;Rolle;X;Y;Z"). A refusal must say something; a
// draft taken passes the draft rules, and its written list reads back to the same draft.
#include <cstdint>

#include "fuzz/support.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/dienste/uebergaenge/liste/liste.hpp"

using fuzzing::require;
using namespace ortval::uebergaenge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto draft = parse_transition_point_list(fuzzing::text_of(data, size));
  if (!draft) {
    require(!draft.error().text.empty());
    return 0;
  }
  require(check_transition_sources(*draft).has_value());
  auto text = write_transition_point_list(*draft);
  require(text.has_value());
  auto back = parse_transition_point_list(*text);
  require(back.has_value() && *back == *draft);
  return 0;
}
