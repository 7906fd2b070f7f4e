// A material library file as the build-up dialog loads it: read, the whole checked and each wall resolved
// against the materials. A refusal must say something; a library taken must hold walls that pass the
// per-wall check.
#include <cstdint>

#include "Bibliothek/src/library.hpp"
#include "fuzz/support.hpp"

using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto lib = bibliothek::parse_library(fuzzing::text_of(data, size));
  if (!lib) {
    require(!lib.error().text.empty());
    return 0;
  }
  for (const auto& entry : *lib) require(bibliothek::check_library_wall(entry).has_value());
  return 0;
}
