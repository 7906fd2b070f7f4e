#pragma once
// The reference U-value of a build-up: layers in series with the surface resistances, a parallel heat path
// by area weighting of the two path transmittances. The build-up's check is `model::validate_build_up`.
#include "ortval-study/src/records/fabric.hpp"

namespace studie::engine {

// U in W/(m²K); `extra_mm` of additional insulation with the λ of the innermost layer.
double reference_u_value(const records::Fabric& fabric, double extra_mm = 0);

}  // namespace studie::engine
