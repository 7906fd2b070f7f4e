#pragma once
// The figures of a wall or of a window in its wall, the size triple of any item, the storey context that
// a construction detail depends on, and the upkeep of the deviation marks between items and their types.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/typen/type_book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::gebaeude {

// A wall, or a window with its host wall, from the list of the storey that holds it; none for other kinds,
// doors included, and for a window whose host is missing.
std::optional<detail::Basis> wall_figures(const Items& items, std::uint32_t id);

// The junction points of the storey's detail panel, one per wall and per window in its wall, in list order:
// a wall at the middle of its axis, a window at its centre, so a window in the middle of its wall shares
// the wall's point. The id is the element's.
struct WallJunction {
  std::uint32_t id{};
  Pt at;
  friend bool operator==(const WallJunction&, const WallJunction&) = default;
};
std::vector<WallJunction> list_wall_junctions(const Items& items);

// Millimetres: a wall (thickness, height, 0), any other item (length, height, sill).
std::array<double, 3> item_size_mm(const Item& item);

struct StoreyContext {
  std::vector<stufen::Stair> stairs;  // starting on the storey or arriving on it from below
  std::vector<Pt> outline;
  double slab{}, finish{}, top{}, screed{};
  std::size_t index{};
  double elevation{};
  double clear{};
};

// The first storey whose stored list holds the id, else the active storey index.
std::size_t storey_of(const House& house, std::uint32_t id);

// The storey whose stored list holds the id, else the active storey; none without a house.
std::optional<StoreyContext> storey_context(const projekt::Book& model, std::uint32_t id);

// The item stands on storey s of the current model, or its storey context differs between the models.
bool storey_context_changed(const projekt::Book& current, const projekt::Book& other, std::size_t s,
                            std::uint32_t id);
// The first id of the list (of the first list, then the second; of the one entry) for which the test holds.
std::optional<std::uint32_t> first_context_change(const projekt::Book& current, const projekt::Book& other,
                                                  std::size_t s, const std::vector<std::uint32_t>& ids);
std::optional<std::uint32_t> first_context_change(const projekt::Book& current, const projekt::Book& other,
                                                  std::size_t s, const std::vector<std::uint32_t>& first,
                                                  const std::vector<std::uint32_t>& second);
std::optional<std::uint32_t> first_context_change(const projekt::Book& current, const projekt::Book& other,
                                                  std::size_t s, std::optional<std::uint32_t> entry);

// ORs width, height and sill deviations (above 1e-5 mm) into each link's mark and drops the links whose
// item is gone, whose definition is missing or of another kind.
void mark_type_deviations(typen::TypeBook& types, const Items& working, const std::optional<House>& house);

}  // namespace ortval::gebaeude
