#pragma once
// The building-physics library test: the example house with the built-in library's first wall on every
// wall, saved twice into a new target folder with the study program's snapshot after each save; the second
// time with a changed library wall, so that the study program sees an outdated plan and a changed build-up.
#include <string>
#include <vector>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::main {

// `--bp-library-test <folder>` as elements 1 and 2: 0 when both variants were written, else 2 with one line
// on the error stream ("Ziel" without a folder).
int run_bp_library_test(const std::vector<std::string>& args);

}  // namespace ortval::main
