#pragma once
// A profile drawing as exact curves in metres: DXF entities (LINE, ARC, SPLINE; Y up, so Y negated) and one
// SVG group (Y down as stored), for the plan writers and the body outputs to embed.
#include <cstdint>
#include <string>

#include "ortval-plan/src/daten/profil/skizze.hpp"

namespace ortval::profil {

// 14 decimals, trailing zeros and a bare point dropped; |x| < 1e-14 is 0.
std::string format_export_number(double x);

// Appends the entities of every contour (outside on "ORTVAL_PROFILE", holes on "ORTVAL_CUT"); stops at an
// edge the kernel cannot make, keeping what was written. `handle` counts on across the caller's entities;
// `owner` is the handle of the block record the entities belong to (the caller's model space).
void write_profile_dxf(std::string& out, const Drawing& drawing, std::uint32_t& handle,
                       const std::string& owner);
// Appends one line: the drawing's group with its title and path; nothing for a drawing with a broken edge.
void write_profile_svg(std::string& out, const Drawing& drawing);

}  // namespace ortval::profil
