// Entry of the planner.
#include <string>
#include <vector>

#include "ortval-plan/src/main/entry.hpp"

int main(int argc, char** argv) {
  return ortval::main::run_program(std::vector<std::string>(argv, argv + argc));
}
