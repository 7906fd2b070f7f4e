#pragma once
// The views on the plan sheets that concern one wall: floor plans of its storey, details of the wall or its
// openings, every section and elevation, each with the fingerprint of what it shows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/daten/planbuch/drawing.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::schichten {

// SHA-256 of the compact JSON array [nr, index, format, name, view, section line or null, the shown item's
// window build-up or null]; empty when it cannot be written.
std::string view_fingerprint(const projekt::Book& model, const planbuch::Sheet& sheet,
                             const planbuch::View& view);

// In sheet order, then view order. A view is taken only while its stored token is the one of what it
// shows.
std::vector<planbuch::Drawing> list_wall_plan_contents(const projekt::Book& model, std::size_t storey,
                                                       std::uint32_t wall_id,
                                                       const std::vector<const gebaeude::Item*>& openings);

}  // namespace ortval::schichten
