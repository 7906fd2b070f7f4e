#pragma once
// The effective construction detail of every wall and window, and where an adopted detail is kept: the
// wall's record, the window's record and the storey plate. The review draft of one detail: draft.hpp.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/daten/stufen/stair.hpp"
#include "ortval-plan/src/daten/typen/type_book.hpp"

namespace ortval::detail {

// The slab context of the storey that holds a component. Lengths in metres.
struct PlateContext {
  std::vector<stufen::Stair> stairs;  // starting on this storey or arriving at it, in building order
  std::vector<gebaeude::Pt> outline;
  double slab{}, finish{}, top{}, screed{};
  std::uint64_t storey{};
  double elevation{};
  double clear{};
  friend bool operator==(const PlateContext&, const PlateContext&) = default;
};

// Copies the seven window measures (frame, recess, gap, overlap, glass, projection, slope) of `window`.
void copy_window_junction_values(Spec& spec, const Spec& window);

// The first storey whose item list holds `item`, else the active one; none without a building.
std::optional<std::size_t> detail_storey(const projekt::Book& book, std::uint32_t item);

// The wall's record or the template for its thickness, the window's own seven window measures, and the
// slab measures of the storey plate when the project has a building.
Spec lookup_detail_record(const projekt::Book& book, const Basis& basis);

// Writes an adopted detail: the storey plate when its slab measures changed beyond rounding, the wall's
// record (window defaults kept or taken from the template as the wall's type decides) and, for a window
// junction, the window's record; then marks the walls whose build-up left their type's.
void store_detail_spec(projekt::Book& book, const Basis& basis, const Spec& spec);

// Sets the local-thickness bit of every link to a type with a build-up whose wall has no record or a
// record that no longer equals the build-up. Never clears the bit.
void mark_local_buildups(typen::TypeBook& types, const std::map<std::uint32_t, Spec>& walls);

struct TypeBuildup {
  std::uint32_t type{};
  bool local{};  // the link's bit 0
};
// The type of a drawn item when the type carries a build-up.
std::optional<TypeBuildup> type_buildup_of(const typen::TypeBook& types, std::uint32_t item);

// The slab context of the storey holding `item` (see `detail_storey`); none without a building.
std::optional<PlateContext> plate_context(const projekt::Book& book, std::uint32_t item);

}  // namespace ortval::detail
