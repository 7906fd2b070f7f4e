#pragma once
// Stair figures that reach beyond the run: covered treads for a wanted free height, and the slab concrete
// and the storey volume left around a stair opening. The run's own figures are those of gebaeude_bezug.
#include <cstddef>
#include <cstdint>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"

namespace ortval::treppe {

// Sets `covered` to the most treads whose free height still reaches `target` (within 1e-9), capped at
// rises − 2, and returns the uncapped count. On failure `covered` stays as it was.
grundlage::Result<std::int64_t> fit_covered_steps(stufen::Stair& stair, const gebaeude::House& house,
                                                  double target);

// The stair with `rises` risers and as many covered treads as still leave `headroom` (m) free, by
// fit_covered_steps; its message on failure. The stair passed in stays as it was.
grundlage::Result<stufen::Stair> recompute_stair(const stufen::Stair& stair, const gebaeude::House& house,
                                                 std::uint64_t rises, double headroom);

// The area of the opening box of the first stair that arrives at storey n (bezug::stair_opening_rect); 0 for
// storey 0 and storeys no stair reaches.
double stair_opening_area(const gebaeude::House& house, std::size_t n);

// Outline area × slab thickness of storey s, less the opening of the stair that arrives on it ("Beton
// netto"); storey 0 never loses an opening. Not clamped.
double slab_net_concrete(const gebaeude::House& house, std::size_t s);
// Outline area × clear height of storey s, less the opening of the stair that arrives on it over the same
// height; storey 0 never loses an opening. Not clamped; 0 past the storeys.
double storey_net_volume(const gebaeude::House& house, std::size_t s);

}  // namespace ortval::treppe
