#pragma once
// The context of one drawing order: the JSON document the model sees (the whole storey, a cut-out around
// the selection, or an opening move) and the facts the proposal check needs about what it may change.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/agent/operationen.hpp"
#include "ortval-plan/src/modell/agent/kontext/phrasen.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::agent {

using kern::Item;
using kern::Items;

inline constexpr std::size_t max_context_bytes = 49152;
inline constexpr std::size_t max_whole_items = 48;
inline constexpr std::size_t max_cut_out_items = 24;
inline constexpr std::size_t max_cut_out_bytes = 4608;

enum class ContextMode : std::uint8_t { whole, cut_out, wall_cut_out, opening_move };

struct AgentContext {
  std::string text;  // compact JSON, keys sorted
  ContextMode mode{};
  std::uint32_t anchor_id{};
  std::set<std::uint32_t> shown_ids;
  std::vector<std::uint32_t> editable_ids;  // in cut-out order
  std::size_t shown_count{};
  std::optional<OpeningMoveOrder> opening_move_order;
  bool editable(std::uint32_t id) const;
};

// The ordered cut-out with its running byte total.
struct CutOut {
  std::vector<const Item*> items;
  std::set<std::uint32_t> ids;
  std::size_t bytes{};
};
bool add_to_cut_out(CutOut& cut, const Item& item);

// The smallest id in 1 … n + 1 that no item uses.
std::optional<std::uint32_t> free_item_id(const Items& items);

// The item as the context writes it: keys sorted, compact.
std::string item_context_json(const Item& item);

grundlage::Result<AgentContext> build_agent_context(const Items& items,
                                                    std::optional<std::uint32_t> selection,
                                                    std::string_view order_text);

// The assistant's operations as the one edit path's operations.
std::vector<kern::Op> edit_ops(const std::vector<Op>& ops);

// Checks the list, then applies the operations to a copy; the input is never changed.
grundlage::Result<Items> apply_agent_ops(const Items& items, const std::vector<Op>& ops);

// Applies the operations to a copy and refuses what the context does not let the model change.
grundlage::Result<std::vector<Op>> check_proposal_ops(const AgentContext& context, const Items& items,
                                                      const std::vector<Op>& ops);
grundlage::Result<void> check_outside_effects(const AgentContext& context, const Items& items,
                                              const Items& result);

}  // namespace ortval::agent
