// The work-state folder's files: a work state ("Sitzung-….stand", a recovery record around a project text)
// and "zuletzt.json" with the last project path, each read as the editor reads it at start-up. The first
// byte picks the file. A refusal must say something; a work state restored must export and open again.
#include <cstdint>
#include <string_view>

#include "fuzz/plan_support.hpp"
#include "ortval-plan/src/dienste/arbeitsstand/arbeitsstand.hpp"

using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes = fuzzing::text_of(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    if (auto w = ortval::dateien::parse_work_state(bytes))
      fuzzing::export_reopens(w->items, w->model);
    else
      require(!w.error().text.empty());
    if (auto c = ortval::dateien::check_work_state_bytes(bytes); !c) require(!c.error().text.empty());
  } else {
    auto dir = fuzzing::fresh_folder("arbeitsstand");
    fuzzing::put_file(dir / "zuletzt.json", bytes);
    (void)ortval::dateien::read_last_project(dir.string());
  }
  return 0;
}
