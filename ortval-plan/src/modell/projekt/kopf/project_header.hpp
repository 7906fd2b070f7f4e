#pragma once
// The project data of a project the program makes itself: a fresh identity, today's date and the
// drawing defaults of the sample header.
#include <cstdint>
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"

namespace ortval::messung {

ausgabe::Meta new_project_meta(std::string_view title);
// "O-", the nanoseconds since 1970 and the process id, both in lowercase hexadecimal; never the same twice
// in one process.
std::string new_project_identity();
// The project model of a new plan: the default sections under a fresh header titled "Unbenannt".
projekt::Book default_project_settings();

// The pieces the identity and the date are made of, apart so that they can be checked.
struct HeaderClock {
  unsigned __int128 nanoseconds{};  // since 1970-01-01 00:00 UTC, 0 before
  std::uint32_t process{};
  int year{}, month{}, day{};  // local calendar date
};
ausgabe::Meta new_project_meta(std::string_view title, const HeaderClock& clock);

}  // namespace ortval::messung
