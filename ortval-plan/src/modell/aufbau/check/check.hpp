#pragma once
// The measure check of a construction detail: its library wall, the material keys of its core and the
// drawing range of each of its seventeen measures.
#include <optional>
#include <utility>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/typen/aufbau/assembly.hpp"

namespace ortval::detail {

// The library check of the wall the build-up was taken from, then the first contradiction or the first
// measure outside its range (millimetres, both ends allowed; a NaN fails), named by its German label.
grundlage::Result<void> check_detail_dimensions(const Spec& spec);

// Whether a detail fits its wall (height in mm) and, for a window junction, its opening (width and height in
// mm): the measure check first, then frame, glazing and opening, then the floor build-up against the wall.
grundlage::Result<void> check_detail_geometry(const Spec& spec, float wall_height,
                                              std::optional<std::pair<float, float>> opening = std::nullopt);

// The detail laid out on its component: the geometry check with the basis's wall height and, when the basis
// is a window junction (its id differs from its wall's), the opening's width and height. Nothing, or the
// first problem found.
grundlage::Result<void> layout_detail_geometry(const Spec& spec, const Basis& basis);

// The standard build-up of a wall of this thickness (mm), without catalogue. Its four layers add up to the
// thickness only from 165 to 605 mm.
Spec template_spec_for_thickness(float thickness_mm);

// The build-up a component type fixes, laid over the standard detail: its measures, and a window frame
// that stays 10 mm off the inner face.
grundlage::Result<void> check_type_assembly(const typen::aufbau::Assembly& assembly);

}  // namespace ortval::detail
