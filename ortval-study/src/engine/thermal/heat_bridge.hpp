#pragma once
// The heat-bridge engine: the temperature field of one junction as a 2D section (per metre of junction) or a
// 3D volume, solved by finite volumes, and from it ψ, χ and f_Rsi with a comparison against a grid of half
// the resolution.
#include <span>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/case.hpp"
#include "ortval-study/src/records/results.hpp"

namespace studie::engine {

// [0, extent] and, for each value (mm) wider than 1 µm and narrower than the extent, a band of that width
// centred on the axis.
std::vector<double> band_lines(double extent, std::span<const double> values_mm);

// The steady field of the junction; the build-up and the detail limits are checked by the caller.
grundlage::Result<records::Field3> solve_heat_bridge(const records::Fabric& fabric,
                                                     const records::Detail& detail, bool three_d,
                                                     const grundlage::CancelFlag& cancel);

// Heat flux density of one cell along an axis (0 X, 1 Y, 2 Z) in W/m², positive towards smaller coordinates.
double cell_heat_flux(const records::Field3& field, std::size_t cell, int axis, double inside, double outside,
                      double rsi, double rse);

// ψ, χ (3D only) and f_Rsi of a case with the given detail; no grid comparison.
grundlage::Result<records::Bridge> compute_bridge_coefficients(const records::Case& c,
                                                               const records::Detail& detail,
                                                               const grundlage::CancelFlag& cancel);

// The engine of the method `Bridge`: the coefficients and, from resolution 6 up, their change against the
// grid of half the resolution.
grundlage::Result<records::Bridge> run_heat_bridge(const records::Case& c,
                                                   const grundlage::CancelFlag& cancel);

}  // namespace studie::engine
