#pragma once
// The length unit of a point-cloud source's coordinates, shared by the source summary, the point-tile source
// and the scan binding of a survey station: the survey core's one enumeration.
#include "Duzurazoruz/src/wolke/info.hpp"

namespace ortval::laserscan {

using Unit = duzurazoruz::wolke::PointUnit;
using CloudUnit = Unit;

}  // namespace ortval::laserscan
