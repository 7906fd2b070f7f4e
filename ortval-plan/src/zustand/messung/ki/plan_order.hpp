#pragma once
// The context of a plan order: which items of the active storey go to the language model with the order
// text, prepared by the drawing assistant's context builder, and the summary line the editor shows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/agent/kontext/kontext.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::kontrolle {

struct OrderContextMeasure {
  std::size_t count{};    // items placed in the context
  std::size_t bytes{};    // length of its JSON text
  bool narrowed = false;  // not the whole candidate list
};
// With `built`, the context it measured is handed back too, so that a plan order need not build it twice.
grundlage::Result<OrderContextMeasure> measure_order_context(const app::Items& items,
                                                             std::optional<std::uint32_t> selected,
                                                             std::string_view order_text,
                                                             agent::AgentContext* built = nullptr);

// The item and, for a door or window, its host wall with every opening the wall hosts; the wall and its
// openings for a wall; nothing for an opening without a host. In list order.
app::Items order_surroundings(const app::Items& items, std::uint32_t id);

struct PlanOrder {
  agent::AgentContext context;
  app::Items context_items;
  std::string summary;  // "Umgebung · 3 von 240 Objekten im KI-Kontext"
  std::string project_uid;
  std::optional<std::size_t> active_storey;
  bool single = false;
  std::uint32_t selected_id{};
  bool local_scope = false;
};
grundlage::Result<PlanOrder> build_plan_order(const app::Document& state, bool single, std::uint32_t id,
                                              bool surroundings, std::string_view order_text);

}  // namespace ortval::kontrolle
