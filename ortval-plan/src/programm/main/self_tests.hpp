#pragma once
// The self-test table the entry walks, in its order; a flag is run when its test is part of the build.
#include <optional>
#include <string>
#include <vector>

namespace ortval::main {

// The exit code of the first table entry whose flag is given, none when no entry applies.
std::optional<int> run_self_test(const std::vector<std::string>& args);

}  // namespace ortval::main
