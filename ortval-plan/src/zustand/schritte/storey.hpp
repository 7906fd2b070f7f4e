#pragma once
// The changed items of one storey between two model states: kept items are left out, the others are
// listed per side with their row in that side's list and their identity token.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::journal {

using gebaeude::Item;
using gebaeude::Items;

// Side 0 is the state before a change, side 1 the state after it.
template <class T>
using Sides = std::array<T, 2>;

struct ItemEntry {
  std::uint64_t row{};
  std::string token;
  Item part;
  friend bool operator==(const ItemEntry&, const ItemEntry&) = default;
};

struct StoreyChange {
  std::uint64_t level{};
  Sides<std::string> name;  // empty on a side without the storey
  Sides<std::uint64_t> count{};
  Sides<std::vector<ItemEntry>> changes;  // each in ascending row order
  friend bool operator==(const StoreyChange&, const StoreyChange&) = default;
};

// Exact in every field: a NaN never equals anything.
bool same_item(const Item& a, const Item& b);
// The very same list, or equal item by item.
bool same_item_list(const Items& a, const Items& b);

ItemEntry make_item_entry(std::uint64_t row, const Item& item, const projekt::Book& model);

// Storey n's list on one side: the working list for the active storey (and storey 0 without a house), the
// stored list for another storey; none past the storeys.
const Items* side_storey_items(const projekt::Book& model, const Items& working, std::size_t n);

// Nothing when storey n's items are the same on both sides.
std::optional<StoreyChange> diff_storey_items(std::size_t n, const Items& before_items,
                                              const projekt::Book& before, const Items& after_items,
                                              const projekt::Book& after);

// Every storey index below the larger storey count, changed storeys only, in ascending order.
std::vector<StoreyChange> diff_all_storeys(const Items& before_items, const projekt::Book& before,
                                           const Items& after_items, const projekt::Book& after);

}  // namespace ortval::journal
