#pragma once
// The window tests keep Mesa's driver loaded under the sanitizers as the programs do
// (Plattform/fenster/resident_gl_driver.hpp).
#include "Plattform/fenster/resident_gl_driver.hpp"

namespace plattform::testing {

using fenster::keep_gl_driver_loaded;

}  // namespace plattform::testing
