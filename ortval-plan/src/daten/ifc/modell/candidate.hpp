#pragma once
// Whether a read body is a wall the plan can take over: a straight, upright, rectangular box without
// openings, judged on its triangle mesh alone.
#include <optional>

#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"

namespace ortval::ifc {

// The wall on its centre line in plan coordinates (Y negated), thickness and height; id 0.
std::optional<gebaeude::InputItem> find_wall_candidate(const IfcBody& body);

}  // namespace ortval::ifc
