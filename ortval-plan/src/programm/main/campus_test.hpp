#pragma once
// The campus test of the command line: the campus check on an office park of a named size, the park's
// assistant-order check ("ki"), or the reference images of three sizes in turn ("drehen").
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "ortval-plan/src/modell/bueropark/office_park.hpp"

namespace ortval::main {

// rows × storeys × (14 × bays + 4): the elements a park of that size holds.
std::uint64_t expected_park_elements(const bueropark::OfficeParkSize& size);

// Below `base`/"Test/Campus": 0 passed; 1 failed, the message the whole of "Letzter-Fehler.txt"; 2 the
// campus folder could not be made. Prints nothing.
int run_campus_test(std::string_view value, const std::filesystem::path& base);
int run_campus_test(std::string_view value);

}  // namespace ortval::main
