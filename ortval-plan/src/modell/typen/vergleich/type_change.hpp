#pragma once
// The check of one storey after a type draft was applied to a model copy: own build-ups of another
// thickness, details that no longer fit their wall or window, and reveals that now cut into other walls.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/gebaeude/id_set.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"

namespace ortval::typen::vergleich {

struct Box {
  double min_x{}, min_y{}, max_x{}, max_y{};
};

// A wall and the box of its end points grown by half its thickness.
struct WallBoxEntry {
  gebaeude::Item wall;
  Box box;
};
WallBoxEntry wall_box_entry(const gebaeude::Item& wall);

// Nodes in pre-order; an inner node's first child follows it, `second` names the other.
struct WallBoxNode {
  Box box;
  std::size_t second{};
  std::vector<WallBoxEntry> leaf;  // at most 12 entries; empty for inner nodes
};
struct WallBoxTree {
  std::vector<WallBoxNode> nodes;
};

// Needs at least one entry.
WallBoxTree build_wall_box_tree(std::vector<WallBoxEntry> entries);

// The first wall, depth first, whose box meets `query` and which the opening's reveal cuts. The host is
// skipped; without `check_all` only walls in `changed` are tested.
std::optional<std::uint32_t> find_reveal_conflict(const WallBoxTree& tree, const Box& query,
                                                  const gebaeude::Item& opening, double depth, bool check_all,
                                                  const gebaeude::IdSet& changed);

// "EG · W-07", "1. OG · F-03".
std::string element_label(const projekt::Book& model, std::size_t storey, const gebaeude::Item& item);
std::string element_error(std::string_view label, std::string_view message);

// The first problem of storey `storey` as one German sentence, or nothing. `changed` holds the components
// whose geometry or build-up the application changed.
std::optional<std::string> check_type_change(const std::vector<gebaeude::Item>& items,
                                             const projekt::Book& model, std::size_t storey,
                                             const gebaeude::IdSet& changed);

}  // namespace ortval::typen::vergleich
