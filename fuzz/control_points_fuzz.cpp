// A station's control-point pair list as a surveyor hands it in. A refusal must say something; a list taken
// holds only safe point names, and its written form reads back and writes again to the same text.
#include <cstdint>
#include <string>

#include "fuzz/support.hpp"
#include "ortval-plan/src/daten/laserscan/punktliste/punktliste.hpp"

using fuzzing::require;
using namespace ortval::laserscan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto marks = read_control_point_pairs_csv(fuzzing::text_of(data, size));
  if (!marks) {
    require(!marks.error().text.empty());
    return 0;
  }
  require(!marks->empty());
  for (const auto& m : *marks) require(is_valid_point_name(m.id));
  std::string written;
  write_mark_list_csv(written, *marks);
  auto back = read_control_point_pairs_csv(written);
  require(back.has_value() && back->size() == marks->size());
  std::string again;
  write_mark_list_csv(again, *back);
  require(again == written);
  return 0;
}
