// Entry of the planner.
#include <string>
#include <vector>

#include "ortval-plan/src/programm/main/entry.hpp"
#ifdef ORTVAL_GL_DRIVER
#include "Plattform/tests/support/resident_gl_driver.hpp"
#endif

int main(int argc, char** argv) {
#ifdef ORTVAL_GL_DRIVER
  // Sanitizer builds only: the windowed runs end with Mesa's driver still loaded, so a leak report can name
  // it.
  plattform::testing::keep_gl_driver_loaded();
#endif
  return ortval::main::run_program(std::vector<std::string>(argv, argv + argc));
}
