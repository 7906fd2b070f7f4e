#pragma once
// Mesa's software GL driver keeps a few blocks in its own globals and leaves them behind when the last
// display closes and the driver is unloaded. Once it is unloaded, a leak report can no longer name the
// driver, so no LeakSanitizer suppression can single that finding out; under the sanitizers the programs and
// the window tests keep the driver loaded instead, and every other leak still fails them. The build defines
// ORTVAL_GL_DRIVER, the driver's path, only for the sanitizer build.
#include <dlfcn.h>

namespace plattform::fenster {

inline void keep_gl_driver_loaded() {
#ifdef ORTVAL_GL_DRIVER
  dlopen(ORTVAL_GL_DRIVER, RTLD_LAZY | RTLD_NODELETE);
#endif
}

}  // namespace plattform::fenster
